"""A write or read that fails names its cause in Portuguese from one table, WriteCause
(base/WriteCause.cpp): fromErrno for a write, readCause for a read. The system's own text
(strerror, strerror_r, perror) is English whatever the language, so a message built from it
would show the user "File name too long"; where the program needs the system's text it is only
to recognise a cause, never to show it."""
import os

from rule_numbers import NOT_PRODUCT  # noqa: F401
from rules_common import grep

TITLE = ("texto de erro do sistema (strerror) fora do WriteCause: a causa vai em português, "
         "pela tabela única de causas (WriteCause::fromErrno, WriteCause::readCause)")

PATTERN = r"\b(strerror|strerror_r|strerrorname_np|perror|qt_error_string)\s*\("


def places(root):
    folders = sorted(d for d in os.listdir(root)
                     if os.path.isdir(os.path.join(root, d)) and not d.startswith(".")
                     and d not in NOT_PRODUCT and not d.startswith("build-"))
    return grep(root, folders, PATTERN)


EXCEPTIONS = [
    ("raster/GdalWriteCheck.cpp", "std::strerror(e)",
     "GDAL reports a failed write in the system's words only: they are matched to find the "
     "error number, whose Portuguese text WriteCause then gives"),
]

PLANT = ("base/OdsWriter.cpp",
         'static QString planted(int e) { return QString::fromLocal8Bit(std::strerror(e)); }\n')
