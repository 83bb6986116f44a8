#pragma once
// The last step of "Parede SIGEF": the new layer and the sizes of the wall's points and
// texts, proposed from a drawing scale picked or typed ("1:2.500" reads as 2500).
#include <QDialog>
#include <QString>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;

class SigefWallScaleDialog : public QDialog {
 public:
  SigefWallScaleDialog(QWidget* parent, int clicked, bool closed, int copied, int created);

  QLabel* summary = nullptr;
  QLineEdit* camada = nullptr;
  QComboBox* escala = nullptr;
  QDoubleSpinBox* tamanhoPonto = nullptr;
  QDoubleSpinBox* tamanhoTexto = nullptr;

  // The denominator of a scale text: the number after the last ":", thousands points
  // dropped, a comma as decimal mark; false unless a number above 0.
  static bool denominador(const QString& text, double* value);

 private:
  void aplicarEscala(const QString& text);
};
