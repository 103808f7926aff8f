// The About box and start-up splash: a frameless modal box showing the Editor's 350 x 210
// picture unscaled and nothing else.
//
// Splash form: centred on the screen, closes itself after SplashTimerPeriod, ignores clicks.
// About form: centred on the owner and kept on the screen, closes on a left click only. Neither
// form closes from the keyboard (Escape, Enter) or by the window manager's close request.
#pragma once

#include <QDialog>
#include <QImage>

class AboutBox : public QDialog {
 public:
  AboutBox(const QImage& picture, bool splash, QWidget* owner);

  // Places the box (AboutBoxPosition, app/about_box.h), starts the splash timer and runs the
  // modal loop.
  void Run();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // Escape and the window manager's close request end in reject(): the box stays.
  void reject() override {}

 private:
  QImage picture_;
  bool splash_;
};
