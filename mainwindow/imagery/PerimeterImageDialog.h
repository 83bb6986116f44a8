#pragma once
// The "Recortar Raster" dialog: the rasters of the drawing that cover the chosen perimeter,
// each with a tick and a resolution, the margin, the clipping and the folder, with the size
// each crop and all of them will take. The margin, clipping and folder open as last stored;
// the dialog stores and crops nothing.
#include <QDialog>
#include <QRectF>
#include <QString>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QVBoxLayout;

class PerimeterImageDialog : public QDialog {
 public:
  // One raster offered for cropping.
  struct Row {
    int rasterIndex = 0;
    bool online = false;
    bool elevation = false;
    bool visible = true;
    double nativePixelSize = 0;
    QString title;
    QString fileName;
  };

  // `box` and `area` (m²) describe the perimeter; `zone` is the drawing's UTM zone.
  PerimeterImageDialog(const std::vector<Row>& rows, const QRectF& box, double area, int zone,
                       QWidget* parent);

  QString folder() const;
  int margin() const;
  bool insideOnly() const;
  bool chosen(int row) const;
  double resolution(int row) const;

 private:
  void addTable(QVBoxLayout* layout);
  void update();

  std::vector<Row> rows_;
  QRectF box_;
  int zone_ = 0;
  QSpinBox* margin_ = nullptr;
  QCheckBox* clip_ = nullptr;
  QLineEdit* folderEdit_ = nullptr;
  QTableWidget* table_ = nullptr;
  std::vector<QCheckBox*> ticks_;
  std::vector<QComboBox*> resolutions_;
  QLabel* total_ = nullptr;
  QPushButton* go_ = nullptr;
};
