# Checks composed stamps with shapely. Input: {"cases": [{"id", "n", "width", "height",
# "polylines": [[[x, y], ...]], "labels": [[text, x, y]]}]}. For each case it lists what
# is wrong: content off the main sheet and its annex sheets, annex sheets not 20 mm apart,
# CPF placeholders not 1 to n once each, a slot not under a signature line inside a box of
# its sheet, signature lines that touch.
import json, re, sys
from shapely.geometry import LineString, Polygon, box, Point
from shapely.ops import polygonize, unary_union

data = json.load(sys.stdin)
out = {}
for c in data['cases']:
    errors = []
    W, H = c['width'], c['height']
    polys = c['polylines']
    labels = c['labels']
    annexes = sorted({round(min(p[0] for p in q), 6) for q in polys
                      if len(q) == 5 and q[0] == q[-1] and min(p[0] for p in q) >= W - 1e-6
                      and abs(max(p[0] for p in q) - min(p[0] for p in q) - 210) < 1e-6
                      and abs(max(p[1] for p in q) - min(p[1] for p in q) - 297) < 1e-6})
    for i, x in enumerate(annexes):
        if abs(x - (W + 20 + 230 * i)) > 1e-6:
            errors.append('annex %d at %s' % (i + 1, x))
    sheets = [box(0, 0, W, H)] + [box(x, 0, x + 210, 297) for x in annexes]
    everything = sheets[0]
    for s in sheets[1:]:
        everything = everything.union(s)
    grown = everything.buffer(1e-6)
    for q in polys:
        if not all(grown.contains(Point(p)) for p in q):
            errors.append('polyline off the sheets')
            break
    for t, x, y in labels:
        if not grown.contains(Point(x, y)):
            errors.append('label off the sheets: ' + t)
    cpfs = [l for l in labels if re.fullmatch(r'\d+CPF nº', l[0])]
    numbers = sorted(int(l[0][:-len('CPF nº')]) for l in cpfs)
    if numbers != list(range(1, c['n'] + 1)):
        errors.append('CPF numbers %s' % numbers)
    # Signature lines: horizontal two-point lines of 60.6 at scale 1, 48.5 at 0.8, and the
    # 58.5 sample line of the A1 one-owner sheet.
    lines = [LineString(q) for q in polys if len(q) == 2 and abs(q[0][1] - q[1][1]) < 0.05
             and 45 < abs(q[0][0] - q[1][0]) < 62.5]
    # Boxes are the faces of the linework without the signature lines: some are one
    # rounded outline, others straight and corner segments.
    work = [LineString(q) for q in polys if not (len(q) == 2 and abs(q[0][1] - q[1][1]) < 0.05
                                                 and 45 < abs(q[0][0] - q[1][0]) < 62.5)]
    boxes = list(polygonize(unary_union(work)))
    for t, x, y in cpfs:
        k = t[:-len('CPF nº')]
        # 2.6 mm above at scale 1, 2.08 at 0.8; the A1 one-owner sheet keeps its sample name.
        name = [l for l in labels if l[0] in ('Proprietario%02d' % int(k), 'Nome Completo') and abs(l[1] - x) < 1e-6
                and 1.5 < l[2] - y < 3.0]
        if not name:
            errors.append('no name over ' + t)
            continue
        ny = name[0][2]
        under = [ln for ln in lines if ln.coords[0][0] < x < ln.coords[1][0] or ln.coords[1][0] < x < ln.coords[0][0]]
        under = [ln for ln in under if 0.3 < ln.coords[0][1] - ny < 1.0]
        if len(under) != 1:
            errors.append('%s under %d lines' % (t, len(under)))
            continue
        sheet = [s for s in sheets if s.contains(under[0])]
        # A box is a face with nothing inside it: the drawing frame and the stamp column
        # hold other boxes or the north arrow, so they have holes.
        inside = [b for b in boxes if b.contains(under[0]) and sheet and sheet[0].contains(b)
                  and len(b.interiors) == 0]
        if not sheet or not inside:
            errors.append(t + ' not in a box of its sheet')
    for i in range(len(lines)):
        for j in range(i + 1, len(lines)):
            if lines[i].intersects(lines[j]):
                errors.append('signature lines %d and %d touch' % (i, j))
    out[c['id']] = errors
print(json.dumps(out, ensure_ascii=False))
