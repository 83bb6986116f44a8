// The smart perimeter's sessions and its command, from the menu entry of a real main window:
// sessions stored by id and pruned, the resume list's summaries, stored sessions read back
// with their values checked; a run over a coded receiver export whose session is saved in
// the drawing, read back by Python's json and compared whole, then resumed after the drawing
// is opened again; the resume list, the workflow picked up, the files refused, the question
// about points without a code.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "base/MrvdFile.h"
#include "base/MrvdTestResponder.h"
#include "mainwindow/perimeter/PerimetroSessoes.h"
#include "mainwindow/points/ImportPontosDialog.h"
#include "tests/common/RunTool.h"
#include "tests/common/TableTyping.h"
#include "tests/mainwindow/WindowTestUtil.h"
#include "tests/mainwindow/perimeter/PerimetroJanelaTeste.h"

using namespace PerimetroTeste;
namespace PS = PerimetroSessoes;

namespace {

// Text that does not parse, or whose top level is not an object, comes back as an empty object
// with no failure here. A typo in a literal therefore shows up later, as a comparison against
// "{}".
QJsonObject objeto(const char* json) {
  return QJsonDocument::fromJson(QByteArray(json)).object();
}

// QJsonObject keeps its keys sorted, so two objects with the same members give the same text
// whatever order they were inserted in. Arrays keep their order, so a session that moved to
// another place in the list does make the texts differ.
QString compacto(const QJsonObject& o) {
  return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// A fixed moment, so the ages built from it do not depend on the day the test runs. Where the
// command itself runs against the real clock, as in nadaRemovido, the date has to be written again
// from the current time.
const QDateTime kAgora(QDate(2025, 5, 3), QTime(14, 7, 0));

// A stored session written `dias` days before kAgora.
QJsonObject antiga(const QString& id, int dias, bool concluida) {
  // With kAgora at 2025-05-03T14:07:00, `dias` = 1 gives "2025-05-02T14:07:00".
  QJsonObject s{{QStringLiteral("id"), id},
                {QStringLiteral("data"),
                 kAgora.addDays(-dias).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))}};
  // An unfinished session has no "fluxo" member at all, rather than one with "concluido" false.
  if (concluida)
    s.insert(QStringLiteral("fluxo"), QJsonObject{{QStringLiteral("concluido"), true}});
  return s;
}

// Builds a whole extraData, not just the list: assigning it to a canvas drops every other member
// that was there. The sessions keep the order of the argument, and the resume list and
// piGravarSessao both depend on that order.
QJsonObject comSessoes(const QList<QJsonObject>& sessoes) {
  QJsonArray a;
  for (const QJsonObject& s : sessoes) a.append(s);
  return QJsonObject{
      {QStringLiteral("perimetroInteligente"), QJsonObject{{QStringLiteral("sessoes"), a}}}};
}

// The fixture's rows as the session stores its points: name and the six numbers.
struct PontoArquivo {
  // The fields stand in the order of the aggregate initialisation in pontosDoArquivo: name,
  // easting, northing, elevation, then the three sigmas. Reordering them would shift the columns
  // without a compile error.
  QString nome;
  double e, n, z, sx, sy, sz;
};
// A second reading of the fixture, independent of the program's importer, to compare the stored
// points with. It splits on CRLF and plain commas, so the fixture must keep those line ends and
// have no quoted commas. A file that cannot be opened gives an empty list, which the caller's
// check for 25 points catches.
QList<PontoArquivo> pontosDoArquivo(const QString& caminho) {
  QList<PontoArquivo> l;
  QFile f(caminho);
  if (!f.open(QIODevice::ReadOnly)) return l;
  const QStringList linhas = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
  // Starts at 1 to skip the header row.
  for (int i = 1; i < linhas.size(); ++i) {
    const QStringList c = linhas[i].split(QLatin1Char(','));
    // Drops short rows, among them the empty piece that split() leaves after the last line end.
    if (c.size() < 13) continue;
    // Columns 2 to 4 are the coordinates and 8 to 10 the sigmas; the columns between them are not
    // used here.
    l.append({c[0], c[2].toDouble(), c[3].toDouble(), c[4].toDouble(), c[8].toDouble(),
              c[9].toDouble(), c[10].toDouble()});
  }
  return l;
}

// The UTM corner from which the local coordinates of these tests are measured in metres: a local
// (60, 30) is easting 312460, northing 7391830. The map is clicked with the sum, and the stored
// session holds the sum too.
const QPointF kOrigem(312400, 7391800);

// Turns a local point into the [easting, northing] pair a session stores: (0, 150) becomes
// [312400, 7391950].
QJsonArray xy(const QPointF& local) {
  return QJsonArray{kOrigem.x() + local.x(), kOrigem.y() + local.y()};
}

// The session of the drawing file as Python's json reads it, against the expected one: every
// key, every type (numbers compared to 1e-6), the id a UUID and the date ISO 8601.
QString comparadoPeloPython(const QString& arquivo, const QJsonObject& esperado, int indice) {
  // On a match the script prints two lines: "outros:" with the rest of the drawing's extra data,
  // then "igual". Otherwise a line for each difference replaces "igual". The id and date are
  // generated by the run, so only their format is checked, and both are removed before the
  // comparison. In norm() the bool test has to come before the number test, because Python's bool
  // is a kind of int and true would otherwise equal 1. Tagging each value with its type also keeps
  // "23" apart from 23.
  const RunTool::Result r = RunTool::python(
      QStringLiteral(R"(
import json, re, sys
d = json.load(open(sys.argv[1], encoding='utf-8'))
esperado = json.loads(sys.argv[2])
extra = d['extra']
s = extra['perimetroInteligente']['sessoes'][int(sys.argv[3])]
erros = []
if not re.fullmatch(r'[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}', s.get('id', '')):
    erros.append('id %r' % s.get('id'))
if not re.fullmatch(r'\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d', s.get('data', '')):
    erros.append('data %r' % s.get('data'))
for k in ('id', 'data'):
    s.pop(k, None); esperado.pop(k, None)
def norm(v):
    if isinstance(v, bool): return ['bool', v]
    if isinstance(v, (int, float)): return ['number', round(float(v), 6)]
    if isinstance(v, str): return ['string', v]
    if isinstance(v, list): return ['array', [norm(x) for x in v]]
    if isinstance(v, dict): return ['object', {k: norm(x) for k, x in sorted(v.items())}]
    return ['other', repr(v)]
a, b = norm(s), norm(esperado)
if a != b:
    for k in sorted(set(s) | set(esperado)):
        if norm(s.get(k)) != norm(esperado.get(k)):
            erros.append('%s: lido %s / esperado %s' % (k, json.dumps(s.get(k), ensure_ascii=False), json.dumps(esperado.get(k), ensure_ascii=False)))
print('outros: ' + json.dumps({k: v for k, v in extra.items() if k != 'perimetroInteligente'}, sort_keys=True))
print('\n'.join(erros) if erros else 'igual')
)"),
      {arquivo, QString::fromUtf8(QJsonDocument(esperado).toJson(QJsonDocument::Compact)),
       QString::number(indice)});
  // When the script itself fails, for instance on a missing key or a file that is not JSON, its
  // error text is returned as the result, so the caller's QCOMPARE fails and shows the traceback.
  if (r.exitCode != 0) return QString::fromUtf8(r.err);
  return QString::fromUtf8(r.out).trimmed();
}

// A QVERIFY2 that fails here leaves only this helper: the test is marked as failed, but the caller
// goes on with its next line. If the click opens a modal dialog, the call comes back only after
// that dialog is closed, so whatever must act on the dialog has to be set up before.
void clicar(QWidget* d, const char* nome) {
  auto* b = d->findChild<QPushButton*>(QLatin1String(nome));
  QVERIFY2(b, nome);
  QTest::mouseClick(b, Qt::LeftButton);
}

// Looks the widget up anew on each call, so it still works when the dialog has replaced its
// buttons since the last one. A name found neither as a button nor as a label gives "(sem nome)"
// with the name in it, which makes the comparison fail with a readable text instead of
// dereferencing null.
QString texto(QWidget* d, const char* nome) {
  if (auto* b = d->findChild<QPushButton*>(QLatin1String(nome))) return b->text();
  if (auto* l = d->findChild<QLabel*>(QLatin1String(nome))) return l->text();
  return QStringLiteral("(sem %1)").arg(QLatin1String(nome));
}

// A points file written into the test's folder.
QString escrito(const QTemporaryDir& pasta, const QString& nome, const QByteArray& conteudo) {
  // Opening for writing truncates, so data rows that use one name, such as the "cerca22.csv" of
  // desenhoCheioDeOutroFuso, each start from their own content.
  const QString caminho = pasta.filePath(nome);
  QFile f(caminho);
  if (f.open(QIODevice::WriteOnly)) f.write(conteudo);
  return caminho;
}

// Reads one value of the session at the end of the list, where a newly stored id is appended.
// Numbers come back as text, so 23 gives "23"; a missing key gives "0", and an empty list gives
// "(nenhuma)", so that no session at all cannot be mistaken for a zone of 0.
QString ultimaSessaoDe(CadCanvas* c, const char* chave) {
  const QJsonArray s = PS::piSessoes(c);
  if (s.isEmpty()) return QStringLiteral("(nenhuma)");
  const QJsonValue v = s.last().toObject().value(QLatin1String(chave));
  return v.isString() ? v.toString() : QString::number(v.toDouble());
}

}  // namespace

// QtTest runs the private slots in the order of declaration and calls init() and cleanup() around
// each data row, so every row starts with a main window of its own. A slot whose name ends in
// _data fills the table for the slot of the same name. The window is owned here and may already be
// gone when cleanup() runs.
class TstPerimetroComando : public QObject {
  Q_OBJECT
  std::unique_ptr<MainWindow> w;
  // One folder for the whole test object, removed with it. Files stay from one test to the next,
  // so different tests use different names.
  QTemporaryDir pasta;

 private slots:
  void init();
  void cleanup();
  void gravar_data();
  void gravar();
  void resumo_data();
  void resumo();
  void pontos_data();
  void pontos();
  void leitura_data();
  void leitura();
  void sessaoGuardadaEReaberta();
  void listaDeRetomada();
  void fluxoRetomado_data();
  void fluxoRetomado();
  void arquivos_data();
  void arquivos();
  void fusoPerguntado_data();
  void fusoPerguntado();
  void sessaoSemFuso_data();
  void sessaoSemFuso();
  void desenhoCheioDeOutroFuso_data();
  void desenhoCheioDeOutroFuso();
  void semCodigo_data();
  void semCodigo();
  void cotaNaoFinitaMostrada();
  void nadaRemovido();
  void desenhoFechadoNoDialogo();
  void janelaFechadaNoDialogo();
};

// The settings are cleared before the window is made, so nothing an earlier test left there, such
// as the last UTM zone used, reaches the new window. A test that needs a stored setting writes it
// after this.
void TstPerimetroComando::init() {
  WindowTest::settings().clear();
  w = WindowTest::makeWindow();
  QVERIFY(w);
}

// The modified flag is dropped before the window is destroyed, so a test's changes do not count as
// unsaved work. The window is tested for null because janelaFechadaNoDialogo destroys it itself.
void TstPerimetroComando::cleanup() {
  if (w && w->canvas()) w->canvas()->modified = false;
  w.reset();
}

