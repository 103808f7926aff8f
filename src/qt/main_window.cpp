#include "qt/main_window.h"

#include <algorithm>
#include <cstring>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include "app/resources.h"
#include "app/tooltips.h"
#include "qt/qt_mapping.h"
#include "qt/window_icon.h"

// [SECTION] ClientView

ClientView::ClientView(Editor& editor, QWidget* parent)
    : QWidget(parent), editor_(editor), shown_(ClientWidth, ClientHeight, QImage::Format_RGB32) {
  shown_.fill(Qt::black);
  setFixedSize(ClientWidth, ClientHeight);
  setMouseTracking(true);  // moves without a button held drive the hover looks
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The client area holds the keyboard: keys the Editor ignores end here, not in the menu bar.
  setFocusPolicy(Qt::StrongFocus);
}

void ClientView::Present(const ClientRect& rect) {
  if (restoring_) return;  // the paint in progress shows it
  const QRect r(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top);
  Show(r);
  presented_ += r;
  update(r);
}

// Tooltips are broken into lines of at most this many characters.
constexpr std::size_t TooltipColumns = 60;

// The panel's tooltip at a client point, ready to show; empty where there is none.
static QString TooltipAt(Editor& editor, const QPoint& p) {
  return QString::fromStdString(
      WrapTooltipText(PanelTooltip(editor, ClientPoint{p.x(), p.y()}), TooltipColumns));
}

bool ClientView::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = TooltipAt(editor_, help->pos());
    if (tip.isEmpty()) {
      QToolTip::hideText();
      event->ignore();
    } else {
      QToolTip::showText(help->globalPos(), tip, this);
    }
    return true;
  }
  if (event->type() == QEvent::MouseMove && QToolTip::isVisible()) {
    // A tip stays up while the mouse moves on; it follows the part under the mouse, and goes
    // once the mouse leaves the regions that have one.
    const auto* move = static_cast<QMouseEvent*>(event);
    const QString tip = TooltipAt(editor_, ClientPixel(move->position()));
    if (tip.isEmpty())
      QToolTip::hideText();
    else if (tip != QToolTip::text())
      QToolTip::showText(move->globalPosition().toPoint(), tip, this);
  }
  return QWidget::event(event);
}

void ClientView::Show(const QRect& rect) {
  const Image& window = editor_.WindowImage;
  const QRect r = rect & QRect(0, 0, std::min(window.Width, shown_.width()), std::min(window.Height, shown_.height()));
  if (r.isEmpty()) return;
  uchar* bits = shown_.bits();
  for (int32_t y = r.top(); y <= r.bottom(); ++y) {
    // Blue, green, red bytes to 0xffRRGGBB words: each pixel's word is the four bytes from its
    // first, the fourth (the next pixel's blue) replaced by the opaque alpha. The last pixel of
    // the row is read by bytes, so no read passes the row's end.
    const uint8_t* from = &window.Bytes[window.Offset(r.left(), y)];
    QRgb* to = reinterpret_cast<QRgb*>(bits + static_cast<qsizetype>(y) * shown_.bytesPerLine()) + r.left();
    const int32_t last = r.width() - 1;
    for (int32_t x = 0; x < last; ++x) {
      uint32_t word;
      std::memcpy(&word, from + 3 * x, 4);
      to[x] = word | 0xff000000u;
    }
    to[last] = qRgb(from[3 * last + 2], from[3 * last + 1], from[3 * last]);
  }
}

void ClientView::paintEvent(QPaintEvent* event) {
  // Whatever the Editor did not present itself was uncovered: restore it from its two images.
  restoring_ = true;
  for (const QRect& r : event->region() - presented_) {
    editor_.Paint(ClientRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1});
    Show(r);
  }
  restoring_ = false;
  presented_ -= event->region();
  QPainter painter(this);
  for (const QRect& r : event->region()) painter.drawImage(r, shown_, r);
}

void ClientView::mousePressEvent(QMouseEvent* event) {
  const QPoint p = ClientPixel(event->position());
  if (event->button() == Qt::MiddleButton) {
    editor_.MouseDown(ButtonMiddle, static_cast<float>(p.x()), static_cast<float>(p.y()));
    return;
  }
  const int32_t button = ButtonCode(event->button());
  if (button == ButtonNone) return;
  editor_.MouseDown(button, static_cast<float>(p.x()), static_cast<float>(p.y()));
}

void ClientView::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = ClientPixel(event->position());
  if (event->button() == Qt::MiddleButton) {
    editor_.MouseUp(ButtonMiddle, static_cast<float>(p.x()), static_cast<float>(p.y()),
                    KeyStateWord(event->buttons(), event->modifiers()));
    return;
  }
  const int32_t button = ButtonCode(event->button());
  if (button == ButtonNone) return;
  editor_.MouseUp(button, static_cast<float>(p.x()), static_cast<float>(p.y()),
                  KeyStateWord(event->buttons(), event->modifiers()));
}

void ClientView::mouseMoveEvent(QMouseEvent* event) {
  // While a button is held Qt keeps sending moves here even outside the window (implicit grab).
  const QPoint p = ClientPixel(event->position());
  editor_.MouseMove(static_cast<float>(p.x()), static_cast<float>(p.y()),
                    KeyStateWord(event->buttons(), event->modifiers()));
}

