// The command line and its dispatcher, typed into the real window: words, answers to
// running tools, the history of typed lines, key routing and module commands.
#include <QtTest>

#include "base/CoordConvert.h"

#include "base/MrvdTestResponder.h"
#include "mainwindow/NumberTexts.h"
#include "tests/mainwindow/WindowTestUtil.h"

namespace {

// Types into the real window's command line and checks what is added to the history, which command
// is kept for repetition and where the focus ends. Most cases are table rows: setUp prepares a
// state, typeOrAct feeds the lines in order and rows() compares the outcome. The remaining tests
// follow what a row cannot show, such as values kept between runs, undo steps, browsing typed
// lines, key routing and module commands. Each test and each row makes its own window, so no tool
// state or history carries over. Starting states are mostly written straight into the canvas and
// window fields.
void addTwoPolylines(CadCanvas& c) {
  c.addPolylines({{QPointF(0, 0), QPointF(10, 0)}, {QPointF(0, 5), QPointF(10, 5)}},
                 QStringLiteral("0"), false);
}

// Brings a drawing into the state a row starts from. The tools themselves belong to the
// canvas; the rows start them the way the canvas leaves them.
void setUp(MainWindow& w, const QString& state) {
  // A name that matches no branch, such as "idle", leaves the window as it was made.
  CadCanvas& c = *w.canvas();
  // The lengthen question is open when both the canvas tool and the waiting flag are set; the next
  // state has the flag alone.
  if (state == QLatin1String("lengthen")) {
    c.toolMode = 50;
    w.alongarAguardando = 1;
  } else if (state == QLatin1String("lengthen-left")) {
    // The flag is still set although the tool has ended. A typed word must then run as an ordinary
    // command and not be taken as an answer.
    c.toolMode = 0;
    w.alongarAguardando = 1;
  } else if (state == QLatin1String("move")) {
    c.toolMode = 6;
    // Recorded as if the user had typed the command, so the rows can check that answers to the
    // tool leave it in place.
    w.lastCommand = QStringLiteral("M");
  } else if (state == QLatin1String("copy-destination")) {
    c.toolMode = 23;
    w.lastCommand = QStringLiteral("CO");
  } else if (state == QLatin1String("polyline2") || state == QLatin1String("polyline3")) {
    // Two vertices are the most that still refuse closing; polyline3 adds the third, which allows
    // it.
    c.toolMode = 3;
    c.polylineInProgress = {QPointF(0, 0), QPointF(10, 0)};
    if (state == QLatin1String("polyline3")) c.polylineInProgress.push_back(QPointF(10, 10));
  } else if (state == QLatin1String("selection")) {
    addTwoPolylines(c);
    c.selectedObjects = {0};
  } else if (state == QLatin1String("undo")) {
    addTwoPolylines(c);
  } else if (state == QLatin1String("dynamic")) {
    c.toolMode = 52;
  } else if (state == QLatin1String("segment")) {
    // One vertex at the origin and the cursor to its east: a typed length is laid in the direction
    // of the cursor.
    c.toolMode = 3;
    c.polylineInProgress = {QPointF(0, 0)};
    c.cursorWorld = QPointF(10, 0);
  } else if (state == QLatin1String("scale")) {
    // The selection comes before startScale(), which works on the selected objects.
    addTwoPolylines(c);
    c.selectedObjects = {0};
    c.startScale();
  }
}

// "@al": what the lengthen command leaves once it has started its tool.
void typeOrAct(MainWindow& w, const QString& line) {
  if (line == QLatin1String("@al")) {
    w.canvas()->toolMode = 50;
    w.alongarAguardando = 1;
    return;
  }
  if (line == QLatin1String("@space-on-canvas")) {
    // The key goes to the canvas and not to the command line, which is how a pending command is
    // confirmed from the drawing.
    w.canvas()->setFocus();
    QTest::keyClick(w.canvas(), Qt::Key_Space);
    return;
  }
  WindowTest::type(w, line);
}

const QString kExplodeNothing =
    QStringLiteral("Explode — selecione ao menos um objeto (polilinha, tabela ou hachura) antes");

}  // namespace

class TstDispatcher : public QObject {
  Q_OBJECT
 private slots:
  void rows_data();
  void rows();
  void lengthenRemembersValues();
  void createPointsRefusesAbsurdPairs();
  void drawOrderThenRepeat();
  void undoOneStepPerPress();
  void typedHistory();
  void browsingHistory();
  void keyRouting();
  void spaceOnIdleCanvasRepeats();
  void moduleCommands();
  void toolCoreAnswers();
};

