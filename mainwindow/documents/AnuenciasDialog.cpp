// The consent letters' common-data dialog: its form, the neighbour table and its buttons.
#include "mainwindow/documents/AnuenciasDialog.h"

#include <QCheckBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "base/AppTheme.h"
#include "base/EnterSaves.h"
#include "base/LastFolder.h"
#include "base/MrvdFile.h"
#include "base/MrvdMsg.h"
#include "documents/ConfrontantesIO.h"
#include "documents/ProjectDocuments.h"

namespace {

// Gathers the data shared by a batch of consent letters: text rows, a table of neighbours and the
// buttons that import, export and save their list. The constructor builds the widgets, then
// refresh() fills the table and summary from the caller's vector, which list_ refers to; it must
// run again after that vector changes. "Gerar" goes through acceptIfComplete(), which closes the
// dialog only when the rows in required_ have text. Afterwards header() and rememberEngineer()
// read the widgets directly, so they need the dialog object still alive; closing the dialog does
// not itself write the settings.
const QString kBoxTitle = QStringLiteral("Gerar Anuências");
// The same red as the #e5484d written out in the style text of acceptIfComplete() and refresh();
// change them together.
const QColor kMissing(0xe5, 0x48, 0x4d);

// `k` counts from 1. With two codes, k = 2 gives the second one, while 0 or 3 falls outside the
// list and is shown as the plain number.
QString codeOf(const QStringList& codes, int k) {
  return k >= 1 && k <= codes.size() ? codes[k - 1] : QString::number(k);
}

}  // namespace

