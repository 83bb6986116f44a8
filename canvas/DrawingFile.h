#pragma once
// The drawing file read and written without a QJsonDocument in between: simdjson's
// On-Demand parser a piece at a time straight into the document, and a writer that streams
// the indented text into the file. Both give what the whole-document path gives (kept
// below as the reference), the same bytes on saving, the same document or the same
// refusal on reading.
#include <QByteArray>
#include <QDir>
#include <QIODevice>
#include <QString>

class CadCanvas;

namespace MrvdDrawingFile {

// Writes the document as indented JSON into `out`; false when a write failed.
bool write(CadCanvas& canvas, QIODevice* out, const QDir& drawingDir);
// The document read from the file at `path`, a piece at a time; a file the pieces do not
// read is read whole through the reference path, so every file it reads opens and every
// refusal is worded the same, up to a size the whole document may take in memory (a larger
// one is refused in words). An allocation that fails is a refusal too, never an end of
// the program.
bool readFile(CadCanvas& canvas, const QString& path, QString* error);
// The same from bytes in memory, in pieces of `pieceBytes` (the tests cut small ones);
// `wholePath` tells whether the bytes went the reference way.
bool read(CadCanvas& canvas, const QByteArray& bytes, const QString& path, QString* error,
          qsizetype pieceBytes = qsizetype(8) << 20, bool* wholePath = nullptr);

// The reference path: the whole file as one QJsonObject.
bool saveViaDom(CadCanvas& canvas, const QString& path, QString* error);
bool readViaDom(CadCanvas& canvas, const QByteArray& bytes, const QString& path, QString* error);

// The block library as the whole-document path writes it, for the writer's tests.
QByteArray blockLibraryViaDom();

// The file's bytes.
bool readWholeFile(const QString& path, QByteArray* bytes, QString* error);

}  // namespace MrvdDrawingFile
