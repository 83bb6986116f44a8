// The smart perimeter's window on a real main window: every widget with its texts, tool tips
// and style sheets, the settings it starts from and stores, the image links offered, a
// resumed session's rows put back; the review of trimmed and extended ends clicked as a user
// clicks (states, texts, buttons, the rows' rich text with outside names escaped), the pause
// before a typed limit recomputes, a large survey computed off the GUI thread; the minimap's
// wheel, pan, keys and paint probed pixel by pixel; and a whole run from the menu entry with
// linking, the codes editor, a typed point, a step, the insertion and the resume after it.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSlider>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QThreadPool>
#include <QtTest>

#include <cmath>

#include "base/AppTheme.h"
#include "base/CoordConvert.h"
#include "base/MrvdFile.h"
#include "base/MrvdTestResponder.h"
#include "base/WorkerPool.h"
#include "imagery/ImageLinks.h"
#include "mainwindow/perimeter/EstadoPerimetro.h"
#include "mainwindow/perimeter/PerimetroInteligente.h"
#include "mainwindow/perimeter/PerimetroSessoes.h"
#include "tests/common/TableTyping.h"
#include "tests/mainwindow/WindowTestUtil.h"
#include "tests/mainwindow/perimeter/PerimetroJanelaTeste.h"

using namespace PerimetroTeste;
namespace PI = PerimetroInteligente;
namespace PS = PerimetroSessoes;

namespace {

// Base of the projected coordinates, in metres: the tests lay out shapes as small local offsets
// and add this, so an offset of (0, 96.58) lands at northing 7391896.58. At that size a double
// holds about 1e-9 m, which sets how tight a length comparison can be.
const QPointF kOrigem(312400, 7391800);

// The real window over a state filled here, without the command: shown, filled, its
// recomputes counted.
struct Janela {
  // The state the dialog works on, filled by hand. It is declared before the dialog pointer and
  // outlives the dialog, which the destructor deletes first; the callbacks below capture this
  // object's address, so a Janela has to stay where it was built.
  EstadoPerimetro e;
  // A guarded pointer: if the dialog is deleted elsewhere it turns null, and the delete in the
  // destructor then does nothing.
  QPointer<QDialog> d;
  // Counts the recomputes asked for through e.recalcular; a direct call to a function of PI that
  // bypasses the callback is not counted here.
  int recalculos = 0;

  // Builds the dialog in the order the window code relies on: the survey first, then the
  // callbacks, then construction, filling and showing. Both lists must have the same length, since
  // pos is read at the index of each name. With a session given, its stored choices are handed to
  // the filling step.
  Janela(MainWindow& w, const QStringList& nomes, const QList<QPointF>& pos,
         const PS::SessaoLida* sessao = nullptr) {
    e.desenho = w.canvas();
    e.codigos = Feicoes::codigosSalvos();
    e.fuso = 23;
    e.epsg = 31983;
    e.sessaoId = QStringLiteral("teste");
    e.arquivoPontos = QStringLiteral("/campo/teste.csv");
    // The survey points, the names and the positions are three parallel lists: index i means the
    // same point in each of them. A test that moves a point has to change both the survey and the
    // positions, as revisaoDeriva does.
    for (int i = 0; i < nomes.size(); ++i) {
      ImportPontos::Ponto p;
      p.nome = nomes[i];
      p.e = pos[i].x();
      p.n = pos[i].y();
      e.pontosLevantamento.push_back(p);
      e.nomes << nomes[i];
      e.posicoes << pos[i];
    }
    // One flag per point, sized like the names so that an index valid there is valid here.
    // Starting as false means no point typed by hand and none linked.
    e.pontoManual = QList<bool>(nomes.size(), false);
    e.pontoLigado = QList<bool>(nomes.size(), false);
    // Set before the dialog is built and filled, because filling already recomputes:
    // limiteDigitado finds the counter at 1 right after construction.
    e.recalcular = [this] {
      ++recalculos;
      PI::recalcular(e);
    };
    e.guardarSessao = [this] { PI::guardarSessao(e); };
    // The insertion callback holds the main window through a guarded pointer, so a call that comes
    // after the window has gone does nothing instead of reaching a dead object.
    QPointer<MainWindow> pw(&w);
    e.inserirResultado = [this, pw] {
      if (pw) PI::inserirResultado(*pw, e);
    };
    d = PI::construirJanela(w, e);
    PI::preencherJanela(e, sessao);
    d->show();
    (void)QTest::qWaitForWindowExposed(d);
  }
  // Deleting the dialog here, and not leaving it to its parent, ends it while the state its
  // callbacks use still exists: members are destroyed after the destructor's body.
  ~Janela() { delete d.data(); }
};

// A line's points named after the code and letter, each a local offset from the origin.
void linha(QStringList& nomes, QList<QPointF>& pos, const QString& prefixo,
           const QList<QPointF>& locais) {
  // Numbers run from 1 within a prefix: "cercab" with two offsets gives cercab1 and cercab2, which
  // the window shows as the line "Cerca b". A bare "cerca" becomes "Cerca a". Calls append, so the
  // order of calls fixes the point indices the tests use later.
  for (int i = 0; i < locais.size(); ++i) {
    nomes << prefixo + QString::number(i + 1);
    pos << kOrigem + locais[i];
  }
}

// The receiver export of the fixture, as names and positions.
void levantamento(QStringList& nomes, QList<QPointF>& pos) {
  // If the fixture cannot be opened the lists stay empty and the caller fails on its counts. The
  // file has CRLF line ends, and its first line is a header, so reading starts at index 1.
  QFile f(fixture(QStringLiteral("levantamento_codificado.csv")));
  if (!f.open(QIODevice::ReadOnly)) return;
  const QStringList linhas = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
  for (int i = 1; i < linhas.size(); ++i) {
    const QStringList c = linhas[i].split(QLatin1Char(','));
    // Drops lines with fewer than four fields, among them the empty text that split leaves after a
    // final line end; without this the reads of fields 2 and 3 would run past the list.
    if (c.size() < 4) continue;
    nomes << c[0];
    pos << QPointF(c[2].toDouble(), c[3].toDouble());
  }
}

QString descrever(QWidget* x) {
  QStringList s{QString::fromLatin1(x->metaObject()->className())};
  if (auto* b = qobject_cast<QPushButton*>(x))
    s << b->text() << (b->isCheckable() ? "checkable" : "") << (b->isDefault() ? "default" : "");
  if (auto* l = qobject_cast<QLabel*>(x))
    s << l->text() << (l->wordWrap() ? "wrap" : "") << QString::number(l->textFormat());
  if (auto* c = qobject_cast<QComboBox*>(x))
    s << c->placeholderText() << QString::number(c->minimumWidth());
  if (auto* sl = qobject_cast<QSlider*>(x))
    s << QStringLiteral("%1-%2 w%3").arg(sl->minimum()).arg(sl->maximum()).arg(sl->width());
  if (auto* sp = qobject_cast<QDoubleSpinBox*>(x))
    s << QStringLiteral("%1-%2 %3 '%4'")
             .arg(sp->minimum())
             .arg(sp->maximum())
             .arg(sp->decimals())
             .arg(sp->suffix());
  // A column without a header item is written as "-", while an item with empty text leaves nothing
  // between the commas, so the two cases stay apart: the features table starts with an empty
  // title, the adjustments table has no items at all.
  if (auto* t = qobject_cast<QTableWidget*>(x)) {
    QStringList cab;
    for (int i = 0; i < t->columnCount(); ++i)
      cab << (t->horizontalHeaderItem(i) ? t->horizontalHeaderItem(i)->text() : "-");
    s << cab.join(',') << QString::number(t->columnCount())
      << (t->horizontalHeader()->isHidden() ? "h-" : "h+")
      << (t->verticalHeader()->isHidden() ? "v-" : "v+")
      << QStringLiteral("sel%1/%2").arg(t->selectionMode()).arg(t->selectionBehavior())
      << QStringLiteral("edit%1").arg(int(t->editTriggers()))
      << (t->horizontalHeader()->stretchLastSection() ? "stretch" : "")
      << (t->wordWrap() ? "wrap" : "");
  }
  // The tool tip and the style sheet come last for every kind of widget, so a description without
  // them ends in two bars.
  s << x->toolTip() << x->styleSheet();
  return s.join('|');
}

// Renders rich text the way a label would and returns what a reader sees: escaped signs come back
// as typed characters and real tags disappear. revisaoTextos uses it to show that a name with
// angle brackets is displayed and not interpreted.
QString html(const QString& rich) {
  QTextDocument d;
  d.setHtml(rich);
  return d.toPlainText();
}

// The label that lies over column 1 of an adjustment row. It is null when the row has no widget
// there, which happens for rows whose widgets have not been made yet because they are out of view.
QLabel* rotuloDaLinha(QDialog* d, int linha) {
  return qobject_cast<QLabel*>(filho<QTableWidget>(d, "tabelaAjustes")->cellWidget(linha, 1));
}

// Finds the button anew by name on each call, which matters because a recompute replaces the
// buttons of the adjustment rows. The check inside returns from this helper alone: with a missing
// button the test is marked failed, but the caller's next lines still run.
void clicar(QWidget* d, const char* nome) {
  auto* b = d->findChild<QPushButton*>(QLatin1String(nome));
  QVERIFY2(b, nome);
  QTest::mouseClick(b, Qt::LeftButton);
}

QString texto(QWidget* d, const char* nome) {
  // Rows rebuilt by a recompute leave their old widgets to be deleted: gone first.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Buttons are searched before labels. A missing widget gives a text such as "(sem
  // confirmarAjuste5)" instead of a null pointer, so a comparison fails with the name in its
  // message, and QTRY_COMPARE can keep polling until the widget appears.
  if (auto* b = d->findChild<QPushButton*>(QLatin1String(nome))) return b->text();
  if (auto* l = d->findChild<QLabel*>(QLatin1String(nome))) return l->text();
  return QStringLiteral("(sem %1)").arg(QLatin1String(nome));
}

// The order of this array is the order of the lines insercao returns; expected lists are built by
// walking the same array, so reordering it keeps both sides in step.
const char* const kInsercao[] = {"inserirPerimetroInteligente", "inserirCarimboPerimetro",
                                 "inserirVerticesPerimetro",    "inserirConfrontantePerimetro",
                                 "inserirTabelaPerimetro",      "iniciarFluxoPerimetro"};

// "enabled|status tip" of the six insertion buttons.
QStringList insercao(QDialog* d) {
  // The enabled state prints as 1 or 0 and the status tip follows the bar: a blocked button reads
  // "name 0|reason", and a button with no status tip ends in the bar itself, which
  // revisaoConfirmarRecusar tests for.
  QStringList s;
  for (const char* n : kInsercao) {
    auto* b = filho<QPushButton>(d, n);
    s << QStringLiteral("%1 %2|%3").arg(QLatin1String(n)).arg(b->isEnabled()).arg(b->statusTip());
  }
  return s;
}

// Takes a position in the image's own pixels; callers multiply a widget position by the device
// pixel ratio first. Flooring selects the pixel that contains the point, where rounding could step
// onto its neighbour.
QColor pixel(const QImage& img, const QPointF& p) {
  return img.pixelColor(int(std::floor(p.x())), int(std::floor(p.y())));
}

// Writes the colour as "#rrggbb" and drops alpha, so a test that cares about transparency has to
// read the alpha channel separately.
QString cor(const QColor& c) {
  return c.name(QColor::HexRgb);
}

// The servers stored as a user adds image links.
void gravarLinks(const QStringList& nomes) {
  // One argument fills both markers, so the link's name also becomes part of its address. The
  // address is on the local machine, which keeps the tests off real image servers. This has to run
  // before the dialog is built, since the offered links are read from these settings; an empty
  // list stores no links.
  QStringList entradas;
  for (const QString& n : nomes)
    entradas << QStringLiteral("2\t%1\thttp://127.0.0.1:1/%1/{z}/{x}/{y}.png\t18").arg(n);
  MrvdFile::settings()->setValue(QStringLiteral("CamadasOnline/servidores"), entradas);
}

}  // namespace

