// GTS: the SIGEF perimeter table is built from the picked outline, then its window opens
// with the table, the identification page, the advance filling and every handler.
#include "mainwindow/sigef/SigefTableDialog.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "base/AppInfo.h"
#include "base/AppTheme.h"
#include "base/EnterSaves.h"
#include "base/JanelaTitulo.h"
#include "base/MrvdMsg.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/TypedCells.h"
#include "mainwindow/sigef/GapFill.h"
#include "mainwindow/sigef/SigefCode.h"
#include "mainwindow/sigef/SigefCodeDelegate.h"
#include "mainwindow/sigef/SigefColar.h"
#include "mainwindow/sigef/SigefDraft.h"
#include "mainwindow/sigef/SigefExportAction.h"
#include "mainwindow/sigef/SigefFieldAutofill.h"
#include "mainwindow/sigef/SigefIdentificationTab.h"
#include "mainwindow/sigef/SigefPerimeterRows.h"
#include "mainwindow/sigef/SigefReportCorrection.h"
#include "mainwindow/sigef/SigefRowMenu.h"
#include "mainwindow/sigef/SigefSpreadsheetImport.h"
#include "mainwindow/sigef/SigefTableHandlers.h"
#include "mainwindow/sigef/SigefTablePrefill.h"
#include "mainwindow/sigef/TableCells.h"
#include "mainwindow/sigef/TablePreparation.h"

// The dialog holds a strong reference to the parts, while the handlers made in followUserEdits and
// installSpreadsheetImport hold weak ones, so those handlers do not keep the parts alive after the
// window has deleted itself.
SigefTableDialog::SigefTableDialog(MainWindow* window, std::shared_ptr<SigefTableParts> parts)
    : QDialog(window), window_(window), parts_(std::move(parts)) {
  setAttribute(Qt::WA_DeleteOnClose);
}

SigefTableDialog::~SigefTableDialog() = default;

// The order of the limits matters: preferred share, then the minimum, then the screen less 20, so
// a small screen wins over the minimum. With a small body hint, 1920 x 1040 gives 1500 x 915 (80%
// is 1536, capped at 1500), and 1366 x 728 gives 1320 x 700 (80% is 1092 and 88% is 640, both
// raised to the minimum).
QRect SigefTableDialog::placement(const QRect& available, const QSize& bodyHint,
                                  const QRect& mainFrame) {
  const int W = available.width(), H = available.height();
  int w = std::min(int(0.8 * W), 1500);
  w = std::max(w, std::max(bodyHint.width() + 24, 1320));
  w = std::min(w, W - 20);
  int h = int(0.88 * H);
  h = std::max(h, std::max(bodyHint.height() + 48, 700));
  h = std::min(h, H - 20);
  // Centred on the main window, then pushed back inside the free area: with a left edge of 0, a
  // width of 1920 and w = 1500, x is held between 0 and 420.
  QPoint topLeft = mainFrame.center() - QPoint(w / 2, h / 2);
  topLeft.setX(std::max(available.left(), std::min(topLeft.x(), available.left() + W - w)));
  topLeft.setY(std::max(available.top(), std::min(topLeft.y(), available.top() + H - h)));
  return QRect(topLeft, QSize(w, h));
}

