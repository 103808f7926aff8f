// The Object Properties dialog: spin boxes for the pivot (x, y, z), the sizes along the object's
// own axes A, B, C with a "Keep proportions" check box, and the three angles (about x, then y,
// then z). OK runs the request's check and shows its refusal instead of closing; Cancel or the
// close box answers nothing.
//
// A field the user did not touch returns the exact value it opened with, not the value as the
// spin box rounds it to its decimals, so an untouched field never counts as a change.
#pragma once

#include <optional>

#include <QDialog>

#include "app/platform.h"

class QCheckBox;
class QDoubleSpinBox;

class PropertiesDialog : public QDialog {
 public:
  PropertiesDialog(const PropertiesRequest& request, QWidget* parent);

  // The values as typed (untouched fields as they opened).
  PropertiesValues Values() const;
  QDoubleSpinBox* Field(int index) const { return fields_[index]; }  // 0..8: x y z, sizes, angles
  QCheckBox* KeepProportions() const { return keep_; }

  void accept() override;

 private:
  void SizeEdited(int axis);

  const PropertiesRequest& request_;
  QDoubleSpinBox* fields_[9] = {};
  double shown_[9] = {};  // what each spin box showed when the dialog opened
  QCheckBox* keep_ = nullptr;
  bool adjusting_ = false;  // inside SizeEdited, changing the other sizes
};

// Runs the dialog modally over `parent`.
std::optional<PropertiesValues> RunPropertiesDialog(const PropertiesRequest& request,
                                                    QWidget* parent);
