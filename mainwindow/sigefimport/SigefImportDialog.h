#pragma once
// The dialog of "Importar SIGEF": the parcel's three CSV exports and memorial (a file
// chosen in any field fills the other empty ones from its folder), the layer name, the
// confrontation texts and an optional stretch between two vertices.
#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class SigefImportDialog : public QDialog {
 public:
  explicit SigefImportDialog(QWidget* parent);

  QLineEdit* vertices = nullptr;
  QLineEdit* limites = nullptr;
  QLineEdit* poligono = nullptr;
  QLineEdit* memorial = nullptr;
  QLineEdit* camada = nullptr;
  QCheckBox* confrontantes = nullptr;
  QCheckBox* trecho = nullptr;
  QComboBox* de = nullptr;
  QComboBox* ate = nullptr;
  QPushButton* importar = nullptr;

 private:
  void chosen(const QString& path);
  void fillStretchLists();
};
