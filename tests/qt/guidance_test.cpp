// The desktop front end's help for a new user, under the offscreen platform: the panel's tooltips
// on the real window (shown on hover, following the part under the mouse, never changing the
// pictures), Help > User Guide and the guide copied beside the program, and file dialogs that start
// in the folder last used for their kind of file, the first time in the user's documents folder.
//
// HOME and XDG_CONFIG_HOME point into a scratch folder before the platform is made, and the
// program runs from another folder, so that "not the program's folder" can be seen.
#include <functional>
#include <memory>

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <QtTest>

#include "app/editor.h"
#include "app/resources.h"
#include "app/tooltips.h"
#include "app/user_guide.h"
#include "qt/main_window.h"
#include "qt/qt_platform.h"
#include "modal_answer.h"

namespace {

// What a file dialog started in, and how it was left.
struct DialogVisit {
  QString StartFolder;
  bool Seen = false;
};

}  // namespace

class GuidanceTest : public QObject {
  Q_OBJECT

 public slots:
  // Stands in for the desktop's browser: QDesktopServices hands file URLs here.
  void OpenUrl(const QUrl& url) { openedUrls_ << url; }

 private slots:
  void initTestCase();
  void Tooltip_ShowsThePanelPartsTextAndLeavesThePicturesAlone();
  void Tooltip_FollowsThePartUnderTheMouseAndGoesOverTheViewport();
  void UserGuide_IsAHelpItemAndLiesBesideTheBuiltProgram();
  void UserGuide_OpensThroughTheDesktopOrSaysItIsMissing();
  void FileDialogs_StartInDocumentsThenWhereTheirKindWasLastUsed();
  void UserFolder_IsHomeWhenThereIsNoDocumentsFolder();
  void cleanupTestCase();

 private:
  // Runs a menu command whose file dialog opens; notes where it started, then types `name`
  // and accepts (an empty name cancels).
  DialogVisit RunDialog(int32_t command, const QString& name);
  QImage Shown() const { return window_->Client()->grab().toImage(); }
  void SendToolTip(const QPoint& client);

  QTemporaryDir scratch_;
  QString home_, documents_, startFolder_;
  std::unique_ptr<QtPlatform> platform_;
  std::unique_ptr<Editor> editor_;
  std::unique_ptr<MainWindow> window_;
  QList<QUrl> openedUrls_;
};

void GuidanceTest::initTestCase() {
  QVERIFY(scratch_.isValid());
  home_ = scratch_.filePath("home");
  documents_ = home_ + "/Documents";
  startFolder_ = scratch_.filePath("started-here");
  QVERIFY(QDir().mkpath(documents_));
  QVERIFY(QDir().mkpath(startFolder_));
  qputenv("HOME", QFile::encodeName(home_));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_ + "/.config"));
  QVERIFY(QDir::setCurrent(startFolder_));

  platform_ = std::make_unique<QtPlatform>();
  editor_ = std::make_unique<Editor>(*platform_);
  window_ = std::make_unique<MainWindow>(*editor_);
  platform_->Attach(*editor_, *window_);
  editor_->Create();  // the splash closes itself after three seconds
  QVERIFY(!editor_->Closed);
  window_->show();
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  editor_->Command(1300);  // a selected cube, so that the dial has something to say
}

void GuidanceTest::SendToolTip(const QPoint& client) {
  QHelpEvent help(QEvent::ToolTip, client, window_->Client()->mapToGlobal(client));
  QApplication::sendEvent(window_->Client(), &help);
}

