// The property workflow on the real main window: its bar (labels, style sheets, buttons) in
// both themes; a whole run with the real commands as a user drives them (numbering generated,
// neighbours saved, a table plotted, a stamp placed), the drawing saved, closed, opened again
// and its session resumed from the smart perimeter's list, the file read by Python's json;
// skip, redo, end and restart, each step judged only by a result counted after its own
// opening; and a workflow that keeps to its drawing while another one is active.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBar>
#include <QWidgetAction>
#include <QtTest>

#include "base/MrvdTestResponder.h"
#include "mainwindow/documents/ConfrontantesDialog.h"
#include "mainwindow/perimeter/PerimetroSessoes.h"
#include "mainwindow/stamps/InsercaoCarimbo.h"
#include "tests/common/RunTool.h"
#include "tests/mainwindow/WindowTestUtil.h"
#include "tests/mainwindow/commands/CanvasClicks.h"
#include "tests/mainwindow/perimeter/PerimetroJanelaTeste.h"

namespace PS = PerimetroSessoes;

namespace {

const QPointF kOrigem(612000, 7395000);
const QString kId = QStringLiteral("s1");
const QString kInicio = QStringLiteral(
    "Fluxo do imóvel — Vértices › Confrontantes › Tabela › Carimbo (Pular etapa / Encerrar "
    "fluxo na barra de cima)");
const QString kPicar =
    QStringLiteral("Inserir Confrontantes — clique no perímetro fechado do imóvel principal");
const QString kTituloTabela = QStringLiteral("Tabela do perímetro — Marvendo v1.0");
const QString kTituloCarimbo = QStringLiteral("Inserir Carimbo");
const QString kTituloPontuacao = QStringLiteral("Pontuação Automática — Marvendo v1.0");

QJsonObject objeto(const char* json) {
  return QJsonDocument::fromJson(QByteArray(json)).object();
}

QString compacto(const QJsonObject& o) {
  return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Near the west edge of zone 23, where FUSO can take the field into zone 22.
const QPointF kNaBorda(190000, 8251000);

// The 60 x 80 m field, clockwise from its north-west corner, closed.
std::vector<QPointF> anel(const QPointF& o = kOrigem) {
  return {o + QPointF(0, 80), o + QPointF(60, 80), o + QPointF(60, 0), o, o + QPointF(0, 80)};
}

// The field's perimeter in the drawing and the session of the run that inserted it; with
// `vertices`, survey points on its corners, as the numbering leaves them.
CadCanvas* preparar(MainWindow& w, bool vertices, const QJsonObject& fluxo = {},
                    const QPointF& origem = kOrigem) {
  CadCanvas* c = w.canvas();
  // In the session's zone, as inserting the smart perimeter's result leaves the drawing.
  w.setDrawingUtmZone(23);
  const std::vector<QPointF> r = anel(origem);
  c->addPolylines({r}, QStringLiteral("Perímetro"), true);
  if (vertices) {
    std::vector<CadCanvas::SurveyPoint> pontos;
    for (int i = 0; i < 4; ++i) {
      CadCanvas::SurveyPoint p;
      p.name = QStringLiteral("M%1").arg(i + 1);
      p.x = r[std::size_t(i)].x();
      p.y = r[std::size_t(i)].y();
      pontos.push_back(p);
    }
    c->addSurveyPoints(pontos);
  }
  QJsonArray pontos;
  for (int i = 0; i < 4; ++i)
    pontos.append(QJsonObject{{"nome", QStringLiteral("cerca%1").arg(i + 1)},
                              {"e", r[std::size_t(i)].x()},
                              {"n", r[std::size_t(i)].y()}});
  QJsonObject s{{"id", kId},
                {"arquivo", "campo.csv"},
                {"fuso", 23},
                {"pontos", pontos},
                {"perimetro", PS::piPontosJson(QList<QPointF>(r.begin(), r.end()))},
                {"feitos", QJsonObject{{"inserido", true}}}};
  if (!fluxo.isEmpty()) s.insert(QStringLiteral("fluxo"), fluxo);
  PS::piGravarSessao(c, s);
  c->zoomExtents();
  c->modified = false;
  return c;
}

QJsonObject sessao(CadCanvas* c) {
  for (const QJsonValue& v : PS::piSessoes(c))
    if (v.toObject().value(QStringLiteral("id")).toString() == kId) return v.toObject();
  return {};
}

// "fluxo" and "feitos" of the session, compact.
QString estadoDaSessao(CadCanvas* c) {
  const QJsonObject s = sessao(c);
  return compacto(QJsonObject{{"fluxo", s.value("fluxo")}, {"feitos", s.value("feitos")}});
}

// The bar, widget by widget: label texts (bold marked), the spacer, buttons by name.
QStringList conteudoDaBarra(MainWindow& w) {
  QStringList out;
  if (!w.fluxoBarra) return out;
  for (QAction* a : w.fluxoBarra->actions()) {
    auto* wa = qobject_cast<QWidgetAction*>(a);
    QWidget* x = wa ? wa->defaultWidget() : nullptr;
    if (auto* l = qobject_cast<QLabel*>(x))
      out << (l->objectName().isEmpty() ? QString() : l->objectName() + QLatin1Char('=')) +
                 l->text() +
                 (l->font().weight() == QFont::Bold ? QStringLiteral(" [b]") : QString());
    else if (auto* b = qobject_cast<QPushButton*>(x))
      out << b->objectName() + QLatin1Char('=') + b->text();
    else if (x)
      out << (x->sizePolicy().horizontalPolicy() == QSizePolicy::Expanding
                  ? QStringLiteral("(mola)")
                  : QStringLiteral("(outro)"));
  }
  return out;
}

QStringList estilos(MainWindow& w) {
  QStringList out;
  for (int i = 0; i < 5; ++i) {
    auto* l = w.fluxoBarra ? w.fluxoBarra->findChild<QLabel*>(QStringLiteral("fluxoEtapa%1").arg(i))
                           : nullptr;
    out << (l ? l->styleSheet() : QStringLiteral("(sem rótulo)"));
  }
  return out;
}

QPushButton* botaoDaBarra(MainWindow& w, const char* nome) {
  return w.fluxoBarra ? w.fluxoBarra->findChild<QPushButton*>(QLatin1String(nome)) : nullptr;
}

// A click as a user gives it, once the bar shows the button.
void clicarBarra(MainWindow& w, const char* nome) {
  QTRY_VERIFY2(botaoDaBarra(w, nome) && botaoDaBarra(w, nome)->isVisible(), nome);
  QTest::mouseClick(botaoDaBarra(w, nome), Qt::LeftButton);
}

// The workflow's lines and the neighbours command's prompts written since `antes`.
QStringList linhasFluxo(MainWindow& w, int antes) {
  QStringList out;
  for (const QString& l : WindowTest::newLines(w, antes))
    if (l.startsWith(QStringLiteral("Fluxo do imóvel")) || l == kPicar) out << l;
  return out;
}

int visiveis(const QString& titulo) {
  int n = 0;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QDialog*>(top); d && d->isVisible() && d->windowTitle() == titulo)
      ++n;
  return n;
}

QDialog* visivel(const QString& titulo) {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QDialog*>(top); d && d->isVisible() && d->windowTitle() == titulo)
      return d;
  return nullptr;
}

void fecharDialogos() {
  for (const QString& t : {kTituloTabela, kTituloCarimbo})
    while (QDialog* d = visivel(t)) d->reject();
}

// Runs `acao` on the next turn of the event loop after the next advance ("… ✓") is written,
// before the opening the advance schedules.
void noAvanco(MainWindow& w, std::function<void()> acao) {
  auto* feito = new bool(false);
  QObject::connect(w.commandHistory, &QPlainTextEdit::textChanged, w.commandHistory,
                   [&w, acao, feito] {
                     if (*feito) return;
                     if (!WindowTest::history(w).last().endsWith(QStringLiteral(" ✓"))) return;
                     *feito = true;
                     QTimer::singleShot(0, &w, acao);
                   });
}

bool aberta(MainWindow& w) {
  return w.fluxoAtivo && w.fluxoGeracaoAberta == w.fluxoGeracao;
}

// The step's result as its command would count it, without the command.
void resultado(MainWindow& w) {
  CadCanvas* c = w.fluxoDesenho;
  switch (w.fluxoEtapa) {
    case 2:
      ++w.marcacoesConfrontantesFeitas;
      break;
    case 3:
      c->tables.push_back(CadCanvas::TableEntity{});
      break;
    case 4:
      ++w.carimbosInseridos;
      break;
    default:
      break;
  }
}

