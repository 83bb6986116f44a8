#!/usr/bin/python3
"""Generates sigef/UfLookupData.cpp: simplified outlines of the 27 Brazilian states.

Source: Debian's gmt-dcw package (Digital Chart of the World, states "BR XX" in
/usr/share/gmt-dcw/dcw-gmt.nc; read with python3-netcdf4).  Each state keeps its
largest ring (the mainland) and, for a few coastal states, its largest islands;
then the rings are simplified together to a fixed point budget with a
Douglas-Peucker ranking, so that the most significant vertices of all rings are
kept.  Coordinates are rounded to four decimals and every ring is closed.

Usage: tools/gen_uf_outlines.py [dcw-gmt.nc] [output.cpp]
"""
import math
import os
import sys

import netCDF4
import numpy as np

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(here)
src = sys.argv[1] if len(sys.argv) > 1 else '/usr/share/gmt-dcw/dcw-gmt.nc'
out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, 'sigef', 'UfLookupData.cpp')

UFS = ('AC AL AM AP BA CE DF ES GO MA MG MS MT PA PB PE PI PR RJ RN RO RR RS SC '
       'SE SP TO').split()
RINGS_PER_UF = {'BA': 4, 'MA': 25, 'PA': 4, 'PB': 2, 'PE': 3, 'RJ': 10, 'SP': 4}
POINT_BUDGET = 13864
MIN_INTERIOR = 3  # vertices besides the two anchors, so every ring stays a polygon


def decode(ds, uf):
    vx = ds.variables['BR%s_lon' % uf]
    vy = ds.variables['BR%s_lat' % uf]
    x = np.array(vx[:]).astype(np.int64)
    y = np.array(vy[:]).astype(np.int64)
    x0, xs = float(vx.getncattr('min')), float(vx.getncattr('scale'))
    y0, ys = float(vy.getncattr('min')), float(vy.getncattr('scale'))
    rings, cur = [], []
    for i in range(len(x)):
        if x[i] == 65535 and y[i] == 0:  # segment break
            if cur:
                rings.append(cur)
            cur = []
            continue
        lon = x0 + x[i] / xs
        if lon > 180:
            lon -= 360
        cur.append((round(lon, 4), round(y0 + y[i] / ys, 4)))
    if cur:
        rings.append(cur)
    cleaned = []
    for r in rings:
        pts = [r[0]]
        for p in r[1:]:
            if p != pts[-1]:
                pts.append(p)
        if pts[-1] == pts[0]:
            pts.pop()
        if len(pts) >= 3:
            cleaned.append(pts)
    return cleaned


def area(pts):
    s = 0.0
    for i in range(len(pts)):
        x1, y1 = pts[i - 1]
        x2, y2 = pts[i]
        s += x1 * y2 - x2 * y1
    return abs(s) / 2


def seg_dist(p, a, b, c):
    ax, ay = (a[0] - p[0]) * c, a[1] - p[1]
    bx, by = (b[0] - p[0]) * c, b[1] - p[1]
    dx, dy = bx - ax, by - ay
    l2 = dx * dx + dy * dy
    t = 0.0 if l2 == 0 else max(0.0, min(1.0, -(ax * dx + ay * dy) / l2))
    return math.hypot(ax + t * dx, ay + t * dy)


def significance(pts):
    """Douglas-Peucker rank of every vertex of an open ring (closing point left out)."""
    n = len(pts)
    c = math.cos(math.radians(sum(p[1] for p in pts) / n))
    far = max(range(n), key=lambda i: (pts[i][0] - pts[0][0]) ** 2 + (pts[i][1] - pts[0][1]) ** 2)
    sig = [0.0] * n
    sig[0] = sig[far] = math.inf
    ext = pts + [pts[0]]
    stack = [(0, far, math.inf), (far, n, math.inf)]
    while stack:
        i, j, cap = stack.pop()
        if j - i < 2:
            continue
        best, k = -1.0, -1
        for m in range(i + 1, j):
            d = seg_dist(ext[m], ext[i], ext[j], c)
            if d > best:
                best, k = d, m
        s = min(best, cap)
        sig[k] = s
        stack.append((i, k, s))
        stack.append((k, j, s))
    return sig


