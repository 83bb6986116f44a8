#!/usr/bin/python3
"""Draws the six full-colour icon pictures into resources/icons/novos/<name>-<size>.png.

Each picture is laid out on a 64-unit box, drawn four times larger than its size and
reduced, at 24, 32, 48 and 64 pixels.  Outlines are the neutral dark grey #4d4d4d (a
light icon colour recolours exactly those pixels) and light fills keep a grey value of
110 or more (the monochrome style fades them).

Usage: tools/gen_icon_pictures.py [output folder]
"""
import os
import sys

from PIL import Image, ImageDraw, ImageFont

here = os.path.dirname(os.path.abspath(__file__))
out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(here), 'resources', 'icons', 'novos')

OUTLINE = (0x4d, 0x4d, 0x4d, 255)
WHITE = (255, 255, 255, 255)
CREAM = (0xff, 0xf3, 0xc4, 255)
RED = (0xe5, 0x39, 0x35, 255)
GREEN = (0x43, 0xa0, 0x47, 255)
BLUE = (0x1e, 0x88, 0xe5, 255)
ORANGE = (0xef, 0x6c, 0x00, 255)
SIZES = (24, 32, 48, 64)
OVERSAMPLE = 4
FONT = '/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf'


class Canvas:
    """A drawing in 64-unit coordinates on an oversampled image."""

    def __init__(self, size):
        self.k = size * OVERSAMPLE / 64.0
        self.img = Image.new('RGBA', (size * OVERSAMPLE, size * OVERSAMPLE), (0, 0, 0, 0))
        self.d = ImageDraw.Draw(self.img)
        # Outline: 3 units, and at least 1.6 pixels once reduced, so small sizes keep
        # solid outline pixels for the recolouring.
        self.unit = max(1.0, 1.6 * 64 / size / 3)
        self.w = max(1, round(3 * self.unit * self.k))

    def pts(self, points):
        return [(x * self.k, y * self.k) for x, y in points]

    def box(self, x0, y0, x1, y1):
        return [x0 * self.k, y0 * self.k, x1 * self.k, y1 * self.k]

    def rect(self, x0, y0, x1, y1, fill, outline=OUTLINE, radius=0):
        if radius:
            self.d.rounded_rectangle(self.box(x0, y0, x1, y1), radius * self.k, fill=fill,
                                     outline=outline, width=self.w if outline else 0)
        else:
            self.d.rectangle(self.box(x0, y0, x1, y1), fill=fill, outline=outline,
                             width=self.w if outline else 0)

    def ellipse(self, x0, y0, x1, y1, fill, outline=OUTLINE):
        self.d.ellipse(self.box(x0, y0, x1, y1), fill=fill, outline=outline,
                       width=self.w if outline else 0)

    def polygon(self, points, fill, outline=OUTLINE):
        self.d.polygon(self.pts(points), fill=fill)
        if outline:
            self.line(points + [points[0]], outline)

    def line(self, points, colour=OUTLINE, width=3):
        w = width * self.unit if colour == OUTLINE else width
        self.d.line(self.pts(points), fill=colour, width=max(1, round(w * self.k)), joint='curve')

    def text(self, x, y, s, units, colour):
        try:
            font = ImageFont.truetype(FONT, max(1, round(units * self.k)))
        except OSError:
            font = ImageFont.load_default()
        self.d.text((x * self.k, y * self.k), s, fill=colour, font=font, anchor='mm')

    def finish(self, size):
        # A box filter keeps an outline over transparency in its exact grey.
        return self.img.resize((size, size), Image.BOX)


def imprimir_pdf(c):
    c.rect(18, 4, 46, 22, WHITE)                                 # sheet on top
    c.rect(6, 20, 58, 44, (0xbd, 0xbd, 0xbd, 255), radius=4)     # printer body
    c.ellipse(47, 26, 53, 32, GREEN, outline=None)               # status light
    c.rect(14, 36, 50, 60, WHITE)                                # output sheet
    c.rect(19, 42, 45, 56, RED, outline=None)                    # PDF label
    c.text(32, 49, 'PDF', 11, WHITE)