// Each row gives a starting state, the lines typed, the exact new history lines, the command kept
// for repetition and the widget holding the focus. History lines must match in full and in order,
// so a missing or extra echo also fails.
void TstDispatcher::rows_data() {
  QTest::addColumn<QString>("state");
  QTest::addColumn<QStringList>("lines");
  QTest::addColumn<QStringList>("expected");
  QTest::addColumn<QString>("lastCommand");
  QTest::addColumn<QString>("focus");
  const QString line = QStringLiteral("line"), canvas = QStringLiteral("canvas");
  // The echo shows the word in capitals, and a command that waits for clicks hands the keyboard to
  // the canvas.
  QTest::newRow("lower case word")
      << "idle" << QStringList{"pl"}
      << QStringList{"Comando: PL", "PL — especifique o primeiro ponto"} << "PL" << canvas;
  // The echo keeps the alias that was typed, while the command kept for repetition is the short
  // word REC.
  QTest::newRow("accented alias")
      << "idle" << QStringList{"retângulo"}
      << QStringList{"Comando: RETÂNGULO",
                     "RETÂNGULO — segure no 1º canto e arraste (ou clique nos 2 cantos); "
                     "Shift: quadrado; Esc cancela"}
      << "REC" << canvas;
  QTest::newRow("empty line repeats")
      << "idle" << QStringList{"x", ""}
      << QStringList{"Comando: X", kExplodeNothing, "Comando: X", kExplodeNothing} << "X" << line;
  // With no earlier command, Enter writes nothing at all, not even an echo.
  QTest::newRow("empty line, nothing to repeat")
      << "idle" << QStringList{""} << QStringList{} << "" << line;
  // An unknown word is echoed and reported but not kept, so a later Enter cannot repeat it.
  QTest::newRow("unknown") << "idle" << QStringList{"xyz"}
                           << QStringList{"Comando: XYZ", "Comando desconhecido: XYZ"} << ""
                           << line;
  // C means "close" only while a polyline is being drawn; the polyline2 and polyline3 rows below
  // show that case.
  QTest::newRow("C is no alias") << "idle" << QStringList{"c"}
                                 << QStringList{"Comando: C", "Comando desconhecido: C"} << ""
                                 << line;
  // With no polyline in progress the word starts FP, which asks for a click on the polyline to
  // close.
  QTest::newRow("FECHAR idle closes nothing drawn")
      << "idle" << QStringList{"fechar"}
      << QStringList{"Comando: FECHAR", "FP — clique em cima da polilinha que será fechada"} << "FP"
      << canvas;
  QTest::newRow("ZE outside move")
      << "idle" << QStringList{"ze"}
      << QStringList{"Comando: ZE", "Zoom extensão — desenho inteiro na tela"} << "" << line;
  // During a move the zoom is answered without an echo and M stays the last command, so the move
  // goes on.
  QTest::newRow("ZE during move") << "move" << QStringList{"ze"}
                                  << QStringList{"Zoom extensão — o MOVE continua: aproxime com a rodinha no destino e "
                                                 "clique (ou digite E,N)"}
                                  << "M" << line;
  // Enter at the first question stands for D, which then asks for the amount.
  QTest::newRow("lengthen: empty answers D")
      << "lengthen" << QStringList{""} << QStringList{"Quanto alongar (m; negativo encurta):"} << ""
      << line;
  QTest::newRow("lengthen: number is a delta")
      << "lengthen" << QStringList{"5"}
      << QStringList{"Alongar 5,00 m — clique perto da ponta que quer alongar (Enter encerra)"}
      << "" << canvas;  // the started tool takes the keyboard
  // Zero typed straight at the first question is accepted as a delta, while the next row shows it
  // refused once D has asked for a value.
  QTest::newRow("lengthen: 0 at the question")
      << "lengthen" << QStringList{"0"}
      << QStringList{"Alongar 0,00 m — clique perto da ponta que quer alongar (Enter encerra)"}
      << "" << canvas;  // the started tool takes the keyboard
  QTest::newRow("lengthen: 0 refused as a D value")
      << "lengthen" << QStringList{"d", "0"}
      << QStringList{"Quanto alongar (m; negativo encurta):",
                     "Alongar — digite um número válido (ex.: 5,50). Esc cancela."}
      << "" << line;
  // A total length must be above zero. Each refusal leaves the question open, so 12 is still taken
  // after two failed answers.
  QTest::newRow("lengthen: total refuses 0 and -3, takes 12")
      << "lengthen" << QStringList{"T", "0", "-3", "12"}
      << QStringList{"Comprimento FINAL da linha inteira (m) — para somar metros use D:",
                     "Alongar — digite um número válido (ex.: 5,50). Esc cancela.",
                     "Alongar — digite um número válido (ex.: 5,50). Esc cancela.",
                     "Clique perto da ponta que quer alongar (Enter encerra):"}
      << "" << canvas;  // the started tool takes the keyboard
  QTest::newRow("lengthen: percent prompt")
      << "lengthen" << QStringList{"%"}
      << QStringList{"Porcentagem do comprimento atual (ex.: 120 alonga 20%):"} << "" << line;
  // The full accented word is accepted in place of DI, and no amount is asked for.
  QTest::newRow("lengthen: dynamic") << "lengthen" << QStringList{"dinâmico"}
                                     << QStringList{"Alongar dinâmico — clique perto da ponta que quer alongar "
                                                    "(Enter encerra)"}
                                     << "" << canvas;  // the started tool takes the keyboard
  QTest::newRow("lengthen: other word") << "lengthen" << QStringList{"xyz"}
                                        << QStringList{"Alongar — responda D, T, P ou DI (ou digite a metragem direto). "
                                                       "Esc cancela."}
                                        << "" << line;
  // Many number parsers read "inf" as infinity; here it counts as a word that is none of the four
  // choices.
  QTest::newRow("lengthen: inf is no number") << "lengthen" << QStringList{"inf"}
                                              << QStringList{"Alongar — responda D, T, P ou DI (ou digite a metragem "
                                                             "direto). Esc cancela."}
                                              << "" << line;
  // 1e999 is written like a number but overflows a double, so it is refused with the advice on how
  // to write numbers. The message quotes it in capitals.
  QTest::newRow("lengthen: 1e999 is no delta")
      << "lengthen" << QStringList{"d", "1e999"}
      << QStringList{"Quanto alongar (m; negativo encurta):",
                     "Alongar — “1E999” não é um número: use só algarismos, a vírgula dos "
                     "decimais e pontos de milhar, como 1.234,5. Esc cancela."}
      << "" << line;
  QTest::newRow("lengthen left behind")
      << "lengthen-left" << QStringList{"xyz"}
      << QStringList{"Comando: XYZ", "Comando desconhecido: XYZ"} << "" << line;
  // A plain word leaves Create Points and is run as a command. The next row shows the other case:
  // text that looks like a failed coordinate is reported and the mode stays on until an empty
  // line.
  QTest::newRow("CP then abc ends it")
      << "idle" << QStringList{"cp", "abc"}
      << QStringList{"Comando: CP",
                     "Criar Pontos — digite X;Y (Este;Norte) e Enter, ex.: "
                     "712345,67;7345678,90 (SIRGAS 2000, fuso a escolher). Enter vazio termina.",
                     "Comando: ABC", "Comando desconhecido: ABC"}
      << "CP" << line;
  QTest::newRow("CP not understood")
      << "idle" << QStringList{"cp", "1,2,3", ""}
      << QStringList{"Comando: CP",
                     "Criar Pontos — digite X;Y (Este;Norte) e Enter, ex.: "
                     "712345,67;7345678,90 (SIRGAS 2000, fuso a escolher). Enter vazio termina.",
                     "Criar Pontos — não entendi \"1,2,3\". Digite X;Y (ex.: "
                     "712345,67;7345678,90) ou Enter para terminar",
                     "Criar Pontos — terminado"}
      << "CP" << line;
  // Outside Create Points a pair makes a point when it looks like UTM. 10 and 20 do not, so the
  // text is handled as an unknown word.
  QTest::newRow("idle pair not UTM")
      << "idle" << QStringList{"10,20"}
      << QStringList{"Comando: 10,20", "Comando desconhecido: 10,20"} << "" << line;
  // Without a selection DR asks nothing, so the F that follows is not an answer and is looked up
  // as a command.
  QTest::newRow("DR with nothing selected")
      << "idle" << QStringList{"dr", "f"}
      << QStringList{"Comando: DR", "DR — selecione um objeto primeiro", "Comando: F",
                     "Comando desconhecido: F"}
      << "" << line;
  // The answer is neither F nor B, so the question is dropped and X runs as Explode on the
  // selected polyline, becoming the last command.
  QTest::newRow("DR answered neither F nor B")
      << "selection" << QStringList{"dr", "x"}
      << QStringList{"Comando: DR",
                     "DR — digite F (Enviar para Frente) ou B (Enviar para "
                     "Trás) e pressione Enter",
                     "Comando: X", "DR — \"X\" não é F nem B; tentando como comando normal",
                     "Explode — 1 objeto(s) explodido(s)"}
      << "X" << line;
  // Space on the canvas confirms the pending erase, just as Enter would; with nothing selected it
  // is reported and nothing is deleted.
  QTest::newRow("E waits, Space erases nothing")
      << "idle" << QStringList{"e", "@space-on-canvas"}
      << QStringList{"Comando: E", "E — selecione os objetos e pressione Enter (Esc cancela)",
                     "E — nada selecionado, nada foi apagado"}
      << "E" << line;
  QTest::newRow("E waits, canvas focused")
      << "idle" << QStringList{"apagar"}
      << QStringList{"Comando: APAGAR", "E — selecione os objetos e pressione Enter (Esc cancela)"}
      << "E" << canvas;
  // Another command ends the pending erase without writing a cancel message.
  QTest::newRow("E pending, a word drops it")
      << "idle" << QStringList{"e", "pl"}
      << QStringList{"Comando: E", "E — selecione os objetos e pressione Enter (Esc cancela)",
                     "Comando: PL", "PL — especifique o primeiro ponto"}
      << "PL" << canvas;
  // Two vertices give no area to close, so C is refused with a hint. The tool answers it, which is
  // why there is no "Comando:" echo.
  QTest::newRow("C with two points")
      << "polyline2" << QStringList{"c"}
      << QStringList{"PL — para fechar (C) lance pelo menos 3 pontos"} << "" << line;
  QTest::newRow("C with three points")
      << "polyline3" << QStringList{"c"} << QStringList{"PL — polilinha fechada"} << "" << line;
  // A negative value is not accepted as a length, so it goes on to the command words and is
  // unknown there.
  QTest::newRow("-5 is no segment length")
      << "polyline2" << QStringList{"-5"} << QStringList{"Comando: -5", "Comando desconhecido: -5"}
      << "" << line;
  QTest::newRow("inf is no segment length")
      << "polyline2" << QStringList{"inf"}
      << QStringList{"Comando: INF", "Comando desconhecido: INF"} << "" << line;
  QTest::newRow("CLOSE with two points")
      << "polyline2" << QStringList{"close"}
      << QStringList{"PL — para fechar (C) lance pelo menos 3 pontos"} << "" << line;
  // The word is known but needs a command that awaits a point. It is not kept for repetition.
  QTest::newRow("MID with no point awaited")
      << "idle" << QStringList{"mid"}
      << QStringList{"Comando: MID",
                     "MID — nenhum comando está esperando um ponto agora (ex.: "
                     "comece com PL antes)"}
      << "" << line;
  // Numbers typed into the prompts, by the program's one rule: "2.5" and "2,5" are two and a
  // half, "1.234,5" is 1234,5, "2.500" is 2500; what it cannot read is refused with the reason.
  const QString delta =
      QStringLiteral("Alongar %1 m — clique perto da ponta que quer alongar (Enter encerra)");
  QTest::newRow("lengthen: 2.5") << "lengthen" << QStringList{"2.5"}
                                 << QStringList{delta.arg("2,50")} << "" << canvas;
  QTest::newRow("lengthen: 2,5") << "lengthen" << QStringList{"2,5"}
                                 << QStringList{delta.arg("2,50")} << "" << canvas;
  QTest::newRow("lengthen: 1.234,5")
      << "lengthen" << QStringList{"1.234,5"} << QStringList{delta.arg("1.234,50")} << "" << canvas;
  QTest::newRow("lengthen: 2.500")
      << "lengthen" << QStringList{"2.500"} << QStringList{delta.arg("2.500,00")} << "" << canvas;
  // Two commas cannot both be the decimal separator, so the value is refused with that reason
  // instead of being guessed.
  QTest::newRow("lengthen: 1,2,3 refused with its reason")
      << "lengthen" << QStringList{"d", "1,2,3"}
      << QStringList{"Quanto alongar (m; negativo encurta):",
                     "Alongar — “1,2,3” não foi lido: tem mais de uma vírgula; a vírgula separa "
                     "os decimais e o ponto, os milhares, como 1.234,5. Esc cancela."}
      << "" << line;
  // Asked through T here, so the same reading rule is checked for the total length too.
  QTest::newRow("lengthen: 1.2.3 refused with its reason")
      << "lengthen" << QStringList{"t", "1.2.3"}
      << QStringList{"Comprimento FINAL da linha inteira (m) — para somar metros use D:",
                     "Alongar — “1.2.3” não foi lido: o ponto (ou o espaço) de milhar separa "
                     "grupos de três algarismos, como 1.234.567,5. Esc cancela."}
      << "" << line;
  QTest::newRow("segment 10.5") << "segment" << QStringList{"10.5"}
                                << QStringList{"PL — trecho de 10,50 m"} << "" << canvas;
  QTest::newRow("segment 10,5") << "segment" << QStringList{"10,5"}
                                << QStringList{"PL — trecho de 10,50 m"} << "" << canvas;
  QTest::newRow("segment 1.234,5") << "segment" << QStringList{"1.234,5"}
                                   << QStringList{"PL — trecho de 1.234,50 m"} << "" << canvas;
  QTest::newRow("segment 2.500") << "segment" << QStringList{"2.500"}
                                 << QStringList{"PL — trecho de 2.500,00 m"} << "" << canvas;
  // The trailing X marks a factor. The value is read after the word has been echoed, so the echo
  // line comes first here.
  QTest::newRow("scale factor 1.5x")
      << "scale" << QStringList{"1.5x"} << QStringList{"Comando: 1.5X", "SC — fator 1,500 aplicado"}
      << "SC" << line;
  QTest::newRow("scale factor 1,5")
      << "scale" << QStringList{"1,5"} << QStringList{"Comando: 1,5", "SC — fator 1,500 aplicado"}
      << "SC" << line;
  // The semicolon separates the two coordinates, leaving commas for decimals and points for
  // thousands: 712.345,67 is read as 712345.67.
  QTest::newRow("move base point grouped")
      << "move" << QStringList{"712.345,67;7.345.678,90"}
      << QStringList{"MOVE — ponto base E 712.345,670  N 7.345.678,900",
                     "Clique no destino ou digite a coordenada (E,N) e Enter"}
      << "M" << line;
  QTest::newRow("module word in the table")
      << "idle" << QStringList{"fuso-no"}
      << QStringList{"Comando: FUSO-NO", "Comando desconhecido: FUSO-NO"} << "" << line;
}

