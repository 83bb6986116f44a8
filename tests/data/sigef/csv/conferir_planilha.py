#!/usr/bin/python3
"""Compares the perimeter sheet of a SIGEF spreadsheet, as LibreOffice writes it to CSV
(argument 2), with the parcel made by gerar_parcela.py (parcela.json, argument 1): prints
{"linhas": vertex rows found, "erros": [...]}: code, sigmas and altitude as in the CSVs,
coordinates within a thousandth of a second (and the sheet's rounding)."""
import csv
import json
import sys
from decimal import Decimal
p = json.load(open(sys.argv[1], encoding='utf-8'))
rows = {r[0]: r for r in csv.reader(open(sys.argv[2], encoding='utf-8')) if r and r[0].startswith('QXZA')}
def dms(t):
    g, m, s, h = t.split()
    v = Decimal(g) + Decimal(m) / 60 + Decimal(s.replace(',', '.')) / 3600
    return float(-v if h in 'WSO' else v)
def num(t):
    return float(t.replace('.', '').replace(',', '.'))
bad = []
for v in p['vertices']:
    r = rows.get(v['codigo'])
    if r is None:
        bad.append('sem linha ' + v['codigo'])
        continue
    if abs(dms(r[1]) - v['lon']) * 3600 > 0.0006 or abs(dms(r[3]) - v['lat']) * 3600 > 0.0006:
        bad.append('coordenada ' + v['codigo'] + ' ' + r[1] + ' ' + r[3])
    for k, c in (('sx', 2), ('sy', 4), ('sz', 6)):
        if abs(num(r[c]) - v[k]) > 1e-9:
            bad.append(k + ' ' + v['codigo'] + ' ' + r[c])
    if abs(num(r[5]) - v['z']) > 1e-9:
        bad.append('h ' + v['codigo'] + ' ' + r[5])
print(json.dumps({'linhas': len(rows), 'erros': bad}))

