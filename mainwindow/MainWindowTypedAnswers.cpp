// The answers that running tools wait for, tried before the word is taken as a command:
// lengthen mode and value, pending erase, Create Points coordinates, typed points for move
// and copy, closing and segment lengths of the polyline, the empty line; after the echo,
// coordinates on an idle drawing, the draw-order answer, E, DR, typed numbers and MID.
#include <QHash>
#include <QLineEdit>
#include <QRegularExpression>
#include <utility>

#include "base/CoordConvert.h"
#include "base/NumeroBr.h"
#include "canvas/CadCanvas.h"
#include "canvas/ToolMode.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/NumberTexts.h"

namespace {

// Reads a typed line as the answer to whatever is pending before it can count as a command. Both
// main methods try their cases in a fixed order and return true once the line is consumed; false
// leaves it to the caller. The one before the echo may also replace an empty line with the last
// command, which is why it takes the word by reference. Waiting states live in members such as
// alongarAguardando, apagarAguardando, criandoPontos and ordemAguardando, set on one line and
// answered on a later one. Keywords are compared in capitals, so the word must arrive already in
// upper case.
int lengthenModeOfAnswer(const QString& word) {
  static const QHash<QString, int> modes = {{QString(), 0},
                                            {QStringLiteral("D"), 0},
                                            {QStringLiteral("DELTA"), 0},
                                            {QStringLiteral("T"), 1},
                                            {QStringLiteral("TOTAL"), 1},
                                            {QStringLiteral("P"), 2},
                                            {QStringLiteral("%"), 2},
                                            {QStringLiteral("PORCENTAGEM"), 2},
                                            {QStringLiteral("PERCENT"), 2},
                                            {QStringLiteral("DI"), 3},
                                            {QStringLiteral("DINAMICO"), 3},
                                            {QStringLiteral("DINÂMICO"), 3},
                                            {QStringLiteral("DY"), 3}};
  return modes.value(word, -1);
}

// True while one of the three lengthen tool modes is on. A null canvas gives false, so code behind
// this test may use the canvas without checking it again.
bool inLengthenModes(const CadCanvas* c) {
  return c && (c->toolMode == ToolMode::LengthenInfo || c->toolMode == ToolMode::Lengthen ||
               c->toolMode == ToolMode::LengthenDynamic);
}

// Tells a command from a mistyped coordinate: "PL" has a capital, "712345;" has none. Lower case
// and accented letters do not count.
bool holdsCapitalLetter(const QString& word) {
  static const QRegularExpression re(QStringLiteral("[A-Z]"));
  return re.match(word).hasMatch();
}

}  // namespace

