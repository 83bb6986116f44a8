#pragma once
// A table plotted on the sheet, opened again for editing by a double click and written
// back in place by "OK". The window holds the drawing weakly: a drawing closed, or a
// table deleted or moved meanwhile, is never written.
#include <QDialog>
#include <QList>
#include <QPointer>

#include "canvas/CadCanvas.h"

class MainWindow;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QTableWidget;

class PlottedTableEditor : public QDialog {
 public:
  PlottedTableEditor(MainWindow* window, CadCanvas* canvas, int index,
                     const CadCanvas::TableEntity& table);

  static bool isSigefStyle(const QStringList& headers);
  // The decimals of the altitude texts: after the last comma of the first cell with one, else 2.
  static int altitudeDecimals(QTableWidget* grid, int column);
  // The table to write: the index while it still holds the table read at opening (same
  // origin and layer), else the first table with them; -1 when none.
  static int tableToUpdate(const CadCanvas& canvas, int index, const CadCanvas::TableEntity& read);

  QTableWidget* grid() const { return grid_; }

 protected:
  // Closing asks before throwing away what was typed in the table.
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void update();
  void openSigefTable();

  MainWindow* window_;
  QPointer<CadCanvas> canvas_;
  int index_;
  CadCanvas::TableEntity table_;
  QStringList headers_;
  QList<QStringList> atOpening_;  // every cell as the window opened
  bool closeAgreed_ = false;
  QLineEdit* title_ = nullptr;
  QTableWidget* grid_ = nullptr;
  QList<QCheckBox*> plotBoxes_;
  QComboBox* scale_ = nullptr;
};
