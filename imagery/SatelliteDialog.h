#pragma once
// The modal dialog that puts free satellite imagery, or one of the user's saved image links,
// behind the drawing. It searches the open scene catalogue for the drawing's perimeters or the
// visible area, lists the scenes with thumbnails and hands the chosen one to the window's
// callback; it never touches the drawing itself.
#include <QDate>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <functional>
#include <vector>

#include "imagery/Satellite.h"

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QUrl;

class SatelliteDialog : public QDialog {
 public:
  struct ImageLink {
    QString name;
    QString url;  // a tile template or a WMS address
    int maxZoom = 19;
  };

  // The saved links live with the caller; each callable may be empty.
  struct LinkSupport {
    std::function<QList<ImageLink>()> listLinks;
    std::function<bool(const ImageLink&, QString*)> placeLink;
    std::function<QList<ImageLink>(const QString&, QString*)> importList;
    std::function<QString(QWidget*)> pickListFile;
    std::function<void(const QString&)> removeLink;
    std::function<void()> clearLinks;
  };

  using SceneCallback = std::function<bool(const Satellite::Scene&, QString*)>;

  static constexpr int kPageSize = 50;
  static constexpr int kMaxPages = 4;
  static constexpr int kLinkId = 100;
  static constexpr int kTransferTimeoutMs = 30000;
  // Thumbnails: connections at once, bytes and pixels a side accepted.
  static constexpr int kThumbsInFlight = 6;
  static constexpr qint64 kThumbMaxBytes = 2LL * 1024 * 1024;
  static constexpr int kThumbMaxSide = 4096;
  static constexpr qint64 kPageMaxBytes = 32LL * 1024 * 1024;

  SatelliteDialog(QWidget* parent, bool dark, int zone, std::vector<QPolygonF> perimeters,
                  const QRectF& view, QNetworkAccessManager* net, SceneCallback onScene);
  ~SatelliteDialog() override;

  void setLinkSupport(const LinkSupport& support);
  void fillLinks(const QString& select);
  bool addLink(bool saveCrop);

  // The day the quick periods count from (the current date unless a test sets another);
  // setting it applies the chosen quick period again.
  void setToday(const QDate& day);

  bool saveCropRequested = false;

 private:
  void search();
  void fetchPage(const QUrl& url, int pagesLeft);
  void fillList();
  void fetchThumb(int row);
  void pumpThumbs();
  void dropThumbs();
  void showThumb(const QString& sceneId, const QByteArray& body, bool ok);
  bool addSelected(bool saveCrop);
  QList<QPolygonF> areaLonLat() const;
  void updateMode();
  void updateQuickRange();
  int currentSatellite() const;
  void finishSearch();
  bool followable(const QUrl& next) const;
  QNetworkReply* get(const QUrl& url);
  bool linkMode() const;

  int zone_ = 0;
  std::vector<QPolygonF> perimeters_;
  QRectF view_;
  QNetworkAccessManager* net_ = nullptr;
  SceneCallback onScene_;
  QDate today_;

  QButtonGroup* satGroup_ = nullptr;
  QRadioButton* wherePerimeter_ = nullptr;
  QRadioButton* whereView_ = nullptr;
  QDateEdit* from_ = nullptr;
  QDateEdit* to_ = nullptr;
  QComboBox* quick_ = nullptr;
  QSlider* cloud_ = nullptr;
  QLabel* cloudLabel_ = nullptr;
  QPushButton* searchButton_ = nullptr;
  QLabel* status_ = nullptr;
  QListWidget* list_ = nullptr;
  QPushButton* addButton_ = nullptr;
  QPushButton* saveButton_ = nullptr;
  QPointer<QNetworkReply> pendingReply;
  LinkSupport links_;
  QStackedWidget* pages_ = nullptr;
  QGroupBox* whenGroup_ = nullptr;
  QGroupBox* cloudGroup_ = nullptr;
  QGroupBox* colourGroup_ = nullptr;
  QComboBox* linkSaved_ = nullptr;
  QLineEdit* linkName_ = nullptr;
  QLineEdit* linkUrl_ = nullptr;
  QSpinBox* linkZoom_ = nullptr;
  QLabel* linkMessage_ = nullptr;

  QList<Satellite::Scene> allScenes;
  QList<Satellite::Scene> shownScenes;
  QList<QPolygonF> searchArea;
  Satellite::Id searchSatellite = Satellite::Cbers4A;
  quint64 searchGeneration = 0;

  // Thumbnails wait in a queue (scene id, address) and go out a few at a time.
  struct ThumbAsk {
    QString sceneId;
    QString url;
  };
  QList<ThumbAsk> thumbQueue_;
  QList<QPointer<QNetworkReply>> thumbsInFlight_;
  quint64 thumbGeneration_ = 0;
};