// Each test function, and each data row, runs on a main window of its own: init clears the
// settings and builds it, cleanup destroys it. Tests store settings or codes first and then create
// a Janela, because the dialog takes its starting values while it is built and filled.
class TstPerimetroJanela : public QObject {
  Q_OBJECT
  std::unique_ptr<MainWindow> w;
  // Lives as long as the test object and is removed with its content at the end. pelaJanela writes
  // its survey file here.
  QTemporaryDir pasta;

 private slots:
  void init();
  void cleanup();
  void objetos_data();
  void objetos();
  void configuracoes();
  void links_data();
  void links();
  void linhasRestauradas();
  void revisaoConfirmarRecusar();
  void revisaoDeriva();
  void revisaoContagens();
  void revisaoAreas();
  void revisaoAreasMilhares();
  void revisaoTextos_data();
  void revisaoTextos();
  void limiteDigitado();
  void grandeEmSegundoPlano();
  void focarAjuste_data();
  void focarAjuste();
  void ligarPontos();
  void minimapaRoda();
  void minimapaLimites();
  void minimapaTeclasEBotoes();
  void minimapaPintura();
  void pelaJanela();
};

// Both settings stores are emptied before the window is made, so a limit, image link or code list
// stored by one test does not become the starting state of the next. If the check fails, Qt Test
// skips the test function itself.
void TstPerimetroJanela::init() {
  WindowTest::settings().clear();
  MrvdFile::settings()->clear();
  w = WindowTest::makeWindow();
  QVERIFY(w);
}

// The pointer is tested because init may have failed before there was a window. The modified flag
// has to be cleared while the canvas still exists, so it comes before the reset.
void TstPerimetroJanela::cleanup() {
  if (w && w->canvas()) w->canvas()->modified = false;
  w.reset();
}

// ---- the widgets --------------------------------------------------------------------------

void TstPerimetroJanela::objetos_data() {
  QTest::addColumn<QString>("nome");
  QTest::addColumn<QString>("descricao");
  // Reads as class, text, checkable, an empty field for "not default", tool tip and style sheet:
  // the order in which descrever writes a button.
  QTest::newRow("satellite")
      << "sateliteMinimapa"
      << "QPushButton|Satélite|checkable||Imagem de fundo no minimapa (as imagens online da barra "
         "Imagem de fundo); recarrega com mais detalhe no "
         "zoom|QPushButton:checked{background:#2e7d32;color:white;border-color:#1b5e20;}";
  QTest::newRow("image combo") << "imagemMinimapa"
                               << "QComboBox|nenhum link de imagem cadastrado|180||";
  QTest::newRow("opacity") << "opacidadeMinimapa"
                           << "QSlider|10-100 w110||";
  // The selection pair 0/0 is no selection by items; the adjustments table below has 1/1, one
  // whole row at a time, which lets a click on any cell pick its adjustment. The edit number is
  // the three triggers combined, 2 + 8 + 16 = 26, and 0 in the adjustments table means its cells
  // cannot be edited.
  QTest::newRow("features table")
      << "tabelaFeicoes"
      << "QTableWidget|,Feição,Pts,Camada,Offset/lado,Alongar|6|h+|v-|sel0/0|edit" +
             QString::number(int(QAbstractItemView::DoubleClicked |
                                 QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed)) +
             "|stretch|wrap||";
  QTest::newRow("adjustments table") << "tabelaAjustes"
                                     << "QTableWidget|-,-,-|3|h-|v-|sel1/1|edit0||wrap||";
  QTest::newRow("adjustments state") << "estadoAjustes"
                                     << "QLabel|Nenhuma ponta alongada ou aparada.||0||";
  QTest::newRow("confirm all") << "confirmarTodosAjustes"
                               << "QPushButton|Confirmar todos||||";
  QTest::newRow("limit") << "limiteAlongar"
                         << "QDoubleSpinBox|1-1000 1 ' m'||";
  // The text for a survey without a closed area: objetos builds the dialog from a single fence of
  // two points, which encloses nothing. The same survey explains the adjustments state above, as
  // there is no second line to extend or trim to.
  QTest::newRow("perimeter")
      << "infoPerimetro"
      << "QLabel|As linhas não formam área fechada — confira o limite de alongar ou os códigos. "
         "As feições podem ser inseridas assim mesmo.|wrap|0||";
  QTest::newRow("codes") << "editarCodigos"
                         << "QPushButton|Editar códigos...||||";
  QTest::newRow("point") << "inserirPontoCoordenada"
                         << "QPushButton|Inserir Ponto...||||";
  QTest::newRow("link by hand")
      << "ligarPontos"
      << "QPushButton|Ligar Pontos|checkable||Delimita à mão: clique nos pontos em ordem no "
         "minimapa e escolha a feição (cerca, estrada, córrego, divisa...)|";
  QTest::newRow("link automatically")
      << "ligarAutomatico"
      << "QPushButton|Ligar Automático|||Liga sozinho os pontos sem código: na ordem do arquivo, "
         "pulando para o ponto mais perto quando o próximo está longe; fecha a linha quando volta "
         "ao começo|";
  QTest::newRow("vertices")
      << "inserirVerticesPerimetro"
      << "QPushButton|Inserir Vértices||default|Insere no desenho, desliga a camada "
         "Pontos_Importados e abre a Pontuação Automática (Normal ou SIGEF) no perímetro|";
  QTest::newRow("neighbours")
      << "inserirConfrontantePerimetro"
      << "QPushButton|Inserir Confrontante|||Insere no desenho e abre o Inserir Confrontantes no "
         "perímetro (use depois do Inserir Vértices para os códigos dos vértices aparecerem)|";
  QTest::newRow("table") << "inserirTabelaPerimetro"
                         << "QPushButton|Inserir Tabela|||Insere no desenho e abre a tabela do "
                            "perímetro (Gerar Tabela), começando no vértice mais ao norte|";
  QTest::newRow("stamp") << "inserirCarimboPerimetro"
                         << "QPushButton|Inserir Carimbo|||Insere no desenho e abre o Inserir "
                            "Carimbo (modelo e escala da folha)|";
  QTest::newRow("insert") << "inserirPerimetroInteligente"
                          << "QPushButton|Inserir no Desenho||||";
  QTest::newRow("workflow")
      << "iniciarFluxoPerimetro"
      << "QPushButton|Iniciar fluxo ›|||Insere no desenho e segue as etapas uma depois da outra: "
         "Vértices › Confrontantes › Tabela › "
         "Carimbo|QPushButton{background:#2e7d32;color:white;border:1px solid "
         "#1b5e20;font-weight:bold;}QPushButton:disabled{background:#9fbfa1;color:#eef3ee;}";
}

void TstPerimetroJanela::objetos() {
  QFETCH(QString, nome);
  QFETCH(QString, descricao);
  // Two points on one line are the smallest survey used here. They also give the title its parts:
  // the file name without its folder, and the count of points.
  Janela j(*w, {QStringLiteral("cerca1"), QStringLiteral("cerca2")},
           {kOrigem, kOrigem + QPointF(100, 0)});
  QWidget* x = j.d->findChild<QWidget*>(nome);
  QVERIFY2(x, qPrintable(nome));
  QCOMPARE(descrever(x), descricao);
  // The dialog itself, its captions and the minimap.
  QCOMPARE(j.d->objectName(), QStringLiteral("dialogoPerimetroInteligente"));
  QCOMPARE(j.d->windowTitle(), QStringLiteral("Perímetro Inteligente — teste.csv (2 pontos)"));
  QCOMPARE(j.d->size(), QSize(1400, 760));
  QCOMPARE(j.d->styleSheet(), panelDialogStyleSheet(w->darkTheme));
  // An asterisk is added to a caption drawn in bold, so one comparison covers the texts, their
  // weight and the order in which they are found.
  QStringList legendas;
  for (QLabel* l : j.d->findChildren<QLabel*>(QStringLiteral("mrvdSection")))
    legendas << l->text() + (l->font().weight() == QFont::Bold ? "*" : "");
  QCOMPARE(legendas, (QStringList{"FEIÇÕES*", "AJUSTES — confira cada um*", "PERÍMETRO*"}));
  QCOMPARE(filho<QTableWidget>(j.d, "tabelaFeicoes")->verticalHeader()->defaultSectionSize(), 36);
  QVERIFY(minimapa(j.d) && minimapa(j.d)->minimumSize() == QSize(460, 380));
}

// ---- settings -----------------------------------------------------------------------------

