# For each image given: the two strokes that the centre row and the centre column of its
# drawing cross (darkness, 1 - grey, summed across each: the sum is the stroke's width in
# pixels, its weighted mean the stroke's centre line), the image's size, format and dpi.
# usage: medir_tracos.py IMAGE... (prints one JSON list, an object per image)
import json, sys
from PIL import Image
out = []
for path in sys.argv[1:]:
    src = Image.open(path)
    im = src.convert('L')
    w, h = im.size
    px = im.load()
    def strokes(values):
        runs, cur = [], []
        for i, v in enumerate(values):
            d = 1.0 - v / 255.0
            if d > 0.02:
                cur.append((i, d))
            elif cur:
                runs.append(cur); cur = []
        if cur: runs.append(cur)
        return [(sum(i * d for i, d in r) / sum(d for _, d in r), sum(d for _, d in r)) for r in runs]
    dark = [(x, y) for y in range(0, h, 4) for x in range(0, w, 4) if px[x, y] < 128]
    xs = [p[0] for p in dark]; ys = [p[1] for p in dark]
    cx, cy = (min(xs) + max(xs)) // 2, (min(ys) + max(ys)) // 2
    out.append({'row': strokes([px[x, cy] for x in range(w)]),
                'col': strokes([px[cx, y] for y in range(h)]),
                'size': [w, h], 'format': src.format,
                'dpi': [round(v) for v in src.info.get('dpi', (0, 0))]})
json.dump(out, sys.stdout)
