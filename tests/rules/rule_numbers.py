"""Every number a person types is read by NumeroBr::ler (base/NumeroBr.h), one rule in both
programs; a text read from a file keeps its format's own rule, and each such reader is named
here with its format, so a second reader of typed numbers cannot come back unseen."""
import os

from rules_common import grep

TITLE = ("número lido fora do NumeroBr::ler: o que se digita passa por NumeroBr::ler; um "
         "leitor de arquivo entra na lista de exceções com o seu formato")

# Every folder of the product: the tests, benchmarks, fuzz targets and tools are no product.
NOT_PRODUCT = {"tests", "bench", "fuzz", "tools", "build", "docs", "scripts", "cmake"}

PATTERN = r"\b(toDouble|toFloat|strtod|stod|atof)\s*\("


def places(root):
    folders = sorted(d for d in os.listdir(root)
                     if os.path.isdir(os.path.join(root, d)) and not d.startswith(".")
                     and d not in NOT_PRODUCT and not d.startswith("build-"))
    return grep(root, folders, PATTERN) + reader_places(root)


def reader_places(root):
    """Where each reader of READERS reads through the one column reader: a reader that stops
    doing so leaves its entry with no place, and the check fails."""
    return grep(root, [path for path, _, _ in READERS], r"\bNumerosColuna::(ler|Juiz)\b")


JSON = "a JSON number of the program's own file (QJsonValue::toDouble reads no text)"
VARIANT = "a number the program stored in a QVariant (list item data, property): no text read"
SETTINGS = "a settings value the program wrote itself, in the C form (settings file format)"
ENV = "an environment variable of the test and time set-up, in the C form"
DMS = ("the parts of an angle (degrees, minutes, seconds) matched by its pattern: an angle has "
       "no thousands, so its one mark is the decimal one")