void TstPerimetroJanela::configuracoes() {
  // The settings are written first because the dialog reads them while it is built and filled. The
  // test then changes the opacity, the link and the switch, and reads the settings back after the
  // dialog has been rejected.
  QSettings* s = MrvdFile::settings();
  s->setValue(QStringLiteral("Feicoes/limite"), 12.5);
  s->setValue(QStringLiteral("Feicoes/sateliteOpacidade"), 40);
  s->setValue(QStringLiteral("Feicoes/sateliteImagem"), QStringLiteral("Link B"));
  s->setValue(QStringLiteral("Feicoes/satelite"), true);
  gravarLinks({QStringLiteral("Link A"), QStringLiteral("Link B")});
  // Points outside the state of São Paulo: the user's links alone.
  const QPointF longe(600000, 9000000);
  {
    Janela j(*w, {QStringLiteral("cerca1"), QStringLiteral("cerca2")},
             {longe, longe + QPointF(100, 0)});
    QCOMPARE(filho<QDoubleSpinBox>(j.d, "limiteAlongar")->value(), 12.5);
    // The slider works in whole percent and the minimap in a fraction: 40 gives 0.4 and 55 gives
    // 0.55. The settings keep the percent, so 55 is what is read back at the end.
    auto* op = filho<QSlider>(j.d, "opacidadeMinimapa");
    QCOMPARE(op->value(), 40);
    QCOMPARE(minimapa(j.d)->opacidadeImagem, 0.4);
    auto* combo = filho<QComboBox>(j.d, "imagemMinimapa");
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->currentText(), QStringLiteral("Link B"));
    QVERIFY(combo->isEnabled());
    // Switched on once the dialog is on screen.
    auto* sat = filho<QPushButton>(j.d, "sateliteMinimapa");
    QTRY_VERIFY(sat->isChecked());
    QVERIFY(minimapa(j.d)->sateliteLigado);
    op->setValue(55);
    // The percent label is recognised by the "%" at the end of its text; the null check guards the
    // comparison that follows.
    QLabel* pct = nullptr;
    for (QLabel* l : j.d->findChildren<QLabel*>())
      if (l->text().endsWith(QLatin1Char('%'))) pct = l;
    QVERIFY(pct);
    QCOMPARE(pct->text(), QStringLiteral("55%"));
    QCOMPARE(minimapa(j.d)->opacidadeImagem, 0.55);
    // Choosing the first link and switching the image off make the state at closing differ from
    // the stored one in link, opacity and switch, so the reads after the block cannot pass on
    // values left from the start.
    combo->setCurrentIndex(0);
    QTest::mouseClick(sat, Qt::LeftButton);
    QVERIFY(!minimapa(j.d)->sateliteLigado);
    j.d->reject();
  }
  QCOMPARE(s->value(QStringLiteral("Feicoes/satelite")).toBool(), false);
  QCOMPARE(s->value(QStringLiteral("Feicoes/sateliteImagem")).toString(), QStringLiteral("Link A"));
  QCOMPARE(s->value(QStringLiteral("Feicoes/sateliteOpacidade")).toInt(), 55);
}

// Each row places one point at a latitude and states which links are offered and which is
// selected. The rows cover both sides of the condition for the state's own layers and the ways a
// stored link name can match or fail to match.
void TstPerimetroJanela::links_data() {
  QTest::addColumn<double>("latitude");  // of the points' mean, on the box's northern edge or in
  QTest::addColumn<QStringList>("usuario");
  QTest::addColumn<QString>("guardado");
  QTest::addColumn<QStringList>("oferecidos");
  QTest::addColumn<QString>("atual");
  const QStringList sp{QStringLiteral("Cartas topográficas IBGE 1:50.000 (SP)"),
                       QStringLiteral("Ortofoto EMPLASA 2010 (SP)")};
  QTest::newRow("in the state: its layers after the user's")
      << -20.5 << QStringList{"Meu"} << "" << QStringList{QStringLiteral("Meu")} + sp << "Meu";
  // The limit itself is outside the box. links places the point on or just north of this latitude,
  // so a rounding error cannot push it inside and hide a wrong comparison.
  QTest::newRow("on the edge, -19.7 exactly: not offered")
      << -19.7 << QStringList{"Meu"} << "" << QStringList{"Meu"} << "Meu";
  QTest::newRow("no links, outside: disabled, never switched on")
      << -15.0 << QStringList() << "" << QStringList() << "";
  // The stored name is compared with case: "dois" does not match "Dois", so the choice falls back
  // to the first entry, "Um".
  QTest::newRow("a stored name in other letter case: the first")
      << -15.0 << QStringList{"Um", "Dois"} << "dois" << QStringList{"Um", "Dois"} << "Um";
  QTest::newRow("a stored name: that one")
      << -15.0 << QStringList{"Um", "Dois"} << "Dois" << QStringList{"Um", "Dois"} << "Dois";
}

void TstPerimetroJanela::links() {
  QFETCH(double, latitude);
  QFETCH(QStringList, usuario);
  QFETCH(QString, guardado);
  QFETCH(QStringList, oferecidos);
  QFETCH(QString, atual);
  gravarLinks(usuario);
  MrvdFile::settings()->setValue(QStringLiteral("Feicoes/sateliteImagem"), guardado);
  MrvdFile::settings()->setValue(QStringLiteral("Feicoes/satelite"), true);
  // The northing whose latitude in zone 23 at -47° is the row's, found on the north side.
  CoordConvert::Utm u = CoordConvert::geoToUtm({latitude, -47.0}, CoordConvert::Sirgas2000, 23);
  // Bisection over 20 m of northing. The upper bound keeps a latitude at or north of the one asked
  // for, the lower bound one south of it. Near 8 million a double steps by about 1e-9 m, so some
  // 35 halvings exhaust the interval and the remaining turns change nothing that matters.
  double sul = u.northing - 10, norte = u.northing + 10;
  for (int i = 0; i < 200; ++i) {
    const double meio = (sul + norte) / 2;
    CoordConvert::Utm m = u;
    m.northing = meio;
    (CoordConvert::utmToGeo(m).latitude >= latitude ? norte : sul) = meio;
  }
  // Takes the northern bound, the one whose latitude is not below the row's value; the check on
  // the next line proves it after the conversion back. For the edge row this decides on which side
  // of the limit the point lies.
  u.northing = norte;
  QVERIFY(CoordConvert::utmToGeo(u).latitude >= latitude);
  Janela j(*w, {QStringLiteral("P1")}, {QPointF(u.easting, u.northing)});
  auto* combo = filho<QComboBox>(j.d, "imagemMinimapa");
  QStringList itens;
  for (int i = 0; i < combo->count(); ++i) itens << combo->itemText(i);
  QCOMPARE(itens, oferecidos);
  QCOMPARE(combo->currentText(), atual);
  QCOMPARE(combo->isEnabled(), !oferecidos.isEmpty());
  // Applies to the row inside the state, where the orthophoto is the last entry: it must point to
  // the address built for that layer, not just carry its name.
  if (oferecidos.size() > 1 && oferecidos.last().endsWith("(SP)"))
    QCOMPARE(j.e.linksImagem.last().address, urlImagemSP(QStringLiteral("ORTOFOTOS_EMPLASA_2010")));
  // The image is switched on after the dialog is shown, so the event loop has to run first. A
  // fixed wait is needed because one row expects the button to stay unchecked, and polling for
  // that would succeed before anything had happened.
  QTest::qWait(50);
  QCOMPARE(filho<QPushButton>(j.d, "sateliteMinimapa")->isChecked(), !oferecidos.isEmpty());
  if (oferecidos.isEmpty()) {
    QCOMPARE(combo->currentIndex(), -1);
    QCOMPARE(combo->placeholderText(), QStringLiteral("nenhum link de imagem cadastrado"));
  }
}

// ---- a resumed session's rows -------------------------------------------------------------

void TstPerimetroJanela::linhasRestauradas() {
  QStringList nomes;
  QList<QPointF> pos;
  linha(nomes, pos, "cerca", {{0, 0}, {100, 0}});
  linha(nomes, pos, "cercab", {{0, 50}, {100, 50}});
  linha(nomes, pos, "murob", {{0, 90}, {100, 90}});
  // Three saved rows meet three present lines. The first and the third match by name; "Cerca velha
  // b" matches none, so its layer, offset and flags must not reach "Cerca b", which shows its
  // defaults instead.
  const QJsonObject s = QJsonDocument::fromJson(R"({"limite":20,"linhas":[
      {"nome":"Cerca a","incluir":false,"camada":"Fora","offset":0,"alongar":false},
      {"nome":"Cerca velha b","incluir":false,"camada":"Nunca","offset":3,"alongar":false},
      {"nome":"Muro b","incluir":true,"camada":"Muros2","offset":2,"alongar":true}]})")
                            .object();
  const PS::SessaoLida l = PS::lerSessao(s, Feicoes::codigosPadrao(), 23);
  Janela j(*w, nomes, pos, &l);
  auto* t = filho<QTableWidget>(j.d, "tabelaFeicoes");
  QStringList linhas;
  // One text per row: name, included, layer, offset, then the extend box as 1 or 0 followed by +
  // when it can be changed. "Muro b|1|Muros2|2|1-" is a wall with a 2 m offset: its extend box
  // keeps the saved tick but is disabled while the offset is not zero.
  for (int i = 0; i < t->rowCount(); ++i) {
    auto* inc = t->cellWidget(i, 0)->findChild<QCheckBox*>();
    auto* alo = t->cellWidget(i, 5)->findChild<QCheckBox*>();
    linhas << QStringLiteral("%1|%2|%3|%4|%5%6")
                  .arg(t->item(i, 1)->text())
                  .arg(inc->isChecked())
                  .arg(t->item(i, 3)->text())
                  .arg(qobject_cast<QDoubleSpinBox*>(t->cellWidget(i, 4))->value())
                  .arg(alo->isChecked())
                  .arg(alo->isEnabled() ? "+" : "-");
  }
  QCOMPARE(linhas,
           (QStringList{"Cerca a|0|Fora|0|0+", "Cerca b|1|Cercas|0|1+", "Muro b|1|Muros2|2|1-"}));
  QCOMPARE(filho<QDoubleSpinBox>(j.d, "limiteAlongar")->value(), 20.0);
  // The restored choices reached the assembly: the first line left out, the wall offset.
  QStringList objetos;
  // An offset other than zero turns one line into three objects, the axis and two borders, so one
  // fence and one wall give four. "Cerca a" is absent because its saved row was not included.
  for (const Feicoes::Objeto& o : j.e.resultado.objetos) objetos << o.nome + "@" + o.camada;
  QCOMPARE(objetos,
           (QStringList{"Cerca b@Cercas", "Muro b (eixo)@Muros2", "Muro b (borda esquerda)@Muros2",
                        "Muro b (borda direita)@Muros2"}));
}

// ---- the review -----------------------------------------------------------------------------

// Fence a ends 3.42 m short of fence b (a wall closes the square): one extension.
void quadrado(QStringList& nomes, QList<QPointF>& pos, double falta) {
  // With a shortfall of 3.42 fence a ends at 96.58 and has to grow to 100, where fence b runs. Its
  // start already lies on the wall at 0. Fence b and the wall pass their crossings by 10 m, which
  // a limit of 5 leaves untouched.
  linha(nomes, pos, "cerca", {{0, 0}, {0, 100 - falta}});
  linha(nomes, pos, "cercab", {{-10, 100}, {110, 100}});
  linha(nomes, pos, "muro", {{-10, 0}, {100, 0}, {100, 110}});
}

