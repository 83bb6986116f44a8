#pragma once
// The three cards shared by the point-numbering dialogs (code of the points, size in the
// drawing, position of the name) and their footer. The record points at the widgets; its
// copies share the two direction masks.
#include <QChar>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDialog;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class QWidget;

struct PointDialogUi {
  QPushButton* normalButton = nullptr;
  QPushButton* incraButton = nullptr;
  QWidget* chipRow = nullptr;
  QPushButton* chipP = nullptr;
  QPushButton* chipV = nullptr;
  QPushButton* chipM = nullptr;
  QLineEdit* nameEdit = nullptr;
  QDoubleSpinBox* elevationSpin = nullptr;
  QComboBox* scaleCombo = nullptr;
  QDoubleSpinBox* pointSizeSpin = nullptr;
  QDoubleSpinBox* textSizeSpin = nullptr;
  QDoubleSpinBox* offsetSpin = nullptr;
  QDoubleSpinBox* rotationSpin = nullptr;
  QPushButton* restoreButton = nullptr;
  QCheckBox* showNameSwitch = nullptr;
  QCheckBox* showElevationSwitch = nullptr;
  QCheckBox* autoPositionSwitch = nullptr;  // automatic dialog only
  QLabel* previewLabel = nullptr;
  QWidget* directionGrid = nullptr;
  QList<QToolButton*> directionButtons;  // NW, N, NE, W, E, SW, S, SE
  std::shared_ptr<int> nameMask = std::make_shared<int>(2);
  std::shared_ptr<int> elevationMask = std::make_shared<int>(0);
  QVBoxLayout* firstCardLayout = nullptr;
  QWidget* footer = nullptr;  // without parent: the caller places it
  QLabel* summaryLabel = nullptr;
  QPushButton* cancelButton = nullptr;
  QPushButton* goButton = nullptr;

  bool codeMode() const;
  QChar letter() const;
};

PointDialogUi buildPointDialogUi(QDialog& dialog, QVBoxLayout* layout, bool automatic, double scale,
                                 const QString& initialName,
                                 const std::function<QString(QChar)>& nameForLetter,
                                 double defaultPointSize, double defaultTextSize,
                                 const std::function<QString()>& plainName = {});
// The three names after a typed one, joined by ", ": A9 gives A9, A10, A11; 007 gives 007, 008,
// 009.
QString nextNames(const QString& typed);
