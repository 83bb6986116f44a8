#pragma once
// The location sketch dialog, shown beside the window: the imagery around the property's
// perimeter with the map type, the buttons that fetch more around or sharper detail of the
// visible area, the status of the last fetch, the user's labels, and "Inserir no Desenho",
// which hands the composed sketch on. Fetches run on the given network manager and reach the
// dialog's widgets only through guarded pointers, since the user may close it while one is
// out. It deletes itself on close.
#include <QDialog>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <vector>

class CroquiPreviewWidget;
class QNetworkAccessManager;
class QVBoxLayout;

class CroquiDialog : public QDialog {
  Q_OBJECT

 public:
  // Width over height of the sketch.
  static constexpr double kSketchAspect = 1.4315371542548538;

  // `perimeter` in degrees (x east, y north), `zone` the UTM zone it came from.
  CroquiDialog(const std::vector<QPointF>& perimeter, int zone, bool darkTheme,
               QNetworkAccessManager* net, QWidget* parent);

  // Shows the dialog and fetches the imagery of `search` (degrees).
  void start(const QRectF& search);

 signals:
  // "Inserir no Desenho": the dialog is closing and the sketch goes into the drawing.
  void insertRequested(const QPixmap& sketch);

 private:
  void addLabelRow(QVBoxLayout* layout);

  CroquiPreviewWidget* preview_ = nullptr;
};
