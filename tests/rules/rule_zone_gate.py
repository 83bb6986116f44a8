"""Every command that adds content to a drawing from outside coordinates passes the zone gate:
the function that adds it judges the data against the drawing's zone strip (and carries it
into the drawing's zone) through the gate's calls, so no import can move a survey by a zone's
width; content made from the drawing's own coordinates is listed with its reason."""
import re

from rules_common import Hit, read_code, source_files

TITLE = "conteúdo entra no desenho sem passar pela porta do fuso (ZoneCheck / ClipboardZone)"

# The canvas calls that put positions into a drawing.
ADDERS = re.compile(
    r"\b(addSurveyPoints|addPolylines|addImportedObjects|addImportedLines|addTextLabels|addHatches"
    r"|addLayerPolygons|addImage|addRaster|addOnlineRaster|pasteAtCoordinate|pasteClipboardRasters"
    r"|startPaste|appendPolyline)\s*\("
    # A drawing's own lists, written straight (the canvas pointers' names of the window).
    r"|\b(c|cv|canvas|target|drawing|desenho)\s*(->|\.)\s*"
    r"(surveyPoints|polylines|rasters|images|textLabels|hatches|tables)\s*\.\s*(push_back|emplace_back)\s*\(")
# The gate: the strip judgement (and the carrying into the drawing's zone) of outside data.
GATE = re.compile(
    r"\bZoneCheck::(carryToZone|fitsZone|fitsZoneUtm)\s*\(|\bClipboardZone::carryTo\s*\(")
NAMESPACE = re.compile(r"\b(namespace\b[^;{]*|extern\s+\"\"\s*)$")


def _bodies(code):
    """(first, last) line indices of each outermost block that is no namespace: a function's
    body (with its lambdas) or a class's."""
    spans, kinds, start = [], [], None
    for i, line in enumerate(code):
        for pos, ch in enumerate(line):
            if ch == "{":
                before = line[:pos].rstrip() or (code[i - 1].rstrip() if i else "")
                kind = "ns" if NAMESPACE.search(before) else "blk"
                if kind == "blk" and "blk" not in kinds:
                    start = i
                kinds.append(kind)
            elif ch == "}" and kinds:
                kind = kinds.pop()
                if kind == "blk" and "blk" not in kinds:
                    spans.append((start, i))
    return spans


def places(root):
    hits = []
    for path in source_files(root, ["mainwindow", "gis", "perimeter"], (".cpp",)):
        original, code = read_code(root, path)
        spans = _bodies(code)
        for i, line in enumerate(code):
            if not ADDERS.search(line):
                continue
            span = next(((a, b) for a, b in spans if a <= i <= b), (i, i))
            body = "\n".join(code[span[0]:span[1] + 1])
            gate = GATE.search(body)
            text = original[i].strip()
            if gate:
                text += "    ⟵ porta: " + gate.group(0).rstrip("( ")
            hits.append(Hit(path, i + 1, text))
    return hits


_OWN = "made from the drawing's own coordinates: nothing from outside enters"
EXCEPTIONS = [
    ("*", "⟵ porta: ", "passes the gate in the function that adds it"),
    ("gis/DxfDrawing.cpp", "canvas.add", "a DXF opens in a drawing of its own, without a zone: "
     "nothing enters a drawing that has one"),
    ("mainwindow/bases/BasesInsert.cpp", "c->add", "parcels within 7 km of a perimeter the user "
     "picks in the drawing, converted in the drawing's zone (BasesCommand.cpp asks it)"),
    ("mainwindow/commands/SymbolCommand.cpp", "addHatches", _OWN),
    ("mainwindow/commands/ToolCommands.cpp", "addPolylines", _OWN),
    ("mainwindow/imagery/CroquiCommand.cpp", "addImage", "the sketch's picture placed at a "
     "frame the user draws in the drawing"),
    ("mainwindow/imagery/OnlineLayerSource.cpp", "addOnlineRaster", "an online layer covers the "
     "world: it is warped into the drawing's own zone over the drawing's area, never beyond it"),
    ("mainwindow/modules/DesenhoHostAdding.cpp", "c->add", "module content in the drawing's "
     "coordinates: the host hands the module the drawing's zone (escolherFuso)"),
    ("mainwindow/perimeter/DesmembrarArea.cpp", "addImportedObjects", _OWN),
    ("mainwindow/perimeter/PerimetroInsercao.cpp", "c->add", "the smart perimeter's points were "
     "carried into the drawing's zone, strip judged, by levarPontos/levarSessao "
     "(PerimetroComando.cpp) before its window opened"),
    ("mainwindow/points/CreateSurveyPointAt.cpp", "addSurveyPoints", "a point typed or clicked "
     "in the drawing's own coordinates"),
    ("mainwindow/points/ImportEstacaoTotalCommand.cpp", "c->add", "the total-station dialog "
     "judged the strip (EstacaoTotalDialogResultado.cpp, ZoneCheck::carryToZone) before OK; "
     "`levar` carries the same points"),
    ("mainwindow/sigef/CotarCommand.cpp", "addTextLabels", _OWN),
    ("mainwindow/sigefimport/SigefMemorialLabels.cpp", "addTextLabels", "labels at vertices the "
     "SIGEF import already let in"),
    ("mainwindow/sigefimport/SigefWall.cpp", "c->add", "the SIGEF wall's points and lines come "
     "from the import's vertices, judged in SigefImportCommand.cpp"),
    ("mainwindow/stamps/InsercaoCarimbo.cpp", "drawing->add", "the stamp, placed where the user "
     "clicks"),
    ("mainwindow/stamps/TraverseWindow.cpp", "c->add", "a deed traverse typed from a start the "
     "user gives in the drawing's coordinates"),
    ("mainwindow/terrain/InsertMalhaCommand.cpp", "cv->add", _OWN),
    ("mainwindow/terrain/MdtCurvasDialog.cpp", "target->add", "contours of an elevation model "
     "already in the drawing (its raster passed the gate)"),
    ("mainwindow/terrain/ToolLayer.cpp", "addSurveyPoints", "points a terrain tool computes from "
     "the drawing's rasters and lines"),
]

PLANT = ("mainwindow/gis/KmlCommands.cpp",
         "\nvoid plantedImport(CadCanvas& c, const std::vector<QPointF>& fora) {\n"
         "  c.addPolylines({fora}, QStringLiteral(\"0\"), true);\n}\n")
