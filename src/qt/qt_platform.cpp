/*
 * Carries out the Editor's platform calls with Qt: modal message boxes, file, colour, properties
 * and about dialogs, popup menus, timers, and changes to the main window. Attach hands it the
 * Editor and window that most calls go through; main calls it after building both and before
 * Editor::Create. File dialogs start in, and update, a folder remembered per FileKind in folders_.
 * Timers are kept by id in timers_ and reused, and DestroyWindow stops them all before closing the
 * window.
 */
#include "qt/qt_platform.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include "app/editor.h"
#include "qt/about_box.h"
#include "qt/main_window.h"
#include "qt/properties_dialog.h"
#include "qt/qt_mapping.h"

QtPlatform::QtPlatform() = default;
QtPlatform::~QtPlatform() = default;

void QtPlatform::Attach(Editor& editor, MainWindow& window) {
  editor_ = &editor;
  window_ = &window;
}

MessageAnswer QtPlatform::ShowMessageBox(const std::string& text, const std::string& caption,
                                         MessageButtons buttons, MessageIcon icon) {
  QMessageBox box(MessageBoxIcon(icon), QString::fromStdString(caption),
                  QString::fromStdString(text), MessageBoxButtons(buttons), window_);
  // Escape and the close box give the box's negative answer.
  box.setEscapeButton(MessageBoxEscapeButton(buttons));
  box.exec();
  // A box closed without a listed button gives a result that MessageBoxAnswer maps to that same
  // negative answer.
  return MessageBoxAnswer(box.standardButton(box.clickedButton()), buttons);
}

std::optional<std::string> QtPlatform::ShowOpenDialog(const FileDialogRequest& request) {
  return RunFileDialog(request, false);
}

std::optional<std::string> QtPlatform::ShowSaveDialog(const FileDialogRequest& request) {
  return RunFileDialog(request, true);
}

std::optional<std::string> QtPlatform::RunFileDialog(const FileDialogRequest& request,
                                                     bool save) {
  // The kind picks which remembered folder the dialog starts in and which one it updates.
  const FileKind kind = FileDialogKind(request, save);
  QFileDialog dialog(window_);
  dialog.setDirectory(QFile::decodeName(DialogFolder(kind).c_str()));
  // Qt's own dialog on every desktop: it adds the default extension before it checks for an
  // existing file, so the overwrite question is asked about the file that will be written.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setNameFilter(FileDialogNameFilter(request));
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // An open without FileMustExist also accepts a name that does not exist yet.
  dialog.setFileMode(!save && (request.Flags & FileMustExist) ? QFileDialog::ExistingFile
                                                               : QFileDialog::AnyFile);
  // The overwrite question is asked only for a save whose request carries FileOverwritePrompt.
  dialog.setOption(QFileDialog::DontConfirmOverwrite,
                   !save || (request.Flags & FileOverwritePrompt) == 0);
  if (!request.DefaultExtension.empty()) {
    dialog.setDefaultSuffix(QString::fromStdString(request.DefaultExtension));
  }
  for (;;) {
    // Cancel or an empty selection ends the loop with nothing chosen.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
      return std::nullopt;
    }
    const QString path = dialog.selectedFiles().first();
    const QFileInfo file(path);
    // A save must not end on a file it cannot replace: ask for another name, as the dialog
    // would on a write-protected file.
    if (save && (request.Flags & FileNoReadOnlyReturn) && file.exists() && !file.isWritable()) {
      // The loop then runs the same dialog object again, so the user picks another name from where
      // they were.
      QMessageBox::warning(&dialog, dialog.windowTitle(),
                           path + "\nThis file is set to read-only.\n"
                                  "Try again with a different file name.");
      continue;
    }
    // Encoded into the file system's encoding, the reverse of the decodeName used for the start
    // folder.
    const std::string chosen = QFile::encodeName(path).toStdString();
    // Only a path that is actually returned updates the remembered folder.
    RememberDialogFolder(folders_, kind, chosen);
    return chosen;
  }
}

const std::string& QtPlatform::DialogFolder(FileKind kind) const {
  return DialogStartFolder(folders_, kind);
}

std::string QtPlatform::UserFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // Falls back to the home folder when there is no documents folder or it does not exist.
  const QString folder =
      !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
  return QFile::encodeName(folder).toStdString();
}

