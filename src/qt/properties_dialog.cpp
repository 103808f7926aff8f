/*
 * Builds a modal dialog of nine spin boxes in three rows of three (position, size, angle), indexed
 * 0..8 so that Opening and FieldOf map each index to the same member of PropertiesValues. The
 * constructor records in shown_ what each box shows after its own clamping and rounding. Values
 * starts from the request's current values and overwrites only the fields whose box now differs
 * from that record. With "Keep proportions" checked, editing one size scales the other two by the
 * same ratio, and accept runs the request's Refusal check before closing.
 */
#include "qt/properties_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

#include "app/properties.h"

namespace {

// The opening value of field i (0..8).
float Opening(const PropertiesValues& v, int i) {
  // Indices 0..2 are the position, 3..5 the sizes and 6..8 the angles; e.g. i = 7 reads Angles[1].
  if (i < 3) return v.Position[i];
  if (i < 6) return v.Size[i - 3];
  return v.Angles[i - 6];
}

// Same index split as Opening, but writable, so Values can set a field by its index.
float* FieldOf(PropertiesValues& v, int i) {
  if (i < 3) return &v.Position[i];
  if (i < 6) return &v.Size[i - 3];
  return &v.Angles[i - 6];
}

}  // namespace

PropertiesDialog::PropertiesDialog(const PropertiesRequest& request, QWidget* parent)
    : QDialog(parent), request_(request) {
  setWindowTitle(PropertiesCaption);
  auto* grid = new QGridLayout;
  const char* rows[3] = {"Position", "Size", "Angle (degrees)"};
  const char* columns[3][3] = {{"x", "y", "z"}, {"A", "B", "C"}, {"about x", "about y", "about z"}};
  for (int row = 0; row < 3; ++row) {
    // Each section takes two grid rows, the axis labels on row*2 and the row name with its boxes
    // on row*2+1; e.g. Size (row 1) has its letters on grid row 2 and its boxes on row 3.
    grid->addWidget(new QLabel(rows[row]), row * 2 + 1, 0);
    for (int col = 0; col < 3; ++col) {
      const int i = row * 3 + col;
      grid->addWidget(new QLabel(columns[row][col]), row * 2, col + 1);
      auto* box = new QDoubleSpinBox;
      box->setDecimals(3);
      // The spin boxes stop at the scene's range; the request's check refuses the rest.
      if (row == 2)
        box->setRange(-360.0, 360.0);
      else
        box->setRange(row == 1 ? 0.0 : -CoordinateLimit, CoordinateLimit);
      // setValue clamps to the range and rounds to three decimals, so shown_ takes the value read
      // back from the box, not the opening value itself.
      box->setValue(Opening(request.Current, i));
      box->setMinimumWidth(120);
      shown_[i] = box->value();
      fields_[i] = box;
      grid->addWidget(box, row * 2 + 1, col + 1);
    }
  }
  keep_ = new QCheckBox("Keep proportions");
  // Grid row 6 follows the last spin-box row (5); the check box spans the three value columns.
  grid->addWidget(keep_, 6, 1, 1, 3);
  for (int axis = 0; axis < 3; ++axis) {
    // Only the three size boxes (3..5) are watched for proportional edits.
    connect(fields_[3 + axis], &QDoubleSpinBox::valueChanged, this,
            [this, axis] { SizeEdited(axis); });
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(buttons);
}

void PropertiesDialog::SizeEdited(int axis) {
  // adjusting_ keeps the setValue calls below from re-entering through valueChanged.
  if (adjusting_ || !keep_->isChecked()) return;
  const double was = shown_[3 + axis];
  // A size that opened at 0 gives no ratio to scale by, so the other sizes stay as they are.
  if (was <= 0.0) return;
  // The other sizes follow in the same proportion to what the dialog opened with.
  const double ratio = fields_[3 + axis]->value() / was;
  adjusting_ = true;
  for (int k = 0; k < 3; ++k)
    if (k != axis) fields_[3 + k]->setValue(shown_[3 + k] * ratio);
  adjusting_ = false;
}

PropertiesValues PropertiesDialog::Values() const {
  PropertiesValues v = request_.Current;
  for (int i = 0; i < 9; ++i) {
    const double typed = fields_[i]->value();
    // Compared with the rounded value shown at opening, so an untouched field keeps
    // request_.Current exactly.
    if (typed != shown_[i]) *FieldOf(v, i) = static_cast<float>(typed);
  }
  return v;
}

void PropertiesDialog::accept() {
  // Without a Refusal function every set of values is accepted.
  const std::string refusal = request_.Refusal ? request_.Refusal(Values()) : std::string();
  // A non-empty refusal keeps the dialog open for another try.
  if (!refusal.empty()) {
    QMessageBox::warning(this, PropertiesCaption, QString::fromStdString(refusal));
    return;
  }
  QDialog::accept();
}

std::optional<PropertiesValues> RunPropertiesDialog(const PropertiesRequest& request,
                                                    QWidget* parent) {
  PropertiesDialog dialog(request, parent);
  // Values is read while the dialog still exists; Cancel or the close box gives nullopt.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Values();
}