def acabamento_mapa(c):
    c.rect(4, 6, 52, 54, CREAM)                                   # map sheet
    c.line([(10, 36), (20, 24), (30, 30), (44, 14)], RED, 3)      # line chart
    c.rect(4, 44, 52, 54, (0xff, 0xe0, 0x82, 255))                # title strip
    c.line([(10, 49), (30, 49)], OUTLINE, 2)
    c.polygon([(58, 30), (62, 34), (46, 50), (42, 46)], ORANGE)   # brush handle
    c.polygon([(42, 46), (46, 50), (40, 60), (34, 58), (36, 52)], BLUE)  # brush tip


def kml_kmz(c):
    c.ellipse(4, 8, 52, 56, (0x42, 0xa5, 0xf5, 255))              # globe
    c.polygon([(14, 20), (26, 16), (30, 26), (22, 34), (12, 30)], (0x66, 0xbb, 0x6a, 255), outline=None)
    c.polygon([(30, 38), (42, 34), (44, 46), (34, 50)], (0x66, 0xbb, 0x6a, 255), outline=None)
    c.ellipse(4, 8, 52, 56, None)                                 # globe rim over the land
    c.polygon([(40, 20), (60, 20), (50, 36)], RED)                # map pin
    c.ellipse(40, 4, 60, 24, RED)
    c.ellipse(46, 10, 54, 18, WHITE, outline=None)


def dwg_dxf(c):
    c.polygon([(8, 4), (40, 4), (52, 16), (52, 60), (8, 60)], WHITE)   # page
    c.line([(40, 4), (40, 16), (52, 16)])                              # folded corner
    verts = [(14, 46), (22, 24), (32, 34), (42, 14)]
    c.line(verts, BLUE, 3)
    for x, y in verts:
        c.rect(x - 3, y - 3, x + 3, y + 3, RED, outline=None)
    for dy in (12, 6, 0):                                               # layer stack
        c.polygon([(48, 42 + dy), (60, 48 + dy), (48, 54 + dy), (36, 48 + dy)], (0xff, 0xa7, 0x26, 255))


def simulacao_retorno_sigef(c):
    c.rect(6, 4, 44, 58, CREAM, radius=3)                          # page
    for y, x1 in ((14, 36), (22, 36), (30, 30), (38, 24)):
        c.line([(12, y), (x1, y)], OUTLINE, 3)                      # text lines
    c.ellipse(32, 32, 62, 62, GREEN)                                # badge
    c.d.arc(c.box(37, 37, 57, 57), 200, 520 - 40, fill=WHITE, width=max(1, round(2.5 * c.k)))
    c.polygon([(36, 44), (42, 44), (38, 38)], WHITE, outline=None)  # arrow head
    c.line([(41, 47), (46, 52), (53, 42)], WHITE, 3)                # check mark


def consulta_sicar(c):
    verts = [(8, 18), (30, 6), (56, 16), (58, 44), (30, 58), (6, 44)]
    c.polygon(verts, (0xc5, 0xe1, 0xa5, 255))                      # parcel
    leaf = [(20, 44), (22, 26), (34, 18), (46, 18), (44, 32), (34, 42)]
    c.polygon(leaf, (0x2e, 0x7d, 0x32, 255), outline=None)        # leaf
    c.line([(22, 44), (40, 24)], (0xa5, 0xd6, 0xa7, 255), 2)       # leaf vein
    for x, y in verts:
        c.ellipse(x - 4, y - 4, x + 4, y + 4, RED, outline=None)


PICTURES = {
    'imprimir-pdf': imprimir_pdf,
    'acabamento-mapa': acabamento_mapa,
    'kml-kmz': kml_kmz,
    'dwg-dxf': dwg_dxf,
    'simulacao-retorno-sigef': simulacao_retorno_sigef,
    'consulta-sicar': consulta_sicar,
}


def main():
    os.makedirs(out, exist_ok=True)
    for name, draw in PICTURES.items():
        for size in SIZES:
            c = Canvas(size)
            draw(c)
            c.finish(size).save(os.path.join(out, '%s-%d.png' % (name, size)), optimize=True)
    qrc = os.path.join(os.path.dirname(out), '..', 'icons.qrc')
    with open(os.path.normpath(qrc), 'w', encoding='utf-8') as f:
        f.write('<!DOCTYPE RCC>\n<RCC version="1.0">\n  <qresource prefix="/icons/novos">\n')
        for name in PICTURES:
            for size in SIZES:
                f.write('    <file alias="%s-%d.png">icons/novos/%s-%d.png</file>\n' % (name, size, name, size))
        f.write('  </qresource>\n</RCC>\n')


if __name__ == '__main__':
    main()
