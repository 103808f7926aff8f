// The desktop front end under the offscreen platform: the Qt mapping functions case by case, then
// the real main window on a real Editor driven like a user would — the splash, the menus, a
// primitive inserted through its panel button and popup, a drag that leaves the window, the
// accelerators, the context menu, the dialogs and message boxes, dropped files and the close.
//
// The window steps run in declaration order on one window and build on each other. Modal boxes
// and popup menus are answered from inside their own loops by a ModalAnswer armed beforehand.
#include <cmath>
#include <functional>
#include <memory>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QStatusBar>
#include <QColorDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <QtTest>

#include "app/editor.h"
#include "app/properties.h"
#include "app/readout.h"
#include "app/resources.h"
#include "qt/about_box.h"
#include "qt/main_window.h"
#include "qt/properties_dialog.h"
#include "qt/qt_mapping.h"
#include "qt/qt_platform.h"
#include "modal_answer.h"

namespace {

// The texts of a popup menu's items, separators as "-".
QStringList MenuTexts(const QMenu* menu) {
  QStringList texts;
  for (const QAction* a : menu->actions()) texts << (a->isSeparator() ? "-" : a->text());
  return texts;
}

// Clicks the item of a popup menu with the given text.
void ClickMenuItem(QMenu* menu, const QString& text) {
  for (QAction* a : menu->actions()) {
    if (a->text() == text) {
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
      return;
    }
  }
  menu->close();
}

// Clicks the button of a message box with the given role.
void ClickMessageButton(QWidget* box, QMessageBox::StandardButton which) {
  auto* message = qobject_cast<QMessageBox*>(box);
  if (message == nullptr || message->button(which) == nullptr) {
    box->close();
    return;
  }
  message->button(which)->click();
}

// Types a path into a file dialog's name field.
void TypeFileName(QFileDialog* dialog, const QString& name) {
  if (auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit")) edit->setText(name);
}

// What a message box showed.
struct SeenMessage {
  QString Text, Caption;
  QMessageBox::Icon Icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons Buttons;
};

SeenMessage Read(QWidget* box) {
  auto* message = qobject_cast<QMessageBox*>(box);
  if (message == nullptr) return {};
  return {message->text(), message->windowTitle(), message->icon(), message->standardButtons()};
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // [SECTION] Mapping between Qt and the window procedure.
  void KeyStateWord_MatchesHeldButtonsAndModifiers_data();
  void KeyStateWord_MatchesHeldButtonsAndModifiers();
  void ButtonCode_IsOneForLeftTwoForRightElseZero();
  void WheelNotches_AddsUpPartNotches();
  void ClientPixel_RoundsDownIncludingNegatives();
  void MessageBoxMapping_GivesEachBoxItsButtonsAndNegativeAnswer_data();
  void MessageBoxMapping_GivesEachBoxItsButtonsAndNegativeAnswer();
  void MessageBoxIcon_MapsEachIcon();
  void FileDialogNameFilter_KeepsNameAndPattern();
  void ToQImage_TurnsBottomUpBgrIntoTopDownPicture();
  void PropertiesDialog_ReturnsUntouchedFieldsExactlyAndKeepsProportions();

  // [SECTION] The real window, step by step.
  void StartUp_ShowsSplashForThreeSecondsThenTheWindow();
  void Window_HasTitleFixedSizeIconAndMenuFromTheTable();
  void Window_ShowsPanelImageAndViewportBitmap();
  void PanelButton_OpensPrimitivePopupAndInsertsChoice();
  void Drag_MovesObjectEvenOutsideTheWindow();
  void AcceleratorCtrlZ_UndoesTheDrag();
  void AcceleratorsCtrlAAndCtrlD_SelectAndDeselectAll();
  void RenderMenu_ChangesPictureButNoCheckMark();
  void HighlightSelection_TogglesItsCheckMark();
  void HelpTopics_ShowsInformationBox();
  void ChooseCustomColor_SetsColourAndKeepsCustomSlots();
  void SaveAs_AppliesDefaultExtensionAndConfirmsOverwrite();
  void Open_AsksForAnExistingFileAndLoadsIt();
  void Properties_AppliesTypedValuesAndTheStatusBarShowsThem();
  void ContextMenu_OpensOnStillRightClickAndDeletes();
  void DeleteKey_DeletesSelectionAndAsksAfterSelectAll();
  void Keyboard_AfterAMenuClosesLettersRunNothingAndKeysReachTheViewport();
  void DroppingTwoFiles_AsksForASingleFile();
  void MiddleDragWheelAndHome_NavigateTheView();
  void AboutBox_IgnoresKeysAndClosesOnClick();
  void Screen_ShowsPanelImageAndViewportBitmap();
  void Close_AsksAndCancelKeepsWindowThenNoCloses();

  void cleanupTestCase();

 private:
  void ExpectWindowShowsEditorImages();
  void ExpectPixelsOfEditorImages(const QImage& shown);
  QImage ScreenPixels(const QRect& client) const;
  static QImage ImagePixels(const Image& image, const QRect& client);
  QPoint ClientPointOfObject(int32_t object) const;
  int32_t MeshObjectCount() const;
  QAction* Action(int32_t id) const { return window_->MenuAction(id); }
  void PressAccelerator(Qt::Key key);

  std::unique_ptr<QtPlatform> platform_;
  std::unique_ptr<Editor> editor_;
  std::unique_ptr<MainWindow> window_;
  QTemporaryDir folder_;
  int32_t sphere_ = 0;  // the object the panel step inserted
  float centreBeforeDrag_[3] = {0, 0, 0};
};

// [SECTION] Mapping

void MainWindowTest::KeyStateWord_MatchesHeldButtonsAndModifiers_data() {
  QTest::addColumn<Qt::MouseButtons>("buttons");
  QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
  QTest::addColumn<uint>("word");
  const Qt::KeyboardModifiers none;
  QTest::newRow("nothing") << Qt::MouseButtons() << none << 0u;
  QTest::newRow("left") << Qt::MouseButtons(Qt::LeftButton) << none << 1u;
  QTest::newRow("right") << Qt::MouseButtons(Qt::RightButton) << none << 2u;
  QTest::newRow("left+shift") << Qt::MouseButtons(Qt::LeftButton)
                              << Qt::KeyboardModifiers(Qt::ShiftModifier) << 5u;
  QTest::newRow("left+control") << Qt::MouseButtons(Qt::LeftButton)
                                << Qt::KeyboardModifiers(Qt::ControlModifier) << 9u;
  QTest::newRow("right+shift") << Qt::MouseButtons(Qt::RightButton)
                               << Qt::KeyboardModifiers(Qt::ShiftModifier) << 6u;
  QTest::newRow("right+control") << Qt::MouseButtons(Qt::RightButton)
                                 << Qt::KeyboardModifiers(Qt::ControlModifier) << 10u;
  QTest::newRow("both buttons") << (Qt::LeftButton | Qt::RightButton) << none << 3u;
  QTest::newRow("left+middle") << (Qt::LeftButton | Qt::MiddleButton) << none << 0x11u;
  QTest::newRow("alt is not part of the word")
      << Qt::MouseButtons(Qt::LeftButton) << Qt::KeyboardModifiers(Qt::AltModifier) << 1u;
  QTest::newRow("shift+control, no button")
      << Qt::MouseButtons() << (Qt::ShiftModifier | Qt::ControlModifier) << 12u;
}

void MainWindowTest::KeyStateWord_MatchesHeldButtonsAndModifiers() {
  QFETCH(Qt::MouseButtons, buttons);
  QFETCH(Qt::KeyboardModifiers, modifiers);
  QFETCH(uint, word);
  QCOMPARE(KeyStateWord(buttons, modifiers), word);
}

void MainWindowTest::WheelNotches_AddsUpPartNotches() {
  int32_t remainder = 0;
  QCOMPARE(WheelNotches(120, remainder), 1);
  QCOMPARE(WheelNotches(-240, remainder), -2);
  QCOMPARE(WheelNotches(60, remainder), 0);  // half a notch of a fine wheel waits
  QCOMPARE(WheelNotches(60, remainder), 1);
  QCOMPARE(remainder, 0);
}

void MainWindowTest::ButtonCode_IsOneForLeftTwoForRightElseZero() {
  QCOMPARE(ButtonCode(Qt::LeftButton), 1);
  QCOMPARE(ButtonCode(Qt::RightButton), 2);
  QCOMPARE(ButtonCode(Qt::MiddleButton), 0);
  QCOMPARE(ButtonCode(Qt::BackButton), 0);
}

void MainWindowTest::ClientPixel_RoundsDownIncludingNegatives() {
  QCOMPARE(ClientPixel(QPointF(3.7, 413.99)), QPoint(3, 413));
  QCOMPARE(ClientPixel(QPointF(-0.2, -5.5)), QPoint(-1, -6));
  QCOMPARE(ClientPixel(QPointF(100.0, 0.0)), QPoint(100, 0));
}

void MainWindowTest::MessageBoxMapping_GivesEachBoxItsButtonsAndNegativeAnswer_data() {
  QTest::addColumn<int>("buttons");
  QTest::addColumn<QMessageBox::StandardButtons>("shown");
  QTest::addColumn<int>("closedAnswer");
  QTest::newRow("ok") << int(MessageOk) << QMessageBox::StandardButtons(QMessageBox::Ok)
                      << int(AnswerOk);
  QTest::newRow("yes/no") << int(MessageYesNo) << (QMessageBox::Yes | QMessageBox::No)
                          << int(AnswerNo);
  QTest::newRow("yes/no/cancel") << int(MessageYesNoCancel)
                                 << (QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)
                                 << int(AnswerCancel);
}

void MainWindowTest::MessageBoxMapping_GivesEachBoxItsButtonsAndNegativeAnswer() {
  QFETCH(int, buttons);
  QFETCH(QMessageBox::StandardButtons, shown);
  QFETCH(int, closedAnswer);
  const auto b = static_cast<MessageButtons>(buttons);
  QCOMPARE(MessageBoxButtons(b), shown);
  QCOMPARE(int(MessageBoxAnswer(MessageBoxEscapeButton(b), b)), closedAnswer);
  QCOMPARE(int(MessageBoxAnswer(QMessageBox::NoButton, b)), closedAnswer);
  QCOMPARE(int(MessageBoxAnswer(QMessageBox::Yes, b)), int(AnswerYes));
  QCOMPARE(int(MessageBoxAnswer(QMessageBox::No, b)), int(AnswerNo));
  QCOMPARE(int(MessageBoxAnswer(QMessageBox::Cancel, b)), int(AnswerCancel));
  QCOMPARE(int(MessageBoxAnswer(QMessageBox::Ok, b)), int(AnswerOk));
}

void MainWindowTest::MessageBoxIcon_MapsEachIcon() {
  QCOMPARE(MessageBoxIcon(IconWarning), QMessageBox::Warning);
  QCOMPARE(MessageBoxIcon(IconQuestion), QMessageBox::Question);
  QCOMPARE(MessageBoxIcon(IconInformation), QMessageBox::Information);
  QCOMPARE(MessageBoxIcon(IconNone), QMessageBox::NoIcon);
}

void MainWindowTest::FileDialogNameFilter_KeepsNameAndPattern() {
  const FileDialogRequest request{"Kelvane Project (.kvx)", "*.kvx", "kvx", 0x8806};
  QCOMPARE(FileDialogNameFilter(request), QString("Kelvane Project (.kvx) (*.kvx)"));
}

void MainWindowTest::ToQImage_TurnsBottomUpBgrIntoTopDownPicture() {
  Image image(3, 2);  // stride 12: rows padded
  image.SetPixel(0, 0, MakeColourRef(255, 0, 0));
  image.SetPixel(2, 0, MakeColourRef(0, 255, 0));
  image.SetPixel(1, 1, MakeColourRef(0, 0, 255));
  image.SetPixel(2, 1, MakeColourRef(10, 20, 30));
  const QImage picture = ToQImage(image);
  QCOMPARE(picture.size(), QSize(3, 2));
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      const ColourRef c = image.GetPixel(x, y);
      QCOMPARE(picture.pixelColor(x, y), QColor(ColourRed(c), ColourGreen(c), ColourBlue(c)));
    }
  }
  QCOMPARE(picture.pixelColor(2, 1), QColor(10, 20, 30));
}