void TstDispatcher::rows() {
  QFETCH(QString, state);
  QFETCH(QStringList, lines);
  QFETCH(QStringList, expected);
  QFETCH(QString, lastCommand);
  QFETCH(QString, focus);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  setUp(*w, state);
  // Read after setUp, since some states set a last command of their own.
  const QString lastBefore = w->lastCommand;
  // Counted after setUp as well, so messages written while preparing the state, as by
  // startScale(), are not part of the comparison.
  const int before = int(WindowTest::history(*w).size());
  for (const QString& l : lines) typeOrAct(*w, l);
  QCOMPARE(WindowTest::newLines(*w, before), expected);
  QCOMPARE(w->lastCommand, lastCommand.isEmpty() ? lastBefore : lastCommand);  // empty: unchanged
  // focusWidget() gives the child that would hold the focus inside this window, so the check does
  // not need the window to be active on the desktop.
  QWidget* wantFocus =
      focus == QLatin1String("canvas") ? static_cast<QWidget*>(w->canvas()) : w->commandLine;
  QCOMPARE(w->focusWidget(), wantFocus);
}

// The first empty line picks D and -2,5 is given. After the tool restarts, D offers <-2,50> as its
// default, and the last empty line accepts it.
void TstDispatcher::lengthenRemembersValues() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  setUp(*w, QStringLiteral("lengthen"));
  const int before = int(WindowTest::history(*w).size());
  for (const QString& l : {QStringLiteral(""), QStringLiteral("-2,5"), QStringLiteral("@al"),
                           QStringLiteral("D"), QStringLiteral("")})
    typeOrAct(*w, l);
  QCOMPARE(WindowTest::newLines(*w, before),
           (QStringList{"Quanto alongar (m; negativo encurta):",
                        "Clique perto da ponta que quer alongar (Enter encerra):",
                        "Quanto alongar (m; negativo encurta) <-2,50>:",
                        "Clique perto da ponta que quer alongar (Enter encerra):"}));
  // Slot 0 now holds the typed delta and its flag says it was given. Slot 2 keeps its starting 100
  // with the flag still false, so answering D changes no other value.
  QCOMPARE(w->alongarValores[0], -2.5);
  QVERIFY(w->alongarValorDado[0]);
  // Back to 0: no answer is awaited, so the next typed line is an ordinary command again.
  QCOMPARE(w->alongarAguardando, 0);
  QCOMPARE(w->alongarModo, 0);
  QCOMPARE(w->alongarValores[2], 100.0);
  QVERIFY(!w->alongarValorDado[2]);
}