// The drawing file as Python's json reads it: the session's workflow state and steps, its id
// and ring, the survey point names, the neighbours' stretches and the tables' row counts.
QString lidoPeloPython(const QString& arquivo) {
  const RunTool::Result r = RunTool::python(QStringLiteral(R"(
import json, sys
d = json.load(open(sys.argv[1], encoding='utf-8'))
s = [x for x in d['extra']['perimetroInteligente']['sessoes'] if x['id'] == 's1']
out = {'sessoes': len(s)}
if s:
    out['fluxo'] = s[0].get('fluxo')
    out['feitos'] = s[0].get('feitos')
    out['perimetro'] = [[round(float(a), 3), round(float(b), 3)] for a, b in s[0]['perimetro']]
out['pontos'] = sorted(p['name'] for p in d.get('points', []))
out['confrontantes'] = [(e['vertexStart'], e['vertexEnd'], e['nome']) for e in d.get('confrontantes', [])]
out['tabelas'] = len(d.get('tables', []))
print(json.dumps(out, ensure_ascii=False, sort_keys=True))
)"),
                                            {arquivo});
  if (r.exitCode != 0) return QString::fromUtf8(r.err);
  return QString::fromUtf8(r.out).trimmed();
}

// The numbering dialog answered as a user: no register, generate.
void gerarNumeracao() {
  WindowTest::onNextDialog(kTituloPontuacao, [](QDialog* d) {
    if (auto* enviar = d->findChild<QCheckBox*>(QStringLiteral("ptEnviarControle"));
        enviar && enviar->isChecked())
      enviar->click();
    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("ptGo")), Qt::LeftButton);
  });
}

// The neighbours of the field: the pick, two marks, a name for each stretch, "Salvar".
void salvarConfrontantes(MainWindow& w, CadCanvas* c) {
  const std::vector<QPointF> r = anel();
  CanvasClicks::click(c, (r[0] + r[1]) / 2);
  CanvasClicks::click(c, r[1]);
  CanvasClicks::click(c, r[3]);
  QTest::keyClick(c, Qt::Key_Return);
  QTRY_VERIFY(w.dialogoConfrontantes);
  ConfrontantesDialog* cd = w.dialogoConfrontantes;
  for (int t = 0; t < cd->trechoList->count(); ++t) {
    const QRect ir = cd->trechoList->visualItemRect(cd->trechoList->item(t));
    QTest::mouseClick(cd->trechoList->viewport(), Qt::LeftButton, Qt::NoModifier, ir.center());
    QLineEdit* nome = cd->personCards.value(0).nome;
    nome->setFocus();
    QTest::keyClicks(nome, QStringLiteral("Vizinho %1").arg(t + 1));
  }
  for (QPushButton* b : cd->findChildren<QPushButton*>())
    if (b->objectName() == QLatin1String("primaryButton") && b->text() == QLatin1String("Salvar")) {
      QTest::mouseClick(b, Qt::LeftButton);
      break;
    }
}

void clicarNoDesenho(CadCanvas* c, const QPointF& onde) {
  const QPoint p = c->toScreen(onde).toPoint();
  QTest::mouseMove(c, p);
  QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, p);
}

// FUSO as a user answers it: zone 22 picked, "Converter para o 22S".
void converterPara22(MainWindow& w) {
  WindowTest::onNextModal([](QWidget* dlg) {
    QComboBox* combo = dlg->findChild<QComboBox*>(QStringLiteral("utmZonePicker"));
    combo->setCurrentIndex(combo->findData(22));
    QTest::mouseClick(dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
  });
  MrvdTestResponder r;
  r.buttonText(QStringLiteral("Converter para o 22S"));
  w.chooseUtmZone();
  QCOMPARE(r.pending(), 0);
  QCOMPARE(w.canvas()->fusoUtm, 22);
}

}  // namespace

class TstFluxoImovel : public QObject {
  Q_OBJECT
  std::unique_ptr<MainWindow> w;

 private slots:
  void init();
  void cleanup();
  void barra_data();
  void barra();
  void fluxoCompleto();
  void iniciarDoDialogo();
  void etapas_data();
  void etapas();
  void pular_data();
  void pular();
  void outroDesenho();
  void carimboComBloco();
  void confrontantesNaEscalaDoCarimbo();
  void tabelaNaEscalaDoCarimbo_data();
  void tabelaNaEscalaDoCarimbo();
  void fusoNoFluxo_data();
  void fusoNoFluxo();
  void desfazerNumeracao();
};

void TstFluxoImovel::init() {
  WindowTest::settings().clear();
  w = WindowTest::makeWindow();
  QVERIFY(w);
}

void TstFluxoImovel::cleanup() {
  fecharDialogos();
  if (w)
    for (QMdiSubWindow* s : WindowTest::drawings(*w))
      if (CadCanvas* c = canvasOf(s)) c->modified = false;
  w.reset();
}

// ---- the bar --------------------------------------------------------------------------------

void TstFluxoImovel::barra_data() {
  QTest::addColumn<bool>("escuro");
  QTest::addColumn<int>("inicio");
  QTest::addColumn<int>("etapa");
  QTest::addColumn<QString>("feitos");
  QTest::newRow("dark, step 1") << true << 1 << 1 << R"({"inserido":true})";
  QTest::newRow("classic, step 1") << false << 1 << 1 << R"({"inserido":true})";
  QTest::newRow("dark, step 3") << true << 3 << 3
                                << R"({"confrontante":true,"inserido":true,"vertices":true})";
  QTest::newRow("classic, step 7 starts at 4")
      << false << 7 << 4
      << R"({"confrontante":true,"inserido":true,"tabela":true,"vertices":true})";
  QTest::newRow("dark, step 0 starts at 1") << true << 0 << 1 << R"({"inserido":true})";
  QTest::newRow("classic, step -3 starts at 1") << false << -3 << 1 << R"({"inserido":true})";
}

void TstFluxoImovel::barra() {
  QFETCH(bool, escuro);
  QFETCH(int, inicio);
  QFETCH(int, etapa);
  QFETCH(QString, feitos);
  w->applyDarkTheme(escuro);
  CadCanvas* c = preparar(*w, true);
  const int antes = WindowTest::history(*w).size();
  w->fluxoIniciar(anel(), inicio, kId);
  QVERIFY(w->fluxoAtivo);
  QCOMPARE(w->fluxoEtapa, etapa);
  QCOMPARE(WindowTest::newLines(*w, antes), QStringList{kInicio});

  QToolBar* b = w->fluxoBarra;
  QVERIFY(b);
  QCOMPARE(b->objectName(), QStringLiteral("fluxoImovelBar"));
  QCOMPARE(b->windowTitle(), QStringLiteral("Fluxo do imóvel"));
  QVERIFY(!b->isMovable());
  QVERIFY(b->isVisible());
  QCOMPARE(w->toolBarArea(b), Qt::TopToolBarArea);
  QVERIFY(w->toolBarBreak(b));
  QStringList esperado{QStringLiteral("  Fluxo do imóvel   [b]")};
  const QStringList nomes{"Perímetro", "Vértices", "Confrontantes", "Tabela", "Carimbo"};
  for (int i = 0; i < 5; ++i) {
    esperado << QStringLiteral("fluxoEtapa%1=%2 %3%4")
                    .arg(i)
                    .arg(i < etapa ? QStringLiteral("✓") : QString::number(i + 1), nomes[i],
                         i == etapa ? QStringLiteral(" [b]") : QString());
    if (i < 4) esperado << QStringLiteral(" › ");
  }
  esperado << "(mola)"
           << "fluxoRefazer=Refazer etapa"
           << "fluxoPular=Pular etapa"
           << "fluxoEncerrar=Encerrar fluxo";
  QCOMPARE(conteudoDaBarra(*w), esperado);

  // The step labels' sheets by the Part's colours, for a theme.
  const auto daBarra = [etapa](bool dark) {
    const QString base =
        QStringLiteral("QLabel{background:%1;color:%2;border-radius:4px;padding:4px 10px;%3}");
    const QString feito =
        dark ? base.arg("#24402a", "#9fd49f", "") : base.arg("#e8f5e9", "#1b5e20", "");
    const QString atual =
        dark ? base.arg("#4a3d14", "#ffe08a", "font-weight:bold;border:1px solid #b08f2a;")
             : base.arg("#fff6cc", "#7a5a00", "font-weight:bold;border:1px solid #e0c35a;");
    const QString depois =
        dark ? base.arg("transparent", "#8b949b", "") : base.arg("transparent", "#7a838a", "");
    QStringList out;
    for (int i = 0; i < 5; ++i) out << (i < etapa ? feito : i == etapa ? atual : depois);
    return out;
  };
  QCOMPARE(estilos(*w), daBarra(escuro));

  // The session holds the state; a refresh with nothing new leaves the drawing unmodified.
  QCOMPARE(estadoDaSessao(c),
           QStringLiteral(R"({"feitos":%1,"fluxo":{"ativo":true,"concluido":false,"etapa":%2}})")
               .arg(feitos)
               .arg(etapa));
  QVERIFY(c->modified);
  c->modified = false;
  const QString data = sessao(c).value("data").toString();
  w->fluxoAtualizarBarra();
  QVERIFY(!c->modified);
  QCOMPARE(sessao(c).value("data").toString(), data);
  QCOMPARE(conteudoDaBarra(*w), esperado);
  // The other theme: the labels in its colours, nothing written.
  w->applyDarkTheme(!escuro);
  QCOMPARE(estilos(*w), daBarra(!escuro));
  QCOMPARE(conteudoDaBarra(*w), esperado);
  QVERIFY(!c->modified);

  // Ended before its first opening: nothing opens, the bar goes, the session says so.
  w->fluxoEncerrar(false);
  QVERIFY(c->modified);
  QVERIFY(!b->isVisible());
  QVERIFY(!w->fluxoTimer->isActive());
  QCOMPARE(WindowTest::history(*w).last(),
           QStringLiteral("Fluxo do imóvel encerrado — o que já foi inserido continua no desenho"));
  QTest::qWait(50);
  QCOMPARE(visiveis(kTituloPontuacao) + visiveis(kTituloTabela) + visiveis(kTituloCarimbo), 0);
  QCOMPARE(c->toolMode, 0);
  QCOMPARE(compacto(sessao(c).value("fluxo").toObject()),
           QStringLiteral(R"({"ativo":false,"concluido":false,"etapa":%1})").arg(etapa));
}

