#pragma once
// One georeferenced raster (a file or an online layer descriptor) read in the
// drawing's coordinate system, plus the process-wide pool that lends readers.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

class QDeadlineTimer;
class TurnLock;

class RasterReader {
 public:
  RasterReader(const QString& pathOrDescriptor, int drawingEpsg);
  ~RasterReader();
  RasterReader(const RasterReader&) = delete;
  RasterReader& operator=(const RasterReader&) = delete;

  void* source = nullptr;   // GDAL dataset opened
  void* dataset = nullptr;  // what is read (the warped dataset when reprojected)
  bool ok = false;
  QString error;
  int width = 0, height = 0, bandCount = 0;
  bool elevation = false;
  double geoTransform[6] = {0, 1, 0, 0, 0, 1};
  QRectF bounds;
  QString crsName;
  int sourceEpsg = 0;
  bool warped = false;
  bool hasOverviews = false;
  bool rotated = false;
  int bandMap[4] = {1, 2, 3, 4};
  int bandUse = 1;
  bool hasAlpha = false;
  bool byteData = true;
  double minValue[4] = {0, 0, 0, 0};
  double maxValue[4] = {255, 255, 255, 255};
  bool hasNoData = false;
  double noData = 0;
  QString readError;

  // Premultiplied ARGB image of exactly `size`, transparent where the raster has nothing.
  // With `timeLimitMs` > 0 the read gives up (as a failed read) once that much time has passed.
  QImage read(const QRectF& area, const QSize& size, qint64 timeLimitMs = 0);
  bool readBands(const QRectF& area, const QSize& size, const QVector<int>& bands,
                 QVector<QVector<float>>* out = nullptr, QString* error = nullptr);
  // The area as an RGBA GeoTIFF in the EPSG code at `resolution` (the file and grid of
  // Gdal::writeGeoTiff) made by one warp of GDAL's from the source into that grid, with
  // overviews; an online source's tiles come into its cache first, a block of the grid at a
  // time. Written under a temporary name and given `path` when complete. `progress` answers
  // false to stop; false (with the reason) when a read failed or the writing stopped.
  bool writeGeoTiff(const QString& path, const QRectF& area, double resolution, int epsg,
                    const std::function<bool(double)>& progress, QString* error = nullptr);

  // Seconds one request to an online server may take. GDAL's own HTTP time-out is not
  // used by its tile and WMS services, so it is written into each online layer opened.
  static int onlineRequestSeconds;

  static std::shared_ptr<RasterReader> shared(const QString& pathOrDescriptor, int drawingEpsg);
  static void clearPool();
  // Readers currently constructed and not yet destroyed (diagnostics and tests).
  static int liveReaders();

 private:
  struct Window;
  class CacheTurn;
  static TurnLock* cacheLockFor(const QString& descriptor);
  bool window(const QRectF& area, const QSize& size, Window* w) const;
  void open(const QString& pathOrDescriptor, int drawingEpsg);
  void* warpInto(const QByteArray& sourceWkt, const char* drawingWkt);
  void examineBands();
  // Reads the window's pixels through `dataset` (GDAL choosing the overview); `mask` gets the
  // mask band's coverage when that says what is missing.
  bool readWindow(const Window& w, void* buf, int bufType, int nb, const int* map, bool nearest,
                  const QDeadlineTimer* deadline, std::vector<unsigned char>* mask,
                  QString* failure);
  // Warps the window's pixels straight from the source level that matches the output
  // resolution into the output grid, with the warp's own alpha band where it adds one. The
  // bands go to `buf` in the order of `map`; the pixels, lines and bands are `pixelSpace`,
  // `lineSpace` and `bandSpace` bytes apart (0: pixel-interleaved and packed).
  bool warpWindow(const QRectF& area, const QSize& size, const Window& w, void* buf, int bufType,
                  int nb, const int* map, bool nearest, const QDeadlineTimer* deadline,
                  QString* failure, qint64 pixelSpace = 0, qint64 lineSpace = 0,
                  qint64 bandSpace = 0);
  // Whether reads take the straight warp (reprojected or online rasters) rather than `dataset`.
  bool warpsWindows() const;
  // The source level (-1: full resolution) a warp to pixels `ratio` times the natural ones
  // reads from: the coarsest whose pixels are still smaller, by gdalwarp's (-ovr AUTO) rule.
  int overviewLevel(double ratio) const;
  // Reads, at `level`, the source tiles that a warp into the grid (geotransform `gt`, `cols`
  // x `rows`) needs, so that an online source's tiles are in the shared cache (and GDAL's block
  // cache) before the warp; false with GDAL's message when the source fails. `*known` is false
  // when the source window cannot be worked out (nothing was read then).
  bool fetchSourceTiles(const double* gt, int cols, int rows, int level, bool* known,
                        QString* failure);
  QList<QByteArray> warpArguments(int level, bool nearest) const;
  // Bands read per pixel: the colour bands, then the alpha band when there is one.
  int readCount() const { return bandUse == 4 ? 4 : bandUse + (hasAlpha ? 1 : 0); }
  // Per-pixel coverage (0 = nothing) from the dataset's mask band, when neither an alpha
  // band nor a no-data value describes what is missing; empty when every pixel is valid.
  // `nodataToo`: also the mask GDAL derives from the no-data value (not only a real mask band).
  std::vector<unsigned char> maskOf(const Window& w, QString* error, bool nodataToo = true) const;

  bool useMaskBand_ = false;           // band 1 has a mask that is not alpha nor no-data
  bool nodataMask_ = false;            // band 1's mask is that of its no-data value
  QVector<unsigned int> palette_;      // colours (unpremultiplied ARGB) of a paletted band 1
  std::vector<unsigned char> planes_;  // the bands of the last straight warp, kept for the next
  TurnLock* cacheMutex_ = nullptr;     // online sources: one reader at a time per source
  QByteArray sourceWkt_;               // reference system of the source (maybe an assumed one)
  bool assumedSrs_ = false;            // the file has none: `sourceWkt_` is an assumed one
  QByteArray drawingWkt_;              // the drawing's, when the raster is warped into it
  void* toSource_ = nullptr;           // drawing -> source transformation, made on first need
  bool toSourceTried_ = false;
};
