// Finds GDAL on this machine at run time, resolves its entry points and
// configures it once per process.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <optional>

#include "base/AtomicFile.h"
#include "base/LibraryFileSafety.h"
#include "base/LibrarySearch.h"
#include "base/SafeFolder.h"
#include "raster/Gdal.h"
#include "raster/GdalApi.h"
#include "raster/GdalTesting.h"

namespace {
// An engaged but empty list still counts as an override: candidateLibraries then yields no names,
// nothing is tried and loadApi ends with the not-found text.
std::optional<QStringList> g_candidateOverride;  // guarded by apiMutex
// Counts real searches, not calls: loadApi raises it after passing both the loaded test and the
// remembered-error test, so repeated calls after one outcome leave it unchanged.
int g_searchCount = 0;                           // guarded by apiMutex

// UTF-8 bytes, so it must be decoded with fromUtf8. It also serves when a file was found but could
// not be loaded, as long as no candidate was refused.
const char* kNotFound =
    "O componente de leitura de imagens (GDAL) não foi encontrado neste computador.";

// F is deduced from the table field, so the cast takes the exact function pointer type declared
// there. The field is written even when the symbol is absent and then holds null.
template <typename F>
bool resolve(QLibrary& lib, F& field, const char* name) {
  field = reinterpret_cast<F>(lib.resolve(name));
  return field != nullptr;
}

// False means a partly filled table: && stops at the first missing name and the fields after it
// keep their old values. On true, the entries listed here can be called without a null test, as
// configure does with CPLSetConfigOption.
bool resolveRequired(GdalApi& a) {
  QLibrary& l = a.lib;
  // Table order; the first missing one stops the resolution.
  return resolve(l, a.GDALAllRegister, "GDALAllRegister") && resolve(l, a.GDALOpen, "GDALOpen") &&
         resolve(l, a.GDALClose, "GDALClose") &&
         resolve(l, a.GDALGetRasterXSize, "GDALGetRasterXSize") &&
         resolve(l, a.GDALGetRasterYSize, "GDALGetRasterYSize") &&
         resolve(l, a.GDALGetRasterCount, "GDALGetRasterCount") &&
         resolve(l, a.GDALGetGeoTransform, "GDALGetGeoTransform") &&
         resolve(l, a.GDALGetProjectionRef, "GDALGetProjectionRef") &&
         resolve(l, a.GDALGetRasterBand, "GDALGetRasterBand") &&
         resolve(l, a.GDALGetOverviewCount, "GDALGetOverviewCount") &&
         resolve(l, a.GDALGetRasterColorInterpretation, "GDALGetRasterColorInterpretation") &&
         resolve(l, a.GDALGetRasterDataType, "GDALGetRasterDataType") &&
         resolve(l, a.GDALGetRasterNoDataValue, "GDALGetRasterNoDataValue") &&
         resolve(l, a.GDALComputeRasterMinMax, "GDALComputeRasterMinMax") &&
         resolve(l, a.GDALDatasetRasterIOEx, "GDALDatasetRasterIOEx") &&
         resolve(l, a.GDALBuildOverviews, "GDALBuildOverviews") &&
         resolve(l, a.GDALAutoCreateWarpedVRT, "GDALAutoCreateWarpedVRT") &&
         resolve(l, a.OSRNewSpatialReference, "OSRNewSpatialReference") &&
         resolve(l, a.OSRDestroySpatialReference, "OSRDestroySpatialReference") &&
         resolve(l, a.OSRImportFromEPSG, "OSRImportFromEPSG") &&
         resolve(l, a.OSRExportToWkt, "OSRExportToWkt") && resolve(l, a.OSRIsSame, "OSRIsSame") &&
         resolve(l, a.OSRAutoIdentifyEPSG, "OSRAutoIdentifyEPSG") &&
         resolve(l, a.OSRGetAuthorityCode, "OSRGetAuthorityCode") &&
         resolve(l, a.OSRGetName, "OSRGetName") && resolve(l, a.VSIFree, "VSIFree") &&
         resolve(l, a.CPLSetConfigOption, "CPLSetConfigOption") &&
         resolve(l, a.CPLGetLastErrorMsg, "CPLGetLastErrorMsg") &&
         resolve(l, a.CPLErrorReset, "CPLErrorReset") &&
         resolve(l, a.CPLGetLastErrorType, "CPLGetLastErrorType") &&
         resolve(l, a.OCTNewCoordinateTransformation, "OCTNewCoordinateTransformation") &&
         resolve(l, a.OCTDestroyCoordinateTransformation, "OCTDestroyCoordinateTransformation") &&
         resolve(l, a.OCTTransform, "OCTTransform") &&
         resolve(l, a.GDALGetDriverByName, "GDALGetDriverByName") &&
         resolve(l, a.GDALCreate, "GDALCreate") &&
         resolve(l, a.GDALSetGeoTransform, "GDALSetGeoTransform") &&
         resolve(l, a.GDALSetProjection, "GDALSetProjection") &&
         resolve(l, a.GDALSetRasterColorInterpretation, "GDALSetRasterColorInterpretation");
}

// Must run before the library is unloaded, because the stored addresses point into its code and
// dangle afterwards. Required and optional entries are both listed, so a new field in the table
// needs its line here too.
void clearEntryPoints(GdalApi& a) {
  QString keepError = a.error;
  // Reset every pointer by re-initialising the plain fields one by one is error-prone;
  // copy them from a fresh table instead (the library and flags stay).
  GdalApi fresh;
// The field name is pasted on both sides, so a line cannot copy one entry into another by mistake.
// The macro is undefined right after the list.
#define MRVD_CLEAR(f) a.f = fresh.f
  MRVD_CLEAR(GDALAllRegister);
  MRVD_CLEAR(GDALOpen);
  MRVD_CLEAR(GDALClose);
  MRVD_CLEAR(GDALGetRasterXSize);
  MRVD_CLEAR(GDALGetRasterYSize);
  MRVD_CLEAR(GDALGetRasterCount);
  MRVD_CLEAR(GDALGetGeoTransform);
  MRVD_CLEAR(GDALGetProjectionRef);
  MRVD_CLEAR(GDALGetRasterBand);
  MRVD_CLEAR(GDALGetOverviewCount);
  MRVD_CLEAR(GDALGetRasterColorInterpretation);
  MRVD_CLEAR(GDALGetRasterDataType);
  MRVD_CLEAR(GDALGetRasterNoDataValue);
  MRVD_CLEAR(GDALComputeRasterMinMax);
  MRVD_CLEAR(GDALDatasetRasterIOEx);
  MRVD_CLEAR(GDALBuildOverviews);
  MRVD_CLEAR(GDALAutoCreateWarpedVRT);
  MRVD_CLEAR(OSRNewSpatialReference);
  MRVD_CLEAR(OSRDestroySpatialReference);
  MRVD_CLEAR(OSRImportFromEPSG);
  MRVD_CLEAR(OSRExportToWkt);
  MRVD_CLEAR(OSRIsSame);
  MRVD_CLEAR(OSRAutoIdentifyEPSG);
  MRVD_CLEAR(OSRGetAuthorityCode);
  MRVD_CLEAR(OSRGetName);
  MRVD_CLEAR(OSRSetAxisMappingStrategy);
  MRVD_CLEAR(VSIFree);
  MRVD_CLEAR(CPLSetConfigOption);
  MRVD_CLEAR(OSRSetPROJSearchPaths);
  MRVD_CLEAR(CPLGetLastErrorMsg);
  MRVD_CLEAR(CPLErrorReset);
  MRVD_CLEAR(CPLGetLastErrorType);
  MRVD_CLEAR(OCTNewCoordinateTransformation);
  MRVD_CLEAR(OCTDestroyCoordinateTransformation);
  MRVD_CLEAR(OCTTransform);
  MRVD_CLEAR(GDALGetDriverByName);
  MRVD_CLEAR(GDALCreate);
  MRVD_CLEAR(GDALSetGeoTransform);
  MRVD_CLEAR(GDALSetProjection);
  MRVD_CLEAR(GDALSetRasterColorInterpretation);
  MRVD_CLEAR(GDALSetRasterNoDataValue);
  MRVD_CLEAR(GDALGetMaskFlags);
  MRVD_CLEAR(GDALGetMaskBand);
  MRVD_CLEAR(GDALRasterIOEx);
  MRVD_CLEAR(GDALGetRasterColorTable);
  MRVD_CLEAR(GDALGetColorEntryCount);
  MRVD_CLEAR(GDALGetColorEntry);
  MRVD_CLEAR(GDALWarpAppOptionsNew);
  MRVD_CLEAR(GDALWarpAppOptionsFree);
  MRVD_CLEAR(GDALWarp);
  MRVD_CLEAR(CPLGetConfigOption);
  MRVD_CLEAR(GDALGetOverview);
  MRVD_CLEAR(GDALGetRasterBandXSize);
  MRVD_CLEAR(GDALGetRasterBandYSize);
  MRVD_CLEAR(GDALWarpAppOptionsSetProgress);
  MRVD_CLEAR(GDALGetSpatialRef);
  MRVD_CLEAR(GDALSetSpatialRef);
  MRVD_CLEAR(GDALAddBand);
#undef MRVD_CLEAR
  a.error = keepError;
}

// Asks the dynamic loader which file holds the address of GDALAllRegister, which gives the file
// really mapped. If that symbol was not resolved, it falls back to the name given to QLibrary. It
// must therefore be called before clearEntryPoints.
QString loadedFileName(GdalApi& a) {
  Dl_info info{};
  if (a.GDALAllRegister && dladdr(reinterpret_cast<void*>(a.GDALAllRegister), &info) &&
      info.dli_fname)
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
  return a.lib.fileName();
}

// Returns the first match, so the order of `rels` is the order of preference, and an empty string
// if none fits. When `mustHold` is given, a folder counts only if that file exists in it, and
// `mustBeDir` is not consulted.
QString firstExisting(const QDir& base, const QStringList& rels, const char* mustHold,
                      bool mustBeDir) {
  for (const QString& r : rels) {
    // cleanPath folds the dots: from /usr/lib/x86_64-linux-gnu, "../../share/proj" becomes
    // /usr/share/proj.
    const QString p = QDir::cleanPath(base.absoluteFilePath(r));
    QFileInfo fi(p);
    if (mustHold) {
      if (QFileInfo::exists(p + QLatin1Char('/') + QLatin1String(mustHold))) return p;
    } else if (mustBeDir ? fi.isDir() : fi.exists()) {
      return p;
    }
  }
  return {};
}

// GDAL looks at options set this way before the environment, so a value set here hides a variable
// of the same name. Settings the user may override must have their variable tested before this
// call.
void setOpt(GdalApi& a, const char* key, const QByteArray& value) {
  a.CPLSetConfigOption(key, value.constData());
}

// Runs from loadApi with apiMutex held, after `path` is set and before GDALAllRegister. The order
// matters because registering the drivers is when GDAL looks for plug-ins, so a driver path set
// later would miss them.
void configure(GdalApi& a) {
  // The loader may report the library by a linked folder (/lib for /usr/lib on Debian):
  // its data lies beside the real one.
  const QString real = QFileInfo(a.path).canonicalFilePath();
  // canonicalFilePath is empty when the file cannot be found under that name; the unresolved path
  // is then the starting point for the relative folders.
  const QDir libDir = QFileInfo(real.isEmpty() ? a.path : real).absoluteDir();
  // Asking for proj.db skips a proj folder that exists without its database, so a later entry in
  // the list can still win.
  const QString proj = firstExisting(libDir,
                                     {"../share/proj", "../../share/proj", "../Resources/proj",
                                      "../Resources/qgis/proj", "proj", "share/proj"},
                                     "proj.db", false);
  if (!proj.isEmpty()) {
    // The entry is optional and may be null. The list passed to GDAL ends with a null pointer,
    // which marks its end. The found folder is handed over even when PROJ_DATA is already set.
    if (a.OSRSetPROJSearchPaths) {
      const QByteArray p = QDir::toNativeSeparators(proj).toUtf8();
      const char* list[] = {p.constData(), nullptr};
      a.OSRSetPROJSearchPaths(list);
    }
    // Filled only when empty, so a value chosen by the user stays. The variable belongs to the
    // whole process and is inherited by programs it starts.
    if (qEnvironmentVariableIsEmpty("PROJ_DATA"))
      qputenv("PROJ_DATA", QDir::toNativeSeparators(proj).toLocal8Bit());
  }
  // With no required file and no folder test, the first of these paths that exists is taken. If
  // none does, GDAL keeps its built-in default.
  if (qEnvironmentVariableIsEmpty("GDAL_DATA")) {
    const QString data = firstExisting(
        libDir,
        {"../share/gdal", "../../share/gdal", "../Resources/gdal", "gdal-data", "share/gdal"},
        nullptr, false);
    if (!data.isEmpty()) setOpt(a, "GDAL_DATA", QDir::toNativeSeparators(data).toUtf8());
  }
  if (qEnvironmentVariableIsEmpty("GDAL_DRIVER_PATH")) {
    // The loader's own search path is left alone: only GDAL is told where its plug-ins are.
    const QString plugins =
        firstExisting(libDir,
                      {"gdalplugins", "../apps/gdal/lib/gdalplugins", "../lib/gdalplugins",
                       "../apps/gdal-dev/lib/gdalplugins", "../lib/gdal/plugins"},
                      nullptr, true);
    // Nothing is set when no plug-in folder was found, since an empty value would replace GDAL's
    // own default instead of leaving it in place.
    if (!plugins.isEmpty())
      setOpt(a, "GDAL_DRIVER_PATH", QDir::toNativeSeparators(plugins).toUtf8());
  }
  // GDAL reads a small number here as megabytes, so the block cache may grow to 512 MB. This and
  // the fixed options after it are set without looking at the environment and so win over it.
  setOpt(a, "GDAL_CACHEMAX", "512");
  setOpt(a, "GDAL_NUM_THREADS", "ALL_CPUS");
  // Both time limits are in seconds: 30 for a whole request, 10 for making the connection.
  setOpt(a, "GDAL_HTTP_TIMEOUT", "30");
  setOpt(a, "GDAL_HTTP_CONNECTTIMEOUT", "10");
  setOpt(a, "GDAL_HTTP_USERAGENT", "Marvendo");
  setOpt(a, "GDAL_HTTP_MAX_RETRY", "2");
  // If either variable is set, both settings below are skipped and the user's choice of
  // certificates stands.
  if (qEnvironmentVariableIsEmpty("GDAL_HTTP_CAINFO") &&
      qEnvironmentVariableIsEmpty("CURL_CA_BUNDLE")) {
    setOpt(a, "GDAL_HTTP_USE_CAPI_STORE", "YES");
    // Called while loadApi holds apiMutex, so this function must not call loadApi or take that
    // mutex, which is not recursive. An empty result leaves GDAL with its default certificates.
    const QString pem = Gdal::arquivoCertificados();
    if (!pem.isEmpty()) setOpt(a, "GDAL_HTTP_CAINFO", QDir::toNativeSeparators(pem).toUtf8());
  }
  setOpt(a, "GDAL_HTTP_MULTIPLEX", "YES");
  // The size is in bytes: 128 × 1024 × 1024 = 134217728, or 128 MiB.
  setOpt(a, "CPL_VSIL_CURL_CACHE_SIZE", "134217728");
}
// Missing and Failed let loadApi go on to the next candidate; Refused and Loaded end the search.
enum class LoadOutcome { Missing, Failed, Refused, Loaded };

// A candidate (a file, or a soname found where the dynamic loader would find it) is checked
// before any of its code runs: the file and every folder above it must be this account's or
// root's and writable by no other. It is then loaded by its real path, whose folders were
// all checked, so no other account can change what that path names; a descriptor's name
// (/proc/self/fd/N) would do as well for the code, but GDAL finds its data and plug-in
// folders beside the path it was loaded from. A file that fails the check stops the search:
// the imagery features stay off and `refused` says why.
LoadOutcome loadChecked(QLibrary& lib, const QString& candidate, QString* refused) {
  const QString file = LibrarySearch::find(candidate);
  // A name that leads to no regular file is not an error, since the list holds alternatives that
  // may not exist on this machine.
  if (file.isEmpty() || !QFileInfo(file).isFile()) return LoadOutcome::Missing;
  QString real;
  // The descriptor stays open until after the load. While it is held, the file's inode number
  // cannot be given to another file, which is what makes the comparison below meaningful.
  const int fd = LibraryFileSafety::openSafe(file, &real);
  // `real` may still be empty if openSafe failed early; the message then shows the name that was
  // found.
  const QString shown = QDir::toNativeSeparators(real.isEmpty() ? file : real);
  const QString off =
      QStringLiteral("A GDAL em %1 não foi carregada e os recursos de imagem ficam desligados. %2");
  if (fd < 0) {
    // The reason is sought by a second examination, after openSafe has failed. If that one finds
    // nothing to object to, the file differs from what it was a moment ago, and the text says so.
    QString why = LibraryFileSafety::whyUnsafe(file);
    if (why.isEmpty()) why = QStringLiteral("O arquivo mudou durante a verificação.");
    *refused = off.arg(shown, why);
    return LoadOutcome::Refused;
  }
  // Only this account or root could have replaced the file since; that is still said.
  struct stat held {
  }, named{};
  // Compares the open file with whatever the name leads to now. Both numbers are needed, because
  // inode numbers are unique only within one device. A failing fstat or stat also counts as a
  // change.
  const bool same = ::fstat(fd, &held) == 0 &&
                    ::stat(QFile::encodeName(real).constData(), &named) == 0 &&
                    held.st_dev == named.st_dev && held.st_ino == named.st_ino;
  if (!same) {
    ::close(fd);
    *refused = off.arg(shown, QStringLiteral("O arquivo mudou durante a verificação."));
    return LoadOutcome::Refused;
  }
  // Giving the full real path instead of the soname keeps the dynamic loader from searching its
  // folders again and picking another file.
  lib.setFileName(real);
  const bool loaded = lib.load();
  ::close(fd);
  // Failed covers a file that passed the check but would not load, for example because a library
  // it depends on is absent. The next candidate then reuses the same QLibrary with a new name.
  return loaded ? LoadOutcome::Loaded : LoadOutcome::Failed;
}

}  // namespace

