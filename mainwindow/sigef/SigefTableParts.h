#pragma once
// The pieces of the SIGEF perimeter table window that its services reach: the table, the
// identification widgets, the auto-fill summary and undo, the theme colours and the state
// shared by the handlers while the window lives. Handlers hold it by shared pointer.
#include <QColor>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <functional>

#include "canvas/CadCanvas.h"
#include "sigef/SigefAutofill.h"

class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

inline constexpr int kSigefAutofillRole = Qt::UserRole + 177;
// On a "Tipo Limite" cell: the drawing layer of the line found along that stretch.
inline constexpr int kSigefLayerRole = Qt::UserRole + 178;
// On a "Descritivo" cell: the normalised key of that stretch's neighbour names.
inline constexpr int kSigefNeighbourKeyRole = Qt::UserRole + 179;

struct SigefTableParts {
  QPointer<QDialog> dialog;
  QTableWidget* table = nullptr;
  QStringList headers;

  // The identification widgets, in the field order of SigefExport::IdentificationData.
  QComboBox* naturezaServico = nullptr;
  QComboBox* tipoPessoa = nullptr;
  QLineEdit* nome = nullptr;
  QLineEdit* cpfCnpj = nullptr;
  QLineEdit* denominacao = nullptr;
  QComboBox* situacao = nullptr;
  QComboBox* naturezaArea = nullptr;
  QLineEdit* codigoImovel = nullptr;
  QLineEdit* cns = nullptr;
  QComboBox* tipoIdentificacao = nullptr;
  QLineEdit* valorIdentificacao = nullptr;
  QLineEdit* municipios = nullptr;
  QLineEdit* parcelaNumero = nullptr;
  QComboBox* lado = nullptr;
  QLabel* nomeLabel = nullptr;
  QLabel* cpfLabel = nullptr;
  QLabel* valorIdentificacaoLabel = nullptr;
  QComboBox* municipioPicker = nullptr;
  QPushButton* adicionarMunicipio = nullptr;

  QPushButton* abrir = nullptr;
  QPushButton* salvar = nullptr;
  QPushButton* importarOds = nullptr;
  QPushButton* corrigirRelatorio = nullptr;
  QLabel* summary = nullptr;
  QPushButton* undoButton = nullptr;
  QToolButton* splitButton = nullptr;

  // Theme of the auto-fill look.
  bool dark = true;
  QString fieldStyle;
  QColor sourceLabelColor;
  QColor autofillColor;
  QColor iconColor;

  SigefAutofill::Memoria memoria;
  QMap<QString, int> fillCounts;  // source category -> fields and cells filled

  struct UndoEntry {
    QPointer<QWidget> widget;  // the field the action gives back
    std::function<void()> action;
  };
  QList<UndoEntry> undo;
  QList<QPointer<QLabel>> sourceLabels;

  QMap<int, CadCanvas::ConfrontanteEntry> neighbourByRow;  // side starting at the row
  QRect savedGeometry;
  // A cell or field the user changed since the window opened, the last draft saved or the
  // last export written; closing then asks before the edits are lost.
  bool userEdited = false;
  QList<QPointF> vertices;

  int column(const QString& header) const { return headers.indexOf(header); }
  // The look of the dark or the classic theme.
  void setTheme(bool darkTheme);
};
