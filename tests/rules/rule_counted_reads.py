"""A reader with a size limit counts what it reads (base/BoundedRead): a size asked of the
name, or of the open file, is no limit for a FIFO, a device (/dev/zero) or a file that grows
while it is read, whose readAll() takes whatever comes until memory runs out. Found: a
readAll() that follows a size compared with a limit a few lines above it."""
import re

from rules_common import Hit, read_code, source_files

TITLE = ("leitura com limite de tamanho feita por readAll(), sem contar o que lê "
         "(use BoundedRead::readAll)")

PRODUCT = ["app", "base", "canvas", "documents", "forest", "gis", "help", "imagery",
           "mainwindow", "pdf", "perimeter", "points", "raster", "sigef", "terrain", "tools"]

# A size compared with a limit (a constant's name or a number) ...
LIMIT = re.compile(r"\bsize\s*\(\s*\)\s*>=?\s*(?:k\w+|\d[\d']*|\w*(?:Max|Limit|Maior|Limite)\w*)")
# ... and a whole read after it.
READ = re.compile(r"\breadAll\s*\(\s*\)")
WINDOW = 12


def places(root):
    hits = []
    for path in source_files(root, PRODUCT, (".cpp",)):
        original, code = read_code(root, path)
        limited = -WINDOW - 1
        for number, line in enumerate(code, 1):
            if LIMIT.search(line):
                limited = number
            if READ.search(line) and number - limited <= WINDOW:
                hits.append(Hit(path, number, original[number - 1].strip()))
    return hits


EXCEPTIONS = [
]

PLANT = ("forest/JanelaDuduridezFundo.cpp",
         "static QByteArray planted(QFile& f) {\n  if (f.size() > kPlantado) return {};\n"
         "  return f.readAll();\n}\n")
