"""A drawing's positions leave it with a longitude and latitude through one checked conversion,
`ZoneCheck::geographicOf` (base/ZoneCheckUtm.cpp), which refuses what the import gate would
refuse (beyond the zone's widened strip or the country, local figures): an output converting
on its own wrote a local square as a place near the South Pole, "exportado"."""
from rules_common import grep

TITLE = "UTM convertido em longitude/latitude fora da conversão conferida (ZoneCheck::geographicOf)"

FOLDERS = ["mainwindow", "gis", "documents", "forest", "perimeter"]

PATTERN = r"\butmToGeo\s*\(|\butmSouthToGeographic\s*\("


def places(root):
    return grep(root, FOLDERS, PATTERN)


EXCEPTIONS = [
    ("mainwindow/NumberTexts.cpp", "CoordConvert::utmToGeo({utm.x(), utm.y(), zone}",
     "the plain series behind utmSouthToGeographic, for the callers below, none an output"),
    ("mainwindow/NumberTexts.*", "QPointF utmSouthToGeographic(const QPointF& utm, int zone)",
     "its declaration and definition"),
    ("mainwindow/MainWindowUtmZone.cpp", "const QPointF geo = utmSouthToGeographic(mean, zone);",
     "the state a drawing's mean lies in, to warn of a zone that does not fit it"),
    ("mainwindow/bases/BasesLoad.cpp", "utmSouthToGeographic(ctx->centre",
     "the area asked of the parcel server around a perimeter (a request, no output)"),
    ("mainwindow/bases/BasesCommand.cpp", "utmSouthToGeographic(",
     "the area and state asked of the parcel server (a request, no output)"),
    ("mainwindow/imagery/ImageLinkCommands.cpp", "CoordConvert::utmToGeo(",
     "the place an imagery link opens at (a request, no output)"),
    ("mainwindow/imagery/BackgroundBar.cpp", "CoordConvert::utmToGeo(",
     "the state of the view, to offer its imagery (a request, no output)"),
    ("mainwindow/imagery/OnlineLayerDialog.cpp", "CoordConvert::utmToGeo(",
     "the centre an online layer is asked around (a request, no output)"),
    ("mainwindow/terrain/CoordinateConverter.cpp", "g = CoordConvert::utmToGeo({e, n, zone}, from);",
     "the converter of typed coordinates, which judges the result's zone itself and says so"),
    ("mainwindow/modules/ModuleHost.cpp", "return utmSouthToGeographic(utm, fuso);",
     "the modules' conversion service, for their own work in the drawing's zone"),
    ("mainwindow/perimeter/PerimetroJanela.cpp", "CoordConvert::utmToGeo(u, CoordConvert::Sirgas2000);",
     "the state of a perimeter's mean, to offer its imagery servers (a request, no output)"),
    ("mainwindow/points/TypedPointCommands.cpp", "CoordConvert::utmToGeo(utm);",
     "the history's echo of a point just typed in the drawing's zone"),
    ("gis/ShpImport.cpp", "CoordConvert::utmToGeo(u, CoordConvert::Sirgas2000);",
     "reading a shapefile asked in degrees: positions entering, which the gate judges"),
    ("forest/ImportarArea.cpp", "CoordConvert::utmToGeo(u, CoordConvert::Sirgas2000);",
     "reading a stand's area: positions entering, judged by the zone of their area"),
    ("forest/AreaDoTalhao.cpp", "CoordConvert::utmToGeo(u, CoordConvert::Sirgas2000);",
     "a stand carried into its own zone to measure its area, no output of a place"),
]

PLANT = ("mainwindow/documents/AnuenciaFiles.cpp",
         "static QPointF planted(const QPointF& p) { return utmSouthToGeographic(p, 23); }\n")
