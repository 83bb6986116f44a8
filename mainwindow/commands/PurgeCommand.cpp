// "Limpar Desenho": empty layers and useless objects, chosen in a dialog, removed as one
// undo step.
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "canvas/CadCanvas.h"
#include "mainwindow/DialogsOverCanvas.h"
#include "mainwindow/MainWindow.h"

namespace {

const char kDarkList[] =
    "QListWidget{background:#181b1f;color:#f4f5f6;border:1px solid "
    "#46505a;border-radius:2px;}QListWidget::item{"
    "padding:3px "
    "4px;color:#f4f5f6;}QListWidget::item:selected{background:#0e639c;color:#ffffff;}QListWidget::"
    "item:hover:!selected{background:#262b31;}";
const char kClassicList[] =
    "QListWidget{background:#ffffff;color:#202225;border:1px solid "
    "#b9b9b9;border-radius:2px;}QListWidget::item{"
    "padding:3px "
    "4px;color:#202225;}QListWidget::item:selected{background:#0e639c;color:#ffffff;}QListWidget::"
    "item:hover:!selected{background:#e8eef5;}";

// Adds a ticked box such as "Textos vazios (3)" to the layout. A kind with nothing to remove gets
// no box, and the null result is read by checked() as "not chosen".
QCheckBox* kindBox(QVBoxLayout* layout, const QString& name, int count) {
  if (count <= 0) return nullptr;
  auto* box = new QCheckBox(QStringLiteral("%1 (%2)").arg(name).arg(count));
  box->setChecked(true);
  layout->addWidget(box);
  return box;
}

// False for a kind that had no box as well as for one the user unticked.
bool checked(const QPointer<QCheckBox>& box) {
  return box && box->isChecked();
}

}  // namespace

// Works in three steps: ask the canvas what could go, let the user untick parts of it, then purge
// what is left ticked and report what was really removed. With no candidates it says so and opens
// no dialog.
void MainWindow::activatePurge() {
  CadCanvas* c = canvas();
  if (!c) return;
  const CadCanvas::PurgeReport found = c->purgeCandidates();
  if (found.emptyLayers.isEmpty() && found.zeroLengthLines == 0 && found.emptyTexts == 0 &&
      found.zeroAreaHatches == 0) {
    appendCommand(
        QStringLiteral("Limpar Desenho — nada para limpar: o desenho não tem camadas vazias nem "
                       "objetos inúteis."));
    focusCommandLine();
    return;
  }

  auto* dialog = new QDialog(this);
  dialog->setWindowTitle(QStringLiteral("Limpar Desenho (Purge)"));
  dialog->setMinimumWidth(420);
  auto* layout = new QVBoxLayout(dialog);
  auto* intro =
      new QLabel(QStringLiteral("Marque o que deve ser apagado. Nada que esteja em uso é removido, "
                                "e dá para desfazer com Ctrl+Z."));
  intro->setWordWrap(true);
  layout->addWidget(intro);
  // Stays null when there are no empty layers; the collection after the dialog relies on that.
  QPointer<QListWidget> list;
  if (!found.emptyLayers.isEmpty()) {
    layout->addWidget(
        new QLabel(QStringLiteral("<b>Camadas vazias (%1)</b>").arg(found.emptyLayers.size())));
    list = new QListWidget;
    list->setObjectName(QStringLiteral("purgeLayers"));
    for (const QString& name : found.emptyLayers) {
      // Passing the list to the constructor already inserts the item, so there is no addItem.
      auto* item = new QListWidgetItem(name, list);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(Qt::Checked);
    }
    // Allows 28 px a row plus 10, up to 220: three layers give 94 px, while eight would need 234
    // and are cut to 220, with the rest reached by scrolling.
    list->setMaximumHeight(qMin(220, int(found.emptyLayers.size()) * 28 + 10));
    list->setStyleSheet(QString::fromLatin1(darkTheme ? kDarkList : kClassicList));
    layout->addWidget(list);
  }
  if (found.zeroLengthLines > 0 || found.emptyTexts > 0 || found.zeroAreaHatches > 0)
    layout->addWidget(new QLabel(QStringLiteral("<b>Objetos inúteis</b>")));
  QPointer<QCheckBox> lines =
      kindBox(layout, QStringLiteral("Linhas sem comprimento"), found.zeroLengthLines);
  QPointer<QCheckBox> texts = kindBox(layout, QStringLiteral("Textos vazios"), found.emptyTexts);
  QPointer<QCheckBox> hatches =
      kindBox(layout, QStringLiteral("Hachuras sem área"), found.zeroAreaHatches);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Limpar"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
  connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  layout->addWidget(buttons);

  // The dialog runs its own event loop, in which the canvas can be destroyed; the guarded pointer
  // then turns null.
  QPointer<CadCanvas> target(c);
  const int result = execOverCanvas(*dialog);
  // Deletion waits for the event loop, so the list and check boxes can still be read below. Asking
  // for it here covers the early returns too.
  dialog->deleteLater();
  // The drawing may have been closed while the dialog was open: then nothing is touched.
  if (!target) return;
  if (result != QDialog::Accepted) {
    appendCommand(QStringLiteral("Limpar Desenho — cancelado."));
    focusCommandLine();
    return;
  }
  // Only ticked names are collected. An empty list is a valid request: the object kinds may still
  // be purged.
  QStringList layers;
  if (list)
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->checkState() == Qt::Checked) layers << list->item(i)->text();
  // The messages are built from what the purge returns and not from the ticks, so they count what
  // actually went.
  const CadCanvas::PurgeReport gone =
      target->purge(layers, checked(lines), checked(texts), checked(hatches));
  refreshLayers();
  QStringList parts;
  if (!gone.emptyLayers.isEmpty())
    parts << QStringLiteral("%1 camada(s)").arg(gone.emptyLayers.size());
  if (gone.zeroLengthLines > 0)
    parts << QStringLiteral("%1 linha(s) sem comprimento").arg(gone.zeroLengthLines);
  if (gone.emptyTexts > 0) parts << QStringLiteral("%1 texto(s) vazio(s)").arg(gone.emptyTexts);
  if (gone.zeroAreaHatches > 0)
    parts << QStringLiteral("%1 hachura(s) sem área").arg(gone.zeroAreaHatches);
  appendCommand(
      parts.isEmpty()
          ? QStringLiteral("Limpar Desenho — nada foi apagado.")
          : QStringLiteral("Limpar Desenho — apagado: %1.").arg(parts.join(QStringLiteral(", "))));
  // Removing objects can empty the layers that held them, and the first search could not list
  // those. So the canvas is searched again, and a second run is suggested if empty layers remain.
  const CadCanvas::PurgeReport left = target->purgeCandidates();
  if (!left.emptyLayers.isEmpty() &&
      gone.zeroLengthLines + gone.emptyTexts + gone.zeroAreaHatches > 0)
    appendCommand(
        QStringLiteral(
            "Limpar Desenho — ficaram mais %1 camada(s) vazia(s); rode LIMPAR de novo se quiser "
            "apagá-las.")
            .arg(left.emptyLayers.size()));
  focusCommandLine();
}
