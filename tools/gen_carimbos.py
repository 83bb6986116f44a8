#!/usr/bin/python3
"""Generates the twelve stamp templates resources/carimbo/a2_pf1..6.json (A2 sheet,
594 x 420 mm) and a1_pf1..6.json (A1 sheet, 841 x 594 mm), one to six owner signatures.

Millimetres on paper at 1:1000, origin at the lower-left corner of the sheet, y upward.
Every entity is on the sheet layer "FOLHA" (the A2 location-sketch box is drawn a second
time on layer "0"); fixed texts are "#d7dde5", placeholders "#7fff00", the two sample
texts of the A1 one-owner sheet "#00ff00"; fills are "SOLIDO".

The output is deterministic: numbers are rounded to four decimals and written by Python's
json module, one entity per line, so running this again reproduces the committed files
byte for byte.

Usage: tools/gen_carimbos.py [output folder]
"""
import json
import math
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(here), 'resources', 'carimbo')

LAYER = 'FOLHA'
FIXED = '#d7dde5'
PLACEHOLDER = '#7fff00'
SAMPLE = '#00ff00'
CORNER_RADIUS = 1.5
CORNER_STEPS = 6          # segments per rounded corner: 7 points, 29 for a whole box
LOGO_SAMPLES = 494        # points of each logo curve; sets the files at about 285 KB

# Alignment codes of the canvas text labels.
LEFT, CENTRE, RIGHT = 0, 1, 2
BASELINE, BOTTOM, TOP = 0, 1, 3


def r4(v):
    v = round(v, 4)
    return 0.0 if v == 0 else v


def pt(x, y):
    return [r4(x), r4(y)]


class Sheet:
    def __init__(self):
        self.polylines = []
        self.labels = []
        self.hatches = []

    def line(self, points, layer=LAYER):
        self.polylines.append({'layer': layer, 'points': [pt(x, y) for x, y in points]})

    def text(self, text, x, y, height, h, v, color=FIXED):
        self.labels.append({'layer': LAYER, 'color': color, 'text': text, 'height': r4(height),
                            'horizontalAlign': h, 'verticalAlign': v, 'x': r4(x), 'y': r4(y)})

    def fill(self, color, boundary, loops=()):
        self.hatches.append({'layer': LAYER, 'color': color, 'pattern': 'SOLIDO',
                             'boundary': [pt(x, y) for x, y in boundary],
                             'extraLoops': [[pt(x, y) for x, y in loop] for loop in loops]})

    def write(self, path):
        parts = ['{\n "nativeScaleDenominator": 1000,\n']
        for key, items in (('polylines', self.polylines), ('textLabels', self.labels),
                           ('hatches', self.hatches)):
            body = ',\n'.join('  ' + json.dumps(item, ensure_ascii=False) for item in items)
            parts.append(' "%s": [\n%s\n ]%s\n' % (key, body, '' if key == 'hatches' else ','))
        parts.append('}\n')
        with open(path, 'w', encoding='utf-8', newline='\n') as f:
            f.write(''.join(parts))


def rect(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1), (x0, y0)]


def arc(cx, cy, a0):
    """A quarter circle of the corner radius from angle a0 (degrees), counter-clockwise."""
    return [(cx + CORNER_RADIUS * math.cos(math.radians(a0 + 90.0 * k / CORNER_STEPS)),
             cy + CORNER_RADIUS * math.sin(math.radians(a0 + 90.0 * k / CORNER_STEPS)))
            for k in range(CORNER_STEPS + 1)]


def corners(x0, y0, x1, y1):
    r = CORNER_RADIUS
    return [arc(x1 - r, y0 + r, -90), arc(x1 - r, y1 - r, 0), arc(x0 + r, y1 - r, 90), arc(x0 + r, y0 + r, 180)]


def ret_arredondado(x0, y0, x1, y1):
    """A rounded rectangle: four corners of seven points and the first point again (29)."""
    pts = [p for c in corners(x0, y0, x1, y1) for p in c]
    return pts + [pts[0]]


def segmented_box(s, x0, y0, x1, y1):
    """The same rounded rectangle drawn as four straight and four corner segments."""
    r = CORNER_RADIUS
    s.line([(x0 + r, y0), (x1 - r, y0)])
    s.line([(x1, y0 + r), (x1, y1 - r)])
    s.line([(x1 - r, y1), (x0 + r, y1)])
    s.line([(x0, y1 - r), (x0, y0 + r)])
    for c in corners(x0, y0, x1, y1):
        s.line(c)