// ---- a whole run, saved, closed and resumed ---------------------------------------------------

void TstFluxoImovel::fluxoCompleto() {
  MrvdTestResponder r;
  CadCanvas* c = preparar(*w, false);
  QTemporaryDir pasta;
  const QString arquivo = pasta.filePath(QStringLiteral("campo.mrvd"));
  const int antes = WindowTest::history(*w).size();

  // 1. The numbering generated on the ring: the workflow moves on by itself.
  gerarNumeracao();
  w->fluxoIniciar(anel(), 1, kId);
  QTRY_COMPARE_WITH_TIMEOUT(w->fluxoEtapa, 2, TimeScale::timeout(20000));
  QCOMPARE(int(c->surveyPoints.size()), 4);
  // 2. The neighbours pick opens after the advance; the neighbours saved.
  QTRY_VERIFY_WITH_TIMEOUT(c->toolMode != 0, TimeScale::timeout(20000));
  salvarConfrontantes(*w, c);
  QTRY_COMPARE_WITH_TIMEOUT(w->fluxoEtapa, 3, TimeScale::timeout(20000));
  QCOMPARE(int(c->confrontantes.size()), 2);
  // 3. The table opens; the drawing is saved meanwhile, the table closed, the drawing closed.

  QTRY_VERIFY_WITH_TIMEOUT(visivel(kTituloTabela), TimeScale::timeout(20000));
  r.path(arquivo);
  QVERIFY(w->saveDrawing(c, true));
  visivel(kTituloTabela)->reject();
  QPointer<CadCanvas> guarda(c);
  w->subWindowFor(c)->close();
  QTRY_VERIFY(!guarda);
  QVERIFY(!w->fluxoAtivo);
  QVERIFY(!w->fluxoBarra->isVisible());
  QCOMPARE(linhasFluxo(*w, antes),
           (QStringList{kInicio, "Fluxo do imóvel — Vértices ✓", kPicar,
                        "Fluxo do imóvel — Confrontantes ✓",
                        "Fluxo do imóvel encerrado — o desenho foi fechado"}));
  QString anelJson;
  for (const QPointF& p : anel())
    anelJson += QStringLiteral("%1[%2, %3]")
                    .arg(anelJson.isEmpty() ? "" : ", ")
                    .arg(p.x(), 0, 'f', 1)
                    .arg(p.y(), 0, 'f', 1);
  const QString comum =
      QStringLiteral(R"("confrontantes": [[2, 4, "Vizinho 1"], [4, 2, "Vizinho 2"]], )");
  const QString pontos =
      QStringLiteral(R"("perimetro": [%1], "pontos": ["1", "2", "3", "4"], )").arg(anelJson);
  QCOMPARE(lidoPeloPython(arquivo),
           QStringLiteral(R"({%1"feitos": {"confrontante": true, "inserido": true, "vertices": )"
                          R"(true}, "fluxo": {"ativo": true, "concluido": false, "etapa": 3}, )"
                          R"(%2"sessoes": 1, "tabelas": 0})")
               .arg(comum, pontos));

  // Opened again and resumed from the smart perimeter's list, at the stored step.
  r.path(arquivo);
  w->openDrawing();
  c = w->canvas();
  QVERIFY(c && c->filePath == arquivo);
  c->zoomExtents();
  const int antes2 = WindowTest::history(*w).size();
  WindowTest::onNextModal([](QWidget* m) {
    QTest::mouseClick(m->findChild<QPushButton*>(QStringLiteral("perimetroContinuar")),
                      Qt::LeftButton);
  });
  QVERIFY(!PerimetroTeste::rodar(*w, [](QDialog* d) { d->reject(); }));
  QVERIFY(w->fluxoAtivo);
  QCOMPARE(w->fluxoEtapa, 3);
  // 3. The table plotted beside the field.

  QTRY_VERIFY_WITH_TIMEOUT(visivel(kTituloTabela), TimeScale::timeout(20000));
  visivel(kTituloTabela)->findChild<QPushButton*>(QStringLiteral("primaryButton"))->click();
  QTRY_VERIFY(c->toolMode != 0);
  clicarNoDesenho(c, kOrigem + QPointF(100, 40));
  QTRY_COMPARE_WITH_TIMEOUT(w->fluxoEtapa, 4, TimeScale::timeout(20000));
  QCOMPARE(int(c->tables.size()), 1);
  // 4. The stamp placed.
  QTRY_VERIFY_WITH_TIMEOUT(visivel(kTituloCarimbo), TimeScale::timeout(20000));
  QDialog* s = visivel(kTituloCarimbo);
  s->findChild<QComboBox*>(QStringLiteral("carimboFolha"))->setCurrentIndex(1);
  QTest::mouseClick(s->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                    Qt::LeftButton);
  QTRY_VERIFY(c->toolMode != 0);
  clicarNoDesenho(c, kOrigem + QPointF(30, -300));
  QTRY_VERIFY_WITH_TIMEOUT(!w->fluxoAtivo, TimeScale::timeout(20000));
  QCOMPARE(w->carimbosInseridos, 1);
  // The stamp's area and perimeter are the field's (60 m × 80 m), not its placeholders.
  QStringList preenchidos;
  for (const CadCanvas::TextLabel& t : c->textLabels) {
    QVERIFY2(t.text != "Poli01" && t.text != "Poli02", qPrintable(t.text));
    if (t.infoRole == "areaTotal" || t.infoRole == "perimetro")
      preenchidos << t.infoRole + ": " + t.text;
  }
  QCOMPARE(preenchidos, (QStringList{"areaTotal: 0,4800ha | 4.800,00m²", "perimetro: 280,00 m"}));
  QCOMPARE(linhasFluxo(*w, antes2),
           (QStringList{kInicio, "Fluxo do imóvel — Tabela ✓",
                        "Fluxo do imóvel — carimbo preenchido: área 0,4800ha | 4.800,00m², "
                        "perímetro 280,00 m",
                        "Fluxo do imóvel — Carimbo ✓", "Fluxo do imóvel concluído ✓"}));
  QCOMPARE(WindowTest::newLines(*w, antes2).first(),
           QStringLiteral("Perímetro Inteligente — continuando o fluxo de onde parou (campo.csv)"));
  QVERIFY(!w->fluxoBarra->isVisible());
  r.path(arquivo).button(QMessageBox::Yes);
  QVERIFY(w->saveDrawing(c, true));
  QCOMPARE(lidoPeloPython(arquivo),
           QStringLiteral(R"({%1"feitos": {"carimbo": true, "confrontante": true, "inserido": )"
                          R"(true, "tabela": true, "vertices": true}, "fluxo": {"ativo": false, )"
                          R"("concluido": true, "etapa": 5}, %2"sessoes": 1, "tabelas": 1})")
               .arg(comum, pontos));
}

