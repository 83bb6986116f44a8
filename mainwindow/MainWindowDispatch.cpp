// executeCommand: the typed line is recorded, offered to the answers a running tool waits
// for, echoed, then looked up in the alias table and among the module commands.
#include <QApplication>
#include <QLineEdit>

#include "canvas/CadCanvas.h"
#include "mainwindow/CommandVocabulary.h"
#include "mainwindow/MainWindow.h"

namespace {
constexpr int kTypedHistory = 50;

template <void (MainWindow::*Fn)()>
void call(MainWindow& w) {
  (w.*Fn)();
}
}  // namespace

const std::vector<DispatcherAlias>& dispatcherAliasTable() {
  static const std::vector<DispatcherAlias> table = {
      {{"PL", "PLINE", "POLILINHA"}, call<&MainWindow::activatePolyline>},
      {{"REC", "RET", "RETANGULO", "RETÂNGULO", "RECTANG"}, call<&MainWindow::activateRectangle>},
      {{"M", "MOVE"}, call<&MainWindow::activateMove>},
      {{"MED", "MEDIR", "MEASURE"}, call<&MainWindow::activateMeasure>},
      {{"CO", "COPY", "COPIAR"}, call<&MainWindow::activateCopy>},
      {{"RO", "ROTATE", "ROTACIONAR"}, call<&MainWindow::activateRotate>},
      {{"EX", "EXTEND", "ESTENDER"}, call<&MainWindow::activateExtend>},
      {{"AL", "LEN", "LENGTHEN", "ALONGAR"}, call<&MainWindow::activateLengthen>},
      {{"TR", "TRIM", "APARAR"}, call<&MainWindow::activateTrim>},
      {{"MA", "PINCEL", "MATCHPROP"}, call<&MainWindow::activateMatchPoint>},
      {{"PO", "PINCELOBJETOS"}, call<&MainWindow::activateMatchObject>},
      {{"COT", "COTAR"}, call<&MainWindow::activateCotar>},
      {{"IV", "INSERIRVERTICE", "INSERIRVÉRTICE"}, call<&MainWindow::activateInsertVertex>},
      {{"RV", "REMOVERVERTICE", "REMOVERVÉRTICE"}, call<&MainWindow::activateRemoveVertex>},
      {{"SIM", "SIMBOLO", "SÍMBOLO"}, call<&MainWindow::activateInsertSymbol>},
      {{"IKML", "IMPORTARKML"}, call<&MainWindow::importKml>},
      {{"EKML", "EXPORTARKML"}, call<&MainWindow::exportKml>},
      {{"FUSO", "UTM"}, call<&MainWindow::chooseUtmZone>},
      {{"CT", "RT", "CORTARPONTA", "CUTTIP"}, call<&MainWindow::activateCutTip>},
      {{"BO", "BOUNDARY", "CONTORNO"}, call<&MainWindow::activateBoundary>},
      {{"FP", "FECHAR", "FECHARPOLILINHA", "CLOSE"}, call<&MainWindow::activateClosePolyline>},
      {{"O", "OFFSET"}, call<&MainWindow::activateOffset>},
      {{"SC", "SCALE", "ESCALA"}, call<&MainWindow::activateScale>},
      {{"T", "TEXT", "TEXTO"}, call<&MainWindow::activateText>},
      {{"H", "HACHURA", "HATCH"}, call<&MainWindow::activateHatch>},
      {{"PI", "PONTUACAOINDIVIDUAL", "PONTUAÇÃOINDIVIDUAL"},
       call<&MainWindow::openIndividualPointDialog>},
      {{"PA", "PONTUACAOAUTOMATICA", "PONTUAÇÃOAUTOMÁTICA"},
       call<&MainWindow::openAutomaticPointDialog>},
      {{"CP", "CRIARPONTOS", "CRIARPONTO"}, call<&MainWindow::activateCreatePoints>},
      {{"CC", "CONVERSOR", "CONVERTERCOORDENADAS"}, call<&MainWindow::openCoordinateConverter>},
      {{"GT", "TABELA", "GERARTABELA"}, call<&MainWindow::generateTable>},
      {{"GC", "CROQUI", "GERARCROQUI"}, call<&MainWindow::activateCroqui>},
      {{"GTS", "TABELASIGEF", "GERARTABELASIGEF"}, call<&MainWindow::generateSigefTable>},
      {{"PROP", "PROPRIETARIOS", "PROPRIETÁRIOS"},
       [](MainWindow& w) { w.activateInserirProprietarios(nullptr, {}); }},
      {{"PS", "PAREDESIGEF"}, call<&MainWindow::generateSigefWall>},
      {{"DRF", "DR+F", "ENVIARPARAFRENTE"}, call<&MainWindow::bringSelectionToFront>},
      {{"DRB", "DR+B", "ENVIARPARATRAS", "ENVIARPARATRÁS"}, call<&MainWindow::sendSelectionToBack>},
      {{"TXT", "EXPORTARTXT", "LOCACAO", "LOCAÇÃO"}, call<&MainWindow::exportLocacaoTxt>},
      {{"J", "JO", "JOIN"}, call<&MainWindow::activateJoin>},
      {{"PU", "PURGE", "LIMPAR"}, call<&MainWindow::activatePurge>},
      {{"B", "BLOCO", "BLOCK"}, call<&MainWindow::activateBlock>},
      {{"I", "INSERIRBLOCO", "INSERT"}, call<&MainWindow::activateBlockInsert>},
      {{"GERENCIARBLOCOS", "BLOCOS"}, call<&MainWindow::openBlockManagerDialog>},
      {{"X", "EXPLODE", "EXPLODIR"}, call<&MainWindow::activateExplode>},
      {{"CN", "CURVAS", "CURVASDENIVEL", "MDT"}, call<&MainWindow::activateMdtCurvas>},
      // Outside move and copy (where the typed-answer stage takes them) the glossary's
      // zoom words fit the whole drawing.
      {{"ZE", "ZA"},
       [](MainWindow& w) {
         if (CadCanvas* c = w.canvas()) {
           c->zoomExtents();
           w.appendCommand(QStringLiteral("Zoom extensão — desenho inteiro na tela"));
         }
       }},
      {{"CONVERTERIMAGEM", "ECW"}, call<&MainWindow::converterImagem>},
      {{"U", "UNDO"},
       [](MainWindow& w) {
         if (CadCanvas* c = w.canvas())
           if (!c->stepBackActiveDrawing()) c->undo();
         w.lastCommand = QStringLiteral("U");
       }},
  };
  return table;
}