// ---- storing ------------------------------------------------------------------------------

void TstPerimetroComando::gravar_data() {
  // The columns are the drawing's extra data before, the session to store, and the whole extra
  // data expected after. Comparing all of it also shows that members next to the session list are
  // left alone.
  QTest::addColumn<QJsonObject>("extra");
  QTest::addColumn<QJsonObject>("sessao");
  QTest::addColumn<QJsonObject>("depois");
  QTest::newRow("no member: both levels made, the rest kept")
      << objeto(R"({"outro":{"a":[1,"b"]}})") << objeto(R"({"id":"s1","v":1})")
      << objeto(
             R"({"outro":{"a":[1,"b"]},"perimetroInteligente":{"sessoes":[{"id":"s1","v":1}]}})");
  // A "perimetroInteligente" that is not an object is replaced: the number 5 gives way to a new
  // object holding the list.
  QTest::newRow("member of another type")
      << objeto(R"({"perimetroInteligente":5})") << objeto(R"({"id":"s1"})")
      << objeto(R"({"perimetroInteligente":{"sessoes":[{"id":"s1"}]}})");
  // The session with id "a" keeps its first place and "b" stays after it. The sibling member
  // "outro" inside "perimetroInteligente" survives as well.
  QTest::newRow("same id: in place, new content")
      << objeto(
             R"({"perimetroInteligente":{"outro":true,"sessoes":[{"id":"a","v":1},{"id":"b"}]}})")
      << objeto(R"({"id":"a","v":2})")
      << objeto(
             R"({"perimetroInteligente":{"outro":true,"sessoes":[{"id":"a","v":2},{"id":"b"}]}})");
  QTest::newRow("two with the id: only the first replaced")
      << objeto(R"({"perimetroInteligente":{"sessoes":[{"id":"a","v":1},{"id":"a","v":2}]}})")
      << objeto(R"({"id":"a","v":3})")
      << objeto(R"({"perimetroInteligente":{"sessoes":[{"id":"a","v":3},{"id":"a","v":2}]}})");
  // {"v":9} has no id, and neither has {"x":1}, so both read as "" and match. The first match is
  // replaced and the later {"id":""} stays, giving [{"v":9},{"id":""}].
  QTest::newRow("no id reads as the empty one")
      << objeto(R"({"perimetroInteligente":{"sessoes":[{"x":1},{"id":""}]}})")
      << objeto(R"({"v":9})")
      << objeto(R"({"perimetroInteligente":{"sessoes":[{"v":9},{"id":""}]}})");

  // Every session stays, finished or not, whatever its age and however many there are.
  const QJsonObject nova{{QStringLiteral("id"), QStringLiteral("nova")}};
  // Has no "fluxo" member but all five flags in "feitos" set, so it is complete by its flags
  // rather than by a concluded workflow. The next one differs from it in the stamp being false and
  // in its age of 300 days.
  QJsonObject inseridaCompleta = antiga(QStringLiteral("ic"), 181, false);
  inseridaCompleta.insert(QStringLiteral("feitos"),
                          objeto(R"({"inserido":true,"vertices":true,"confrontante":true,)"
                                 R"("tabela":true,"carimbo":true})"));
  QJsonObject inseridaIncompleta = antiga(QStringLiteral("ii"), 300, false);
  inseridaIncompleta.insert(QStringLiteral("feitos"),
                            objeto(R"({"inserido":true,"vertices":true,"confrontante":true,)"
                                   R"("tabela":true,"carimbo":false})"));
  QTest::newRow("old finished and unfinished ones all kept")
      << comSessoes({antiga("f181", 181, true), antiga("u400", 400, false),
                     antiga("f180", 180, true), inseridaCompleta, inseridaIncompleta})
      << nova
      << comSessoes({antiga("f181", 181, true), antiga("u400", 400, false),
                     antiga("f180", 180, true), inseridaCompleta, inseridaIncompleta, nova});
  // Shares the id of the stored session and is a finished one of 500 days. Storing it over itself
  // must leave exactly one entry with the same content: neither a second copy nor a removal
  // because of its age.
  QJsonObject velhaPropria = antiga(QStringLiteral("nova"), 500, true);
  QTest::newRow("the session stored again stays in place")
      << comSessoes({velhaPropria}) << velhaPropria << comSessoes({velhaPropria});

  // Finished and unfinished sessions alternate: s0 is finished and 200 days old, s1 unfinished and
  // 1 day old, s2 finished and 201 days old. Because the lists are compared as text, taking any
  // one of them out of the middle would show.
  QList<QJsonObject> vinteQuatro;
  for (int i = 0; i < 24; ++i) {
    // Finished ones of 200 to 211 days, unfinished ones of 1 to 12 days.
    const bool concluida = i % 2 == 0;
    vinteQuatro << antiga(QStringLiteral("s%1").arg(i), concluida ? 200 + i / 2 : 1 + i / 2,
                          concluida);
  }
  QList<QJsonObject> vinteCinco = vinteQuatro;
  vinteCinco << nova;
  QTest::newRow("25 stored, 25 kept") << comSessoes(vinteQuatro) << nova << comSessoes(vinteCinco);
  // Unfinished sessions of 900 to 920 days. With the new one appended there are 22, all expected
  // to remain and in the same order.
  QList<QJsonObject> abertas;
  for (int i = 0; i < 21; ++i) abertas << antiga(QStringLiteral("a%1").arg(i), 900 + i, false);
  QList<QJsonObject> abertasDepois = abertas;
  abertasDepois << nova;
  QTest::newRow("22 unfinished: all kept")
      << comSessoes(abertas) << nova << comSessoes(abertasDepois);
}

void TstPerimetroComando::gravar() {
  QFETCH(QJsonObject, extra);
  QFETCH(QJsonObject, sessao);
  QFETCH(QJsonObject, depois);
  // A canvas without a main window is enough: the session functions work on its extraData.
  CadCanvas c;
  c.extraData = extra;
  PS::piGravarSessao(&c, sessao);
  QCOMPARE(compacto(c.extraData), compacto(depois));
  // Storing a session counts as a change to be saved, but it pushes no undo snapshot, so undo in
  // the drawing does not take a session away.
  QVERIFY(c.modified);
  QVERIFY(c.undoSnapshots.empty());
  // A null canvas is accepted: storing does nothing and reading gives an empty list. The command
  // can lose its drawing while a dialog is open, as desenhoFechadoNoDialogo shows.
  PS::piGravarSessao(nullptr, sessao);
  QCOMPARE(PS::piSessoes(nullptr), QJsonArray());
}

// ---- the summary --------------------------------------------------------------------------

void TstPerimetroComando::resumo_data() {
  QTest::addColumn<QJsonObject>("sessao");
  QTest::addColumn<QString>("texto");
  // Empty objects are enough, because the summary uses only the number of points and reads nothing
  // from them.
  QJsonArray pontos212;
  for (int i = 0; i < 212; ++i) pontos212.append(QJsonObject());
  // The path is cut to its file name, the ISO date is rewritten as 03/05/2025 14:07, only the
  // vertices get a tick, and step 2 of an active workflow is named Confrontantes.
  QJsonObject exemplo{{"arquivo", "/home/joao/Levantamentos/fazenda.txt"},
                      {"pontos", pontos212},
                      {"data", "2025-05-03T14:07:00"},
                      {"feitos", objeto(R"({"vertices":true})")},
                      {"fluxo", objeto(R"({"ativo":true,"etapa":2})")}};
  QTest::newRow("the example") << exemplo
                               << "fazenda.txt · 212 pontos · 03/05/2025 14:07\n✓ Vértices  ☐ "
                                  "Confrontante  ☐ Tabela  ☐ Carimbo · fluxo parado em: "
                                  "Confrontantes";
  // There is no "data" member here, so the place of the date stays empty and the first line ends
  // in "· ". That trailing space is part of the expected text.
  QTest::newRow("step 7 names the stamp")
      << objeto(R"({"arquivo":"a.csv","fluxo":{"ativo":true,"etapa":7},)"
                R"("feitos":{"vertices":true,"confrontante":true,"tabela":true,"carimbo":true}})")
      << "a.csv · 0 pontos · \n✓ Vértices  ✓ Confrontante  ✓ Tabela  ✓ Carimbo · fluxo parado "
         "em: Carimbo";
  QTest::newRow("step -2 names the perimeter")
      << objeto(R"({"arquivo":"a.csv","fluxo":{"ativo":true,"etapa":-2}})")
      << "a.csv · 0 pontos · \n☐ Vértices  ☐ Confrontante  ☐ Tabela  ☐ Carimbo · fluxo parado "
         "em: Perímetro";
  // "concluido" wins over both "ativo" and the stored step: step 3 is not mentioned.
  QTest::newRow("concluded whatever active says")
      << objeto(R"({"arquivo":"a.csv","fluxo":{"ativo":true,"concluido":true,"etapa":3}})")
      << "a.csv · 0 pontos · \n☐ Vértices  ☐ Confrontante  ☐ Tabela  ☐ Carimbo · fluxo "
         "concluído";
  // The "%2" in the file name must come out as it is. If the name were put in by a chained
  // QString::arg, a later argument would replace it. The backslashes have to be taken as
  // separators on every platform, "ontem" gives an empty date, and without "fluxo" the text stops
  // after the tick marks.
  QTest::newRow("no workflow, unreadable date, a Windows path holding %2")
      << objeto(R"({"arquivo":"C:\\Users\\ana\\campo%2.csv","data":"ontem","pontos":[{}]})")
      << "campo%2.csv · 1 pontos · \n☐ Vértices  ☐ Confrontante  ☐ Tabela  ☐ Carimbo";
}

void TstPerimetroComando::resumo() {
  QFETCH(QJsonObject, sessao);
  QFETCH(QString, texto);
  QCOMPARE(PS::piResumo(sessao), texto);
}

// ---- point lists ----------------------------------------------------------------------------

void TstPerimetroComando::pontos_data() {
  QTest::addColumn<QString>("json");
  QTest::addColumn<QString>("lido");
  QTest::newRow("pairs") << "[[1.5,2],[3,4]]"
                         << "1.5 2;3 4";
  // An unreadable element still takes its place as (0, 0) instead of being skipped, so the list
  // keeps its length and later points keep their index.
  QTest::newRow("an element that is no array reads (0, 0)") << R"([7,"x",[5,6]])"
                                                            << "0 0;0 0;5 6";
  // [1] has no second value and gives "1 0"; ["a",2] gives "0 2"; the third value of [3,4,5] is
  // ignored.
  QTest::newRow("missing and non-numeric values read 0") << R"([[1],["a",2],[3,4,5]])"
                                                         << "1 0;0 2;3 4";
  QTest::newRow("not an array") << R"({"a":1})"
                                << "";
}