// The smart perimeter over a coded points file, the area chosen, "Iniciar fluxo ›": the
// workflow starts at step 1 on the inserted perimeter, for the dialog's session; the numbering
// closed without generating leaves it there.
void TstFluxoImovel::iniciarDoDialogo() {
  MrvdTestResponder r;
  r.path(PerimetroTeste::fixture(QStringLiteral("levantamento_codificado.csv")))
      .button(QMessageBox::Yes);
  const QPointF origem(312400, 7391800);
  bool numeracao = false;
  WindowTest::onNextDialog(kTituloPontuacao, [&](QDialog* d) {
    numeracao = true;
    d->reject();
  });
  const int antes = WindowTest::history(*w).size();
  QVERIFY(PerimetroTeste::rodar(*w, [&](QDialog* d) {
    PerimetroTeste::clicarNoMapa(PerimetroTeste::minimapa(d), origem + QPointF(100, 120));
    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("confirmarTodosAjustes")),
                      Qt::LeftButton);
    auto* iniciar = d->findChild<QPushButton*>(QStringLiteral("iniciarFluxoPerimetro"));
    QTRY_VERIFY(iniciar->isEnabled());
    QTest::mouseClick(iniciar, Qt::LeftButton);
  }));
  QVERIFY(w->fluxoAtivo);
  QTRY_VERIFY_WITH_TIMEOUT(numeracao, TimeScale::timeout(20000));
  QTRY_VERIFY(!visivel(kTituloPontuacao));
  QTest::qWait(400);
  QCOMPARE(w->fluxoEtapa, 1);
  CadCanvas* c = w->canvas();
  const QJsonArray sessoes = PS::piSessoes(c);
  QCOMPARE(sessoes.size(), 1);
  const QJsonObject s = sessoes.at(0).toObject();
  QCOMPARE(w->fluxoNome, s.value("id").toString());
  QCOMPARE(PS::piPontosJson(QList<QPointF>(w->fluxoPerimetro.begin(), w->fluxoPerimetro.end())),
           s.value("perimetro").toArray());
  QVERIFY(w->fluxoPerimetro.size() >= 4);
  // The perimeter is the one inserted on its layer.
  bool inserido = false;
  for (std::size_t i = 0; i < c->polylines.size(); ++i)
    if (c->polylineLayers[i] == QStringLiteral("Perímetro")) {
      const CadCanvas::Vertices v = c->objectGeometry(int(i));
      inserido = v.size() == qsizetype(w->fluxoPerimetro.size());
      for (qsizetype k = 0; inserido && k < v.size(); ++k)
        inserido = QLineF(v[k], w->fluxoPerimetro[std::size_t(k)]).length() < 1e-6;
    }
  QVERIFY(inserido);
  QCOMPARE(compacto(s.value("fluxo").toObject()),
           QStringLiteral(R"({"ativo":true,"concluido":false,"etapa":1})"));
  QCOMPARE(linhasFluxo(*w, antes), QStringList{kInicio});
  QVERIFY(w->fluxoBarra->isVisible());
  QCOMPARE(r.pending(), 0);
}

// ---- skip, redo, end, restart, the baselines --------------------------------------------------

void TstFluxoImovel::etapas_data() {
  QTest::addColumn<int>("inicio");
  QTest::addColumn<QString>("guardado");  // the stored "fluxo", "" for none
  QTest::addColumn<bool>("antigos");      // two tables, a neighbour save and a stamp made before
  QTest::addColumn<QStringList>("roteiro");
  QTest::addColumn<QStringList>("linhas");
  QTest::addColumn<QString>("aberturas");  // dialogs open at the end: table, stamp; pick running
  QTest::addColumn<QString>("estado");
  const QString ate2 = R"({"inserido":true,"vertices":true})";
  QTest::newRow("skip within 150 ms of an advance")
      << 2 << "" << false
      << QStringList{"esperar", "noAvanco:pular", "resultado", "etapa:4", "esperar", "pausa"}
      << QStringList{kInicio, kPicar, "Fluxo do imóvel — Confrontantes ✓",
                     "Fluxo do imóvel — Tabela pulada"}
      << "tabela 0 carimbo 1 pick 0"
      << R"({"feitos":{"confrontante":true,"inserido":true,"vertices":true},)"
         R"("fluxo":{"ativo":true,"concluido":false,"etapa":4,"pulados":[3]}})";
  QTest::newRow("redo the neighbours")
      << 2 << "" << false << QStringList{"esperar", "refazer", "esperar", "pausa"}
      << QStringList{kInicio, kPicar, kPicar} << "tabela 0 carimbo 0 pick 1"
      << QString(R"({"feitos":%1,"fluxo":{"ativo":true,"concluido":false,"etapa":2}})").arg(ate2);
  QTest::newRow("ended at step 3, concluded kept")
      << 3 << R"({"ativo":true,"concluido":true,"etapa":1})" << false
      << QStringList{"esperar", "fechar", "encerrar", "pausa"}
      << QStringList{kInicio,
                     "Fluxo do imóvel encerrado — o que já foi inserido continua no "
                     "desenho"}
      << "tabela 0 carimbo 0 pick 0"
      << R"({"feitos":{"confrontante":true,"inserido":true,"vertices":true},)"
         R"("fluxo":{"ativo":false,"concluido":true,"etapa":3}})";
  QTest::newRow("skipping step 4 completes")
      << 4 << "" << false << QStringList{"esperar", "fechar", "pular", "pausa"}
      << QStringList{kInicio, "Fluxo do imóvel — Carimbo pulada", "Fluxo do imóvel concluído ✓"}
      << "tabela 0 carimbo 0 pick 0"
      << R"({"feitos":{"confrontante":true,"inserido":true,"tabela":true,"vertices":true},)"
         R"("fluxo":{"ativo":false,"concluido":true,"etapa":5,"pulados":[4]}})";
  QTest::newRow("a new start replaces the running one")
      << 2 << "" << false << QStringList{"iniciar:4", "esperar", "pausa"}
      << QStringList{kInicio, kInicio} << "tabela 0 carimbo 1 pick 0"
      << R"({"feitos":{"confrontante":true,"inserido":true,"tabela":true,"vertices":true},)"
         R"("fluxo":{"ativo":true,"concluido":false,"etapa":4}})";
  QTest::newRow("step 2 waits for its own save after the numbering")
      << 1 << "" << true << QStringList{"numerar", "noAvanco:poll", "etapa:2", "esperar", "poll"}
      << QStringList{kInicio, "Fluxo do imóvel — Vértices ✓", kPicar} << "tabela 0 carimbo 0 pick 1"
      << QString(R"({"feitos":%1,"fluxo":{"ativo":true,"concluido":false,"etapa":2}})").arg(ate2);
  QTest::newRow("step 3 waits for its own table")
      << 2 << "" << true
      << QStringList{"esperar", "noAvanco:poll", "resultado", "etapa:3", "esperar", "poll", "pausa"}
      << QStringList{kInicio, kPicar, "Fluxo do imóvel — Confrontantes ✓"}
      << "tabela 1 carimbo 0 pick 1"
      << R"({"feitos":{"confrontante":true,"inserido":true,"vertices":true},)"
         R"("fluxo":{"ativo":true,"concluido":false,"etapa":3}})";
}

void TstFluxoImovel::etapas() {
  QFETCH(int, inicio);
  QFETCH(QString, guardado);
  QFETCH(bool, antigos);
  QFETCH(QStringList, roteiro);
  QFETCH(QStringList, linhas);
  QFETCH(QString, aberturas);
  QFETCH(QString, estado);
  MrvdTestResponder r;
  CadCanvas* c = preparar(*w, true, guardado.isEmpty() ? QJsonObject() : objeto(guardado.toUtf8()));
  if (antigos) {
    c->tables.push_back(CadCanvas::TableEntity{});
    c->tables.push_back(CadCanvas::TableEntity{});
    w->marcacoesConfrontantesFeitas = 1;
    w->carimbosInseridos = 3;
  }
  const int antes = WindowTest::history(*w).size();
  w->fluxoIniciar(anel(), inicio, kId);
  const int limite = TimeScale::timeout(20000);
  for (const QString& passo : roteiro) {
    if (passo == QLatin1String("esperar")) {
      QTRY_VERIFY_WITH_TIMEOUT(aberta(*w), limite);
    } else if (passo == QLatin1String("resultado")) {
      resultado(*w);
    } else if (passo == QLatin1String("poll")) {
      w->fluxoVerificar();
    } else if (passo == QLatin1String("pular")) {
      clicarBarra(*w, "fluxoPular");
    } else if (passo == QLatin1String("refazer")) {
      clicarBarra(*w, "fluxoRefazer");
    } else if (passo == QLatin1String("encerrar")) {
      clicarBarra(*w, "fluxoEncerrar");
    } else if (passo == QLatin1String("fechar")) {
      // The step's dialog cancelled: the bar takes clicks again.
      fecharDialogos();
    } else if (passo == QLatin1String("pausa")) {
      // Longer than any opening an advance schedules, two polls: a check that nothing more
      // happens, not a limit (a slower machine only sees less of it).
      QTest::qWait(700);
    } else if (passo == QLatin1String("numerar")) {
      // The numbering dialog closed with a point more in the drawing.
      WindowTest::onNextDialog(kTituloPontuacao, [c](QDialog* d) {
        CadCanvas::SurveyPoint p;
        p.name = QStringLiteral("V1");
        p.x = kOrigem.x();
        p.y = kOrigem.y() + 80;
        c->addSurveyPoints({p});
        d->reject();
      });
    } else if (passo.startsWith(QLatin1String("etapa:"))) {
      const int e = passo.mid(6).toInt();
      QTRY_COMPARE_WITH_TIMEOUT(w->fluxoEtapa, e, limite);
    } else if (passo.startsWith(QLatin1String("iniciar:"))) {
      w->fluxoIniciar(anel(), passo.mid(8).toInt(), kId);
    } else if (passo == QLatin1String("noAvanco:pular")) {
      // The bar is rebuilt by the advance a moment before: the button's own click, at once.
      noAvanco(*w, [this] {
        if (QPushButton* b = botaoDaBarra(*w, "fluxoPular")) b->click();
      });
    } else if (passo == QLatin1String("noAvanco:poll")) {
      noAvanco(*w, [this] { w->fluxoVerificar(); });
    } else {
      QFAIL(qPrintable(passo));
    }
  }
  QCOMPARE(linhasFluxo(*w, antes), linhas);
  QCOMPARE(QStringLiteral("tabela %1 carimbo %2 pick %3")
               .arg(visiveis(kTituloTabela))
               .arg(visiveis(kTituloCarimbo))
               .arg(c->toolMode != 0 ? 1 : 0),
           aberturas);
  QCOMPARE(estadoDaSessao(c), estado);
  QCOMPARE(w->fluxoBarra->isVisible(), w->fluxoAtivo);
}

