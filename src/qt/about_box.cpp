/*
 * Shows the fixed picture in a frameless modal dialog sized to it. Run computes a screen-relative
 * position through AboutBoxPosition, adds the screen's corner back, arms the splash's self-closing
 * timer and then blocks in exec.
 */
#include "qt/about_box.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include "app/about_box.h"
#include "app/resources.h"

AboutBox::AboutBox(const QImage& picture, bool splash, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), picture_(picture), splash_(splash) {
  setFixedSize(picture_.size());
  setModal(true);
}

void AboutBox::Run() {
  const QWidget* owner = parentWidget();
  // The splash always uses the primary screen; the About form follows its owner's screen, or the
  // primary one when there is no owner.
  const QScreen* screen = owner && !splash_ ? owner->screen() : QGuiApplication::primaryScreen();
  const QRect area = screen->geometry();
  // Window rectangles with exclusive right and bottom edges, relative to the screen's corner.
  const QRect frame = owner ? owner->frameGeometry() : QRect();
  const ClientRect ownerRect{frame.left() - area.left(), frame.top() - area.top(),
                             frame.left() + frame.width() - area.left(),
                             frame.top() + frame.height() - area.top()};
  const ClientPoint at = AboutBoxPosition(splash_, area.width(), area.height(), width() + 1,
                                          height() + 1, ownerRect);
  // AboutBoxPosition works relative to the screen's corner, so that corner is added back here.
  move(area.left() + at.X, area.top() + at.Y);
  if (splash_) QTimer::singleShot(SplashTimerPeriod, Qt::PreciseTimer, this, &QDialog::accept);
  exec();
}

void AboutBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, picture_);
}

void AboutBox::mousePressEvent(QMouseEvent* event) {
  if (!splash_ && event->button() == Qt::LeftButton) accept();
}

// Left empty so Enter and Escape never reach QDialog's own key handling.
void AboutBox::keyPressEvent(QKeyEvent*) {}
