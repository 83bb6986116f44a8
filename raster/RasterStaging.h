#pragma once
// Where the raster module writes: a private folder (mode 0700, of this account) made beside
// the destination and reached by GDAL through the folder's descriptor (/proc/self/fd/N/...),
// so that no other account can plant or swap a name that GDAL opens; the image, its
// overviews and its sidecars are moved into place together, and only when all are whole.
// The folder goes, with whatever is left in it, when the object does. The writer holds a lock
// on it meanwhile: a folder of this destination that no writer holds (its write was killed) is
// removed by the next write, when it is this account's and holds only a write's pieces.
#include <QByteArray>
#include <QString>

class RasterStaging {
 public:
  // `destination`: the absolute path of the image that will be given its name.
  explicit RasterStaging(const QString& destination);
  ~RasterStaging();
  RasterStaging(const RasterStaging&) = delete;
  RasterStaging& operator=(const RasterStaging&) = delete;

  // False, with the reason (a Portuguese cause), when the private folder could not be made.
  bool ok(QString* error = nullptr) const;
  // The name GDAL is given for the image; its sidecars are this name and their suffix.
  QString path() const { return gdalPath_; }
  // Creates the image file (new, not a link) and keeps it open.
  bool reserveImage(QString* error);
  // Makes the image that exists at the destination (or at `image`) visible under path(), for
  // GDAL to build its overviews beside it in the private folder: a link to it, and a copy of
  // its .aux.xml. An image or .aux.xml that is no regular file (a FIFO, a device) is refused.
  bool showExisting(QString* error, const QString& image = QString());
  // Whether showExisting failed because the disk takes no links at all (FAT).
  bool withoutLinks() const { return noLinks_; }
  // Copies the piece `suffix` of another staging folder (on another disk) into this one.
  bool adopt(const RasterStaging& from, const char* suffix, QString* error);
  // Removes a piece GDAL left in the private folder (a cut or cancelled .ovr), by suffix.
  void drop(const char* suffix);
  // Moves into place the image (when `image`) with every sidecar GDAL made beside it, and
  // removes the destination's sidecars it lacks; without `image` only the overviews. On any
  // failure the destination's old files are put back as they were. A file of another account
  // in the way is refused, never replaced or removed.
  bool publish(bool image, QString* error);

 private:
  bool fail(QString* error, const QString& why) const;
  void removeAll();

  QString destination_, leaf_, gdalPath_, why_;
  QByteArray folderName_;
  int parentFd_ = -1, folderFd_ = -1, imageFd_ = -1, shownFd_ = -1;
  bool viaProc_ = false;  // GDAL reaches the folder through /proc/self/fd
  bool noLinks_ = false;
  unsigned long long folderDev_ = 0, folderIno_ = 0;
};

namespace RasterStagingCause {
// The Portuguese cause of a failed system call of a write ("disco cheio", ...), or empty.
QString ofErrno(int err);
}  // namespace RasterStagingCause
