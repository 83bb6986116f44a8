/*
 * Builds a SIGEF table window for tests from the program's own parts. A single builder makes the
 * dialog, the banner row, the two tabs and the file buttons, and keeps the widgets the services
 * need in one shared SigefTableParts. That object is then handed to the install functions, which
 * come last because they work on widgets that have to exist by then. The two public functions
 * differ only in the flag that decides whether the field handlers are installed.
 */
#include "tests/common/SigefTableFixture.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/JanelaTitulo.h"
#include "mainwindow/sigef/SigefCode.h"
#include "mainwindow/sigef/SigefCodeDelegate.h"
#include "mainwindow/sigef/SigefDraft.h"
#include "mainwindow/sigef/SigefFieldAutofill.h"
#include "mainwindow/sigef/SigefIdentificationTab.h"
#include "mainwindow/sigef/SigefReportCorrection.h"
#include "mainwindow/sigef/SigefRowMenu.h"
#include "mainwindow/sigef/SigefSpreadsheetImport.h"
#include "mainwindow/sigef/SigefTableHandlers.h"
#include "mainwindow/sigef/SigefTablePrefill.h"

namespace SigefTableFixture {

// The dialog has no parent and the shared parts hold it by plain pointer here, so whoever asked
// for the window deletes it; the layouts, tabs and buttons go with it as its children.
static std::shared_ptr<SigefTableParts> build(int rows, bool dark, MainWindow* window,
                                              bool filled) {
  auto p = std::make_shared<SigefTableParts>();
  p->setTheme(dark);
  auto* dlg = new QDialog;
  p->dialog = dlg;
  auto* root = new QVBoxLayout(dlg);

  auto* bar = new QHBoxLayout;
  SigefTablePrefill::createBanner(p, dlg);
  p->undoButton = new QPushButton(QStringLiteral("Desfazer preenchimento automático"), dlg);
  p->undoButton->setObjectName(QStringLiteral("sigefAutoDesfazer"));
  p->undoButton->setEnabled(false);
  p->splitButton = new QToolButton(dlg);
  p->splitButton->setObjectName(QStringLiteral("sigefDividirTela"));
  p->splitButton->setCheckable(true);
  p->splitButton->setIcon(JanelaTitulo::iconeDividir(false, p->iconColor));
  p->splitButton->setToolTip(QStringLiteral("Dividir tela — tabela à direita, desenho à esquerda"));
  bar->addWidget(p->summary, 1);
  bar->addWidget(p->undoButton);
  bar->addWidget(p->splitButton);
  root->addLayout(bar);

  auto* tabs = new QTabWidget(dlg);
  root->addWidget(tabs);
  // The order of this list is the order of the columns, and its length sets their number. Later
  // steps ask for a column by its title, so a title changed here has to change there too.
  p->headers = {QStringLiteral("Vértice"),     QStringLiteral("E/Long"),
                QStringLiteral("Sigma long"),  QStringLiteral("N/Lat"),
                QStringLiteral("Sigma lat"),   QStringLiteral("h"),
                QStringLiteral("Sigma h"),     QStringLiteral("Método Posicionamento"),
                QStringLiteral("Tipo Limite"), QStringLiteral("CNS"),
                QStringLiteral("Matrícula"),   QStringLiteral("Descritivo")};
  p->table = new QTableWidget(rows, p->headers.size());
  p->table->setHorizontalHeaderLabels(p->headers);
  for (int r = 0; r < rows; ++r) {
    // Two digits at least, padded with zeros: row 0 gives V-01, row 11 gives V-12 and row 99 gives
    // V-100.
    auto* it = new QTableWidgetItem(QStringLiteral("V-%1").arg(r + 1, 2, 10, QLatin1Char('0')));
    it->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    p->table->setItem(r, 0, it);
  }
  p->table->setItemDelegateForColumn(p->column(QStringLiteral("Método Posicionamento")),
                                     new SigefCodeDelegate(kMetodoPosicionamentoCodes, p->table));
  p->table->setItemDelegateForColumn(p->column(QStringLiteral("Tipo Limite")),
                                     new SigefCodeDelegate(kTipoLimiteCodes, p->table));
  tabs->addTab(p->table, QStringLiteral("Perímetro"));

  tabs->addTab(SigefIdentificationTab::build(p, tabs), QStringLiteral("Identificação"));

  auto* buttons = new QHBoxLayout;
  p->abrir = new QPushButton(QStringLiteral("Abrir"), dlg);
  p->salvar = new QPushButton(QStringLiteral("Salvar"), dlg);
  p->importarOds = new QPushButton(QStringLiteral("Importar ODS (SIGEF)"), dlg);
  p->importarOds->setObjectName(QStringLiteral("sigefImportarOds"));
  p->corrigirRelatorio =
      new QPushButton(QStringLiteral("Corrigir pelo relatório SIGEF (PDF)"), dlg);
  p->corrigirRelatorio->setObjectName(QStringLiteral("sigefCorrigirRelatorio"));
  for (QPushButton* b : {p->abrir, p->salvar, p->importarOds, p->corrigirRelatorio}) {
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter pressed while a
    // cell is being edited could click one of them.
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  root->addLayout(buttons);

  installAutofillHandlers(p);
  installCellHandlers(p);
  // This is the one step makeUnfilled leaves out; the handlers around it are installed in both
  // cases.
  if (filled) installFieldHandlers(p);
  installRowMenu(p);
  installDraftButtons(p, window);
  installSpreadsheetImport(p, window);
  installReportCorrection(p, window);
  // Unlike the three installers above, which are given the window even when it is null, this one
  // is called only with a real one.
  if (window) installSplitScreen(p, window);
  return p;
}

std::shared_ptr<SigefTableParts> make(int rows, bool dark, MainWindow* window) {
  return build(rows, dark, window, true);
}

std::shared_ptr<SigefTableParts> makeUnfilled(int rows, bool dark, MainWindow* window) {
  return build(rows, dark, window, false);
}

}  // namespace SigefTableFixture