void TstPerimetroJanela::revisaoConfirmarRecusar() {
  QStringList nomes;
  QList<QPointF> pos;
  quadrado(nomes, pos, 3.42);
  // The limit below the other ends' overshoots: one adjustment.
  MrvdFile::settings()->setValue(QStringLiteral("Feicoes/limite"), 5.0);
  Janela j(*w, nomes, pos);
  QDialog* d = j.d;
  auto* t = filho<QTableWidget>(d, "tabelaAjustes");
  QCOMPARE(t->rowCount(), 1);
  QCOMPARE(texto(d, "estadoAjustes"), QStringLiteral("0 de 1 confirmados · 1 pendente"));
  QVERIFY(filho<QPushButton>(d, "confirmarTodosAjustes")->isEnabled());
  // While one adjustment is pending the six buttons are disabled, and each carries the reason as
  // its status tip, with the count in it.
  QStringList pendente;
  for (const char* n : kInsercao)
    pendente << QStringLiteral("%1 0|Confira os ajustes pendentes (1 pendente) primeiro").arg(n);
  QCOMPARE(insercao(d), pendente);
  QCOMPARE(cor(t->item(0, 0)->background().color()), QStringLiteral("#b7791f"));
  QCOMPARE(t->item(0, 0)->text(), QStringLiteral("1"));
  QCOMPARE(t->columnWidth(2), 248);
  QCOMPARE(t->rowHeight(0), 50);
  QCOMPARE(t->horizontalHeader()->sectionResizeMode(0), QHeaderView::ResizeToContents);
  QCOMPARE(t->horizontalHeader()->sectionResizeMode(1), QHeaderView::Stretch);
  QCOMPARE(t->horizontalHeader()->sectionResizeMode(2), QHeaderView::Fixed);
  QCOMPARE(j.e.minimapa->marcasAjuste.size(), 1);
  QCOMPARE(j.e.minimapa->marcasAjuste[0].estado, 0);

  clicar(d, "confirmarAjuste1");
  // Never inside the click: the row is rebuilt on the next turn of the event loop.
  QCOMPARE(texto(d, "confirmarAjuste1"), QStringLiteral("Confirmar"));
  QTRY_COMPARE(texto(d, "confirmarAjuste1"), QStringLiteral("✓ Confirmado"));
  QCOMPARE(filho<QPushButton>(d, "confirmarAjuste1")->styleSheet(),
           QStringLiteral("QPushButton{background:#2e7d32;color:white;border:1px solid #1b5e20;}"));
  QCOMPARE(cor(t->item(0, 0)->background().color()), QStringLiteral("#2e7d32"));
  QCOMPARE(texto(d, "estadoAjustes"), QStringLiteral("1 de 1 confirmados"));
  QVERIFY(!filho<QPushButton>(d, "confirmarTodosAjustes")->isEnabled());
  // A text that ends in the bar has an empty status tip: the reason for the block is gone once
  // nothing is pending.
  for (const QString& b : insercao(d)) QVERIFY2(b.endsWith('|'), qPrintable(b));
  // Decisions are stored under the line's name and the end, as a pair of state and length: 1 is
  // confirmed, and the length is the one the user saw. The tolerance leaves room for the rounding
  // of coordinates in the millions.
  QCOMPARE(j.e.decisoesAjustes.value("Cerca a|fim").first, 1);
  QVERIFY(std::abs(j.e.decisoesAjustes.value("Cerca a|fim").second - 3.42) < 1e-9);

  // A confirmed adjustment can be refused directly, without undoing the confirmation first.
  clicar(d, "recusarAjuste1");
  QTRY_COMPARE(texto(d, "recusarAjuste1"), QStringLiteral("✗ Recusado"));
  QCOMPARE(filho<QPushButton>(d, "recusarAjuste1")->styleSheet(),
           QStringLiteral("QPushButton{background:#c62828;color:white;border:1px solid #8e1b1b;}"));
  QCOMPARE(rotuloDaLinha(d, 0)->text(),
           QStringLiteral("<div style='color:#9aa3ab'><s>Cerca a — fim alongado 3,42 m</s></div>"
                          "<div style='color:#9aa3ab'>recusado: fica no ponto medido</div>"));
  QCOMPARE(cor(t->item(0, 0)->background().color()), QStringLiteral("#6e6e6e"));
  QVERIFY(t->item(0, 1)->font().strikeOut());
  QCOMPARE(texto(d, "estadoAjustes"), QStringLiteral("0 de 1 confirmados · 1 recusado"));
  // The refused end stays where it was measured.
  QCOMPARE(j.e.resultado.objetos[0].pontos.last(), kOrigem + QPointF(0, 96.58));
  // A second click on the refusal takes it back to pending. The end returns to 100, which shows
  // that a pending adjustment is already applied to the geometry: confirming approves what is
  // drawn, and refusing is what restores the measured end.
  clicar(d, "recusarAjuste1");
  QTRY_COMPARE(texto(d, "recusarAjuste1"), QStringLiteral("Recusar"));
  QCOMPARE(texto(d, "estadoAjustes"), QStringLiteral("0 de 1 confirmados · 1 pendente"));
  QCOMPARE(j.e.resultado.objetos[0].pontos.last(), kOrigem + QPointF(0, 100));
}

void TstPerimetroJanela::revisaoDeriva() {
  QStringList nomes;
  QList<QPointF> pos;
  quadrado(nomes, pos, 3.42);
  MrvdFile::settings()->setValue(QStringLiteral("Feicoes/limite"), 5.0);
  Janela j(*w, nomes, pos);
  clicar(j.d, "confirmarAjuste1");
  QTRY_COMPARE(texto(j.d, "confirmarAjuste1"), QStringLiteral("✓ Confirmado"));
  // Fence b moved 0.005 m north: still confirmed, the length kept.
  const auto mover = [&](double dy) {
    // Points 2 and 3 are fence b, since quadrado adds fence a's two points first. The position
    // list and the survey list are moved together to keep them parallel.
    for (int i = 2; i <= 3; ++i) {
      j.e.posicoes[i].ry() += dy;
      j.e.pontosLevantamento[std::size_t(i)].n += dy;
    }
    PI::reagruparFeicoes(j.e);
  };
  mover(0.005);
  QCOMPARE(texto(j.d, "confirmarAjuste1"), QStringLiteral("✓ Confirmado"));
  // The stored length stays 3.42 and does not become 3.425. Drift is measured from the length the
  // user confirmed, so small moves add up instead of being accepted one after the other.
  QVERIFY(std::abs(j.e.decisoesAjustes.value("Cerca a|fim").second - 3.42) < 1e-9);
  // Another 0.008 m: 0.013 m from the length confirmed, pending again.
  mover(0.008);
  QCOMPARE(texto(j.d, "confirmarAjuste1"), QStringLiteral("Confirmar"));
  QCOMPARE(texto(j.d, "estadoAjustes"), QStringLiteral("0 de 1 confirmados · 1 pendente"));
  // Once the confirmation is lost the new length takes its place: 3.42 + 0.005 + 0.008 = 3.433,
  // the value the next confirmation would refer to.
  QVERIFY(std::abs(j.e.decisoesAjustes.value("Cerca a|fim").second - 3.433) < 1e-9);
}

void TstPerimetroJanela::revisaoContagens() {
  QStringList nomes;
  QList<QPointF> pos;
  levantamento(nomes, pos);
  // Below the 3 m gap: the five 2 m trims only.
  MrvdFile::settings()->setValue(QStringLiteral("Feicoes/limite"), 2.5);
  Janela j(*w, nomes, pos);
  QDialog* d = j.d;
  QCOMPARE(filho<QTableWidget>(d, "tabelaAjustes")->rowCount(), 5);
  // Two confirmations and two refusals leave the fifth pending. The loop waits for the text to
  // change because the row is rebuilt after the click; going on at once would click a button about
  // to be replaced.
  for (const char* n :
       {"confirmarAjuste1", "confirmarAjuste2", "recusarAjuste3", "recusarAjuste4"}) {
    const QString antes = texto(d, n);
    clicar(d, n);
    QTRY_VERIFY(texto(d, n) != antes);
  }
  QCOMPARE(texto(d, "estadoAjustes"),
           QStringLiteral("2 de 5 confirmados · 1 pendente · 2 recusados"));
  // "Confirmar todos" confirms the pending one and keeps the refusals.
  clicar(d, "confirmarTodosAjustes");
  QCOMPARE(texto(d, "estadoAjustes"), QStringLiteral("3 de 5 confirmados · 2 recusados"));
  QCOMPARE(texto(d, "recusarAjuste3"), QStringLiteral("✗ Recusado"));
  // The last row's widgets are made once it is scrolled into view.
  auto* ajustes = filho<QTableWidget>(d, "tabelaAjustes");
  // Row 5 was already confirmed by the button for all although it has no widgets yet: the decision
  // belongs to the state, and the buttons are made from it when the row comes into view.
  QVERIFY(!d->findChild<QPushButton*>(QStringLiteral("confirmarAjuste5")));
  ajustes->scrollToBottom();
  QTRY_COMPARE(texto(d, "confirmarAjuste5"), QStringLiteral("✓ Confirmado"));
  QStringList marcas;
  // Each mark reads number, state and sign: "3:2-" is the third adjustment, refused, a trim. A
  // plus would be an extension; this limit lets through trims alone.
  for (const MarcaAjuste& m : j.e.minimapa->marcasAjuste)
    marcas << QStringLiteral("%1:%2%3").arg(m.numero).arg(m.estado).arg(m.alongado ? "+" : "-");
  QCOMPARE(marcas, (QStringList{"1:1-", "2:1-", "3:2-", "4:2-", "5:1-"}));

  // A line left out takes its adjustments out of the table; the decisions stay.
  const int antes = int(j.e.decisoesAjustes.size());
  auto* f = filho<QTableWidget>(d, "tabelaFeicoes");
  QTest::mouseClick(f->cellWidget(3, 0)->findChild<QCheckBox*>(), Qt::LeftButton);  // Cerca c
  QCOMPARE(filho<QTableWidget>(d, "tabelaAjustes")->rowCount(), 2);
  // Keeping the decisions of a line that was left out means that they are still there if the line
  // is included again.
  QCOMPARE(int(j.e.decisoesAjustes.size()), antes);
}

// A gleba's figures with their thousands points, in the Brazilian form as the window's other
// texts (a square of 596.557,5828 m², the area of a real survey).
void TstPerimetroJanela::revisaoAreasMilhares() {
  QStringList nomes;
  QList<QPointF> pos;
  // The side is about 772.37 m, so the perimeter is 4 x 772.3714 = 3089.49 and crosses the
  // thousand, as the area does. The fifth point repeats the first and closes the fence, which is
  // why four vertices are counted.
  const double a = std::sqrt(596557.5828);
  linha(nomes, pos, "cerca", {{0, 0}, {a, 0}, {a, a}, {0, a}, {0, 0}});
  Janela j(*w, nomes, pos);
  QCOMPARE(texto(j.d, "infoPerimetro"),
           QStringLiteral("4 vértices · 59,6558 ha (596.557,58 m²) · 3.089,49 m, no plano UTM"));
}

