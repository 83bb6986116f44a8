#!/usr/bin/python3
"""Draws the browser extension's icon (a blue rounded square with a white parcel outline and
a down arrow) at 16, 32, 48 and 128 pixels, as PNG files beside this script. Standard
library only; run by hand when the drawing changes, the PNGs are committed."""
import math
import os
import struct
import zlib

AZUL = (0x16, 0x83, 0xC5)
BRANCO = (0xFF, 0xFF, 0xFF)


def dist_segmento(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


# The drawing on a 0..1 square: a parcel outline (an irregular polygon) and an arrow.
PARCELA = [(0.20, 0.30), (0.55, 0.18), (0.80, 0.34), (0.74, 0.62), (0.30, 0.70)]
SETA = [((0.50, 0.40), (0.50, 0.84)), ((0.36, 0.70), (0.50, 0.84)), ((0.64, 0.70), (0.50, 0.84))]


def cobertura(x, y, n):
    """What covers the point (x, y) in 0..1: 0 outside, 1 the square, 2 the white strokes."""
    r = 0.18
    cx = min(max(x, r), 1 - r)
    cy = min(max(y, r), 1 - r)
    if math.hypot(x - cx, y - cy) > r:
        return 0
    traco = max(0.055, 1.6 / n)
    segs = [(PARCELA[i], PARCELA[(i + 1) % len(PARCELA)]) for i in range(len(PARCELA))] + SETA
    for (a, b) in segs:
        if dist_segmento(x, y, a[0], a[1], b[0], b[1]) < traco / 2:
            return 2
    return 1


def icone(n):
    k = 4  # samples per pixel side
    linhas = []
    for j in range(n):
        linha = bytearray([0])
        for i in range(n):
            soma = [0.0, 0.0, 0.0, 0.0]
            for sj in range(k):
                for si in range(k):
                    c = cobertura((i + (si + 0.5) / k) / n, (j + (sj + 0.5) / k) / n, n)
                    if c:
                        cor = BRANCO if c == 2 else AZUL
                        for q in range(3):
                            soma[q] += cor[q]
                        soma[3] += 1
            a = soma[3] / (k * k)
            if soma[3]:
                linha += bytes(int(round(soma[q] / soma[3])) for q in range(3))
            else:
                linha += b"\0\0\0"
            linha.append(int(round(a * 255)))
        linhas.append(bytes(linha))

    def bloco(tipo, dados):
        return (struct.pack(">I", len(dados)) + tipo + dados +
                struct.pack(">I", zlib.crc32(tipo + dados) & 0xFFFFFFFF))

    ihdr = struct.pack(">IIBBBBB", n, n, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + bloco(b"IHDR", ihdr) +
            bloco(b"IDAT", zlib.compress(b"".join(linhas), 9)) + bloco(b"IEND", b""))


if __name__ == "__main__":
    pasta = os.path.dirname(os.path.abspath(__file__))
    for n in (16, 32, 48, 128):
        with open(os.path.join(pasta, "icone%d.png" % n), "wb") as f:
            f.write(icone(n))
