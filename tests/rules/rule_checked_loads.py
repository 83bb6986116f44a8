"""Code this user runs comes only from a file that was checked: a library is loaded through the
descriptor LibraryFileSafety::openSafe checked (its descriptor's name, never its path again),
and a program is started from a copy of the checked bytes in a private work folder
(WorkFolder), never by resolving its name again. A new dlopen, QLibrary or QPluginLoader load,
program start, exec or spawn fails the rule until it goes through those, or its exception says
why it needs neither."""
from rules_common import grep

TITLE = "biblioteca carregada ou programa iniciado fora do caminho conferido"

PRODUCT = ["app", "base", "canvas", "documents", "forest", "gis", "help", "imagery", "mainwindow",
           "pdf", "perimeter", "points", "raster", "sigef", "symbology", "terrain"]

_LOADS = (r"\bdlopen\(|\bdlmopen\("
          # A library made on a name, or given one.
          r"|\bnew\s+QLibrary\(|\bQLibrary\s+\w+\(|\b(?:lib|library)\s*(?:\.|->)\s*setFileName\("
          r"|\bQPluginLoader\b\s*[\w(]"
          # A program started.
          r"|(?:\.|->)\s*setProgram\(|\bstartDetached\(|\bQProcess::execute\("
          r"|(?:\.|->)\s*start\(\s*(?:QStringLiteral|QLatin1String|[\w:]+\s*,)"
          r"|\bexec[lv]p?e?\(|\bfexecve\(|\bexecveat\(|\bposix_spawnp?\("
          r"|\bpopen\(|(?<![\w.>:])system\(")


def places(root):
    return grep(root, PRODUCT, _LOADS)


EXCEPTIONS = [
    ("mainwindow/modules/ModuleLoader.cpp", "new QLibrary(LibraryFileSafety::descriptorPath(fd)",
     "a plug-in module, loaded from the descriptor openSafe checked"),
    ("mainwindow/modules/ModuleLoader.cpp", "QPluginLoader(c.path).metaData()",
     "reads a plug-in's metadata from the file; no code of it is loaded"),
    ("pdf/PdfRender.cpp", "setFileName(LibraryFileSafety::descriptorPath(fd))",
     "the page renderer, loaded from the descriptor openSafe checked"),
    ("pdf/Pkcs11Store.cpp", "dlopen(QFile::encodeName(LibraryFileSafety::descriptorPath(fd))",
     "the PKCS#11 module the settings name, loaded from the descriptor openSafe checked"),
    ("gis/DwgConvert.cpp", "p.setProgram(work.path()",
     "the DWG converter: a copy of the checked and approved file's bytes, their digest compared, "
     "in the conversion's private work folder"),
    ("raster/GdalLoader.cpp", "lib.setFileName(real)",
     "GDAL, loaded after openSafe checked it, by its real path: the file and every folder of "
     "that path were checked, so no other account can change what it names, and GDAL finds "
     "its data and plug-in folders beside the path it was loaded from"),
]

PLANTS = [
    ("pdf/Pkcs11Store.cpp",
     "static void* plantedLoad(const char* p) { return dlopen(p, RTLD_NOW); }\n"),
    ("gis/DwgConvert.cpp",
     "static void plantedStart(QProcess& p, const QString& c) { p.setProgram(c); }\n"),
]
PLANT = PLANTS[0]