// [SECTION] Helpers of the window steps

// The window's pixels, in a grab of the client area (a paint into a pixmap), are the panel image
// left of x 100 and the viewport bitmap from x 100.
void MainWindowTest::ExpectWindowShowsEditorImages() {
  ExpectPixelsOfEditorImages(
      window_->Client()->grab().toImage().convertToFormat(QImage::Format_RGB32));
}

void MainWindowTest::ExpectPixelsOfEditorImages(const QImage& shown) {
  QCOMPARE(shown.size(), QSize(ClientWidth, ClientHeight));
  const Image& panel = editor_->PanelImage;
  const Image& viewport = editor_->View.ViewportBitmap;
  for (int y = 0; y < ClientHeight; ++y) {
    for (int x = 0; x < ClientWidth; ++x) {
      const ColourRef c = x < PanelWidth ? panel.GetPixel(x, y) : viewport.GetPixel(x - 100, y);
      const QRgb want = qRgb(ColourRed(c), ColourGreen(c), ColourBlue(c));
      if (shown.pixel(x, y) != want) {
        QFAIL(qPrintable(QString("pixel (%1, %2) is %3, the editor's image has %4")
                             .arg(x)
                             .arg(y)
                             .arg(shown.pixel(x, y), 6, 16)
                             .arg(want, 6, 16)));
      }
    }
  }
}

