#pragma once
// The one process-wide table of GDAL C entry points, resolved at run time.
// Declared here by hand (GDAL is never linked at build time); every handle is
// an opaque pointer owned by GDAL.
#include <QLibrary>
#include <QMutex>
#include <QString>
#include <atomic>
#include <functional>

extern "C" {
typedef void* GDALDatasetH;
typedef void* GDALRasterBandH;
typedef void* GDALDriverH;
typedef void* OGRSpatialReferenceH;
typedef void* OGRCoordinateTransformationH;
typedef void* GDALColorTableH;
typedef int (*GDALProgressFunc)(double, const char*, void*);

// Same layout as GDAL's GDALColorEntry.
struct GdalColorEntry {
  short c1, c2, c3, c4;
};

// Same layout as GDAL's GDALRasterIOExtraArg (version 1).
struct GdalRasterIOExtraArg {
  int nVersion = 1;
  int eResampleAlg = 0;
  GDALProgressFunc pfnProgress = nullptr;
  void* pProgressData = nullptr;
  int bFloatingPointWindowValidity = 0;
  double dfXOff = 0, dfYOff = 0, dfXSize = 0, dfYSize = 0;
};
}

namespace GdalC {
// GDAL enumeration values used by the system.
enum { CE_None = 0, CE_Failure = 3 };
enum { GA_ReadOnly = 0, GA_Update = 1 };
enum { GF_Read = 0, GF_Write = 1 };
enum { GDT_Unknown = 0, GDT_Byte = 1, GDT_UInt16 = 2, GDT_Int16 = 3, GDT_Float32 = 6 };
enum { GCI_PaletteIndex = 2, GCI_Red = 3, GCI_Green = 4, GCI_Blue = 5, GCI_Alpha = 6 };
enum { GMF_ALL_VALID = 0x01, GMF_PER_DATASET = 0x02, GMF_ALPHA = 0x04, GMF_NODATA = 0x08 };
enum { GRIORA_NearestNeighbour = 0, GRIORA_Bilinear = 1, GRIORA_Average = 5 };
enum { GRA_Bilinear = 1 };
enum { OAMS_TRADITIONAL_GIS_ORDER = 0 };
}  // namespace GdalC

struct GdalApi {
  QLibrary lib;
  // Atomic so that Gdal::libraryPath may read it without the lock.
  std::atomic<bool> loaded{false};
  QString error;
  QString path;  // full file name of the loaded library, set before `loaded`

