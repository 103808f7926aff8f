#include "qt/main_window.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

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
#include <QPaintEngine>
#include <QPainter>
#include <QShortcut>
#include <QShowEvent>
#include <QStatusBar>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include "app/resources.h"
#include "app/tooltips.h"
#include "qt/qt_mapping.h"
#include "qt/window_icon.h"

// [SECTION] ClientView

ClientView::ClientView(Editor& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
  setFixedSize(ClientWidth, ClientHeight);
  setMouseTracking(true);  // moves without a button held drive the hover looks
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The client area holds the keyboard: keys the Editor ignores end here, not in the menu bar.
  setFocusPolicy(Qt::StrongFocus);
}

void ClientView::Present(const ClientRect& rect) {
  if (restoring_) return;  // the paint in progress shows it
  const QRect r(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top);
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

// Blue, green, red bytes to 0xffRRGGBB words, one row of `w` pixels. Each pixel's word is the four
// bytes from its blue byte, the fourth (the next pixel's blue) replaced by the opaque alpha; the
// last pixel is read by bytes, so no read passes the row's end.
static void ConvertRow(const uint8_t* from, QRgb* to, int32_t w) {
  const int32_t last = w - 1;
  for (int32_t x = 0; x < last; ++x) {
    uint32_t word;
    std::memcpy(&word, from + 3 * x, 4);
    to[x] = word | 0xff000000u;
  }
  to[last] = qRgb(from[3 * last + 2], from[3 * last + 1], from[3 * last]);
}

#if defined(__x86_64__) || defined(__i386__)
// The same words four pixels at a time: one byte shuffle spreads 12 bytes over four words. Each
// step reads 16 bytes, so it stops while at least 6 bytes of the row are left after them; the rest
// goes by the plain loop.
__attribute__((target("ssse3"))) static void ConvertRowSsse3(const uint8_t* from, QRgb* to,
                                                             int32_t w) {
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i alpha = _mm_set1_epi32(static_cast<int32_t>(0xff000000u));
  int32_t x = 0;
  for (; x + 6 <= w; x += 4) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 3 * x));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x),
                     _mm_or_si128(_mm_shuffle_epi8(bytes, spread), alpha));
  }
  ConvertRow(from + 3 * x, to + x, w - x);
}
#endif

// Converts w x h pixels of `source` from (sx, sy) on into 0xffRRGGBB words, `to` pointing at the
// first word of the first row.
static void ConvertPixels(const Image& source, int32_t sx, int32_t sy, int32_t w, int32_t h,
                          uchar* to, qsizetype toStride) {
  void (*convert)(const uint8_t*, QRgb*, int32_t) = ConvertRow;
#if defined(__x86_64__) || defined(__i386__)
  if (__builtin_cpu_supports("ssse3")) convert = ConvertRowSsse3;
#endif
  for (int32_t y = 0; y < h; ++y, to += toStride)
    convert(&source.Bytes[source.Offset(sx, sy + y)], reinterpret_cast<QRgb*>(to), w);
}

// The image the painter's pixels land in, when they can be written there directly: a 32-bit
// image of one pixel per pixel with only a shift between the widget and the image (`offset`).
static QImage* WritableTarget(QPainter& painter, QPoint& offset) {
  QPaintDevice* device = painter.paintEngine()->paintDevice();
  if (device == nullptr || device->devType() != QInternal::Image) return nullptr;
  auto* image = static_cast<QImage*>(device);
  const QImage::Format format = image->format();
  const bool words = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
                     format == QImage::Format_ARGB32_Premultiplied;
  const QTransform& toDevice = painter.deviceTransform();
  // A shared image would copy itself on the first write, away from what reaches the screen.
  if (!words || !image->isDetached() || image->devicePixelRatio() != 1.0 ||
      toDevice.type() > QTransform::TxTranslate)
    return nullptr;
  offset = QPoint(qRound(toDevice.dx()), qRound(toDevice.dy()));
  return image;
}

void ClientView::ShowFrom(QPainter& painter, const Image& source, const QPoint& origin,
                          const QRect& rect) {
  const QRect r = rect & QRect(origin, QSize(source.Width, source.Height));
  if (r.isEmpty()) return;
  const int32_t sx = r.left() - origin.x(), sy = r.top() - origin.y();
  QPoint offset;
  QImage* target = WritableTarget(painter, offset);
  if (target != nullptr && target->rect().contains(r.translated(offset))) {
    const QPoint at = r.topLeft() + offset;
    uchar* to = target->bits() + static_cast<qsizetype>(at.y()) * target->bytesPerLine() +
                static_cast<qsizetype>(at.x()) * 4;
    ConvertPixels(source, sx, sy, r.width(), r.height(), to, target->bytesPerLine());
    return;
  }
  if (staging_.isNull()) staging_ = QImage(ClientWidth, ClientHeight, QImage::Format_RGB32);
  ConvertPixels(source, sx, sy, r.width(), r.height(),
                staging_.bits() + static_cast<qsizetype>(r.top()) * staging_.bytesPerLine() +
                    static_cast<qsizetype>(r.left()) * 4,
                staging_.bytesPerLine());
  painter.drawImage(r, staging_, r);
}

void ClientView::Show(QPainter& painter, const QRect& r) {
  ShowFrom(painter, editor_.ShownPanel, QPoint(0, 0), r);
  ShowFrom(painter, editor_.View.ViewportBitmap, QPoint(ViewportLeft, ViewportTop), r);
}

void ClientView::paintEvent(QPaintEvent* event) {
  // Whatever the Editor did not present itself was uncovered: restore it from its images.
  restoring_ = true;
  for (const QRect& r : event->region() - presented_)
    editor_.Paint(ClientRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1});
  restoring_ = false;
  presented_ -= event->region();
  QPainter painter(this);
  for (const QRect& r : event->region()) Show(painter, r);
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

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The window never changes size, so the readout keeps the size it was laid out with: a new
  // text (every frame of a drag) then only repaints the label instead of laying out the window.
  readout_->setFixedSize(readout_->size());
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
