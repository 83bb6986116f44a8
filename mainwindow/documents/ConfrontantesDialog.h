#pragma once
// The neighbours of one closed perimeter, one entry per boundary stretch: the stretch
// list, the form of the selected stretch (ConfrontantesForm.cpp) and the label minimap.
// The dialog edits a private copy; the caller stores what an accepted dialog hands back.
#include <QDialog>
#include <QJsonArray>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "canvas/DrawingRecords.h"
#include "mainwindow/stamps/MapScaleFrom.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class QWidget;
class ConfrontantesMiniMap;

// The choices of the person cards' "Estado civil:" and "Regime de bens:" boxes.
extern const QStringList kEstadosCivis;
extern const QStringList kRegimes;

// Masks of the person documents, applied while typing and to entries coming in.
QString formatCpfCnpjText(const QString& text);
// As typed in a card: a CPF (11 digits) or, on the company's card, a CNPJ (14).
QString formatTypedCpfCnpj(const QString& text, bool cnpj);
QString formatRgText(const QString& text);
// Reformats every CPF/CNPJ and RG position of every entry.
void normalizeDocs(std::vector<DrawingRecords::ConfrontanteEntry>& entries);
// Runs `formatter` on each typed change, keeping the caret after the same letters and digits.
void attachMask(QLineEdit* edit, std::function<QString(const QString&)> formatter);

// The title of the neighbour group on a road's stretch, the form's widest text.
inline const QString kResponsavelPelaVia =
    QStringLiteral("Responsável pela via (opcional — prefeitura, DER... usado na anuência)");

class ConfrontantesDialog : public QDialog {
  Q_OBJECT

 public:
  // `scaleFrom` says where the drawing's scale was found, for the caption that names it.
  ConfrontantesDialog(const QStringList& vertexCodes,
                      const std::vector<DrawingRecords::ConfrontanteEntry>& entries, double scale,
                      QWidget* parent = nullptr,
                      MapScaleFrom::Source scaleFrom = MapScaleFrom::Source::None);

  void setPerimeter(const std::vector<QPointF>& points);
  double scaleDenominator() const { return scale; }
  double textHeight() const;
  void setTextHeight(double h);
  void selectTrecho(int index);
  std::vector<DrawingRecords::ConfrontanteEntry> entries() const;
  QJsonArray trechosJson();
  void aplicarTrechosJson(const QJsonArray& array);
  void adicionarBotaoModulo(QPushButton* button);
  void refreshMiniMap();
  void refreshList();
  void addTrecho();
  void removeTrecho();
  bool validateAndReport();
  // The right-click menu of one stretch (null outside the list); the caller runs and deletes it.
  QMenu* trechoMenu(int row);
  void copiarDados(int row);
  bool colarDados(int row);
  void limparDados(int row);
  static bool temDadosCopiados();

  // Person and division form.
  struct PersonCard {
    QGroupBox* box = nullptr;
    QLineEdit *nome = nullptr, *cpf = nullptr, *rg = nullptr, *nacionalidade = nullptr,
              *profissao = nullptr, *endereco = nullptr;
    QComboBox *estadoCivil = nullptr, *regimeBens = nullptr;
    QPushButton* removePersonButton = nullptr;
  };
  void loadForm();
  void commitForm();
  void updateDivisaUi();
  void updatePersonCardTitles();
  void rebuildPeople(int count);
  PersonCard makePersonCard(int index);
  void addPerson(bool spouse);

  // Positional person lists: split at ";", parts trimmed, empty trailing parts dropped.
  static QStringList positional(const QString& text);
  static QString joinPositional(QStringList parts);
  static bool married(const QString& civilStatus);

  QStringList vertexCodes;
  double scale = 2000;
  std::vector<DrawingRecords::ConfrontanteEntry> trechoEntries;
  std::vector<QPointF> perimeterPoints;
  int currentTrecho = -1;
  bool loadingForm = false;
  QDoubleSpinBox* textHeightSpin = nullptr;
  QListWidget* trechoList = nullptr;
  ConfrontantesMiniMap* miniMap = nullptr;
  QHBoxLayout* buttonRow = nullptr;

  QWidget* form = nullptr;
  QComboBox *startCombo = nullptr, *endCombo = nullptr;
  QComboBox *divisaTipo = nullptr, *cursoTipo = nullptr, *cursoSentido = nullptr,
            *viaTipo = nullptr;
  QWidget *cursoPanel = nullptr, *viaPanel = nullptr;
  QLineEdit *cursoNome = nullptr, *viaNome = nullptr;
  QLabel* memorialPreview = nullptr;
  QGroupBox *confrontanteGroup = nullptr, *imovelGroup = nullptr;
  QRadioButton *pessoaFisica = nullptr, *pessoaJuridica = nullptr;
  QWidget* cardsContainer = nullptr;
  QVBoxLayout* cardsLayout = nullptr;
  QPushButton *addOwnerButton = nullptr, *addSpouseButton = nullptr;
  QComboBox* imovelTipo = nullptr;
  QLineEdit *imovelNumero = nullptr, *imovelCns = nullptr;
  QCheckBox* mostrarProprietario = nullptr;
  QList<PersonCard> personCards;

 private:
  QString codeOf(int vertex) const;
  QWidget* buildForm();
  void wireForm();
  void onPersonEdited();
  void removePerson(QGroupBox* card);
  void importList();
  void exportList();
  void refreshAfterEdit();
};