# ---- the logo: a seed ring around a leaf over a trunk, inside x 427.7-438.4, y 275.9-289.7

def ellipse(cx, cy, rx, ry, n=LOGO_SAMPLES):
    pts = [(cx + rx * math.sin(2 * math.pi * k / n), cy + ry * math.cos(2 * math.pi * k / n)) for k in range(n)]
    return pts + [pts[0]]


def leaf(cx, cy, a, b, n=LOGO_SAMPLES):
    pts = [(cx + a * math.sin(2 * math.pi * k / n) * abs(math.sin(2 * math.pi * k / n)), cy + b * math.cos(2 * math.pi * k / n))
           for k in range(n)]
    return pts + [pts[0]]


def superellipse(cx, cy, a, b, n=LOGO_SAMPLES, e=4.0):
    pts = []
    for k in range(n):
        t = 2 * math.pi * k / n
        c, s_ = math.cos(t), math.sin(t)
        pts.append((cx + a * math.copysign(abs(s_) ** (2 / e), s_), cy + b * math.copysign(abs(c) ** (2 / e), c)))
    return pts + [pts[0]]


def logo(s, dx, dy):
    cx, cy = 433.05 + dx, 282.8 + dy
    ring_out, ring_in = ellipse(cx, cy, 5.2, 6.75), ellipse(cx, cy, 4.6, 6.1)
    blade, vein = leaf(cx, cy + 0.8, 2.6, 4.5), ellipse(cx, cy + 0.8, 0.25, 3.0)
    trunk, knot = superellipse(cx, cy - 4.5, 0.8, 1.3), ellipse(cx, cy - 4.5, 0.3, 0.3)
    for outline in (ring_out, ring_in, blade, vein, trunk, knot):
        s.line(outline)
    for k in range(8):
        t = math.radians(22.5 + 45 * k)
        s.line(ellipse(cx + 3.9 * math.sin(t), cy + 5.3 * math.cos(t), 0.35, 0.35))
    for f in (0.85, 0.7, 0.55, 0.4, 0.25):
        s.line(leaf(cx, cy + 0.8, 2.6 * f, 4.5 * f))
    s.fill('#262600', ring_out, [ring_in])
    s.fill('#6f7f3f', blade, [vein])
    s.fill('#261300', trunk, [knot])


# ---- north arrow: two four-pointed stars, their halves filled, four diagonal half-arrows

def north_arrow(s, cx, cy):
    def star(r, w):
        return [(cx, cy + r), (cx + w, cy + w), (cx + r, cy), (cx + w, cy - w), (cx, cy - r),
                (cx - w, cy - w), (cx - r, cy), (cx - w, cy + w), (cx, cy + r)]
    s.line(star(28.925, 4.82))
    s.line(star(24.72, 4.12))
    s.line([(cx, cy - 24.72), (cx, cy + 24.72)])
    s.line([(cx - 24.72, cy), (cx + 24.72, cy)])
    r, w = 24.72, 4.12
    # Main points N, E, S, W; the waist to the left of each, seen from the centre, is filled.
    for (ux, uy) in ((0, 1), (1, 0), (0, -1), (-1, 0)):
        tip = (cx + r * ux, cy + r * uy)
        left = (cx + w * (ux - uy), cy + w * (uy + ux))
        right = (cx + w * (ux + uy), cy + w * (uy - ux))
        s.line([tip, left, (cx, cy), tip])
        s.line([tip, (cx, cy), right, tip])
        s.fill(FIXED, [tip, left, (cx, cy), tip])
    for (ux, uy) in ((-1, 1), (1, 1), (1, -1), (-1, -1)):
        n = math.hypot(ux, uy)
        ex, ey = ux / n, uy / n
        tip = (cx + 14.46 * ux, cy + 14.465 * uy)
        base = (tip[0] - 4.0 * ex, tip[1] - 4.0 * ey)
        wing = (base[0] - 1.3 * ey, base[1] + 1.3 * ex)
        s.fill(FIXED, [tip, base, wing, tip])
        s.line([(cx + 7.0 * ex, cy + 7.0 * ey), tip])
    s.text('N', cx, cy + 28.93, 3.71, CENTRE, BOTTOM)
    s.text('W', cx - 30.91, cy - 1.40, 3.71, RIGHT, BASELINE)
    s.text('L', cx + 30.03, cy - 1.40, 3.71, LEFT, BASELINE)
    s.text('S', cx + 0.44, cy - 31.17, 3.71, CENTRE, TOP)


# ---- the stamp column shared by both sheets, moved by (dx, dy) on A1

