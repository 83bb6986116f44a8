"""Every whole number a person types is read by the one rule too (NumeroBr::lerInteiro,
base/NumeroBrInteiro.h), through the program's whole-number box (MrvdSpinBox) or prompt
(MrvdInput::getInt): a plain QSpinBox or QInputDialog::getInt drops the decimal mark and
takes "2,5" for 25, and toInt() of a typed text reads "1.234" as nothing. A text read from a
file keeps its format's own rule, and each such reader is named here with its format."""
from rule_numbers import places as _unused  # noqa: F401  (same product folders)
from rule_numbers import NOT_PRODUCT  # noqa: F401
import os

from rules_common import grep

TITLE = ("número inteiro lido fora do NumeroBr::lerInteiro: o que se digita passa pela regra "
         "(MrvdSpinBox, MrvdInput::getInt); um leitor de arquivo entra na lista de exceções "
         "com o seu formato")

READS = (r"\b(toInt|toUInt|toLongLong|toULongLong|toShort|toUShort|toLong|toULong|atoi|atol"
         r"|atoll|stoi|stol|stoll|stoul|stoull|strtol|strtoul|strtoll|strtoull)\s*\(")
BOXES = (r"\bnew\s+QSpinBox\b|\bpublic\s+QSpinBox\b|^\s*QSpinBox\s+\w+\s*[;({]"
         r"|\bQInputDialog::getInt\b|\bQInputDialog::IntInput\b")
PATTERN = READS + "|" + BOXES


def places(root):
    folders = sorted(d for d in os.listdir(root)
                     if os.path.isdir(os.path.join(root, d)) and not d.startswith(".")
                     and d not in NOT_PRODUCT and not d.startswith("build-"))
    return grep(root, folders, PATTERN)


VARIANT = "a number the program stored in a QVariant (item or combo data, property): no text read"
SETTINGS = "a settings value the program wrote itself (settings file format)"
JSON = "a JSON number of the program's own file (QJsonValue::toInt reads no text)"
HTTP = "an HTTP status or header, digits by the protocol's own rule"
OWN = "digits of a name or tag the program makes itself (P12, info roles, copy folders)"
DATE = "a date's parts matched by its pattern: a date has no thousands and no decimals"
ZONE = "a UTM zone's two digits matched in a projection or label text"
PDF = "a PDF number token or object number, digits by the PDF format's rule"
QML = "a QML style file's colour parts, in the C form"
READERS = "a file reader mended on its own, its format named: "

