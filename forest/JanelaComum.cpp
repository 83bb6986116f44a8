/*
 * Builds the tables, labels, cells and buttons of the forest pages and reads the numbers typed
 * into them. Tables share one column-fitting scheme: name columns stretch and wrap, row heights
 * are refitted once per burst of width changes, and Preenchimento suspends the fitting while cells
 * are filled. Typed text goes through lerNumero, on which the refusal check for tree figures
 * builds. Number cells carry their full value and the text it was shown as in two item data roles,
 * so a rounded display does not overwrite the stored figure as long as that text is unchanged.
 */
#include "forest/JanelaComum.h"
#include "base/TextContrast.h"
#include "forest/FonteRelativa.h"

#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTableWidgetItem>
#include <QTimer>

#include <cmath>

#include "base/MrvdFile.h"
#include "base/NumeroBr.h"
#include "base/NumeroBrInteiro.h"
#include "forest/Cubagem.h"

namespace JanelaComum {

QTableWidget* novaTabela(const QString& nomeObjeto, const QStringList& cabecalhos) {
  auto* t = new QTableWidget(0, int(cabecalhos.size()));
  t->setObjectName(nomeObjeto);
  t->setHorizontalHeaderLabels(cabecalhos);
  t->verticalHeader()->setVisible(false);
  t->setSelectionBehavior(QAbstractItemView::SelectRows);
  t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  t->horizontalHeader()->setStretchLastSection(true);
  return t;
}

namespace {
// Property that colunasDeNomes sets on a table and the destructor of Preenchimento reads, to know
// whether the rows need fitting.
constexpr char kNomes[] = "lumbrasiColunasDeNomes";

// The rows fitted to their texts once the columns have their widths (after the current
// event: a resize of every column then fits them once).
void ajustarLinhas(QTableWidget* t) {
  // One stretch of the window can send sectionResized for every column; the pending flag lets the
  // first schedule the fit and the rest return, so five signals cost one pass over the rows.
  if (t->property("lumbrasiAjustePendente").toBool()) return;
  t->setProperty("lumbrasiAjustePendente", true);
  // The table is the timer's context object, so the call is dropped if the table is destroyed
  // first. The flag is lowered before the fit, so a width change caused by it can schedule
  // another.
  QTimer::singleShot(0, t, [t] {
    t->setProperty("lumbrasiAjustePendente", false);
    t->resizeRowsToContents();
  });
}
}  // namespace

void colunasDeNomes(QTableWidget* t, const QList<int>& colunas) {
  QHeaderView* h = t->horizontalHeader();
  // Otherwise the last column would take a share of the spare width even when it holds figures.
  h->setStretchLastSection(false);
  for (int c : colunas) h->setSectionResizeMode(c, QHeaderView::Stretch);
  t->setWordWrap(true);
  t->setTextElideMode(Qt::ElideNone);
  t->setProperty(kNomes, true);
  QObject::connect(h, &QHeaderView::sectionResized, t, [t] { ajustarLinhas(t); });
}

QString nomeQuebravel(const QString& nome) {
  QString s;
  s.reserve(nome.size() + nome.size() / 4);
  for (const QChar c : nome) {
    s += c;
    // "area_01.kml" gets a break point after "_" and after ".". The result holds extra invisible
    // characters, so it is for display only and does not compare equal to the file's name.
    if (c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('.')) s += QChar(0x200B);
  }
  return s;
}

Preenchimento::Preenchimento(QTableWidget* t) : tabela(t) {
  QHeaderView* h = tabela->horizontalHeader();
  // Notes the stretched columns before the next call puts every section in Interactive mode, which
  // would lose them.
  for (int i = 0; i < h->count(); ++i)
    if (h->sectionResizeMode(i) == QHeaderView::Stretch) esticadas << i;
  h->setSectionResizeMode(QHeaderView::Interactive);
}

Preenchimento::~Preenchimento() {
  QHeaderView* h = tabela->horizontalHeader();
  // The general mode goes first because it applies to all columns and would undo the stretched
  // ones. The index check covers a table left with fewer columns during the filling.
  h->setSectionResizeMode(QHeaderView::ResizeToContents);
  for (int i : std::as_const(esticadas))
    if (i < h->count()) h->setSectionResizeMode(i, QHeaderView::Stretch);
  // New texts can need taller rows without any column changing width, and then no sectionResized
  // would ask for the fit.
  if (tabela->property(kNomes).toBool()) ajustarLinhas(tabela);
}

QLabel* titulo(const QString& texto) {
  auto* l = new QLabel(texto);
  QFont f = l->font();
  f.setWeight(QFont::Bold);
  f = Lumbrasi::fonteRelativa(f, 2.5);
  l->setFont(f);
  return l;
}

QLabel* nota(const QString& texto) {
  auto* l = new QLabel(texto);
  l->setWordWrap(true);
  l->setStyleSheet(TextContrast::hintStyle("#9a9a9a"));
  return l;
}

QTableWidgetItem* fixo(const QString& texto, bool direita) {
  auto* it = new QTableWidgetItem(texto);
  it->setFlags(it->flags() & ~Qt::ItemIsEditable);
  if (direita) it->setTextAlignment(int(Qt::AlignRight | Qt::AlignVCenter));
  return it;
}

QPushButton* botao(const QString& texto, const QString& acao, bool principal) {
  auto* b = new QPushButton(texto);
  b->setObjectName(principal ? QStringLiteral("primaryButton") : acao);
  b->setProperty("acao", acao);
  if (principal) b->setAccessibleName(acao);
  return b;
}

bool lerNumero(const QString& texto, double* valor, QString* erro) {
  // A cell left blank, or emptied, holds no number: 0, as the engine reads a missing one.
  if (texto.trimmed().isEmpty()) {
    *valor = 0;
    return true;
  }
  QString motivo;
  double v = 0;
  if (!NumeroBr::ler(texto, &v, &motivo)) {
    if (erro) *erro = motivo;
    return false;
  }
  *valor = v;
  return true;
}

QString recusaDigitado(const QString& digitado, bool medida, double* valor) {
  QString motivo;
  if (!lerNumero(digitado, valor, &motivo)) return motivo;
  // By this point `valor` already holds the refused figure, so callers must look at the returned
  // text before using it.
  if (*valor < 0) return QStringLiteral("“%1” é negativo").arg(digitado.trimmed());
  if (medida && !Inventario::medidaAceitavel(*valor, &motivo)) {
    // The other refusals end without a full stop; this makes the import's wording fit the same
    // sentence.
    if (motivo.endsWith(QLatin1Char('.'))) motivo.chop(1);
    return motivo;
  }
  return QString();
}

QString recusaInteiro(const QString& digitado, int minimo, int* valor) {
  QString motivo;
  int n = 0;
  // Read into a local, so `valor` changes only on acceptance. With `minimo` 1, "-1" is refused as
  // negative and "0" as below the minimum.
  if (!NumeroBr::lerInteiro(digitado, &n, &motivo)) return motivo;
  if (n < 0) return QStringLiteral("“%1” é negativo").arg(digitado.trimmed());
  if (n < minimo)
    return QStringLiteral("“%1” está abaixo do menor aceito, %2")
        .arg(digitado.trimmed())
        .arg(minimo);
  *valor = n;
  return QString();
}

QString ondeNaTabela(const QTableWidget* tabela, const QString& linha, int coluna) {
  const QTableWidgetItem* cabecalho = tabela->horizontalHeaderItem(coluna);
  return QStringLiteral("%1, %2").arg(linha, cabecalho ? cabecalho->text() : QString());
}

namespace {
// These two roles belong to the kept value and its text; other data on the same items must use
// different ones.
constexpr int kValor = Qt::UserRole + 40;
constexpr int kMostrado = Qt::UserRole + 41;

// The value kept, while the cell still shows the text it was kept with.
bool mostraOGuardado(const QTableWidgetItem* celula) {
  return celula->data(kValor).isValid() && celula->text() == celula->data(kMostrado).toString();
}
}  // namespace

// Call it after setting the cell's text, since that text is what the value is tied to. With
// 12.3456 kept under "12", valorGuardado gives 12.3456; once the text becomes "13" it gives 13.
void guardarValor(QTableWidgetItem* celula, double valor) {
  celula->setData(kValor, valor);
  celula->setData(kMostrado, celula->text());
}

void apagarValor(QTableWidgetItem* celula) {
  celula->setData(kValor, QVariant());
  celula->setData(kMostrado, QVariant());
}

bool temValor(const QTableWidgetItem* celula) {
  return celula && (mostraOGuardado(celula) || !celula->text().trimmed().isEmpty());
}

bool valorAnterior(const QTableWidgetItem* celula, double* valor) {
  if (!celula || !celula->data(kValor).isValid()) return false;
  *valor = celula->data(kValor).value<double>();
  return true;
}

double valorGuardado(const QTableWidgetItem* celula) {
  if (!celula) return 0;
  const double guardado = celula->data(kValor).isValid() ? celula->data(kValor).value<double>() : 0;
  if (mostraOGuardado(celula)) return guardado;
  // A text put in without passing through the edit's reading is read as typed.
  double v = 0;
  // An emptied cell reads successfully as 0, so it does not bring back the kept value; only a
  // refused text does.
  return lerNumero(celula->text(), &v) ? v : guardado;
}

QSettings& ajustes() {
  return *MrvdFile::settings();
}

QString nomeDeArquivo(const QString& texto) {
  QString s;
  s.reserve(texto.size());
  for (const QChar c : texto)
    s += (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
             ? QLatin1Char('-')
             : c;
  return s;
}

}  // namespace JanelaComum
