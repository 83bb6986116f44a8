#pragma once
// The deed traverse window ("Matrícula"): a legs table typed as azimuths or bearings, the
// typing file in and out, a minimap of the figure and the drawing of its closed polyline
// and named points. Its state lives as long as the dialog.
#include <QDialog>
#include <QPointF>
#include <QPointer>

#include <optional>
#include <vector>

#include "mainwindow/stamps/TraverseLeg.h"

class CadCanvas;
class EnterAdvanceDelegate;
class EnterKeyFilter;
class MainWindow;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QTableWidgetItem;
class TraversePreviewWidget;

class TraverseWindow : public QDialog {
 public:
  TraverseWindow(MainWindow* main, CadCanvas* drawing);
  ~TraverseWindow() override;

  QPointer<MainWindow> main;
  QPointer<CadCanvas> drawing;
  QLineEdit* layerEdit = nullptr;
  QComboBox* modeCombo = nullptr;
  QTableWidget* table = nullptr;
  QLabel* hint = nullptr;
  QStackedWidget* pages = nullptr;
  TraversePreviewWidget* preview = nullptr;
  QLabel* summary = nullptr;
  QPushButton* importButton = nullptr;
  QPushButton* exportButton = nullptr;
  QPushButton* nextButton = nullptr;
  QPushButton* backButton = nullptr;
  QPushButton* drawButton = nullptr;
  EnterKeyFilter* enterFilter = nullptr;
  EnterAdvanceDelegate* enterDelegate = nullptr;
  std::optional<QPointF> traverseStart;
  int previousMode = 0;
  bool waitingForClick = false;
  std::vector<int> legRows;  // table row of every collected leg
  int pendingRow = -1;       // a row Enter added and nobody has typed into yet

  // False after its warning, with the offending cell current.
  bool collectLegs(std::vector<Leg>& legs);
  void setAngleCell(int row, double azimuth);
  void prefillFromSelection();
  void advanceCell();
  // Removes the row Enter added once it is left (or its editor cancelled) with nothing typed
  // or taken into it.
  void dropPendingRow(bool cancelled);
  void importDigitacao();
  void exportDigitacao();
  void showPreview();
  void drawStep();
  void drawTraverse(const std::vector<Leg>& legs, const QPointF& start);

 private:
  QString cellText(int row, int column) const;
  void writeCell(int row, int column, const QString& text);
  void setDistanceCell(int row, double metres);
  void normalise(QTableWidgetItem* item);
  void switchMode(int index);
  void applyHeaders();
  void fillEmptyTo(int row);
  void rowMenu(const QPoint& position);
  bool rowAzimuth(int row, double* azimuth) const;
};
