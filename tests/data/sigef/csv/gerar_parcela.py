#!/usr/bin/python3
"""Makes one certified SIGEF parcel as SIGEF exports it, for the import's tests.

gerar_parcela.py SAIDA [opções]

writes into SAIDA:
  Vertices.csv, Limites.csv, Poligono.csv   the three CSV exports (";" separated)
  parcela.json                              the parcel as written: vertices, sides, name
  memorial.json                             the memorial's pages, one list of lines each,
                                            in the layout of ../pdf/gerar_pdf.py
  memorial.txt                              the same lines, one text (for LibreOffice)

options:
  --vertices N        number of vertices (4 to 5000; default 6)
  --lon L --lat L     centre in degrees (default -47.5 -15.25)
  --largura M         east-west extent in metres (default 400)
  --altura M          north-south extent in metres (default 300)
  --codificacao C     utf8bom (default), latin1 or cp1252
  --nome TEXTO        the parcel's name (Polígono NOME)
  --semente S         random seed (default 1)
  --sem-z             no Z column in Vertices.csv
  --repetir I,J       vertex J gets the code of vertex I (1-based)
  --prefixo P         vertex code prefix (default QXZA)
  --linhas-por-pagina memorial rows per page (default 40)
  --exato             every vertex on the ellipse of the extent (4 vertices: its corners'
                      midpoints, so the bounding box is the extent)
"""
import argparse
import json
import math
import os
import random

NOMES = ["Fazenda Vizinha", "Sítio São José", "Estrada Municipal", "Córrego Água Limpa",
         "Chácara Conceição", "Rodovia Estadual"]


def dms(v):
    neg = v < 0
    v = abs(v)
    g = int(v)
    m = int((v - g) * 60)
    s = (v - g - m / 60) * 3600
    if round(s, 3) >= 60:
        s = 0
        m += 1
    if m >= 60:
        m = 0
        g += 1
    return ("-" if neg else "") + "%d°%02d'%s\"" % (g, m, ("%.3f" % s).replace(".", ","))


