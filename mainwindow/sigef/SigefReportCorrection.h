#pragma once
// Correcting the SIGEF table from a SIGEF analysis report printed to PDF: stored altitudes
// into "h", missing CNS codes from rows of the same registration, the neighbours that
// cannot be fixed marked red, and everything else listed for the user.
#include <QList>
#include <QString>
#include <memory>

#include "sigef/SigefRelatorio.h"

struct SigefTableParts;
class MainWindow;

// Applies the findings to the table; the summary the user is shown.
QString applySigefReport(SigefTableParts& parts, const QList<SigefRelatorio::Achado>& findings);
void correctFromSigefReport(SigefTableParts& parts, MainWindow* window, const QString& path);
void installReportCorrection(const std::shared_ptr<SigefTableParts>& parts, MainWindow* window);