// A skipped step made nothing: its label has no tick (the colours of a step still to do, a
// tooltip saying why), the session does not count it as done and names it, the smart
// perimeter's list shows it unticked, and a workflow started again from the session keeps it
// so. Steps stored as skipped are read with care: only whole steps before the current one.
void TstFluxoImovel::pular_data() {
  QTest::addColumn<int>("etapa");
  QTest::addColumn<QString>("guardado");
  QTest::addColumn<QStringList>("rotulos");
  QTest::addColumn<QString>("estado");
  QTest::addColumn<QString>("resumo");
  QTest::newRow("Vértices")
      << 1 << ""
      << QStringList{"✓ Perímetro", "– Vértices", "3 Confrontantes [b]", "4 Tabela", "5 Carimbo"}
      << R"({"feitos":{"inserido":true},"fluxo":{"ativo":true,"concluido":false,"etapa":2,)"
         R"("pulados":[1]}})"
      << "☐ Vértices  ☐ Confrontante  ☐ Tabela  ☐ Carimbo · fluxo parado em: Confrontantes";
  QTest::newRow("Confrontantes, none saved")
      << 2 << ""
      << QStringList{"✓ Perímetro", "✓ Vértices", "– Confrontantes", "4 Tabela [b]", "5 Carimbo"}
      << R"({"feitos":{"inserido":true,"vertices":true},"fluxo":{"ativo":true,)"
         R"("concluido":false,"etapa":3,"pulados":[2]}})"
      << "✓ Vértices  ☐ Confrontante  ☐ Tabela  ☐ Carimbo · fluxo parado em: Tabela";
  QTest::newRow("Tabela, after a stored skip and stored junk")
      << 3 << R"({"ativo":true,"concluido":false,"etapa":3,"pulados":[0,1.5,"2",7,-2,1e300,1,3]})"
      << QStringList{"✓ Perímetro", "– Vértices", "✓ Confrontantes", "– Tabela", "5 Carimbo [b]"}
      << R"({"feitos":{"confrontante":true,"inserido":true},"fluxo":{"ativo":true,)"
         R"("concluido":false,"etapa":4,"pulados":[1,3]}})"
      << "☐ Vértices  ✓ Confrontante  ☐ Tabela  ☐ Carimbo · fluxo parado em: Carimbo";
  QTest::newRow("Carimbo completes")
      << 4 << "" << QStringList()
      << R"({"feitos":{"confrontante":true,"inserido":true,"tabela":true,"vertices":true},)"
         R"("fluxo":{"ativo":false,"concluido":true,"etapa":5,"pulados":[4]}})"
      << "✓ Vértices  ✓ Confrontante  ✓ Tabela  ☐ Carimbo · fluxo concluído";
}

void TstFluxoImovel::pular() {
  QFETCH(int, etapa);
  QFETCH(QString, guardado);
  QFETCH(QStringList, rotulos);
  QFETCH(QString, estado);
  QFETCH(QString, resumo);
  MrvdTestResponder r;
  w->applyDarkTheme(false);
  CadCanvas* c =
      preparar(*w, etapa > 1, guardado.isEmpty() ? QJsonObject() : objeto(guardado.toUtf8()));
  if (etapa == 1) WindowTest::onNextDialog(kTituloPontuacao, [](QDialog* d) { d->reject(); });
  w->fluxoIniciar(anel(), etapa, kId);
  const int limite = TimeScale::timeout(20000);
  QTRY_VERIFY_WITH_TIMEOUT(aberta(*w), limite);
  QTRY_VERIFY_WITH_TIMEOUT(!visivel(kTituloPontuacao), limite);
  fecharDialogos();
  clicarBarra(*w, "fluxoPular");
  const auto rotulosDaBarra = [this] {
    QStringList out;
    for (const QString& l : conteudoDaBarra(*w))
      if (l.startsWith(QStringLiteral("fluxoEtapa"))) out << l.section(QLatin1Char('='), 1);
    return out;
  };
  if (etapa < 4) {
    QTRY_VERIFY_WITH_TIMEOUT(aberta(*w), limite);
    fecharDialogos();
    QCOMPARE(rotulosDaBarra(), rotulos);
    auto* l = w->fluxoBarra->findChild<QLabel*>(QStringLiteral("fluxoEtapa%1").arg(etapa));
    QVERIFY(l);
    QCOMPARE(l->styleSheet(),
             QStringLiteral("QLabel{background:transparent;color:#7a838a;border-radius:4px;"
                            "padding:4px 10px;}"));
    QCOMPARE(l->toolTip(), PS::etapaFluxo(etapa) + ": etapa pulada, nada foi feito nela");
  } else {
    QTRY_VERIFY(!w->fluxoAtivo);
  }
  QCOMPARE(estadoDaSessao(c), estado);
  QCOMPARE(PS::piResumo(sessao(c)).section(QLatin1Char('\n'), 1), resumo);
  if (etapa == 4) return;
  // Started again from the session at its step, as the smart perimeter resumes it.
  fecharDialogos();
  w->fluxoEncerrar(false);
  w->fluxoIniciar(anel(), etapa + 1, kId);
  QTRY_VERIFY_WITH_TIMEOUT(aberta(*w), limite);
  fecharDialogos();
  QCOMPARE(rotulosDaBarra(), rotulos);
}

// ---- the workflow keeps to its drawing --------------------------------------------------------