void TstPerimetroComando::pontos() {
  QFETCH(QString, json);
  QFETCH(QString, lido);
  // The value under test is wrapped in an object, because a QJsonDocument needs an object or an
  // array at the top and the function takes a QJsonValue. It is then fetched back by its key "v".
  const QJsonDocument d = QJsonDocument::fromJson(("{\"v\":" + json + "}").toUtf8());
  QStringList s;
  for (const QPointF& p : PS::piPontosDe(d.object().value(QStringLiteral("v"))))
    s << QStringLiteral("%1 %2").arg(p.x()).arg(p.y());
  QCOMPARE(s.join(QLatin1Char(';')), lido);
  // The round trip does not depend on the data row: what piPontosJson writes must be read back as
  // the same points, the negative coordinate included.
  QCOMPARE(PS::piPontosDe(PS::piPontosJson({{1.5, -2}, {3, 4}})),
           (QList<QPointF>{{1.5, -2}, {3, 4}}));
}

// ---- reading a stored session -------------------------------------------------------------

void TstPerimetroComando::leitura_data() {
  // "lido" is the text leitura() builds from the session it read. The five digits after "feitos"
  // are vertices, confrontante, tabela, carimbo and inserido; the three numbers after "fluxo" are
  // active, concluded and step.
  QTest::addColumn<QString>("json");
  QTest::addColumn<QString>("lido");
  // An empty object is a valid session: the zone falls back to the 21 that leitura() passes in,
  // the limit and the click read as not set, and the step is 1 rather than 0.
  QTest::newRow("defaults") << "{}"
                            << "fuso 21 | sem pontos | manuais 0 (0 fora) | ajustes  | limite - "
                               "| clique - | feitos 00000 | perimetro 0 | fluxo 0 0 1";
  // The second point has no elevation and no sigmas, so they read 0. Vertices, carimbo and
  // inserido are true, which gives 10011. The perimeter counts 4 because its closing point is
  // stored as an entry.
  QTest::newRow("values")
      << R"({"id":"x","arquivo":"a.csv","fuso":23,"importarSemCodigo":true,
            "pontos":[{"nome":"cerca1","e":1,"n":2,"z":3,"sx":0.1,"sy":0.2,"sz":0.3,"ligado":true},
                      {"nome":"P1","e":4,"n":5,"manual":true}],
            "ajustes":{"Cerca a|fim":[1,2.5],"Cerca b|inicio":[2,3]},"limite":12.5,
            "clique":[10,20],"feitos":{"vertices":true,"carimbo":true,"inserido":true},
            "perimetro":[[0,0],[1,0],[1,1],[0,0]],"fluxo":{"ativo":true,"etapa":3}})"
      << "fuso 23 | cerca1 1 2 3 0.1 0.2 0.3 - l; P1 4 5 0 0 0 0 m - | manuais 0 (0 fora) | "
         "ajustes Cerca a|fim=1:2.5 Cerca b|inicio=2:3 | limite 12.5 | clique 10 20 | feitos "
         "10011 | perimetro 4 | fluxo 1 0 3";
  // [5,1] keeps its distance but loses its state, giving 0:1; the state 1.5 is not whole and also
  // gives 0. "d" is no array and disappears. Numbers written as strings are not converted: "e":"1"
  // reads 0 and "limite":"9" reads as not set. A click with one bad coordinate is dropped whole,
  // and zone 30 gives way to 21.
  QTest::newRow("states outside 0-2 and non-numbers read 0, a zone outside the table the saved")
      << R"({"ajustes":{"a":[5,1],"b":[-1,"x"],"c":["x","y"],"d":7,"e":[1.5,2]},
            "pontos":[{"nome":"p","e":"1","n":true}],"fuso":30,"limite":"9","clique":[1,"x"]})"
      << "fuso 21 | p 0 0 0 0 0 0 - - | manuais 0 (0 fora) | ajustes a=0:1 b=0:0 c=0:0 e=0:2 | "
         "limite - | clique - | feitos 00000 | perimetro 0 | fluxo 0 0 1";
  // Line "a" says code 0 but is named Cerca, so it becomes code 2. Line "b" has no feature name,
  // so its code 3 is used. "c" is dropped for an unknown name although its code exists, "d" for
  // one index against two points, "e" for index 3 among three points, "f" for a negative index,
  // and "g" for code 9 without a name. That makes two kept and five dropped.
  QTest::newRow("manual lines: by name first, by index in old sessions, bad ones dropped")
      << R"({"pontos":[{"nome":"a"},{"nome":"b"},{"nome":"c"}],"manuais":[
            {"codigo":0,"feicao":"Cerca","linha":"a","pontos":[[1,1],[2,2]],"indices":[0,1]},
            {"codigo":3,"linha":"b","pontos":[[1,1],[2,2],[3,3]],"indices":[0,1,2]},
            {"codigo":2,"feicao":"Cerca velha","linha":"c","pontos":[[1,1],[2,2]],"indices":[0,1]},
            {"codigo":2,"linha":"d","pontos":[[1,1],[2,2]],"indices":[0]},
            {"codigo":2,"linha":"e","pontos":[[1,1],[2,2]],"indices":[0,3]},
            {"codigo":2,"linha":"f","pontos":[[1,1],[2,2]],"indices":[0,-1]},
            {"codigo":9,"linha":"g","pontos":[[1,1],[2,2]],"indices":[0,1]}]})"
      << "fuso 21 | a 0 0 0 0 0 0 - -; b 0 0 0 0 0 0 - -; c 0 0 0 0 0 0 - - | manuais 2 (5 "
         "fora): 2 a 0,1; 3 b 0,1,2 | ajustes  | limite - | clique - | feitos 00000 | perimetro 0 "
         "| fluxo 0 0 1";
}

// Flattens the session that was read into one line of text, so each row of the table can state its
// whole expectation and a failure shows every field at once.
void TstPerimetroComando::leitura() {
  QFETCH(QString, json);
  QFETCH(QString, lido);
  const PS::SessaoLida l =
      PS::lerSessao(QJsonDocument::fromJson(json.toUtf8()).object(), Feicoes::codigosPadrao(), 21);
  QStringList pontos;
  for (int i = 0; i < int(l.pontos.size()); ++i) {
    const ImportPontos::Ponto& p = l.pontos[std::size_t(i)];
    // The manual and linked flags are kept apart from the points, by index, and value(i) reads as
    // false for a point without an entry.
    pontos << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                  .arg(p.nome)
                  .arg(p.e)
                  .arg(p.n)
                  .arg(p.z)
                  .arg(p.sigmaX)
                  .arg(p.sigmaY)
                  .arg(p.sigmaZ)
                  .arg(l.manual.value(i) ? "m" : "-", l.ligado.value(i) ? "l" : "-");
  }
  QStringList manuais;
  for (const Feicoes::Linha& m : l.manuais) {
    QStringList idx;
    for (int i : m.indices) idx << QString::number(i);
    manuais << QStringLiteral("%1 %2 %3").arg(m.codigo).arg(m.linha, idx.join(QLatin1Char(',')));
  }
  QStringList ajustes;
  QStringList chaves = l.ajustes.keys();
  // Sorted so that the text does not depend on the order in which the container gives its keys.
  chaves.sort();
  for (const QString& k : chaves)
    ajustes << QStringLiteral("%1=%2:%3").arg(k).arg(l.ajustes[k].first).arg(l.ajustes[k].second);
  // Each arg() call fills the lowest-numbered markers still open, so the calls have to stay in the
  // order of the text. The last call fills %5 to %9 in one pass. The perimeter and the workflow
  // are built as a second string with its own numbering from %1.
  const QString texto =
      QStringLiteral(
          "fuso %1 | %2 | manuais %3 (%4 fora)%5 | ajustes %6 | limite %7 | clique %8 | "
          "feitos %9")
          .arg(l.fuso)
          .arg(pontos.isEmpty() ? QStringLiteral("sem pontos") : pontos.join(QStringLiteral("; ")))
          .arg(l.manuais.size())
          .arg(l.manuaisDescartadas)
          .arg(manuais.isEmpty() ? QString()
                                 : QStringLiteral(": ") + manuais.join(QStringLiteral("; ")),
               ajustes.join(QLatin1Char(' ')),
               l.temLimite ? QString::number(l.limite) : QStringLiteral("-"),
               l.temClique ? QStringLiteral("%1 %2").arg(l.clique.x()).arg(l.clique.y())
                           : QStringLiteral("-"),
               QStringLiteral("%1%2%3%4%5")
                   .arg(int(l.feitoVertices))
                   .arg(int(l.feitoConfrontante))
                   .arg(int(l.feitoTabela))
                   .arg(int(l.feitoCarimbo))
                   .arg(int(l.inserido))) +
      QStringLiteral(" | perimetro %1 | fluxo %2 %3 %4")
          .arg(l.perimetro.size())
          .arg(int(l.fluxoAtivo))
          .arg(int(l.fluxoConcluido))
          .arg(l.fluxoEtapa);
  QCOMPARE(texto, lido);
}

// ---- a run stored, saved, read by Python and resumed --------------------------------------