void TstPerimetroJanela::revisaoAreas() {
  // A closed fence of 987.654 m²: its figures; a click outside it chooses nothing.
  const double lado = std::sqrt(987.654);
  QStringList nomes;
  QList<QPointF> pos;
  linha(nomes, pos, "cerca", {{0, 0}, {lado, 0}, {lado, lado}, {0, lado}, {0, 0}});
  Janela j(*w, nomes, pos);
  // The expected length is computed, about 125.71, with the decimal point turned into a comma. It
  // stays below a thousand, so no thousands point is needed here.
  const QString perimetro = QString::number(4 * lado, 'f', 2).replace('.', ',');
  QCOMPARE(
      texto(j.d, "infoPerimetro"),
      QStringLiteral("4 vértices · 0,0988 ha (987,65 m²) · %1 m, no plano UTM").arg(perimetro));

  QCOMPARE(j.e.minimapa->areaEscolhida, 0);
  for (const char* n : {"inserirVerticesPerimetro", "iniciarFluxoPerimetro"})
    QVERIFY(filho<QPushButton>(j.d, n)->isEnabled());
  // A click outside the only area clears the choice that was made automatically. The four buttons
  // checked next, which work on a perimeter, are then disabled, while inserting the lines alone
  // stays possible. A click in the middle of the square brings area 0 back.
  clicarNoMapa(j.e.minimapa, kOrigem + QPointF(-5, -5));
  QCOMPARE(j.e.minimapa->areaEscolhida, -1);
  QCOMPARE(texto(j.d, "infoPerimetro"),
           QStringLiteral("1 áreas fechadas — clique no minimapa na área do imóvel."));
  for (const char* n : {"inserirVerticesPerimetro", "inserirConfrontantePerimetro",
                        "inserirTabelaPerimetro", "iniciarFluxoPerimetro"})
    QVERIFY(!filho<QPushButton>(j.d, n)->isEnabled());
  QVERIFY(filho<QPushButton>(j.d, "inserirPerimetroInteligente")->isEnabled());
  clicarNoMapa(j.e.minimapa, kOrigem + QPointF(lado / 2, lado / 2));
  QCOMPARE(j.e.minimapa->areaEscolhida, 0);
}

void TstPerimetroJanela::revisaoTextos_data() {
  QTest::addColumn<QString>("feicaoCerca");  // the feature name of the line adjusted
  QTest::addColumn<QString>("feicaoAlvo");   // the feature name of the line that stops it
  QTest::addColumn<bool>("escuro");
  QTest::addColumn<QString>("rico");
  QTest::addColumn<QString>("dica");
  // The measured part is bold and the line that stops it goes below in grey. The grey depends on
  // the theme, which is the one difference between this row and the next.
  QTest::newRow("trim, dark")
      << "Cerca"
      << "Cerca" << true
      << "<div style=''>Cerca a — fim <b>aparado 2,00 m</b></div><div style='color:#9aa3ab'>na "
         "Cerca b</div>"
      << "Cerca a: fim aparado 2,00 m em Cerca b";
  QTest::newRow("trim, classic")
      << "Cerca"
      << "Cerca" << false
      << "<div style=''>Cerca a — fim <b>aparado 2,00 m</b></div><div style='color:#5f6770'>na "
         "Cerca b</div>"
      << "Cerca a: fim aparado 2,00 m em Cerca b";
  // Names come from the user's code list, so their markup signs are escaped in the label. The tool
  // tip is wrapped in a qt element when it holds escapes, so that Qt treats it as rich text and
  // shows the signs as typed; plain names keep a plain tool tip.
  QTest::newRow("names that look like markup show as typed")
      << "<b>Cerca</b>"
      << "<img src=\"x.png\">" << true
      << "<div style=''>&lt;b&gt;Cerca&lt;/b&gt; a — fim <b>aparado 2,00 m</b></div><div "
         "style='color:#9aa3ab'>na &lt;img src=&quot;x.png&quot;&gt; b</div>"
      << "<qt>&lt;b&gt;Cerca&lt;/b&gt; a: fim aparado 2,00 m em &lt;img src=&quot;x.png&quot;&gt; "
         "b</qt>";
  // The line break in the name keeps the sentence from being split into its two parts. The whole
  // text then goes, escaped, into the first block and the second stays empty, so nothing is lost
  // or shown raw.
  QTest::newRow("no expected shape: whole, escaped, one line")
      << "Cerca"
      << "Muro <i>\nvelho" << true
      << "<div style=''>Cerca a: fim aparado 2,00 m em Muro &lt;i&gt;\nvelho b</div><div "
         "style='color:#9aa3ab'></div>"
      << "<qt>Cerca a: fim aparado 2,00 m em Muro &lt;i&gt;\nvelho b</qt>";
}

void TstPerimetroJanela::revisaoTextos() {
  QFETCH(QString, feicaoCerca);
  QFETCH(QString, feicaoAlvo);
  QFETCH(bool, escuro);
  QFETCH(QString, rico);
  QFETCH(QString, dica);
  // Fence a runs 2 m past the line of the second code, named as the row says.
  QList<Feicoes::Codigo> codigos = Feicoes::codigosPadrao();
  // Entry 2 is the code that the "cerca" names use. The second code is a copy of it with its own
  // prefix and name, so both lines behave alike and differ in the text alone. The list is saved
  // before the Janela is built because its constructor loads the saved codes.
  codigos[2].feicao = feicaoCerca;
  Feicoes::Codigo alvo = codigos[2];
  alvo.prefixos = {QStringLiteral("alvo")};
  alvo.feicao = feicaoAlvo;
  codigos.append(alvo);
  Feicoes::salvarCodigos(codigos);
  w->applyDarkTheme(escuro);
  QStringList nomes;
  QList<QPointF> pos;
  // Fence a runs to 102 and the other line crosses at 100, which gives the 2.00 m trim of the
  // expected texts. The crossing line overhangs by 50 m on both sides, far above the limit of 5,
  // so row 0 is the only adjustment.
  linha(nomes, pos, "cerca", {{0, 0}, {0, 102}});
  linha(nomes, pos, "alvob", {{-50, 100}, {50, 100}});
  MrvdFile::settings()->setValue(QStringLiteral("Feicoes/limite"), 5.0);
  Janela j(*w, nomes, pos);
  QLabel* l = rotuloDaLinha(j.d, 0);
  QVERIFY(l);
  QCOMPARE(l->text(), rico);
  QCOMPARE(l->textFormat(), Qt::RichText);
  QCOMPARE(l->toolTip(), dica);
  QVERIFY(!l->wordWrap());
  // The label covers its cell, so it has to let mouse events through; otherwise a click on the
  // text would not reach the table and select the row.
  QVERIFY(l->testAttribute(Qt::WA_TransparentForMouseEvents));
  QCOMPARE(l->contentsMargins(), QMargins(6, 3, 4, 3));
  // Shown as typed: the feature's name in the label's plain text.
  QVERIFY2(html(l->text()).contains(feicaoAlvo.section('\n', 0, 0)), qPrintable(html(l->text())));
  // The table item below the label keeps the same sentence as plain text with a fully transparent
  // colour, so it is not drawn a second time behind the rich text. Its background still shows and
  // marks the pending row, lighter in the dark theme with alpha 60. The text is copied before the
  // replacement so the result itself is not altered.
  auto* baixo = filho<QTableWidget>(j.d, "tabelaAjustes")->item(0, 1);
  QCOMPARE(baixo->text(), QString(j.e.resultado.ajustes[0].texto).replace(": ", " — "));
  QCOMPARE(baixo->foreground().color().alpha(), 0);
  QCOMPARE(baixo->background().color(), QColor(255, 246, 204, escuro ? 60 : 255));
  w->applyDarkTheme(true);
}

// ---- the typing pause -----------------------------------------------------------------------