void TstFluxoImovel::outroDesenho() {
  CadCanvas* a = preparar(*w, true);
  w->newDrawing();
  QTRY_VERIFY(w->canvas() && w->canvas() != a);
  CadCanvas* b = w->canvas();
  w->documentArea->setActiveSubWindow(w->subWindowFor(a));
  QCOMPARE(w->canvas(), a);
  const int antes = WindowTest::history(*w).size();
  w->fluxoIniciar(anel(), 2, kId);
  // The other drawing made active before the step could open.
  w->documentArea->setActiveSubWindow(w->subWindowFor(b));
  QCOMPARE(w->canvas(), b);
  QTest::qWait(700);
  QCOMPARE(a->toolMode, 0);
  QCOMPARE(b->toolMode, 0);
  QCOMPARE(linhasFluxo(*w, antes), QStringList{kInicio});
  // A neighbour save elsewhere decides nothing, now or later.
  ++w->marcacoesConfrontantesFeitas;
  w->fluxoVerificar();
  QCOMPARE(w->fluxoEtapa, 2);
  // Back on its drawing the step opens there, with the count of now as its baseline.
  w->documentArea->setActiveSubWindow(w->subWindowFor(a));
  QCOMPARE(w->canvas(), a);
  QTRY_VERIFY_WITH_TIMEOUT(a->toolMode != 0, TimeScale::timeout(20000));
  QCOMPARE(linhasFluxo(*w, antes), (QStringList{kInicio, kPicar}));
  w->fluxoVerificar();
  QCOMPARE(w->fluxoEtapa, 2);
  // With the step open, a save made while the other drawing is active is that one's: it
  // counts neither then nor once back.
  w->documentArea->setActiveSubWindow(w->subWindowFor(b));
  ++w->marcacoesConfrontantesFeitas;
  w->fluxoVerificar();
  QCOMPARE(w->fluxoEtapa, 2);
  w->documentArea->setActiveSubWindow(w->subWindowFor(a));
  w->fluxoVerificar();
  w->fluxoVerificar();
  QCOMPARE(w->fluxoEtapa, 2);
  QVERIFY(a->toolMode != 0);
  ++w->marcacoesConfrontantesFeitas;
  QTRY_COMPARE_WITH_TIMEOUT(w->fluxoEtapa, 3, TimeScale::timeout(20000));
  // Step 3 counts tables of its own drawing only, and its baseline is taken again after a
  // visit to another one.
  QTRY_VERIFY_WITH_TIMEOUT(aberta(*w), TimeScale::timeout(20000));
  QCOMPARE(visiveis(kTituloTabela), 1);
  w->documentArea->setActiveSubWindow(w->subWindowFor(b));
  b->tables.push_back(CadCanvas::TableEntity{});
  w->fluxoVerificar();
  w->documentArea->setActiveSubWindow(w->subWindowFor(a));
  w->fluxoVerificar();
  w->fluxoVerificar();
  QCOMPARE(w->fluxoEtapa, 3);
  // The state went into the drawing of the session, never into the other one.
  QCOMPARE(estadoDaSessao(a), QStringLiteral(R"({"feitos":{"confrontante":true,"inserido":true,)"
                                             R"("vertices":true},"fluxo":{"ativo":true,)"
                                             R"("concluido":false,"etapa":3}})"));
  QVERIFY(!b->extraData.contains(QStringLiteral("perimetroInteligente")));
  // Its drawing closed ends it.
  fecharDialogos();
  a->modified = false;
  w->subWindowFor(a)->close();
  QTRY_VERIFY(!w->fluxoAtivo);
  QCOMPARE(WindowTest::history(*w).last(),
           QStringLiteral("Fluxo do imóvel encerrado — o desenho foi fechado"));
  QVERIFY(!w->fluxoBarra->isVisible());
  QVERIFY(!w->fluxoTimer->isActive());
}

// The stamp step over a drawing with an identification block: the block takes the field's
// area (it had none), keeps its own perimeter text, and is written, filling the stamp; the
// caption of the computed area names its plane, that of the typed perimeter none.
void TstFluxoImovel::carimboComBloco() {
  CadCanvas* c = preparar(*w, true);
  CadCanvas::PropertyInfoBlock b;
  b.imovel = QStringLiteral("Sítio Boa Vista");
  b.perimetro = QStringLiteral("280,10 m");
  c->infoBlocks.push_back(b);
  QVERIFY(insertCarimboA2PF(101, c, kOrigem + QPointF(30, -300), 1000));
  w->fluxoAtivo = true;
  w->fluxoEtapa = 4;
  w->fluxoDesenho = c;
  w->fluxoPerimetro = anel();
  const int antes = WindowTest::history(*w).size();
  w->fluxoAvancar();
  QMap<QString, QString> porPapel;
  for (const CadCanvas::TextLabel& t : c->textLabels)
    if (t.infoRole == "imovel" || t.infoRole.startsWith("areaTotal") ||
        t.infoRole.startsWith("perimetro"))
      porPapel.insert(t.infoRole, t.text);
  QCOMPARE(porPapel, (QMap<QString, QString>{{"areaTotal", "0,4800ha | 4.800,00m²"},
                                             {"areaTotal_rotulo", "Área Total (plano UTM):"},
                                             {"imovel", "Sítio Boa Vista"},
                                             {"perimetro", "280,10 m"},
                                             {"perimetro_rotulo", "Perímetro:"}}));
  QCOMPARE(c->infoBlocks[0].areaTotal, QStringLiteral("0,4800ha | 4.800,00m²"));
  QCOMPARE(linhasFluxo(*w, antes),
           (QStringList{"Fluxo do imóvel — carimbo preenchido: área 0,4800ha | 4.800,00m², "
                        "perímetro 280,10 m e os dados do Bloco de Identificação",
                        "Fluxo do imóvel — Carimbo ✓", "Fluxo do imóvel concluído ✓"}));
}

// The neighbours are saved before the stamp's scale is chosen, at 1:1000 (text 2,0); the
// stamp placed at 1:2000 gives them the stamp's scale: text 4,0, each block where it was.
void TstFluxoImovel::confrontantesNaEscalaDoCarimbo() {
  MrvdTestResponder r;
  CadCanvas* c = preparar(*w, false);
  gerarNumeracao();
  w->fluxoIniciar(anel(), 1, kId);
  QTRY_COMPARE_WITH_TIMEOUT(w->fluxoEtapa, 2, TimeScale::timeout(20000));
  QTRY_VERIFY_WITH_TIMEOUT(c->toolMode != 0, TimeScale::timeout(20000));
  salvarConfrontantes(*w, c);
  QTRY_COMPARE_WITH_TIMEOUT(w->fluxoEtapa, 3, TimeScale::timeout(20000));
  // Role, text, height and x of each label; the two lines of a block lie 1,4 heights apart.
  const auto rotulos = [c](double h) {
    QStringList out;
    QHash<QString, double> ys;
    for (const CadCanvas::TextLabel& t : c->textLabels)
      if (t.infoRole.startsWith(QStringLiteral("confrontante_"))) {
        out << QStringLiteral("%1 %2 %3 %4")
                   .arg(t.infoRole, t.text, QString::number(t.height, 'f', 3))
                   .arg(t.x, 0, 'f', 2);
        const QString bloco = t.infoRole.section(QLatin1Char('_'), 0, 2);
        if (ys.contains(bloco) && std::abs(ys[bloco] - t.y - 1.4 * h) > 1e-6)
          out << QStringLiteral("espaço %1").arg(ys[bloco] - t.y);
        ys[bloco] = t.y;
      }
    return out;
  };
  QCOMPARE(rotulos(2.0), (QStringList{"confrontante_0_0_prop0 Vizinho 1 2.000 612074.92",
                                      "confrontante_0_0_imovel Imóvel de Matrícula 2.000 612074.92",
                                      "confrontante_0_1_prop0 Vizinho 2 2.000 611985.08",
                                      "confrontante_0_1_imovel Imóvel de Matrícula 2.000 "
                                      "611985.08"}));
  QTRY_VERIFY_WITH_TIMEOUT(visivel(kTituloTabela), TimeScale::timeout(20000));
  visivel(kTituloTabela)->reject();
  clicarBarra(*w, "fluxoPular");
  QTRY_VERIFY_WITH_TIMEOUT(visivel(kTituloCarimbo), TimeScale::timeout(20000));
  QDialog* s = visivel(kTituloCarimbo);
  s->findChild<QComboBox*>(QStringLiteral("carimboEscala"))->setEditText(QStringLiteral("1:2000"));
  QTest::mouseClick(s->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                    Qt::LeftButton);
  QTRY_VERIFY(c->toolMode != 0);
  const int antes = WindowTest::history(*w).size();
  clicarNoDesenho(c, kOrigem + QPointF(30, -600));
  QTRY_VERIFY_WITH_TIMEOUT(!w->fluxoAtivo, TimeScale::timeout(20000));
  QCOMPARE(rotulos(4.0), (QStringList{"confrontante_0_0_prop0 Vizinho 1 4.000 612074.92",
                                      "confrontante_0_0_imovel Imóvel de Matrícula 4.000 612074.92",
                                      "confrontante_0_1_prop0 Vizinho 2 4.000 611985.08",
                                      "confrontante_0_1_imovel Imóvel de Matrícula 4.000 "
                                      "611985.08"}));
  QCOMPARE(linhasFluxo(*w, antes).mid(1, 1),
           QStringList{"Fluxo do imóvel — rótulos dos confrontantes na escala 1:2000 do "
                       "carimbo, texto 4,0"});
}

// The vertex table is plotted at 1:1000 (text 2 m) before the stamp's scale is chosen; the
// stamp placed at 1:5000 rebuilds it at the stamp's scale where it is: text 10 m, every width
// five times, its texts as they were. The workflow knows its table by what it holds: moved
// with M before the stamp, or in a drawing saved, closed, opened again and continued from the
// smart perimeter's list, it is rebuilt all the same; edited where it was put, too. A rebuilt
// table that passes the sheet is said, by how much on each side; one both edited and moved is
// no longer known as the workflow's, and that is said.
void TstFluxoImovel::tabelaNaEscalaDoCarimbo_data() {
  QTest::addColumn<bool>("mover");
  QTest::addColumn<bool>("reabrir");
  QTest::addColumn<bool>("fora");
  QTest::addColumn<bool>("editar");
  QTest::newRow("where it was placed") << false << false << false << false;
  QTest::newRow("moved with M") << true << false << false << false;
  QTest::newRow("moved, saved, reopened and continued") << true << true << false << false;
  QTest::newRow("grown past the sheet's corner") << false << false << true << false;
  QTest::newRow("edited where it was put") << false << false << false << true;
  QTest::newRow("edited and moved") << true << false << false << true;
}