void TstPerimetroComando::sessaoGuardadaEReaberta() {
  // Runs the command once with choices made by hand and closed with Esc, compares the saved
  // session, then opens the file in a new drawing and checks that the dialog shows the same
  // choices.
  CadCanvas* c = w->canvas();
  // A member that has nothing to do with the command. It must still be in the saved file, where
  // comparadoPeloPython prints it after "outros:".
  c->extraData.insert(QStringLiteral("outro"), objeto(R"({"a":[1,"b"]})"));
  const QString arquivo = fixture(QStringLiteral("levantamento_codificado.csv"));
  const QList<PontoArquivo> doArquivo = pontosDoArquivo(arquivo);
  // Also the check that the fixture could be read at all, as an unreadable one gives an empty
  // list.
  QCOMPARE(doArquivo.size(), 25);
  // The answers are queued before rodar() because the questions come up inside it: the file to
  // open, the points without a code, and the feature of the hand-made line. pending() at 0
  // afterwards shows that each one was asked for.
  MrvdTestResponder r;
  r.path(arquivo).button(QMessageBox::Yes).text(QStringLiteral("Divisa"));
  const int antes = WindowTest::history(*w).size();
  // Filled inside the dialog, where the map still exists, and used after it has closed to build
  // the expected session.
  QPointF clique;
  // The callback gets the open dialog, and rodar() comes back when the dialog has closed. A
  // QVERIFY or QCOMPARE that fails inside the callback leaves only the callback, not the test.
  QVERIFY(rodar(*w, [&](QDialog* d) {
    MinimapaFeicoes* m = minimapa(d);
    // P3, P1 and P2 linked by hand into an open line, finished with Enter.
    clicar(d, "ligarPontos");
    // The mode must be on before the map is clicked, because outside it a click chooses an area,
    // as further down. Return ends the line and the mode together.
    QVERIFY(m->modoLigacao);
    for (const QPointF& p : {QPointF(60, 30), QPointF(100, 80), QPointF(120, 95)})
      clicarNoMapa(m, kOrigem + p);
    QTest::keyClick(m, Qt::Key_Return);
    QVERIFY(!m->modoLigacao);
    auto* feicoes = filho<QTableWidget>(d, "tabelaFeicoes");
    // The hand-made line comes after the five lines read from the file, so it is row 5. The rows
    // keep these places, and the later steps address the watercourse as row 4.
    QCOMPARE(feicoes->rowCount(), 6);
    QCOMPARE(feicoes->item(5, 1)->text(), QStringLiteral("Divisa a (manual)"));
    // The first end confirmed, the second refused, by their buttons.
    clicar(d, "confirmarAjuste1");
    // QTRY_COMPARE runs the event loop until the text appears, so a button updated or rebuilt
    // after the click returns is accepted. Of the seven ends, one is then confirmed, one refused
    // and five pending, which is what the counter line has to say.
    QTRY_COMPARE(texto(d, "confirmarAjuste1"), QStringLiteral("✓ Confirmado"));
    clicar(d, "recusarAjuste2");
    QTRY_COMPARE(texto(d, "recusarAjuste2"), QStringLiteral("✗ Recusado"));
    // The hand-made line's start reaches the road's edge 32 m away.
    QCOMPARE(texto(d, "estadoAjustes"),
             QStringLiteral("1 de 7 confirmados · 5 pendentes · 1 recusado"));
    // The watercourse on a layer of its own, then left out.
    TableTyping::type(feicoes, 4, 3, QStringLiteral("Rios"));
    // Unticked only after the layer name was typed, so the session has to keep the layer of a line
    // that is left out: "Rios" with "incluir" false.
    QTest::mouseClick(feicoes->cellWidget(4, 0)->findChild<QCheckBox*>(), Qt::LeftButton);
    auto* limite = filho<QDoubleSpinBox>(d, "limiteAlongar");
    // Everything in the box is selected first, so that "45" replaces the old value; typed without
    // the selection, the digits would be added to the number already there.
    limite->setFocus();
    QTest::keyClick(limite, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(limite, QStringLiteral("45"));
    // The area clicked, then Esc: the dialog closes without inserting.
    clicarNoMapa(m, kOrigem + QPointF(100, 120));
    // A mouse click falls on a whole pixel, so the stored point is close to (100, 120) but not
    // equal to it. The same pixel turned back into world coordinates gives the value to compare
    // with, and this has to be done while the map is still open.
    clique = m->mundo(QPointF(naTela(m, kOrigem + QPointF(100, 120))));
    QTest::keyClick(m, Qt::Key_Escape);
  }));
  // Closing without inserting writes no line to the history and draws nothing, yet the drawing
  // counts as modified, because the session was stored in it.
  QCOMPARE(WindowTest::newLines(*w, antes), QStringList());
  QCOMPARE(r.pending(), 0);
  QVERIFY(c->modified);
  QVERIFY(c->polylines.empty() && c->surveyPoints.empty());

  // The expected session, whole.
  QJsonArray pontos;
  // The points keep the file's order, since the hand-made line refers to them by index. None of
  // them is manual; those whose names begin with P are expected to be marked as linked.
  for (const PontoArquivo& p : doArquivo)
    pontos.append(QJsonObject{{"nome", p.nome},
                              {"e", p.e},
                              {"n", p.n},
                              {"z", p.z},
                              {"sx", p.sx},
                              {"sy", p.sy},
                              {"sz", p.sz},
                              {"manual", false},
                              {"ligado", p.nome.startsWith(QLatin1Char('P'))}});
  // Fifteen entries for fourteen vertices, because the ring repeats its first point at the end. It
  // is a rectangle of 200 by 145 m with extra vertices along its sides: 29,000 m² and 690 m, the
  // figures the reopened dialog has to show.
  QJsonArray anel;
  for (const QPointF& p : QList<QPointF>{{0, 150},
                                         {70, 150},
                                         {140, 150},
                                         {200, 150},
                                         {200, 100},
                                         {200, 40},
                                         {200, 5},
                                         {140, 5},
                                         {60, 5},
                                         {40, 5},
                                         {0, 5},
                                         {0, 8},
                                         {0, 60},
                                         {0, 110},
                                         {0, 150}})
    anel.append(xy(p));
  const auto linha = [](const char* nome, bool incluir, const char* camada, double offset,
                        bool alongar) {
    // One row of the feature table as the session stores it. The names go through fromUtf8 because
    // the feature and layer names may hold accents, as in "Curso d'água".
    return QJsonObject{{"nome", QString::fromUtf8(nome)},
                       {"incluir", incluir},
                       {"camada", QString::fromUtf8(camada)},
                       {"offset", offset},
                       {"alongar", alongar}};
  };
  // There is no "fluxo" key, since no workflow was started, and no id or date, which are checked
  // apart. In "ajustes" each pair is state and distance: 1 confirmed, 2 refused, 0 pending. The
  // hand-made line starts at (60, 30) and meets the ring at (40, 5), so its distance is hypot(20,
  // 25), about 32.016. Its indices 24, 22, 23 are P3, P1 and P2 in the order clicked, not in the
  // order of the file.
  const QJsonObject esperado{
      {"arquivo", "levantamento_codificado.csv"},
      {"fuso", 23},
      {"importarSemCodigo", true},
      {"pontos", pontos},
      {"manuais",
       QJsonArray{QJsonObject{{"codigo", 5},
                              {"feicao", "Divisa"},
                              {"linha", "a"},
                              {"pontos", QJsonArray{xy({60, 30}), xy({100, 80}), xy({120, 95})}},
                              {"indices", QJsonArray{24, 22, 23}}}}},
      {"linhas", QJsonArray{linha("Estrada a", true, "Estradas", 5, false),
                            linha("Cerca a", true, "Cercas", 0, true),
                            linha("Cerca b", true, "Cercas", 0, true),
                            linha("Cerca c", true, "Cercas", 0, true),
                            linha("Curso d'água a", false, "Rios", 0, true),
                            linha("Divisa a (manual)", true, "Divisas", 0, true)}},
      {"ajustes", QJsonObject{{"Cerca a|fim", QJsonArray{1, 2}},
                              {"Cerca b|inicio", QJsonArray{2, 2}},
                              {"Cerca b|fim", QJsonArray{0, 2}},
                              {"Cerca c|inicio", QJsonArray{0, 2}},
                              {"Cerca c|fim", QJsonArray{0, 2}},
                              {"Cerca a|inicio", QJsonArray{0, 3}},
                              {"Divisa a|inicio", QJsonArray{0, std::hypot(20.0, 25.0)}}}},
      {"limite", 45},
      {"clique", QJsonArray{clique.x(), clique.y()}},
      {"feitos", QJsonObject{{"vertices", false},
                             {"confrontante", false},
                             {"tabela", false},
                             {"carimbo", false},
                             {"inserido", false}}},
      {"perimetro", anel}};

  // Saved by the window, read by Python.
  const QString desenho = pasta.filePath(QStringLiteral("fazenda.mrvd"));
  // Queued just before the save, which asks for a file name in this call.
  r.path(desenho);
  QVERIFY(w->saveDrawing(c, true));
  QCOMPARE(comparadoPeloPython(desenho, esperado, 0),
           QStringLiteral("outros: {\"outro\": {\"a\": [1, \"b\"]}}\nigual"));

  // Closed and opened again: the resume list offers it; continuing puts every choice back.
  // (A file still open would only come forward in its own drawing.)
  QPointer<CadCanvas> fechado(c);
  // The canvas may be the subwindow's widget itself or lie somewhere inside it, so both are tested
  // to find the subwindow to close.
  for (QMdiSubWindow* sub : WindowTest::drawings(*w))
    if (sub->widget() == c || sub->widget()->isAncestorOf(c)) QVERIFY(sub->close());
  // The canvas is deleted through the event loop after the close, so the QPointer is waited for.
  // This makes sure that what follows comes from the file and not from the canvas in memory.
  QTRY_VERIFY(!fechado);
  w->openPathAsDrawing(desenho);
  CadCanvas* reaberto = w->canvas();
  QVERIFY(reaberto && reaberto->filePath == desenho);
  QCOMPARE(PS::piSessoes(reaberto).size(), 1);
  // Set inside the callback: without this flag, a resume list that never came up would leave all
  // the checks in the callback unrun and unnoticed.
  bool lista = false;
  WindowTest::onNextModal([&](QWidget* m) {
    lista = true;
    QCOMPARE(m->objectName(), QStringLiteral("dialogoRetomarPerimetro"));
    auto* l = m->findChild<QListWidget*>(QStringLiteral("listaSessoesPerimetro"));
    QCOMPARE(l->count(), 1);
    // The text after the first line break, compared whole: a session without a workflow has
    // nothing after the tick marks.
    QCOMPARE(l->item(0)->text().section(QLatin1Char('\n'), 1),
             QStringLiteral("☐ Vértices  ☐ Confrontante  ☐ Tabela  ☐ Carimbo"));
    // Only the beginning is compared, because the date that follows is that of the run.
    QVERIFY(l->item(0)->text().startsWith(
        QStringLiteral("levantamento_codificado.csv · 25 pontos · ")));
    clicar(m, "perimetroContinuar");
  });
  const int antes2 = WindowTest::history(*w).size();
  // Nothing is clicked or typed this time, so each value found here comes from the stored session:
  // the hand-made line, the layer, the tick box, the limit, the two decisions and the chosen area.
  QVERIFY(rodar(*w, [&](QDialog* d) {
    auto* feicoes = filho<QTableWidget>(d, "tabelaFeicoes");
    QCOMPARE(feicoes->rowCount(), 6);
    QCOMPARE(feicoes->item(5, 1)->text(), QStringLiteral("Divisa a (manual)"));
    QCOMPARE(feicoes->item(4, 3)->text(), QStringLiteral("Rios"));
    QVERIFY(!feicoes->cellWidget(4, 0)->findChild<QCheckBox*>()->isChecked());
    QCOMPARE(filho<QDoubleSpinBox>(d, "limiteAlongar")->value(), 45.0);
    QCOMPARE(texto(d, "confirmarAjuste1"), QStringLiteral("✓ Confirmado"));
    QCOMPARE(texto(d, "recusarAjuste2"), QStringLiteral("✗ Recusado"));
    QCOMPARE(texto(d, "estadoAjustes"),
             QStringLiteral("1 de 7 confirmados · 5 pendentes · 1 recusado"));
    QCOMPARE(texto(d, "infoPerimetro"),
             QStringLiteral("14 vértices · 2,9000 ha (29.000,00 m²) · 690,00 m, no plano UTM"));
    QCOMPARE(minimapa(d)->areaEscolhida, 0);
    d->reject();
  }));
  QVERIFY(lista);
  // Resuming writes exactly one line, and pending() at 0 shows that no question was left unasked.
  QCOMPARE(WindowTest::newLines(*w, antes2),
           QStringList{QStringLiteral("Perímetro Inteligente — continuando de onde parou "
                                      "(levantamento_codificado.csv)")});
  QCOMPARE(r.pending(), 0);
  reaberto->modified = false;
}

// ---- the resume list ------------------------------------------------------------------------

void TstPerimetroComando::listaDeRetomada() {
  CadCanvas* c = w->canvas();
  // Five sessions of one points each, named after their position.
  for (int i = 0; i < 5; ++i) {
    // The easting differs by a metre from one session to the next. The id is new each time, so
    // each call appends, and "s4" ends up last.
    QJsonObject s{
        {"id", QStringLiteral("s%1").arg(i)},
        {"arquivo", QStringLiteral("campo%1.csv").arg(i)},
        {"fuso", 23},
        {"pontos", QJsonArray{QJsonObject{{"nome", "cerca1"}, {"e", 312400 + i}, {"n", 7391800}}}}};
    PS::piGravarSessao(c, s);
  }
  WindowTest::onNextModal([&](QWidget* m) {
    auto* rotulo = m->findChild<QLabel*>();
    QCOMPARE(
        rotulo->text(),
        QStringLiteral("Há 5 Perímetros Inteligentes em andamento neste desenho — escolha um:"));
    QCOMPARE(rotulo->font().weight(), QFont::Bold);
    auto* l = m->findChild<QListWidget*>(QStringLiteral("listaSessoesPerimetro"));
    // The first word of each entry is the file name. The session stored last stands at the top,
    // the reverse of the order in the drawing.
    QStringList primeiras;
    for (int i = 0; i < l->count(); ++i)
      primeiras << l->item(i)->text().section(QLatin1Char(' '), 0, 0);
    QCOMPARE(primeiras,
             (QStringList{"campo4.csv", "campo3.csv", "campo2.csv", "campo1.csv", "campo0.csv"}));
    // Five sessions get the height of four rows, 4 × 52 + 8 = 216; with a single session, checked
    // further down, it is 60. The list grows with its rows only up to four.
    QCOMPARE(l->height(), 4 * 52 + 8);
    // The first row is selected from the start, so pressing the default button without choosing
    // resumes the session stored last, campo4.csv.
    QCOMPARE(l->currentRow(), 0);
    QCOMPARE(m->windowTitle(), QStringLiteral("Perímetro Inteligente"));
    auto* continuar = m->findChild<QPushButton*>(QStringLiteral("perimetroContinuar"));
    QVERIFY(continuar->isDefault());
    QCOMPARE(continuar->property("papel").toString(), QStringLiteral("primario"));
    clicar(m, "perimetroContinuar");
  });
  QVERIFY(rodar(*w, [&](QDialog* d) {
    QCOMPARE(d->windowTitle(), QStringLiteral("Perímetro Inteligente — campo4.csv (1 pontos)"));
    d->reject();
  }));

  // "Começar novo": a file is asked, a new session made; the others stay.
  MrvdTestResponder r;
  r.path(fixture(QStringLiteral("levantamento_codificado.csv"))).button(QMessageBox::No);
  // Registered after the first run, as the callback serves only the next modal window. The file
  // question that follows the list is answered by the responder, not by this callback.
  WindowTest::onNextModal([&](QWidget* m) { clicar(m, "perimetroComecarNovo"); });
  QVERIFY(rodar(*w, [](QDialog* d) { d->reject(); }));
  const QJsonArray sessoes = PS::piSessoes(c);
  // Five plus one: the session resumed and closed before was stored under its own id and added no
  // entry.
  QCOMPARE(sessoes.size(), 6);
  QStringList ids;
  for (const QJsonValue& v : sessoes) ids << v.toObject().value("id").toString();
  QCOMPARE(ids.mid(0, 5), (QStringList{"s0", "s1", "s2", "s3", "s4"}));
  // A UUID written without braces has 36 characters: 32 hexadecimal digits and four hyphens.
  QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f-]{36}$")).match(ids[5]).hasMatch());
  // The default of true matters: a missing key would then read true and fail, so this passes only
  // if the answer "No" was stored as false.
  QCOMPARE(sessoes.at(5).toObject().value("importarSemCodigo").toBool(true), false);

  // One session: the singular label; closing the list ends the command.
  w->canvas()->extraData = comSessoes({sessoes.at(0).toObject()});
  WindowTest::onNextModal([&](QWidget* m) {
    QCOMPARE(m->findChild<QLabel*>()->text(),
             QStringLiteral("Há um Perímetro Inteligente em andamento neste desenho:"));
    QCOMPARE(m->findChild<QListWidget*>()->height(), 52 + 8);
    QTest::keyClick(m, Qt::Key_Escape);
  });
  // rodar() gives false because the points dialog never opened; the reject() in its callback does
  // not run here. The stored session is left in place.
  QVERIFY(!rodar(*w, [](QDialog* d) { d->reject(); }));
  QCOMPARE(PS::piSessoes(w->canvas()).size(), 1);

  // A concluded workflow is not "em andamento", alone or beside one that is.
  QJsonObject concluida = sessoes.at(1).toObject();
  // A copy of the second session with a concluded workflow added. The session in the drawing is
  // not changed by it.
  concluida.insert("fluxo", objeto(R"({"ativo":false,"concluido":true,"etapa":5})"));
  using Caso = std::pair<QList<QJsonObject>, QString>;
  // Alone, the concluded session is announced as such; beside one in progress, the label counts
  // both and says how many are concluded. In neither case does it say "em andamento".
  for (const auto& [lista, esperado] :
       {Caso{{concluida},
             QStringLiteral("Há um Perímetro Inteligente neste desenho, com o fluxo concluído:")},
        Caso{{sessoes.at(0).toObject(), concluida},
             QStringLiteral("Há 2 Perímetros Inteligentes neste desenho (1 com o fluxo "
                            "concluído) — escolha um:")}}) {
    w->canvas()->extraData = comSessoes(lista);
    QString visto;
    WindowTest::onNextModal([&](QWidget* m) {
      visto = m->findChild<QLabel*>()->text();
      QTest::keyClick(m, Qt::Key_Escape);
    });
    QVERIFY(!rodar(*w, [](QDialog* d) { d->reject(); }));
    // Compared after the run, so a list that never opened leaves `visto` empty and fails here.
    QCOMPARE(visto, esperado);
  }
}

