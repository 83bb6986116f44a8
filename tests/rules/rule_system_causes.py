"""A write or read that fails names its cause in Portuguese from one table, WriteCause
(base/WriteCause.cpp): fromErrno for a write, readCause for a read. The system's own text
(strerror, strerror_r, perror) is English whatever the language, so a message built from it
would show the user "File name too long"; where the program needs the system's text it is only
to recognise a cause, never to show it. A file's errorString() (QFile, QSaveFile) is that same
English text: a file's failure is said through WriteCause (openForReading, ofRead, ofFileError);
the errorString() of Qt's network replies, XML and JSON readers and image writer is Qt's own
sentence, which the programs show in Portuguese through Qt's translation."""
import os

from rule_numbers import NOT_PRODUCT  # noqa: F401
from rules_common import grep

TITLE = ("texto de erro do sistema (strerror, errorString() de arquivo) fora do WriteCause: a causa vai em português, "
         "pela tabela única de causas (WriteCause::fromErrno, WriteCause::readCause)")

PATTERN = (r"\b(strerror|strerror_r|strerrorname_np|perror|qt_error_string)\s*\("
           r"|(?:\.|->)\s*errorString\s*\(\s*\)")


def places(root):
    folders = sorted(d for d in os.listdir(root)
                     if os.path.isdir(os.path.join(root, d)) and not d.startswith(".")
                     and d not in NOT_PRODUCT and not d.startswith("build-"))
    return grep(root, folders, PATTERN)


_NET = "a network reply's sentence: Qt's own, shown in Portuguese through Qt's translation"
_XML = "an XML reader's sentence: Qt's own, shown in Portuguese through Qt's translation"
_JSON = "a JSON parse error's sentence: Qt's own, shown in Portuguese through Qt's translation"

EXCEPTIONS = [
    ("raster/GdalWriteCheck.cpp", "std::strerror(e)",
     "GDAL reports a failed write in the system's words only: they are matched to find the "
     "error number, whose Portuguese text WriteCause then gives"),
    ("imagery/SatelliteDialog.cpp", "reply->errorString()", _NET),
    ("imagery/Croqui.cpp", "reply->errorString()", _NET),
    ("mainwindow/imagery/OnlineLayerDialog.cpp", "reply->errorString()", _NET),
    ("pdf/IcpPolicy.cpp", "reply->errorString()", _NET),
    ("sigef/BasesRede.cpp", "reply->errorString()", _NET),
    ("raster/OnlineCaps.cpp", "r.errorString()", _XML),
    ("sigef/SigefXmlTree.cpp", "reader.errorString()", _XML),
    ("sigef/SigefBaseGml.cpp", "x.errorString()", _XML),
    ("symbology/SimbologiaQml.cpp", "l.r.errorString()", _XML),
    ("canvas/DrawingFile.cpp", "pe.errorString()", _JSON),
    ("points/PointControlFile.cpp", "err.errorString()", _JSON),
    ("canvas/SheetImageFile.cpp", "writer.errorString()",
     "the image writer's sentence: Qt's own, shown in Portuguese through Qt's translation; the "
     "file's own failure is said by its error number first"),
    ("mainwindow/modules/ModuleLoader.cpp", "loader->errorString()",
     "a plug-in the dynamic loader would not load: Qt's sentence around the loader's, which "
     "names the missing library or symbol that the module's maker needs to read as it stands"),
]

PLANTS = [
    ("base/OdsWriter.cpp",
     'static QString planted(int e) { return QString::fromLocal8Bit(std::strerror(e)); }\n'),
    ("base/OdsWriter.cpp", "static QString planted(const QFile& f) { return f.errorString(); }\n"),
]
PLANT = PLANTS[0]