def header_and_identification(s, dx, dy):
    s.line(ret_arredondado(421.99 + dx, 275.39 + dy, 581 + dx, 290.70 + dy))
    logo(s, dx, dy)
    s.line(ret_arredondado(421.99 + dx, 262.88 + dy, 556 + dx, 273.23 + dy))
    s.line(ret_arredondado(559 + dx, 262.88 + dy, 581 + dx, 273.23 + dy))
    s.line(ret_arredondado(422 + dx, 180.60 + dy, 581 + dx, 261 + dy))


def lower_box(s, dx, dy):
    s.line(ret_arredondado(422 + dx, 13 + dy, 581 + dx, 93 + dy))


IDENTIFICATION_TEXTS = [
    ('Nome da Empresa', 501.49, 284.91, 3, CENTRE, BOTTOM, FIXED),
    ('Serviços', 501.49, 281.86, 2, CENTRE, BOTTOM, FIXED),
    ('Serviços (2ª linha)', 501.49, 279.05, 2, CENTRE, BOTTOM, FIXED),
    ('Contato', 501.49, 275.95, 1.6, CENTRE, BOTTOM, FIXED),
    ('Folha:', 561.63, 270.17, 2, LEFT, BOTTOM, FIXED),
    ('MapaTipo01', 426.86, 263.42, 5, LEFT, BOTTOM, PLACEHOLDER),
    ('Única', 560.89, 263.39, 4, LEFT, BOTTOM, FIXED),
    ('Imóvel:', 426.12, 256.71, 2, LEFT, BOTTOM, FIXED),
    ('CCIR:', 503.49, 256.72, 2, LEFT, BOTTOM, FIXED),
    ('Sem Denominação', 425.80, 250.51, 4, LEFT, BOTTOM, PLACEHOLDER),
    ('CCIR01', 503.49, 250.52, 4, LEFT, BOTTOM, PLACEHOLDER),
    ('Proprietário(a):', 426.28, 245.22, 2, LEFT, BOTTOM, FIXED),
    ('Proprietario01', 426.28, 239.02, 4, LEFT, BOTTOM, PLACEHOLDER),
    ('Município/Comarca:', 426.06, 233.72, 2, LEFT, BOTTOM, FIXED),
    ('Estado:', 503.47, 233.72, 2, LEFT, BOTTOM, FIXED),
    ('Cidade01', 426.06, 227.52, 4, LEFT, BOTTOM, PLACEHOLDER),
    ('Estado01', 503.47, 227.52, 4, LEFT, BOTTOM, PLACEHOLDER),
    ('CEP:', 425.97, 222.22, 2, LEFT, BOTTOM, FIXED),
    ('Localização:', 503.48, 222.22, 2, LEFT, BOTTOM, FIXED),
    ('CEP01', 425.97, 216.02, 4, LEFT, BOTTOM, PLACEHOLDER),
    ('Localizacao01', 503.48, 216.02, 4, LEFT, BOTTOM, PLACEHOLDER),
    ('Matrícula:', 425.97, 210.73, 2, LEFT, BOTTOM, FIXED),
    ('Finalidade:', 503.33, 210.73, 2, LEFT, BOTTOM, FIXED),
    ('Matricula01', 425.89, 204.52, 4, LEFT, BOTTOM, PLACEHOLDER),
    ('Finalidade01', 503.33, 204.52, 4, LEFT, BOTTOM, PLACEHOLDER),
    # A millimetre above the row spacing of the others, so that the scale and date captions
    # under it stand as clear of it as every caption of the box does of its row above.
    ('Área Total:', 425.97, 199.23, 2, LEFT, BOTTOM, FIXED),
    ('Perímetro:', 503.32, 199.23, 2, LEFT, BOTTOM, FIXED),
    ('Poli01', 425.97, 193.03, 4, LEFT, BOTTOM, PLACEHOLDER),
    ('Poli02', 503.32, 193.03, 4, LEFT, BOTTOM, PLACEHOLDER),
    ('Escala:', 425.97, 187.82, 2, LEFT, BOTTOM, FIXED),
    ('Data:', 503.32, 187.82, 2, LEFT, BOTTOM, FIXED),
    ('1 / 1.000', 425.97, 181.62, 4, LEFT, BOTTOM, PLACEHOLDER),
    ('Data01', 503.32, 181.62, 4, LEFT, BOTTOM, PLACEHOLDER),
]


def identification_texts(s, dx, dy):
    for text, x, y, h, ha, va, color in IDENTIFICATION_TEXTS:
        s.text(text, x + dx, y + dy, h, ha, va, color)