void GuidanceTest::Tooltip_ShowsThePanelPartsTextAndLeavesThePicturesAlone() {
  const QImage before = Shown();
  const Image panel = editor_->PanelImage, viewport = editor_->View.ViewportBitmap;
  struct Case {
    QPoint at;
    const char* starts;
  };
  const Case cases[] = {{{38, 82}, "Sphere: click"},
                        {{15, 214}, "Rotate: drag to turn the selected object"},
                        {{57, 222}, "Translate: "},
                        {{50, 258}, "Current mode: Select"},
                        {{30, 320}, "Palette: "},
                        {{47, 140}, ""}};  // a part of the dial: checked against the library
  for (const Case& c : cases) {
    SendToolTip(c.at);
    const QString expected = QString::fromStdString(
        PanelTooltip(*editor_, ClientPoint{c.at.x(), c.at.y()}));
    QVERIFY(!expected.isEmpty());
    QVERIFY2(expected.startsWith(c.starts), qPrintable(expected));
    QTRY_VERIFY(QToolTip::isVisible());
    // Shown in lines of at most 60 characters, broken at spaces.
    QCOMPARE(QString(QToolTip::text()).replace('\n', ' '), expected);
    for (const QString& line : QToolTip::text().split('\n')) QVERIFY(line.size() <= 60);
  }
  QToolTip::hideText();
  QCOMPARE(Shown(), before);
  QCOMPARE(editor_->PanelImage.Bytes, panel.Bytes);
  QCOMPARE(editor_->View.ViewportBitmap.Bytes, viewport.Bytes);
}

void GuidanceTest::Tooltip_FollowsThePartUnderTheMouseAndGoesOverTheViewport() {
  SendToolTip(QPoint(15, 214));
  QTRY_VERIFY(QToolTip::isVisible());
  QVERIFY(QToolTip::text().startsWith("Rotate: "));
  QTest::mouseMove(window_->Client(), QPoint(36, 222));  // onto the Scale tool
  QTRY_VERIFY(QToolTip::text().startsWith("Scale: "));
  QTest::mouseMove(window_->Client(), QPoint(300, 200));  // the viewport has no tooltip
  QTRY_VERIFY(!QToolTip::isVisible());
  SendToolTip(QPoint(300, 200));
  QTest::qWait(50);
  QVERIFY(!QToolTip::isVisible());
}

void GuidanceTest::UserGuide_IsAHelpItemAndLiesBesideTheBuiltProgram() {
  QAction* item = window_->MenuAction(CmdUserGuide);
  QVERIFY(item != nullptr);
  QCOMPARE(item->text(), QString("&User Guide"));
  const QMenu* help = window_->menuBar()->actions().last()->menu();
  const QList<QAction*> actions = help->actions();
  QCOMPARE(actions.indexOf(item), actions.indexOf(window_->MenuAction(CmdHelpTopics)) + 1);

  // The build copies the guide next to the desktop program.
  const std::string copied = FindUserGuide(KELVANE_PROGRAM_DIR);
  QVERIFY(!copied.empty());
  QFile copy(QString::fromStdString(copied)), source(KELVANE_GUIDE "/index.html");
  QVERIFY(copy.open(QIODevice::ReadOnly) && source.open(QIODevice::ReadOnly));
  QCOMPARE(copy.readAll(), source.readAll());
  QCOMPARE(QString::fromStdString(platform_->ProgramFolder()), QCoreApplication::applicationDirPath());
}

void GuidanceTest::UserGuide_OpensThroughTheDesktopOrSaysItIsMissing() {
  QDesktopServices::setUrlHandler("file", this, "OpenUrl");
  const std::string guide = FindUserGuide(KELVANE_PROGRAM_DIR);
  QVERIFY(platform_->OpenDocument(guide));
  QCOMPARE(openedUrls_, QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString(guide))});

  // This test program's own folder holds no guide: the item says so and opens nothing.
  QString text;
  ModalAnswer ok([&](QWidget* box) {
    if (auto* message = qobject_cast<QMessageBox*>(box)) text = message->text();
    box->close();
  });
  window_->MenuAction(CmdUserGuide)->trigger();
  QVERIFY(ok.Answered());
  QCOMPARE(text, QString(UserGuideMissingMessage));
  QCOMPARE(openedUrls_.size(), 1);
  QDesktopServices::unsetUrlHandler("file");
}