void TstPerimetroJanela::limiteDigitado() {
  QStringList nomes;
  QList<QPointF> pos;
  levantamento(nomes, pos);
  Janela j(*w, nomes, pos);
  // Filling the window recomputed once, not once per cell of the features table.
  QCOMPARE(j.recalculos, 1);
  auto* limite = filho<QDoubleSpinBox>(j.d, "limiteAlongar");
  limite->setFocus();
  const int antes = j.recalculos;
  // Selecting the old text first makes the digits replace it. The value follows the keys at once,
  // while the recompute waits: the counter is unchanged and the 200 ms timer runs, so typing three
  // digits costs one recompute.
  QTest::keyClick(limite, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(limite, QStringLiteral("120"));
  QCOMPARE(limite->value(), 120.0);
  QCOMPARE(j.recalculos, antes);
  QVERIFY(j.e.adiamento->isActive());
  QCOMPARE(j.e.adiamento->interval(), 200);
  QTRY_VERIFY(!j.e.adiamento->isActive());
  QCOMPARE(j.recalculos, antes + 1);
  // A row's offset typed in the same way: one recompute, after the pause.
  auto* off =
      qobject_cast<QDoubleSpinBox*>(filho<QTableWidget>(j.d, "tabelaFeicoes")->cellWidget(0, 4));
  off->setFocus();
  QTest::keyClick(off, Qt::Key_A, Qt::ControlModifier);
  // The result is compared with the value the box holds and not with the typed text, so the box's
  // own rounding does not matter.
  QTest::keyClicks(off, QStringLiteral("7,25"));
  QCOMPARE(j.recalculos, antes + 1);
  QTRY_VERIFY(!j.e.adiamento->isActive());
  QCOMPARE(j.recalculos, antes + 2);
  // Object 0 is the road's axis and object 1 its left border. The road's first point is at local
  // northing 0, so the border's first point lies north of it by exactly the offset.
  QCOMPARE(j.e.resultado.objetos[1].nome, QStringLiteral("Estrada a (borda esquerda)"));
  QCOMPARE(j.e.resultado.objetos[1].pontos.first().y() - kOrigem.y(), off->value());
}

// ---- a large survey off the GUI thread ---------------------------------------------------

void TstPerimetroJanela::grandeEmSegundoPlano() {
  // 26 fences of 850 vertices: 22,074 segments, each fence 3 m short of a road at both ends.
  QStringList nomes;
  QList<QPointF> pos;
  // The roads keep their default borders 5 m to either side, at 5 and 8995. The fences run from 8
  // to 8992, hence the 3 m gap at both ends and 26 x 2 = 52 adjustments. The half metre zigzag in
  // the easting makes each fence vertex a real bend.
  linha(nomes, pos, "estr", {{-20, 0}, {280, 0}});
  linha(nomes, pos, "estrb", {{-20, 9000}, {280, 9000}});
  for (int k = 0; k < 26; ++k) {
    QList<QPointF> cerca;
    for (int i = 0; i < 850; ++i) cerca << QPointF(k * 10 + (i % 2) * 0.5, 8 + i * (8984.0 / 849));
    linha(nomes, pos, QStringLiteral("cerca%1").arg(QChar('a' + k)), cerca);
  }
  Janela j(*w, nomes, pos);
  QTRY_VERIFY_WITH_TIMEOUT(!j.e.calculando, TimeScale::timeout(60000));
  QCOMPARE(j.e.resultado.ajustes.size(), 52);
  // A limit below the gaps: the recompute goes to the pool and the window keeps answering.
  // Every thread of the pool is held busy first, so the recompute cannot end until the test
  // lets it: the window answers an event meanwhile, still computing.
  QThreadPool* pool = WorkerPool::shared();
  const int threads = pool->maxThreadCount();
  // The first semaphore counts the blocking tasks that have started, the second holds them.
  // Waiting for as many starts as there are threads proves that the pool is full before the
  // recompute is queued.
  QSemaphore ocupadas, soltar;
  for (int i = 0; i < threads; ++i)
    pool->start([&] {
      ocupadas.release();
      soltar.acquire();
    });
  // Releases the blocked threads if a check returns early, which would otherwise leave them
  // waiting on semaphores of a function that has ended. It is declared after the semaphores, so it
  // runs before they are destroyed.
  auto liberar = qScopeGuard([&] { soltar.release(threads); });
  QVERIFY(ocupadas.tryAcquire(threads, int(TimeScale::timeout(60000))));
  filho<QDoubleSpinBox>(j.d, "limiteAlongar")->setValue(2.5);
  // Changing the limit started the typing pause. The timer is stopped and the recompute called by
  // hand, so exactly one is queued and its moment is known.
  j.e.adiamento->stop();
  j.e.recalcular();
  QVERIFY(j.e.calculando);
  QCOMPARE(texto(j.d, "estadoAjustes"), QStringLiteral("Calculando…"));
  for (const char* n : kInsercao) QVERIFY(!filho<QPushButton>(j.d, n)->isEnabled());
  QVERIFY(!filho<QPushButton>(j.d, "confirmarTodosAjustes")->isEnabled());
  // The queued call runs only if the GUI thread returns to its event loop. Seeing it run while the
  // state is still computing is the proof that the window does not wait for the result.
  bool atendido = false;
  QMetaObject::invokeMethod(
      j.d, [&] { atendido = true; }, Qt::QueuedConnection);
  QTRY_VERIFY_WITH_TIMEOUT(atendido, TimeScale::timeout(60000));
  QVERIFY(j.e.calculando);
  QCOMPARE(texto(j.d, "estadoAjustes"), QStringLiteral("Calculando…"));
  // The guard is dismissed first, so the permits are released once, here, and not again at the end
  // of the function.
  liberar.dismiss();
  soltar.release(threads);
  QTRY_VERIFY_WITH_TIMEOUT(!j.e.calculando, TimeScale::timeout(60000));
  QCOMPARE(j.e.resultado.ajustes.size(), 0);
  QCOMPARE(texto(j.d, "estadoAjustes"), QStringLiteral("Nenhuma ponta alongada ou aparada."));

  // Two changes in a row: the older result (no adjustment) is dropped, the newest applied
  // whole; the insertion waits for it and takes it.
  filho<QDoubleSpinBox>(j.d, "limiteAlongar")->setValue(2);
  j.e.adiamento->stop();
  j.e.recalcular();
  filho<QDoubleSpinBox>(j.d, "limiteAlongar")->setValue(4);
  // Waits for the newest result, including the change whose typing pause has not run out: here the
  // timer is not stopped and no recompute is called by hand.
  PI::concluirRecalculo(j.e);
  QVERIFY(!j.e.calculando);
  QCOMPARE(j.e.resultado.ajustes.size(), 52);
  // 26 fences plus three objects for each of the two roads: the axis and two borders.
  QCOMPARE(j.e.resultado.objetos.size(), 26 + 6);
  PI::confirmarTodos(j.e);
  PI::concluirRecalculo(j.e);
  j.e.inserirResultado();
  QCOMPARE(int(w->canvas()->polylines.size()), 26 + 6);
  // The last fence extended to the first road's edge, as the final result holds.
  QVERIFY(std::abs(w->canvas()->polylines.back().first().y() - kOrigem.y() - 5) < 1e-6);
}

// ---- an adjustment focused --------------------------------------------------------------------

void TstPerimetroJanela::focarAjuste_data() {
  QTest::addColumn<QList<QPointF>>("trecho");
  QTest::addColumn<double>("escala");
  // The stretch (0, 0) to (6, 8) is 10 m long. The view keeps at least 120 m over the minimap's
  // smaller side of 380 px, so a short adjustment is still seen with its surroundings.
  QTest::newRow("10 m: the 120 m floor") << QList<QPointF>{{0, 0}, {6, 8}} << 380.0 / 120;
  // For 100 m the view spans 250 m, two and a half times the stretch, which is above the floor;
  // the same factor on 10 m would give 25 m.
  QTest::newRow("100 m due east") << QList<QPointF>{{0, 0}, {100, 0}} << 380.0 / 250;
}

void TstPerimetroJanela::focarAjuste() {
  QFETCH(QList<QPointF>, trecho);
  QFETCH(double, escala);
  QStringList nomes;
  QList<QPointF> pos;
  quadrado(nomes, pos, 3.42);
  MrvdFile::settings()->setValue(QStringLiteral("Feicoes/limite"), 5.0);
  Janela j(*w, nomes, pos);
  MinimapaFeicoes* m = j.e.minimapa;
  // The expected scales are based on 380 px, so the size is pinned and the layout gets a moment to
  // apply it before the click.
  m->setFixedSize(460, 380);
  QTest::qWait(10);
  QList<QPointF> absoluto;
  for (const QPointF& p : trecho) absoluto << kOrigem + p;
  // Replaces the stretch in the result directly, so the scale can be tested with round lengths
  // without building a survey for each. The click that follows reads this value.
  j.e.resultado.ajustes[0].trecho = absoluto;
  auto* t = filho<QTableWidget>(j.d, "tabelaAjustes");
  QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier,
                    t->visualRect(t->model()->index(0, 0)).center());
  QCOMPARE(m->escala, escala);
  QCOMPARE(m->ajusteDestacado, 0);
  QVERIFY(m->vistaDoUsuario);
  const QPointF centro = (absoluto.first() + absoluto.last()) / 2;
  QCOMPARE(m->centro, centro);
  // A row that does not exist changes nothing.
  PI::focarAjuste(j.e, 5, 0);
  QCOMPARE(m->escala, escala);
}

// ---- linking by hand on the real minimap --------------------------------------------------

void TstPerimetroJanela::ligarPontos() {
  QStringList nomes;
  QList<QPointF> pos;
  linha(nomes, pos, "cerca", {{0, 0}, {100, 0}});
  // The four points without a code get indices 2 to 5, after the two of the fence; the index lists
  // below refer to these.
  for (int i = 0; i < 4; ++i) {
    nomes << QStringLiteral("P%1").arg(i + 1);
    pos << kOrigem + QPointF(20 * i, 40 + 5 * i);
  }
  Janela j(*w, nomes, pos);
  MinimapaFeicoes* m = j.e.minimapa;
  auto* ligar = filho<QPushButton>(j.d, "ligarPontos");
  MrvdTestResponder r;
  // One click, then unchecked: nothing made, the mode left.
  QTest::mouseClick(ligar, Qt::LeftButton);
  QVERIFY(m->modoLigacao);
  clicarNoMapa(m, pos[2]);
  QCOMPARE(m->caminhoLigacao, QList<QPointF>{pos[2]});
  QTest::mouseClick(ligar, Qt::LeftButton);
  QVERIFY(!m->modoLigacao && m->caminhoLigacao.isEmpty() && j.e.linhasManuais.isEmpty());
  // Backspace with nothing clicked changes nothing; after two clicks it takes the last off.
  QTest::mouseClick(ligar, Qt::LeftButton);
  QTest::keyClick(m, Qt::Key_Backspace);
  QVERIFY(m->modoLigacao && j.e.cliquesLigacao.isEmpty());
  clicarNoMapa(m, pos[2]);
  clicarNoMapa(m, pos[3]);
  QTest::keyClick(m, Qt::Key_Backspace);
  // Two clicks and one undo leave the first. The list keeps indices of survey points, not
  // coordinates.
  QCOMPARE(j.e.cliquesLigacao, QList<int>{2});
  // Esc only leaves the mode: the dialog stays.
  QTest::keyClick(m, Qt::Key_Escape);
  QVERIFY(!m->modoLigacao && !ligar->isChecked());
  QVERIFY(j.d->isVisible());
  // Three clicks, then unchecked: an open line of the feature chosen.
  r.text(QStringLiteral("Muro"));
  QTest::mouseClick(ligar, Qt::LeftButton);
  for (int i = 2; i <= 4; ++i) clicarNoMapa(m, pos[i]);
  QTest::mouseClick(ligar, Qt::LeftButton);
  QCOMPARE(r.calls().last().text, QStringLiteral("Feição da linha (3 pontos):"));
  QCOMPARE(j.e.linhasManuais.size(), 1);
  QCOMPARE(j.e.linhasManuais[0].indices, (QList<int>{2, 3, 4}));
  QCOMPARE(j.e.linhasManuais[0].codigo, 3);
  // A right click finishes too; a click on the first of three closes the line.
  r.text(QStringLiteral("Vala")).text(QStringLiteral("Divisa"));
  QTest::mouseClick(ligar, Qt::LeftButton);
  clicarNoMapa(m, pos[3]);
  clicarNoMapa(m, pos[5]);
  // The right click lands on point 4, yet the line made is 3 and 5: it ends the line and does not
  // add the point below it.
  clicarNoMapa(m, pos[4], Qt::RightButton);
  QCOMPARE(j.e.linhasManuais.size(), 2);
  QCOMPARE(j.e.linhasManuais[1].indices, (QList<int>{3, 5}));
  QTest::mouseClick(ligar, Qt::LeftButton);
  // The closing click repeats index 2 in the stored line, while the question counts the three
  // different points. No further click on the button is needed: closing the line finishes it.
  for (int i : {2, 3, 5, 2}) clicarNoMapa(m, pos[i]);
  QCOMPARE(r.calls().last().text, QStringLiteral("Feição da linha (3 pontos, fechada):"));
  QCOMPARE(j.e.linhasManuais.size(), 3);
  QCOMPARE(j.e.linhasManuais[2].indices, (QList<int>{2, 3, 5, 2}));
  QCOMPARE(r.pending(), 0);
  // Row 0 is the coded fence and rows 1 to 3 are the manual lines in the order they were made.
  QCOMPARE(filho<QTableWidget>(j.d, "tabelaFeicoes")->item(3, 1)->text(),
           QStringLiteral("Divisa a (manual)"));
}

// ---- the minimap on its own -----------------------------------------------------------------

