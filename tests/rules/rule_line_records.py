"""What the drawing records about a line (its contour elevation) lives at the line's index beside
it and is carried by canvas/LineRecords.h: every place that writes the drawing's list of lines
or a line's vertices is listed here, with why its lines' records stay right. A writer that adds,
removes, reorders or splits lines without the carrier leaves a record on the wrong line (an
elevation lost, or given to the line that takes the index); an edit in place keeps the index,
so the record stays with its line. A new writer must say which it is."""
from rules_common import grep

TITLE = "linhas ou vértices do desenho escritos sem o carregador dos registros (canvas/LineRecords.h)"

# Every folder that can reach the drawing (the layers below the canvas cannot); the benchmarks
# build their bare drawings line by line and hold no records.
PRODUCT = ["app", "canvas", "documents", "forest", "fuzz", "gis", "imagery", "mainwindow",
           "perimeter", "points", "sigef", "terrain", "tools"]

# The carrier itself.
OWNER = ["canvas/LineRecords.cpp", "canvas/LineRecords.h", "canvas/PositionKeys.*"]

# The drawing's list reached bare (inside the canvas) or through a drawing's usual names.
_OF = r"(?<![\w.>])(?:(?:c|canvas|desenho|target|cv|this|d)\s*(?:\.|->)\s*)?"
_LIST = _OF + (r"\bpolylines\s*(?:\.|->)\s*(?:push_back|emplace_back|erase|insert|clear|resize"
               r"|pop_back|swap|assign|removeAt)\s*\(")
_WHOLE = (r"(?:(?<![\w.>])(?:c|canvas|desenho|target|cv|this|d)\s*(?:\.|->)\s*|^\s*)"
          r"polylines\s*=(?!=)")
_VERTICES = _OF + (r"\bpolylines\s*\[[^\]]*\]\s*(?:\[[^\]]*\]\s*)?(?:(?:[-+*/]?=)(?!=)|\.\s*(?:append"
                   r"|insert|removeAt|remove|erase|replace|prepend|clear|resize|push_back|pop_back"
                   r"|removeLast|removeFirst|swap|move|emplace_back|data|first|last)\s*\()")
_CALL = r"\b(?:swap|apagarIndices|reorderIndices)\s*\(\s*(?:\w+\s*(?:\.|->)\s*)?polylines\b"
# A line taken by a reference that can write it.
_REF = (r"(?<!const )(?<!::)(?:\bauto|\bVertices|CadCanvas::Vertices)\s*&\s*\w+\s*[=:]\s*"
        r"(?:\w+\s*(?:\.|->)\s*)?polylines\b")

# The records' own list, read or written anywhere but the carrier; and a record found by where
# its line lies (the file's key), anywhere but the carrier's reading and writing of the file.
_RECORDS = r"\bpolylineElevations\b|\bPositionKeys::lineKey\b|\blineKey\s*\("

PATTERN = "|".join([_LIST, _WHOLE, _VERTICES, _CALL, _REF, _RECORDS])


def places(root):
    return grep(root, PRODUCT, PATTERN, exclude=OWNER)


_APPENDS = "a new line at the end: no record, or the one the carrier sets right after"
_IN_PLACE = "the line's vertices changed in place: it keeps its index, so its record stays"

