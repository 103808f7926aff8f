#include "qt/window_icon.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygonF>

// One cube seen from above and to the right: a light top, a mid-grey front and a dark side,
// outlined in black, in a square of `size` pixels.
static QPixmap CubePixmap(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(size / 32.0, size / 32.0);
  const QPointF frontTopLeft(4, 11), frontTopRight(21, 11), frontBottomRight(21, 28),
      frontBottomLeft(4, 28), backTopLeft(11, 4), backTopRight(28, 4), backBottomRight(28, 21);
  painter.setPen(QPen(Qt::black, 1.2));
  painter.setBrush(QColor(230, 120, 40));
  painter.drawPolygon(QPolygonF({frontTopLeft, frontTopRight, frontBottomRight, frontBottomLeft}));
  painter.setBrush(QColor(250, 200, 130));
  painter.drawPolygon(QPolygonF({frontTopLeft, backTopLeft, backTopRight, frontTopRight}));
  painter.setBrush(QColor(150, 70, 20));
  painter.drawPolygon(QPolygonF({frontTopRight, backTopRight, backBottomRight, frontBottomRight}));
  return pixmap;
}

QIcon WindowIcon() {
  QIcon icon;
  for (int size : {16, 32, 48}) icon.addPixmap(CubePixmap(size));
  return icon;
}
