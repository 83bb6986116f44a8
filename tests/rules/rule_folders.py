"""A writer reaches its folder name by name from the root (LinkRule::reach, SafeFolder): a folder
opened or made by its path, or a file opened, renamed or written by its path outside AtomicFile
and StagedFile, follows any link another account planted or swapped in along the way. A
program's own folder is had through LinkRule::makeFolder or openFolder, whose refusal stops the
writer: a maker whose answer is dropped lets the writer go on into a folder another account
owns or may write."""
import re

from rules_common import grep, read_code

TITLE = "pasta aberta ou criada pelo caminho, ou arquivo gravado pelo caminho, fora da regra dos links"

PRODUCT = ["app", "base", "canvas", "documents", "forest", "gis", "help", "imagery", "mainwindow",
           "pdf", "perimeter", "points", "raster", "sigef", "symbology", "terrain"]

# A folder opened or made by its path; a file opened for writing by its path.
_BY_PATH = (r"::open\(.*O_DIRECTORY"
            r"|(?<![\w.>])(?:::)?open\(.*\bO_(WRONLY|RDWR|CREAT)"
            r"|\bstd::rename\(|\bstd::filesystem::rename\(|(?<![\w.>])::rename\("
            # A folder maker's refusal dropped: the writer goes on whatever it said.
            r"|^\s*(?:\(void\)\s*)?LinkRule::makeFolder\(|^\s*(?:\(void\)\s*)?SafeFolder::make\("
            r"|\bopendir\("
            r"|\.mkpath\(|\.mkdir\(|::mkdir\(|\bQDir::mkdir\("
            r"|\bfopen\(|\bofstream\b|::creat\("
            r"|\bQFile::copy\(|\bQFile::rename\(|\bQFile::link\("
            # A library given a file name to write: the name must be a staging one.
            r"|setOutputFileName\(|\bGDALCreate(Copy)?\(|\bQPdfWriter\s+\w+\((?!&)"
            r"|\bQImageWriter\s+\w+\((?!&)|\.save\(\s*[^&)\s]")
# A Qt device opened for writing: a file unless the name is a buffer's. One opened on a
# descriptor (QFile::open(fd, mode, …)) writes where that descriptor leads, not by a path.
_WRITE_OPEN = re.compile(r"(\w+)\s*(?:\.|->)\s*open\([^;]*\b(WriteOnly|Append|ReadWrite)\b")
_ON_DESCRIPTOR = re.compile(r"(?:\.|->)\s*open\(\s*[\w>.-]+\s*,\s*QIODevice::")


def _buffer(root, path, name):
    _, code = read_code(root, path)
    rx = re.compile(r"\bQBuffer\b[\s*&]*\b%s\b" % re.escape(name))
    return any(rx.search(line) for line in code)


def places(root):
    hits = grep(root, PRODUCT, _BY_PATH)
    for hit in grep(root, PRODUCT, _WRITE_OPEN.pattern):
        if "AtomicFile::open" in hit.text or _ON_DESCRIPTOR.search(hit.text):
            continue
        m = _WRITE_OPEN.search(hit.text)
        if m and not _buffer(root, hit.path, m.group(1)):
            hits.append(hit)
    return sorted(set(hits))


EXCEPTIONS = [
    ("base/LinkRule.cpp", 'open("/"', "the walk's own start: the root, from which every name is reached"),
    ("base/SafeFolder.cpp", 'open("/"', "the walk's own start: the root, from which every name is reached"),
    ("canvas/SheetImageFile.cpp", "file.open(QIODevice::WriteOnly",
     "writes the name StagedFile gives, inside its private folder (callers pass tempPath())"),
    ("mainwindow/printing/PrintDialogRun.cpp", "setOutputFileName(toFile->tempPath())",
     "the printer writes StagedFile's name in its private folder"),
    ("mainwindow/printing/PrintDialogRun.cpp", "setOutputFileName(staged.tempPath())",
     "the printer writes StagedFile's name in its private folder"),
    ("raster/GdalWrite.cpp", "a.GDALCreate(drv, name.constData()",
     "GDAL writes RasterStaging's name in its private folder, reached through the walk"),
    ("raster/RasterReaderWarp.cpp", 'GDALGetDriverByName("MEM")', "an image in memory, no file"),
    ("mainwindow/points/PointControlDialog.cpp", "QFile::rename(path, aside)",
     "the user's unreadable register set aside within the per-user data folder; a rename never "
     "follows a link at either name"),
    ("mainwindow/sigefimport/SigefImportCsvs.cpp", "std::rename(QFile::encodeName(path)",
     "the downloaded CSV moved into its parcel's folder only once LinkRule::makeFolder took "
     "that folder: its path is this account's and root's alone; a rename never follows a link "
     "at its destination"),
    ("mainwindow/sigefimport/SigefImportCsvs.cpp", "std::rename(QFile::encodeName(copia.fileName())",
     "the same move across disks: the whole copy renamed over the name in that folder"),
    ("base/ReplaceFile.cpp", "std::filesystem::rename(",
     "one rename of a finished file by the caller's names; no product writer calls it any more "
     "(the SIGEF download renames through its folder's descriptor)"),
]

PLANT = ("mainwindow/AppearanceDialog.cpp",
         "static int plantedFolder(const char* p) { return ::open(p, O_RDONLY | O_DIRECTORY); }\n")
