# Reads a saved drawing and the stamp template it should hold, and lists every difference
# between the drawing's entities and the template's under p * f + c - h (f = D / 1000,
# h = half the template's extent times f), heights times f, texts as the input resolves
# them. Input: {"drawing", "template", "D", "cx", "cy", "texts": {template text: text}}.
import json, sys
a = json.load(sys.stdin)
d = json.load(open(a['drawing'], encoding='utf-8'))
t = json.load(open(a['template'], encoding='utf-8'))
f = a['D'] / 1000.0
pts = [q for p in t['polylines'] for q in p['points']] + [[l['x'], l['y']] for l in t['textLabels']] + \
      [q for h in t['hatches'] for q in h['boundary'] + [r for l in h.get('extraLoops', []) for r in l]]
ex, ey = max([0.0] + [p[0] for p in pts]), max([0.0] + [p[1] for p in pts])
hx, hy = ex * f / 2, ey * f / 2
m = lambda p: (p[0] * f + a['cx'] - hx, p[1] * f + a['cy'] - hy)
errors = []
def near(p, q):
    return abs(p[0] - q[0]) <= 1e-9 and abs(p[1] - q[1]) <= 1e-9
def same_points(got, want, what):
    if len(got) != len(want) or not all(near(g, m(w)) for g, w in zip(got, want)):
        errors.append(what)
tp, dp = t['polylines'], d['polylines']
if len(dp) != len(tp):
    errors.append('polylines %d != %d' % (len(dp), len(tp)))
for i, (g, w) in enumerate(zip(dp, tp)):
    same_points(g['points'], w['points'], 'polyline %d' % i)
    if g['layer'] != w['layer'] or g['color'] != '#d7dde5':
        errors.append('polyline %d layer/colour' % i)
tl, dl = t['textLabels'], d['textLabels']
if len(dl) != len(tl):
    errors.append('labels %d != %d' % (len(dl), len(tl)))
for i, (g, w) in enumerate(zip(dl, tl)):
    text = a['texts'].get(w['text'], w['text'])
    role = 'escala' if w['text'] == '1 / 1.000' else ''
    if not near((g['x'], g['y']), m((w['x'], w['y']))) or abs(g['height'] - w['height'] * f) > 1e-9 \
            or g['text'] != text or g['infoRole'] != role or g['layer'] != w['layer'] or g['color'] != w['color'] \
            or g['horizontalAlign'] != w['horizontalAlign'] or g['verticalAlign'] != w['verticalAlign'] \
            or g['rotation'] != 0:
        errors.append('label %d %s' % (i, g['text']))
th, dh = t['hatches'], d['hatches']
if len(dh) != len(th):
    errors.append('hatches %d != %d' % (len(dh), len(th)))
for i, (g, w) in enumerate(zip(dh, th)):
    same_points(g['boundary'], w['boundary'], 'hatch %d' % i)
    loops = w.get('extraLoops', [])
    if len(g['extraLoops']) != len(loops):
        errors.append('hatch %d loops' % i)
    for gl, wl in zip(g['extraLoops'], loops):
        same_points(gl, wl, 'hatch %d loop' % i)
    if g['pattern'] != w['pattern'] or g['color'] != w['color'] or g['layer'] != w['layer'] or g['scale'] != 1:
        errors.append('hatch %d look' % i)
print(json.dumps({'errors': errors[:40]}))
