#pragma once
// The dialog of "Pontos com Cota das Curvas de Nível": the layers whose lines are contours,
// whether a nearby elevation text stands for a missing stored elevation, and the spacing of
// the points, with the count of lines, elevations and points the choice gives. It reads the
// drawing and never changes it; the caller takes the contours with their elevation.
#include <QDialog>
#include <QHash>
#include <QStringList>
#include <memory>
#include <vector>

#include "gis/CotasCurvas.h"

class CadCanvas;
class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QPushButton;

class ContourPointsDialog : public QDialog {
 public:
  // One line of a checked layer with its elevation: stored by the import (1) or read from a
  // text beside it (2).
  struct Contour {
    CotasCurvas::Linha vertices;
    double elevation = 0;
    int source = 0;
  };

  // `layers`: the layers with lines, in drawing order; `lineCount`: lines per layer.
  ContourPointsDialog(const CadCanvas& canvas, const QStringList& layers,
                      const QHash<QString, int>& lineCount, QWidget* parent);
  ~ContourPointsDialog() override;

  // The contours with an elevation among the checked layers, as the summary counts them.
  const std::vector<Contour>& contours() const { return contours_; }
  double step() const;

 private:
  class TextGrid;
  void refresh();

  const CadCanvas& canvas_;
  std::unique_ptr<TextGrid> grid_;
  NumerosColuna::Convencao convencao_ = NumerosColuna::Convencao::Virgula;
  std::vector<Contour> contours_;
  QListWidget* list_ = nullptr;
  QCheckBox* useTexts_ = nullptr;
  QDoubleSpinBox* step_ = nullptr;
  QLabel* info_ = nullptr;
  QPushButton* generate_ = nullptr;
};