bool MainWindow::runTypedAnswersBeforeEcho(QString& word) {
  CadCanvas* c = canvas();
  double value = 0;

  // A. Dynamic lengthen: a typed length for the chosen line end.
  if (c && c->toolMode == ToolMode::LengthenDynamic && NumeroBr::ler(word, &value)) {
    // The number goes to the canvas unfiltered, zero and negative values included, and the line
    // counts as consumed whatever the canvas makes of it.
    c->applyLengthenTyped(value);
    focusCommandLine();
    return true;
  }

  // B. The lengthen dialogue.
  if (alongarAguardando != 0) {
    // The tool was changed while a question was open. The question is dropped and the word goes on
    // to the cases below; otherwise the next number would still be taken as a length.
    if (!inLengthenModes(c)) {
      alongarAguardando = 0;
    } else if (alongarAguardando == 1) {
      if (NumeroBr::ler(word, &value)) {
        // A number in place of a mode letter answers both questions at once: mode 0 with that
        // amount. It is also kept in slot 0, to be offered when D is chosen later.
        alongarValores[0] = value;
        alongarValorDado[0] = true;
        alongarAguardando = 0;
        alongarModo = 0;
        c->startLengthen(0, value);
        appendCommand(
            QStringLiteral("Alongar %1 m — clique perto da ponta que quer alongar (Enter encerra)")
                .arg(brGrouped(value, 2)));
        return true;
      }
      // -1 is an unknown answer, 3 starts at once because it needs no amount, and 0 to 2 index
      // both the prompts and the remembered values. An empty line maps to 0, the same as D.
      const int mode = lengthenModeOfAnswer(word);
      if (mode == 3) {
        alongarAguardando = 0;
        c->startLengthen(3, 0);
        appendCommand(QStringLiteral(
            "Alongar dinâmico — clique perto da ponta que quer alongar (Enter encerra)"));
        return true;
      }
      if (mode >= 0) {
        alongarModo = mode;
        alongarAguardando = 2;
        static const char* const prompts[] = {
            "Quanto alongar (m; negativo encurta)%1:",
            "Comprimento FINAL da linha inteira (m) — para somar metros use D%1:",
            "Porcentagem do comprimento atual (ex.: 120 alonga 20%%)%1:"};
        const QString remembered =
            alongarValorDado[mode] ? QStringLiteral(" <%1>").arg(brGrouped(alongarValores[mode], 2))
                                   : QString();
        // The remembered value fills %1 first. arg() does not reduce "%%", so the replace does it
        // afterwards: "20%%" is shown as "20%".
        appendCommand(QString::fromUtf8(prompts[mode])
                          .arg(remembered)
                          .replace(QLatin1String("%%"), QLatin1String("%")));
        return true;
      }
      appendCommand(QStringLiteral(
          "Alongar — responda D, T, P ou DI (ou digite a metragem direto). Esc cancela."));
      return true;
    } else if (alongarAguardando == 2) {
      QString why;
      bool ok = NumeroBr::ler(word, &value, &why);
      // An empty line accepts the value last used in this mode, the one shown between angle
      // brackets. With none remembered it falls through to the refusal below.
      if (!ok && word.isEmpty() && alongarValorDado[alongarModo]) {
        value = alongarValores[alongarModo];
        ok = true;
      }
      if (!ok && !word.isEmpty()) {
        // A text that is no number: the reason, by the rule every number box reads with.
        appendCommand(QStringLiteral("Alongar — %1. Esc cancela.").arg(why));
        return true;
      }
      // Mode 0 takes a negative amount, which shortens, but not zero; the other modes need more
      // than zero. So -2 passes as a delta and is refused as a total length. After a refusal the
      // stage stays at 2, and the next line answers the same question.
      if (!ok || (alongarModo == 0 && value == 0) || (alongarModo != 0 && value <= 0)) {
        appendCommand(
            QStringLiteral("Alongar — digite um número válido (ex.: 5,50). Esc cancela."));
        return true;
      }
      // Stored after the checks, so a refused entry never becomes the remembered value.
      alongarValores[alongarModo] = value;
      alongarValorDado[alongarModo] = true;
      alongarAguardando = 0;
      c->startLengthen(alongarModo, value);
      appendCommand(QStringLiteral("Clique perto da ponta que quer alongar (Enter encerra):"));
      return true;
    }
  }

  // C. Pending erase: an empty line confirms, any word drops it.
  if (apagarAguardando) {
    // Cleared before the word is looked at, so the wait lasts one line; a word that is not empty
    // goes on as a normal command.
    apagarAguardando = false;
    if (word.isEmpty()) {
      eraseSelectionCommand();
      return true;
    }
  }

  // D. Create Points.
  if (criandoPontos) {
    if (word.isEmpty()) {
      criandoPontos = false;
      appendCommand(QStringLiteral("Criar Pontos — terminado"));
      focusCommandLine();
      return true;
    }
    if (createPointFromCommand(word, false)) {
      focusCommandLine();
      return true;
    }
    if (holdsCapitalLetter(word)) {
      // A word with a capital that gave no point is taken as a command: the mode ends and the word
      // continues below. Other text keeps the mode on and gets the hint.
      criandoPontos = false;
    } else {
      appendCommand(QStringLiteral("Criar Pontos — não entendi \"%1\". Digite X;Y (ex.: "
                                   "712345,67;7345678,90) ou Enter para terminar")
                        .arg(word));
      focusCommandLine();
      return true;
    }
  }

  // E. A typed point for move or copy; ZE and ZA zoom without stopping the tool.
  if (c && c->acceptsTypedPoint()) {
    if (word == QLatin1String("ZE") || word == QLatin1String("ZA")) {
      c->zoomExtents();
      appendCommand(
          QStringLiteral("Zoom extensão — o MOVE continua: aproxime com a rodinha no "
                         "destino e clique (ou digite E,N)"));
      focusCommandLine();
      return true;
    }
    double e = 0, n = 0;
    if (CoordConvert::parseCoordinatePair(word, &e, &n)) {
      // Read before the point is submitted, because taking a base point can move the tool on to
      // its target mode. The message must describe the step just answered: in MoveTarget or
      // CopyTarget the point was the destination, otherwise the base point, and then the next
      // prompt follows.
      const int modeBefore = c->toolMode;
      // The canvas refuses absurd coordinates and reports that itself.
      if (c->submitTypedPoint(QPointF(e, n))) {
        const bool copy = lastCommand == QLatin1String("CO") ||
                          lastCommand == QLatin1String("COPY") ||
                          lastCommand == QLatin1String("CP2");
        const bool destination =
            modeBefore == ToolMode::MoveTarget || modeBefore == ToolMode::CopyTarget;
        appendCommand(
            QStringLiteral("%1 — %2 E %3  N %4")
                .arg(copy ? QStringLiteral("COPIAR") : QStringLiteral("MOVE"),
                     destination ? QStringLiteral("destino") : QStringLiteral("ponto base"),
                     brGrouped(e, 3), brGrouped(n, 3)));
        if (!destination)
          appendCommand(QStringLiteral("Clique no destino ou digite a coordenada (E,N) e Enter"));
      }
      // Reached also when the canvas refuses the point, so a coordinate pair is not tried as a
      // command afterwards.
      focusCommandLine();
      return true;
    }
  }

  // True implies a canvas, which is why the cases below use c without testing it again.
  const bool drawingPolyline = c && c->toolMode == ToolMode::Polyline;
  // F. Closing the polyline being drawn.
  if (drawingPolyline && !c->roadDrawing &&
      (word == QLatin1String("C") || word == QLatin1String("FECHAR") ||
       word == QLatin1String("CLOSE"))) {
    // Two points are refused and three are enough. The line is consumed either way, so C typed
    // while drawing does not start some other command.
    if (c->polylineInProgress.size() <= 2) {
      appendCommand(QStringLiteral("PL — para fechar (C) lance pelo menos 3 pontos"));
    } else {
      c->finishPolyline(true);
      appendCommand(QStringLiteral("PL — polilinha fechada"));
    }
    focusCommandLine();
    return true;
  }

  // G. A typed segment length towards the cursor.
  if (drawingPolyline && !c->polylineInProgress.empty() &&
      !(c->roadDrawing && c->roadOptionSecond) && !word.isEmpty() && NumeroBr::ler(word, &value) &&
      value > 0) {
    // Without the canvas's typed distance nothing was drawn: the word goes on.
    const size_t vertices = c->polylineInProgress.size();
    if (c->applyTypedPolylineDistance(value)) {
      // Taken without a new vertex (the cursor sits on the last one): the canvas said why.
      if (c->polylineInProgress.size() > vertices)
        appendCommand(QStringLiteral("PL — trecho de %1 m").arg(brGrouped(value, 2)));
      c->setFocus(Qt::OtherFocusReason);
      return true;
    }
  }

  // H. The empty line: finish the polyline or the export pick, else repeat.
  if (word.isEmpty()) {
    if (drawingPolyline) {
      if (c->roadDrawing)
        c->finishRoadDraw(true);
      else
        c->finishPolyline(false);
      appendCommand(QStringLiteral("PL — polilinha terminada"));
      focusCommandLine();
      return true;
    }
    if (c && c->toolMode == ToolMode::ExportSelection) {
      // A false result means the pick is not finished; the hint is shown and the line is still
      // consumed, so Enter does not repeat the last command here.
      if (!c->finishExportSelection()) {
        appendCommand(
            QStringLiteral("EXPORTAR KML — clique em pelo menos um perímetro antes do Enter"));
        c->setFocus(Qt::OtherFocusReason);
      }
      return true;
    }
    // The caller's word is overwritten and false is returned, so the repeated command takes the
    // same route as a typed one. With nothing to repeat, the empty line ends here.
    word = lastCommand;
    if (word.isEmpty()) return true;
  }
  return false;
}