void ClientView::wheelEvent(QWheelEvent* event) {
  const int32_t notches = WheelNotches(event->angleDelta().y(), wheelRemainder_);
  if (notches == 0) return;
  const QPoint p = ClientPixel(event->position());
  editor_.MouseWheel(notches, static_cast<float>(p.x()), static_cast<float>(p.y()));
}

// [SECTION] MainWindow

MainWindow::MainWindow(Editor& editor)
    : editor_(editor), client_(new ClientView(editor, this)), readout_(new QLabel(this)) {
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle(AppCaption);
  setWindowIcon(WindowIcon());
  setCentralWidget(client_);
  CreateMenus();
  CreateShortcuts();
  statusBar()->setSizeGripEnabled(false);
  statusBar()->addWidget(readout_, 1);
  layout()->setSizeConstraint(QLayout::SetFixedSize);  // never resized, never maximised
  setAcceptDrops(true);
  client_->setFocus(Qt::OtherFocusReason);
  // The panel's tips show also while another window is active, as a new user may rest the mouse on
  // the panel before ever clicking into the window.
  setAttribute(Qt::WA_AlwaysShowToolTips);
}

void MainWindow::CreateMenus() {
  QMenu* menu = nullptr;
  for (const MenuEntry& entry : MainMenu()) {
    if (entry.Popup) {
      menu = menuBar()->addMenu(QString::fromLatin1(entry.Text));
      // Escape leaves the menu bar holding the keyboard after the menu has gone, where plain
      // letters would open menus and run items by their mnemonics. Once the menu is gone, however
      // it was closed, the keyboard goes back to the client area (unless another menu took over).
      connect(menu, &QMenu::aboutToHide, this, [this] {
        QTimer::singleShot(0, this, [this] { ReturnKeyboardToClient(); });
      });
    } else if (entry.Text == nullptr) {
      menu->addSeparator();
    } else {
      // The text after the tab is shown as the item's shortcut text; the shortcut itself is a
      // QShortcut (CreateShortcuts), as accelerators are separate from the menu.
      QAction* action = menu->addAction(QString::fromLatin1(entry.Text));
      const int32_t id = entry.Id;
      connect(action, &QAction::triggered, this, [this, id] { editor_.Command(id); });
      actions_[id] = action;
      action->setEnabled(!entry.Greyed);
      CheckCommand(id, entry.Checked);
    }
  }
}

void MainWindow::CreateShortcuts() {
  for (const Accelerator& accelerator : Accelerators()) {
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key(accelerator.Key)), this);
    const int32_t id = accelerator.Command;
    connect(shortcut, &QShortcut::activated, this, [this, id] { editor_.Command(id); });
    shortcuts_[id] = shortcut;
    if (QAction* action = MenuAction(id)) shortcut->setEnabled(action->isEnabled());
  }
}

void MainWindow::ReturnKeyboardToClient() {
  if (destroyed_ || QApplication::activePopupWidget() != nullptr) return;
  client_->setFocus(Qt::OtherFocusReason);
}

QAction* MainWindow::MenuAction(int32_t commandId) const {
  const auto it = actions_.find(commandId);
  return it == actions_.end() ? nullptr : it->second;
}

void MainWindow::EnableCommand(int32_t commandId, bool enabled) {
  if (QAction* action = MenuAction(commandId)) action->setEnabled(enabled);
  if (const auto it = shortcuts_.find(commandId); it != shortcuts_.end()) {
    it->second->setEnabled(enabled);
  }
}

void MainWindow::CheckCommand(int32_t commandId, bool checked) {
  QAction* action = MenuAction(commandId);
  if (action == nullptr) return;
  action->setCheckable(checked);
  action->setChecked(checked);
}

void MainWindow::ShowReadout(const std::string& text) {
  readout_->setText(QString::fromStdString(text));
}

void MainWindow::Destroy() {
  destroyed_ = true;
  hide();
  QCoreApplication::quit();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The Editor decides: it asks about unsaved changes and calls DestroyWindow to really close.
  event->ignore();
  if (!destroyed_) editor_.Close();
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  // Every key is consumed; only Delete and Home mean something to the Editor.
  if (event->key() == Qt::Key_Delete) editor_.KeyDown(VirtualKeyDelete);
  if (event->key() == Qt::Key_Home) editor_.KeyDown(VirtualKeyHome);
}

// The local files among dropped URLs, as paths in the file system's encoding.
static std::vector<std::string> DroppedFiles(const QMimeData* data) {
  std::vector<std::string> paths;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
  }
  return paths;
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedFiles(event->mimeData()).empty()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const std::vector<std::string> paths = DroppedFiles(event->mimeData());
  if (paths.empty()) return;
  event->acceptProposedAction();
  // Opened once the drop has finished, so the drag source is not held up by the open flow's
  // questions and messages.
  QTimer::singleShot(0, this, [this, paths] {
    if (!destroyed_) editor_.DropFiles(paths);
  });
}