def slot_lines(s, slots):
    """Signature lines of 60.5 mm centred on each slot's x, 0.6 mm above its name."""
    for number, x, y in slots:
        s.line([(x - 30.25, y + 0.6), (x + 30.25, y + 0.6)])


def slot_texts(s, slots):
    """The name placeholder of each slot and its CPF placeholder 2.6 mm below it."""
    for number, x, y in slots:
        s.text('Proprietario%02d' % number, x, y, 2, CENTRE, TOP, PLACEHOLDER)
        s.text('%dCPF nº' % number, x, y - 2.6, 2, CENTRE, TOP, PLACEHOLDER)


def technician(s, x, name_y):
    s.text('Nome do Responsável Técnico', x, name_y, 2, CENTRE, TOP, PLACEHOLDER)
    s.text('Título - CREA:', x, name_y - 2.6, 2, CENTRE, TOP, PLACEHOLDER)
    s.text('Código INCRA:', x, name_y - 5.2, 2, CENTRE, TOP, PLACEHOLDER)


# ---- A2

A2_SLOTS = {
    1: [(1, 462.50, 101.97)],
    2: [(1, 462.50, 122.48), (2, 462.50, 102.05)],
    3: [(1, 462.50, 142.62), (2, 462.50, 122.19), (3, 462.50, 101.76)],
    4: [(1, 462.50, 152.09), (2, 462.50, 131.66), (3, 462.50, 116.47), (4, 462.50, 101.28)],
    5: [(1, 501.50, 142.62), (2, 462.50, 122.19), (3, 462.50, 101.76), (4, 540.50, 122.19), (5, 540.50, 101.76)],
    6: [(1, 462.50, 142.62), (2, 462.50, 122.19), (3, 462.50, 101.76),
        (4, 540.50, 142.62), (5, 540.50, 122.19), (6, 540.50, 101.76)],
}


def a2(owners):
    s = Sheet()
    s.line(rect(0, 0, 594, 420))
    s.line(rect(35, 10, 409, 410))
    for seg in (((409, 410), (584, 410)), ((584, 410), (584, 10)), ((584, 10), (419, 10)), ((419, 10), (419, 410))):
        s.line(seg)
    s.line([(25, 0), (25, 420)])
    s.line([(25, 0), (0, 25)])
    s.line([(0, 148.5), (25, 148.5)])
    s.line([(0, 272), (25, 297)])
    s.line([(0, 297), (35, 297)])
    for x in (224, 409):
        s.line([(x, 0), (x, 10)])
        s.line([(x, 410), (x, 420)])
    sketch = rect(421.99, 293.70, 580.99, 404.77)
    s.line(sketch)
    s.line(sketch, layer='0')
    header_and_identification(s, 0, 0)
    if owners <= 4:
        s.line(ret_arredondado(422, 96, 503, 177.60))
    else:
        segmented_box(s, 422, 96, 581, 177.60)
    slot_lines(s, A2_SLOTS[owners])
    if owners <= 4:
        s.line(ret_arredondado(506, 96, 581, 177.60))
        s.line([(513.27, 105.17), (573.77, 105.17)])
    else:
        s.line(ret_arredondado(327.08, 16.85, 402.08, 98.45))
        s.line([(334.35, 26.02), (394.85, 26.02)])
    lower_box(s, 0, 0)
    north_arrow(s, 360.51, 362.26)

    s.text('Croqui de Localização:', 437.15, 401.10, 2, CENTRE, BOTTOM)
    # The sketch heading stands before the arrow's letters.
    arrow_letters = s.labels[:4]
    del s.labels[:4]
    s.labels.extend(arrow_letters)
    identification_texts(s, 0, 0)
    s.text('Proprietário:', 430.67, 173.81, 2, CENTRE, BOTTOM)
    if owners <= 4:
        s.text('Responsável Técnico:', 520.44, 173.81, 2, CENTRE, BOTTOM)
    else:
        s.text('Responsável Técnico:', 341.51, 94.66, 2, CENTRE, BOTTOM)
    slot_texts(s, A2_SLOTS[owners])
    if owners <= 4:
        technician(s, 543.52, 104.57)
    else:
        technician(s, 364.60, 25.42)
    s.text('Folha A2 (594mm X 420mm)', 34.97, 7.69, 1.2, LEFT, BOTTOM)
    return s


# ---- A1: the same column moved by +247, -0.64 on a larger sheet

DX, DY = 247.0, -0.64

