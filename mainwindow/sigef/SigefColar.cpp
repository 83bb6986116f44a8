// Header menus, paste, copy, row deletion and the one-level undo of the vertex table.
#include "mainwindow/sigef/SigefColar.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QShortcut>
#include <QTableWidget>

#include <algorithm>
#include <functional>

#include "base/MrvdMsg.h"

namespace SigefColar {
namespace {

// Per table: the copied lists and the undo slot; a child of the table, so it lives as
// long as the table does.
class Estado : public QObject {
 public:
  // The lists are taken by value and moved in, so menus and checks keep working with the columns
  // and codes given at installation.
  Estado(QTableWidget* t, QStringList c, QStringList m, QStringList l)
      : QObject(t),
        tabela(t),
        colunas(std::move(c)),
        metodos(std::move(m)),
        limites(std::move(l)) {}
  // Runs the stored action once. The slot is emptied before the call, so a second Ctrl+Z does
  // nothing until another paste or deletion fills it; there is no redo. The explicit nullptr
  // matters because a moved-from std::function is not guaranteed to test as empty.
  void desfazer() {
    if (!acao) return;
    const std::function<void()> a = std::move(acao);
    acao = nullptr;
    a();
  }
  QTableWidget* tabela;
  QStringList colunas, metodos, limites;
  std::function<void()> acao;
};

// One deleted row as deletar keeps it. The two lists run in parallel, one entry per table column.
struct Linha {
  int indice = 0;
  QStringList textos;
  QList<QVariant> fundos;  // invalid where the cell had no background
};

QTableWidgetItem* itemCentrado(const QString& texto = {}) {
  auto* it = new QTableWidgetItem(texto);
  it->setTextAlignment(Qt::AlignCenter);
  return it;
}

// Replaces a whole column with the clipboard's lines. Everything that can refuse the paste comes
// before the first write, so a refused or cancelled paste leaves both the table and the undo slot
// as they were. The column index must lie within colunas, which menuColuna checks.
void colar(Estado* e, int coluna) {
  QTableWidget* t = e->tabela;
  const QString chave = e->colunas.at(coluna);
  QString erro;
  // The clipboard is read again at the click, so its content may differ from what the menu
  // counted.
  const QStringList ls = linhas(QGuiApplication::clipboard()->text(), &erro);
  QStringList valores;
  const QString titulo = QStringLiteral("Colar coluna — %1").arg(chave);
  // Numbers that read two ways with nothing in the column to decide: asked once.
  NumerosColuna::Convencao convencao = NumerosColuna::Convencao::Indefinida;
  // A copy that is already refused skips the question about number formats.
  const QString exemplo = erro.isEmpty() ? exemploIndeciso(chave, ls) : QString();
  if (!exemplo.isEmpty()) {
    convencao =
        NumerosColuna::perguntar(t->window(), titulo, QStringLiteral("“%1”").arg(chave), exemplo);
    // No answer means cancel, with no message.
    if (convencao == NumerosColuna::Convencao::Indefinida) return;
  }
  const QString msg = !erro.isEmpty() ? erro + QStringLiteral("\n\nNada foi colado.")
                                      : conferir(chave, ls, t->rowCount(), e->metodos, e->limites,
                                                 &valores, convencao);
  if (!msg.isEmpty()) {
    MrvdMsg::warning(t->window(), titulo, msg, QMessageBox::Ok);
    return;
  }
  const QBrush tinta(corColado(t));
  QStringList textos;
  QList<QVariant> fundos;
  // conferir has accepted exactly one value per row, so value(r) finds an entry for each row here.
  // The old text and background are taken before the cell is overwritten.
  for (int r = 0; r < t->rowCount(); ++r) {
    QTableWidgetItem* it = t->item(r, coluna);
    if (!it) {
      it = itemCentrado();
      t->setItem(r, coluna, it);
    }
    textos << it->text();
    // Kept as a QVariant rather than a brush: a cell without a background gives an invalid value,
    // and writing that back removes the tint.
    fundos << it->data(Qt::BackgroundRole);
    it->setText(valores.value(r));
    it->setBackground(tinta);
    it->setToolTip(QStringLiteral("Colado do Excel — Ctrl+Z desfaz"));
  }
  // Replaces whatever the slot held, so the previous paste or deletion can no longer be undone.
  // The raw table pointer is enough because the slot belongs to a child of that table. Rows are
  // found by index, and the loop stops at the shorter of the saved list and the current table.
  e->acao = [t, coluna, textos, fundos]() {
    for (int r = 0; r < textos.size() && r < t->rowCount(); ++r) {
      QTableWidgetItem* it = t->item(r, coluna);
      if (!it) continue;
      it->setText(textos[r]);
      it->setData(Qt::BackgroundRole, fundos[r]);
      it->setToolTip(QString());
    }
  };
}

// A row without an item gives an empty line, so line n of the copied text is row n of the table.
void copiar(Estado* e, int coluna) {
  QTableWidget* t = e->tabela;
  QStringList textos;
  textos.reserve(t->rowCount());
  for (int r = 0; r < t->rowCount(); ++r) {
    const QTableWidgetItem* it = t->item(r, coluna);
    textos << (it ? it->text() : QString());
  }
  QGuiApplication::clipboard()->setText(textos.join(QLatin1Char('\n')));
}

// Needs the rows in ascending order without repeats, as menuLinha passes them. Text and background
// are what the undo brings back.
void deletar(Estado* e, const QList<int>& rows) {
  QTableWidget* t = e->tabela;
  QList<Linha> guardadas;
  for (int r : rows) {
    Linha l;
    l.indice = r;
    for (int c = 0; c < t->columnCount(); ++c) {
      const QTableWidgetItem* it = t->item(r, c);
      l.textos << (it ? it->text() : QString());
      l.fundos << (it ? it->data(Qt::BackgroundRole) : QVariant());
    }
    guardadas << l;
  }
  // Removal goes from the bottom up so the indices still to come stay valid. With rows 2 and 5,
  // removing 5 first leaves 2 in place. The undo goes upward for the same reason: once 2 is back,
  // 5 is again the old position of the second row.
  for (auto it = rows.crbegin(); it != rows.crend(); ++it) t->removeRow(*it);
  e->acao = [t, guardadas]() {
    for (const Linha& l : guardadas) {
      // The table may have become shorter since; QTableWidget ignores an insertion past the end,
      // so the index is held to the row count.
      const int r = std::min(l.indice, t->rowCount());
      t->insertRow(r);
      for (int c = 0; c < l.textos.size() && c < t->columnCount(); ++c) {
        QTableWidgetItem* it = itemCentrado(l.textos[c]);
        if (l.fundos[c].isValid()) it->setData(Qt::BackgroundRole, l.fundos[c]);
        t->setItem(r, c, it);
      }
    }
  };
}

// The logical index is used because colunas is ordered by table column, not by position on screen.
// It is -1 when the click falls beyond the last section.
void menuColuna(Estado* e, const QPoint& pos) {
  QTableWidget* t = e->tabela;
  const int coluna = t->horizontalHeader()->logicalIndexAt(pos);
  if (coluna < 0 || coluna >= e->colunas.size()) return;
  const QString texto = QGuiApplication::clipboard()->text();
  QString erro;
  const QStringList ls = linhas(texto, &erro);
  auto* menu = new QMenu(t);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // The number shown counts the raw lines, including a copied header line that conferir drops
  // later.
  QAction* aColar =
      menu->addAction(!ls.isEmpty() || !erro.isEmpty()
                          ? QStringLiteral("Colar coluna (%1 linha(s) copiadas)").arg(ls.size())
                          : QStringLiteral("Colar coluna"));
  aColar->setObjectName(QStringLiteral("sigefColarColuna"));
  // Stays enabled for a copy of several columns, so that clicking it brings up the message
  // explaining the refusal.
  aColar->setEnabled(!texto.trimmed().isEmpty());
  QAction* aCopiar = menu->addAction(QStringLiteral("Copiar coluna"));
  aCopiar->setObjectName(QStringLiteral("sigefCopiarColuna"));
  QAction* aDesfazer = menu->addAction(QStringLiteral("Desfazer colagem (Ctrl+Z)"));
  aDesfazer->setObjectName(QStringLiteral("sigefDesfazerColagem"));
  // The slot is shared with row deletion, so this entry also brings back deleted rows when that
  // was the last action.
  aDesfazer->setEnabled(bool(e->acao));
  QObject::connect(aColar, &QAction::triggered, e, [e, coluna] { colar(e, coluna); });
  QObject::connect(aCopiar, &QAction::triggered, e, [e, coluna] { copiar(e, coluna); });
  QObject::connect(aDesfazer, &QAction::triggered, e, [e] { e->desfazer(); });
  // popup returns at once, which is why the menu is on the heap and deletes itself on closing.
  menu->popup(t->horizontalHeader()->viewport()->mapToGlobal(pos));
}

void menuLinha(Estado* e, const QPoint& pos) {
  QTableWidget* t = e->tabela;
  const int linha = t->verticalHeader()->logicalIndexAt(pos);
  if (linha < 0) return;
  QList<int> rows;
  for (const QModelIndex& i : t->selectionModel()->selectedRows()) rows << i.row();
  // A click outside the selection selects the clicked row alone, so the menu never acts on rows
  // other than those it was opened on.
  if (!rows.contains(linha)) {
    t->clearSelection();
    t->selectRow(linha);
    rows = {linha};
  }
  // selectedRows promises no order, and deletar relies on an ascending one.
  std::sort(rows.begin(), rows.end());
  auto* menu = new QMenu(t);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  QAction* aDeletar = menu->addAction(
      rows.size() == 1 ? QStringLiteral("Deletar linha %1").arg(rows.first() + 1)
                       : QStringLiteral("Deletar %1 linhas selecionadas").arg(rows.size()));
  aDeletar->setObjectName(QStringLiteral("sigefDeletarLinha"));
  QAction* aDesfazer = menu->addAction(QStringLiteral("Desfazer (Ctrl+Z)"));
  aDesfazer->setObjectName(QStringLiteral("sigefDesfazerLinha"));
  aDesfazer->setEnabled(bool(e->acao));
  QObject::connect(aDeletar, &QAction::triggered, e, [e, rows] { deletar(e, rows); });
  QObject::connect(aDesfazer, &QAction::triggered, e, [e] { e->desfazer(); });
  menu->popup(t->verticalHeader()->viewport()->mapToGlobal(pos));
}

}  // namespace

// Meant to be called once per table: a second Ctrl+Z shortcut on the same widget would make the
// key ambiguous, and Qt then does not emit activated.
void instalar(QTableWidget* table, const QStringList& colunas, const QStringList& metodos,
              const QStringList& limites) {
  auto* e = new Estado(table, colunas, metodos, limites);
  auto* atalho = new QShortcut(QKeySequence::Undo, table);
  // Ctrl+Z is taken only while the table or one of its children has the focus, leaving it to other
  // widgets of the window otherwise.
  atalho->setContext(Qt::WidgetWithChildrenShortcut);
  QObject::connect(atalho, &QShortcut::activated, e, [e] { e->desfazer(); });
  table->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
  table->verticalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(table->horizontalHeader(), &QWidget::customContextMenuRequested, e,
                   [e](const QPoint& p) { menuColuna(e, p); });
  QObject::connect(table->verticalHeader(), &QWidget::customContextMenuRequested, e,
                   [e](const QPoint& p) { menuLinha(e, p); });
}

// The tint follows the base colour's lightness, from 0 to 255: a white base (255) gets the pale
// blue, a base below 128 the dark one. A null widget falls back to the application palette.
QColor corColado(const QWidget* widget) {
  const QPalette pal = widget ? widget->palette() : QApplication::palette();
  return QColor(pal.color(QPalette::Base).lightness() >= 128 ? QStringLiteral("#d6eaff")
                                                             : QStringLiteral("#1d3d5c"));
}

}  // namespace SigefColar