EXCEPTIONS = [
    # The list's own structure: each goes through the carrier.
    ("canvas/CadCanvasTools.cpp", "polylines.push_back(vertices);",
     "appendPolyline, the tools' one way to add a line: LineRecords::setElevation gives a copy "
     "or piece the elevation it passes"),
    ("canvas/CadCanvas.h", "polylines.push_back(std::move(o.points));",
     "addImportedLines: " + _APPENDS + " (ImportedLine::elevation)"),
    ("canvas/CadCanvasDocument.cpp", "polylines.push_back(toVertices(o.points));",
     "addImportedObjects: " + _APPENDS + " (ImportedObject::elevation)"),
    ("canvas/CadCanvasDocument.cpp", "polylines.push_back(toVertices(p));",
     "addPolylines: " + _APPENDS),
    ("canvas/CadCanvasDocument.cpp", "polylines.push_back(ring);", "addLayerPolygons: " + _APPENDS),
    ("canvas/CadCanvasDocument.cpp", "polylines.push_back(toVertices(l));",
     "addLayerPolygons: " + _APPENDS),
    ("canvas/CadCanvasOrder.cpp", "apagarIndices(polylines, a);",
     "removePolylineIndices, every removal's one path: LineRecords::linesRemoved beside it"),
    ("canvas/CadCanvasOrder.cpp", "reorderIndices(c.polylines, selection, toEnd);",
     "bring to front / send to back: LineRecords::linesReordered with the same new positions"),
    ("canvas/CadCanvasBlockTools.cpp", "d.polylines.push_back(std::move(p));",
     "a copy of the selection (Copiar, blocks): each copied line takes its elevation along "
     "(ClipboardPolyline::elevation) and appendPolyline gives it to the copy"),
    ("canvas/CadCanvasUndo.cpp", "swap(c.polylines, s.polylines);",
     "undo and redo swap the lines and polylineElevations together"),
    ("canvas/DrawingDocumentReader.h", "c.polylines = std::move(pl_);",
     "opening a file: LineRecords::takeFromFile puts the stored elevations on their lines"),
    ("canvas/CadCanvas.h", "CadList<double> polylineElevations;", "the records' list itself"),
    ("canvas/DocumentSnapshot.h", "CadList<double> polylineElevations;",
     "an undo step's copy of the records, given back with its lines"),
    ("canvas/CadCanvasUndo.cpp", "s.polylineElevations = c.polylineElevations;",
     "an undo step takes the records with the lines"),
    ("canvas/CadCanvasUndo.cpp", "swap(c.polylineElevations, s.polylineElevations);",
     "undo and redo give the records back with the lines"),
    # Vertices written in place.
    ("canvas/SelectionTransform.h", "c.polylines[i] = std::move(v);",
     "move, rotate, scale, align: " + _IN_PLACE),
    ("canvas/SelectionTransform.h", "polylines.clear();",
     "the staged list of mapped lines, not the drawing's (a parameter named polylines)"),
    ("canvas/CadCanvasDocument.cpp", "polylines[std::size_t(index)] = vertices;",
     "setObjectGeometry (the vertex table, the perimeter tools): " + _IN_PLACE),
    ("canvas/CadCanvasLengthen.cpp", "polylines[std::size_t(index)] = copy;",
     "lengthen: " + _IN_PLACE),
    ("canvas/CadCanvasPolyline.cpp", "c.polylines[std::size_t(index)].append(first);",
     "closing a polyline: " + _IN_PLACE),
    ("canvas/CadCanvasTrim.cpp", "polylines[std::size_t(poly)] = v;",
     "extend, cut tip, quick end trim: " + _IN_PLACE),
    ("canvas/CadCanvasTrim.cpp", "polylines[std::size_t(poly)] = out;",
     "a trimmed end or cut tip: " + _IN_PLACE),
    ("canvas/CadCanvasTrim.cpp", "polylines[std::size_t(T)] = pieces.front();",
     "trim: the first piece keeps the line's index and record, the others are appended with its "
     "elevation"),
    ("canvas/CadCanvasVertexEdit.cpp", "c.polylines[std::size_t(poly)] = v;",
     "vertex insert and removal: " + _IN_PLACE),
    ("canvas/CadCanvasPointer.cpp", "Vertices& v = polylines[std::size_t(dragObject)];",
     "a grip drag: " + _IN_PLACE),
    ("canvas/CadCanvasZone.cpp", "CadCanvas::Vertices& v = d.polylines[i];",
     "the zone conversion carries each line's positions: " + _IN_PLACE),
]

# A vertex writer and a list writer, each with no word on the records.
PLANT = ("canvas/CadCanvasJoin.cpp",
         "static void planted(CadCanvas& c) { c.polylines[0][1] += QPointF(1, 0); }\n")
PLANTS = [PLANT, ("mainwindow/terrain/MdtCurvasDialog.cpp",
                  "static void planted(CadCanvas* c) { c->polylines.erase(c->polylines.begin()); }\n")]