def br(v, casas):
    return ("%.*f" % (casas, v)).replace(".", ",")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("saida")
    ap.add_argument("--vertices", type=int, default=6)
    ap.add_argument("--lon", type=float, default=-47.5)
    ap.add_argument("--lat", type=float, default=-15.25)
    ap.add_argument("--largura", type=float, default=400.0)
    ap.add_argument("--altura", type=float, default=300.0)
    ap.add_argument("--codificacao", default="utf8bom")
    ap.add_argument("--nome", default="Fazenda Santa Luzia")
    ap.add_argument("--semente", type=int, default=1)
    ap.add_argument("--sem-z", action="store_true")
    ap.add_argument("--repetir", default="")
    ap.add_argument("--prefixo", default="QXZA")
    ap.add_argument("--linhas-por-pagina", type=int, default=40)
    ap.add_argument("--exato", action="store_true")
    a = ap.parse_args()
    rnd = random.Random(a.semente)
    n = a.vertices
    os.makedirs(a.saida, exist_ok=True)

    # A star-shaped ring, clockwise from the north, within the extent.
    m_lat = 111320.0
    m_lon = 111320.0 * math.cos(math.radians(a.lat))
    vertices = []
    for i in range(n):
        ang = 2 * math.pi * i / n
        r = 0.5 if a.exato else 0.5 * (0.8 + 0.2 * rnd.random())
        dx = r * math.sin(ang) * a.largura
        dy = r * math.cos(ang) * a.altura
        tipo = "MPV"[i % 3]
        codigo = "%s-%s-%04d" % (a.prefixo, tipo, i + 1)
        vertices.append({
            "codigo": codigo,
            "indice": i + 1,
            "lon": round(a.lon + dx / m_lon, 9),
            "lat": round(a.lat + dy / m_lat, 9),
            "z": round(700 + 50 * rnd.random(), 2) if not a.sem_z else 0.0,
            # Precisions in centimetres, as the SIGEF spreadsheet takes them.
            "sx": round(0.01 + 0.2 * rnd.random(), 2),
            "sy": round(0.01 + 0.2 * rnd.random(), 2),
            "sz": round(0.02 + 0.3 * rnd.random(), 2),
            "metodo": ["PG6", "PA2", "PT1"][i % 3],
            "tipo": tipo,
            "lado": "ext",
        })
    if a.repetir:
        i, j = (int(x) - 1 for x in a.repetir.split(","))
        vertices[j]["codigo"] = vertices[i]["codigo"]

    lados = []
    for i in range(n):
        p, q = vertices[i], vertices[(i + 1) % n]
        dx = (q["lon"] - p["lon"]) * m_lon
        dy = (q["lat"] - p["lat"]) * m_lat
        az = (math.degrees(math.atan2(dx, dy)) + 360.0) % 360.0
        nome = "%s %d" % (NOMES[i % len(NOMES)], i + 1)
        if i % 4 == 3:
            memorial = "%s | -" % nome
        elif i % 4 == 2:
            memorial = "CNS: 01.234-5 | Transcrição %d | %s" % (500 + i, nome)
        else:
            memorial = "CNS: 12.096-4 | Mat. %d | %s" % (1000 + i, nome)
        lados.append({
            "indice": i + 1,
            "de": p["codigo"],
            "para": q["codigo"],
            "tipo": ["LA1", "LN1", "LA2"][i % 3],
            "azimute": round(az, 4),
            "comprimento": round(math.hypot(dx, dy), 2),
            "confrontante": nome,
            "memorial": memorial,
        })

    cod = {"utf8bom": "utf-8-sig", "cp1252": "cp1252"}.get(a.codificacao, "latin-1")
    with open(os.path.join(a.saida, "Vertices.csv"), "w", encoding=cod, newline="") as f:
        cab = "QRCODE;INDICE;CODIGO;METODO_POSICIONAMENTO;TIPO_VERTICE;SIGMA_X;SIGMA_Y;SIGMA_Z;LADO;"
        f.write(cab + ("" if a.sem_z else "Z;") + "GEOMETRIA_WKT;\r\n")
        for k, v in enumerate(vertices):
            f.write("%s;%d;%s;%s;%s;%s;%s;%s;%s;%sPOINT (%.9f %.9f);\r\n" % (
                "qr-%d" % a.semente if k == 0 else "", v["indice"], v["codigo"], v["metodo"],
                v["tipo"], br(v["sx"], 3), br(v["sy"], 3), br(v["sz"], 3), v["lado"],
                "" if a.sem_z else br(v["z"], 2) + ";", v["lon"], v["lat"]))
    with open(os.path.join(a.saida, "Limites.csv"), "w", encoding=cod, newline="") as f:
        f.write("INDICE;DO_VERTICE;AO_VERTICE;TIPO;AZIMUTE;COMPRIMENTO;CONFRONTANTE_DESC;LADO\r\n")
        for s in lados:
            f.write("%d;%s;%s;%s;%s;%s;%s;ext\r\n" % (
                s["indice"], s["de"], s["para"], s["tipo"], br(s["azimute"], 4),
                br(s["comprimento"], 2), s["confrontante"]))
    with open(os.path.join(a.saida, "Poligono.csv"), "w", encoding=cod, newline="") as f:
        f.write("QRCODE;NOME;NATUREZA_AREA;MUNICIPIO\r\n")
        f.write("qr-%d;%s;Particular;Formosa\r\n" % (a.semente, a.nome))

    # The memorial, page by page: summary first, one row per side, a footer per page.
    linhas_topo = [
        "MEMORIAL DESCRITIVO",
        "Denominação: %s" % a.nome,
        "Proprietário: José da Silva Conceição",
        "Matrícula: 12.345",
        "Município/UF: Formosa-GO",
        "Código do Imóvel SIGEF: 0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d",
        "De Longitude Latitude Altitude Para Azimute Distância (m) Confrontações",
    ]
    rows = []
    for v, s in zip(vertices, lados):
        az = s["azimute"]
        g = int(az)
        mi = int((az - g) * 60)
        se = (az - g - mi / 60) * 3600
        rows.append("%s %s %s %s %s %d°%02d'%s\" %s %s" % (
            v["codigo"], dms(v["lon"]), dms(v["lat"]), br(v["z"], 2), s["para"], g, mi,
            br(se, 2).zfill(5), br(s["comprimento"], 2), s["memorial"]))
    por = a.linhas_por_pagina
    paginas_rows = [rows[k:k + por] for k in range(0, len(rows), por)] or [[]]
    total = len(paginas_rows)
    paginas = []
    for p, pr in enumerate(paginas_rows):
        linhas = (linhas_topo if p == 0 else []) + pr
        if p + 1 == total:
            linhas += ["Área (Sistema Geodésico Local)*: 12,3456 ha", "Perímetro (m): 1.234,56"]
        linhas += ["Este Memorial Descritivo foi gerado automaticamente pelo Sigef em "
                   "03/02/2025 10:11.", "Página %d/%d" % (p + 1, total)]
        paginas.append(linhas)
    with open(os.path.join(a.saida, "memorial.json"), "w", encoding="utf-8") as f:
        json.dump(paginas, f, ensure_ascii=False)
    with open(os.path.join(a.saida, "memorial.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(l for p in paginas for l in p) + "\n")
    with open(os.path.join(a.saida, "parcela.json"), "w", encoding="utf-8") as f:
        json.dump({"nome": a.nome, "vertices": vertices, "lados": lados}, f, ensure_ascii=False)


if __name__ == "__main__":
    main()