// list_ binds to the caller's vector without copying it, so the vector must outlive the dialog.
// `actions` is moved from here: the body and the button handlers must use actions_. Rows appear in
// the order in which they are added to form_.
AnuenciasDialog::AnuenciasDialog(const std::vector<CadCanvas::ConfrontanteEntry>& list,
                                 const QStringList& codes,
                                 const CadCanvas::PropertyInfoBlock& block,
                                 const QStringList& owners, bool darkTheme, ListActions actions,
                                 QWidget* parent)
    : QDialog(parent), list_(list), codes_(codes), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("anuenciasDialog"));
  setStyleSheet(panelDialogStyleSheet(darkTheme));
  setWindowTitle(
      QStringLiteral("Gerar Anuências — %1 confrontante(s) — dados comuns").arg(list.size()));
  setMinimumWidth(980);
  // The rows scroll and the buttons stay below them: on a small screen the whole dialog
  // still fits, with every row reachable.
  auto* outer = new QVBoxLayout(this);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("anuenciasRolagem"));
  // Lets the body follow the viewport's width, so the text rows and the table widen with the
  // dialog.
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  body_ = new QWidget(scroll_);
  body_->setObjectName(QStringLiteral("anuenciasCorpo"));
  form_ = new QFormLayout(body_);
  form_->setContentsMargins(0, 0, 0, 0);
  scroll_->setWidget(body_);
  // The stretch of 1 gives spare height to the rows, while the button box, added later without
  // stretch, keeps its own.
  outer->addWidget(scroll_, 1);
  summary_ = new QLabel(this);
  summary_->setObjectName(QStringLiteral("anuenciasResumo"));
  summary_->setTextFormat(Qt::RichText);
  form_->addRow(summary_);
  table_ = new QTableWidget(0, 4, this);
  table_->setObjectName(QStringLiteral("anuenciasTabela"));
  table_->setHorizontalHeaderLabels({QStringLiteral("Trecho"), QStringLiteral("Confrontante(s)"),
                                     QStringLiteral("CPF/CNPJ"), QStringLiteral("Imóvel")});
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // Must follow the call for all sections, which would otherwise overwrite this column's mode. The
  // names column takes the leftover width and wraps long text.
  table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table_->setWordWrap(true);
  table_->verticalHeader()->hide();
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionMode(QAbstractItemView::NoSelection);
  form_->addRow(table_);
  // Needs body_ and form_ to exist already, and is called here so that the list buttons sit right
  // under the table.
  addListButtons();
  const Profissional engineer = profissionalLembrado();
  interessados_ = addLine(QStringLiteral("Interessados (donos do imóvel principal):"),
                          owners.join(QStringLiteral(" e ")));
  imovel_ = addLine(QStringLiteral("Imóvel:"), block.imovel);
  matricula_ = addLine(QStringLiteral("Matrícula:"), block.matricula);
  bairro_ = addLine(QStringLiteral("Bairro:"), block.localizacao);
  municipio_ = addLine(QStringLiteral("Município/Comarca:"), block.municipioComarca);
  titulo_ = addLine(QStringLiteral("Engenheiro (título):"), engineer.titulo,
                    QStringLiteral("ex.: Engenheiro Agrimensor"));
  nome_ = addLine(QStringLiteral("Engenheiro (nome):"), engineer.nome,
                  QStringLiteral("Nome do responsável técnico"));
  crea_ = addLine(QStringLiteral("CREA:"), engineer.crea, QStringLiteral("ex.: 0000000000/D"));
  incra_ = addLine(QStringLiteral("Código INCRA:"), engineer.codigoIncra,
                   QStringLiteral("só o código: XPTO, ABCD..."));
  remember_ = new QCheckBox(QStringLiteral("Lembrar dados do engenheiro neste computador"), body_);
  remember_->setChecked(true);
  form_->addRow(QString(), remember_);
  // Starts with the same text as the Município/Comarca row, but the two are edited independently
  // afterwards.
  cidade_ = addLine(QStringLiteral("Cidade/UF (assinatura):"), block.municipioComarca);
  const QDate today = QDate::currentDate();
  // QDate months run from 1 to 12 and the list of names from 0, hence the - 1: 5 March 2024 takes
  // entry 2 and gives "5 de", that entry, "de 2024".
  data_ = addLine(QStringLiteral("Data (assinatura):"),
                  QStringLiteral("%1 de %2 de %3")
                      .arg(QString::number(today.day()), mesesPortugues().value(today.month() - 1),
                           QString::number(today.year())));
  timbrado_ = new QLineEdit(body_);
  // The path comes only from the picker below; blank text means no letterhead.
  timbrado_->setReadOnly(true);
  timbrado_->setPlaceholderText(QStringLiteral("(sem timbrado)"));
  auto* chooseImage = new QPushButton(QStringLiteral("Escolher imagem..."), body_);
  auto* imageRow = new QHBoxLayout;
  imageRow->addWidget(timbrado_, 1);
  imageRow->addWidget(chooseImage);
  form_->addRow(QStringLiteral("Timbrado (opcional):"), imageRow);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  QPushButton* generate = buttons->button(QDialogButtonBox::Ok);
  // Only the label changes: the button keeps its Ok role, so a click still emits accepted().
  generate->setText(QStringLiteral("Gerar"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
  outer->addWidget(buttons);
  // accepted() is routed to the check and not straight to accept(), otherwise blank rows would not
  // hold the dialog open.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { acceptIfComplete(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(chooseImage, &QPushButton::clicked, this, [this] {
    const QString path =
        MrvdFile::getOpenFileName(this, QStringLiteral("Escolher timbrado"), QString(),
                                  QStringLiteral("Imagens (*.png *.jpg *.jpeg *.bmp)"));
    // A cancelled picker returns an empty path, and the image chosen earlier stays.
    if (!path.isEmpty()) timbrado_->setText(path);
  });
  // Every row the letters' sentences are made of; only the letterhead may stay out.
  interessados_->setObjectName(QStringLiteral("anuenciasInteressados"));
  imovel_->setObjectName(QStringLiteral("anuenciasImovel"));
  matricula_->setObjectName(QStringLiteral("anuenciasMatricula"));
  bairro_->setObjectName(QStringLiteral("anuenciasBairro"));
  municipio_->setObjectName(QStringLiteral("anuenciasMunicipio"));
  titulo_->setObjectName(QStringLiteral("anuenciasTitulo"));
  nome_->setObjectName(QStringLiteral("anuenciasNome"));
  crea_->setObjectName(QStringLiteral("anuenciasCrea"));
  incra_->setObjectName(QStringLiteral("anuenciasIncra"));
  cidade_->setObjectName(QStringLiteral("anuenciasCidade"));
  data_->setObjectName(QStringLiteral("anuenciasData"));
  // missingFields() and acceptIfComplete() both walk this list, so a new mandatory row has to be
  // added here. Its order is that of the names in the warning and decides which blank row gets the
  // focus.
  required_ = {{QStringLiteral("Interessados"), interessados_},
               {QStringLiteral("Imóvel"), imovel_},
               {QStringLiteral("Matrícula"), matricula_},
               {QStringLiteral("Bairro"), bairro_},
               {QStringLiteral("Município/Comarca"), municipio_},
               {QStringLiteral("Engenheiro (título)"), titulo_},
               {QStringLiteral("Engenheiro (nome)"), nome_},
               {QStringLiteral("CREA"), crea_},
               {QStringLiteral("Código INCRA"), incra_},
               {QStringLiteral("Cidade/UF (assinatura)"), cidade_},
               {QStringLiteral("Data (assinatura)"), data_}};
  EnterSaves::apply(this, generate);
  // Fills the table before adjustSize(), so that the first size already reckons with its rows.
  refresh();
  adjustSize();
  // Runs when control returns to the event loop. With `this` as context, the call is dropped if
  // the dialog is destroyed first.
  QTimer::singleShot(0, this, [this] { fitToScreen(); });
}

