# Reads the twelve stamp template files as the template format describes them and
# summarises each: counts, extent, layers, colours, the signature slots (name and CPF
# placeholders under a line of 60.6 +- 1.5 mm), the placeholder texts, and shapely's view
# of the logo outlines and fills. With "entities" it also prints every entity as read.
import json, re, sys
from shapely.geometry import Polygon, box

folder, want_entities = sys.argv[1], len(sys.argv) > 2
out = {}
for key in list(range(1, 7)) + list(range(11, 17)):
    name = 'a1_pf%d.json' % (key - 10) if key > 10 else 'a2_pf%d.json' % key
    d = json.load(open(folder + '/' + name, encoding='utf-8'))
    pts = lambda a: [[float(p[0]) if len(p) > 0 else 0.0, float(p[1]) if len(p) > 1 else 0.0] for p in a]
    polys = [{'layer': p.get('layer', '0'), 'points': pts(p.get('points', []))} for p in d.get('polylines', [])]
    polys = [p for p in polys if len(p['points']) >= 2]
    labels = [{'layer': l.get('layer', '0'), 'color': l.get('color', '#d7dde5'), 'text': l.get('text', ''),
               'height': float(l.get('height', 1)), 'horizontalAlign': l.get('horizontalAlign', 0),
               'verticalAlign': l.get('verticalAlign', 0), 'x': float(l.get('x', 0)), 'y': float(l.get('y', 0))}
              for l in d.get('textLabels', [])]
    hatches = []
    for h in d.get('hatches', []):
        b = pts(h.get('boundary', []))
        if len(b) < 3:
            continue
        loops = [pts(l) for l in h.get('extraLoops', []) if len(l) >= 3]
        hatches.append({'layer': h.get('layer', '0'), 'color': h.get('color', '#d7dde5'),
                        'pattern': h.get('pattern', 'SOLIDO'), 'boundary': b, 'extraLoops': loops})
    xs = [0.0] + [p[0] for q in polys for p in q['points']] + [l['x'] for l in labels] + \
         [p[0] for h in hatches for p in h['boundary'] + [q for l in h['extraLoops'] for q in l]]
    ys = [0.0] + [p[1] for q in polys for p in q['points']] + [l['y'] for l in labels] + \
         [p[1] for h in hatches for p in h['boundary'] + [q for l in h['extraLoops'] for q in l]]
    lines = [q['points'] for q in polys if len(q['points']) == 2 and q['points'][0][1] == q['points'][1][1]
             and abs(abs(q['points'][1][0] - q['points'][0][0]) - 60.6) <= 1.5]
    slots = []
    for l in labels:
        m = re.fullmatch(r'Proprietario(\d\d)', l['text'])
        if not m or l['y'] > 175:
            continue
        cpf = [c['text'] for c in labels if c['x'] == l['x'] and abs(c['y'] - (l['y'] - 2.6)) < 1e-6]
        under = any(abs(ln[0][1] - (l['y'] + 0.6)) < 1e-6 and min(ln[0][0], ln[1][0]) < l['x'] < max(ln[0][0], ln[1][0])
                    for ln in lines)
        slots.append([l['text'], round(l['x'], 2), round(l['y'], 2), cpf[0] if cpf else '', under])
    dx, dy = (247, -0.64) if key > 10 else (0, 0)
    logo = box(427.7 + dx, 275.9 + dy, 438.4 + dx, 289.7 + dy)
    header = box(421.99 + dx, 275.39 + dy, 581 + dx, 290.70 + dy)
    # The logo's outlines are the closed curves over the logo area; the header box itself
    # is a 29-point rounded rectangle.
    outlines = [Polygon(q['points']) for q in polys if q['points'][0] == q['points'][-1]
                and len(q['points']) > 29 and Polygon(q['points']).intersects(logo)]
    fills = [Polygon(h['boundary'], h['extraLoops']) for h in hatches if h['extraLoops']]
    summary = {
        'counts': [len(polys), len(labels), len(hatches)],
        'extent': [max(xs), max(ys)],
        'layers': sorted({e['layer'] for e in polys + labels + hatches}),
        'labelColors': sorted({l['color'] for l in labels}),
        'fillColors': [h['color'] for h in hatches if h['extraLoops']],
        'patterns': sorted({h['pattern'] for h in hatches}),
        'slots': slots,
        'placeholders': sorted({l['text'] for l in labels if l['color'] == '#7fff00'}),
        'samples': [l['text'] for l in labels if l['color'] == '#00ff00'],
        'logoOutlines': [len(outlines), all(o.is_valid and o.within(logo) for o in outlines)],
        'fills': [len(fills), all(f.is_valid and len(f.interiors) > 0 and f.within(header) for f in fills)],
        'rounded29': sum(1 for q in polys if len(q['points']) == 29 and q['points'][0] == q['points'][-1]),
        'layer0': sum(1 for q in polys if q['layer'] == '0'),
    }
    if want_entities:
        summary['entities'] = {'polylines': polys, 'textLabels': labels, 'hatches': hatches}
    out[str(key)] = summary
print(json.dumps(out, ensure_ascii=False))