std::optional<ColourRef> QtPlatform::ShowColourDialog(CustomColours& custom) {
  // The slots are loaded from the Editor's array before the dialog and written back after it, even
  // on Cancel, so custom colours the user edited are kept either way.
  for (int i = 0; i < CustomColourCount; ++i) {
    QColorDialog::setCustomColor(
        i, QColor(ColourRed(custom[i]), ColourGreen(custom[i]), ColourBlue(custom[i])));
  }
  // Qt's own dialog: it always shows the full colour chooser and keeps the custom slots. It
  // starts from black, as no starting colour is asked for.
  QColorDialog dialog(Qt::black, window_);
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  const bool chosen = dialog.exec() == QDialog::Accepted;
  for (int i = 0; i < CustomColourCount; ++i) {
    const QColor c = QColorDialog::customColor(i);
    custom[i] = MakeColourRef(c.red(), c.green(), c.blue());
  }
  if (!chosen) return std::nullopt;
  const QColor c = dialog.selectedColor();
  return MakeColourRef(c.red(), c.green(), c.blue());
}

std::optional<PropertiesValues> QtPlatform::ShowPropertiesDialog(
    const PropertiesRequest& request) {
  return RunPropertiesDialog(request, window_);
}

void QtPlatform::ShowReadout(const std::string& text) { window_->ShowReadout(text); }

int32_t QtPlatform::TrackPopupMenu(const std::vector<PopupItem>& items, ClientPoint at) {
  QMenu menu(window_);
  menu.setAttribute(Qt::WA_NoMouseReplay);  // a click that dismisses the menu does nothing else
  for (const PopupItem& item : items) {
    if (item.Separator) {
      menu.addSeparator();
    } else {
      // The command id rides in the action's data and is read back from whichever action is
      // chosen.
      menu.addAction(QString::fromStdString(item.Text))->setData(item.Id);
    }
  }
  // `at` is in client coordinates, mapped to the screen through the client view.
  const QAction* chosen = menu.exec(window_->Client()->mapToGlobal(QPoint(at.X, at.Y)));
  // 0 when the menu is dismissed without a choice.
  return chosen ? chosen->data().toInt() : 0;
}

void QtPlatform::SetTimer(int32_t id, int32_t periodMs) {
  // operator[] makes an empty slot on the first use of an id; the timer and its connection are
  // made once, and start restarts it with the new period.
  std::unique_ptr<QTimer>& timer = timers_[id];
  if (!timer) {
    timer = std::make_unique<QTimer>();
    timer->setTimerType(Qt::PreciseTimer);
    // The lambda reads editor_ at each timeout, so Attach must have run before any timer fires.
    QObject::connect(timer.get(), &QTimer::timeout, [this, id] { editor_->Timer(id); });
  }
  timer->start(periodMs);
}

void QtPlatform::KillTimer(int32_t id) {
  // An id never set is ignored; a stopped timer stays in the map for the next SetTimer.
  if (const auto it = timers_.find(id); it != timers_.end()) it->second->stop();
}

void QtPlatform::EnableMenuItem(int32_t commandId, bool enabled) {
  window_->EnableCommand(commandId, enabled);
}

void QtPlatform::CheckMenuItem(int32_t commandId, bool checked) {
  window_->CheckCommand(commandId, checked);
}

// Qt sends every move and the release to the widget that took the press for as long as a
// button is held (its implicit grab), which is all the capture is asked to do.
void QtPlatform::SetCapture() {}
void QtPlatform::ReleaseCapture() {}

ClientPoint QtPlatform::CursorPosition() {
  // The cursor may be outside the window, giving negative coordinates or ones beyond the client
  // size.
  const QPoint p = window_->Client()->mapFromGlobal(QCursor::pos());
  return ClientPoint{p.x(), p.y()};
}

ClientRect QtPlatform::ClientArea() {
  const QSize size = window_->Client()->size();
  return ClientRect{0, 0, size.width(), size.height()};
}

int32_t QtPlatform::ScreenBitsPerPixel() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // 0 when Qt reports no primary screen.
  return screen ? screen->depth() : 0;
}

// ClientView::Present records the rectangle and schedules its repaint.
void QtPlatform::PresentRect(const ClientRect& rect) { window_->Client()->Present(rect); }

void QtPlatform::ShowAboutBox(const Image& picture, bool splash) {
  // ToQImage gives the about box a top-down copy of the Editor's picture.
  AboutBox box(ToQImage(picture), splash, window_);
  box.Run();
}

std::string QtPlatform::ProgramFolder() {
  return QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
}

bool QtPlatform::OpenDocument(const std::string& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QFile::decodeName(path.c_str())));
}

void QtPlatform::DestroyWindow() {
  // Timers stop first, so no Timer call reaches the Editor after the window is destroyed and the
  // event loop is asked to quit.
  for (auto& [id, timer] : timers_) timer->stop();
  window_->Destroy();
}
