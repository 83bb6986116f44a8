#pragma once
// "Desmembrar Área": how a picked closed perimeter is divided (equal parts or parcels of a
// desired area) and along which direction. Every change recomputes the split: the boxes
// 150 ms after the last change, the options at once; a split of more than 2,000,000
// parts × vertices runs on the global thread pool, and only the newest result counts.
// What the preview shows is what "Aplicar" applies.
#include <QDialog>

#include <functional>
#include <vector>

#include "perimeter/PolygonSplit.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimer;

class DesmembrarAreaDialog : public QDialog {
 public:
  // `ring`: the picked closed polyline as stored.
  DesmembrarAreaDialog(const std::vector<QPointF>& ring, bool dark, QWidget* parent);

  // The parts to show on the drawing (empty to clear), after every result.
  std::function<void(const std::vector<std::vector<QPointF>>&)> preview;
  // "Aplicar" with an ok result of at least one part.
  std::function<void(const PolygonSplit::Result&)> apply;
  // The two-point button.
  std::function<void()> pickDirection;

  // The direction from two clicks: the manual option with this angle, one recompute.
  void setClickedDirection(double degrees);
  // The recompute now, a pending change included (the command runs the first one once its
  // callbacks are set).
  void recompute();

  QRadioButton *equalParts = nullptr, *byArea = nullptr;
  QSpinBox* count = nullptr;
  QDoubleSpinBox* area = nullptr;
  QComboBox* unit = nullptr;
  QRadioButton *horizontal = nullptr, *vertical = nullptr, *manual = nullptr;
  QDoubleSpinBox* angle = nullptr;
  QPushButton* twoPoints = nullptr;
  QLabel* message = nullptr;
  QPushButton* applyButton = nullptr;

  // Wait after the last change of a box; recomputes done (for the tests).
  int recomputeDelayMs = 150;
  int recomputeCount = 0;

  static constexpr double kPoolWork = 2000000;

 private:
  void changed();
  void optionsChanged();
  double direction() const;
  void showResult(const PolygonSplit::Result& result);
  void applyClicked();

  std::vector<QPointF> ring_;
  std::size_t vertices_ = 0;
  double totalArea_ = 0;
  PolygonSplit::Result state_;
  QTimer* debounce_ = nullptr;
  int generation_ = 0;
  bool computing_ = false;
  bool applyWhenReady_ = false;
};
