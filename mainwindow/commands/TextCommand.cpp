// "Texto": one dialog asks for the text and its look and hands them to the canvas's
// text-placement tool; the same dialog edits or deletes a label that is double-clicked.
// The dialog shows rotations a quarter turn on (stored 0 shows 90).
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "base/AppInfo.h"
#include "base/MrvdDoubleSpinBox.h"
#include "base/MrvdMsg.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/DialogsOverCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/commands/EntityDialogParts.h"

namespace {

// Codes 1 and 2 are the centre and right entries of the dialog's horizontal combo; every other
// value falls to left.
Qt::Alignment paragraphAlignment(int index) {
  return index == 2 ? Qt::AlignRight : index == 1 ? Qt::AlignHCenter : Qt::AlignLeft;
}

// The alignment goes through the document's default text option, so one call covers all
// paragraphs. The option is copied, changed and set back to keep its other settings, such as
// wrapping. Only the editor's display changes; the label's own alignment is read from the combo on
// accept.
void alignParagraphs(QPlainTextEdit* editor, int index) {
  QTextOption option = editor->document()->defaultTextOption();
  option.setAlignment(paragraphAlignment(index));
  editor->document()->setDefaultTextOption(option);
}

// Upper case of the partial selection only, else of the whole text (selected again).
void upperCase(QPlainTextEdit* editor) {
  QTextCursor cursor = editor->textCursor();
  const QString whole = editor->toPlainText();
  const QString selected = cursor.selectedText();
  // With "lote 12" in the editor, selecting "lote" changes only those four characters, while
  // selecting all seven takes the other branch. The dialog opens with everything selected, so a
  // click straight away converts the whole text.
  if (cursor.hasSelection() && selected.size() < whole.size()) {
    QString upper = selected.toUpper();
    // selectedText() marks paragraph breaks with U+2029 instead of a newline, so they are turned
    // back into plain line breaks first.
    upper.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    cursor.insertText(upper);
  } else {
    editor->setPlainText(whole.toUpper());
    editor->selectAll();
  }
  editor->setFocus();
}

QDoubleSpinBox* spinBox(QWidget* parent, double lo, double hi, int decimals, const QString& suffix,
                        double value) {
  auto* box = new MrvdDoubleSpinBox(parent);
  // Range and decimals come before the value because the box clamps and rounds what setValue()
  // receives: under the default maximum of 99.99, a height of 150 would be cut.
  box->setRange(lo, hi);
  box->setDecimals(decimals);
  box->setSuffix(suffix);
  box->setValue(value);
  box->setMinimumHeight(30);
  return box;
}

// The reference parameters are both the initial contents and the results. False means the dialog
// was not accepted; true means accepted edits or, with deleteRequested set, a deletion, which
// leaves text, height, rotation and alignments as they came in. The rotation here is the shown
// angle, so callers add 90 before and subtract it afterwards.
bool execTextLabelDialog(QWidget* parent, const QString& title, QString& text, double& height,
                         double& rotation, int& horizontalAlign, int& verticalAlign, QColor& color,
                         bool allowDelete, bool& deleteRequested, bool dark) {
  deleteRequested = false;
  QDialog dialog(parent);
  QVBoxLayout* layout = EntityDialogParts::frame(&dialog, title, 520);

  auto* group = new QGroupBox(QStringLiteral("Texto"), &dialog);
  auto* form = new QFormLayout(group);

  auto* editor = new QPlainTextEdit(group);
  editor->setObjectName(QStringLiteral("textoEditor"));
  // Tab moves on to the next field instead of putting a tab character into the label.
  editor->setTabChangesFocus(true);
  QFont font = editor->font();
  font.setPointSizeF(font.pointSizeF() + 4);
  editor->setFont(font);
  // Measured after the font was enlarged: a line spacing of 20 gives a minimum of 88 pixels, a
  // little over four lines.
  editor->setMinimumHeight(int(std::lround(QFontMetricsF(font).lineSpacing() * 4.4)));
  editor->setStyleSheet(QStringLiteral("QPlainTextEdit{background:#ffffff;color:#000000;}"));
  editor->setPlainText(text);
  auto* upper = new QPushButton(QStringLiteral("Maiúsculo"), group);
  upper->setObjectName(QStringLiteral("textoMaiusculo"));
  upper->setToolTip(QStringLiteral(
      "Passa o texto para MAIÚSCULAS (só o trecho selecionado, se houver seleção parcial)"));
  QObject::connect(upper, &QPushButton::clicked, editor, [editor] { upperCase(editor); });
  auto* editorColumn = new QVBoxLayout;
  editorColumn->setContentsMargins(0, 0, 0, 0);
  editorColumn->setSpacing(4);
  editorColumn->addWidget(editor);
  auto* upperRow = new QHBoxLayout;
  upperRow->addWidget(upper);
  upperRow->addStretch();
  editorColumn->addLayout(upperRow);
  form->addRow(QStringLiteral("Texto:"), editorColumn);

  auto* heightBox = spinBox(group, 0.001, 100000, 3, QStringLiteral(" m"), height);
  heightBox->setObjectName(QStringLiteral("textoAltura"));
  form->addRow(QStringLiteral("Altura do texto:"), heightBox);
  // The colour button receives the address of this local, so it has to live until the dialog has
  // closed.
  QColor chosen = color;
  QToolButton* colorButton = EntityDialogParts::colorButton(&dialog, &chosen, dark);
  form->addRow(QStringLiteral("Cor:"), colorButton);
  auto* rotationBox = spinBox(group, -360, 360, 1, QStringLiteral("°"), rotation);
  rotationBox->setObjectName(QStringLiteral("textoRotacao"));
  form->addRow(QStringLiteral("Rotação:"), rotationBox);

  auto* horizontal = new QComboBox(group);
  horizontal->setObjectName(QStringLiteral("textoAlinhamentoH"));
  horizontal->addItems(
      {QStringLiteral("Esquerda"), QStringLiteral("Centro"), QStringLiteral("Direita")});
  // Other programs write 4 for centred ("middle"); anything unknown reads as left.
  horizontal->setCurrentIndex(horizontalAlign == 1 || horizontalAlign == 4 ? 1
                              : horizontalAlign == 2                       ? 2
                                                                           : 0);
  form->addRow(QStringLiteral("Alinhamento horizontal:"), horizontal);
  auto* vertical = new QComboBox(group);
  vertical->setObjectName(QStringLiteral("textoAlinhamentoV"));
  vertical->addItems({QStringLiteral("Linha de base"), QStringLiteral("Inferior"),
                      QStringLiteral("Meio"), QStringLiteral("Superior")});
  // The stored codes 0 to 3 are the list positions themselves, so reordering the entries would
  // change what existing labels mean. Other codes show as the baseline.
  vertical->setCurrentIndex(verticalAlign >= 0 && verticalAlign <= 3 ? verticalAlign : 0);
  form->addRow(QStringLiteral("Alinhamento vertical:"), vertical);
  // The combo's index was set before the connection below exists, so the opening alignment is
  // applied by hand.
  alignParagraphs(editor, horizontal->currentIndex());
  QObject::connect(horizontal, &QComboBox::currentIndexChanged, editor,
                   [editor](int index) { alignParagraphs(editor, index); });
  layout->addWidget(group);

  QDialog* d = &dialog;
  // The callback accepts only when something remains after trimming; a text of spaces or line
  // breaks gives the warning and leaves the dialog open with its input intact.
  EntityDialogParts::addButtonRow(layout, d, allowDelete, &deleteRequested, [d, editor, title] {
    if (editor->toPlainText().trimmed().isEmpty()) {
      MrvdMsg::warning(d, title, QStringLiteral("Informe o texto."));
      return;
    }
    d->accept();
  });

  editor->selectAll();
  editor->setFocus();
  const int result = execOverCanvas(dialog);
  color = chosen;  // a picked colour stays picked, whatever the answer
  if (result != QDialog::Accepted) return false;
  if (!deleteRequested) {
    text = editor->toPlainText().trimmed();
    height = heightBox->value();
    rotation = rotationBox->value();
    horizontalAlign = horizontal->currentIndex();
    verticalAlign = vertical->currentIndex();
  }
  return true;
}

// A value the user left alone in a box that rounds to `decimals` keeps its stored value.
double keptIfUntouched(double answer, double stored, int decimals) {
  // The answer is compared with the stored value rounded as the box rounds it: a stored 2.34567
  // shows as 2.346, and an answer of 2.346 returns 2.34567, while 2.35 is returned as typed.
  // Otherwise merely accepting the dialog would drop the hidden digits.
  const double scale = std::pow(10.0, decimals);
  return std::abs(answer - std::round(stored * scale) / scale) < 1e-9 ? stored : answer;
}

// The stored rotation brought by whole turns into the box's span (-450 to 270 stored).
double rotationInBoxSpan(double stored) {
  if (!std::isfinite(stored)) return 0;
  if (stored + 90 >= -360 && stored + 90 <= 360) return stored;
  // A stored 300 would show as 390; the remainder is 30, so -60 is returned and the box shows 30,
  // the same direction.
  return std::fmod(stored + 90, 360.0) - 90;
}

}  // namespace

