#pragma once
// The plain perimeter table: one editable row per side, clockwise from the start vertex,
// plotted on the sheet by "OK". Modeless; deletes itself when closed.
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <optional>

#include "mainwindow/sigef/VertexRows.h"

class CadCanvas;
class MainWindow;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

class PlainVertexTableDialog : public QDialog {
 public:
  PlainVertexTableDialog(MainWindow* window, const VertexTableRows& rows);

  static QStringList headers();
  // The height of plotted texts for a scale text: denominator × 0.002, else 2.0.
  static double textHeightForScale(const QString& scaleText);
  // Azimuth of a side as the table writes it.
  static QString azimuthText(double dx, double dy);

  QTableWidget* table() const { return table_; }
  double area() const { return area_; }
  double perimeter() const { return perimeter_; }
  // The rows as the table shows them now: a cell the user changed gives its value (a name,
  // a coordinate, a height or a sigma), the others the point's own; `edits` names each change
  // ("V-0001 Altitude 740,176 → 1740,176"). Empty, with `problem` set, when a cell does not
  // read.
  std::optional<VertexTableRows> rowsAsShown(QString* problem, QStringList* edits) const;
  // The rows as shown of the window's table of the drawing's object `objectIndex`, open or
  // hidden behind the SIGEF sheet made from it: the documents that start from the drawing
  // while it holds edits take them. None without such a table; empty `problem` then.
  static std::optional<VertexTableRows> shownFor(MainWindow* window, int objectIndex,
                                                 QString* problem);

 protected:
  // Closing asks before throwing away what was typed in the table.
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void fill();
  // After an edit of a coordinate or a name, or a row removed or added: every side's "Para",
  // azimuth and distance, and the footer, from the rows as they are.
  void refigure();
  // The longitude and latitude of `row` from its coordinates as they are now.
  void placeRow(int row);
  void plot();
  QStringList areaTexts() const;
  bool onUtmPlane() const;
  QString areaLabel() const;
  QString perimeterLabel() const;

  MainWindow* window_;
  QPointer<CadCanvas> canvas_;
  VertexTableRows rows_;
  QList<QStringList> shownAtFill_;  // every cell as fill() wrote it
  bool closeAgreed_ = false;
  double area_ = 0, perimeter_ = 0;
  QLineEdit* title_ = nullptr;
  QTableWidget* table_ = nullptr;
  QTableWidget* summary_ = nullptr;
  QList<QCheckBox*> plotBoxes_;
  QComboBox* scale_ = nullptr;
  QPushButton* memorial_ = nullptr;
};
