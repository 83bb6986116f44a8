#pragma once
// DWG drawings become DXF through the ODA File Converter, an outside program the user
// installs. It runs only when it is the converter by name and the user approved that very
// file (path and contents); it runs without windows, with time limits, in a private folder,
// started from a copy of the very bytes that were checked.
#include <QString>
#include <QStringList>
#include <atomic>

namespace DwgConvert {

// An error text starting with this asks the caller for the user's approval; the rest is the
// reason to show.
extern const QString kNeedsApproval;

// Time limits in milliseconds (settable so tests can shorten them).
extern int startTimeoutMs;  // 5 s to start
extern int runTimeoutMs;    // 120 s to convert
// Folders whose sub-folders are searched for an installed converter, after PATH and /usr/bin.
extern QStringList installRoots;

// The sentence of a converter that is not there (where to get it, and that the program asks
// for the executable when a DWG is opened).
QString notFoundMessage();
// The converter a conversion would use: the setting when its file exists, else the one found
// installed; empty for none.
QString usableConverterPath();

QString converterPath();
void setConverterPath(const QString& path);
QString autoDetectConverterPath();
// Remembers the approval of this file (resolved path and contents).
void approveConverter(const QString& path);

// Converts; the path of the DXF in the temporary folder (the caller removes it once read),
// or empty with the reason in `error`. Blocks until the converter ends: call it from a
// worker thread. Setting `cancel` kills the converter and everything it started.
// Conversions run one at a time.
QString convertToDxf(const QString& dwgPath, QString* error = nullptr, QStringList* log = nullptr,
                     const std::atomic<bool>* cancel = nullptr);

}  // namespace DwgConvert
