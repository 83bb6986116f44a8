#pragma once
// The drawing access handed to plug-in modules: the main window and the drawing a module
// works on, both guarded so that a closed drawing reads as none.
#include <QJsonObject>
#include <QPointer>
#include <QString>

#include "canvas/CadCanvas.h"

class MainWindow;

class DesenhoHost {
 public:
  DesenhoHost() = default;
  void bind(MainWindow* window, CadCanvas* canvas);
  MainWindow* window() const;
  CadCanvas* canvas() const { return canvas_.data(); }
  // The module data stored under `key` in the drawing; empty when absent or without a drawing.
  QJsonObject dados(const QString& key) const;
  // Stores `value` under `key` in the drawing's data (replacing an earlier one) and marks
  // the drawing modified; nothing without a drawing.
  void setDados(const QString& key, const QJsonObject& value);
  // A module's edit of neighbour entry `indice`: the texts and numbers it names replace
  // the entry's, the perimeter's entries are stored again (at the end of the list) with
  // the label places the user left, and its labels are rewritten. False, with nothing
  // changed, for an index outside the list or without a drawing.
  bool atualizarConfrontante(int indice, const QJsonObject& dados);

 private:
  QPointer<QObject> window_;
  QPointer<CadCanvas> canvas_;
};
