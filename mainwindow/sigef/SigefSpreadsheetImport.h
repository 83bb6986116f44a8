#pragma once
// Reading a SIGEF data spreadsheet back into the SIGEF table window: all or nothing, the
// vertices must be the table's, every column passes the paste checks, UTM converted first.
#include <QString>
#include <QStringList>
#include <memory>

#include "sigef/SigefOdsImport.h"

struct SigefTableParts;
struct SigefDraft;
class MainWindow;

// The draft the spreadsheet gives for the table, or false with the refusal message.
bool sigefDraftFromSpreadsheet(const SigefTableParts& parts, SigefOdsImport::Planilha planilha,
                               SigefDraft* out, bool* convertedUtm, QString* message);
// Runs the whole import of a path; false when refused (nothing changed).
bool importSigefSpreadsheet(SigefTableParts& parts, MainWindow* window, const QString& path);
void installSpreadsheetImport(const std::shared_ptr<SigefTableParts>& parts, MainWindow* window);
// "a, b, … (9)": the first 8 entries, the count when there are more.
QString sigefCodeListSummary(const QStringList& codes);
