#include "qt/about_box.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include "app/resources.h"
#include "qt/qt_mapping.h"

AboutBox::AboutBox(const QImage& picture, bool splash, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), picture_(picture), splash_(splash) {
  setFixedSize(picture_.size());
  setModal(true);
}

void AboutBox::Run() {
  const QWidget* owner = parentWidget();
  QScreen* screen = owner && !splash_ ? owner->screen() : QGuiApplication::primaryScreen();
  const QRect ownerRect = owner ? owner->frameGeometry() : QRect();
  move(AboutBoxPosition(screen->geometry(), size(), ownerRect, splash_));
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

void AboutBox::keyPressEvent(QKeyEvent*) {}