EXCEPTIONS = [
    # The one reader itself.
    ("base/NumeroBr.cpp", "plain.toDouble(&ok)", "the rule itself: its digits in the C form"),
    # Angles: their own forms, typed or read.
    ("base/CoordConvert.cpp", "nums[i] = parts[i].toDouble(&ok)", DMS),
    ("base/MatriculaAngles.cpp", "return text.toDouble(ok)",
     "the deed's packed angle graus.MMSS (120.3045): the point parts degrees from minutes and "
     "seconds, it is no decimal mark"),
    ("base/MatriculaAngles.cpp", "digits.mid(2, 2) + QLatin1Char('.')",
     "the seconds of the packed angle graus.MMSS, put together from its digits"),
    ("mainwindow/NumberTexts.cpp", "m.captured(", DMS),
    ("mainwindow/sigef/TableCells.cpp", "it.next().captured(0)", DMS),
    ("mainwindow/sigef/TableCells.cpp", "m.captured(", DMS + " (the SIGEF sheet's 48 41 44,967 W)"),
    ("mainwindow/sigef/SigefColarConferir.cpp", "QString(seg)", DMS + " (pasted SIGEF sheet)"),
    # The spin box rounds through its own text.
    ("base/NumberBoxRule.cpp", "QString::number(v, 'f', decimals).toDouble()",
     "rounds a value to the box's decimals through the program's own C text; nothing typed"),
    ("base/TimeFactor.cpp", "qEnvironmentVariable(environmentVariable).toDouble(&ok)", ENV),
    ("imagery/ImageLinks.cpp", "qEnvironmentVariable(", ENV),
    # JSON and QVariant numbers.
    ("canvas/CapturedJson.h", "double toDouble() const", "the JSON reader's own accessor"),
    ("canvas/SimdJsonView.h", "double toDouble() const;", "the JSON reader's own accessor"),
    ("canvas/SimdJsonView.cpp", "double Value::toDouble() const", "the JSON reader's own accessor"),
    ("canvas/DrawingEntityReaders.h", "v.toDouble()", JSON),
    ("canvas/MrvdJsonView.h", ".toDouble()", JSON),
    ("canvas/RasterLayerReader.h", "v.toDouble()", JSON),
    ("documents/RequerimentoJson.cpp", "v.toDouble(0.0)", JSON),
    ("canvas/LineRecords.cpp", "setElevation(c, i, v.toDouble());", JSON),
    ("imagery/Satellite.cpp", "xy.at(0).toDouble()", "the imagery catalogue's JSON numbers"),
    ("imagery/Satellite.cpp", "c.toDouble()", "the imagery catalogue's JSON numbers"),
    ("mainwindow/documents/ConfrontantesDialog.cpp", "v.toDouble()", JSON),
    ("mainwindow/documents/ConfrontantesDialog.cpp", "indexValue.toDouble()", JSON),
    ("mainwindow/imagery/PerimeterImageDialog.cpp", "itemData(k).toDouble()", VARIANT),
    ("mainwindow/imagery/PerimeterImageDialog.cpp", "currentData().toDouble()", VARIANT),
    ("mainwindow/terrain/DemPointsDialog.cpp", "step_->currentData().toDouble()", VARIANT),
    ("mainwindow/perimeter/FluxoImovel.cpp", "property(", VARIANT),
    ("mainwindow/perimeter/FluxoImovel.cpp", "p.toDouble(0)", JSON),
    ("mainwindow/perimeter/FluxoImovel.cpp", ".toDouble(qQNaN())", JSON),
    ("mainwindow/perimeter/FluxoImovel.cpp", "ev.toDouble()", JSON),
    ("mainwindow/perimeter/PerimetroJanela.cpp", "v.toDouble()", JSON),
    ("mainwindow/perimeter/PerimetroSessoes.cpp", "v.toDouble()", JSON),
    ("mainwindow/sigef/AltitudeEstimates.cpp", "m.value(QStringLiteral(",
     "a nearby point's numbers the program stored in a QVariantMap: no text read"),
    ("mainwindow/stamps/CarimboJson.cpp", "toDouble(", JSON),
    ("mainwindow/stamps/MrvdInfo.cpp", "v.toDouble()", JSON),
    ("perimeter/FeicoesCodigo.cpp", ".toDouble(0)", JSON),
    ("points/PointControlFile.cpp", "v.toDouble()", JSON),
    ("points/PointControlText.cpp", "v.toDouble()", JSON),
    ("sigef/CarBase.cpp", "p.at(0).toDouble()", "the CAR base's GeoJSON coordinates"),
    ("sigef/SigefBaseGeoJson.cpp", "v.toDouble()", "the SIGEF base's GeoJSON numbers"),
    ("symbology/SimbologiaJson.cpp", "toDouble()", JSON),
    # Settings.
    ("mainwindow/perimeter/PerimetroJanela.cpp", "Feicoes/limite", SETTINGS),
    ("mainwindow/printing/PrintDialogStamps.cpp", "text.trimmed().toDouble(&ok)", SETTINGS),
    ("mainwindow/signing/AssinarPdfDialog.cpp", "AssinarPdf/tamanho", SETTINGS),
    ("mainwindow/terrain/MdtCurvasDialog.cpp", "settings.value(", SETTINGS),
]

# Files of outside formats, each with its own rule.
FILES = [
    ("gis/DxfHelpers.cpp", "QLocale::c().toDouble(", "DXF group values, in the C form"),
    ("gis/ShpDbf.cpp", "s.toDouble(&ok)", "a dBase numeric field, in the C form"),
    ("mainwindow/bases/BasesList.cpp", "locale.toDouble(text)",
     "a base's \"Área certificada\" detail, in the locale its reader names"),
    ("mainwindow/sigef/SigefSpreadsheetImport.cpp", ".toDouble(&ok",
     "a SIGEF spreadsheet's E and N cells: one mark, the decimal one"),
    ("mainwindow/sigefimport/SigefMemorialPdf.cpp", "toDouble(",
     "the SIGEF memorial PDF's text: its azimuths' parts and its plain numbers"),
    ("pdf/PdfFontes.cpp", "t.toByteArray().toDouble(&ok)", "a PDF number token"),
    ("pdf/PdfPaginas.cpp", "t.toByteArray().toDouble(&ok)", "a PDF number token"),
    ("pdf/PdfSignObjects.cpp", "toDouble(&ok)", "a PDF number token"),
    ("points/ImportPontosReader.cpp", "QLocale::c().toDouble(s, &ok)",
     "a points-file cell its convention refuses, tested for an exponent past the doubles "
     "(1e999) so that it is counted apart; no value of it is kept"),
    ("points/EstacaoTotalReader.cpp", ".toDouble(&ok)",
     "a total station's export: a point or a comma is the decimal mark"),
    ("raster/ConnectionText.cpp", "b[i].toDouble(&ok)",
     "a map service's bounding box in its connection text, in the C form"),
    ("raster/CopiaOnline.cpp", "parts.at(", "the offline copy's folder name, written by the program"),
    ("sigef/SigefBaseGml.cpp", "toDouble(&ok", "GML coordinates, in the C form"),
    ("sigef/SigefBaseKml.cpp", "toDouble(&ok", "KML coordinates, in the C form"),
    ("sigef/SigefImport.cpp", "t.toDouble(&ok)", "a SIGEF file's number: one mark, the decimal one"),
    ("sigef/SigefImport.cpp", "m.captured(", "a SIGEF file's coordinates, in the C form"),
    ("sigef/SigefOdsSheets.cpp", "v.toDouble(&number)", "an ODS cell's office:boolean-value"),
    ("sigef/SigefRelatorio.cpp", "alt.toDouble()", "the SIGEF report's altitude: one mark, the decimal one"),
    ("sigef/SigefReturn.cpp", "toDouble(", "the SIGEF return file's numbers: one mark, the decimal one"),
    ("sigef/SigefStateBaseQuery.cpp", "texts[16].toDouble()", "the state base's area field, in the C form"),
    ("sigef/SnciBase.cpp", "text.toDouble(&ok)", "the SNCI base's area, in the C form"),
    ("symbology/SimbologiaQml.cpp", "texto.toDouble(&ok)", "a QML style file's number, in the C form"),
]

