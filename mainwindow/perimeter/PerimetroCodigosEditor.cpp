// "Códigos das feições": the code list as a table of texts, read back row by row on "Salvar";
// the saved list is stored and every point regrouped with it.
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

#include "base/AppTheme.h"
#include "base/MrvdFile.h"
#include "base/NumeroBr.h"
#include "base/SettingsFile.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/perimeter/EstadoPerimetro.h"
#include "mainwindow/perimeter/PerimetroInteligente.h"

namespace PerimetroInteligente {

namespace {

// Shows the feature codes in a six-column table and turns the edited rows back into a code list.
// The editor works on the table alone: preencher writes a list into it, the buttons add, remove or
// reset rows, and only after the dialog is accepted does lerLinha read each row. The column order
// is therefore a contract between preencher, lerLinha and the header labels. On acceptance the
// hand-drawn lines are moved to the new list's positions first, then the list is replaced, stored
// and the features regrouped.
void preencher(QTableWidget* t, const QList<Feicoes::Codigo>& codigos) {
  t->setRowCount(int(codigos.size()));
  for (int i = 0; i < codigos.size(); ++i) {
    const Feicoes::Codigo& c = codigos[i];
    t->setItem(i, 0, new QTableWidgetItem(c.prefixos.join(QStringLiteral(", "))));
    t->setItem(i, 1, new QTableWidgetItem(c.feicao));
    t->setItem(i, 2, new QTableWidgetItem(c.camada));
    t->setItem(i, 3, new QTableWidgetItem(c.cor.name(QColor::HexRgb)));
    t->setItem(i, 4,
               new QTableWidgetItem(
                   QString::number(c.offset, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','))));
    t->setItem(i, 5, new QTableWidgetItem(c.alongar ? QStringLiteral("s") : QStringLiteral("n")));
  }
  t->resizeColumnsToContents();
}

// A row added by "Incluir linha" has no items until its cells are edited, so a null item reads as
// empty text.
QString celula(const QTableWidget* t, int linha, int coluna) {
  const QTableWidgetItem* it = t->item(linha, coluna);
  return it ? it->text() : QString();
}

Feicoes::Codigo lerLinha(const QTableWidget* t, int i) {
  Feicoes::Codigo c;
  for (const QString& parte : celula(t, i, 0).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    // Trimming can leave nothing even though empty parts are skipped: " Cerca, ,EST" splits into
    // three parts and yields "cerca" and "est".
    const QString p = Feicoes::semAcento(parte).trimmed().toLower();
    if (!p.isEmpty()) c.prefixos.append(p);
  }
  c.feicao = celula(t, i, 1).trimmed();
  // A row with prefixes but no feature name takes its first prefix as the name, since hand-drawn
  // lines are matched to codes by that name on saving.
  if (c.feicao.isEmpty() && !c.prefixos.isEmpty()) c.feicao = c.prefixos.first();
  c.camada = celula(t, i, 2).trimmed();
  c.cor = QColor::fromString(celula(t, i, 3).trimmed());
  // Text that is no colour, an empty cell included, gets a light grey instead of an invalid
  // colour.
  if (!c.cor.isValid()) c.cor = QColor(0xd7, 0xdd, 0xe5);
  double off = 0;
  // Unreadable text becomes 0, while a number out of range is pulled to the nearest end: 750 gives
  // 500 and -3 gives 0. The finite test comes first because clamp would let NaN through.
  const bool ok = NumeroBr::ler(celula(t, i, 4), &off);  // the program's one rule
  // The features table's offset goes from 0 to 500 m; the stored list keeps to it as well.
  c.offset = ok && std::isfinite(off) ? std::clamp(off, 0.0, 500.0) : 0.0;
  // Only a text starting with "n" means no, so "Não" turns extending off while a blank cell counts
  // as yes.
  c.alongar = !celula(t, i, 5).trimmed().toLower().startsWith(QLatin1Char('n'));
  return c;
}

QPushButton* botao(const QString& texto, const char* nome) {
  auto* b = new QPushButton(texto);
  b->setObjectName(QLatin1String(nome));
  // Push buttons in a dialog are auto-default unless told otherwise; turning that off leaves Enter
  // to "Salvar", the one button made default.
  b->setAutoDefault(false);
  return b;
}

}  // namespace

