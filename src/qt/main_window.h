// The main window of the modeller: a fixed-size QMainWindow titled "Kelvane" with the menu bar of
// the Editor's menu table, the six Ctrl accelerators, and ClientView, the client area that shows
// the Editor's ShownPanel and ViewportBitmap and turns mouse input into the window procedure's calls.
//
// The window never draws on its own: a paint converts the Editor's 24-bit pixels once, straight
// into the 32-bit picture Qt sends to the screen (the widget's backing store), with no picture of
// its own in between. A rectangle the Editor presented is shown as it stands (it may carry a
// button look drawn on the window only); any other rectangle Qt asks for is first restored by
// Editor::Paint, as a repaint does.
// Accelerators follow their menu item: greying an item also disables its shortcut. A status bar
// under the client area shows the Editor's readout line; the client area stays 611 x 414. The
// client area holds the keyboard focus, and gets it back whenever a menu closes, so that plain
// letters never reach the menu bar's mnemonics (Alt + letter opens a menu as usual).
#pragma once

#include <map>

#include <QMainWindow>
#include <QImage>
#include <QRegion>
#include <QWidget>

#include "app/editor.h"

class QAction;
class QLabel;
class QPainter;
class QShortcut;

class ClientView : public QWidget {
 public:
  ClientView(Editor& editor, QWidget* parent);

  // Shows the rectangle of the client area the Editor changed, as it is.
  void Present(const ClientRect& rect);

 protected:
  // Tooltips of the tool panel (PanelTooltip): shown on QEvent::ToolTip and kept in step with
  // the part under the mouse while one shows. They draw nothing into the window's images.
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  // Shows a client rectangle on the painter's device: its panel part from ShownPanel, its
  // viewport part from the ViewportBitmap.
  void Show(QPainter& painter, const QRect& r);
  // Shows the part `r` (client coordinates) of `source`, whose top-left pixel sits at client
  // `origin`: converted straight into the device's pixels where the painter draws on a 32-bit
  // image one to one, else through staging_.
  void ShowFrom(QPainter& painter, const Image& source, const QPoint& origin, const QRect& r);

  Editor& editor_;
  // Only for devices the pixels cannot be written into (a scaled screen, a grab into a pixmap):
  // made at the first such paint and reused.
  QImage staging_;
  QRegion presented_;       // presented by the Editor since the last paint
  bool restoring_ = false;  // inside paintEvent, restoring uncovered parts with Editor::Paint
  int32_t wheelRemainder_ = 0;  // part notches of a high-resolution wheel, in eighths of a degree
};

class MainWindow : public QMainWindow {
 public:
  explicit MainWindow(Editor& editor);

  ClientView* Client() const { return client_; }
  // The menu action of a command id, or nullptr when the menu has none.
  QAction* MenuAction(int32_t commandId) const;
  // Enables or greys a menu item and the accelerator of the same command.
  void EnableCommand(int32_t commandId, bool enabled);
  // Checks or unchecks a menu item; an unchecked item shows no check mark at all.
  void CheckCommand(int32_t commandId, bool checked);
  // Shows the readout line in the status bar under the client area.
  void ShowReadout(const std::string& text);
  // The readout label (for tests).
  QLabel* Readout() const { return readout_; }
  // Closes the window for good: later close requests and events no longer reach the Editor.
  void Destroy();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CreateMenus();
  void CreateShortcuts();
  // Gives the keyboard focus back to the client area once no menu is open.
  void ReturnKeyboardToClient();

  Editor& editor_;
  ClientView* client_;
  QLabel* readout_;
  std::map<int32_t, QAction*> actions_;
  std::map<int32_t, QShortcut*> shortcuts_;
  bool destroyed_ = false;
};
