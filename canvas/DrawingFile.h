#pragma once
// The drawing file read and written without a QJsonDocument in between: a simdjson
// parse straight into the document, and a writer that streams the indented text into
// the file. Both give what the whole-document path gives (kept below as the reference),
// the same bytes on saving, the same document or the same refusal on reading.
#include <QByteArray>
#include <QDir>
#include <QIODevice>
#include <QString>

class CadCanvas;

namespace MrvdDrawingFile {

// Writes the document as indented JSON into `out`; false when a write failed.
bool write(CadCanvas& canvas, QIODevice* out, const QDir& drawingDir);
// The document read from `bytes`; a file simdjson cannot take is read through the
// reference path, so every file it reads opens and every refusal is worded the same.
// The bytes are let go once parsed: a caller that hands over its only copy does not
// keep the file and the parsed tree in memory together with the document.
bool read(CadCanvas& canvas, QByteArray bytes, const QString& path, QString* error);

// The reference path: the whole file as one QJsonObject.
bool saveViaDom(CadCanvas& canvas, const QString& path, QString* error);
bool readViaDom(CadCanvas& canvas, const QByteArray& bytes, const QString& path, QString* error);

// The block library as the whole-document path writes it, for the writer's tests.
QByteArray blockLibraryViaDom();

// The file's bytes with room after them for the parser's wide reads.
bool readWholeFile(const QString& path, QByteArray* bytes, QString* error);

}  // namespace MrvdDrawingFile