FOREST = [
    ("forest/ImportarArea.cpp", "partes.value(", "KML coordinates, in the C form"),
    ("forest/InventarioJson.cpp", "v.toDouble()", JSON),
    ("forest/Orcamento.cpp", "v.toDouble()", JSON),
    ("forest/Projeto.cpp", "toDouble()", JSON),
    ("forest/XlsxSimples.cpp", "v.toDouble()", "a number the program puts into its own XLSX: no text read"),
]

EXCEPTIONS += FILES + FOREST

# Readers of files and pasted columns that read every number by one convention decided from all
# their cells (base/NumerosColuna.h, over NumeroBr::ler): no read of their own left for the
# search to find; each with its convention and the test rows that hold it.
READERS = [
    ("forest/Coleta.cpp", "field CSV: decided from all the file's cells; undecided, refused in words",
     "forest_tst_coleta convencao(vírgula, ponto, mista, alturas, indecisa, lista de parcelas)"),
    ("mainwindow/sigef/SigefColarConferir.cpp",
     "pasted h and Sigma column: decided from all its cells; undecided, asked once",
     "sigef_tst_sigefcolar conferirColuna(h com vírgula … h indecisa), colunaIndecisaPerguntada"),
    ("gis/CotasCurvas.cpp", "contour labels: decided from all the drawing's labels; undecided, as "
     "typed", "gis_tst_cotas_curvas labelsOneReading"),
    ("points/ImportPontosReader.cpp",
     "points file: decided from all its data cells (a comma decimal anywhere: comma; else a point "
     "decimal: point), a comma-separated file the point, or as imposed; undecided, asked once by "
     "the import dialog, else refused in words; a refused cell counted and named by line and column",
     "points_tst_importpontos convencaoDoArquivo(mista, vírgula, ponto, ponto entre vírgulas, "
     "indecisa …), alturas(vírgula 2.5 … ponto abc); points_tst_importpontosdialog "
     "numerosDoArquivo, numerosIndecisosPerguntados"),
    ("mainwindow/stamps/TraverseFile.cpp",
     "deed typing file: its writer's point imposed on the 07= distances (the comma separates the "
     "fields, so a fifth field makes the line unreadable, counted and named by line); a start "
     "coordinate by its own marks, the point where they cannot tell",
     "mainwindow_stamps_tst_traverse_file lines(distance 2.5 … distance abc, fifth field, start "
     "with thousands, exponent easting); mainwindow_stamps_tst_traverse_window import(comma "
     "distances)"),
]

# Each reader's entry covers the places it reads through NumerosColuna; the census shows its
# convention and the test rows that hold it.
EXCEPTIONS += [(path, "NumerosColuna::", "%s — %s" % (convention, rows))
               for path, convention, rows in READERS]

PLANT = ("mainwindow/AppearanceDialog.cpp",
         "static double planted(const QString& s) { return s.toDouble(); }\n")