// Text made only of spaces counts as blank. Nothing on screen changes here; the marking is done by
// acceptIfComplete().
QStringList AnuenciasDialog::missingFields() const {
  QStringList out;
  for (const auto& [label, edit] : required_)
    if (edit->text().trimmed().isEmpty()) out << label;
  return out;
}

void AnuenciasDialog::acceptIfComplete() {
  const QStringList missing = missingFields();
  // Restyles every required row on each attempt, so a row filled in since the last one loses its
  // red border.
  for (const auto& [label, edit] : required_)
    edit->setStyleSheet(edit->text().trimmed().isEmpty()
                            ? QStringLiteral("QLineEdit{border:1px solid #e5484d;}")
                            : QString());
  if (missing.isEmpty()) {
    accept();
    return;
  }
  // A letter with a blank in its sentence is not a document anyone can sign.
  MrvdMsg::warning(this, kBoxTitle,
                   QStringLiteral("Nenhuma declaração foi gerada: preencha os campos abaixo (cada "
                                  "declaração sairia com o espaço em branco).\n\n• ") +
                       missing.join(QStringLiteral("\n• ")));
  for (const auto& [label, edit] : required_)
    if (edit->text().trimmed().isEmpty()) {
      // The first blank row may be scrolled out of view. With Bairro and CREA both blank, the
      // warning names both and the cursor goes to Bairro.
      scroll_->ensureWidgetVisible(edit);
      edit->setFocus(Qt::OtherFocusReason);
      break;
    }
}

// Appends the row at the end of the form. The edit belongs to body_, so the returned pointer must
// not be deleted by the caller.
QLineEdit* AnuenciasDialog::addLine(const QString& label, const QString& text,
                                    const QString& placeholder) {
  auto* e = new QLineEdit(text, body_);
  e->setPlaceholderText(placeholder);
  form_->addRow(label, e);
  return e;
}

