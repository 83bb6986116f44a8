// "Alinhar": the selected texts, points, tables and images lined up with the one selected
// polyline's bounding box.
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QVBoxLayout>

#include "base/MrvdMsg.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/DialogsOverCanvas.h"
#include "mainwindow/MainWindow.h"

// Checks the canvas selection, asks for a horizontal and a vertical choice in a dialog, and hands
// both to the canvas, which does the aligning. It needs exactly one selected object as the base
// and at least one text, point, table or image to move; otherwise it shows the canvas's own
// summary and stops. The combo box indexes are the values passed on, and a line in the command log
// reports what was applied.
void MainWindow::activateAlign() {
  CadCanvas* c = canvas();
  if (!c) return;
  const int texts = int(c->selectedTextLabels.size());
  const int points = int(c->selectedSurveyPoints.size());
  const int tables = int(c->selectedTables.size());
  const int images = int(c->selectedImages.size());
  if (c->selectedObjects.size() != 1 || texts + points + tables + images == 0) {
    MrvdMsg::information(this, QStringLiteral("Alinhar"), c->alignSelectionSummary());
    return;
  }
  // Kinds with a count of zero are left out, so two texts and one image read "2 texto(s), 1
  // imagem(ns)".
  QStringList items;
  if (texts) items << QStringLiteral("%1 texto(s)").arg(texts);
  if (points) items << QStringLiteral("%1 ponto(s)").arg(points);
  if (tables) items << QStringLiteral("%1 tabela(s)").arg(tables);
  if (images) items << QStringLiteral("%1 imagem(ns)").arg(images);

  auto* dialog = new QDialog(this);
  dialog->setWindowTitle(QStringLiteral("Alinhar"));
  auto* layout = new QVBoxLayout(dialog);
  auto* summary = new QLabel(QStringLiteral("Base: 1 polilinha selecionada.\nItens a alinhar: %1.")
                                 .arg(items.join(QStringLiteral(", "))));
  summary->setWordWrap(true);
  summary->setTextFormat(Qt::PlainText);
  layout->addWidget(summary);
  layout->addWidget(new QLabel(QStringLiteral("Horizontal:")));
  auto* horizontal = new QComboBox;
  horizontal->setObjectName(QStringLiteral("alignHorizontal"));
  // The order is part of the contract with alignSelection, which receives the bare index; 0 means
  // leave this axis alone. Reordering or inserting entries here changes what the canvas does.
  horizontal->addItems({QStringLiteral("Não mexer"), QStringLiteral("Esquerda"),
                        QStringLiteral("Centro"), QStringLiteral("Direita")});
  layout->addWidget(horizontal);
  layout->addWidget(new QLabel(QStringLiteral("Vertical:")));
  auto* vertical = new QComboBox;
  vertical->setObjectName(QStringLiteral("alignVertical"));
  vertical->addItems({QStringLiteral("Não mexer"), QStringLiteral("Topo"), QStringLiteral("Meio"),
                      QStringLiteral("Base")});
  layout->addWidget(vertical);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  layout->addWidget(buttons);

  // Becomes null if the canvas is destroyed while the dialog runs, where the raw pointer would
  // dangle.
  QPointer<CadCanvas> target(c);
  const int result = execOverCanvas(*dialog);
  const int h = horizontal->currentIndex();
  const int v = vertical->currentIndex();
  const QString hText = h > 0 ? horizontal->currentText() : QString();
  const QString vText = v > 0 ? vertical->currentText() : QString();
  // Scheduled before the early return so that the dialog is released on every path; the choices
  // have been read by then.
  dialog->deleteLater();
  // A drawing closed while the dialog was open is left alone.
  if (!target || result != QDialog::Accepted || (h == 0 && v == 0)) return;
  target->alignSelection(h, v);
  // The separator appears only when both axes were chosen: h 1 with v 3 logs "Esquerda / Base",
  // while h 0 with v 1 logs just "Topo".
  appendCommand(QStringLiteral("Alinhar — %1%2%3 aplicado à seleção")
                    .arg(hText, h > 0 && v > 0 ? QStringLiteral(" / ") : QString(), vText));
}