void TstFluxoImovel::tabelaNaEscalaDoCarimbo() {
  QFETCH(bool, mover);
  QFETCH(bool, reabrir);
  QFETCH(bool, fora);
  QFETCH(bool, editar);
  MrvdTestResponder r;
  CadCanvas* c = preparar(*w, true);
  c->snapEnabled = false;
  c->wideSnap = false;
  const int limite = TimeScale::timeout(20000);
  w->fluxoIniciar(anel(), 3, kId);
  QTRY_VERIFY_WITH_TIMEOUT(visivel(kTituloTabela), limite);
  visivel(kTituloTabela)->findChild<QPushButton*>(QStringLiteral("primaryButton"))->click();
  QTRY_VERIFY(c->toolMode != 0);
  clicarNoDesenho(c, kOrigem + QPointF(100, 40));
  QTRY_COMPARE_WITH_TIMEOUT(w->fluxoEtapa, 4, limite);
  QCOMPARE(int(c->tables.size()), 1);
  CadCanvas::TableEntity antes = c->tables[0];
  QCOMPARE(antes.escala, 1000.0);
  QCOMPARE(antes.textHeight, 2.0);
  QTRY_VERIFY_WITH_TIMEOUT(visivel(kTituloCarimbo), limite);
  if (mover) {
    // Moved as the move command does: the table selected, a base point, a target point.
    if (QDialog* d = visivel(kTituloCarimbo)) d->reject();
    c->selectedTables = {0};
    c->basePoint = QPointF(antes.originX, antes.originY);
    c->moveTargetClick(c->basePoint + QPointF(50, -30));
    c->selectedTables.clear();
    QCOMPARE(c->tables[0].originX, antes.originX + 50);
    QCOMPARE(c->tables[0].originY, antes.originY - 30);
    antes = c->tables[0];
  }
  if (editar) {
    if (QDialog* d = visivel(kTituloCarimbo)) d->reject();
    c->updateTable(0, QStringLiteral("TABELA REVISTA"), antes.groups, antes.headers, antes.rows,
                   antes.footer, antes.textHeight);
    c->selectedTables.clear();
    antes = c->tables[0];
  }
  if (reabrir) {
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("campo.mrvd"));
    r.path(arquivo);
    QVERIFY(w->saveDrawing(c, true));
    QPointer<CadCanvas> guarda(c);
    w->subWindowFor(c)->close();
    QTRY_VERIFY(!guarda);
    QVERIFY(!w->fluxoAtivo);
    r.path(arquivo);
    w->openDrawing();
    c = w->canvas();
    QVERIFY(c && c->filePath == arquivo);
    c->zoomExtents();
    c->snapEnabled = false;
    c->wideSnap = false;
    WindowTest::onNextModal([](QWidget* m) {
      QTest::mouseClick(m->findChild<QPushButton*>(QStringLiteral("perimetroContinuar")),
                        Qt::LeftButton);
    });
    QVERIFY(!PerimetroTeste::rodar(*w, [](QDialog* d) { d->reject(); }));
    QVERIFY(w->fluxoAtivo);
    QCOMPARE(w->fluxoEtapa, 4);
    QCOMPARE(int(c->tables.size()), 1);
    QCOMPARE(c->tables[0].originX, antes.originX);
    QCOMPARE(c->tables[0].escala, 1000.0);
  } else if (mover || editar) {
    clicarBarra(*w, "fluxoRefazer");
  }
  QTRY_VERIFY_WITH_TIMEOUT(visivel(kTituloCarimbo), limite);
  QDialog* s = visivel(kTituloCarimbo);
  s->findChild<QComboBox*>(QStringLiteral("carimboFolha"))->setCurrentIndex(1);  // A2
  s->findChild<QComboBox*>(QStringLiteral("carimboEscala"))->setEditText(QStringLiteral("1:5000"));
  QTest::mouseClick(s->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                    Qt::LeftButton);
  QTRY_VERIFY(c->toolMode != 0);
  // The A2 sheet at 1:5000 is 2970 × 2100 m. Past the sheet, its centre is put so that the
  // table's corner stands 20 m left of the sheet and 30 m above it.
  const QPointF centro = fora ? QPointF(antes.originX + 20 + 1485, antes.originY - 30 - 1050)
                              : kOrigem + QPointF(30, -600);
  const QPointF clicado = c->toWorld(c->toScreen(centro).toPoint());
  const int linhas = WindowTest::history(*w).size();
  clicarNoDesenho(c, centro);
  QTRY_VERIFY_WITH_TIMEOUT(!w->fluxoAtivo, limite);
  QCOMPARE(c->property("mrvdFolhaCarimbo").toRectF(),
           QRectF(clicado - QPointF(1485, 1050), QSizeF(2970, 2100)));
  QCOMPARE(int(c->tables.size()), 1);
  const CadCanvas::TableEntity& t = c->tables[0];
  QCOMPARE(t.originX, antes.originX);
  QCOMPARE(t.originY, antes.originY);
  QCOMPARE(t.layer, antes.layer);
  QCOMPARE(t.title, antes.title);
  QCOMPARE(t.groups, antes.groups);
  QCOMPARE(t.headers, antes.headers);
  QCOMPARE(t.rows, antes.rows);
  QCOMPARE(t.footer, antes.footer);
  const QStringList feitas = linhasFluxo(*w, linhas).filter(QStringLiteral("tabela"));
  if (editar && mover) {
    QCOMPARE(t.escala, 1000.0);
    QCOMPARE(t.textHeight, 2.0);
    QCOMPARE(feitas, QStringList{"Fluxo do imóvel — a tabela de vértices do fluxo não está mais no "
                                 "desenho como foi feita (apagada, ou editada e movida): não foi "
                                 "refeita na escala 1:5000 do carimbo"});
    return;
  }
  QCOMPARE(t.escala, 5000.0);
  QCOMPARE(t.textHeight, 10.0);
  QCOMPARE(t.rowHeight, 13.5);
  QCOMPARE(t.columnWidths.size(), antes.columnWidths.size());
  for (qsizetype i = 0; i < t.columnWidths.size(); ++i)
    QVERIFY(std::abs(t.columnWidths[i] - 5 * antes.columnWidths[i]) < 1e-9);
  QVERIFY(std::abs(t.footerLabelWidth - 5 * antes.footerLabelWidth) < 1e-9);
  QVERIFY(std::abs(t.footerValueWidth - 5 * antes.footerValueWidth) < 1e-9);
  QStringList esperadas{
      "Fluxo do imóvel — tabela de vértices na escala 1:5000 do carimbo, texto 10,0"};
  if (fora) {
    // Measured from where the click put the sheet's centre (the pixel it fell on).
    const auto m = [](double v) {
      return QString::number(v, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
    };
    esperadas << "Fluxo do imóvel — a tabela de vértices na escala 1:5000 passa da folha do "
                 "carimbo (" +
                     m(20 + clicado.x() - centro.x()) + " m à esquerda e " +
                     m(30 - (clicado.y() - centro.y())) + " m acima): mova-a para dentro da folha";
  }
  QCOMPARE(feitas, esperadas);
}

// FUSO 23S → 22S while the workflow runs: at the table step (then "Refazer etapa"), or with the
// table plotted (then the stamp). The table is made from the carried ring, found again and
// sized at the stamp's scale; the stamp's figures are those of the 22S ring (pyproj + shapely:
// corners 832 837,6823 / 8 250 754,1140 …, 4 801,7469 m², 280,0509 m). Undo of the
// conversion brings the workflow's ring back with the drawing, redo takes it again.
void TstFluxoImovel::fusoNoFluxo_data() {
  QTest::addColumn<bool>("tabelaAntes");
  QTest::addColumn<bool>("desfazer");
  QTest::addColumn<bool>("reabrir");  // saved, closed and opened before FUSO, resumed after
  QTest::newRow("at the table step") << false << false << false;
  QTest::newRow("at the table step, undone and redone") << false << true << false;
  QTest::newRow("table plotted, then the stamp") << true << false << false;
  QTest::newRow("table plotted, undone and redone") << true << true << false;
  QTest::newRow("table plotted, reopened, converted, resumed") << true << false << true;
}

