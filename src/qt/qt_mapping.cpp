/*
 * Pure conversions between Qt's input, message-box, file-dialog and image types and the Editor's
 * codes, each function standing alone with no shared state apart from the wheel remainder its
 * caller keeps.
 */
#include "qt/qt_mapping.h"

#include <cmath>
#include <cstring>

#include "app/resources.h"

int32_t ButtonCode(Qt::MouseButton button) {
  if (button == Qt::LeftButton) return ButtonLeft;
  if (button == Qt::RightButton) return ButtonRight;
  // The middle button also maps to ButtonNone here; ClientView handles it before calling this.
  return ButtonNone;
}

// E.g. two deltas of 60: the first returns 0 and leaves 60, the second returns 1 and leaves 0.
// Division truncates toward zero, so -180 gives -1 and leaves -60.
int32_t WheelNotches(int32_t angleDeltaY, int32_t& remainder) {
  remainder += angleDeltaY;
  const int32_t notches = remainder / 120;
  remainder -= notches * 120;
  return notches;
}

uint32_t KeyStateWord(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  uint32_t word = 0;
  if (buttons & Qt::LeftButton) word |= MK_LBUTTON;
  if (buttons & Qt::RightButton) word |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) word |= MouseMiddleBit;
  if (modifiers & Qt::ShiftModifier) word |= MK_SHIFT;
  if (modifiers & Qt::ControlModifier) word |= MK_CONTROL;
  return word;
}

QPoint ClientPixel(const QPointF& position) {
  // floor rather than truncation, so x = -0.5 becomes -1 and not 0.
  return QPoint(static_cast<int>(std::floor(position.x())),
                static_cast<int>(std::floor(position.y())));
}

QMessageBox::StandardButtons MessageBoxButtons(MessageButtons buttons) {
  switch (buttons) {
    case MessageYesNo:
      return QMessageBox::Yes | QMessageBox::No;
    case MessageYesNoCancel:
      return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MessageOk:
      // MessageOk falls through to the single Ok button.
      break;
  }
  return QMessageBox::Ok;
}

QMessageBox::StandardButton MessageBoxEscapeButton(MessageButtons buttons) {
  switch (buttons) {
    // The escape button is the least committing answer the set offers: No, Cancel or Ok.
    case MessageYesNo:
      return QMessageBox::No;
    case MessageYesNoCancel:
      return QMessageBox::Cancel;
    case MessageOk:
      break;
  }
  return QMessageBox::Ok;
}

QMessageBox::Icon MessageBoxIcon(MessageIcon icon) {
  switch (icon) {
    case IconWarning:
      return QMessageBox::Warning;
    case IconQuestion:
      return QMessageBox::Question;
    case IconInformation:
      return QMessageBox::Information;
    case IconNone:
      break;
  }
  return QMessageBox::NoIcon;
}

MessageAnswer MessageBoxAnswer(QMessageBox::StandardButton chosen, MessageButtons buttons) {
  switch (chosen) {
    case QMessageBox::Ok:
      return AnswerOk;
    case QMessageBox::Yes:
      return AnswerYes;
    case QMessageBox::No:
      return AnswerNo;
    case QMessageBox::Cancel:
      return AnswerCancel;
    // Any other button recurses once through MessageBoxEscapeButton, which is always Ok, No or
    // Cancel, so the second call returns directly.
    default:
      break;
  }
  // Anything else (the box closed by other means) is the box's negative answer.
  return MessageBoxAnswer(MessageBoxEscapeButton(buttons), buttons);
}

QString FileDialogNameFilter(const FileDialogRequest& request) {
  // E.g. name "Images" with pattern "*.bmp" gives "Images (*.bmp)".
  return QString::fromStdString(request.FilterName) + " (" +
         QString::fromStdString(request.FilterPattern) + ")";
}

QImage ToQImage(const Image& image) {
  // Format_BGR888 takes the Image's three bytes per pixel in the same blue, green, red order, so
  // each row is a plain byte copy.
  QImage out(image.Width, image.Height, QImage::Format_BGR888);
  const size_t rowBytes = static_cast<size_t>(image.Width) * 3;
  // Each output row y is found through Image::Offset, so the storage order of the source rows does
  // not matter for the top-down result.
  for (int32_t y = 0; y < image.Height; ++y) {
    std::memcpy(out.scanLine(y), &image.Bytes[image.Offset(0, y)], rowBytes);
  }
  return out;
}