// What the screen shows of a client rectangle, without asking the window to paint again.
QImage MainWindowTest::ScreenPixels(const QRect& client) const {
  const QPoint corner = window_->Client()->mapTo(window_.get(), client.topLeft());
  return window_->screen()
      ->grabWindow(window_->winId(), corner.x(), corner.y(), client.width(), client.height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

// A client rectangle of one of the Editor's images.
QImage MainWindowTest::ImagePixels(const Image& image, const QRect& client) {
  return ToQImage(image).copy(client).convertToFormat(QImage::Format_RGB32);
}

// The client point over the middle of an object's projected vertices.
QPoint MainWindowTest::ClientPointOfObject(int32_t object) const {
  const SceneObject& o = editor_->Model.ObjectTable[object];
  double x = 0, y = 0;
  for (int32_t v = o.FirstVertex; v <= o.LastVertex; ++v) {
    x += editor_->Model.VertexTable[v].ScreenX;
    y += editor_->Model.VertexTable[v].ScreenY;
  }
  const double n = o.LastVertex - o.FirstVertex + 1;
  return QPoint(PanelWidth + static_cast<int>(x / n), static_cast<int>(y / n));
}

// Ctrl + key on the main window, made active first as a user's typing would find it.
void MainWindowTest::PressAccelerator(Qt::Key key) {
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  QTest::keyClick(window_.get(), key, Qt::ControlModifier);
}

int32_t MainWindowTest::MeshObjectCount() const {
  const Scene& s = editor_->Model;
  int32_t count = 0;
  for (int32_t o = s.SystemObjectCount + 1; o <= s.ObjectCount; ++o) {
    count += s.ObjectTable[o].Kind == KindMesh;
  }
  return count;
}

// [SECTION] The window steps

void MainWindowTest::StartUp_ShowsSplashForThreeSecondsThenTheWindow() {
  platform_ = std::make_unique<QtPlatform>();
  editor_ = std::make_unique<Editor>(*platform_);
  window_ = std::make_unique<MainWindow>(*editor_);
  platform_->Attach(*editor_, *window_);

  bool splashIgnoredClick = false;
  bool isAboutBox = false;
  QSize size;
  ModalAnswer splash([&](QWidget* box) {
    isAboutBox = dynamic_cast<AboutBox*>(box) != nullptr;
    size = box->size();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::keyClick(box, Qt::Key_Escape);
    splashIgnoredClick = box->isVisible();
  });
  QElapsedTimer clock;
  clock.start();
  editor_->Create();
  QVERIFY(splash.Answered());
  QVERIFY(isAboutBox);
  QCOMPARE(size, QSize(350, 210));
  QVERIFY(splashIgnoredClick);
  QVERIFY2(clock.elapsed() >= 2990, qPrintable(QString::number(clock.elapsed())));
  QVERIFY(!editor_->Closed);

  window_->show();
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void MainWindowTest::Window_HasTitleFixedSizeIconAndMenuFromTheTable() {
  QCOMPARE(window_->windowTitle(), QString("Kelvane"));
  QVERIFY(!(window_->windowFlags() & Qt::WindowMaximizeButtonHint));
  QVERIFY(!window_->windowIcon().isNull());
  QCOMPARE(window_->Client()->size(), QSize(611, 414));
  QCOMPARE(window_->minimumSize(), window_->maximumSize());

  // The menu bar holds the table's titles and items in order, with mnemonics and shortcut texts.
  QStringList titles;
  for (const QAction* a : window_->menuBar()->actions()) titles << a->text();
  QCOMPARE(titles, QStringList({"&File", "&Edit", "&Interactions", "&Render", "&Help"}));
  const QMenu* file = window_->menuBar()->actions()[0]->menu();
  QCOMPARE(MenuTexts(file), QStringList({"&New\tCtrl+N", "&Open...\tCtrl+O",
                                         "&Save As...\tCtrl+S", "Save &Image...",
                                         "&Export as Wavefront file...", "Export STL...",
                                         "Export 3MF...", "Export glTF...", "Import Mesh...", "-",
                                         "E&xit"}));
  QCOMPARE(Action(CmdGouraudShading)->text(), QString("&Gourand Shading"));

  // After start-up Undo is greyed and Highlight Selection is checked; nothing else is checked.
  QVERIFY(!Action(CmdUndo)->isEnabled());
  QVERIFY(Action(CmdHighlightSelection)->isChecked());
  for (int32_t id : {CmdWireframeOrthogonal, CmdFlatShading, CmdPhongShading, CmdSelectAll}) {
    QVERIFY(!Action(id)->isChecked());
  }
}

void MainWindowTest::Window_ShowsPanelImageAndViewportBitmap() { ExpectWindowShowsEditorImages(); }

void MainWindowTest::PanelButton_OpensPrimitivePopupAndInsertsChoice() {
  const QPoint sphereButton(27 + 11, 72 + 10);  // primitive button 9
  QTest::mouseMove(window_->Client(), sphereButton);
  QCOMPARE(editor_->Panel.HoverButton, 9);
  // The raised look lives in ShownPanel only; the screen shows it without restoring the panel.
  const QRect button(27, 72, 23, 22);
  QTRY_COMPARE(ScreenPixels(button), ImagePixels(editor_->ShownPanel, button));
  QVERIFY(ScreenPixels(button) != ImagePixels(editor_->PanelImage, button));

  QStringList items;
  QPoint menuCorner;
  ModalAnswer choose([&](QWidget* popup) {
    auto* menu = qobject_cast<QMenu*>(popup);
    if (menu == nullptr) return popup->close(), void();
    items = MenuTexts(menu);
    menuCorner = window_->Client()->mapFromGlobal(menu->pos());
    ClickMenuItem(menu, "Sphere");
  });
  QTest::mousePress(window_->Client(), Qt::LeftButton, {}, sphereButton);
  QTest::mouseRelease(window_->Client(), Qt::LeftButton, {}, sphereButton);
  QVERIFY(choose.Answered());
  QCOMPARE(items, QStringList({"Sphere"}));
  QCOMPARE(menuCorner, QPoint(27 + 23, 72));  // at the button's right edge, level with its top

  QCOMPARE(MeshObjectCount(), 1);
  sphere_ = editor_->Model.ObjectCount;
  QCOMPARE(editor_->Selection.group, sphere_);
  QCOMPARE(editor_->InteractionMode, int32_t(ModeSelect));
  QCOMPARE(editor_->Modified, 1);
  QVERIFY(!Action(CmdUndo)->isEnabled());
  ExpectWindowShowsEditorImages();
}

void MainWindowTest::Drag_MovesObjectEvenOutsideTheWindow() {
  const int32_t sphere = sphere_;
  const float* centre = editor_->Model.ObjectTable[sphere].Centre;
  std::copy(centre, centre + 3, centreBeforeDrag_);
  const QImage before = window_->Client()->grab().toImage();

  const QPoint start = ClientPointOfObject(sphere);
  QTest::mousePress(window_->Client(), Qt::LeftButton, {}, start);
  QCOMPARE(editor_->InteractionMode, int32_t(ModeTranslate));
  QCOMPARE(editor_->DragTimerActive, 1);
  QTest::mouseMove(window_->Client(), start + QPoint(30, 0));
  QTest::qWait(30);
  // Past the right edge of the window: the implicit grab still delivers the move.
  QTest::mouseMove(window_->Client(), QPoint(ClientWidth + 40, start.y()));
  QTest::qWait(30);
  const float draggedX = editor_->Model.ObjectTable[sphere].Centre[0];
  QTest::mouseRelease(window_->Client(), Qt::LeftButton, {}, QPoint(ClientWidth + 40, start.y()));
  QCOMPARE(editor_->DragTimerActive, 0);

  // More than the move inside the window can explain: the moves outside it arrived too.
  QVERIFY2(draggedX - centreBeforeDrag_[0] > (ClientWidth - start.x()) / 2.0f + 30,
           qPrintable(QString("centre x %1 -> %2").arg(centreBeforeDrag_[0]).arg(draggedX)));
  QVERIFY(std::fabs(editor_->Model.ObjectTable[sphere].Centre[1] - centreBeforeDrag_[1]) < 1.0f);
  QVERIFY(Action(CmdUndo)->isEnabled());
  QVERIFY(window_->Client()->grab().toImage() != before);
  ExpectWindowShowsEditorImages();
}

void MainWindowTest::AcceleratorCtrlZ_UndoesTheDrag() {
  const int32_t sphere = sphere_;
  PressAccelerator(Qt::Key_Z);
  const float* centre = editor_->Model.ObjectTable[sphere].Centre;
  for (int i = 0; i < 3; ++i) QVERIFY(std::fabs(centre[i] - centreBeforeDrag_[i]) < 0.01f);
  QVERIFY(!Action(CmdUndo)->isEnabled());
  ExpectWindowShowsEditorImages();

  // Greying the item also switched its accelerator off; the others stay on.
  const QList<QShortcut*> shortcuts = window_->findChildren<QShortcut*>();
  QCOMPARE(shortcuts.size(), 6);
  for (const QShortcut* shortcut : shortcuts) {
    const bool undo = shortcut->key() == QKeySequence(Qt::CTRL | Qt::Key_Z);
    QCOMPARE(shortcut->isEnabled(), !undo);
  }
}

void MainWindowTest::AcceleratorsCtrlAAndCtrlD_SelectAndDeselectAll() {
  PressAccelerator(Qt::Key_A);
  QCOMPARE(editor_->AllSelected, 1);
  QVERIFY(editor_->Selection.group != 0);
  PressAccelerator(Qt::Key_D);
  QCOMPARE(editor_->AllSelected, 0);
  QCOMPARE(editor_->Selection.group, 0);
  ExpectWindowShowsEditorImages();
}

void MainWindowTest::RenderMenu_ChangesPictureButNoCheckMark() {
  const QImage flat = window_->Client()->grab().toImage();
  Action(CmdWireframeOrthogonal)->trigger();
  QCOMPARE(editor_->View.RenderMode, int32_t(RenderModeWireframe));
  QVERIFY(window_->Client()->grab().toImage() != flat);
  QVERIFY(!Action(CmdWireframeOrthogonal)->isChecked());
  ExpectWindowShowsEditorImages();
  Action(CmdFlatShading)->trigger();
  QCOMPARE(editor_->View.RenderMode, int32_t(RenderModeFlat));
  QCOMPARE(window_->Client()->grab().toImage(), flat);
}

void MainWindowTest::HighlightSelection_TogglesItsCheckMark() {
  Action(CmdHighlightSelection)->trigger();
  QCOMPARE(editor_->HighlightSelection, 0);
  QVERIFY(!Action(CmdHighlightSelection)->isChecked());
  Action(CmdHighlightSelection)->trigger();
  QCOMPARE(editor_->HighlightSelection, 1);
  QVERIFY(Action(CmdHighlightSelection)->isChecked());
}

void MainWindowTest::HelpTopics_ShowsInformationBox() {
  SeenMessage seen;
  ModalAnswer ok([&](QWidget* box) {
    seen = Read(box);
    ClickMessageButton(box, QMessageBox::Ok);
  });
  Action(CmdHelpTopics)->trigger();
  QVERIFY(ok.Answered());
  QCOMPARE(seen.Text, QString("Please see the HTML-based documentation for help topics."));
  QCOMPARE(seen.Caption, QString("Kelvane"));
  QCOMPARE(seen.Icon, QMessageBox::Information);
  QCOMPARE(seen.Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

void MainWindowTest::ChooseCustomColor_SetsColourAndKeepsCustomSlots() {
  ModalAnswer choose([&](QWidget* box) {
    auto* dialog = qobject_cast<QColorDialog*>(box);
    if (dialog == nullptr) return box->close(), void();
    QColorDialog::setCustomColor(3, QColor(1, 2, 3));
    dialog->setCurrentColor(QColor(200, 100, 50));
    dialog->accept();
  });
  Action(CmdChooseCustomColor)->trigger();
  QVERIFY(choose.Answered());
  QCOMPARE(editor_->CurrentColour[0], 200);
  QCOMPARE(editor_->CurrentColour[1], 100);
  QCOMPARE(editor_->CurrentColour[2], 50);
  QCOMPARE(editor_->CustomColourSlots[3], MakeColourRef(1, 2, 3));

  // Cancelling keeps the colour; the slots come back into the next dialog.
  QColor slotSeen;
  ModalAnswer cancel([&](QWidget* box) {
    slotSeen = QColorDialog::customColor(3);
    qobject_cast<QDialog*>(box)->reject();
  });
  QColorDialog::setCustomColor(3, QColor(0, 0, 0));
  Action(CmdChooseCustomColor)->trigger();
  QVERIFY(cancel.Answered());
  QCOMPARE(slotSeen, QColor(1, 2, 3));
  QCOMPARE(editor_->CurrentColour[0], 200);
}

void MainWindowTest::SaveAs_AppliesDefaultExtensionAndConfirmsOverwrite() {
  QVERIFY(folder_.isValid());
  QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
  QString suffix;
  bool ownDialog = false;  // Qt's dialog, which asks about the name with the suffix added
  {
    ModalAnswer save([&](QWidget* box) {
      auto* dialog = qobject_cast<QFileDialog*>(box);
      if (dialog == nullptr) return box->close(), void();
      mode = dialog->acceptMode();
      suffix = dialog->defaultSuffix();
      ownDialog = dialog->testOption(QFileDialog::DontUseNativeDialog);
      TypeFileName(dialog, folder_.filePath("scene"));
      static_cast<QDialog*>(dialog)->accept();  // QFileDialog's own accept: names, suffix
    });
    PressAccelerator(Qt::Key_S);
    QVERIFY(save.Answered());
  }
  QCOMPARE(mode, QFileDialog::AcceptSave);
  QCOMPARE(suffix, QString("kvx"));
  QVERIFY(ownDialog);
  const QString path = folder_.filePath("scene.kvx");
  QVERIFY(QFileInfo::exists(path));
  QCOMPARE(editor_->Modified, 0);

  // Saving under the name of an existing file, typed without its extension, asks before
  // replacing it; No returns to the dialog, which is then cancelled, so nothing is written.
  const QString other = folder_.filePath("other.kvx");
  QFile existing(other);
  QVERIFY(existing.open(QIODevice::WriteOnly));
  existing.write("keep this!");
  existing.close();
  bool asked = false;
  ModalAnswer confirm([&](QWidget* box) {
    auto* dialog = qobject_cast<QFileDialog*>(box);
    if (dialog == nullptr) return box->close(), void();
    TypeFileName(dialog, folder_.filePath("other"));
    ModalAnswer refuse([&](QWidget* question) {
      asked = qobject_cast<QMessageBox*>(question) != nullptr;
      ClickMessageButton(question, QMessageBox::No);
    });
    static_cast<QDialog*>(dialog)->accept();
    dialog->reject();
  });
  Action(CmdSaveAs)->trigger();
  QVERIFY(confirm.Answered());
  QVERIFY(asked);
  QCOMPARE(QFileInfo(other).size(), 10);
}

void MainWindowTest::Open_AsksForAnExistingFileAndLoadsIt() {
  QFileDialog::FileMode mode = QFileDialog::AnyFile;
  QString suffix = "unset";
  ModalAnswer open([&](QWidget* box) {
    auto* dialog = qobject_cast<QFileDialog*>(box);
    if (dialog == nullptr) return box->close(), void();
    mode = dialog->fileMode();
    suffix = dialog->defaultSuffix();
    TypeFileName(dialog, folder_.filePath("scene.kvx"));
    static_cast<QDialog*>(dialog)->accept();
  });
  PressAccelerator(Qt::Key_O);
  QVERIFY(open.Answered());
  QCOMPARE(mode, QFileDialog::ExistingFile);
  QCOMPARE(suffix, QString());
  QCOMPARE(MeshObjectCount(), 1);  // the sphere, as saved
  QCOMPARE(editor_->Modified, 0);
  ExpectWindowShowsEditorImages();
}

void MainWindowTest::PropertiesDialog_ReturnsUntouchedFieldsExactlyAndKeepsProportions() {
  PropertiesRequest request;
  request.Current.Position[0] = 0.1234567f;  // more decimals than the spin boxes show
  for (float& size : request.Current.Size) size = 100.0f;
  request.Current.Size[2] = 50.0f;
  request.Current.Angles[1] = 89.99999f;
  PropertiesDialog dialog(request, nullptr);
  PropertiesValues v = dialog.Values();
  QCOMPARE(v.Position[0], 0.1234567f);
  QCOMPARE(v.Angles[1], 89.99999f);
  dialog.KeepProportions()->setChecked(true);
  dialog.Field(3)->setValue(40.0);  // size A: 100 to 40, the others in proportion
  v = dialog.Values();
  QCOMPARE(v.Size[0], 40.0f);
  QCOMPARE(v.Size[1], 40.0f);
  QCOMPARE(v.Size[2], 20.0f);
  QCOMPARE(v.Position[0], 0.1234567f);
  dialog.KeepProportions()->setChecked(false);
  dialog.Field(4)->setValue(7.0);
  QCOMPARE(dialog.Values().Size[0], 40.0f);
  QCOMPARE(dialog.Values().Size[1], 7.0f);
  // The spin boxes stop at the scene's range.
  dialog.Field(0)->setValue(5e9);
  QCOMPARE(dialog.Values().Position[0], CoordinateLimit);
}

void MainWindowTest::Properties_AppliesTypedValuesAndTheStatusBarShowsThem() {
  const int32_t sphere = sphere_;
  const QPoint on = ClientPointOfObject(sphere);
  // The readout lives in the status bar under the client area, which keeps its size.
  QCOMPARE(window_->Client()->size(), QSize(611, 414));
  QVERIFY(window_->statusBar()->isVisible());
  QVERIFY(window_->statusBar()->geometry().top() >= window_->Client()->geometry().bottom());

  bool typed = false;
  QTimer poll;  // answers the dialog once the menu has closed and the dialog is up
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = dynamic_cast<PropertiesDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    poll.stop();
    dialog->Field(0)->setValue(12.5);
    dialog->KeepProportions()->setChecked(true);
    dialog->Field(3)->setValue(dialog->Field(3)->value() / 2);
    typed = true;
    dialog->accept();
  });
  ModalAnswer choose([&](QWidget* popup) {
    auto* menu = qobject_cast<QMenu*>(popup);
    if (menu == nullptr) return popup->close(), void();
    poll.start();
    ClickMenuItem(menu, "Properties...");
  });
  const std::array<float, 3> sizeBefore = OwnSizes(editor_->Model, sphere);
  const Vec4 centreBefore = ObjectCentre(editor_->Model, sphere);
  QTest::mousePress(window_->Client(), Qt::RightButton, {}, on);
  QTest::mouseRelease(window_->Client(), Qt::RightButton, {}, on);
  QVERIFY(choose.Answered());
  QTRY_VERIFY(typed);
  QCOMPARE(ObjectCentre(editor_->Model, sphere).x, 12.5f);
  const std::array<float, 3> sizeAfter = OwnSizes(editor_->Model, sphere);
  for (int k = 0; k < 3; ++k) QVERIFY(std::fabs(sizeAfter[k] - sizeBefore[k] / 2) < 1e-2f);
  QVERIFY(window_->Readout()->text().startsWith("Position 12.5, "));
  QCOMPARE(window_->Readout()->text().toStdString(), editor_->ReadoutText);
  QCOMPARE(editor_->UndoRecord.UndoKind, int32_t{UndoProperties});

  PressAccelerator(Qt::Key_Z);
  QCOMPARE(ObjectCentre(editor_->Model, sphere).x, centreBefore.x);
  QVERIFY(window_->Readout()->text().startsWith("Position " +
                                                 QString::fromStdString(FormatUnits(centreBefore.x))));
  // Snap to Grid is a checkable item that shows its step in the status bar, not in the picture.
  const QImage pictureBefore = ScreenPixels(QRect(0, 0, ClientWidth, ClientHeight));
  Action(CmdSnapToGrid)->trigger();
  QCOMPARE(ScreenPixels(QRect(0, 0, ClientWidth, ClientHeight)), pictureBefore);
  QVERIFY(Action(CmdSnapToGrid)->isChecked());
  QVERIFY(window_->Readout()->text().endsWith("Grid 10"));
  Action(CmdSnapToGrid)->trigger();
  QVERIFY(!Action(CmdSnapToGrid)->isChecked());
  QVERIFY(!window_->Readout()->text().contains("Grid"));
  ExpectWindowShowsEditorImages();
}

void MainWindowTest::ContextMenu_OpensOnStillRightClickAndDeletes() {
  const int32_t sphere = sphere_;
  const QPoint on = ClientPointOfObject(sphere);

  QStringList items;
  QPoint menuCorner;
  bool noReplay = false;  // a click outside closes the menu and reaches nothing else
  ModalAnswer choose([&](QWidget* popup) {
    auto* menu = qobject_cast<QMenu*>(popup);
    if (menu == nullptr) return popup->close(), void();
    items = MenuTexts(menu);
    menuCorner = window_->Client()->mapFromGlobal(menu->pos());
    noReplay = menu->testAttribute(Qt::WA_NoMouseReplay);
    ClickMenuItem(menu, "Delete");
  });
  QTest::mousePress(window_->Client(), Qt::RightButton, {}, on);
  QCOMPARE(editor_->Selection.group, sphere);
  QTest::mouseRelease(window_->Client(), Qt::RightButton, {}, on);
  QVERIFY(choose.Answered());
  QCOMPARE(items, QStringList({"Apply Current Color", "Delete", "Duplicate", "Set as Front",
                               "Reset Orientation", "-",
                               "Boolean Difference (A - B): Select Operand B",
                               "Boolean Intersection (A and B): Select Operand B",
                               "Boolean Union (A + B): Select Operand B", "-",
                               "Properties..."}));
  QCOMPARE(menuCorner, on);
  QVERIFY(noReplay);
  QCOMPARE(MeshObjectCount(), 0);
  QCOMPARE(editor_->Selection.group, 0);
  ExpectWindowShowsEditorImages();
}

void MainWindowTest::DeleteKey_DeletesSelectionAndAsksAfterSelectAll() {
  editor_->Command(1300);  // a cube, selected, as its popup choice delivers it
  QCOMPARE(MeshObjectCount(), 1);
  QTest::keyClick(window_.get(), Qt::Key_Delete);
  QCOMPARE(MeshObjectCount(), 0);

  editor_->Command(1300);
  PressAccelerator(Qt::Key_A);
  SeenMessage seen;
  ModalAnswer no([&](QWidget* box) {
    seen = Read(box);
    ClickMessageButton(box, QMessageBox::No);
  });
  QTest::keyClick(window_.get(), Qt::Key_Delete);
  QVERIFY(no.Answered());
  QCOMPARE(seen.Text, QString("Are you sure you want to delete all object(s) in your scene?"));
  QCOMPARE(seen.Caption, QString("Confirm Deletion"));
  QCOMPARE(seen.Icon, QMessageBox::Question);
  QCOMPARE(seen.Buttons, QMessageBox::Yes | QMessageBox::No);
  QCOMPARE(MeshObjectCount(), 1);
}

// A menu opened by keyboard (Alt + mnemonic) or mouse and closed by Escape or a click elsewhere
// gives the keyboard back to the viewport: the mnemonic letters typed afterwards (f s: Save As,
// f n: New, f x: Exit, e a: Select All, ...) open no menu and run nothing, and Delete deletes.
// The keys are real key events of the window, delivered wherever the focus is.
void MainWindowTest::Keyboard_AfterAMenuClosesLettersRunNothingAndKeysReachTheViewport() {
  QWindow* window = window_->windowHandle();
  QMenuBar* bar = window_->menuBar();
  QAction* edit = bar->actions()[1];
  enum class Open { Keyboard, Mouse };
  enum class Close { Escape, ClickElsewhere, ChooseItem };
  const struct {
    Open open;
    Close close;
  } ways[] = {{Open::Keyboard, Close::Escape},
              {Open::Mouse, Close::Escape},
              {Open::Mouse, Close::ClickElsewhere},
              {Open::Keyboard, Close::ClickElsewhere},
              {Open::Keyboard, Close::ChooseItem}};
  for (const auto& way : ways) {
    const QString name = QString("opened by %1, closed by %2")
                             .arg(way.open == Open::Keyboard ? "Alt+E" : "a click")
                             .arg(way.close == Close::Escape           ? "Escape"
                                  : way.close == Close::ClickElsewhere ? "a click elsewhere"
                                                                       : "choosing Deselect All");
    editor_->Command(CmdDeselectAll);
    editor_->Command(1300);
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));

    if (way.open == Open::Keyboard)
      QTest::keyClick(window, Qt::Key_E, Qt::AltModifier);
    else
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(edit).center());
    QTRY_VERIFY2(QApplication::activePopupWidget() == edit->menu(), qPrintable(name));
    if (way.close == Close::Escape) {
      QTest::keyClick(window, Qt::Key_Escape);
    } else if (way.close == Close::ClickElsewhere) {
      QTest::mouseClick(edit->menu(), Qt::LeftButton, {}, QPoint(-40, 200));
    } else {
      QMenu* menu = edit->menu();
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(Action(CmdDeselectAll)).center());
      editor_->Command(1300);  // the chosen item deselected the cube: a new one to delete
    }
    QTRY_VERIFY2(QApplication::activePopupWidget() == nullptr, qPrintable(name));
    QTest::qWait(50);  // whatever the window does once the menu is gone has been done
    const int32_t meshes = MeshObjectCount();

    // Anything that opens while the letters are typed is counted and closed at once.
    int opened = 0;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      QWidget* box = QApplication::activePopupWidget();
      if (box == nullptr) box = QApplication::activeModalWidget();
      if (box == nullptr || !box->isVisible()) return;
      ++opened;
      box->close();
    });
    watch.start();
    for (Qt::Key key : {Qt::Key_F, Qt::Key_S, Qt::Key_F, Qt::Key_N, Qt::Key_F, Qt::Key_X,
                        Qt::Key_E, Qt::Key_A, Qt::Key_I, Qt::Key_P, Qt::Key_R, Qt::Key_G,
                        Qt::Key_H, Qt::Key_A}) {
      QTest::keyClick(window, key);
      QTest::qWait(10);
    }
    watch.stop();
    QVERIFY2(opened == 0, qPrintable(name + ": a menu or box opened"));
    QVERIFY2(!editor_->Closed, qPrintable(name));
    QCOMPARE(editor_->AllSelected, 0);
    QCOMPARE(editor_->InteractionMode, static_cast<int32_t>(ModeSelect));
    QCOMPARE(MeshObjectCount(), meshes);

    // The keys the viewport knows still reach it: Delete removes the selected cube.
    QTest::keyClick(window, Qt::Key_Delete);
    QVERIFY2(MeshObjectCount() == meshes - 1, qPrintable(name + ": Delete did not arrive"));
  }
  // Alt + mnemonic and the accelerators work as before.
  QTest::keyClick(window, Qt::Key_F, Qt::AltModifier);
  QTRY_VERIFY(QApplication::activePopupWidget() == bar->actions()[0]->menu());
  QTest::keyClick(window, Qt::Key_Escape);
  QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
  editor_->Command(1300);
  PressAccelerator(Qt::Key_A);
  QCOMPARE(editor_->AllSelected, 1);
  PressAccelerator(Qt::Key_D);
  QCOMPARE(editor_->AllSelected, 0);

  // An item chosen by its letter in the open menu still runs, and the dialog it opens keeps the
  // keyboard: the hand-back to the client area waits for no menu, not for no window.
  QWidget* dialogFocus = nullptr;
  bool dialogShown = false;
  ModalAnswer cancel([&](QWidget* box) {
    dialogShown = dynamic_cast<QFileDialog*>(box) != nullptr;
    QTest::qWait(50);  // past the hand-back the closing menu scheduled
    dialogFocus = QApplication::focusWidget();
    if (dialogFocus != nullptr && !box->isAncestorOf(dialogFocus)) dialogFocus = nullptr;
    box->close();
  });
  QTest::keyClick(window, Qt::Key_F, Qt::AltModifier);
  QTRY_VERIFY(QApplication::activePopupWidget() == bar->actions()[0]->menu());
  QTest::keyClick(window, Qt::Key_S);  // "&Save As..."
  QTRY_VERIFY(cancel.Answered());
  QVERIFY(dialogShown);
  QVERIFY2(dialogFocus != nullptr, "the Save As dialog lost the keyboard");
  QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
}