// The first call creates the table, and C++ makes that step thread-safe. The contents are not
// protected by it: they may be used without apiMutex only after `loaded` has been read as true.
GdalApi& api() {
  static GdalApi* table = new GdalApi;  // never destroyed before exit
  return *table;
}

// Not recursive. loadApi holds it during the whole search and set-up, so code called from there
// must not lock it again.
QMutex& apiMutex() {
  static QMutex m;
  return m;
}

// Reads the override, so the caller must hold apiMutex, as loadApi does. The order is the order of
// trial.
QStringList candidateLibraries() {
  if (g_candidateOverride) return *g_candidateOverride;
  QStringList out;
  // A file named by the user comes first, then the system library by soname.
  const QString own = qEnvironmentVariable("MARVENDO_GDAL_LIBRARY").trimmed();
  // The user's file is added to the system names and does not replace them: if it is missing or
  // fails to load, libgdal.so.32 is tried next. If it is refused, loadChecked's outcome ends the
  // search there.
  if (!own.isEmpty()) out << own;
  out << QStringLiteral("libgdal.so.32") << QStringLiteral("libgdal.so");
  return out;
}

// Success and failure are both remembered, so the costly part runs once and later calls return its
// outcome. Callers need a true result before using the required entries of the table.
bool loadApi(QString* error) {
  // Held to the end, so threads that arrive during the first load wait here and then find its
  // outcome in one of the two tests below.
  QMutexLocker lock(&apiMutex());
  GdalApi& a = api();
  if (a.loaded.load(std::memory_order_acquire)) return true;
  // A non-empty error stands for an earlier failed attempt. Without this test each call would
  // search the disk again; resetFailedLoad clears it.
  if (!a.error.isEmpty()) {
    if (error) *error = a.error;
    return false;
  }
  ++g_searchCount;
  bool any = false;
  QString refused;
  for (const QString& c : candidateLibraries()) {
    const LoadOutcome o = loadChecked(a.lib, c, &refused);
    if (o == LoadOutcome::Loaded) any = true;
    // A refusal stops the loop even if later candidates might load. A failed load does not, so a
    // broken first library still leaves room for the second.
    if (o == LoadOutcome::Loaded || o == LoadOutcome::Refused) break;
  }
  if (!any) {
    // `refused` is filled only along with the Refused outcome, so its text takes precedence over
    // the general one.
    a.error = refused.isEmpty() ? QString::fromUtf8(kNotFound) : refused;
    if (error) *error = a.error;
    return false;
  }
  const bool complete = resolveRequired(a);
  // The results from here on are ignored on purpose of support for libraries lacking these
  // functions: a missing one leaves null in its field and the load still succeeds. Code that uses
  // these entries must test them first.
  resolve(a.lib, a.OSRSetAxisMappingStrategy, "OSRSetAxisMappingStrategy");
  resolve(a.lib, a.GDALSetRasterNoDataValue, "GDALSetRasterNoDataValue");
  resolve(a.lib, a.OSRSetPROJSearchPaths, "OSRSetPROJSearchPaths");
  resolve(a.lib, a.GDALGetMaskFlags, "GDALGetMaskFlags");
  resolve(a.lib, a.GDALGetMaskBand, "GDALGetMaskBand");
  resolve(a.lib, a.GDALRasterIOEx, "GDALRasterIOEx");
  resolve(a.lib, a.GDALGetRasterColorTable, "GDALGetRasterColorTable");
  resolve(a.lib, a.GDALGetColorEntryCount, "GDALGetColorEntryCount");
  resolve(a.lib, a.GDALGetColorEntry, "GDALGetColorEntry");
  resolve(a.lib, a.GDALWarpAppOptionsNew, "GDALWarpAppOptionsNew");
  resolve(a.lib, a.GDALWarpAppOptionsFree, "GDALWarpAppOptionsFree");
  resolve(a.lib, a.GDALWarp, "GDALWarp");
  resolve(a.lib, a.CPLGetConfigOption, "CPLGetConfigOption");
  resolve(a.lib, a.GDALGetOverview, "GDALGetOverview");
  resolve(a.lib, a.GDALGetRasterBandXSize, "GDALGetRasterBandXSize");
  resolve(a.lib, a.GDALGetRasterBandYSize, "GDALGetRasterBandYSize");
  resolve(a.lib, a.GDALWarpAppOptionsSetProgress, "GDALWarpAppOptionsSetProgress");
  resolve(a.lib, a.GDALGetSpatialRef, "GDALGetSpatialRef");
  resolve(a.lib, a.GDALSetSpatialRef, "GDALSetSpatialRef");
  resolve(a.lib, a.GDALAddBand, "GDALAddBand");
  if (!complete) {
    // Read while the entry points and the library are still in place, because the lookup needs the
    // address of GDALAllRegister.
    QString file = loadedFileName(a);
    if (!QFileInfo(file).isAbsolute()) file = a.lib.fileName();
    a.error = QStringLiteral("A GDAL encontrada (") + file + QStringLiteral(") é antiga demais.");
    // The table is cleared first and the library unloaded second, so no field is left pointing at
    // unmapped code. `error` is already set and makes later calls fail at once.
    clearEntryPoints(a);
    a.lib.unload();
    if (error) *error = a.error;
    return false;
  }
  // configure derives the data folders from this path, so it has to be set first.
  a.path = loadedFileName(a);
  configure(a);
  a.GDALAllRegister();
  // Comes last: a reader that sees true with acquire order also sees the path, the entry points
  // and the finished registration. Setting it earlier would let libraryPath read a string still
  // being written.
  a.loaded.store(true, std::memory_order_release);
  return true;
}

