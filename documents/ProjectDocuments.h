#pragma once
// What the document commands share: the folder each project's documents were last saved
// in, the bare INCRA credential code, and the month names of the signature dates.
#include <QString>
#include <QStringList>

// "PastaDocumentosPorProjeto/" and the SHA-1 of the project's identity: its file path in
// normal form, or its name while it was never saved.
QString projectDocumentsKey(const QString& filePath, const QString& drawingName);
// The remembered folder when it still exists, else the desktop.
QString projectDocumentsFolder(const QString& filePath, const QString& drawingName);
// Remembers the folder of `outputFile`; an empty file changes nothing.
void setProjectDocumentsFolder(const QString& filePath, const QString& drawingName,
                               const QString& outputFile);
// The last run of 3 or 4 ASCII letters or digits standing alone, upper-cased; the trimmed
// text when there is none or it is the whole text.
QString codigoIncraLimpo(const QString& text);

// "janeiro" … "dezembro", for "%1 de %2 de %3".
const QStringList& mesesPortugues();