// Decides whether the window may go, asking when there are unsaved edits. Both closeEvent and
// reject call it, so it has to cope with running twice for one closing.
bool SigefTableDialog::mayClose() {
  // A cell still being edited holds the user's last entry: it goes into the table first, so
  // that it counts as an edit and a draft saved now keeps it.
  if (QTableWidget* t = parts_->table) {
    // commitData is a protected slot of the view, hence the call by name. The direct connection
    // makes it finish before userEdited is tested: the commit changes the item, itemChanged fires
    // and the handler from followUserEdits sets the flag. Queued, the last entry would be missed.
    if (QWidget* editor = t->indexWidget(t->currentIndex()))
      QMetaObject::invokeMethod(t, "commitData", Qt::DirectConnection, Q_ARG(QWidget*, editor));
  }
  // closeAgreed_ remembers a yes, because QDialog::closeEvent itself calls reject on a visible
  // dialog, which comes back here; without it the question would appear twice.
  if (closeAgreed_ || !parts_->userEdited) return true;
  QMessageBox box(this);
  box.setWindowTitle(QStringLiteral("Tabela Perímetro - SIGEF"));
  box.setText(QStringLiteral(
      "A tabela tem alterações que não foram salvas.\nSalvar um rascunho antes de fechar?"));
  QPushButton* save = box.addButton(QStringLiteral("Salvar rascunho"), QMessageBox::AcceptRole);
  QPushButton* drop =
      box.addButton(QStringLiteral("Fechar sem salvar"), QMessageBox::DestructiveRole);
  QPushButton* cancel = box.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
  box.setDefaultButton(save);
  // Esc counts as Cancelar, so dismissing the question keeps the table open.
  box.setEscapeButton(cancel);
  MrvdMsg::style(&box, QMessageBox::Question);
  MrvdMsg::exec(&box);
  // The single = in these two returns is intended: the answer is stored and returned at once. If
  // saveSigefDraft returns false, closeAgreed_ stays false, the window stays open and the next
  // attempt asks again.
  if (box.clickedButton() == drop) return closeAgreed_ = true;
  if (box.clickedButton() == save) return closeAgreed_ = saveSigefDraft(*parts_, window_);
  return false;
}

