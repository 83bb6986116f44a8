#pragma once
// The editor of one identification block: the property's texts, the owner rows (read-only
// here, with their qualification badges), the "E OUTROS" option, area and perimeter from a
// clicked polyline, and the model file buttons. It runs modeless over the drawing; what it
// does to the drawing on OK or "Excluir" is the main window's (MainWindow::editInfoBlock).
#include <QDialog>
#include <QList>
#include <QPointer>

#include <functional>

#include "canvas/CadCanvas.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class InfoBlockEditor : public QDialog {
  Q_OBJECT
 public:
  struct OwnerRow {
    QWidget* container = nullptr;
    QLineEdit* nome = nullptr;
    QLabel* rotulo = nullptr;  // "CPF nº:", "CNPJ nº:" or "CPF/CNPJ:"
    QLineEdit* cpfCnpj = nullptr;
    QComboBox* condicao = nullptr;
    QLabel* qualificacao = nullptr;
  };

  InfoBlockEditor(CadCanvas* canvas, int index, QWidget* parent);

  // The block as the form holds it (position and layer those read at opening); the scale
  // normalised for OK, as typed for "Salvar como...".
  CadCanvas::PropertyInfoBlock blockFromForm(bool normaliseScale) const;
  // A block read from a model file into the form (owners only when it has some).
  void putIntoForm(const CadCanvas::PropertyInfoBlock& block);
  // Replaces the rows by the owners with a name or a document.
  void fillRows(const QList<CadCanvas::PropertyInfoOwner>& owners);
  void refreshBadges();
  // The index of the block this editor edits now: the one it opened on while position and
  // layer are still those, else the first block with them; -1 when none (or no drawing).
  int currentBlockIndex() const;

  QPointer<CadCanvas> canvas;
  const int index;
  const CadCanvas::PropertyInfoBlock opened;
  bool deleteRequested = false;

  QComboBox* tipoMapa = nullptr;
  QLineEdit *imovel = nullptr, *municipioComarca = nullptr, *estado = nullptr, *cep = nullptr,
            *localizacao = nullptr, *matricula = nullptr;
  QComboBox* finalidade = nullptr;
  QLineEdit *areaTotal = nullptr, *perimetro = nullptr, *escala = nullptr, *data = nullptr,
            *ccir = nullptr, *cns = nullptr, *bioma = nullptr;
  QPushButton *selecionarPerimetro = nullptr, *editarProprietarios = nullptr, *salvarComo = nullptr,
              *importar = nullptr, *excluir = nullptr, *cancelar = nullptr, *ok = nullptr;
  QLabel* semProprietarios = nullptr;
  QLabel *areaRotulo = nullptr, *perimetroRotulo = nullptr;  // name the plane of a computed one
  QCheckBox* eOutros = nullptr;
  QList<OwnerRow> rows;

  // Set by the main window: a command-history line, the owners command with its done
  // callback, and the focus back on the command line.
  std::function<void(const QString&)> log;
  std::function<void(std::function<void()>)> openOwners;

 private:
  void addRow(const QString& nome, const QString& cpfCnpj, int condicao);
  void refreshEOutros();
  void pickPerimeter();
  void perimeterPicked(const std::vector<QPointF>& vertices);
  void showSystems();
  void saveModel();
  void importModel();
  void say(const QString& line) const;

  QVBoxLayout* rowsLayout = nullptr;
  // The plane the pick computed each figure in; a figure typed over loses it.
  QString areaSistema, perimetroSistema;
};