// ---- a workflow that was running ----------------------------------------------------------

void TstPerimetroComando::fluxoRetomado_data() {
  // "vertices" counts the entries of the stored ring including the closing one, so 3 is a line
  // there and back and 4 is a triangle, the smallest ring with an area.
  QTest::addColumn<int>("vertices");
  QTest::addColumn<bool>("dialogo");
  QTest::newRow("3 points: the dialog") << 3 << true;
  QTest::newRow("4 points: the workflow goes on") << 4 << false;
}

void TstPerimetroComando::fluxoRetomado() {
  QFETCH(int, vertices);
  QFETCH(bool, dialogo);
  QJsonArray anel;
  const QList<QPointF> cantos{{0, 150}, {200, 150}, {200, 5}, {0, 5}};
  // Adds all entries but the last, which is the first corner again. For 3 that gives corners 0, 1,
  // 0, and for 4 corners 0, 1, 2, 0.
  for (int i = 0; i < vertices - 1; ++i) anel.append(xy(cantos[i]));
  anel.append(xy(cantos[0]));
  // The session holds a full Windows path, an active workflow at step 3 and no "feitos", so what
  // is found in those members afterwards shows which of the two ways wrote them.
  const QJsonObject s{
      {"id", "f1"},
      {"arquivo", "D:\\campo\\sitio.csv"},
      {"fuso", 23},
      {"pontos", QJsonArray{QJsonObject{{"nome", "cerca1"}, {"e", 312400}, {"n", 7391800}}}},
      {"perimetro", anel},
      {"fluxo", objeto(R"({"ativo":true,"concluido":false,"etapa":3})")}};
  w->canvas()->extraData = comSessoes({s});
  WindowTest::onNextModal([&](QWidget* m) { clicar(m, "perimetroContinuar"); });
  const int antes = WindowTest::history(*w).size();
  // rodar() tells whether the points dialog opened: it does for the ring too short to go on with,
  // and does not when the workflow takes over.
  QCOMPARE(rodar(*w, [](QDialog* d) { d->reject(); }), dialogo);
  if (dialogo) {
    // Closing stores it again: the old full path becomes the file name.
    QCOMPARE(ultimaSessaoDe(w->canvas(), "arquivo"), QStringLiteral("sitio.csv"));
    // Closing the dialog leaves the stored workflow as it was, so it can still be taken up later.
    QCOMPARE(PS::piSessoes(w->canvas()).at(0).toObject().value("fluxo").toObject(),
             objeto(R"({"ativo":true,"concluido":false,"etapa":3})"));
  } else {
    QCOMPARE(WindowTest::newLines(*w, antes),
             (QStringList{"Perímetro Inteligente — continuando o fluxo de onde parou (sitio.csv)",
                          "Fluxo do imóvel — Vértices › Confrontantes › Tabela › Carimbo (Pular "
                          "etapa / Encerrar fluxo na barra de cima)"}));
    // At the stored step, on the stored ring, for that session; only "fluxo", "feitos" and
    // "data" of it are written.
    QVERIFY(w->fluxoAtivo);
    QCOMPARE(w->fluxoEtapa, 3);
    // The window holds the id of the session here, and that is how the workflow knows which entry
    // of the list to write to.
    QCOMPARE(w->fluxoNome, QStringLiteral("f1"));
    QCOMPARE(PS::piPontosJson(QList<QPointF>(w->fluxoPerimetro.begin(), w->fluxoPerimetro.end())),
             anel);
    // The full path is still there, unlike after the dialog: this way does not rewrite the whole
    // session.
    QCOMPARE(ultimaSessaoDe(w->canvas(), "arquivo"), QStringLiteral("D:\\campo\\sitio.csv"));
    const QJsonObject gravada = PS::piSessoes(w->canvas()).at(0).toObject();
    QCOMPARE(gravada.value("fluxo").toObject(),
             objeto(R"({"ativo":true,"concluido":false,"etapa":3})"));
    // The session had no flags at all. Taken up at step 3, it gets the two stages before that step
    // marked as done, and the table and the stamp stay out.
    QCOMPARE(gravada.value("feitos").toObject(),
             objeto(R"({"vertices":true,"confrontante":true})"));
    // Ends the running workflow before cleanup() destroys the window.
    w->fluxoEncerrar(false);
  }
}

// ---- points files -------------------------------------------------------------------------

void TstPerimetroComando::arquivos_data() {
  // Except for the fixture's path, the values here are keywords: arquivos() makes the real file
  // for each in the test's folder. The box is written as its icon, a bar and its text. A zone of
  // -1 means that no session may be stored.
  QTest::addColumn<QString>("arquivo");
  QTest::addColumn<QString>("caixa");  // the box shown, "" for none
  QTest::addColumn<bool>("dialogo");
  QTest::addColumn<int>("fuso");  // stored after Esc
  QTest::newRow("coded export naming zone 23: no import dialog")
      << fixture("levantamento_codificado.csv") << "" << true << 23;
  QTest::newRow("no zone named, none saved: the import dialog asks, cancelled")
      << "semfuso"
      << "" << false << -1;
  QTest::newRow("cannot be opened")
      << "ilegivel"
      << "critical|Não foi possível abrir o arquivo selecionado." << false << -1;
  // One MiB over the limit, so the refusal has to name the file's size as well as the limit.
  QTest::newRow("129 MiB")
      << "grande"
      << "critical|O arquivo tem 129 MiB; o limite para importar pontos é 128 MiB." << false << -1;
  QTest::newRow("no points") << "vazio"
                             << "warning|Nenhum ponto válido foi encontrado." << false << -1;
}