void MainWindow::activateText() {
  CadCanvas* c = canvas();
  if (!c) return;
  // Recorded before the dialog opens, so an empty Enter repeats the command even after a cancel.
  lastCommand = QStringLiteral("T");
  QString text;
  double height = 2.0, rotation = 90;
  int horizontal = 1, vertical = 2;
  QColor color = c->currentColor;
  bool deleteRequested = false;
  // The dialog runs its own event loop, in which the canvas can be destroyed; the QPointer then
  // reads null where the plain pointer would dangle.
  QPointer<CadCanvas> target(c);
  const bool accepted =
      execTextLabelDialog(this, QStringLiteral("Texto — ") + AppInfo::nomeVersao(), text, height,
                          rotation, horizontal, vertical, color, false, deleteRequested, darkTheme);
  if (!target) return;  // the drawing was closed while the dialog was open
  if (!accepted) {
    focusCommandLine();
    return;
  }
  target->startTextPlace(text, height, rotation - 90, horizontal, vertical, color);
  appendCommand(QStringLiteral("Texto (T) — clique no desenho para posicionar. ESC encerra."));
  target->setFocus(Qt::OtherFocusReason);
}

// Works on a copy of the label and writes it back in a single updateTextLabel() call, so a cancel
// changes nothing. A label whose role starts with "confrontante_" is first offered to
// reopenConfrontantesForLabel(), and the text dialog opens only if that returns false.
void MainWindow::editTextLabel(CadCanvas* c, int index) {
  if (!c) return;
  const CadCanvas::TextLabel old = c->textLabel(index);
  QPointer<CadCanvas> target(c);
  if (old.infoRole.startsWith(QStringLiteral("confrontante_")) &&
      reopenConfrontantesForLabel(c, old.infoRole))
    return;
  if (!target) return;
  const double oldRotation = rotationInBoxSpan(old.rotation);
  QString text = old.text;
  double height = old.height, rotation = oldRotation + 90;
  int horizontal = old.horizontalAlign, vertical = old.verticalAlign;
  QColor color = old.color;
  bool deleteRequested = false;
  const bool accepted = execTextLabelDialog(
      this, QStringLiteral("Editar Texto — ") + AppInfo::nomeVersao(), text, height, rotation,
      horizontal, vertical, color, true, deleteRequested, darkTheme);
  if (!target) return;
  if (!accepted) {
    focusCommandLine();
    return;
  }
  // The index dates from before the dialog, so it is tested against the current list before it is
  // used to remove or update.
  if (index < 0 || index >= int(target->textLabels.size())) {
    // Nothing to change or delete: the label is gone (or never was).
    appendCommand(QStringLiteral("Editar Texto — o texto não existe mais; nada foi alterado."));
    focusCommandLine();
    return;
  }
  if (deleteRequested) {
    target->removeTextLabel(index);
    appendCommand(QStringLiteral("Texto excluído."));
    focusCommandLine();
    return;
  }
  height = keptIfUntouched(height, old.height, 3);
  // oldRotation can differ from old.rotation by whole turns. An untouched box gives back the
  // stored value itself: 300 opens as 30 and stays 300 instead of becoming -60.
  const double newRotation =
      keptIfUntouched(rotation - 90, oldRotation, 1) == oldRotation ? old.rotation : rotation - 90;
  CadCanvas::TextLabel changed = old;
  // Centred and right-aligned labels keep their left edge where it was when only the
  // text changes: the anchor moves by the growth of the width.
  if (text != old.text && horizontal == old.horizontalAlign && horizontal != 0 &&
      std::abs(height - old.height) < 1e-9 && std::abs(newRotation - old.rotation) < 1e-9) {
    CadCanvas::TextLabel grown = old;
    grown.text = text;
    const double growth = target->textLabelWidthWorld(grown) - target->textLabelWidthWorld(old);
    // If the width grows from 10 to 14 at rotation 0, a centred anchor moves by 2 and the left
    // edge stays at x - 5; a right-aligned anchor moves by 4 and it stays at x - 10.
    const double f = horizontal == 1 ? 0.5 : 1.0;
    const double r = old.rotation * M_PI / 180.0;
    // The shift follows the text's own direction, so at 90 degrees it goes entirely into y.
    changed.x += growth * f * std::cos(r);
    changed.y += growth * f * std::sin(r);
  }
  changed.text = text;
  changed.horizontalAlign = horizontal;
  changed.verticalAlign = vertical;
  changed.height = height;
  changed.rotation = newRotation;
  changed.color = color;
  target->updateTextLabel(index, changed);
  appendCommand(QStringLiteral("Texto atualizado: \"%1\"").arg(text));
  focusCommandLine();
}