A1_SLOTS = {
    12: [(1, 709.38, 121.83), (2, 709.38, 101.40)],
    13: [(1, 709.50, 141.98), (1, 709.38, 121.83), (2, 709.38, 101.40)],
    14: [(1, 709.50, 151.45), (2, 709.50, 131.02), (3, 709.50, 115.83), (4, 709.50, 100.64)],
    15: [(1, 748.50, 141.98), (2, 709.50, 121.55), (3, 709.50, 101.12), (4, 787.50, 121.55), (5, 787.50, 101.12)],
    16: [(1, 709.50, 141.98), (2, 709.50, 121.55), (3, 709.50, 101.12),
         (4, 787.50, 141.98), (4, 787.50, 121.55), (5, 787.50, 101.12)],
}
A1_OWNER_HEADINGS = {12: ('Proprietário:', 677.54, 173.17), 13: ('Proprietários:', 678.91, 172.97),
                     14: ('Proprietários:', 678.91, 172.97), 15: ('Proprietários:', 678.42, 173.18),
                     16: ('Proprietários:', 678.42, 173.18)}


def a1(owners):
    key = owners + 10
    s = Sheet()
    s.line(rect(0, 0, 841, 594))
    s.line(rect(35, 10, 656, 584))
    s.line([(656, 584), (831, 584), (831, 297), (656, 297)])
    s.line(rect(666, 9.36, 831, 292.59))
    s.line(rect(656, 299, 828, 388))
    s.line(rect(658, 392, 826, 461.22))
    s.line([(656, 581.93), (828, 581.93), (828, 390), (656, 390)])
    s.line([(656, 463.22), (828, 463.22)])
    s.line([(25, 0), (25, 594)])
    s.line([(25, 0), (0, 25)])
    s.line([(0, 148.5), (25, 148.5)])
    s.line([(0, 272), (25, 297)])
    s.line([(0, 297), (35, 297)])
    for x in (155.5, 286, 471, 656):
        s.line([(x, 584), (x, 594)])
    for x in (155.5, 471, 656):
        s.line([(x, 0), (x, 10)])
    header_and_identification(s, DX, DY)
    if key <= 14:
        s.line(ret_arredondado(669, 95.36, 750, 176.96))
        s.line(ret_arredondado(753, 95.36, 828, 176.96))
    else:
        s.line(ret_arredondado(669, 95.36, 828, 176.96))
    if key == 11:
        s.line([(761.24, 147.64), (819.76, 147.64)])
    slot_lines(s, A1_SLOTS.get(key, []))
    if key <= 14:
        s.line([(760.27, 104.53), (820.77, 104.53)])
    else:
        s.line(ret_arredondado(574.08, 16.85, 649.08, 98.45))
        s.line([(581.30, 26.02), (641.80, 26.02)])
    lower_box(s, DX, DY)
    north_arrow(s, 573.34, 521.42)

    s.text('Planta de Situação:', 658.60, 383.54, 2, LEFT, BOTTOM)
    identification_texts(s, DX, DY)
    if key == 11:
        s.text('Proprietário(a):', 754.46, 172.03, 2, LEFT, BOTTOM)
        s.text('Nome Completo', 790.50, 146.97, 2, CENTRE, TOP, SAMPLE)
        s.text('RG nº 00.000.000-5-SSP/SP CPF nº 000.000.000-00', 790.50, 144.37, 2, CENTRE, TOP, SAMPLE)
        s.text('Responsável Técnico:', 767.44, 133.04, 2, CENTRE, BOTTOM)
    else:
        heading, hx, hy = A1_OWNER_HEADINGS[key]
        s.text(heading, hx, hy, 2, CENTRE, BOTTOM)
        if key <= 14:
            s.text('Responsável Técnico:', 754.46, 172.03, 2, LEFT, BOTTOM)
        else:
            s.text('Responsável Técnico:', 589.09, 93.92, 2, CENTRE, BOTTOM)
    slot_texts(s, A1_SLOTS.get(key, []))
    if key <= 14:
        technician(s, 790.52, 103.93)
    else:
        technician(s, 611.60, 25.42)
    s.text('Folha A1 (841mm X 594mm)', 34.97, 7.69, 1.2, LEFT, BOTTOM)
    return s


def main():
    os.makedirs(out_dir, exist_ok=True)
    for owners in range(1, 7):
        a2(owners).write(os.path.join(out_dir, 'a2_pf%d.json' % owners))
        a1(owners).write(os.path.join(out_dir, 'a1_pf%d.json' % owners))


if __name__ == '__main__':
    main()