void TstPerimetroJanela::minimapaRoda() {
  MinimapaFeicoes m;
  m.resize(460, 380);
  m.show();
  QVERIFY(QTest::qWaitForWindowExposed(&m));
  m.centro = QPointF(1000, 2000);
  int pedidos = 0, geracao = -1;
  m.sateliteLigado = true;
  // Replaces the real image request by a counter. The size asked for is in device pixels, so a
  // screen with a ratio of 2 has to ask for 920 x 760.
  m.pedirImagem = [&](const QRectF&, const QSize& px, int g) {
    ++pedidos;
    geracao = g;
    QCOMPARE(px, QSize(460, 380) * m.devicePixelRatioF());
  };
  const auto roda = [&](const QPoint& onde, const QPoint& angulo) {
    QWheelEvent ev(QPointF(onde), QPointF(m.mapToGlobal(onde)), QPoint(), angulo, Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&m, &ev);
  };
  const QPoint cursor(100, 70);
  // The world point under the cursor is taken before and after the step: zooming has to keep it in
  // place, which means the centre moves along with the scale.
  const QPointF antes = m.mundo(QPointF(cursor));
  roda(cursor, QPoint(0, 120));
  QCOMPARE(m.escala, 1.25);
  const QPointF depois = m.mundo(QPointF(cursor));
  QVERIFY(std::abs(depois.x() - antes.x()) < 1e-6 && std::abs(depois.y() - antes.y()) < 1e-6);
  QVERIFY(m.vistaDoUsuario);
  // A step is a factor of 1.25, and back is 0.8, its exact inverse, so one step in and one out
  // return to 1.
  roda(cursor, QPoint(0, -120));
  QCOMPARE(m.escala, 1.0);
  roda(cursor, QPoint(120, 0));  // a horizontal wheel zooms out
  QCOMPARE(m.escala, 0.8);
  // Three steps: the request waits for the timer, then one goes with the next generation.
  QCOMPARE(pedidos, 0);
  QVERIFY(m.timerImagem.isActive());
  QCOMPARE(m.timerImagem.interval(), 250);
  QVERIFY(m.timerImagem.isSingleShot());
  // The timer is stopped and its signal fired by hand, which avoids a 250 ms wait and proves that
  // three wheel steps end in one request, with generation 1.
  m.timerImagem.stop();
  QMetaObject::invokeMethod(&m.timerImagem, "timeout");
  QCOMPARE(pedidos, 1);
  QCOMPARE(geracao, 1);
  QVERIFY(m.carregandoImagem);
  // Resizing after the user moved the view keeps it.
  const double escala = m.escala;
  m.pontosComCodigo = {{0, 0}, {10, 10}};
  m.resize(500, 400);
  QTest::qWait(10);
  QCOMPARE(m.escala, escala);
  // An explicit fit overrides the user's view. The widget is now 500 x 400 and 40 px are kept
  // free, so a 10 m square could take 46 px/m across and 36 down; the smaller one is used so that
  // it fits both ways.
  m.enquadrar();
  QCOMPARE(m.escala, 360.0 / 10);
}

void TstPerimetroJanela::minimapaLimites() {
  MinimapaFeicoes m;
  m.resize(460, 380);
  // One point: a box of size 0 gives 340 px/m centred on it.
  m.pontosComCodigo = {{500, 600}};
  m.enquadrar();
  QCOMPARE(m.escala, 340.0);
  QCOMPARE(m.centro, QPointF(500, 600));
  // The wheel stays within 1e-6 to 1e6 px/m, also after a hundred steps.
  for (int i = 0; i < 100; ++i) {
    QWheelEvent ev(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&m, &ev);
  }
  QCOMPARE(m.escala, 1e6);
  for (int i = 0; i < 200; ++i) {
    QWheelEvent ev(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&m, &ev);
  }
  QCOMPARE(m.escala, 1e-6);
  QVERIFY(std::isfinite(m.centro.x()) && std::isfinite(m.centro.y()));
  // Points without a position take no part in the fit.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  m.pontosComCodigo = {{nan, nan}, {0, 0}, {100, 0}};
  m.enquadrar();
  // The two valid points span 100 m in width and nothing in height, so the width decides: (460 -
  // 40) / 100. A position that is not a number would otherwise spread into the box and make scale
  // and centre unusable.
  QCOMPARE(m.escala, 420.0 / 100);
  QCOMPARE(m.centro, QPointF(50, 0));
  // A scale that is not a number cannot be clamped by comparisons, so it falls back to 1; a finite
  // one beyond the range is cut to its nearer end.
  QCOMPARE(MinimapaFeicoes::escalaValida(nan), 1.0);
  QCOMPARE(MinimapaFeicoes::escalaValida(1e9), 1e6);
}