void MainWindowTest::MiddleDragWheelAndHome_NavigateTheView() {
  const std::vector<uint8_t> home = editor_->View.ViewportBitmap.Bytes;
  const QPoint start(300, 200);
  QTest::mousePress(window_->Client(), Qt::MiddleButton, {}, start);
  QCOMPARE(editor_->NavigationActive, 1);
  QTest::mouseMove(window_->Client(), start + QPoint(40, -20));
  QCOMPARE(editor_->View.Camera.Yaw, 10.0f);
  QCOMPARE(editor_->View.Camera.Pitch, -5.0f);
  QTest::mouseRelease(window_->Client(), Qt::MiddleButton, {}, start + QPoint(40, -20));
  QCOMPARE(editor_->NavigationActive, 0);

  QWheelEvent wheel(QPointF(355, 206.5), window_->Client()->mapToGlobal(QPointF(355, 206.5)),
                    QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                    false);
  QApplication::sendEvent(window_->Client(), &wheel);
  QCOMPARE(editor_->View.Camera.Zoom, 1.1f);

  QTest::keyClick(window_.get(), Qt::Key_Home);
  QCOMPARE(editor_->View.Camera.Zoom, 1.0f);
  QCOMPARE(editor_->View.Camera.Yaw, 0.0f);
  QVERIFY(editor_->View.ViewportBitmap.Bytes == home);
  QCOMPARE(Action(CmdResetView)->text(), QString("&Reset View\tHome"));
}

