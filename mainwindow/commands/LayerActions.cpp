/*
 * Runs the rename and delete questions for a layer and links rows of the layers table to layer
 * names. Each operation asks first, then fetches the active canvas again, because a modal question
 * lets the drawing be closed or switched meanwhile. Only then does it call the canvas, whose
 * boolean result decides between a history line with a refresh and a warning. The two row helpers
 * rely on the layer name kept as user data in column 0.
 */
#include "mainwindow/commands/LayerActions.h"

#include <QTableWidget>

#include "base/MrvdInput.h"
#include "base/MrvdMsg.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"

// Compares exactly, case included, and stops at the first raster found on the layer.
bool isImageLayer(const CadCanvas& canvas, const QString& name) {
  for (const CadCanvas::RasterLayer& r : canvas.rasters)
    if (r.layer == name) return true;
  return false;
}

void askRenameLayer(MainWindow& w, const QString& name) {
  if (!w.canvas()) return;
  bool ok = false;
  const QString answer =
      MrvdInput::getText(&w, QStringLiteral("Renomear camada"), QStringLiteral("Novo nome:"),
                         QLineEdit::Normal, name, &ok)
          .trimmed();
  CadCanvas* c = w.canvas();
  // Cancel, a blank answer and an unchanged name all end quietly. The answer was trimmed, so
  // spaces alone count as blank.
  if (!ok || !c || answer.isEmpty() || answer == name) return;
  if (c->renameLayer(name, answer)) {
    w.appendCommand(QStringLiteral("Camada %1 renomeada para %2").arg(name, answer));
    w.refreshLayers();
  } else {
    MrvdMsg::warning(&w, QStringLiteral("Camadas"),
                     QStringLiteral("Não foi possível renomear (o nome já existe)."),
                     QMessageBox::Ok, QMessageBox::NoButton);
  }
}

void askDeleteImageLayer(MainWindow& w, const QString& name) {
  CadCanvas* c = w.canvas();
  if (!c) return;
  // Everything on the layer goes with the image: say so when more than the image is there.
  int others = c->layerItemCount(name);
  for (const CadCanvas::TableEntity& t : c->tables)
    if (t.layer == name) ++others;
  const QString text =
      others > 0
          ? QStringLiteral(
                "Remover a imagem \"%1\" do desenho?\n\nJunto com ela saem %2 objeto(s) da mesma "
                "camada (linhas, pontos, textos, hachuras, tabelas).\n\nO arquivo original não é "
                "apagado.")
                .arg(name)
                .arg(others)
          : QStringLiteral(
                "Remover a imagem \"%1\" do desenho?\n\nO arquivo original não é apagado.")
                .arg(name);
  if (MrvdMsg::question(&w, QStringLiteral("Deletar imagem"), text,
                        QMessageBox::Yes | QMessageBox::No,
                        QMessageBox::NoButton) != QMessageBox::Yes)
    return;
  c = w.canvas();
  if (!c) return;
  // The forced variant is used because the user has just agreed to lose the other objects as well.
  // Ordinary layers go through deleteLayer, which may refuse.
  if (c->forceDeleteLayer(name)) {
    w.appendCommand(QStringLiteral("Imagem removida: ") + name);
    w.refreshLayers();
  } else {
    MrvdMsg::warning(&w, QStringLiteral("Camadas"),
                     QStringLiteral("Não foi possível remover a imagem."), QMessageBox::Ok,
                     QMessageBox::NoButton);
  }
}

void askDeleteDrawingLayer(MainWindow& w, const QString& name) {
  if (!w.canvas()) return;
  // Tested before the question, so the user is not asked to confirm something that is then
  // refused.
  if (name == QLatin1String("0")) {
    MrvdMsg::warning(&w, QStringLiteral("Camadas"),
                     QStringLiteral("A camada \"0\" não pode ser excluída."), QMessageBox::Ok,
                     QMessageBox::NoButton);
    return;
  }
  if (MrvdMsg::question(&w, QStringLiteral("Deletar camada"),
                        QStringLiteral("Excluir a camada \"%1\"?").arg(name),
                        QMessageBox::Yes | QMessageBox::No,
                        QMessageBox::NoButton) != QMessageBox::Yes)
    return;
  CadCanvas* c = w.canvas();
  if (!c) return;
  if (c->deleteLayer(name)) {
    w.appendCommand(QStringLiteral("Camada excluída: ") + name);
    w.refreshLayers();
  } else {
    MrvdMsg::warning(
        &w, QStringLiteral("Camadas"),
        QStringLiteral("Não é possível excluir: a camada contém objetos, pontos ou tabelas."),
        QMessageBox::Ok, QMessageBox::NoButton);
  }
}

// A null table, a negative row, a missing cell and a cell without user data all give an empty
// string, so callers need no checks of their own.
QString layerOfRow(const QTableWidget* table, int row) {
  const QTableWidgetItem* item = table && row >= 0 ? table->item(row, 0) : nullptr;
  return item ? item->data(Qt::UserRole).toString() : QString();
}

int rowOfLayer(const QTableWidget* table, const QString& name) {
  // Rows without a layer read as an empty name, so an empty search would otherwise match the first
  // heading.
  if (!table || name.isEmpty()) return -1;
  for (int r = 0; r < table->rowCount(); ++r)
    if (layerOfRow(table, r) == name) return r;
  return -1;
}