void TstFluxoImovel::fusoNoFluxo() {
  QFETCH(bool, tabelaAntes);
  QFETCH(bool, desfazer);
  QFETCH(bool, reabrir);
  MrvdTestResponder r;
  QTemporaryDir pasta;
  CadCanvas* c = preparar(*w, true, {}, kNaBorda);
  c->snapEnabled = false;
  c->wideSnap = false;
  const int limite = TimeScale::timeout(20000);
  const QPointF canto22(832837.6823, 8250754.1140);
  // With every column ticked: the table states coordinates, which FUSO rewrites.
  const auto plotarTabela = [&](const QPointF& onde) {
    QTRY_VERIFY_WITH_TIMEOUT(visivel(kTituloTabela), limite);
    for (QCheckBox* b : visivel(kTituloTabela)->findChildren<QCheckBox*>())
      if (b->objectName().startsWith(QStringLiteral("plotarColuna")) && !b->isChecked()) b->click();
    visivel(kTituloTabela)->findChild<QPushButton*>(QStringLiteral("primaryButton"))->click();
    QTRY_VERIFY(c->toolMode != 0);
    clicarNoDesenho(c, onde);
    QTRY_COMPARE_WITH_TIMEOUT(w->fluxoEtapa, 4, limite);
    QCOMPARE(int(c->tables.size()), 1);
  };
  w->fluxoIniciar(anel(kNaBorda), 3, kId);
  if (tabelaAntes) {
    plotarTabela(kNaBorda + QPointF(100, 40));
    QTRY_VERIFY_WITH_TIMEOUT(visivel(kTituloCarimbo), limite);
    visivel(kTituloCarimbo)->reject();
  } else {
    QTRY_VERIFY_WITH_TIMEOUT(visivel(kTituloTabela), limite);
    visivel(kTituloTabela)->reject();
  }
  if (reabrir) {
    const QString arquivo = pasta.filePath(QStringLiteral("campo.mrvd"));
    r.path(arquivo);
    QVERIFY(w->saveDrawing(c, true));
    QPointer<CadCanvas> guarda(c);
    w->subWindowFor(c)->close();
    QTRY_VERIFY(!guarda);
    QVERIFY(!w->fluxoAtivo);
    r.path(arquivo);
    w->openDrawing();
    c = w->canvas();
    QVERIFY(c && c->filePath == arquivo);
    c->zoomExtents();
    c->snapEnabled = false;
    c->wideSnap = false;
  }
  converterPara22(*w);
  if (reabrir) {
    // Resumed from the smart perimeter's list, at the stored step: the stamp opens.
    WindowTest::onNextModal([](QWidget* m) {
      QTest::mouseClick(m->findChild<QPushButton*>(QStringLiteral("perimetroContinuar")),
                        Qt::LeftButton);
    });
    QVERIFY(!PerimetroTeste::rodar(*w, [](QDialog* d) { d->reject(); }));
    QVERIFY(w->fluxoAtivo);
    QCOMPARE(w->fluxoEtapa, 4);
  }
  const auto noFuso22 = [&] {
    QCOMPARE(int(w->fluxoPerimetro.size()), 5);
    QVERIFY2(QLineF(w->fluxoPerimetro[0], canto22).length() < 0.001,
             qPrintable(QStringLiteral("%1 %2")
                            .arg(w->fluxoPerimetro[0].x(), 0, 'f', 4)
                            .arg(w->fluxoPerimetro[0].y(), 0, 'f', 4)));
  };
  noFuso22();
  if (desfazer) {
    c->undo();
    QCOMPARE(c->fusoUtm, 23);
    w->fluxoVerificar();
    QCOMPARE(w->fluxoPerimetro, anel(kNaBorda));
    QCOMPARE(w->fluxoEtapa, tabelaAntes ? 4 : 3);
    c->redo();
    QCOMPARE(c->fusoUtm, 22);
    w->fluxoVerificar();
    noFuso22();
  }
  const int linhas = WindowTest::history(*w).size();
  if (!reabrir) clicarBarra(*w, "fluxoRefazer");
  if (!tabelaAntes) {
    plotarTabela(canto22 + QPointF(100, -40));
    // Bearings, sides and coordinates of the 22S ring, as pyproj puts its corners.
    QStringList texto;
    for (const QStringList& linha : c->tables[0].rows) texto << linha.mid(0, 6).join('|');
    QCOMPARE(texto, (QStringList{"M1|M2|91°38'06\"|60,01|832837,682|8250754,114",
                                 "M2|M3|181°38'06\"|80,01|832897,669|8250752,402",
                                 "M3|M4|271°38'07\"|60,01|832895,386|8250672,420",
                                 "M4|M1|01°38'06\"|80,01|832835,399|8250674,132"}));
  }
  const CadCanvas::TableEntity antes = c->tables[0];
  QTRY_VERIFY_WITH_TIMEOUT(visivel(kTituloCarimbo), limite);
  QDialog* s = visivel(kTituloCarimbo);
  s->findChild<QComboBox*>(QStringLiteral("carimboFolha"))->setCurrentIndex(1);  // A2
  s->findChild<QComboBox*>(QStringLiteral("carimboEscala"))->setEditText(QStringLiteral("1:5000"));
  QTest::mouseClick(s->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                    Qt::LeftButton);
  QTRY_VERIFY(c->toolMode != 0);
  clicarNoDesenho(c, canto22 + QPointF(30, -600));
  QTRY_VERIFY_WITH_TIMEOUT(!w->fluxoAtivo, limite);
  QCOMPARE(int(c->tables.size()), 1);
  QCOMPARE(c->tables[0].rows, antes.rows);
  QCOMPARE(c->tables[0].escala, 5000.0);
  QCOMPARE(c->tables[0].textHeight, 10.0);
  const QStringList feitas = linhasFluxo(*w, linhas);
  QVERIFY2(feitas.contains("Fluxo do imóvel — carimbo preenchido: área 0,4802ha | 4.801,75m², "
                           "perímetro 280,05 m"),
           qPrintable(feitas.join('\n')));
  QVERIFY2(feitas.contains(
               "Fluxo do imóvel — tabela de vértices na escala 1:5000 do carimbo, texto 10,0"),
           qPrintable(feitas.join('\n')));
}

// Desfazer of the numbering takes the workflow back to its step, the step's mark with it, in
// the session a later resume reads; Refazer brings both again.
void TstFluxoImovel::desfazerNumeracao() {
  CadCanvas* c = preparar(*w, false);
  gerarNumeracao();
  w->fluxoIniciar(anel(), 1, kId);
  QTRY_COMPARE_WITH_TIMEOUT(w->fluxoEtapa, 2, TimeScale::timeout(20000));
  QCOMPARE(int(c->surveyPoints.size()), 4);
  QCOMPARE(estadoDaSessao(c),
           QStringLiteral(R"({"feitos":{"inserido":true,"vertices":true},)"
                          R"("fluxo":{"ativo":true,"concluido":false,"etapa":2}})"));
  const int linhas = WindowTest::history(*w).size();
  c->undo();
  QCOMPARE(int(c->surveyPoints.size()), 0);
  w->fluxoVerificar();
  QCOMPARE(w->fluxoEtapa, 1);
  QCOMPARE(estadoDaSessao(c),
           QStringLiteral(R"({"feitos":{"inserido":true},)"
                          R"("fluxo":{"ativo":true,"concluido":false,"etapa":1}})"));
  QCOMPARE(linhasFluxo(*w, linhas),
           QStringList{"Fluxo do imóvel — desfeito: de volta à etapa Vértices (Refazer etapa a "
                       "abre)"});
  c->redo();
  QCOMPARE(int(c->surveyPoints.size()), 4);
  w->fluxoVerificar();
  QCOMPARE(w->fluxoEtapa, 2);
  QCOMPARE(estadoDaSessao(c),
           QStringLiteral(R"({"feitos":{"inserido":true,"vertices":true},)"
                          R"("fluxo":{"ativo":true,"concluido":false,"etapa":2}})"));
  // Undone while the workflow is not running: the resume starts at the step the drawing is at.
  w->fluxoEncerrar(false);
  c->undo();
  QCOMPARE(int(c->surveyPoints.size()), 0);
  QCOMPARE(estadoDaSessao(c),
           QStringLiteral(R"({"feitos":{"inserido":true,"vertices":true},)"
                          R"("fluxo":{"ativo":false,"concluido":false,"etapa":2}})"));
  gerarNumeracao();
  w->fluxoIniciar(anel(), 2, kId);
  QCOMPARE(w->fluxoEtapa, 1);
  QCOMPARE(estadoDaSessao(c),
           QStringLiteral(R"({"feitos":{"inserido":true},)"
                          R"("fluxo":{"ativo":true,"concluido":false,"etapa":1}})"));
  QTRY_COMPARE_WITH_TIMEOUT(w->fluxoEtapa, 2, TimeScale::timeout(20000));
  QCOMPARE(int(c->surveyPoints.size()), 4);
}

QTEST_MAIN(TstFluxoImovel)
#include "tst_fluxo_imovel.moc"
