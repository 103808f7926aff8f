// kelvane: the desktop modeller. The Editor in a Qt main window, served by QtPlatform.
#include <QApplication>

#include "app/editor.h"
#include "qt/main_window.h"
#include "qt/qt_platform.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QtPlatform platform;
  Editor editor(platform);
  MainWindow window(editor);
  platform.Attach(editor, window);
  editor.Create();  // the splash, then the start-up; may give up and destroy the window
  if (editor.Closed) return 0;
  window.show();
  return application.exec();
}