ds = netCDF4.Dataset(src)
ds.set_auto_maskandscale(False)
rings_of = {uf: decode(ds, uf) for uf in UFS}
# The DCW files Fernando de Noronha under RN; it is a district of PE, so its main
# island (the largest ring east of 33 W) moves to PE.
noronha = max((r for r in rings_of['RN'] if min(p[0] for p in r) > -33.0), key=area)
rings_of['RN'].remove(noronha)
rings_of['PE'].append(noronha)
chosen = []  # (uf, points)
for uf in UFS:
    rings = sorted(rings_of[uf], key=area, reverse=True)
    keep = RINGS_PER_UF.get(uf, 1)
    assert len(rings) >= keep, (uf, len(rings))
    chosen += [(uf, r) for r in rings[:keep]]
assert len(chosen) == 72

# Every ring keeps its anchors and its MIN_INTERIOR best vertices; the rest of the
# budget (each ring also stores its closing point) goes to the best vertices overall.
sigs = [significance(r) for _, r in chosen]
keepset = []
pool = []
for ri, (uf, r) in enumerate(chosen):
    order = sorted((i for i in range(len(r)) if sigs[ri][i] != math.inf), key=lambda i: -sigs[ri][i])
    assert len(order) >= MIN_INTERIOR, uf
    ks = {i for i in range(len(r)) if sigs[ri][i] == math.inf} | set(order[:MIN_INTERIOR])
    keepset.append(ks)
    pool += [(sigs[ri][i], ri, i) for i in order[MIN_INTERIOR:]]
fixed = sum(len(k) + 1 for k in keepset)
room = POINT_BUDGET - fixed
assert 0 <= room <= len(pool)
pool.sort(key=lambda t: (-t[0], t[1], t[2]))
for _, ri, i in pool[:room]:
    keepset[ri].add(i)

rings_out = []
coords = []
for ri, (uf, r) in enumerate(chosen):
    pts = [r[i] for i in sorted(keepset[ri])]
    pts.append(pts[0])
    rings_out.append((uf, len(coords), len(pts)))
    coords += pts
assert len(coords) == POINT_BUDGET, len(coords)

lons = [p[0] for p in coords]
lats = [p[1] for p in coords]
with open(out, 'w', encoding='utf-8', newline='\n') as f:
    f.write('// Generated by tools/gen_uf_outlines.py from the Digital Chart of the World\n')
    f.write('// (Debian package gmt-dcw); do not edit.\n')
    f.write('#include "sigef/UfLookup.h"\n\n')
    f.write('namespace UfLookup::detail {\n')
    f.write('const int kRingCount = %d;\n\n' % len(rings_out))
    f.write('const Ring kRings[] = {\n')
    for uf, first, count in rings_out:
        f.write('    {"%s", %d, %d},\n' % (uf, first, count))
    f.write('};\n\n')
    f.write('const int kCoordCount = %d;\n\n' % len(coords))
    f.write('const float kCoords[][2] = {\n')
    for lon, lat in coords:
        f.write('    {%.4ff, %.4ff},\n' % (lon, lat))
    f.write('};\n')
    f.write('}  // namespace UfLookup::detail\n')

counts = {}
for uf, _, n in rings_out:
    counts[uf] = counts.get(uf, 0) + 1
print('%d anéis, %d pontos; lon %.2f a %.2f, lat %.2f a %.2f' %
      (len(rings_out), len(coords), min(lons), max(lons), min(lats), max(lats)))
print(' '.join('%s:%d' % (u, counts[u]) for u in UFS if counts[u] > 1))