void TstDispatcher::createPointsRefusesAbsurdPairs() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  // Fixed beforehand, because the expected latitude, longitude and "22S" text depend on the zone.
  c->fusoUtm = 22;
  WindowTest::type(*w, QStringLiteral("cp"));
  const int before = int(WindowTest::history(*w).size());
  // Points as decimals with a comma between, then commas as decimals with a semicolon between:
  // both must give the same coordinates.
  WindowTest::type(*w, QStringLiteral("712345.67,7345678.90"));
  WindowTest::type(*w, QStringLiteral("712345,67;7345678,90"));
  // Well formed, but far outside any UTM coordinate. It is refused, no third point appears and the
  // mode stays on.
  WindowTest::type(*w, QStringLiteral("2000000000;5"));
  QCOMPARE(int(c->surveyPoints.size()), 2);
  for (int i = 0; i < 2; ++i) {
    QCOMPARE(c->surveyPoints.at(std::size_t(i)).x, 712345.67);
    QCOMPARE(c->surveyPoints.at(std::size_t(i)).y, 7345678.90);
  }
  // The expected place comes from the same converter, so this checks which point and zone are
  // passed on and how they are printed, not the projection itself.
  const CoordConvert::Geo geo = CoordConvert::utmToGeo({712345.67, 7345678.90, 22});
  const QString place = QStringLiteral(" (SIRGAS 2000 / UTM 22S — %1, %2)")
                            .arg(CoordConvert::formatDms(geo.latitude, true, 2),
                                 CoordConvert::formatDms(geo.longitude, false, 2));
  QCOMPARE(WindowTest::newLines(*w, before),
           (QStringList{"Criar Pontos — P1: E 712.345,670  N 7.345.678,900" + place,
                        "Criar Pontos — P2: E 712.345,670  N 7.345.678,900" + place,
                        "Criar Pontos — não entendi \"2000000000;5\". Digite X;Y (ex.: "
                        "712345,67;7345678,90) ou Enter "
                        "para terminar"}));
  QVERIFY(w->criandoPontos);
  // Outside Create Points a UTM-looking pair makes a point and records CP.
  WindowTest::type(*w, QString());
  // Preset to another command, so the CP found at the end must have been recorded by the typed
  // pair.
  w->lastCommand = QStringLiteral("PL");
  WindowTest::type(*w, QStringLiteral("712345.67,7345678.90"));
  QCOMPARE(int(c->surveyPoints.size()), 3);
  QCOMPARE(c->surveyPoints.at(2).name, QStringLiteral("P3"));
  QCOMPARE(w->lastCommand, QStringLiteral("CP"));
}