void TstPerimetroComando::arquivos() {
  QFETCH(QString, arquivo);
  QFETCH(QString, caixa);
  QFETCH(bool, dialogo);
  QFETCH(int, fuso);
  if (arquivo == "semfuso") {
    arquivo = escrito(pasta, "semfuso.csv",
                      "Nome,E,N,Z\ncerca1,312400,7391800,700\ncerca2,312450,7391800,701\n");
  } else if (arquivo == "ilegivel") {
    // A folder: it cannot be read as a file, also by a privileged user.
    arquivo = pasta.filePath("ilegivel.csv");
    // mkpath makes a directory with the name of a CSV file.
    QVERIFY(QDir().mkpath(arquivo));
  } else if (arquivo == "grande") {
    arquivo = pasta.filePath("grande.csv");
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.resize(qint64(129) * 1024 * 1024));  // sparse: nothing written
  } else if (arquivo == "vazio") {
    // The header is a good one, but "abc" and "def" are no coordinates, so the only row yields no
    // point and the warning comes after the import dialog is accepted.
    arquivo = escrito(pasta, "vazio.csv", "Nome,E,N\ncerca1,abc,def\n");
  }
  MrvdTestResponder r;
  r.path(arquivo);
  // The import dialog of the empty file is accepted as it stands; the one asking for the
  // zone is cancelled.
  bool perguntouFuso = false;
  if (arquivo.endsWith("semfuso.csv"))
    WindowTest::onNextModal([&perguntouFuso](QWidget* m) {
      // The zone box counts as asking only if it exists and its current entry carries 0, meaning
      // that no zone is preselected.
      auto* combo = m->findChild<QComboBox*>(QStringLiteral("ipFuso"));
      perguntouFuso = combo && combo->currentData().toInt() == 0;
      static_cast<QDialog*>(m)->reject();
    });
  if (arquivo.endsWith("vazio.csv"))
    WindowTest::onNextModal([](QWidget* m) { static_cast<QDialog*>(m)->accept(); });
  // An answer is queued only for the rows that expect a box, so the pending() check below also
  // fails when an expected box does not appear.
  if (!caixa.isEmpty()) r.button(QMessageBox::Ok);
  if (arquivo.endsWith("codificado.csv")) r.button(QMessageBox::No);
  // The Esc goes to the points dialog, if there is one. Rows with `dialogo` false must come back
  // without having opened it.
  QCOMPARE(rodar(*w, [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }), dialogo);
  QCOMPARE(r.pending(), 0);
  // Checked for every row: the flag must stay false for the files that are refused, empty or name
  // their zone.
  QCOMPARE(perguntouFuso, arquivo.endsWith("semfuso.csv"));
  // A cancelled import says so, as Importar Pontos does.
  if (arquivo.endsWith("semfuso.csv"))
    QCOMPARE(WindowTest::history(*w).last(),
             QStringLiteral("Perímetro Inteligente — cancelado; nenhum ponto importado."));
  if (!caixa.isEmpty()) {
    // The last call is the message box, since choosing the file was answered before it.
    const MrvdTestResponder::Call& ultima = r.calls().last();
    QCOMPARE((ultima.icon == QMessageBox::Critical ? QStringLiteral("critical|")
                                                   : QStringLiteral("warning|")) +
                 ultima.text,
             caixa);
    QCOMPARE(ultima.title, QStringLiteral("Perímetro Inteligente"));
  }
  // A refusal or a cancel leaves no trace: no session in the drawing, and the drawing not marked
  // as modified.
  if (fuso < 0) {
    QCOMPARE(PS::piSessoes(w->canvas()).size(), 0);
    QVERIFY(!w->canvas()->modified);
  } else {
    QCOMPARE(ultimaSessaoDe(w->canvas(), "fuso"), QString::number(fuso));
    // Esc stored the session and inserted nothing.
    QVERIFY(w->canvas()->polylines.empty());
  }
}

// ---- the zone asked, never guessed --------------------------------------------------------

// A fence of four points in UTM 23S in a file that names no zone: the import dialog asks for
// the zone before anything geographic, and the vertex table's step then gives cs2cs's
// longitudes and latitudes for EPSG 31983. A zone used before (in the settings, or given to
// another drawing) is only preselected there, marked as not read from the file, and the
// import waits for the user's word.
void TstPerimetroComando::fusoPerguntado_data() {
  // "antes" says where an earlier zone comes from: nowhere, the settings, or another drawing of
  // the same window. The other columns are what the import dialog has to show before anyone
  // touches it.
  QTest::addColumn<QString>("antes");
  QTest::addColumn<QString>("proposto");  // the zone box, " | importar" when enabled
  QTest::addColumn<QString>("marca");     // the check list's line about the zone
  QTest::newRow("casa nova") << ""
                             << "Selecione o fuso UTM..."
                             << "";
  // The same warning for both sources of an earlier zone. No row expects " | importar" after the
  // proposed zone, so the import button must be disabled when the dialog opens, whether a zone is
  // proposed or not.
  const QString marca22 =
      "<span style='color:#d08a10'>! <b>Fuso não lido do arquivo:</b> UTM 22S é o último usado "
      "— confira e marque \"Os pontos estão neste fuso\"</span>";
  QTest::newRow("último fuso 22 na configuração")
      << "config"
      << "SIRGAS 2000 / UTM 22S (EPSG:31982)" << marca22;
  QTest::newRow("fuso 22 dado a outro desenho") << "outro"
                                                << "SIRGAS 2000 / UTM 22S (EPSG:31982)" << marca22;
}

void TstPerimetroComando::fusoPerguntado() {
  QFETCH(QString, antes);
  QFETCH(QString, proposto);
  QFETCH(QString, marca);
  // Both ways of leaving zone 22 behind come after init() has cleared the settings. Nothing is
  // done for the empty value.
  if (antes == QLatin1String("config")) {
    WindowTest::settings().setValue(QStringLiteral("Fuso/ultimo"), 22);
  } else if (antes == QLatin1String("outro")) {
    CadCanvas* outro = w->canvas();
    w->setDrawingUtmZone(22);
    QCOMPARE(outro->fusoUtm, 22);
    // The first drawing is no longer the current one after newDrawing(), and cleanup() clears the
    // flag of the current one only.
    outro->modified = false;
    w->newDrawing();
    QTRY_VERIFY(w->canvas() && w->canvas() != outro);
  }
  // The zone of the other drawing or of the settings must not have been given to this drawing by
  // itself.
  QCOMPARE(w->canvas()->fusoUtm, 0);
  const QList<QPointF> cantos{{480300.026, 8120809.962},
                              {480420.5, 8120809.962},
                              {480420.5, 8120640.25},
                              {480300.026, 8120640.25}};
  QByteArray conteudo = "Nome,E,N,Z\n";
  // Five points on four corners: i % 4 brings cerca5 back to the first corner and closes the
  // fence.
  for (int i = 0; i <= 4; ++i) {
    const QPointF& p = cantos[i % 4];
    conteudo += QStringLiteral("cerca%1,%2,%3,700\n")
                    .arg(i + 1)
                    .arg(p.x(), 0, 'f', 3)
                    .arg(p.y(), 0, 'f', 3)
                    .toUtf8();
  }
  MrvdTestResponder r;
  r.path(escrito(pasta, "cerca_sem_fuso.csv", conteudo))
      .buttonText(QStringLiteral("Continuar assim"));
  QString propostoNoImport = QStringLiteral("(não perguntou)");
  QString marcaNoImport;
  WindowTest::onNextModal([&](QWidget* m) {
    auto* combo = m->findChild<QComboBox*>(QStringLiteral("ipFuso"));
    auto* importar = m->findChild<QPushButton*>(QStringLiteral("ipImportar"));
    auto* conferencia = m->findChild<QLabel*>(QStringLiteral("ipConferencia"));
    QVERIFY(combo && importar && conferencia);
    // Taken before the zone is set below, so it records what the dialog proposed by itself. "(não
    // perguntou)" is left if the dialog never opened.
    propostoNoImport =
        combo->currentText() + (importar->isEnabled() ? QStringLiteral(" | importar") : QString());
    // The check list is rich text with its lines separated by <br>; only the line about the zone
    // is kept, with its markup.
    for (const QString& linha : conferencia->text().split(QStringLiteral("<br>")))
      if (linha.contains(QStringLiteral("Fuso"))) marcaNoImport = linha;
    // Choosing the zone by hand has to come before the click: it is what enables the import
    // button. findData(23) looks for the number the entry carries, not for its text.
    combo->setCurrentIndex(combo->findData(23));
    QTest::mouseClick(importar, Qt::LeftButton);
  });
  QStringList longitudes, latitudes;
  QVERIFY(rodar(*w, [&](QDialog* d) {
    // A point inside the fence, in full UTM coordinates: an area has to be chosen before its table
    // can be inserted.
    clicarNoMapa(minimapa(d), QPointF(480360, 8120720));
    const QString titulo = QStringLiteral("Tabela do perímetro — Marvendo v1.0");
    // The table's dialog is modal, so the click that opens it does not come back until it is
    // closed. This timer fires in the dialog's own event loop, copies the texts and closes it. It
    // must be started before the click, and its parent is the points dialog, so it cannot outlive
    // it.
    auto* olho = new QTimer(d);
    olho->setInterval(10);
    QObject::connect(olho, &QTimer::timeout, [&, olho] {
      for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* t = qobject_cast<QDialog*>(top);
        // Other visible windows, the points dialog among them, are passed over; the title decides.
        // If the table is not up yet, the next tick looks again.
        if (!t || !t->isVisible() || t->windowTitle() != titulo) continue;
        olho->stop();
        if (auto* tabela = t->findChild<QTableWidget*>(QStringLiteral("tabelaPerimetro")))
          for (int i = 0; i < tabela->rowCount(); ++i) {
            // Columns 6 and 7 are the longitude and the latitude as the user reads them.
            longitudes << tabela->item(i, 6)->text();
            latitudes << tabela->item(i, 7)->text();
          }
        t->close();
        return;
      }
    });
    olho->start();
    clicar(d, "inserirTabelaPerimetro");
    olho->stop();
    QTest::keyClick(d, Qt::Key_Escape);
  }));
  QCOMPARE(propostoNoImport, proposto);
  QCOMPARE(marcaNoImport, marca);
  // The zone chosen in the dialog is the one stored in the session and given to the drawing, also
  // where 22 was proposed.
  QCOMPARE(ultimaSessaoDe(w->canvas(), "fuso"), QStringLiteral("23"));
  QCOMPARE(w->canvas()->fusoUtm, 23);

  // The table starts at the northernmost vertex, clockwise: NW, NE, SE, SW.
  QByteArray entrada;
  // The corners go in the order the table is expected to list them, since the results are compared
  // line by line.
  for (const QPointF& p : cantos)
    entrada += QByteArray::number(p.x(), 'f', 3) + ' ' + QByteArray::number(p.y(), 'f', 3) + '\n';
  const RunTool::Result cs =
      RunTool::run(QStringLiteral("cs2cs"), {"-f", "%.10f", "EPSG:31983", "EPSG:4674"}, entrada);
  QCOMPARE(cs.exitCode, 0);
  // Rounds to a thousandth of a second before splitting, so the carry reaches minutes and degrees:
  // 3599.9996 seconds become 3600.000 and give 1°00'00,000" instead of 0°59'60,000". The sign is
  // turned into a letter, and the seconds are padded to two whole digits, 6.257 giving 06,257.
  const auto dms = [](double graus, char pos, char neg) {
    const char h = graus < 0 ? neg : pos;
    double v = std::abs(graus) * 3600;
    v = std::round(v * 1000) / 1000;
    const int g = int(v / 3600);
    const int m = int((v - g * 3600) / 60);
    const double sg = v - g * 3600 - m * 60;
    return QStringLiteral("%1°%2'%3\"%4")
        .arg(g)
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(QString::number(sg, 'f', 3).rightJustified(6, QLatin1Char('0')).replace('.', ','))
        .arg(QLatin1Char(h));
  };
  QStringList lonEsperadas, latEsperadas;
  for (const QString& linha : QString::fromUtf8(cs.out).split('\n', Qt::SkipEmptyParts)) {
    const QStringList f = linha.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    // EPSG:4674 in its own axis order: latitude first.
    latEsperadas << dms(f[0].toDouble(), 'N', 'S');
    lonEsperadas << dms(f[1].toDouble(), 'E', 'W');
  }
  QCOMPARE(longitudes, lonEsperadas);
  QCOMPARE(latitudes, latEsperadas);
  // Seconds with the decimal comma, beside the table's other numbers.
  QCOMPARE(longitudes.value(0), QStringLiteral("45°11'06,257\"W"));
}