// GDAL keeps its last error per thread, so this must be called on the thread where the call failed
// and before another GDAL call replaces the text. Before GDAL is loaded the entry is null and the
// result is empty.
QString lastError() {
  GdalApi& a = api();
  if (!a.CPLGetLastErrorMsg) return {};
  const char* m = a.CPLGetLastErrorMsg();
  return m ? QString::fromUtf8(m) : QString();
}

// Needs a successful loadApi beforehand, since the entries are called without null tests. An
// unknown code or a failed export gives an empty array.
QByteArray wktOfEpsg(int epsg) {
  GdalApi& a = api();
  QByteArray out;
  OGRSpatialReferenceH srs = a.OSRNewSpatialReference(nullptr);
  if (!srs) return out;
  // These OSR functions return 0 for success, so the comparison is not a test for failure.
  if (a.OSRImportFromEPSG(srs, epsg) == 0) {
    char* wkt = nullptr;
    if (a.OSRExportToWkt(srs, &wkt) == 0 && wkt) out = QByteArray(wkt);
    // GDAL allocated the text, so it goes back through GDAL's own VSIFree. `out` holds its own
    // copy by then, and the buffer is released even if the export reported an error.
    if (wkt) a.VSIFree(wkt);
  }
  a.OSRDestroySpatialReference(srs);
  return out;
}