DialogVisit GuidanceTest::RunDialog(int32_t command, const QString& name) {
  DialogVisit visit;
  ModalAnswer answer([&](QWidget* box) {
    auto* dialog = qobject_cast<QFileDialog*>(box);
    if (dialog == nullptr) return box->close(), void();
    visit.Seen = true;
    visit.StartFolder = dialog->directory().absolutePath();
    if (name.isEmpty()) return dialog->reject(), void();
    if (auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit")) edit->setText(name);
    static_cast<QDialog*>(dialog)->accept();
  });
  window_->MenuAction(command)->trigger();
  return visit;
}

void GuidanceTest::FileDialogs_StartInDocumentsThenWhereTheirKindWasLastUsed() {
  const QString pictures = scratch_.filePath("pictures"), prints = scratch_.filePath("prints");
  QVERIFY(QDir().mkpath(pictures) && QDir().mkpath(prints));

  // The first dialog of each kind starts in the documents folder, not where the program started.
  DialogVisit v = RunDialog(CmdSaveImage, pictures + "/view.bmp");
  QVERIFY(v.Seen);
  QCOMPARE(v.StartFolder, documents_);
  QVERIFY(v.StartFolder != QDir::currentPath());
  QVERIFY(QFileInfo::exists(pictures + "/view.bmp"));

  v = RunDialog(CmdExportStl, prints + "/part.stl");
  QCOMPARE(v.StartFolder, documents_);
  QVERIFY(QFileInfo::exists(prints + "/part.stl"));

  // Each kind then starts where it was last used; the other kinds are not moved.
  QCOMPARE(RunDialog(CmdSaveImage, "").StartFolder, pictures);
  QCOMPARE(RunDialog(CmdExportWavefront, "").StartFolder, prints);  // an export, like STL
  QCOMPARE(RunDialog(CmdSaveAs, "").StartFolder, documents_);       // projects: not used yet

  // A cancelled dialog remembers nothing, even with a name typed in another folder.
  const QString elsewhere = scratch_.filePath("elsewhere");
  QVERIFY(QDir().mkpath(elsewhere));
  DialogVisit typed;
  ModalAnswer cancel([&](QWidget* box) {
    auto* dialog = qobject_cast<QFileDialog*>(box);
    if (dialog == nullptr) return box->close(), void();
    typed.Seen = true;
    dialog->setDirectory(elsewhere);
    dialog->reject();
  });
  window_->MenuAction(CmdSaveImage)->trigger();
  QVERIFY(typed.Seen);
  QCOMPARE(RunDialog(CmdSaveImage, "").StartFolder, pictures);

  // A project saved somewhere is where Open starts next.
  const QString projects = scratch_.filePath("projects");
  QVERIFY(QDir().mkpath(projects));
  RunDialog(CmdSaveAs, projects + "/scene.kvx");
  QVERIFY(QFileInfo::exists(projects + "/scene.kvx"));
  QCOMPARE(RunDialog(CmdOpen, "").StartFolder, projects);
  QCOMPARE(QString::fromStdString(platform_->DialogFolder(FileKindImports)), documents_);
}

void GuidanceTest::UserFolder_IsHomeWhenThereIsNoDocumentsFolder() {
  QCOMPARE(QString::fromStdString(QtPlatform::UserFolder()), documents_);
  QVERIFY(QDir(documents_).removeRecursively());
  QCOMPARE(QString::fromStdString(QtPlatform::UserFolder()), home_);
}

void GuidanceTest::cleanupTestCase() {
  if (editor_ && !editor_->Closed) {
    editor_->Modified = 0;
    editor_->Close();
  }
  window_.reset();
  editor_.reset();
  platform_.reset();
}

QTEST_MAIN(GuidanceTest)
#include "guidance_test.moc"