EXCEPTIONS = [
    ("base/AtomicFile.cpp", "property(kWritten)", VARIANT),
    ("base/MatriculaAngles.cpp", "m.captured(1).toInt(&ok)",
     "the degrees of the deed's packed angle graus.MMSS, matched by its pattern"),
    ("base/MatriculaAngles.cpp", "digits.left(2).toInt()",
     "the minutes of the deed's packed angle graus.MMSS"),
    ("base/MrvdMsg.cpp", "kind.toInt()", VARIANT),
    ("base/NetLimits.cpp", "ContentLengthHeader", HTTP),
    ("base/SettingsIni.cpp", "toUShort(&ok, 16)", "a settings file's \\xNNNN escape, in hexadecimal"),
    ("base/SettingsIni.cpp", "a[0].toInt()", SETTINGS + ": @Rect, @Size and @Point values"),
    ("canvas/CadCanvasInfoBlock.cpp", ".captured(1).to", OWN),
    ("documents/ConfrontantesIO.cpp", "s.toInt(&ok)",
     "the neighbours' table file (CSV): its vertex numbers, plain digits"),
    ("documents/MemorialHtml.cpp", "toInt(",
     "a DOCX template's w:line, w:firstLine, w:sz and w:w attributes, in the C form"),
    ("documents/RequerimentoJson.cpp", "v.toInt(0)", JSON),
    ("forest/JanelaDuduridezCubagem.cpp", "data(Qt::UserRole).toInt(", VARIANT),
    ("forest/JanelaDuduridezOrcamento.cpp", "data(Qt::UserRole).toInt()", VARIANT),
    ("forest/ListaLinks.cpp", ".toInt(&ok)", "the saved links list file, written by the program"),
    ("forest/Operacoes.cpp", "toLongLong(&ok, 10)", OWN + ": the copy number of a file name"),
    ("forest/Orcamento.cpp", "it.key().toInt(&ok, 10)",
     "a JSON key the program wrote: the helper count of the productivity table"),
    ("forest/ProcessamentoTalhoes.cpp", ".captured(", DATE + " (the planting date)"),
    ("forest/Projeto.cpp", ".toInt(0)", JSON),
    ("gis/DxfHelpers.cpp", "toUInt(&ok, 16)", "a DXF text's \\U+NNNN escape, in hexadecimal"),
    ("imagery/Croqui.cpp", "status.toInt()", HTTP),
    ("imagery/ImageLinks.cpp", "HttpStatusCodeAttribute", HTTP),
    ("imagery/LinkList.cpp", "parts.at(2).toInt(&ok)", "the saved links list file, written by the program"),
    ("base/ZoneName.cpp", "m.captured(1).toInt()",
     ZONE + " (the one reader of zone names: points files, .prj, forest areas)"),
    ("base/ZoneName.cpp", "captured(1).toInt())", "an EPSG code's digits matched in a WKT or "
     "a zone name (EPSG:31983, AUTHORITY[\"EPSG\",\"31983\"])"),
    ("imagery/SatelliteDialog.cpp", "data.value(1).toInt(", VARIANT),
    ("imagery/SavedServer.cpp", "toInt()", SETTINGS + ": the saved servers list"),
    ("mainwindow/AppearanceDialog.cpp", "currentData(Qt::UserRole).toInt()", VARIANT),
    ("mainwindow/MainWindowLooks.cpp", "Aparencia/mira", SETTINGS),
    ("mainwindow/UtmZone.cpp", "Fuso/ultimo", SETTINGS),
    ("mainwindow/UtmZone.cpp", "m.captured(1).toInt()", ZONE + " (\"UTM 22S\")"),
    ("mainwindow/UtmZone.cpp", "currentData().toInt()", VARIANT),
    ("mainwindow/bases/BasesCommand.cpp", "currentData().toInt()", VARIANT),
    ("mainwindow/bases/BasesList.cpp", "name.mid(", "a public base's file name code, by its own rule"),
    ("mainwindow/bases/BasesList.cpp", "data(Qt::UserRole).toInt()", VARIANT),
    ("mainwindow/sigef/PlainVertexTableDialog.cpp", "data(kFillRowRole).toInt(&ok)", VARIANT),
    ("mainwindow/commands/FeatureProperties.cpp", "data(Qt::UserRole).toInt()", VARIANT),
    ("mainwindow/commands/StyleBoxSizeKeeper.cpp", "property(", VARIANT),
    ("mainwindow/documents/ChecklistDialog.cpp", ".toInt(0)", JSON),
    ("mainwindow/documents/ConfrontanteLabelsRewrite.cpp", "toInt(&ok)", OWN),
    ("mainwindow/documents/InsertConfrontantes.cpp", "infoRole.section(", OWN),
    ("mainwindow/documents/MemorialDialog.cpp", "currentData().toInt()", VARIANT),
    ("mainwindow/documents/MemorialDialog.cpp", "Memorial/selo", SETTINGS),
    ("mainwindow/documents/MemorialOutputs.cpp", "currentData().toInt()", VARIANT),
    ("mainwindow/gis/ShapefileImportCommand.cpp", "m.captured(1).toInt()", ZONE + " (a .prj)"),
    ("mainwindow/imagery/OnlineLayerDialog.cpp", "HttpStatusCodeAttribute", HTTP),
    ("mainwindow/imagery/PerimeterImageDialog.cpp", "Recorte/margem", SETTINGS),
    ("mainwindow/modules/DesenhoHostProperty.cpp", ".toInt(0)", JSON),
    ("mainwindow/perimeter/FluxoImovel.cpp", "property(", VARIANT),
    ("mainwindow/perimeter/PerimetroComando.cpp", "data(Qt::UserRole).toInt()", VARIANT),
    ("mainwindow/perimeter/PerimetroJanela.cpp", "Feicoes/sateliteOpacidade", SETTINGS),
    ("mainwindow/points/CreateSurveyPointAt.cpp", "m.captured(1).toInt(&ok)", OWN),
    ("mainwindow/points/EstacaoTotalDialog.cpp", "data(Qt::UserRole", VARIANT),
    ("mainwindow/points/EstacaoTotalDialogCaderneta.cpp", "data(Qt::UserRole", VARIANT),
    ("mainwindow/points/EstacaoTotalDialogCartoes.cpp", "return d.toInt();", VARIANT),
    ("mainwindow/points/ImportPontosDialog.cpp", "currentData().toInt()", VARIANT),
    ("mainwindow/points/ImportPontosDialogModelos.cpp", "toInt(", JSON + " (the saved import models)"),
    ("mainwindow/points/ImportPontosDialogTabela.cpp", "itemData(indice).toInt()", VARIANT),
    ("mainwindow/points/PointCodes.cpp", "m.captured(3).toLongLong(&ok)",
     "the serial digits of a point's code (ABC-M-0042): a name's part, no number typed"),
    ("mainwindow/printing/PrintDialogPreview.cpp", "currentData().toInt()", VARIANT),
    ("mainwindow/printing/PrintDialogRun.cpp", "currentData().toInt()", VARIANT),
    ("mainwindow/sigef/CotarCommand.cpp", "s->value(", SETTINGS),
    ("mainwindow/sigef/GapFill.cpp", "open.toInt()", VARIANT),
    ("mainwindow/sigef/SigefColarConferir.cpp", "m.captured(1).toInt()",
     READERS + "text pasted from a SIGEF sheet, the degrees and minutes of its angles"),
    ("mainwindow/sigef/SigefSpreadsheetImport.cpp", "meridianoCentral.toInt(&ok, 10)",
     "a SIGEF spreadsheet's central meridian cell: plain digits"),
    ("mainwindow/signing/AssinarPdfDialog.cpp", "AssinarPdf/selo", SETTINGS),
    ("mainwindow/stamps/StampCommands.cpp", "toInt()", VARIANT),
    ("mainwindow/terrain/CoordinateConverter.cpp", "currentData().toInt()", VARIANT),
    ("mainwindow/terrain/DemPointsDialog.cpp", "currentData().toInt()", VARIANT),
    ("mainwindow/terrain/MdtCurvasDialog.cpp", "MDT/mestraACada", SETTINGS),
    ("pdf/*.cpp", "to", PDF),
    ("points/EstacaoTotalReader.cpp", "toLongLong(&ok", "a total station's export: its angle and "
     "distance fields, digits by the instrument's format"),
    ("points/EstacaoTotalReader.cpp", "toInt(&ok", "a total station's export: the minutes and "
     "seconds of its packed angles"),
    ("points/PointControlFile.cpp", "m.capturedView(3).toInt(&ok)",
     "the point control file's codes (ABC-M-0042), written by the program"),
    ("raster/CopiaOnline.cpp", "parts.at(1).toInt()", OWN + ": the offline copy's folder name"),
    ("raster/CopiaOnline.cpp", "m.captured(", DATE + " (the offline copy's folder name)"),
    ("raster/GdalEpsg.cpp", "t.mid(i).toInt(&ok)", "a WKT's EPSG authority code, plain digits"),
    ("raster/GdalWriteCheck.cpp", "QByteArray(", "the GDAL driver's offset and size metadata, in the C form"),
    ("raster/OnlineSource.cpp", "o.value(", JSON),
    ("raster/RasterReader.cpp", "QByteArray(code).toInt(&num)", "GDAL's EPSG authority code, plain digits"),
    ("sigef/BasesRede.cpp", "status.toInt()", HTTP),
    ("sigef/DonoDoSocket.cpp", "toLongLong(&ok)", "the system's socket table (/proc/net), its uid column"),
    ("sigef/SigefConectorPedido.cpp", "toLongLong()", "the connector's JSON request and its HTTP length, by their own rules"),
    ("sigef/SigefExport.cpp", "row->attribute(repeatAttr)", "an ODS row's repeat attribute"),
    ("sigef/SigefImport.cpp", "campo.trimmed().toInt(&ok, 10)", "a SIGEF file's vertex index: plain digits"),
    ("sigef/SigefOdsSheets.cpp", "attrs.value(", "an ODS attribute (repeat, text:c), in the C form"),
    ("sigef/SigefXmlTree.cpp", "node->attribute(attr).toInt(&ok, 10)", "an ODS attribute, in the C form"),
    ("symbology/EstiloCamadaEditor.cpp", "currentData().toInt()", VARIANT),
    ("symbology/SimbologiaQml.cpp", "toInt(&ok", QML),
]

PLANTS = [
    ("forest/PaginaOrcamento.cpp", "static QSpinBox* planted() { return new QSpinBox; }\n"),
    ("mainwindow/AppearanceDialog.cpp",
     "static int planted(const QLineEdit* e) { return e->text().toInt(); }\n"),
]
PLANT = PLANTS[0]