namespace Gdal {

// The first call does the full search and set-up and may take a while; later ones return the
// remembered result.
bool available(QString* error) {
  return loadApi(error);
}

// Loads GDAL if needed and drops the error text, so false means either that GDAL is unavailable or
// that this build lacks the driver.
bool hasDriver(const QByteArray& shortName) {
  if (!loadApi(nullptr)) return false;
  return api().GDALGetDriverByName(shortName.constData()) != nullptr;
}

// Takes no lock and does not start a load: before a successful loadApi it returns an empty string.
QString libraryPath() {
  GdalApi& a = api();
  // `path` is written before `loaded` is released and never changes afterwards.
  if (!a.loaded.load(std::memory_order_acquire)) return {};
  return a.path;
}

// Writes the system's certificate authorities to one PEM file, since GDAL's HTTP layer takes them
// as a file path. The work is tried once per process and its result is kept.
QString arquivoCertificados() {
  static bool feito = false;
  static QString caminho;
  if (feito) return caminho;
  // Set before the work starts, so a failure is remembered too: later calls return the empty path
  // without trying again.
  feito = true;
  const QList<QSslCertificate> certs = QSslConfiguration::systemCaCertificates();
  if (certs.isEmpty()) return {};
  QByteArray pem;
  // PEM blocks can simply be joined; one file then holds the whole list.
  for (const QSslCertificate& c : certs) pem += c.toPem();
  QString dir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
  if (dir.isEmpty()) dir = QDir::tempPath() + QStringLiteral("/Marvendo");
  // The certificates GDAL trusts: only in a folder no other account can reach or replace
  // (a folder of that name another account made in the temporary folder is refused), written
  // whole.
  QString why;
  // The returned folder replaces the requested one, and an empty result means it was not accepted.
  // No certificate file is written in that case.
  dir = SafeFolder::make(dir, &why);
  if (dir.isEmpty()) return {};
  const QString file = dir + QStringLiteral("/certificados-https.pem");
  QSaveFile f(file);
  // The path is stored only after the commit has succeeded. If any step fails, QSaveFile leaves
  // the target name untouched and the caller gets an empty path.
  if (AtomicFile::open(f) && AtomicFile::write(f, pem) && AtomicFile::commit(f)) caminho = file;
  return caminho;
}

}  // namespace Gdal

namespace GdalTesting {
// Affects the next search only. After a failure, resetFailedLoad is needed as well, or loadApi
// returns the old error; after a successful load the new list has no effect.
void setCandidates(const QStringList& files) {
  QMutexLocker lock(&apiMutex());
  g_candidateOverride = files;
}
// Disengages the override, which brings back the environment variable and the system names. An
// empty list passed to setCandidates would not do that.
void useProgramCandidates() {
  QMutexLocker lock(&apiMutex());
  g_candidateOverride.reset();
}
// Clearing the error is what lets loadApi search again. A loaded library is left as it is.
void resetFailedLoad() {
  QMutexLocker lock(&apiMutex());
  if (!api().loaded.load()) api().error.clear();
}
// Comparing the value before and after a call shows whether that call searched or used a
// remembered result.
int searchCount() {
  QMutexLocker lock(&apiMutex());
  return g_searchCount;
}
}  // namespace GdalTesting
