#pragma once
// The "Adicionar camada online" dialog: one tab per service kind (WMS, WMTS) with the saved
// servers, the address, the layers read from the server's capabilities and a status line,
// the transparency, and "Salvar servidor". "Adicionar" probes a WMS layer with one small
// map image in the middle of the drawing (the https address first, plain http only with the
// user's Yes) and hands the layer to the caller, which adds it; the dialog closes when it did.
#include <QDialog>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <array>
#include <functional>

#include "imagery/SavedServer.h"
#include "raster/OnlineCaps.h"
#include "raster/OnlineSource.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QNetworkAccessManager;
class QPushButton;
class QSpinBox;
class QTabWidget;

class OnlineLayerDialog : public QDialog {
 public:
  struct Support {
    // The drawing's area the probe looks at the middle of; empty for none.
    std::function<QRectF()> area;
    // Adds the layer at the opacity; false with a sentence when it could not.
    std::function<bool(const OnlineSource&, double opacity, QString* error)> addLayer;
    // A line for the command history.
    std::function<void(const QString&)> note;
  };

  // `zone`: the drawing's UTM zone, whose SIRGAS 2000 system the layer is asked in.
  OnlineLayerDialog(int zone, QNetworkAccessManager* net, Support support, QWidget* parent);

 private:
  struct ServiceTab {
    QComboBox* saved = nullptr;
    QLineEdit* address = nullptr;
    QListWidget* layers = nullptr;
    QLabel* status = nullptr;
    OnlineCaps::Capabilities caps;
    int kind = 0;
  };

  QWidget* servicePage(int kind, const QList<SavedServer>& saved);
  void connectServer(int kind);
  void saveServer();
  void addChosenLayer();
  // The probe of a WMS layer; false when the layer is not to be added (or the dialog went).
  bool probeWms(OnlineSource& source, const QRectF& area);

  int zone_ = 0;
  int epsg_ = 0;
  QPointer<QNetworkAccessManager> net_;
  Support support_;
  std::array<ServiceTab, 2> tabs_;
  QTabWidget* tabWidget_ = nullptr;
  QSpinBox* transparency_ = nullptr;
};