void MainWindowTest::DroppingTwoFiles_AsksForASingleFile() {
  SeenMessage seen;
  ModalAnswer ok([&](QWidget* box) {
    seen = Read(box);
    ClickMessageButton(box, QMessageBox::Ok);
  });
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(folder_.filePath("a.kvx")),
                QUrl::fromLocalFile(folder_.filePath("b.kvx"))});
  QDragEnterEvent enter(QPoint(300, 200), Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(window_.get(), &enter);
  QVERIFY(enter.isAccepted());
  QDropEvent drop(QPointF(300, 200), Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(window_.get(), &drop);
  QTRY_VERIFY(ok.Answered());
  QCOMPARE(seen.Text, QString("Please drag and drop a single file."));
  QCOMPARE(seen.Caption, QString("Kelvane"));
  QCOMPARE(seen.Icon, QMessageBox::Warning);
}

void MainWindowTest::AboutBox_IgnoresKeysAndClosesOnClick() {
  bool stayedAfterKeys = false;
  bool isAboutBox = false;
  QPoint corner;
  ModalAnswer click([&](QWidget* box) {
    isAboutBox = dynamic_cast<AboutBox*>(box) != nullptr;
    QTest::keyClick(box, Qt::Key_Escape);
    QTest::keyClick(box, Qt::Key_Return);
    box->close();
    stayedAfterKeys = box->isVisible();
    corner = box->pos();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(100, 100));
  });
  QElapsedTimer clock;
  clock.start();
  Action(CmdAbout)->trigger();
  QVERIFY(click.Answered());
  QVERIFY(isAboutBox);
  QVERIFY(stayedAfterKeys);
  QVERIFY(clock.elapsed() < 2500);  // closed by the click, not by a timer
  // Centred on the main window's frame, both measured right - left + 1 (the screen is large).
  const QRect frame = window_->frameGeometry();
  QCOMPARE(corner, QPoint(frame.left() + static_cast<int>((frame.width() + 1 - 351) / 2.0),
                          frame.top() + static_cast<int>((frame.height() + 1 - 211) / 2.0)));
}