void TstDispatcher::drawOrderThenRepeat() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  setUp(*w, QStringLiteral("selection"));
  // A copy taken before the reordering, to recognise the same polyline at its new index.
  const auto first = c->polylines.at(0);
  WindowTest::type(*w, QStringLiteral("dr"));
  QVERIFY(w->ordemAguardando);
  const int before = int(WindowTest::history(*w).size());
  WindowTest::type(*w, QStringLiteral("f"));
  QVERIFY(!w->ordemAguardando);
  // The answer is kept as DRF, which needs no question, so the empty line below repeats the order
  // change without asking for F or B again.
  QCOMPARE(w->lastCommand, QStringLiteral("DRF"));
  QCOMPARE(c->polylines.at(1), first);  // drawn last, on top
  WindowTest::type(*w, QString());
  QCOMPARE(WindowTest::newLines(*w, before),
           (QStringList{
               "Comando: F", "Enviar para Frente — objeto(s) movido(s) para cima dos demais",
               "Comando: DRF", "Enviar para Frente — objeto(s) movido(s) para cima dos demais"}));
  WindowTest::type(*w, QStringLiteral("dr"));
  // The accented word is accepted for B and is kept as DRB.
  WindowTest::type(*w, QStringLiteral("trás"));
  QCOMPARE(w->lastCommand, QStringLiteral("DRB"));
}