// Import and save act through actions_, whose functions are called without testing for an empty
// one: the caller must supply all three, since calling an empty std::function throws. Only import
// and save touch unsavedImport_.
void AnuenciasDialog::addListButtons() {
  auto* listButtons = new QHBoxLayout;
  auto* importButton = new QPushButton(QStringLiteral("Importar lista..."), body_);
  importButton->setToolTip(
      QStringLiteral("Lê a lista de uma planilha CSV — a mesma do Inserir Confrontantes"));
  auto* exportButton = new QPushButton(QStringLiteral("Exportar lista..."), body_);
  exportButton->setToolTip(QStringLiteral("Grava esta lista numa planilha CSV (abre no Excel)"));
  auto* saveButton = new QPushButton(QStringLiteral("Salvar lista"), body_);
  saveButton->setToolTip(QStringLiteral(
      "Grava esta lista no desenho (o Inserir Confrontantes passa a mostrar ela, e os "
      "nomes no mapa são atualizados)"));
  listButtons->addWidget(importButton);
  listButtons->addWidget(exportButton);
  listButtons->addWidget(saveButton);
  listButtons->addStretch();
  form_->addRow(listButtons);
  connect(importButton, &QPushButton::clicked, this, [this] {
    // On false the flag and the table stay as they were.
    if (!actions_.importList(this)) return;
    unsavedImport_ = true;
    refresh();
  });
  connect(exportButton, &QPushButton::clicked, this, [this] {
    const QString path =
        MrvdFile::getSaveFileName(this, QStringLiteral("Exportar lista de confrontantes"),
                                  lastUsedFolder() + QStringLiteral("/Confrontantes.csv"),
                                  QStringLiteral("Planilha CSV (*.csv)"));
    if (path.isEmpty()) return;
    QString error;
    // Writes list_ as it stands, including an import not yet stored in the drawing; exporting does
    // not clear the unsaved mark.
    if (!ConfrontantesIO::exportCsv(path, list_, codes_, &error))
      MrvdMsg::warning(this, QStringLiteral("Exportar lista"), error);
    else
      actions_.note(kBoxTitle + QStringLiteral(" — lista exportada para \"%1\"").arg(path));
  });
  connect(saveButton, &QPushButton::clicked, this, [this] {
    if (!actions_.saveList()) return;
    // Cleared only after a successful save; refresh() then drops the notice from the summary.
    unsavedImport_ = false;
    refresh();
  });
}

// Returns the text exactly as typed, with outer spaces kept, although the blank check and
// rememberEngineer() trim it. `timbrado` may be empty.
MainWindow::AnuenciaHeaderData AnuenciasDialog::header() const {
  MainWindow::AnuenciaHeaderData header;
  header.interessados = interessados_->text();
  header.imovel = imovel_->text();
  header.matricula = matricula_->text();
  header.bairro = bairro_->text();
  header.municipioComarca = municipio_->text();
  header.engenheiroTitulo = titulo_->text();
  header.engenheiroNome = nome_->text();
  header.crea = crea_->text();
  header.codigoIncra = incra_->text();
  header.cidadeUf = cidade_->text();
  header.data = data_->text();
  header.timbrado = timbrado_->text();
  return header;
}

void AnuenciasDialog::rememberEngineer() const {
  // Unticked means leaving the settings alone: values stored earlier are not erased.
  if (!remember_->isChecked()) return;
  QSettings& settings = *MrvdFile::settings();
  settings.setValue("Profissional/titulo", titulo_->text().trimmed());
  settings.setValue("Profissional/nome", nome_->text().trimmed());
  settings.setValue("Profissional/crea", crea_->text().trimmed());
  settings.setValue("Profissional/codigoIncra", codigoIncraLimpo(incra_->text()));
}

// Sizes the table to show up to 12 rows in full. With a header of 24, a frame of 1 and rows of 30,
// three rows give 24 + 2 + 2 + 90 = 118 as the minimum height. Twenty rows give 24 + 2 + 2 + 360 =
// 388 as both minimum and maximum, and the rest scroll inside the table.
void AnuenciasDialog::fitTable() {
  table_->resizeRowsToContents();
  int h = table_->horizontalHeader()->height() + 2 * table_->frameWidth() + 2;
  for (int r = 0; r < std::min(table_->rowCount(), 12); ++r) h += table_->rowHeight(r);
  table_->setMinimumHeight(h);
  // 16777215 is Qt's "no maximum" height. It has to be set again because an import can shrink a
  // list that had been capped.
  table_->setMaximumHeight(table_->rowCount() > 12 ? h : 16777215);
}

