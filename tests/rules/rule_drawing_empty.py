"""Whether a drawing holds content has one meaning, `CadCanvas::holdsContent`
(canvas/CadCanvasZone.cpp): the zone's owner, paste and every "is it empty" question ask it. A
question of its own, testing some of the drawing's lists, disagrees with it on the lists it
leaves out (a drawing holding only an identification block was taken as empty by paste, which
then gave it the copy's zone the owner refused)."""
from rules_common import grep

TITLE = "desenho vazio perguntado fora de CadCanvas::holdsContent"

PRODUCT = ["app", "canvas", "documents", "forest", "gis", "mainwindow", "perimeter", "points",
           "sigef", "terrain", "imagery", "bench", "tools"]

LISTS = r"(?:polylines|surveyPoints|tables|textLabels|hatches|images|rasters|infoBlocks)"
EMPTY = r"\b" + LISTS + r"\s*(?:\.|->)\s*(?:empty|isEmpty)\s*\(\s*\)"
# Two of the drawing's lists tested for emptiness in one expression, or a helper by a name
# that asks the question again.
PATTERN = EMPTY + r".*" + EMPTY + r"|\b(?:holdsNothing|isEmptyDrawing|drawingIsEmpty)\s*\("


def places(root):
    return grep(root, PRODUCT, PATTERN)


EXCEPTIONS = [
    ("canvas/CadCanvasZone.cpp", "return !polylines.empty() || !surveyPoints.empty()",
     "the one definition itself"),
    ("canvas/CadCanvasZone.cpp", "!hatches.empty() || !images.empty() || !rasters.empty()",
     "the one definition itself, its second line"),
    ("canvas/CadCanvasView.cpp", "if (polylines.empty() && surveyPoints.empty() && tables.empty()",
     "drawingBounds: the box of what has vector extent (images and rasters are placed by their "
     "own corners), no question of emptiness"),
    ("canvas/CadCanvasView.cpp", "hatches.empty() && infoBlocks.empty())",
     "drawingBounds, its second line"),
    ("gis/DxfDrawing.cpp", "return c.polylines.empty() && c.surveyPoints.empty()",
     "what a DXF can hold: images and rasters are left out of it and counted, so a drawing of "
     "those alone writes no file"),
    ("gis/DxfDrawing.cpp", "c.hatches.empty() && c.tables.empty() && c.infoBlocks.empty();",
     "what a DXF can hold, its second line"),
]

PLANT = ("mainwindow/commands/ClipboardCommands.cpp",
         "static bool planted(const CadCanvas& c) { return c.polylines.empty() && "
         "c.infoBlocks.empty(); }\n")
