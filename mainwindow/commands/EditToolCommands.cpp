// The commands that start the canvas's geometry edits: extend, lengthen, trim, cut tip,
// vertex insert and remove, offset, join, explode and boundary. The tools run in the canvas;
// these record the word an empty Enter repeats, write the prompt and, for offset, join,
// explode and boundary, the outcome or the question in between.
#include <QDialog>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/MrvdDoubleSpinBox.h"
#include "base/MrvdInput.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/DialogsOverCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/NumberTexts.h"

namespace {
// The simple starts: the tool first, then the word and the prompt, the canvas keeps the keys.
void startEditTool(MainWindow& w, void (CadCanvas::*start)(), const QString& word,
                   const QString& prompt) {
  CadCanvas* c = w.canvas();
  if (!c) return;
  (c->*start)();
  w.lastCommand = word;
  w.appendCommand(prompt);
  c->setFocus();
}
}  // namespace

void MainWindow::activateExtend() {
  startEditTool(
      *this, &CadCanvas::startExtend, QStringLiteral("EX"),
      QStringLiteral(
          "EX — clique na(s) linha(s) que serão a borda/limite e pressione Enter; depois clique "
          "perto da ponta livre da linha que você quer estender até essa borda; Esc cancela"));
}

void MainWindow::activateTrim() {
  startEditTool(
      *this, &CadCanvas::startTrim, QStringLiteral("TR"),
      QStringLiteral(
          "TR — pra cortar SEM linha de corte: aperte Enter agora (sem clicar em nada), depois "
          "clique onde quer cortar; ou clique na(s) linha(s) de corte primeiro e Enter, depois "
          "clique no trecho a aparar; Esc cancela"));
}

void MainWindow::activateCutTip() {
  startEditTool(
      *this, &CadCanvas::startCutTip, QStringLiteral("RT"),
      QStringLiteral(
          "Cortar Ponta (RT) — clique perto da ponta de uma polilinha aberta pra remover aquele "
          "nó; clique outra ponta pra continuar; Esc pra sair"));
}

void MainWindow::activateLengthen() {
  CadCanvas* c = canvas();
  if (!c) return;
  c->startLengthenInfo();
  // The mode (or a length) is typed on the command line; the dispatcher serves the answer.
  alongarAguardando = 1;
  lastCommand = QStringLiteral("AL");
  appendCommand(QStringLiteral(
      "Alongar — clique numa linha para ver o comprimento, ou escolha o modo: D (soma/tira "
      "metros), T (comprimento final), P (%), DI (dinâmico) <D>:"));
  focusCommandLine();
}

namespace {
// Vertex insert and remove: the word first, then the tool, which writes its own prompt.
void startVertexTool(MainWindow& w, void (CadCanvas::*start)(), const QString& word) {
  CadCanvas* c = w.canvas();
  if (!c) return;
  w.lastCommand = word;
  (c->*start)();
  c->setFocus();
}
}  // namespace

void MainWindow::activateInsertVertex() {
  startVertexTool(*this, &CadCanvas::startVertexInsert, QStringLiteral("IV"));
}

void MainWindow::activateRemoveVertex() {
  startVertexTool(*this, &CadCanvas::startVertexRemove, QStringLiteral("RV"));
}

void MainWindow::activateOffset() {
  CadCanvas* c = canvas();
  if (!c) return;
  lastCommand = QStringLiteral("O");
  appendCommand(QStringLiteral("O — clique na linha que será a origem do offset"));
  QPointer<CadCanvas> target(c);
  c->startOffset([this, target](int) {
    if (!target) return;
    bool ok = false;
    const double distance = MrvdInput::getDouble(this, QStringLiteral("Offset — distância"),
                                                 QStringLiteral("Distância do offset (metros):"), 1,
                                                 0.001, 100000, 3, &ok, 1);
    // The box ran its own loop: the drawing it was asked for may be gone.
    if (!target) return;
    if (!ok) {
      appendCommand(QStringLiteral("O — cancelado"));
      focusCommandLine();
      return;
    }
    target->beginOffsetPlacement(distance);
    appendCommand(QStringLiteral(
                      "O — mova o mouse pro lado desejado e clique para inserir (distância: %1 m); "
                      "Enter/Esc termina")
                      .arg(brGrouped(distance, 3)));
    target->setFocus();
  });
  c->setFocus();
}

