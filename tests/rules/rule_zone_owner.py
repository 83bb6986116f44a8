"""A drawing's zone has one writer, canvas/CadCanvasZone.cpp, reached from the window through
mainwindow/MainWindowUtmZone.cpp: a zone written anywhere else could relabel a drawing's content
(every point moved by a zone's width) or leave undo without the zone of its step."""
from rules_common import grep

TITLE = "zona do desenho escrita fora do dono (canvas/CadCanvasZone.cpp, MainWindowUtmZone.cpp)"

# The owner itself: the canvas's writer and the window's one door to it.
OWNER = ["canvas/CadCanvasZone.cpp", "mainwindow/MainWindowUtmZone.cpp"]

PRODUCT = ["app", "base", "bench", "canvas", "documents", "forest", "fuzz", "gis", "help",
           "imagery", "mainwindow", "pdf", "perimeter", "points", "raster", "sigef", "symbology",
           "terrain", "tools"]

# fusoUtm assigned by any operator (through ".", "->" or a member function's own name), stepped
# with ++ or --, and the canvas's zone setters called as members (ZoneCheck::carryToZone, the
# plain conversion of a list of positions, is no setter).
ASSIGN = r"\bfusoUtm\s*(?:[-+*/%&|^]|<<|>>)?=(?!=)|\bfusoUtm\s*(?:\+\+|--)|(?:\+\+|--)\s*[\w.>-]*\bfusoUtm\b"
SETTER = r"(?:\.|->)\s*(?:takeZone|carryToZone|declareZone|setZoneOutsideHistory)\s*\("


def places(root):
    return grep(root, PRODUCT, ASSIGN + "|" + SETTER, exclude=OWNER)


EXCEPTIONS = [
    ("canvas/CadCanvas.h", "int fusoUtm = 0;", "the member itself: a new drawing has no zone"),
    ("canvas/DocumentSnapshot.h", "int fusoUtm = 0;",
     "an undo step's own copy of the zone, which it gives back with its content"),
    ("canvas/CadCanvasUndo.cpp", "s.fusoUtm = c.fusoUtm;",
     "an undo step records the zone it is taken in (undo swaps it back with the content)"),
    ("canvas/DrawingDocumentReader.h", "c.fusoUtm = fusoUtm_;",
     "opening a file: the zone saved with the content comes back with it, into the drawing read"),
    ("bench/anuencias.cpp", "c.takeZone(23);",
     "a benchmark's bare drawing without a window takes its zone through the owner while empty"),
    ("canvas/ClipboardZone.cpp", "scratch.takeZone(copiedZone);",
     "a paste's own unshown drawing of the clipboard's content takes the copy's zone while empty, "
     "to be converted as a drawing is"),
    ("mainwindow/ZoneContentCarry.cpp",
     "if (!c.carryToZone(zone, why, &o.keptLocal, restate)) return false;",
     "the one conversion with what a drawing states, run by FUSO (MainWindowUtmZone.cpp) and on "
     "a paste's unshown drawing of the clipboard"),
]

PLANT = ("mainwindow/gis/ShapefileImportCommand.cpp",
         "static void planted(CadCanvas* c) { c->fusoUtm = 22; }\n")
