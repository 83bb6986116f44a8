# Oracle of the stand import: the outer rings of a file as GDAL reads them, converted by
# cs2cs, and shapely's areas of the stands the engine stored, holes left out (JSON on
# standard input: per stand its outer ring, then its holes).
# Arguments: file, EPSG of its coordinates, EPSG of the project's zone, and optionally the
# EPSG of each stand's own zone (comma-separated), where its area is measured.
import json
import subprocess
import sys

from shapely.geometry import Polygon

arquivo, origem, destino = sys.argv[1], sys.argv[2], sys.argv[3]
doc = json.loads(subprocess.run(["ogr2ogr", "-f", "GeoJSON", "/vsistdout/", arquivo],
                                check=True, capture_output=True).stdout)
aneis, furos = [], 0
for f in doc["features"]:
    g = f["geometry"]
    partes = [g["coordinates"]] if g["type"] == "Polygon" else g["coordinates"]
    for p in partes:
        aneis.append([c[:2] for c in p[0][:-1]])  # stored open
        furos += len(p) - 1

geografica = origem == "4674"
entrada = "".join("%r %r\n" % ((y, x) if geografica else (x, y)) for a in aneis for x, y in a)
saida = subprocess.run(["cs2cs", "EPSG:" + origem, "+to", "EPSG:" + destino, "-f", "%.6f"],
                       input=entrada, check=True, capture_output=True, text=True).stdout.split("\n")
convertidos, k = [], 0
for a in aneis:
    anel = []
    for _ in a:
        x, y = saida[k].split()[:2]
        anel.append([float(x), float(y)])
        k += 1
    convertidos.append(anel)



def para(aneis, de, ate):
    if de == ate:
        return aneis
    texto = "".join("%r %r\n" % (x, y) for a in aneis for x, y in a)
    linhas = subprocess.run(["cs2cs", "EPSG:" + de, "+to", "EPSG:" + ate, "-f", "%.9f"],
                            input=texto, check=True, capture_output=True,
                            text=True).stdout.split("\n")
    fora, k = [], 0
    for a in aneis:
        fora.append([[float(v) for v in linhas[k + i].split()[:2]] for i in range(len(a))])
        k += len(a)
    return fora


nossos = json.load(sys.stdin)
proprios = sys.argv[4].split(",") if len(sys.argv) > 4 else [destino] * len(nossos)
areas = []
for aneis, proprio in zip(nossos, proprios):
    a = para(aneis, destino, proprio)
    areas.append(Polygon(a[0], a[1:]).area)
print(json.dumps({"aneis": convertidos, "furos": furos, "areas": areas}))