void TstPerimetroJanela::minimapaTeclasEBotoes() {
  QDialog pai;
  auto* m = new MinimapaFeicoes(&pai);
  m->resize(460, 380);
  pai.show();
  QVERIFY(QTest::qWaitForWindowExposed(&pai));
  QStringList visto;
  m->aoClicar = [&](const QPointF& p) { visto << QStringLiteral("clique %1").arg(p.x()); };
  m->aoTerminar = [&] { visto << "termina"; };
  m->aoDesfazer = [&] { visto << "desfaz"; };
  m->aoCancelar = [&] { visto << "cancela"; };
  // At a scale of 1 this centre is the middle of the 460 x 380 widget, so easting and horizontal
  // pixel are the same number and a click at 240 reports 240.
  m->centro = QPointF(230, 190);
  // Sends the key straight to the minimap and returns whether it was accepted. A key the minimap
  // ignores is passed on to its parent dialog, so the result shows if the key was kept from the
  // dialog.
  const auto tecla = [&](int k) {
    QKeyEvent ev(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(m, &ev);
    return ev.isAccepted();
  };
  // Not linking: the right button does nothing, keys go on to the dialog.
  QTest::mouseClick(m, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
  QVERIFY(!tecla(Qt::Key_Backspace));
  tecla(Qt::Key_Return);
  QCOMPARE(visto, QStringList());
  m->modoLigacao = true;
  QVERIFY(tecla(Qt::Key_Backspace));
  QVERIFY(tecla(Qt::Key_Delete));
  QVERIFY(tecla(Qt::Key_Enter));
  QVERIFY(tecla(Qt::Key_Return));
  QVERIFY(tecla(Qt::Key_Escape));
  QVERIFY(!tecla(Qt::Key_A));
  QTest::mouseClick(m, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
  QTest::mouseClick(m, Qt::LeftButton, Qt::NoModifier, QPoint(240, 190));
  QCOMPARE(visto, (QStringList{"desfaz", "desfaz", "termina", "termina", "cancela", "termina",
                               "clique 240"}));
  // Esc was accepted by the minimap while linking, so the dialog never saw it; further down, with
  // the mode off, the same key closes it.
  QVERIFY(pai.isVisible());
  // The middle button pans; its release asks for the image.
  int pedidos = 0;
  m->sateliteLigado = true;
  m->pedirImagem = [&](const QRectF&, const QSize&, int) { ++pedidos; };
  m->escala = 2;
  QTest::mousePress(m, Qt::MiddleButton, Qt::NoModifier, QPoint(100, 100));
  QTest::mouseMove(m, QPoint(120, 90));
  QTest::mouseRelease(m, Qt::MiddleButton, Qt::NoModifier, QPoint(120, 90));
  // The drag goes 20 px right and 10 px up at 2 px/m: the centre moves 10 m west and 5 m south, so
  // the ground follows the mouse.
  QCOMPARE(m->centro, QPointF(230 - 10, 190 - 5));
  QVERIFY(m->vistaDoUsuario && !m->arrastando);
  QVERIFY(m->timerImagem.isActive());
  // The point under the mouse is taken before the move pans the view.
  QCOMPARE(m->posicaoMouse, QPointF(175, 240));
  // Esc outside linking reaches the dialog, which closes.
  m->modoLigacao = false;
  tecla(Qt::Key_Escape);
  QVERIFY(!pai.isVisible());
  QCOMPARE(visto.size(), 7);
}

void TstPerimetroJanela::minimapaPintura() {
  MinimapaFeicoes m;
  m.resize(460, 380);
  m.centro = QPointF(0, 0);
  // Centre 0 and 2 px/m make the screen position (230 + 2x, 190 - 2y), so each probe can be worked
  // out by hand: (-25, 25) in the chosen area is pixel (180, 140).
  m.escala = 2;
  m.areasMapa = {{{-50, 50}, {0, 50}, {0, 0}, {-50, 0}, {-50, 50}},
                 {{10, 50}, {60, 50}, {60, 0}, {10, 0}, {10, 50}}};
  m.areaEscolhida = 0;
  const QList<QPointF> base{{-80, -60}, {-60, -60}};
  const auto marca = [](const QList<QPointF>& t, bool alongado, int estado, int numero) {
    return MarcaAjuste{t, alongado, estado, numero};
  };
  // Four markers side by side, plus one of a single point that draws nothing.
  for (int k = 0; k < 4; ++k) {
    QList<QPointF> t;
    for (const QPointF& p : base) t << p + QPointF(40 * k, 0);
    // Marker by marker: 0 is a pending trim, 1 a pending extension, 2 a confirmed trim and 3 a
    // refused trim. They stand 40 m apart, 80 px on screen, so their labels do not overlap.
    m.marcasAjuste << marca(t, k == 1, k == 2 ? 1 : k == 3 ? 2 : 0, k + 1);
  }
  // The picture is taken before and after the one-point marker is added, and the two must be
  // identical: such a marker has no direction to place a label by.
  const QImage sem = m.grab().toImage();
  m.marcasAjuste << marca({{0, -80}}, false, 0, 9);
  const QImage img = m.grab().toImage();
  QCOMPARE(img, sem);
  const qreal r = img.devicePixelRatioF();
  QCOMPARE(cor(pixel(img, QPointF(2, 2) * r)), QStringLiteral("#161b20"));
  // Inside the chosen area: magenta at alpha 55 over the background; inside the other: none.
  const auto mistura = [](int a, int b) { return (a * 55 + b * 200 + 127) / 255; };
  const QColor dentro = pixel(img, m.tela({-25, 25}) * r);
  QVERIFY2(std::abs(dentro.red() - mistura(255, 0x16)) <= 1 &&
               std::abs(dentro.green() - mistura(0, 0x1b)) <= 1 &&
               std::abs(dentro.blue() - mistura(255, 0x20)) <= 1,
           qPrintable(cor(dentro)));
  QCOMPARE(cor(pixel(img, m.tela({35, 25}) * r)), QStringLiteral("#161b20"));
  // The chosen area's edge in solid magenta.
  QCOMPARE(cor(pixel(img, m.tela({-25, 50}) * r)), QStringLiteral("#ff00ff"));
  // Each marker's label: pending trim, pending extension, confirmed, refused.
  const QStringList esperadas{"#c62828", "#b7791f", "#2e7d32", "#6e6e6e"};
  for (int k = 0; k < 4; ++k) {
    const QPointF a = m.tela(base[0] + QPointF(40 * k, 0)),
                  b = m.tela(base[1] + QPointF(40 * k, 0));
    const QPointF d = b - a;
    // The label's centre is 14 px from the middle of the stretch, at a right angle to it. For the
    // first marker the stretch runs from (70, 310) to (110, 310), which puts the centre at (90,
    // 324). The probe is 6 px lower, to read the label's fill and not the number in it.
    const QPointF centro = (a + b) / 2 + QPointF(-d.y(), d.x()) / std::hypot(d.x(), d.y()) * 14.0;
    QCOMPARE(cor(pixel(img, (centro + QPointF(0, 6)) * r)), esperadas[k]);
  }
}

// ---- a whole run from the menu ---------------------------------------------------------------

void TstPerimetroJanela::pelaJanela() {
  // The receiver export with a closed fence around a pen added to it.
  QFile base(fixture(QStringLiteral("levantamento_codificado.csv")));
  QVERIFY(base.open(QIODevice::ReadOnly));
  QByteArray conteudo;
  // Lines starting with "P" are left out. Splitting at the line feed leaves the carriage return on
  // each line, so adding the feed back restores the file's own line ends.
  for (const QByteArray& l : base.readAll().split('\n'))
    if (!l.isEmpty() && !l.startsWith("P")) conteudo += l + '\n';
  // The rows are numbered by counting the "cercad" names already written, which gives 1 to 5. The
  // last position repeats the first, so the pen is a closed line of four points.
  for (const QPointF& p : QList<QPointF>{{20, 20}, {40, 20}, {40, 40}, {20, 40}, {20, 20}})
    conteudo += QStringLiteral(
                    "cercad%1,,%2,%3,700,,0,0,0.01,0.01,0.02,FIX,SIRGAS 2000 / UTM zone "
                    "23S\r\n")
                    .arg(conteudo.count("cercad") + 1)
                    .arg(kOrigem.x() + p.x(), 0, 'f', 3)
                    .arg(kOrigem.y() + p.y(), 0, 'f', 3)
                    .toUtf8();
  const QString arquivo = pasta.filePath(QStringLiteral("fazenda santa rita.csv"));
  QFile f(arquivo);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(conteudo);
  f.close();
  CadCanvas* c = w->canvas();
  MrvdTestResponder r;
  // The answers are queued before the run starts, since the dialogs that need them open inside it
  // and wait.
  r.path(arquivo).button(QMessageBox::No);
  const int antes = WindowTest::history(*w).size();
  QVERIFY(rodar(*w, [&](QDialog* d) {
    auto* t = filho<QTableWidget>(d, "tabelaFeicoes");
    QStringList pts;
    for (int i = 0; i < t->rowCount(); ++i) {
      auto* alongar = t->cellWidget(i, 5)->findChild<QCheckBox*>();
      pts << QStringLiteral("%1 %2 %3%4")
                 .arg(t->item(i, 1)->text(), t->item(i, 2)->text())
                 .arg(alongar->isChecked())
                 .arg(alongar->isEnabled() ? "+" : "-");
    }
    // The closed pen shows 4 points and cannot move its ends; the road's offset keeps its own.
    QCOMPARE(pts, (QStringList{"Estrada a 4 0-", "Cerca a 4 1+", "Cerca b 4 1+", "Cerca c 4 1+",
                               "Curso d'água a 4 1+", "Cerca d 4 0-"}));
    // With the offset at 0 the road is a single line and its extend box becomes available; the 5
    // is typed back so the rest of the run works on the road with its borders.
    auto* off = qobject_cast<QDoubleSpinBox*>(t->cellWidget(0, 4));
    off->setFocus();
    QTest::keyClick(off, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(off, QStringLiteral("0"));
    QVERIFY(t->cellWidget(0, 5)->findChild<QCheckBox*>()->isEnabled());
    QTest::keyClick(off, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(off, QStringLiteral("5"));
    // The codes editor from its button: the fences on a layer of their own.
    WindowTest::onNextModal([&](QWidget* m) {
      QCOMPARE(m->windowTitle(), QStringLiteral("Códigos das feições"));
      auto* codigos = m->findChild<QTableWidget*>(QStringLiteral("tabelaCodigos"));
      // Row 2 is the fences' code, and the new layer has to show up in the rows of the window
      // already open, without starting the survey again. The handler is registered before the
      // click because the editor is modal and the click does not return until it closes.
      TableTyping::type(codigos, 2, 2, QStringLiteral("Cercas do sítio"));
      clicar(m, "primaryButton");
    });
    clicar(d, "editarCodigos");
    QCOMPARE(t->item(1, 3)->text(), QStringLiteral("Cercas do sítio"));
    // The boundary marks linked automatically (Divisa offered first).
    r.text(QStringLiteral("Divisa"));
    clicar(d, "ligarAutomatico");
    QCOMPARE(r.calls().last().title, QStringLiteral("Ligar Automático"));
    // A point typed by its coordinates joins the pen's line.
    WindowTest::onNextModal([&](QWidget* m) {
      QCOMPARE(m->objectName(), QStringLiteral("dialogoInserirPonto"));
      m->findChild<QLineEdit*>(QStringLiteral("nomePonto"))->setText(QStringLiteral("P9"));
      m->findChild<QDoubleSpinBox*>(QStringLiteral("estePonto"))->setValue(kOrigem.x() + 150);
      m->findChild<QDoubleSpinBox*>(QStringLiteral("nortePonto"))->setValue(kOrigem.y() + 60);
      m->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    clicar(d, "inserirPontoCoordenada");
    // The count in the title includes the typed point, so a point added by hand is part of the
    // survey from then on.
    QCOMPARE(d->windowTitle(),
             QStringLiteral("Perímetro Inteligente — fazenda santa rita.csv (27 pontos)"));
    // The marks linked, and the typed point, go into the drawing as points.
    QCOMPARE(minimapa(d)->pontosSemCodigoIncluidos,
             (QList<QPointF>{kOrigem + QPointF(0.4, 151.2), kOrigem + QPointF(199.6, 150.9),
                             kOrigem + QPointF(150, 60)}));
    // The area is the pen or the field: the field is chosen by a click outside the pen.
    clicarNoMapa(minimapa(d), kOrigem + QPointF(100, 120));
    clicar(d, "confirmarTodosAjustes");
    QVERIFY(filho<QPushButton>(d, "inserirPerimetroInteligente")->isEnabled());
    // A step cancelled: the result goes in first, the dialog comes back, nothing marked.
    WindowTest::onNextDialog(QStringLiteral("Inserir Carimbo"), [](QDialog* s) { s->reject(); });
    clicar(d, "inserirCarimboPerimetro");
    QCOMPARE(texto(d, "inserirCarimboPerimetro"), QStringLiteral("Inserir Carimbo"));
    QVERIFY(d->isVisible());
    QCOMPARE(texto(d, "inserirPerimetroInteligente"), QStringLiteral("Finalizar"));
    // With the result already in the drawing this click closes the dialog, which lets the run
    // return.
    clicar(d, "inserirPerimetroInteligente");
  }));
  QCOMPARE(r.pending(), 0);
  const QStringList linhas = WindowTest::newLines(*w, antes);
  // Exactly one such history line among those added since the run began: the linking was reported
  // once and made a single line.
  QVERIFY2(linhas.filter(QStringLiteral("Ligar Automático — 1 linha(s) de Divisa com os pontos "
                                        "sem código"))
                   .size() == 1,
           qPrintable(linhas.join('\n')));
  QVERIFY2(
      linhas.filter(QStringLiteral("perímetro com 13 vértices na camada Perímetro")).size() == 1,
      qPrintable(linhas.join('\n')));
  QVERIFY(!c->polylines.empty());
  const std::size_t objetos = c->polylines.size();
  // Undo takes the lines out; the session stays.
  QTest::keyClick(c, Qt::Key_Z, Qt::ControlModifier);
  QVERIFY(c->polylines.size() < objetos);
  const QJsonArray sessoes = PS::piSessoes(c);
  QCOMPARE(sessoes.size(), 1);
  const QJsonObject s = sessoes.at(0).toObject();
  QCOMPARE(s.value("arquivo").toString(), QStringLiteral("fazenda santa rita.csv"));
  // The steps done are recorded one by one: the insertion counts as done, the stamp does not
  // because its dialog was cancelled.
  QCOMPARE(s.value("feitos").toObject().value("inserido").toBool(), true);
  QCOMPARE(s.value("feitos").toObject().value("carimbo").toBool(), false);
  const QJsonArray manuais = s.value("manuais").toArray();
  QCOMPARE(manuais.size(), 1);
  QCOMPARE(manuais.at(0).toObject().value("feicao").toString(), QStringLiteral("Divisa"));
  // 14 points for 13 vertices: the stored perimeter repeats its first point at the end.
  QCOMPARE(PS::piPontosDe(s.value("perimetro")).size(), 14);

  // Resumed: locked, with "Finalizar", which closes without inserting again.
  const std::size_t agora = c->polylines.size();
  // The question about continuing appears during the next run, so its answer is registered first.
  // No file path is queued this time: the session supplies the survey.
  WindowTest::onNextModal([&](QWidget* m) { clicar(m, "perimetroContinuar"); });
  QVERIFY(rodar(*w, [&](QDialog* d) {
    for (const char* n :
         {"tabelaFeicoes", "tabelaAjustes", "limiteAlongar", "editarCodigos",
          "inserirPontoCoordenada", "ligarPontos", "ligarAutomatico", "confirmarTodosAjustes"})
      QVERIFY2(!d->findChild<QWidget*>(QLatin1String(n))->isEnabled(), n);
    QVERIFY(!minimapa(d)->isEnabled());
    for (const char* n :
         {"inserirVerticesPerimetro", "inserirConfrontantePerimetro", "inserirTabelaPerimetro",
          "inserirCarimboPerimetro", "iniciarFluxoPerimetro", "inserirPerimetroInteligente",
          "sateliteMinimapa"})
      QVERIFY2(d->findChild<QWidget*>(QLatin1String(n))->isEnabled(), n);
    QCOMPARE(texto(d, "inserirPerimetroInteligente"), QStringLiteral("Finalizar"));
    QVERIFY(texto(d, "infoPerimetro").endsWith(QStringLiteral(" · ✓ já inserido no desenho")));
    clicar(d, "inserirPerimetroInteligente");
  }));
  QCOMPARE(c->polylines.size(), agora);
  c->modified = false;
}

// Supplies the main function with a QApplication. The test class is declared in this source file
// and not in a header, so the code moc generates for it has to be included after it.
QTEST_MAIN(TstPerimetroJanela)
#include "tst_perimetro_janela.moc"
