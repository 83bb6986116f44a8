"""Writes a Backup.zip as other zip tools do, and checks one against its original.

make KIND ARCHIVE      writes ARCHIVE of the given kind (and ARCHIVE.orig, a copy)
check ARCHIVE ORIGINAL DRAWING
                       prints "ok" when ARCHIVE holds every member of ORIGINAL byte for
                       byte with its date, and one copy of DRAWING besides; else what differs
"""
import io
import os
import random
import shutil
import subprocess
import sys
import tempfile
import zipfile

CONTRACT = "contrato do cliente.txt"


def contents():
    text = "".join("Cláusula %d: o contratante paga em dia.\n" % i for i in range(1, 400))
    text = text.encode("utf-8")[:12200]
    rnd = random.Random(111)
    photo = bytes(rnd.randrange(256) for _ in range(3000))
    return [(CONTRACT, text), ("fotos/marco 1.bin", photo), ("vazio.txt", b"")]


class Unseekable(io.RawIOBase):
    """A pipe-like output: zipfile then streams each member with a data descriptor."""

    def __init__(self, f):
        self.f = f

    def writable(self):
        return True

    def write(self, b):
        return self.f.write(b)


def write(z, streamed=False, zip64=False):
    for name, data in contents():
        info = zipfile.ZipInfo(name, date_time=(2023, 5, 17, 9, 30, 12))
        info.compress_type = z.compression
        if streamed or zip64:
            with z.open(info, "w", force_zip64=zip64) as out:
                out.write(data)
        else:
            z.writestr(info, data)


def make(kind, path):
    if kind == "senha":
        work = tempfile.mkdtemp()
        for name, data in contents()[:1]:
            with open(os.path.join(work, name), "wb") as f:
                f.write(data)
        subprocess.run(["zip", "-q", "-P", "segredo", os.path.abspath(path), CONTRACT],
                       cwd=work, check=True)
        shutil.rmtree(work)
    elif kind == "transmitido":
        with open(path, "wb") as f:
            with zipfile.ZipFile(Unseekable(f), "w", zipfile.ZIP_DEFLATED) as z:
                write(z, streamed=True)
    else:
        method = {"armazenado": zipfile.ZIP_STORED, "bzip2": zipfile.ZIP_BZIP2,
                  "crc": zipfile.ZIP_STORED}.get(kind, zipfile.ZIP_DEFLATED)
        with zipfile.ZipFile(path, "w", method) as z:
            write(z, zip64=kind == "zip64")
    data = bytearray(open(path, "rb").read())
    if kind == "cp437":
        # As older Windows tools write: an accented name in the code page, without the UTF-8
        # flag (the same length as the name written, in both headers).
        data = data.replace(CONTRACT.encode(), "contrato do clienté.txt".encode("cp437"))
    elif kind == "cortado":
        data = data[: len(data) // 2]
    elif kind == "crc":
        data[data.index(b"contratante") + 2] ^= 0x20
    open(path, "wb").write(data)
    shutil.copyfile(path, path + ".orig")


def check(path, original, drawing):
    z = zipfile.ZipFile(path)
    o = zipfile.ZipFile(original)
    bad = z.testzip()
    if bad:
        return "CRC errado em " + bad
    names = z.namelist()
    for info in o.infolist():
        if info.filename not in names:
            return "falta " + info.filename
        got = z.getinfo(info.filename)
        if z.read(info.filename) != o.read(info.filename):
            return "conteúdo mudou: " + info.filename
        if got.date_time != info.date_time:
            return "data mudou: %s %s" % (info.filename, got.date_time)
    extra = [n for n in names if n not in o.namelist()]
    want = open(drawing, "rb").read()
    if len(extra) != 1 or z.read(extra[0]) != want:
        return "cópias do desenho: %r" % extra
    return "ok"


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2], sys.argv[3])
    else:
        print(check(sys.argv[2], sys.argv[3], sys.argv[4]))