  void (*GDALAllRegister)() = nullptr;
  GDALDatasetH (*GDALOpen)(const char*, int) = nullptr;
  void (*GDALClose)(GDALDatasetH) = nullptr;
  int (*GDALGetRasterXSize)(GDALDatasetH) = nullptr;
  int (*GDALGetRasterYSize)(GDALDatasetH) = nullptr;
  int (*GDALGetRasterCount)(GDALDatasetH) = nullptr;
  int (*GDALGetGeoTransform)(GDALDatasetH, double*) = nullptr;
  const char* (*GDALGetProjectionRef)(GDALDatasetH) = nullptr;
  GDALRasterBandH (*GDALGetRasterBand)(GDALDatasetH, int) = nullptr;
  int (*GDALGetOverviewCount)(GDALRasterBandH) = nullptr;
  int (*GDALGetRasterColorInterpretation)(GDALRasterBandH) = nullptr;
  int (*GDALGetRasterDataType)(GDALRasterBandH) = nullptr;
  double (*GDALGetRasterNoDataValue)(GDALRasterBandH, int*) = nullptr;
  int (*GDALComputeRasterMinMax)(GDALRasterBandH, int, double*) = nullptr;
  int (*GDALDatasetRasterIOEx)(GDALDatasetH, int, int, int, int, int, void*, int, int, int, int,
                               int*, long long, long long, long long,
                               GdalRasterIOExtraArg*) = nullptr;
  int (*GDALBuildOverviews)(GDALDatasetH, const char*, int, const int*, int, const int*,
                            GDALProgressFunc, void*) = nullptr;
  GDALDatasetH (*GDALAutoCreateWarpedVRT)(GDALDatasetH, const char*, const char*, int, double,
                                          const void*) = nullptr;
  OGRSpatialReferenceH (*OSRNewSpatialReference)(const char*) = nullptr;
  void (*OSRDestroySpatialReference)(OGRSpatialReferenceH) = nullptr;
  int (*OSRImportFromEPSG)(OGRSpatialReferenceH, int) = nullptr;
  int (*OSRExportToWkt)(OGRSpatialReferenceH, char**) = nullptr;
  int (*OSRIsSame)(OGRSpatialReferenceH, OGRSpatialReferenceH) = nullptr;
  int (*OSRAutoIdentifyEPSG)(OGRSpatialReferenceH) = nullptr;
  const char* (*OSRGetAuthorityCode)(OGRSpatialReferenceH, const char*) = nullptr;
  const char* (*OSRGetName)(OGRSpatialReferenceH) = nullptr;
  void (*OSRSetAxisMappingStrategy)(OGRSpatialReferenceH, int) = nullptr;  // optional
  void (*VSIFree)(void*) = nullptr;
  void (*CPLSetConfigOption)(const char*, const char*) = nullptr;
  void (*OSRSetPROJSearchPaths)(const char* const*) = nullptr;  // optional
  const char* (*CPLGetLastErrorMsg)() = nullptr;
  // The thread's error state: a write GDAL could not finish (a full disk, a size limit)
  // shows there, also when the call itself, or a close, returns no error.
  void (*CPLErrorReset)() = nullptr;
  int (*CPLGetLastErrorType)() = nullptr;
  OGRCoordinateTransformationH (*OCTNewCoordinateTransformation)(OGRSpatialReferenceH,
                                                                 OGRSpatialReferenceH) = nullptr;
  void (*OCTDestroyCoordinateTransformation)(OGRCoordinateTransformationH) = nullptr;
  int (*OCTTransform)(OGRCoordinateTransformationH, int, double*, double*, double*) = nullptr;
  GDALDriverH (*GDALGetDriverByName)(const char*) = nullptr;
  GDALDatasetH (*GDALCreate)(GDALDriverH, const char*, int, int, int, int, char**) = nullptr;
  int (*GDALSetGeoTransform)(GDALDatasetH, double*) = nullptr;
  int (*GDALSetProjection)(GDALDatasetH, const char*) = nullptr;
  int (*GDALSetRasterColorInterpretation)(GDALRasterBandH, int) = nullptr;
  int (*GDALSetRasterNoDataValue)(GDALRasterBandH, double) = nullptr;  // optional
  // Optional: masks, colour tables, the warp utility and reading configuration back.
  int (*GDALGetMaskFlags)(GDALRasterBandH) = nullptr;
  GDALRasterBandH (*GDALGetMaskBand)(GDALRasterBandH) = nullptr;
  int (*GDALRasterIOEx)(GDALRasterBandH, int, int, int, int, int, void*, int, int, int, long long,
                        long long, GdalRasterIOExtraArg*) = nullptr;
  GDALColorTableH (*GDALGetRasterColorTable)(GDALRasterBandH) = nullptr;
  int (*GDALGetColorEntryCount)(GDALColorTableH) = nullptr;
  const GdalColorEntry* (*GDALGetColorEntry)(GDALColorTableH, int) = nullptr;
  void* (*GDALWarpAppOptionsNew)(char**, void*) = nullptr;
  void (*GDALWarpAppOptionsFree)(void*) = nullptr;
  GDALDatasetH (*GDALWarp)(const char*, GDALDatasetH, int, GDALDatasetH*, const void*,
                           int*) = nullptr;
  const char* (*CPLGetConfigOption)(const char*, const char*) = nullptr;
  // Optional: overview levels and the warp's progress.
  GDALRasterBandH (*GDALGetOverview)(GDALRasterBandH, int) = nullptr;
  int (*GDALGetRasterBandXSize)(GDALRasterBandH) = nullptr;
  int (*GDALGetRasterBandYSize)(GDALRasterBandH) = nullptr;
  void (*GDALWarpAppOptionsSetProgress)(void*, GDALProgressFunc, void*) = nullptr;
  OGRSpatialReferenceH (*GDALGetSpatialRef)(GDALDatasetH) = nullptr;
  int (*GDALSetSpatialRef)(GDALDatasetH, OGRSpatialReferenceH) = nullptr;
  int (*GDALAddBand)(GDALDatasetH, int, char**) = nullptr;
};

// Internal to the raster module.
GdalApi& api();
QMutex& apiMutex();
bool loadApi(QString* error = nullptr);
QStringList candidateLibraries();
QString lastError();
// WKT of an EPSG code as GDAL exports it; empty when GDAL does not know it.
QByteArray wktOfEpsg(int epsg);

// Files the raster module writes, in a private folder beside the destination (RasterStaging).
class RasterStaging;
namespace GdalFiles {
// Closes a dataset that was written to; false when GDAL reported a failure on the way (the
// disk full, a size limit), with `error` (optional) the sentence for `destination`.
bool closeWritten(GDALDatasetH dataset, const QString& destination, QString* error);
// False, with the sentence for `destination`, when the image GDAL wrote in the staging folder
// (and its overviews) lacks a block its own directory lists, though GDAL said nothing on this
// thread.
bool whole(const RasterStaging& staging, const QString& destination, QString* error);
// The sentence of a write of `destination` cut short, with its Portuguese cause when known
// (else "a gravação não terminou"), and " O arquivo anterior foi mantido." when there was one.
QString cutWrite(const QString& destination, const QString& cause);
// Builds the overviews of the image written at the staging's path, beside it. A cancel keeps
// the image without them; a build that fails (the disk full) fails the whole write.
bool addOverviews(RasterStaging& staging, const QString& destination,
                  const std::function<bool(double)>& progress, QString* error);
}  // namespace GdalFiles