// A fence surveyed in 22S (48°18' W, its file says so, or a session stored in that zone) into
// a drawing that holds a survey in 23S: the points come into the drawing's zone, converted
// (cs2cs from EPSG 31982 to 31983, to the millimetre), before anything is built from them, so
// the perimeter inserted lies on them too; the drawing keeps its zone and its points. In a
// drawing in 24S they lie too far, and nothing starts: the refusal names both zones.
void TstPerimetroComando::desenhoCheioDeOutroFuso_data() {
  // "desenho" is the zone of the survey already in the drawing, "sessao" chooses a stored session
  // instead of a file, and "linha" is the history line that must appear.
  QTest::addColumn<int>("desenho");
  QTest::addColumn<bool>("sessao");
  QTest::addColumn<QString>("linha");
  QTest::addColumn<bool>("norte");  // the file names 22N (EPSG:31976): northings from the equator
  const QString convertidos = QStringLiteral(
      "Perímetro Inteligente — 5 ponto(s) lidos em SIRGAS 2000 / UTM 22S e convertidos para UTM "
      "23S, o fuso do desenho.");
  QTest::newRow("arquivo em 22S, desenho em 23S") << 23 << false << convertidos << false;
  QTest::newRow("sessão em 22S, desenho em 23S") << 23 << true << convertidos << false;
  // The same points as in the first row; only the drawing's zone differs, and with it the outcome:
  // a refusal instead of a conversion.
  QTest::newRow("arquivo em 22S, desenho em 24S")
      << 24 << false
      << "Perímetro Inteligente — Os dados estão no fuso UTM 22S, fora do fuso 24S do desenho: "
         "nada foi importado."
      << false;
  // The same fence at 1° N: read as 22N, never as 23S without a word.
  QTest::newRow("arquivo em 22N, desenho em 23S") << 23 << false << convertidos << true;
}

void TstPerimetroComando::desenhoCheioDeOutroFuso() {
  QFETCH(int, desenho);
  QFETCH(bool, sessao);
  QFETCH(QString, linha);
  QFETCH(bool, norte);
  CadCanvas* c = w->canvas();
  WindowTest::fillWithSurvey(*w, desenho, QStringLiteral("Levantamento"));
  // Southern UTM zones count northings from 10,000,000 m at the equator, northern ones from 0. The
  // same local figures thus give 8124084.837 in 22S and 124084.837 in 22N.
  const double n0 = norte ? 0 : 8000000;
  const QList<QPointF> cantos{{787501.782, n0 + 124084.837},
                              {787621.782, n0 + 124084.837},
                              {787621.782, n0 + 123914.837},
                              {787501.782, n0 + 123914.837}};
  MrvdTestResponder r;
  if (sessao) {
    QJsonArray pontos;
    for (int i = 0; i <= 4; ++i)
      pontos.append(QJsonObject{{"nome", QStringLiteral("cerca%1").arg(i + 1)},
                                {"e", cantos[i % 4].x()},
                                {"n", cantos[i % 4].y()},
                                {"z", 700}});
    // The session says zone 22 while the drawing is in another one, so the conversion has to take
    // place on resuming as well as on importing.
    PS::piGravarSessao(
        c,
        QJsonObject{{"id", "s22"}, {"arquivo", "cerca22.csv"}, {"fuso", 22}, {"pontos", pontos}});
    WindowTest::onNextModal([](QWidget* m) { clicar(m, "perimetroContinuar"); });
  } else {
    QByteArray conteudo = "Nome,E,N,Z,Sistema\n";
    // Five rows for four corners, the last closing the fence. The "Sistema" column names the zone
    // with its letter, N or S, and that letter is all that tells the two hemispheres apart here.
    for (int i = 0; i <= 4; ++i)
      conteudo += QStringLiteral("cerca%1,%2,%3,700,SIRGAS 2000 / UTM zone 22%4\n")
                      .arg(i + 1)
                      .arg(cantos[i % 4].x(), 0, 'f', 3)
                      .arg(cantos[i % 4].y(), 0, 'f', 3)
                      .arg(norte ? 'N' : 'S')
                      .toUtf8();
    r.path(escrito(pasta, "cerca22.csv", conteudo));
  }
  // Only the refusal shows a box that has to be answered.
  if (desenho == 24) r.button(QMessageBox::Ok);
  // The fence's middle in 23S, by cs2cs (from EPSG:31976 for the northern fence).
  const QPointF meio =
      norte ? QPointF(119714.0715, 10124094.8882) : QPointF(148481.8865, 8123022.6286);
  const int antes = int(WindowTest::history(*w).size());
  // accept() inserts the perimeter of the area just clicked. In the 24S row the dialog does not
  // open and this callback does not run.
  const bool aberto = rodar(*w, [&](QDialog* d) {
    clicarNoMapa(minimapa(d), meio);
    d->accept();
  });
  QCOMPARE(aberto, desenho == 23);
  const QStringList novas = WindowTest::newLines(*w, antes);
  // The line only has to be among the new ones. On a failure all of them are printed.
  QVERIFY2(novas.contains(linha), qPrintable(novas.join('\n')));
  if (desenho == 24) {
    // The box carries the same sentence as the history line, without the command's name in front.
    // The drawing is left with its one survey point.
    QCOMPARE(r.calls().last().text, linha.mid(linha.indexOf("Os dados")));
    QCOMPARE(c->surveyPoints.size(), std::size_t(1));
  }

  const QString salvo = pasta.filePath(QStringLiteral("cheio.mrvd"));
  QVERIFY(c->saveToFile(salvo));
  // Reads the saved file independently of the program and prints the zone, then the points, then
  // the perimeter polylines. Coordinates are accepted both as objects with x and y and as pairs.
  const RunTool::Result py = RunTool::python(
      "import json,sys\n"
      "d=json.load(open(sys.argv[1],encoding='utf-8'))\n"
      "print(d.get('fusoUtm'))\n"
      "for p in d['points']: print('P', p['name'], '%.4f %.4f' % (p['x'], p['y']))\n"
      "for l in d.get('polylines',[]):\n"
      "  if l['layer'] == 'Perímetro':\n"
      "    xy = [(q['x'],q['y']) if isinstance(q,dict) else (q[0],q[1]) for q in l['points']]\n"
      "    print('L', ' '.join('%.4f,%.4f' % c for c in xy))\n",
      {salvo});
  QCOMPARE(py.exitCode, 0);
  QStringList lidas = QString::fromUtf8(py.out).trimmed().split('\n');
  // The first line is the drawing's zone, which must not have changed. Once it is taken off, the
  // survey's own point is first, with its coordinates untouched in every row.
  QCOMPARE(lidas.takeFirst(), QString::number(desenho));
  QCOMPARE(lidas.value(0), QStringLiteral("P estr1 479900.0000 8120792.8090"));
  if (desenho == 24) {
    QCOMPARE(lidas.size(), 1);
    return;
  }
  QByteArray entrada;
  for (const QPointF& p : cantos)
    entrada += QByteArray::number(p.x(), 'f', 3) + ' ' + QByteArray::number(p.y(), 'f', 3) + '\n';
  // The expected coordinates come from cs2cs, not from the program's own conversion. The source
  // system follows the file's hemisphere, and the target is 23S, as the 24S row has already
  // returned.
  const RunTool::Result cs =
      RunTool::run(QStringLiteral("cs2cs"),
                   {"-f", "%.4f", norte ? "EPSG:31976" : "EPSG:31982", "EPSG:31983"}, entrada);
  QCOMPARE(cs.exitCode, 0);
  QList<QPointF> esperados;
  for (const QString& l : QString::fromUtf8(cs.out).split('\n', Qt::SkipEmptyParts)) {
    const QStringList f = l.simplified().split(' ');
    esperados << QPointF(f[0].toDouble(), f[1].toDouble());
  }
  QCOMPARE(esperados.size(), 4);
  // One millimetre on each axis; the values compared are printed with four decimals.
  const auto perto = [](const QPointF& a, const QPointF& b) {
    return std::abs(a.x() - b.x()) < 1e-3 && std::abs(a.y() - b.y()) < 1e-3;
  };
  int pontos = 0, vertices = 0;
  // mid(1) skips the survey's point. What follows are the imported points and the vertices of the
  // inserted perimeter.
  for (const QString& l : lidas.mid(1)) {
    const QStringList f = l.split(' ');
    if (f[0] == "P") {
      const QPointF p(f[2].toDouble(), f[3].toDouble());
      // The number after the five letters of "cerca" gives the corner: cerca1 is corner 0, and
      // cerca5 is 4, which i % 4 brings back to 0.
      const int i = f[1].mid(5).toInt() - 1;
      QVERIFY2(perto(p, esperados[i % 4]), qPrintable(l));
      ++pontos;
    } else {
      for (const QString& v : f.mid(1)) {
        const QPointF p(v.section(',', 0, 0).toDouble(), v.section(',', 1, 1).toDouble());
        // A vertex may match any of the corners, so neither the start nor the direction of the
        // ring is fixed; the total below is.
        QVERIFY2(std::any_of(esperados.begin(), esperados.end(),
                             [&](const QPointF& e) { return perto(p, e); }),
                 qPrintable(v));
        ++vertices;
      }
    }
  }
  QCOMPARE(pontos, 5);
  QCOMPARE(vertices, 5);  // the closed ring
  // The session stores the drawing's zone together with the converted points, so resuming it does
  // not convert them a second time.
  QCOMPARE(ultimaSessaoDe(c, "fuso"), QStringLiteral("23"));
}

// ---- points without a code ----------------------------------------------------------------

// A session stored without a zone, resumed in a drawing without one: the zone is asked for
// before the points are shown; a cancel ends the command with a line.
void TstPerimetroComando::sessaoSemFuso_data() {
  // 0 stands for a cancelled question, and it is also the value of a drawing without a zone, so
  // the same number serves as the expected zone at the end.
  QTest::addColumn<int>("fuso");
  QTest::newRow("respondido 23") << 23;
  QTest::newRow("cancelado") << 0;
}

