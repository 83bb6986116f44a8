#pragma once
// The bases window around a picked perimeter: the bases the bar offers, the load queue
// entry, the parcel in focus and the context that every operation of one window shares.
// Each operation holds the context by shared ownership and reaches the widgets through
// guarded pointers, so answers that arrive after the window closed touch no widget.
// Private to mainwindow/bases/.
#include <QColor>
#include <QList>
#include <QLocale>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QRgb>
#include <QString>

#include <array>
#include <memory>
#include <vector>

#include "imagery/Croqui.h"

class CadCanvas;
class MainWindow;
class ParcelSelectionPreviewWidget;
class QCheckBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

// One base of the bar besides CAR.
struct SigefLayerDef {
  QString label;
  QString themePrefix;
  QColor color;
  bool checkedAtStart = false;
};
const std::vector<SigefLayerDef>& sigefLayerDefs();
// The colour of the CAR button and its parcels.
inline QColor carColor() {
  return QColor(0x00, 0x00, 0xff);
}

// One entry of the load queue.
struct PendingLayer {
  QString label;
  QString theme;  // empty for CAR
  QColor color;
  bool car = false;
};

// The parcel shown in the side panel.
struct FocoAtual {
  QString sigefCode;
  QString name;
  int index = -1;
};

// What one row of the parcel list shows, and the parcel texts it came from: a refresh
// rebuilds a row's texts only when these changed (a click changes one check box).
struct ListRow {
  QString baseName, label, details;
  QRgb color = 0;
  const QPointF* ring = nullptr;  // the utmRing's storage: it moves with its parcel
  std::size_t ringSize = 0;
  std::array<QPointF, 3> ringSample{};
  QString display, tooltip, area, situation;
  int shownIndex = -1;  // the user data, check state and visibility last set
  int shownCheck = -1;
  int shownHidden = -1;
};

struct BasesContext {
  // From the pick.
  QPointer<MainWindow> main;
  QPointer<CadCanvas> canvas;  // the perimeter's drawing: the insertion goes there
  QString uf;
  int zone = 0;
  std::vector<QPointF> perimeterUtm;
  QPointF centre;
  QRectF extent;  // x west, y south, degrees
  std::vector<QPointF> perimeterGeo;
  double radius = 5000.0;
  bool dark = true;

  // The window and its widgets.
  QPointer<QDialog> dialog;
  QPointer<ParcelSelectionPreviewWidget> preview;
  QList<QPointer<QPushButton>> baseButtons;  // in sigefLayerDefs order
  QPointer<QPushButton> carButton;
  QPointer<QPushButton> loadButton;
  QPointer<QCheckBox> refresh;
  QPointer<QToolButton> satellite;
  QPointer<QToolButton> streets;
  QPointer<QLabel> backgroundNotice;
  QPointer<QTableWidget> list;
  QPointer<QLineEdit> filter;
  QPointer<QLabel> badge;
  QPointer<QTableWidget> focus;
  QPointer<QLabel> focusState;
  QPointer<QLabel> focusEmpty;
  QPointer<QLabel> focusNote;
  QPointer<QPushButton> pageButton;
  QPointer<QPushButton> loadSigefButton;
  QPointer<QPushButton> memorialButton;
  QPointer<QPushButton> plantaButton;
  QPointer<QLabel> status;
  QPointer<QPushButton> insertButton;

  FocoAtual foco;
  Croqui::MapType shownMap = Croqui::EsriStreets;
  QLocale locale{QLocale::Portuguese, QLocale::Brazil};
  std::vector<ListRow> listRows;
};
using BasesPtr = std::shared_ptr<BasesContext>;

// The pick's end (BasesCommand.cpp): works out the state, centre and extent and opens the
// window on `canvas`.
void onBasesPerimeterPicked(MainWindow* main, CadCanvas* canvas, const QString& chosenUf, int zone,
                            const std::vector<QPointF>& vertices);
// The window (BasesWindow.cpp).
void buildBasesWindow(const BasesPtr& ctx);
// Loading (BasesLoad.cpp).
void loadMarkedBases(const BasesPtr& ctx);
void clearLoadedBases(const BasesPtr& ctx);
// List and summary (BasesList.cpp).
void refreshParcelList(const BasesPtr& ctx);
void refreshSummary(const BasesPtr& ctx);
void clearMarks(const BasesPtr& ctx);
void onListItemChanged(const BasesPtr& ctx, int row, int column);
void onListCurrentCellChanged(const BasesPtr& ctx, int row);
void onParcelsRemoved(const BasesPtr& ctx, int removed);
// Background (BasesBackground.cpp).
void switchBackground(const BasesPtr& ctx, Croqui::MapType type);
void onBackgroundResult(const BasesPtr& ctx, Croqui::MapType requested,
                        const Croqui::Result& result);
// Side panel (BasesFocus.cpp).
void showParcelInFocus(const BasesPtr& ctx, int index);
void pollParcelDocuments(const BasesPtr& ctx);
void openParcelPage(const BasesPtr& ctx);
void loadFocusedFromSigef(const BasesPtr& ctx);
void openParcelMemorial(const BasesPtr& ctx);
void openParcelPlanta(const BasesPtr& ctx);
// Insertion (BasesInsert.cpp).
void insertChosenParcels(const BasesPtr& ctx);
