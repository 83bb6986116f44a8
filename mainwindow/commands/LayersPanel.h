#pragma once
// The panel of the layers dock: a header (title, count, new/rename/delete/more), the filter,
// the table of rows in two groups ("DESENHO", "IMAGENS", one row per layer with grip, colour
// or thumbnail, name, badge, item count, eye, lock and menu buttons, and an opacity row under
// each image) and a footer with the current layer and the details toggle. The rows show the
// drawing they are refreshed from; the eye, lock and opacity act on the drawing the window
// has active, the rest is asked of the window through the signals and the widgets.
#include <QPoint>
#include <QString>
#include <QWidget>
#include <functional>

class CadCanvas;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

class LayersPanel : public QWidget {
  Q_OBJECT

 public:
  explicit LayersPanel(QWidget* parent = nullptr);

  // The drawing the rows made later (as they scroll into view) and the row buttons act on.
  void setCanvasSource(std::function<CadCanvas*()> source);

  QWidget* header() const { return header_; }
  QLabel* count() const { return count_; }
  QLineEdit* filter() const { return filter_; }
  QTableWidget* table() const { return table_; }
  QToolButton* footerIcon() const { return footerIcon_; }
  QLabel* footerLabel() const { return footerLabel_; }
  QToolButton* newButton() const { return buttons_[0]; }
  QToolButton* renameButton() const { return buttons_[1]; }
  QToolButton* deleteButton() const { return buttons_[2]; }
  QToolButton* moreButton() const { return buttons_[3]; }
  QPushButton* detailsButton() const { return details_; }

  // The sheets and icons of the theme, then the rows of `canvas` (none without one), with
  // the item counts when `details`; row widgets are made when their row comes into view.
  void refresh(CadCanvas* canvas, bool darkTheme, bool details);
  // Drops every row, which the next refresh builds again; a theme switch drops them first so
  // the new sheets polish only the panel's own widgets.
  void clearRows();
  // The sheets and icons of the theme alone (a refresh begins with them).
  void restyle(bool darkTheme);

 signals:
  // A drawing layer's colour swatch was clicked.
  void colourRequested(const QString& layer, QToolButton* swatch);
  // A row's menu button was clicked.
  void menuRequested(const QString& layer, const QPoint& globalPos);
  // A row's eye or lock changed the layer; `line` is for the command history.
  void layerToggled(const QString& line);
  // An image's opacity slider was released; `line` is for the command history.
  void opacitySet(const QString& line);
  // A thumbnail read in the background is ready: the rows can show it.
  void thumbnailReady();

 private:
  CadCanvas* activeCanvas() const;

  std::function<CadCanvas*()> canvasSource_;
  QWidget* header_ = nullptr;
  QLabel* count_ = nullptr;
  QLineEdit* filter_ = nullptr;
  QTableWidget* table_ = nullptr;
  QToolButton* footerIcon_ = nullptr;
  QLabel* footerLabel_ = nullptr;
  QToolButton* buttons_[4] = {};
  QPushButton* details_ = nullptr;
};
