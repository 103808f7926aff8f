// The translation between Qt's vocabulary and the Editor's: mouse buttons and key states to the
// window procedure's button codes and key-state words, message-box buttons, icons and answers,
// file-dialog filters and Images to QImages.
//
// Everything here is a pure function, so the window test can pin the mapping case by case.
// Key-state words use the MK_* bits of app/resources.h; a held middle button adds MouseMiddleBit,
// which makes the exact comparisons of the mouse routing (wParam == 1, 5, 9, ...) fail as they
// must when a third button is down.
#pragma once

#include <QImage>
#include <QMessageBox>
#include <QPoint>
#include <QString>

#include "app/platform.h"
#include "app/resources.h"
#include "render/image.h"

// The key-state bit of a held middle button.
constexpr uint32_t MouseMiddleBit = MK_MBUTTON;

// Button code of a press or release: 1 left, 2 right, 0 for any other button (ignored).
int32_t ButtonCode(Qt::MouseButton button);

// Whole wheel notches in a wheel event's angle delta (120 per notch; positive: away from the
// user, which zooms in). Part notches of high-resolution wheels are kept in `remainder` until
// they add up to a whole one.
int32_t WheelNotches(int32_t angleDeltaY, int32_t& remainder);

// Key-state word of the moment: MK_LBUTTON, MK_RBUTTON, MK_SHIFT, MK_CONTROL, MouseMiddleBit.
uint32_t KeyStateWord(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

// A widget position as the integral client pixel the window procedure expects (rounded down,
// so points left of or above the window stay negative).
QPoint ClientPixel(const QPointF& position);

// The Qt buttons of a message box.
QMessageBox::StandardButtons MessageBoxButtons(MessageButtons buttons);
// The button Escape or the close box stands for: the box's negative answer.
QMessageBox::StandardButton MessageBoxEscapeButton(MessageButtons buttons);
// The Qt icon of a message box.
QMessageBox::Icon MessageBoxIcon(MessageIcon icon);
// The Editor's answer for the button the user chose.
MessageAnswer MessageBoxAnswer(QMessageBox::StandardButton chosen, MessageButtons buttons);

// The QFileDialog name filter of a request, e.g. "Kelvane Project (.kvx) (*.kvx)".
QString FileDialogNameFilter(const FileDialogRequest& request);

// A top-down copy of an Image (which stores its rows bottom-up), for painting.
QImage ToQImage(const Image& image);