void TstDispatcher::undoOneStepPerPress() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  // Two separate calls, so each polyline is an undo step of its own.
  c->addPolylines({{QPointF(0, 0), QPointF(1, 0)}}, QStringLiteral("0"), false);
  c->addPolylines({{QPointF(0, 1), QPointF(1, 1)}}, QStringLiteral("0"), false);
  QCOMPARE(int(c->polylines.size()), 2);
  WindowTest::type(*w, QStringLiteral("u"));
  QCOMPARE(int(c->polylines.size()), 1);
  QCOMPARE(w->lastCommand, QStringLiteral("U"));
  // Ctrl+Z in the command line: one more step.
  QTest::keyClick(w->commandLine, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(int(c->polylines.size()), 0);
  QTest::keyClick(w->commandLine, Qt::Key_Y, Qt::ControlModifier);
  QCOMPARE(int(c->polylines.size()), 1);
  // Without a drawing "U" still records itself.
  MrvdTestResponder giveUp;
  // Closing a changed drawing asks whether to save; the responder presses this button so the loop
  // below is not held up.
  giveUp.buttonText(QStringLiteral("Não salvar"));
  for (QMdiSubWindow* s : WindowTest::drawings(*w)) s->close();
  // Closing may finish later, so the check polls until no canvas is left.
  QTRY_VERIFY(!w->canvas());
  // Emptied so that the U checked below can come only from this typed word, which has nothing to
  // undo.
  w->lastCommand.clear();
  WindowTest::type(*w, QStringLiteral("undo"));
  QCOMPARE(w->lastCommand, QStringLiteral("U"));
}

void TstDispatcher::typedHistory() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  WindowTest::type(*w, QStringLiteral("xyz"));
  WindowTest::type(*w, QStringLiteral("pl"));
  WindowTest::type(*w, QStringLiteral("xyz"));
  // A line typed again moves to the end instead of appearing twice, and lines are kept as typed,
  // not in capitals.
  QCOMPARE(w->typedCommands, (QStringList{"pl", "xyz"}));
  QStringList expected;
  // The list holds 50 lines. After 51 different ones, "pl", "xyz" and q0 have dropped off, leaving
  // q1 to q50.
  for (int i = 0; i < 51; ++i) {
    const QString l = QStringLiteral("q%1").arg(i);
    WindowTest::type(*w, l);
    expected << l;
  }
  QCOMPARE(w->typedCommands, expected.mid(1));
  // The history view keeps at most 2000 lines; the first ones drop off.
  for (int i = 0; i < 2100; ++i) w->appendCommand(QStringLiteral("linha %1").arg(i));
  QCOMPARE(w->commandHistory->document()->blockCount(), 2000);
  QCOMPARE(WindowTest::history(*w).last(), QStringLiteral("linha 2099"));
}