void TstPerimetroComando::sessaoSemFuso() {
  QFETCH(int, fuso);
  CadCanvas* c = w->canvas();
  QCOMPARE(c->fusoUtm, 0);
  // The zone 0 in the session means that none was stored.
  PS::piGravarSessao(
      c, QJsonObject{{"id", "s0"},
                     {"arquivo", "campo.csv"},
                     {"fuso", 0},
                     {"pontos", QJsonArray{QJsonObject{
                                    {"nome", "cerca1"}, {"e", 480300.026}, {"n", 8120809.962}}}}});
  QString titulo = QStringLiteral("(não perguntou)");
  // Two modal windows come one after the other, and onNextModal serves the list only. This timer
  // waits for the second, which it knows by its zone box, and leaves any other modal window alone.
  QTimer pergunta;
  pergunta.setInterval(10);
  QObject::connect(&pergunta, &QTimer::timeout, [&] {
    QWidget* m = QApplication::activeModalWidget();
    auto* combo = m ? m->findChild<QComboBox*>(QStringLiteral("utmZonePicker")) : nullptr;
    if (!combo) return;
    pergunta.stop();
    titulo = m->windowTitle();
    auto* box = m->findChild<QDialogButtonBox*>();
    combo->setCurrentIndex(combo->findData(fuso));
    // The button follows the row: OK with zone 23 chosen, Cancel for 0.
    QTest::mouseClick(box->button(fuso ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
                      Qt::LeftButton);
  });
  WindowTest::onNextModal([&](QWidget* m) {
    // Started before the click, because the question may already be open, with its own event loop
    // running, before clicar() comes back.
    pergunta.start();
    clicar(m, "perimetroContinuar");
  });
  const int antes = int(WindowTest::history(*w).size());
  QString aberto;
  const bool visto = rodar(*w, [&](QDialog* d) {
    aberto = d->windowTitle();
    d->reject();
  });
  // Stops the polling if the question never came; the title compared next then still says "(não
  // perguntou)".
  pergunta.stop();
  QCOMPARE(titulo, QStringLiteral("Perímetro Inteligente — fuso UTM"));
  QCOMPARE(visto, fuso != 0);
  QCOMPARE(aberto,
           fuso ? QStringLiteral("Perímetro Inteligente — campo.csv (1 pontos)") : QString());
  // The answer is given to the drawing as well; after a cancel the drawing stays without a zone.
  QCOMPARE(c->fusoUtm, fuso);
  if (!fuso)
    QCOMPARE(WindowTest::newLines(*w, antes).value(WindowTest::newLines(*w, antes).size() - 1),
             QStringLiteral("Perímetro Inteligente — cancelado (fuso não escolhido)."));
}

void TstPerimetroComando::semCodigo_data() {
  // The limit is eight names: with twelve points the first eight are listed, followed by " …", and
  // with exactly eight there is no ellipsis. The count at the start is the full one in both.
  QTest::addColumn<int>("quantos");
  QTest::addColumn<QString>("pergunta");
  QTest::newRow("twelve: eight names and an ellipsis")
      << 12
      << "12 ponto(s) sem código de feição (estr, corr, cerca...):\nP1, P2, P3, P4, P5, P6, P7, "
         "P8 …\n\nImportar também como pontos? (não formam linha)";
  QTest::newRow("eight: all of them")
      << 8
      << "8 ponto(s) sem código de feição (estr, corr, cerca...):\nP1, P2, P3, P4, P5, P6, P7, "
         "P8\n\nImportar também como pontos? (não formam linha)";
}

void TstPerimetroComando::semCodigo() {
  QFETCH(int, quantos);
  QFETCH(QString, pergunta);
  // The P points have no feature code in their names. The two cerca points added after them do,
  // and must not be counted in the question.
  QByteArray conteudo = "Name,Easting,Northing,Elevation\n";
  for (int i = 1; i <= quantos; ++i)
    conteudo += QStringLiteral("P%1,%2,7391900,700\n").arg(i).arg(312400 + 10 * i).toUtf8();
  conteudo += "cerca1,312400,7391800,700\ncerca2,312500,7391800,700\n";
  // The file names no zone: the drawing's is used.
  w->setDrawingUtmZone(23);
  MrvdTestResponder r;
  r.path(escrito(pasta, "mistos.csv", conteudo)).button(QMessageBox::Yes);
  QVERIFY(rodar(*w, [](QDialog* d) { d->reject(); }));
  // Two calls and no more: choosing the file is the first, the question about the codes the
  // second, hence at(1) below.
  QCOMPARE(r.calls().size(), 2);
  QCOMPARE(r.calls().at(1).text, pergunta);
  QCOMPARE(r.calls().at(1).defaultButton, QStringLiteral("Sim"));
  QVERIFY(PS::piSessoes(w->canvas()).last().toObject().value("importarSemCodigo").toBool());

  // Resumed, it never asks and keeps the stored choice.
  MrvdTestResponder r2;
  // The second run takes the session from the list, so neither the file nor the codes are asked
  // for: the new responder, with no answers queued, must record no call.
  WindowTest::onNextModal([&](QWidget* m) { clicar(m, "perimetroContinuar"); });
  QVERIFY(rodar(*w, [](QDialog* d) { d->reject(); }));
  QCOMPARE(r2.calls().size(), 0);
  QVERIFY(PS::piSessoes(w->canvas()).last().toObject().value("importarSemCodigo").toBool());
}

// A row refused for an elevation that is no finite number is never left out without a word:
// the import dialog, which says it, opens even though the file reads on its own.
void TstPerimetroComando::cotaNaoFinitaMostrada() {
  // With a zone given to the drawing, a missing zone cannot be the reason for the import dialog to
  // open; only the refused row is left.
  w->setDrawingUtmZone(23);
  QByteArray conteudo = "Nome,E,N,Z\n";
  // Three corners for four rows, the last closing the fence on the first. Only cerca2 has "nan"
  // for its elevation, so exactly one row is refused.
  const QList<QPointF> cantos{{480300, 8120810}, {480420, 8120810}, {480420, 8120640}};
  for (int i = 0; i < 4; ++i)
    conteudo += QStringLiteral("cerca%1,%2,%3,%4\n")
                    .arg(i + 1)
                    .arg(cantos[i % 3].x(), 0, 'f', 0)
                    .arg(cantos[i % 3].y(), 0, 'f', 0)
                    .arg(i == 1 ? QStringLiteral("nan") : QStringLiteral("700"))
                    .toUtf8();
  MrvdTestResponder r;
  r.path(escrito(pasta, "cota_nan.csv", conteudo)).button(QMessageBox::No);
  // Remains if the import dialog never opens, and fails the comparison below with a text that says
  // so.
  QString dito = QStringLiteral("(sem diálogo de importação)");
  WindowTest::onNextModal([&](QWidget* m) {
    auto* importar = m->findChild<QPushButton*>(QStringLiteral("ipImportar"));
    auto* conferencia = m->findChild<QLabel*>(QStringLiteral("ipConferencia"));
    QVERIFY(importar && conferencia);
    for (const QString& linha : conferencia->text().split(QStringLiteral("<br>")))
      if (linha.contains(QStringLiteral("recusada"))) dito = linha;
    // The import button works without further input: the refused row is reported but does not
    // block the others.
    QTest::mouseClick(importar, Qt::LeftButton);
  });
  QVERIFY(rodar(*w, [](QDialog* d) { d->reject(); }));
  QCOMPARE(dito, QStringLiteral("<span style='color:#d08a10'>! 1 linha(s) recusada(s): cota ou "
                                "sigma que não é um número finito (nan, inf ou grande "
                                "demais)</span>"));
}

// ---- nothing pruned through the command ---------------------------------------------------

void TstPerimetroComando::nadaRemovido() {
  CadCanvas* c = w->canvas();
  QJsonObject velha = antiga(QStringLiteral("velha"), 200, true);
  // Replaces the date counted from kAgora, because the command runs with the real clock and the
  // session has to be 200 days old on the day of the test.
  velha.insert(QStringLiteral("data"), QDateTime::currentDateTime().addDays(-200).toString(
                                           QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
  c->extraData = comSessoes({velha});
  MrvdTestResponder r;
  r.path(fixture("levantamento_codificado.csv")).button(QMessageBox::No);
  WindowTest::onNextModal([&](QWidget* m) { clicar(m, "perimetroComecarNovo"); });
  const int antes = WindowTest::history(*w).size();
  QVERIFY(rodar(*w, [](QDialog* d) { d->reject(); }));
  // A finished session of 200 days stays when another one is stored, without a word.
  QCOMPARE(WindowTest::newLines(*w, antes).filter(QStringLiteral("sess")), QStringList());
  const QJsonArray sessoes = PS::piSessoes(c);
  QCOMPARE(sessoes.size(), 2);
  // The old session keeps its place and every member, its date included; the new one comes after
  // it under an id of its own.
  QCOMPARE(compacto(sessoes.at(0).toObject()), compacto(velha));
  QVERIFY(sessoes.at(1).toObject().value("id").toString() != QStringLiteral("velha"));
}

// ---- the drawing or the window gone while the dialog is open ------------------------------

void TstPerimetroComando::desenhoFechadoNoDialogo() {
  MrvdTestResponder r;
  r.path(fixture("levantamento_codificado.csv")).button(QMessageBox::No);
  // A QPointer turns null when the canvas is deleted, so it tells whether the drawing is really
  // gone.
  QPointer<CadCanvas> c = w->canvas();
  const int antes = WindowTest::history(*w).size();
  // The callback closes the drawing and leaves the dialog alone: the command has to end its own
  // dialog when its drawing goes away. rodar() still gives true, since the dialog did open.
  QVERIFY(rodar(*w, [&](QDialog*) {
    // Another drawing comes up and the first one is closed under the dialog.
    WindowTest::drawings(*w).first()->close();
  }));
  QTRY_VERIFY(!c);
  // The run ended untouched: no dialog left, nothing written anywhere.
  QVERIFY(!dialogoAberto());
  // Neither the history nor another drawing may receive anything from a run whose own drawing is
  // gone. The window may have no drawing left, hence the null test below.
  QCOMPARE(WindowTest::newLines(*w, antes).filter(QStringLiteral("Perímetro")), QStringList());
  if (CadCanvas* outro = w->canvas()) QCOMPARE(PS::piSessoes(outro).size(), 0);
}

void TstPerimetroComando::janelaFechadaNoDialogo() {
  MrvdTestResponder r;
  r.path(fixture("levantamento_codificado.csv")).button(QMessageBox::No);
  QPointer<MainWindow> janela = w.get();
  // The window is destroyed from the event loop, by a timer of 0 ms, and not inside the callback
  // itself. The command must then return without touching the window. cleanup() finds `w` empty
  // afterwards.
  QVERIFY(rodar(*w, [&](QDialog*) { QTimer::singleShot(0, [&] { w.reset(); }); }));
  QVERIFY(!janela);
  QVERIFY(!dialogoAberto());
}

// Expands to a main() that creates the application object and runs the slots. The .moc file
// included after it holds the meta-object code of the class, needed here because the Q_OBJECT
// class is declared in a .cpp file.
QTEST_MAIN(TstPerimetroComando)
#include "tst_perimetro_comando.moc"