void MainWindow::activateJoin() {
  CadCanvas* c = canvas();
  if (!c) {
    focusCommandLine();
    return;
  }
  if (c->selectedObjects.size() < 2)
    appendCommand(QStringLiteral(
        "Join — clique nas polilinhas que quer unir, depois Enter (ou Espaço) para confirmar"));
  // With two or more selected the canvas asks for the join at once (performJoin).
  c->startJoin();
}

void MainWindow::performJoin() {
  if (CadCanvas* c = canvas()) {
    QString error;
    if (c->joinSelected(&error))
      appendCommand(QStringLiteral("Join — polilinhas selecionadas unidas numa só"));
    else
      appendCommand(QStringLiteral("Join — ") +
                    (error.isEmpty() ? QStringLiteral("não foi possível unir a seleção") : error));
  }
  focusCommandLine();
}

void MainWindow::activateExplode() {
  CadCanvas* c = canvas();
  if (!c) {
    focusCommandLine();
    return;
  }
  lastCommand = QStringLiteral("X");
  if (!c->hasMovableSelection()) {
    appendCommand(QStringLiteral(
        "Explode — selecione ao menos um objeto (polilinha, tabela ou hachura) antes"));
  } else {
    const int count = c->explodeSelected();
    if (count <= 0)
      appendCommand(QStringLiteral(
          "Explode — nada na seleção pode ser explodido (só polilinha, tabela ou hachura)"));
    else
      appendCommand(QStringLiteral("Explode — %1 objeto(s) explodido(s)").arg(count));
  }
  focusCommandLine();
}

void MainWindow::activateBoundary() {
  CadCanvas* c = canvas();
  if (!c) return;
  lastCommand = QStringLiteral("BO");

  auto* dialog = new QDialog(this);
  dialog->setObjectName(QStringLiteral("contornoDialog"));
  dialog->setWindowTitle(QStringLiteral("Contorno (BO)"));
  auto* layout = new QVBoxLayout(dialog);
  layout->addWidget(new QLabel(QStringLiteral("Como escolher as linhas do contorno?"), dialog));
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("Tolerância pra juntar linhas próximas (m):"), dialog));
  auto* tolerance = new MrvdDoubleSpinBox(dialog);
  tolerance->setObjectName(QStringLiteral("contornoTolerancia"));
  tolerance->setRange(0, 10000);
  tolerance->setDecimals(2);
  tolerance->setSingleStep(0.5);
  tolerance->setValue(boundaryTolerance);
  tolerance->setToolTip(
      QStringLiteral("0 = só linhas que já se tocam exatamente. Valores maiores juntam pontas "
                     "soltas/perto (cerca terminando perto de onde a estrada começa, por exemplo) "
                     "dentro dessa distância."));
  row->addWidget(tolerance);
  layout->addLayout(row);
  auto* byCentre = new QPushButton(QStringLiteral("Selecionar Centro das Polilinhas"), dialog);
  auto* bySet = new QPushButton(QStringLiteral("Selecionar as Polilinhas"), dialog);
  auto* cancel = new QPushButton(QStringLiteral("Cancelar"), dialog);
  for (QPushButton* b : {byCentre, bySet, cancel}) {
    b->setAutoDefault(false);
    layout->addWidget(b);
  }
  enum Choice { None, Centre, Set };
  Choice choice = None;
  QObject::connect(byCentre, &QPushButton::clicked, dialog, [&choice, dialog] {
    choice = Centre;
    dialog->accept();
  });
  QObject::connect(bySet, &QPushButton::clicked, dialog, [&choice, dialog] {
    choice = Set;
    dialog->accept();
  });
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);

  QPointer<CadCanvas> target(c);
  const int result = execOverCanvas(*dialog);
  const double typed = tolerance->value();
  dialog->deleteLater();
  if (result != QDialog::Accepted || choice == None) {
    appendCommand(QStringLiteral("BO — cancelado."));
    return;
  }
  // Remembered for the rest of the run, also when the drawing went away meanwhile.
  boundaryTolerance = typed;
  if (!target) return;
  if (choice == Centre) {
    appendCommand(QStringLiteral(
        "BO — clique dentro da área que será contornada (Enter confirma, Esc cancela)"));
    target->startTrueBoundaryPick(boundaryTolerance);
  } else {
    appendCommand(QStringLiteral(
        "BO — clique nas polilinhas que farão parte do contorno (clique de novo tira; "
        "Enter confirma a seleção e passa pro clique dentro da área)"));
    target->startTrueBoundarySelectSet(boundaryTolerance);
  }
  // The dialog had the keys: the window comes back first, so the drawing can take them.
  activateWindow();
  target->setFocus();
}