// Rebuilds every cell from the caller's current list and recounts the gaps, so no state is carried
// over from the previous table.
void AnuenciasDialog::refresh() {
  const std::vector<CadCanvas::ConfrontanteEntry>& list = list_;
  // Comes before the cells are set, since setItem() needs an existing row; it also removes surplus
  // rows when the list gets shorter.
  table_->setRowCount(int(list.size()));
  int missing = 0;
  for (int i = 0; i < int(list.size()); ++i) {
    const CadCanvas::ConfrontanteEntry& e = list[std::size_t(i)];
    const QStringList names = CadCanvas::ConfrontanteEntry::splitSemicolon(e.nome);
    const QStringList docs = CadCanvas::ConfrontanteEntry::splitSemicolon(e.cpfCnpj);
    // Empty text in a `counted` column becomes a red "(falta)" and adds one to `missing`. Only
    // names and CPF/CNPJ are counted: one neighbour lacking both and another lacking the document
    // make 3. The table owns the item and deletes the one it replaces.
    auto cell = [&](int column, const QString& text, bool counted) {
      auto* item =
          new QTableWidgetItem(text.isEmpty() && counted ? QStringLiteral("(falta)") : text);
      if (text.isEmpty() && counted) {
        item->setForeground(kMissing);
        ++missing;
      }
      table_->setItem(i, column, item);
    };
    cell(0,
         QStringLiteral("%1 → %2").arg(codeOf(codes_, e.vertexStart), codeOf(codes_, e.vertexEnd)),
         false);
    QString people = names.join(QStringLiteral("; "));
    // For type 1 the first name stands alone and the others are its representatives: "A; B; C"
    // shows as "A (repr.: B; C)". Other types keep the plain list.
    if (e.tipoPessoa == 1 && names.size() > 1)
      people =
          QStringLiteral("%1 (repr.: %2)").arg(names[0], names.mid(1).join(QStringLiteral("; ")));
    cell(1, names.isEmpty() ? QString() : people, true);
    cell(2, docs.isEmpty() ? QString() : docs.join(QStringLiteral("; ")), true);
    cell(3, e.imovelDescricao(), false);
  }
  // Row heights depend on the wrapped text, so this waits until all cells are filled.
  fitTable();
  summary_->setText(
      QStringLiteral("<b>Confrontantes (%1):</b>%2%3")
          .arg(QString::number(list.size()),
               missing > 0
                   ? QStringLiteral(" <span style='color:#e5484d'>%1 campo(s) faltando</span>")
                         .arg(missing)
                   : QString(),
               unsavedImport_ ? QStringLiteral(" <span style='color:#f2994a'>— lista importada, "
                                               "ainda não salva no desenho</span>")
                              : QString()));
}

// Once laid out: the table's rows at their height, the dialog as large as its rows within
// the window's screen. The natural size is that of the rows, not of the scroll area holding
// them, which would give a strip of no height.
void AnuenciasDialog::fitToScreen() {
  // Repeated after refresh() because names may wrap differently once the columns have their real
  // widths.
  fitTable();
  // Makes the layouts take in the new table height now; the size hints read below could otherwise
  // be out of date.
  if (body_->layout()) body_->layout()->activate();
  if (layout()) layout()->activate();
  const QMargins m = layout()->contentsMargins();
  const QSize rows = body_->sizeHint();
  // Leaves room for the vertical scroll bar, so that its appearance does not squeeze the rows.
  QSize natural(
      rows.width() + scroll_->verticalScrollBar()->sizeHint().width() + m.left() + m.right(),
      rows.height() + layout()->spacing() + m.top() + m.bottom());
  // Starts at 1 because item 0 is the scroll area, already counted through `rows`; what remains is
  // the button box.
  for (int i = 1; i < layout()->count(); ++i)
    natural.rheight() += layout()->itemAt(i)->sizeHint().height();
  natural = natural.expandedTo(minimumSize());
  QWidget* window = parentWidget();
  // Uses the parent window's screen, so the dialog opens on the same monitor, or its own screen
  // when it has no parent.
  if (QScreen* s = window ? window->screen() : screen()) {
    const QRect area = s->availableGeometry();
    // On a 1920 x 1040 area the limits are 1824 x 956: a natural size of 1000 x 1200 becomes 1000
    // x 956 and the rows scroll.
    resize(std::min(natural.width(), int(area.width() * 0.95)),
           std::min(natural.height(), int(area.height() * 0.92)));
    // Follows resize() because it centres by the new size: 1000 x 956 in that area lands at 460,
    // 42. area.x() and area.y() matter on monitors whose origin is not 0, 0.
    move(area.x() + area.width() / 2 - width() / 2, area.y() + area.height() / 2 - height() / 2);
  } else {
    resize(natural);
  }
}
