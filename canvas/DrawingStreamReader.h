#pragma once
// The drawing file read a piece at a time by simdjson's On-Demand parser, straight into the
// document: no tree of the whole file is built, and only a piece of its bytes (a few
// megabytes, more when one object is larger) is held at once. Pieces end after a line
// break, which no valid JSON text has inside a string; the parser is resumed at the last
// member or entity object read whole. Images are decoded on the thread pool as they are
// read.
#include <QIODevice>
#include <QString>

class CadCanvas;

namespace MrvdDrawingFile {

// The usual size of a piece.
constexpr qsizetype kPieceBytes = qsizetype(8) << 20;

// Reads the drawing from `in` into the document of `canvas` (the caller settles the current
// layer, selections and history as after any reading). False, with
// the canvas untouched, for anything the parser refuses or cannot tell apart from what
// QJsonDocument reads (and for a JSON object that is no drawing): the caller then reads
// the file through the reference path, which opens it or words the refusal.
bool readPieces(CadCanvas& canvas, QIODevice* in, const QString& path,
                qsizetype pieceBytes = kPieceBytes);

}  // namespace MrvdDrawingFile
