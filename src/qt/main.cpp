// kelvane: the desktop modeller. The Editor in a Qt main window, served by QtPlatform.
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include "app/editor.h"
#include "qt/main_window.h"
#include "qt/qt_platform.h"

int main(int argc, char** argv) {
  // The modeller keeps no settings between runs, but Qt's file and colour dialogs remember their
  // history through QSettings: point those at a folder that is removed when the program ends.
  QTemporaryDir settings;
  if (settings.isValid()) {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
  }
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