QStringList dispatcherStageWords() {
  return {QStringLiteral("C"),
          QStringLiteral("FECHAR"),
          QStringLiteral("CLOSE"),
          QStringLiteral("ZE"),
          QStringLiteral("ZA"),
          QStringLiteral("E"),
          QStringLiteral("ERASE"),
          QStringLiteral("APAGAR"),
          QStringLiteral("DR"),
          QStringLiteral("DRAWORDER"),
          QStringLiteral("ORDEMDEDESENHO"),
          QStringLiteral("MID"),
          QStringLiteral("PONTOMEDIO"),
          QStringLiteral("PONTOMÉDIO")};
}

bool MainWindow::runAliasTable(const QString& word) {
  for (const DispatcherAlias& a : dispatcherAliasTable()) {
    if (!a.words.contains(word)) continue;
    a.run(*this);
    return true;
  }
  return false;
}

void MainWindow::executeCommand() {
  if (!commandLine) return;
  // The lines of one typed command reach the view together: one layout instead of one
  // per line.
  struct HistoryBatch {
    MainWindow* w;
    explicit HistoryBatch(MainWindow* window) : w(window) { ++w->historyBatchDepth; }
    ~HistoryBatch() {
      if (--w->historyBatchDepth == 0) w->flushHistory();
    }
  } batch(this);
  const QString typed = commandLine->text().trimmed();
  if (!typed.isEmpty()) {
    typedCommands.removeAll(typed);
    typedCommands.append(typed);
    while (typedCommands.size() > kTypedHistory) typedCommands.removeFirst();
  }
  typedCommandsIndex = -1;
  commandLine->clear();
  QString word = typed.toUpper();

  if (runTypedAnswersBeforeEcho(word)) return;
  appendCommand(QStringLiteral("Comando: ") + word);
  if (runTypedAnswersAfterEcho(word)) return;
  if (runAliasTable(word) || executarComandoDePlugin(word)) {
    // A tool that now waits for clicks keeps the focus its command gave the drawing. The
    // window's own focus widget counts: after a dialog the window is not active again yet.
    if (!canvas() || focusWidget() != canvas()) focusCommandLine();
    return;
  }
  appendCommand(QStringLiteral("Comando desconhecido: ") + word);
  focusCommandLine();
}