bool MainWindow::runTypedAnswersAfterEcho(const QString& word) {
  CadCanvas* c = canvas();

  // I. Coordinates typed on an idle drawing create a survey point, unless they follow a
  // declined move, whose destination they were.
  const bool afterDeclinedMove = std::exchange(moveRecusado, false);
  double e = 0, n = 0;
  // The exchange above read and cleared the flag in one step, so just the first word after a
  // declined move is held back. The same coordinate typed again reaches the case below and can
  // create its point.
  if (afterDeclinedMove && c && c->toolMode == ToolMode::Idle &&
      CoordConvert::parseCoordinatePair(word, &e, &n)) {
    appendCommand(QStringLiteral("MOVE foi cancelado — a coordenada %1 não criou ponto nem moveu "
                                 "nada; para criar um ponto, digite-a de novo")
                      .arg(word));
    focusCommandLine();
    return true;
  }
  if (c && c->toolMode == ToolMode::Idle && createPointFromCommand(word, true)) {
    focusCommandLine();
    return true;
  }

  // J. The draw-order answer.
  if (ordemAguardando) {
    // The question is open for one line. An answer that is neither order is reported and then
    // tried further down, so E typed here still erases.
    ordemAguardando = false;
    if (word == QLatin1String("F") || word == QLatin1String("FRENTE") ||
        word == QLatin1String("FRONT")) {
      bringSelectionToFront();
      // Remembers the answered form, so an empty line later hands on DRF with the choice already
      // made.
      lastCommand = QStringLiteral("DRF");
      focusCommandLine();
      return true;
    }
    if (word == QLatin1String("B") || word == QLatin1String("TRAS") ||
        word == QStringLiteral("TRÁS") || word == QLatin1String("BACK")) {
      sendSelectionToBack();
      lastCommand = QStringLiteral("DRB");
      focusCommandLine();
      return true;
    }
    appendCommand(
        QStringLiteral("DR — \"%1\" não é F nem B; tentando como comando normal").arg(word));
  }

  // K. Erase.
  if (word == QLatin1String("E") || word == QLatin1String("ERASE") ||
      word == QLatin1String("APAGAR")) {
    lastCommand = QStringLiteral("E");
    // Without a drawing the command is still remembered and consumed, but nothing is set waiting.
    if (!c) {
      focusCommandLine();
    } else if (c->hasMovableSelection()) {
      eraseSelectionCommand();
    } else {
      // Nothing is selected yet, so the erase waits: the next empty line confirms it in
      // runTypedAnswersBeforeEcho. With a selection already made, the branch above erases without
      // asking.
      apagarAguardando = true;
      appendCommand(QStringLiteral("E — selecione os objetos e pressione Enter (Esc cancela)"));
      c->setFocus(Qt::OtherFocusReason);
    }
    return true;
  }

  // L. Draw order.
  if (word == QLatin1String("DR") || word == QLatin1String("DRAWORDER") ||
      word == QLatin1String("ORDEMDEDESENHO")) {
    // Unlike erase, draw order does not wait for a selection; it needs one now, and the answer is
    // read by the ordemAguardando case on a later line.
    if (c && c->hasMovableSelection()) {
      ordemAguardando = true;
      appendCommand(QStringLiteral(
          "DR — digite F (Enviar para Frente) ou B (Enviar para Trás) e pressione Enter"));
    } else {
      appendCommand(QStringLiteral("DR — selecione um objeto primeiro"));
    }
    focusCommandLine();
    return true;
  }

  // M. A typed number: segment length towards the cursor, or the scale factor ("2X").
  if (c) {
    // "2X" loses its last letter, reads as 2 and can only be a scale factor. A plain "2" is
    // offered as a segment length first and becomes a factor if the canvas does not take it as a
    // length.
    const bool factorOnly = word.endsWith(QLatin1Char('X'));
    double value = 0;
    if (NumeroBr::ler(factorOnly ? word.chopped(1) : word, &value)) {
      const size_t vertices = c->polylineInProgress.size();
      if (!factorOnly && c->applyTypedPolylineDistance(value)) {
        // The canvas can accept the number without adding a vertex; the message is given when the
        // count has really grown.
        if (c->polylineInProgress.size() > vertices)
          appendCommand(
              QStringLiteral("PL — trecho de %1 m na direção do cursor").arg(brGrouped(value, 2)));
        c->setFocus(Qt::OtherFocusReason);
        focusCommandLine();
        return true;
      }
      if (c->applyTypedScaleFactor(value)) {
        appendCommand(QStringLiteral("SC — fator %1 aplicado").arg(brGrouped(value, 3)));
        lastCommand = QStringLiteral("SC");
        focusCommandLine();
        return true;
      }
    }
  }

  // N. Midpoint snap for the next point.
  if (word == QLatin1String("MID") || word == QLatin1String("PONTOMEDIO") ||
      word == QStringLiteral("PONTOMÉDIO")) {
    // No drawing and no tool waiting for a point end in the same message, and the word is consumed
    // in either case.
    if (c && c->armMidpointSnapOverride())
      appendCommand(
          QStringLiteral("MID — o próximo ponto vai grudar no meio do trecho mais próximo"));
    else
      appendCommand(QStringLiteral(
          "MID — nenhum comando está esperando um ponto agora (ex.: comece com PL antes)"));
    focusCommandLine();
    return true;
  }
  return false;
}
