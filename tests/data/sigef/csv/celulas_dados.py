#!/usr/bin/python3
"""Prints the cells the import's data window shows for a parcel made by gerar_parcela.py:
{"rows": [[14 texts], ...]} for parcela.json (argument 1), one row per vertex, the side
starting at it (the first one) in the last four columns. Degrees as the program writes
them, computed with Python's decimal."""
import json
import sys
from decimal import Decimal, ROUND_HALF_UP, ROUND_FLOOR


def dms(v, pos, neg):
    d = Decimal(repr(v))
    letra = pos if d >= 0 else neg
    a = abs(d)
    g = int(a.to_integral_value(rounding=ROUND_FLOOR))
    mx = (a - g) * 60
    m = int(mx.to_integral_value(rounding=ROUND_FLOOR))
    s = (mx - m) * 60
    if s >= Decimal("59.9995"):
        s = Decimal(0)
        m += 1
        if m >= 60:
            m = 0
            g += 1
    sq = s.quantize(Decimal("0.001"), rounding=ROUND_HALF_UP)
    return "%d°%02d'%s\"%s" % (g, m, format(sq, "06.3f").replace(".", ","), letra)


def fixo(v, casas):
    q = Decimal(1).scaleb(-casas)
    return str(Decimal(repr(v)).quantize(q, rounding=ROUND_HALF_UP)).replace(".", ",")


p = json.load(open(sys.argv[1], encoding="utf-8"))
lado = {}
for s in p["lados"]:
    lado.setdefault(s["de"], s)
rows = []
for v in p["vertices"]:
    r = [v["codigo"], v["metodo"], v["tipo"], v["lado"], dms(v["lon"], "E", "W"),
         dms(v["lat"], "N", "S"), fixo(v["z"], 2), fixo(v["sx"], 3), fixo(v["sy"], 3),
         fixo(v["sz"], 3)]
    s = lado.get(v["codigo"])
    r += [s["tipo"], fixo(s["azimute"], 4), fixo(s["comprimento"], 2), s["confrontante"]] \
        if s else ["", "", "", ""]
    rows.append(r)
print(json.dumps({"rows": rows}, ensure_ascii=False))
