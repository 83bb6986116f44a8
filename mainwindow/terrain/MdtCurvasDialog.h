#pragma once
// The "Curvas de Nível" dialog, shown beside the drawing: the point layers triangulated, the
// triangle and clipping limits and the contour options, with the model and its lines counted
// again after every change (debounced). "Gerar" stores the options and writes the lines,
// master labels and triangles into their layers of the drawing, then reports the summary.
#include <QDialog>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QPointer>
#include <QString>
#include <memory>

#include "terrain/Terreno.h"

class CadCanvas;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTimer;
class QVBoxLayout;

class MdtCurvasDialog : public QDialog {
  Q_OBJECT

 public:
  // Deletes itself on close.
  MdtCurvasDialog(CadCanvas* canvas, QWidget* parent);

 signals:
  // The lines were written into the drawing; `summary` is the line for the command history.
  void generated(const QString& summary);

 private:
  void addPointsBox(QVBoxLayout* layout, const QStringList& pointLayers,
                    const QHash<QString, int>& allPoints);
  void addMdtBox(QVBoxLayout* layout, const QStringList& clipLayers);
  QPushButton* addContoursBox(QVBoxLayout* layout);
  void changed();
  void preview();
  void generate();
  QString num(double v, int decimals) const;

  QPointer<CadCanvas> canvas_;
  QHash<QString, int> withElevation_;  // per point layer: points whose elevation is not 0
  QLocale br_{QLocale::Portuguese, QLocale::Brazil};
  // The preview's model and lines, kept for "Gerar".
  Terreno::Mdt mdt_;
  QList<Terreno::Curva> curvas_;
  QListWidget* camadas_ = nullptr;
  QDoubleSpinBox* ladoMaximo_ = nullptr;
  QComboBox* recorte_ = nullptr;
  QCheckBox* triangulos_ = nullptr;
  QDoubleSpinBox* equidistancia_ = nullptr;
  QSpinBox* mestraACada_ = nullptr;
  QCheckBox* suavizar_ = nullptr;
  QCheckBox* escreverCotas_ = nullptr;
  QLabel* resumo_ = nullptr;
  QPushButton* gerar_ = nullptr;
  QTimer* timer_ = nullptr;
};