// What the paint wrote into the window's backing store (the screen), after all the steps above,
// is the editor's images too. Last before the close: letting the queued events in here would
// change what the steps after it find on a real display.
void MainWindowTest::Screen_ShowsPanelImageAndViewportBitmap() {
  window_->Client()->update();
  QCoreApplication::processEvents();
  ExpectPixelsOfEditorImages(ScreenPixels(QRect(0, 0, ClientWidth, ClientHeight)));
}

void MainWindowTest::Close_AsksAndCancelKeepsWindowThenNoCloses() {
  // A modified scene with a user object: a cube, by its catalogue command as a popup choice
  // delivers it.
  const int32_t before = MeshObjectCount();
  editor_->Command(1300);
  QCOMPARE(MeshObjectCount(), before + 1);
  QCOMPARE(editor_->Modified, 1);

  SeenMessage seen;
  {
    ModalAnswer cancel([&](QWidget* box) {
      seen = Read(box);
      ClickMessageButton(box, QMessageBox::Cancel);
    });
    window_->close();
    QVERIFY(cancel.Answered());
  }
  QCOMPARE(seen.Text, QString("Save changes to untitled?"));
  QCOMPARE(seen.Buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  QCOMPARE(seen.Icon, QMessageBox::Warning);
  QVERIFY(window_->isVisible());
  QVERIFY(!editor_->Closed);

  ModalAnswer no([&](QWidget* box) { ClickMessageButton(box, QMessageBox::No); });
  Action(CmdExit)->trigger();
  QVERIFY(no.Answered());
  QVERIFY(editor_->Closed);
  QVERIFY(!window_->isVisible());
}

void MainWindowTest::cleanupTestCase() {
  window_.reset();
  editor_.reset();
  platform_.reset();
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