void SigefTableDialog::closeEvent(QCloseEvent* event) {
  // Ignoring the event keeps the window open, and WA_DeleteOnClose then does not act.
  if (!mayClose()) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

// Esc reaches a QDialog through reject without passing closeEvent first, so the question has to be
// asked here too.
void SigefTableDialog::reject() {
  if (mayClose()) QDialog::reject();
}

namespace {

const QString kTitle = QStringLiteral("Gerar Tabela SIGEF");

// Gives the table its editing rules and connects the gap filling. createSigefTable calls it after
// SigefPerimeterRows::fill, so writing the initial cells does not set off fillMatchingGapInColumn.
void setUpTable(QTableWidget* t, const QStringList& headers) {
  t->setAlternatingRowColors(true);
  t->setSelectionBehavior(QAbstractItemView::SelectItems);
  t->setSelectionMode(QAbstractItemView::ExtendedSelection);
  t->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                     QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  installDeleteClearsCells(t);
  installEnterMovesDown(t);
  QHeaderView* hh = t->horizontalHeader();
  hh->setDefaultAlignment(Qt::AlignCenter);
  hh->setStyleSheet(QStringLiteral("QHeaderView::section{text-align:center;}"));
  hh->setFixedHeight(34);
  hh->setSectionResizeMode(QHeaderView::ResizeToContents);
  hh->setStretchLastSection(true);
  t->verticalHeader()->setDefaultSectionSize(31);
  // A delegate set for a column takes precedence over the table-wide one, so the two code columns
  // keep their own delegates although the number delegate is set on the whole table further down.
  t->setItemDelegateForColumn(int(headers.indexOf(QStringLiteral("Método Posicionamento"))),
                              new SigefCodeDelegate(kMetodoPosicionamentoCodes, t));
  t->setItemDelegateForColumn(int(headers.indexOf(QStringLiteral("Tipo Limite"))),
                              new SigefCodeDelegate(kTipoLimiteCodes, t));
  // Heights and sigmas are numbers typed as Brazilians type them.
  QSet<int> measures;
  // Names the table lacks give -1 and are left out, so the number delegate receives valid column
  // indexes.
  for (const char* h :
       {"h", "Sigma long", "Sigma lat", "Sigma h", "Altitude", "Sigma X", "Sigma Y", "Sigma Z"})
    if (const int c = int(headers.indexOf(QString::fromUtf8(h))); c >= 0) measures.insert(c);
  t->setItemDelegate(new TypedCells::NumberDelegate(t, measures));
  QStringList metodos, limites;
  for (const SigefCode& c : kMetodoPosicionamentoCodes) metodos << c.code;
  for (const SigefCode& c : kTipoLimiteCodes) limites << c.code;
  SigefColar::instalar(t, headers, metodos, limites);
  t->setContextMenuPolicy(Qt::CustomContextMenu);
  // First receiver of the user's edits; the filling's reactions come after it.
  QObject::connect(t, &QTableWidget::itemChanged, t, [t](QTableWidgetItem* item) {
    // A null item, or one that does not belong to this table, is passed on as column and row -1.
    const bool inTable = item && item->tableWidget() == t;
    fillMatchingGapInColumn(t, inTable ? item->column() : -1, inTable ? item->row() : -1);
  });
}

QPushButton* button(QWidget* parent, const QString& text, const QString& name, const QString& tip) {
  auto* b = new QPushButton(text, parent);
  if (!name.isEmpty()) b->setObjectName(name);
  if (!tip.isEmpty()) b->setToolTip(tip);
  // Push buttons in a QDialog are auto-default, so Enter in a field could press one of them;
  // switching it off leaves Enter to EnterSaves and to the table's own handler.
  b->setAutoDefault(false);
  return b;
}

// Edits made by the user from here on mark the window; the program's own writes block the
// table's signals and set field texts without the user's signals.
void followUserEdits(const std::shared_ptr<SigefTableParts>& parts, QWidget* identification) {
  std::weak_ptr<SigefTableParts> weak = parts;
  auto edited = [weak] {
    if (auto p = weak.lock()) p->userEdited = true;
  };
  QObject::connect(parts->table, &QTableWidget::itemChanged, parts->table, edited);
  // Rows deleted from the header menu (and put back by its undo) change no item.
  QObject::connect(parts->table->model(), &QAbstractItemModel::rowsRemoved, parts->table, edited);
  QObject::connect(parts->table->model(), &QAbstractItemModel::rowsInserted, parts->table, edited);
  // textEdited does not fire for setText, and activated does not fire for setCurrentIndex, so
  // values set by code leave the mark alone. The widgets are looked up once: a field added to the
  // tab after this call would not be followed.
  for (QLineEdit* e : identification->findChildren<QLineEdit*>())
    QObject::connect(e, &QLineEdit::textEdited, e, edited);
  for (QComboBox* c : identification->findChildren<QComboBox*>()) {
    if (c == parts->municipioPicker) continue;  // choosing is no edit until it is added
    QObject::connect(c, &QComboBox::activated, c, edited);
  }
  if (parts->adicionarMunicipio)
    QObject::connect(parts->adicionarMunicipio, &QPushButton::clicked, parts->adicionarMunicipio,
                     edited);
}

}  // namespace

// The steps depend on their order: rows, widgets, handlers, the automatic filling, the watch for
// user edits, and showing the window near the end. An empty result from prepareTableWithQuestions
// ends the call before any window exists.
void MainWindow::createSigefTable(const std::vector<QPointF>& points, const QPointF& click,
                                  bool startAtClick, const VertexTableRows* shown) {
  QElapsedTimer clock;
  clock.start();
  std::optional<VertexTableRows> rows = prepareTableWithQuestions(
      *this, points, click, startAtClick, kTitle, VertexRows::Matching::Sigef);
  if (!rows) return;
  // The sheet of a table on screen is that table, as the user left it, in the zone confirmed.
  if (shown) {
    // Everything but the zone comes from the shown table, including ring and positions, which
    // later feed the parts and the automatic filling. The zone is saved first because the
    // assignment overwrites it.
    const int zone = rows->zone;
    rows = *shown;
    rows->zone = zone;
  }
  sigefTableStageMs.clear();
  // Each entry is the time since clock started, in milliseconds, not the length of its own stage:
  // 2 500 000 ns is stored as 2.5. This first one includes the time spent in
  // prepareTableWithQuestions.
  sigefTableStageMs.append({QStringLiteral("linhas"), clock.nsecsElapsed() / 1e6});
  const bool dark = darkTheme;

  auto parts = std::make_shared<SigefTableParts>();
  parts->setTheme(dark);
  parts->headers = SigefPerimeterRows::headers();
  for (const QPointF& p : rows->ring) parts->vertices.append(p);
  auto* dlg = new SigefTableDialog(this, parts);
  parts->dialog = dlg;
  dlg->setWindowTitle(QStringLiteral("Tabela Perímetro - SIGEF — ") + AppInfo::nomeVersao());
  dlg->setStyleSheet(panelDialogStyleSheet(dark));
  QWidget* body = nullptr;
  // The call sets body; the layout and the buttons are built in it rather than directly in dlg.
  JanelaTitulo* bar = JanelaTitulo::instalar(dlg, dark, &body);
  parts->splitButton =
      bar->adicionarBotao(JanelaTitulo::iconeDividir(false, parts->iconColor),
                          QStringLiteral("Dividir tela — tabela à direita, desenho à esquerda"),
                          QStringLiteral("sigefDividirTela"));
  parts->splitButton->setCheckable(true);

  auto* root = new QVBoxLayout(body);
  root->setContentsMargins(16, 14, 16, 14);
  root->setSpacing(10);
  root->addWidget(SigefTablePrefill::createBanner(parts, body));
  auto* tabs = new QTabWidget(body);
  root->addWidget(tabs, 1);

  auto* page = new QWidget(tabs);
  auto* pageLayout = new QVBoxLayout(page);
  pageLayout->setContentsMargins(2, 12, 2, 2);
  pageLayout->setSpacing(10);
  auto* title = new QLabel(QStringLiteral("TABELA PERÍMETRO - SIGEF"), page);
  title->setAlignment(Qt::AlignCenter);
  title->setStyleSheet(tabelaTituloCss(24));
  pageLayout->addWidget(title);
  const int n = int(rows->rows.size());
  auto* caption = new QLabel(
      QStringLiteral(
          "Perímetro fechado • %1 vértices localizados • início %2 • sentido horário • mesmas "
          "colunas da aba de perímetro do SIGEF • células editáveis")
          .arg(n)
          .arg(startAtClick ? QStringLiteral("no ponto clicado")
                            : QStringLiteral("no vértice mais ao norte")),
      page);
  caption->setObjectName(QStringLiteral("sigefLegenda"));
  caption->setWordWrap(true);
  caption->setStyleSheet(QStringLiteral("color:%1;padding:3px;").arg(mutedCaptionColor(dark)));
  pageLayout->addWidget(caption);
  auto* table = new QTableWidget(page);
  table->setObjectName(QStringLiteral("sigefTabelaPerimetro"));
  // The installers and followUserEdits reach the table through parts, so this must be set before
  // they run.
  parts->table = table;
  SigefPerimeterRows::fill(table, *rows);
  pageLayout->addWidget(table, 1);
  tabs->addTab(page, QStringLiteral("Perímetro"));
  // The four groups are taller than a small screen leaves the window: they scroll there.
  auto* identificationScroll = new QScrollArea(tabs);
  identificationScroll->setFrameShape(QFrame::NoFrame);
  identificationScroll->setWidgetResizable(true);
  QWidget* identification = SigefIdentificationTab::build(parts, identificationScroll);
  identificationScroll->setWidget(identification);
  tabs->addTab(identificationScroll, QStringLiteral("Identificação"));
  sigefTableStageMs.append({QStringLiteral("células"), clock.nsecsElapsed() / 1e6});

  auto* buttons = new QHBoxLayout;
  parts->abrir = button(body, QStringLiteral("Abrir"), QString(),
                        QStringLiteral("Recarrega uma tabela SIGEF salva anteriormente (todas as "
                                       "células e a aba Identificação)"));
  parts->salvar = button(body, QStringLiteral("Salvar"), QString(),
                         QStringLiteral("Salva um rascunho desta tabela (todas as células e a aba "
                                        "Identificação) para continuar depois"));
  parts->undoButton = button(body, QStringLiteral("Desfazer preenchimento automático"),
                             QStringLiteral("sigefAutoDesfazer"), QString());
  // The automatic filling has not run at this point, so there is nothing to undo yet.
  parts->undoButton->setEnabled(false);
  parts->corrigirRelatorio = button(
      body, QStringLiteral("Corrigir pelo relatório SIGEF (PDF)"),
      QStringLiteral("sigefCorrigirRelatorio"),
      QStringLiteral(
          "Imprima em PDF a página da submissão \"Com erros\" e escolha o arquivo: as altitudes "
          "dos vértices "
          "que já existem no SIGEF são corrigidas e os confrontantes sem CNS ficam marcados"));
  parts->importarOds =
      button(body, QStringLiteral("Importar ODS (SIGEF)"), QStringLiteral("sigefImportarOds"),
             QStringLiteral("Lê uma planilha .ods pronta do SIGEF (abas identificacao e "
                            "perimetro_1) e preenche as duas abas — "
                            "os vértices precisam ser os mesmos desta tabela"));
  QPushButton* exportButton =
      button(body, QStringLiteral("Exportar ODS (SIGEF)"), QStringLiteral("primaryButton"),
             QStringLiteral("Gera a planilha .ods (abas Identificação e Perímetro) para envio ao "
                            "SIGEF — preencha as duas abas "
                            "antes de exportar"));
  buttons->addWidget(parts->abrir);
  buttons->addWidget(parts->salvar);
  buttons->addWidget(parts->undoButton);
  buttons->addStretch();
  buttons->addWidget(parts->corrigirRelatorio);
  buttons->addWidget(parts->importarOds);
  buttons->addWidget(exportButton);
  root->addLayout(buttons);
  // Enter in a field of the identification tab saves the draft, as the window's "Salvar";
  // the table's own Enter moves down a row.
  EnterSaves::apply(dlg, parts->salvar);

  setUpTable(table, parts->headers);
  const SigefPerimeterRows::Marks marks = SigefPerimeterRows::mark(table, *rows);
  if (rows->virtualInherited > 0) appendCommand(VertexRows::borrowLine(rows->borrows, kTitle));
  if (marks.doubtRows > 0)
    appendCommand(QStringLiteral("%1 — %2 vértice(s) V em dúvida (dois pontos quase à mesma "
                                 "distância): altitude/sigmas em branco, "
                                 "destacados — clique com o direito na linha para escolher")
                      .arg(kTitle)
                      .arg(marks.doubtRows));
  if (marks.zeroRows > 0)
    appendCommand(
        QStringLiteral(
            "Gerar Tabela SIGEF — %1 vértice(s) com altitude zerada, marcados em rosa na tabela")
            .arg(marks.zeroRows));

  // The cell and late field handlers are wired by the advance filling, after it wrote: its
  // writes must not run the lookups that answer the user's typing.
  installAutofillHandlers(parts);
  // The buttons must already be in parts when the installers run: installSpreadsheetImport, for
  // one, returns without connecting anything when importarOds is null, and a click would then do
  // nothing.
  installMunicipioAdder(parts);
  installRowMenu(parts);
  installDraftButtons(parts, this);
  installSpreadsheetImport(parts, this);
  installReportCorrection(parts, this);
  installSplitScreen(parts, this);
  installSigefExportAction(parts, this, exportButton);
  sigefTableStageMs.append({QStringLiteral("janela"), clock.nsecsElapsed() / 1e6});

  // The input is taken from rows after any replacement by shown, so the filling works on the same
  // vertices as the table.
  SigefPrefillInput input;
  for (const QPointF& p : rows->positions) input.rowPositions.append(p);
  input.outline = rows->ring;
  input.editedNeighbours = rows->editedNeighbours;
  input.rowVertex = rows->rowVertex;
  SigefTablePrefill::run(*this, parts, input);
  // Comes after the filling, so cells written during run cannot mark the table as edited;
  // otherwise closing an untouched window could ask about saving.
  followUserEdits(parts, identification);
  sigefTableStageMs.append({QStringLiteral("preenchimento"), clock.nsecsElapsed() / 1e6});

  QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  // With no screen at all, an assumed area still gives placement a usable width and height. The
  // body's size hint is read on the next line, once all widgets are in place.
  const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1040);
  dlg->setGeometry(SigefTableDialog::placement(available, body->sizeHint(), frameGeometry()));
  dlg->show();
  dlg->raise();
  dlg->activateWindow();
  appendCommand(QStringLiteral("Gerar Tabela SIGEF — %1 trecho(s), tabela editável criada").arg(n));
  sigefTableStageMs.append({QStringLiteral("exibida"), clock.nsecsElapsed() / 1e6});
}