void TstDispatcher::browsingHistory() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  QLineEdit* line = w->commandLine;
  line->setText(QStringLiteral("abc"));
  QTest::keyClick(line, Qt::Key_Up);  // empty history: nothing
  QCOMPARE(line->text(), QStringLiteral("abc"));
  QTest::keyClick(line, Qt::Key_Down);
  QCOMPARE(line->text(), QStringLiteral("abc"));
  for (const char* l : {"um", "dois", "tres"}) WindowTest::type(*w, QString::fromLatin1(l));
  QTest::keyClick(line, Qt::Key_Up);
  QCOMPARE(line->text(), QStringLiteral("tres"));
  // The cursor stands after the last character of "tres", ready for the line to be edited.
  QCOMPARE(line->cursorPosition(), 4);
  QTest::keyClick(line, Qt::Key_Up);
  QTest::keyClick(line, Qt::Key_Up);
  // Three lines were typed, so this fourth Up has nowhere to go and stays on the oldest, "um".
  QTest::keyClick(line, Qt::Key_Up);
  QCOMPARE(line->text(), QStringLiteral("um"));
  QTest::keyClick(line, Qt::Key_Down);
  QCOMPARE(line->text(), QStringLiteral("dois"));
  QTest::keyClick(line, Qt::Key_Down);
  // The first Down reaches "tres" and this one steps past the newest line: the text empties and
  // the index returns to -1, meaning no browsing.
  QTest::keyClick(line, Qt::Key_Down);
  QCOMPARE(line->text(), QString());
  QCOMPARE(w->typedCommandsIndex, -1);
  QTest::keyClicks(line, QStringLiteral("meio"));
  QTest::keyClick(line, Qt::Key_Down);  // not browsing: the line empties
  QCOMPARE(line->text(), QString());
}

void TstDispatcher::keyRouting() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  c->setFocus();
  // The first letter moves the focus to the command line, and neither letter may be lost on the
  // way.
  QTest::keyClicks(c, QStringLiteral("co"));
  QCOMPARE(w->commandLine->text(), QStringLiteral("co"));
  QCOMPARE(w->focusWidget(), w->commandLine);
  w->commandLine->clear();
  c->setFocus();
  // With Ctrl held the key is a shortcut, so no "c" may appear in the command line.
  QTest::keyClick(c, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(w->commandLine->text(), QString());
  // Space in the command line runs it and is never typed.
  QTest::keyClicks(w->commandLine, QStringLiteral("xyz"));
  const int before = int(WindowTest::history(*w).size());
  QTest::keyClick(w->commandLine, Qt::Key_Space);
  QCOMPARE(WindowTest::newLines(*w, before),
           (QStringList{"Comando: XYZ", "Comando desconhecido: XYZ"}));
  QCOMPARE(w->commandLine->text(), QString());
  // While the polyline tool runs, digits typed on the canvas stay on the canvas.
  c->toolMode = 3;
  c->setFocus();
  QTest::keyClicks(c, QStringLiteral("12"));
  QCOMPARE(w->commandLine->text(), QString());
  // In the scale tool they go to the command line.
  c->toolMode = 17;
  c->setFocus();
  QTest::keyClicks(c, QStringLiteral("2"));
  QCOMPARE(w->commandLine->text(), QStringLiteral("2"));
  // Esc in the command line ends the tool and clears the line.
  QTest::keyClick(w->commandLine, Qt::Key_Escape);
  QCOMPARE(c->toolMode, 0);
  QCOMPARE(w->commandLine->text(), QString());
  // Esc on the canvas drops a pending erase.
  WindowTest::type(*w, QStringLiteral("e"));
  QVERIFY(w->apagarAguardando);
  const int lines = int(WindowTest::history(*w).size());
  // Sent to the canvas although the pending erase is a flag of the window, so the key has to be
  // passed on to it.
  QTest::keyClick(c, Qt::Key_Escape);
  QVERIFY(!w->apagarAguardando);
  QCOMPARE(WindowTest::newLines(*w, lines), QStringList{"E — cancelado"});
}

void TstDispatcher::spaceOnIdleCanvasRepeats() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  WindowTest::type(*w, QStringLiteral("x"));
  // Text left in the command line is not run by Space on the canvas: the history shows X repeated,
  // not RESTO.
  w->commandLine->setText(QStringLiteral("resto"));
  const int before = int(WindowTest::history(*w).size());
  w->canvas()->setFocus();
  QTest::keyClick(w->canvas(), Qt::Key_Space);
  QCOMPARE(WindowTest::newLines(*w, before), (QStringList{"Comando: X", kExplodeNothing}));
}

