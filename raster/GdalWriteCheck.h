#pragma once
// How a write through GDAL is judged, from its own results only: every failure GDAL reports
// on this thread during a write step (all of them, also those GDAL clears from its error
// state before it returns, which the state after the call would hide), and the written
// TIFF's own directory (every block it lists present and within the file). Internal to the
// raster module.
#include <QString>

#include "raster/GdalApi.h"

// GDAL's failures on this thread while the object lives; every message still goes to GDAL's
// own handler, which prints it as before.
class GdalWriteErrors {
 public:
  GdalWriteErrors();
  ~GdalWriteErrors();
  GdalWriteErrors(const GdalWriteErrors&) = delete;
  GdalWriteErrors& operator=(const GdalWriteErrors&) = delete;

  bool failed() const { return failures_ > 0; }
  // The Portuguese cause of a failure that says one ("disco cheio", "arquivo maior que o
  // limite permitido", "cota de disco excedida"): the error number GDAL left at the failure,
  // or the system's own words for it in GDAL's message; empty when none tells.
  QString cause() const;
  // GDAL's message of the first failure.
  QString message() const { return first_; }

 private:
  static void handler(int kind, int number, const char* message);
  void record(int err, const char* message);

  int failures_ = 0;
  int cause_ = 0;  // ENOSPC, EDQUOT or EFBIG when a failure told it
  QString first_;
  bool pushed_ = false;
};

namespace GdalWriteCheck {
// Whether the TIFF GDAL knows as `path` holds every block its directory lists within the
// file it lives in: the image's bands (when `image`) and their mask, and every overview level
// (in `path` + ".ovr" when that file is there, else inside the image). False, with `why` (a
// Portuguese sentence), when a block is missing or runs past the end of its file, or the file
// no longer opens.
bool blocksWhole(const QString& path, bool image, QString* why);
}  // namespace GdalWriteCheck
