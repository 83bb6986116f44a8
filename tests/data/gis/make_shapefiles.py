"""Shapefiles as users get them: written by pyshp and by GDAL's ogr2ogr.

Usage: make_shapefiles.py OUTDIR
"""
import os
import subprocess
import sys
import zipfile

import shapefile  # python3-pyshp

out = sys.argv[1]
os.makedirs(out, exist_ok=True)
p = lambda n: os.path.join(out, n)

WKT_4674 = ('GEOGCS["SIRGAS 2000",DATUM["Sistema_de_Referencia_Geocentrico_para_las_AmericaS_2000",'
            'SPHEROID["GRS 1980",6378137,298.257222101]],PRIMEM["Greenwich",0],'
            'UNIT["Degree",0.0174532925199433]]')

# Points in SIRGAS 2000 geographic with a numeric COTA and a Z field (COTA wins).
w = shapefile.Writer(p("pontos4674"), shapeType=shapefile.POINT)
w.field("Z", "N", 10, 2)
w.field("COTA", "N", 10, 2)
for i, (lon, lat) in enumerate([(-47.9, -15.8), (-45.25, -23.5), (-44.1, -2.5)]):
    w.point(lon, lat)
    w.record(999, 100 + i)
w.close()
with open(p("pontos4674.prj"), "w") as f:
    f.write(WKT_4674)

# The same points without a .prj: degrees taken as SIRGAS 2000.
w = shapefile.Writer(p("pontos_sem_prj"), shapeType=shapefile.POINT)
w.field("NOME", "C", 10)
for lon, lat in [(-47.9, -15.8), (-45.25, -23.5)]:
    w.point(lon, lat)
    w.record("a")
w.close()

# Contours in feet, and values a user types: "1.234,5" and "1 234".
w = shapefile.Writer(p("curvas_pes"), shapeType=shapefile.POLYLINE)
w.field("ELEV_FT", "N", 12, 2)
w.line([[(330000, 7395000), (330100, 7395050)]])
w.record(100)
w.line([[(330000, 7395100), (330100, 7395150)]])
w.record(None)
w.close()

w = shapefile.Writer(p("texto_cota"), shapeType=shapefile.POLYLINE)
w.field("COTA", "N", 12)
for _ in range(3):
    w.line([[(330000, 7395000), (330100, 7395050)]])
    w.record(1)
w.close()

# A polygon with a hole, in SIRGAS 2000 / UTM 23S metres.
w = shapefile.Writer(p("furo"), shapeType=shapefile.POLYGON)
w.field("ID", "N", 5)
outer = [(330000, 7395000), (330000, 7395400), (330400, 7395400), (330400, 7395000), (330000, 7395000)]
hole = [(330100, 7395100), (330300, 7395100), (330300, 7395300), (330100, 7395300), (330100, 7395100)]
w.poly([outer, hole])
w.record(1)
w.close()

# Field names in other cases, as tools write them (dBASE itself keeps capitals): an elevation
# field in lower case; a text field "cota" before a numeric "COTA"; name fields.
for stem, fields, records in [
        ("caixa_cota", [("NOME", "C", 5, 0), ("cota", "N", 10, 1)], [("a", 7), ("b", 12.5)]),
        ("caixa_dupla", [("cota", "C", 5, 0), ("COTA", "N", 10, 1)], [("abc", 7), ("x", 12.5)]),
        ("caixa_nomes", [("Nome", "C", 10, 0), ("TALHAO", "C", 10, 0)], [("Sede", ""), ("", "T-7")]),
]:
    w = shapefile.Writer(p(stem), shapeType=shapefile.POINT)
    for f in fields:
        w.field(*f)
    for r in records:
        w.point(-47.9, -15.8)
        w.record(*r)
    w.close()

# Stand names as Windows tools write them (cp1252: the en dash is byte 0x96, the curly
# quotes 0x93 and 0x94, the euro sign 0x80), and the same names in UTF-8.
for stem, encoding in [("nomes_cp1252", "cp1252"), ("nomes_utf8", "utf-8")]:
    w = shapefile.Writer(p(stem), shapeType=shapefile.POINT, encoding=encoding)
    w.field("Nome", "C", 30, 0)
    for name in ["Talhão 1 – Sul", "Gleba “B” € 2"]:
        w.point(-47.9, -15.8)
        w.record(name)
    w.close()

# SAD69 / UTM 23S (EPSG:29193) made by ogr2ogr from the SIRGAS points.
subprocess.run(["ogr2ogr", "-q", "-f", "ESRI Shapefile", "-s_srs", "EPSG:4674", "-t_srs", "EPSG:29193",
                p("sad69.shp"), p("pontos4674.shp")], check=True)

# A zip with the files in a sub-folder, and a member that climbs out of the folder.
with zipfile.ZipFile(p("camadas.zip"), "w", zipfile.ZIP_DEFLATED) as z:
    for ext in ("shp", "shx", "dbf", "prj"):
        z.write(p("pontos4674." + ext), "dados/sub/pontos4674." + ext)
    z.writestr("../../fuga.shp", open(p("furo.shp"), "rb").read())
with zipfile.ZipFile(p("sem_shp.zip"), "w") as z:
    z.writestr("leia.txt", "nada")