void editorCodigos(MainWindow& janela, EstadoPerimetro& e) {
  QWidget* pai = e.dialogo ? static_cast<QWidget*>(e.dialogo.data()) : &janela;
  QDialog d(pai);
  d.setObjectName(QStringLiteral("codigosFeicoes"));
  d.setWindowTitle(QStringLiteral("Códigos das feições"));
  d.setStyleSheet(panelDialogStyleSheet(janela.darkTheme));
  auto* v = new QVBoxLayout(&d);
  v->addWidget(new QLabel(QStringLiteral(
      "Prefixos separados por vírgula (o mais longo que casar vence). Cor em #RRGGBB.")));
  auto* t = new QTableWidget(0, 6);
  t->setObjectName(QStringLiteral("tabelaCodigos"));
  t->setHorizontalHeaderLabels(
      {QStringLiteral("Prefixos"), QStringLiteral("Feição"), QStringLiteral("Camada"),
       QStringLiteral("Cor"), QStringLiteral("Offset/lado (m)"), QStringLiteral("Alongar (s/n)")});
  t->verticalHeader()->hide();
  t->horizontalHeader()->setStretchLastSection(true);
  preencher(t, e.codigos);
  v->addWidget(t, 1);
  auto* botoes = new QHBoxLayout;
  QPushButton* incluir = botao(QStringLiteral("Incluir linha"), "incluirCodigo");
  QPushButton* excluir = botao(QStringLiteral("Excluir linha"), "excluirCodigo");
  QPushButton* padrao = botao(QStringLiteral("Restaurar padrão"), "restaurarCodigos");
  QPushButton* salvar = botao(QStringLiteral("Salvar"), "primaryButton");
  salvar->setDefault(true);
  botoes->addWidget(incluir);
  botoes->addWidget(excluir);
  botoes->addWidget(padrao);
  botoes->addStretch(1);
  botoes->addWidget(salvar);
  v->addLayout(botoes);
  // The new row is left without items; celula copes with that when the row is read.
  QObject::connect(incluir, &QPushButton::clicked, &d, [t] { t->insertRow(t->rowCount()); });
  QObject::connect(excluir, &QPushButton::clicked, &d, [t] {
    // currentRow is -1 when no cell is current.
    if (t->currentRow() >= 0) t->removeRow(t->currentRow());
  });
  // Refills the table only: the default codes take effect, like any other edit, when "Salvar" is
  // pressed.
  QObject::connect(padrao, &QPushButton::clicked, &d,
                   [t] { preencher(t, Feicoes::codigosPadrao()); });
  QObject::connect(salvar, &QPushButton::clicked, &d, &QDialog::accept);
  d.resize(760, 360);
  // Leaving any other way drops the edits, as nothing in the state has been touched yet.
  if (d.exec() != QDialog::Accepted) return;

  QList<Feicoes::Codigo> novos;
  for (int i = 0; i < t->rowCount(); ++i) {
    Feicoes::Codigo c = lerLinha(t, i);
    // A code needs at least one prefix and a layer; rows lacking either are left out without a
    // message.
    if (!c.prefixos.isEmpty() && !c.camada.isEmpty()) novos.append(c);
  }
  // With no usable row the current list stays in force, so the program is never left without codes
  // by this dialog.
  if (novos.isEmpty()) return;
  // A hand-drawn line names its code by position: it follows its feature's name into the
  // new list instead of turning into whatever code took that position.
  QList<Feicoes::Linha> manuais;
  int semFeicao = 0;
  for (Feicoes::Linha l : e.linhasManuais) {
    int novo = -1;
    // Positions outside the old list match nothing. Otherwise the first new code with the same
    // feature name wins: if "cerca" at 0 is deleted, a line of "rio" moves from 1 to 0. Renaming a
    // feature therefore drops its hand-drawn lines, which are counted for the message.
    if (l.codigo >= 0 && l.codigo < e.codigos.size())
      for (int k = 0; k < novos.size() && novo < 0; ++k)
        if (novos[k].feicao == e.codigos[l.codigo].feicao) novo = k;
    if (novo < 0) {
      ++semFeicao;
      continue;
    }
    l.codigo = novo;
    manuais.append(l);
  }
  e.linhasManuais = manuais;
  if (semFeicao > 0)
    janela.appendCommand(
        QStringLiteral("Editar códigos — %1 linha(s) manual(is) sem feição correspondente ficaram "
                       "de fora")
            .arg(semFeicao));
  // Must come after the loop above, which still looks up feature names in the old list.
  e.codigos = novos;
  QString motivo;
  // The codes hold for this run either way; the user learns they will not come back.
  if (!Feicoes::salvarCodigos(e.codigos, &motivo))
    janela.appendCommand(QStringLiteral("Editar códigos — não foi possível gravar os códigos em "
                                        "%1 (motivo: %2); valem só até fechar o programa")
                             .arg(MrvdFile::settings()->fileName(), motivo));
  // Cleared before the regroup because reagruparFeicoes ends in a recompute, which would otherwise
  // still see the earlier click.
  e.temClique = false;
  reagruparFeicoes(e);
}

}  // namespace PerimetroInteligente