void TstDispatcher::moduleCommands() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  int ran = 0;
  // Added straight to the window's list of module commands. The handlers add 1 and 100 to the same
  // counter, so its value tells which of them ran.
  w->comandosPlugin.push_back(
      {{"IMPORTARCAR", "CAR"}, "Importar CAR", "", "Modulo", [&ran] { ++ran; }});
  w->comandosPlugin.push_back({{"PL"}, "Outra polilinha", "", "Modulo", [&ran] { ran += 100; }});
  WindowTest::type(*w, QStringLiteral("car"));
  QCOMPARE(ran, 1);
  // CAR was typed, but the entry's first word is kept for repetition.
  QCOMPARE(w->lastCommand, QStringLiteral("IMPORTARCAR"));
  WindowTest::type(*w, QStringLiteral("pl"));
  // The module's PL would have made this 101.
  QCOMPARE(ran, 1);  // the table's command wins
  QCOMPARE(w->lastCommand, QStringLiteral("PL"));
}

void TstDispatcher::toolCoreAnswers() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  setUp(*w, QStringLiteral("selection"));
  // Move: both spellings of the base point give the same point.
  for (const QString& pair :
       {QStringLiteral("712345.67,7345678.90"), QStringLiteral("712345,67;7345678,90")}) {
    // Set again for each spelling, since a successful base point moves the tool on to its next
    // step.
    c->toolMode = 6;
    w->lastCommand = QStringLiteral("M");
    const int before = int(WindowTest::history(*w).size());
    WindowTest::type(*w, pair);
    QCOMPARE(WindowTest::newLines(*w, before),
             (QStringList{"MOVE — ponto base E 712.345,670  N 7.345.678,900",
                          "Clique no destino ou digite a coordenada (E,N) e Enter"}));
    // The tool has moved from 6 to 7: the base point is taken and the destination is awaited.
    QCOMPARE(c->toolMode, 7);
    c->cancelCommand();
  }
  // Polyline: 50 draws a segment, -5 and 0 are unknown words.
  c->toolMode = 0;
  c->toolMode = 3;
  c->polylineInProgress = {QPointF(0, 0)};
  // With the cursor on the last vertex there is no direction: the canvas says so, no segment.
  c->cursorWorld = QPointF(0, 0);
  int before = int(WindowTest::history(*w).size());
  WindowTest::type(*w, QStringLiteral("50"));
  QCOMPARE(WindowTest::newLines(*w, before),
           QStringList{"PL — mova o cursor na direção da linha antes de digitar a distância"});
  // The refused length must add no vertex.
  QCOMPARE(int(c->polylineInProgress.size()), 1);
  c->cursorWorld = QPointF(10, 0);
  before = int(WindowTest::history(*w).size());
  WindowTest::type(*w, QStringLiteral("50"));
  QCOMPARE(WindowTest::newLines(*w, before), QStringList{"PL — trecho de 50,00 m"});
  QCOMPARE(int(c->polylineInProgress.size()), 2);
  // The cursor at (10, 0) gives just the direction; the length is the typed 50, so the vertex
  // lands on (50, 0) and not at the cursor.
  QCOMPARE(c->polylineInProgress.back(), QPointF(50, 0));
  // Scale: 2 and 2X are factors.
  for (const QString& factor : {QStringLiteral("2"), QStringLiteral("2x")}) {
    // The loop starts each factor from a cancelled tool and a fresh selection, so the second
    // scaling does not depend on what the first left behind.
    c->cancelCommand();
    c->selectedObjects = {0};
    c->startScale();
    const int lines = int(WindowTest::history(*w).size());
    WindowTest::type(*w, factor);
    // The factor is read after the echo of the word.
    QCOMPARE(WindowTest::newLines(*w, lines),
             (QStringList{"Comando: " + factor.toUpper(), "SC — fator 2,000 aplicado"}));
    QCOMPARE(w->lastCommand, QStringLiteral("SC"));
  }
  c->cancelCommand();
  c->toolMode = 3;
  c->polylineInProgress = {QPointF(0, 0)};
  // The cursor is still at (10, 0), so there is a direction and the refusals below come from the
  // values alone.
  before = int(WindowTest::history(*w).size());
  WindowTest::type(*w, QStringLiteral("-5"));
  WindowTest::type(*w, QStringLiteral("0"));
  QCOMPARE(WindowTest::newLines(*w, before),
           (QStringList{"Comando: -5", "Comando desconhecido: -5", "Comando: 0",
                        "Comando desconhecido: 0"}));
}

QTEST_MAIN(TstDispatcher)
#include "tst_dispatcher.moc"
