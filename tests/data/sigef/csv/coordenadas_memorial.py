#!/usr/bin/python3
"""Prints {"pts": [[lon, lat], ...]} of every vertex row of a memorial text (one row per
line, as gerar_parcela.py writes memorial.txt), read with Python's decimal."""
import json
import re
import sys
from decimal import Decimal

DMS = r'(-?)(\d+)°(\d+)\'(\d+(?:,\d+)?)"'


def graus(sinal, g, m, s):
    v = Decimal(g) + Decimal(m) / 60 + Decimal(s.replace(",", ".")) / 3600
    return float(-v if sinal else v)


out = []
for linha in open(sys.argv[1], encoding="utf-8"):
    m = re.match(r"\S+ " + DMS + " " + DMS + " ", linha)
    if m:
        g = m.groups()
        out.append([graus(*g[0:4]), graus(*g[4:8])])
print(json.dumps({"pts": out}))
