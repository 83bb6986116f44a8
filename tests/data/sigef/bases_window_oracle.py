#!/usr/bin/python3
# Oracle of the bases window tests (Debian's python3-shapely): reads one JSON object on
# stdin and writes the answer as JSON.
#   {"anchors": [ring, ...]}  -> the label anchor of each ring: the vertex mean when the
#       polygon contains it, else the middle of the widest piece of the nine horizontal scan
#       lines (LineString.intersection), lowest line and most westerly piece on ties.
#   {"divisions": [{"ring": ring, "perimeter": line, "texts": [[x, y, angle], ...]}]} -> for
#       each text: inside the neighbour, its distance to the perimeter, to the middle of the
#       shared line (the neighbour's boundary within 1 cm of the perimeter), and the shared
#       line's direction in (-90, 90].
import json
import math
import sys

from shapely.geometry import LineString, Point, Polygon

data = json.load(sys.stdin)
out = {}
if "anchors" in data:
    res = []
    for ring in data["anchors"]:
        n = len(ring)
        cx = sum(p[0] for p in ring) / n
        cy = sum(p[1] for p in ring) / n
        poly = Polygon(ring)
        if poly.contains(Point(cx, cy)):
            res.append([cx, cy])
            continue
        y0 = min(p[1] for p in ring)
        h = max(p[1] for p in ring) - y0
        x0 = min(p[0] for p in ring) - 1
        x1 = max(p[0] for p in ring) + 1
        best, anchor = -1, [cx, cy]
        for k in range(1, 10):
            y = y0 + k * h / 10
            cut = poly.intersection(LineString([(x0, y), (x1, y)]))
            parts = [cut] if cut.geom_type == "LineString" else list(getattr(cut, "geoms", []))
            parts = sorted((g for g in parts if g.geom_type == "LineString"), key=lambda g: g.bounds[0])
            for g in parts:
                w = g.bounds[2] - g.bounds[0]
                if w > best:
                    best, anchor = w, [(g.bounds[0] + g.bounds[2]) / 2, y]
        res.append(anchor)
    out["anchors"] = res
if "divisions" in data:
    res = []
    for case in data["divisions"]:
        poly = Polygon(case["ring"])
        perim = LineString(case["perimeter"])
        # The two rings come from different conversions: what lies within 1 cm is shared.
        shared = poly.boundary.intersection(perim.buffer(0.01))
        if shared.geom_type != "LineString":
            shared = max((g for g in getattr(shared, "geoms", []) if g.geom_type == "LineString"),
                         key=lambda g: g.length)
        mid = shared.interpolate(0.5, normalized=True)
        (ax, ay), (bx, by) = shared.coords[0], shared.coords[-1]
        angle = math.degrees(math.atan2(by - ay, bx - ax))
        while angle <= -90:
            angle += 180
        while angle > 90:
            angle -= 180
        texts = []
        for x, y, a in case["texts"]:
            p = Point(x, y)
            texts.append({"inside": poly.contains(p), "toPerimeter": perim.distance(p),
                          "toMiddle": p.distance(mid), "angle": angle})
        res.append(texts)
    out["divisions"] = res
json.dump(out, sys.stdout)
