#!/usr/bin/python3
# Writes the stand-in's source of SIGEF parcels as GeoJSON with python3-gdal, from grid
# cells made with python3-shapely: 25,000 in SP (uf_id 35) around -47.5/-22.9 and 5,000 in
# MG (uf_id 31). Every 50th cell is a MultiPolygon of two pieces, every 97th has a hole,
# every 37th has no WFS identifier (every third of those no parcel code either).
# With "small" as second argument, a 20 x 10 and a 10 x 5 grid (250 parcels) instead.
# usage: make_bases_source.py OUT.geojson [small]
import random
import sys

from osgeo import ogr, osr
from shapely.geometry import MultiPolygon, Polygon

TEXT_FIELDS = ["wfs_id", "parcela_codigo", "rt", "situacao_informada", "codigo_imovel",
               "data_submissao", "data_aprovacao", "status", "nome_area", "registro_matricula",
               "data_registro", "municipio_id", "natureza", "registro_cns", "transcricao"]
FIELDS = TEXT_FIELDS + ["area_hectares", "uf_id"]


def square(x0, y0, w, h, k):
    """A rectangle with k extra points on each side, counter-clockwise, closed."""
    pts = []
    corners = [(x0, y0), (x0 + w, y0), (x0 + w, y0 + h), (x0, y0 + h)]
    for i in range(4):
        a, b = corners[i], corners[(i + 1) % 4]
        for j in range(k + 1):
            t = j / (k + 1)
            pts.append((a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1])))
    pts.append(pts[0])
    return pts


def main():
    random.seed(54)
    ogr.UseExceptions()
    ds = ogr.GetDriverByName("GeoJSON").CreateDataSource(sys.argv[1])
    srs = osr.SpatialReference()
    srs.ImportFromEPSG(4674)
    layer = ds.CreateLayer("sigef_geo", srs, ogr.wkbUnknown)
    for name in TEXT_FIELDS:
        layer.CreateField(ogr.FieldDefn(name, ogr.OFTString))
    layer.CreateField(ogr.FieldDefn("area_hectares", ogr.OFTReal))
    layer.CreateField(ogr.FieldDefn("uf_id", ogr.OFTInteger))
    defn = layer.GetLayerDefn()
    cell = 0.004
    grids = [(35, -48.0, -23.1, 250, 100, "3550308"), (31, -45.0, -20.2, 100, 50, "3106200")]
    if len(sys.argv) > 2 and sys.argv[2] == "small":
        grids = [(35, -47.52, -22.92, 20, 10, "3550308"), (31, -45.0, -20.2, 10, 5, "3106200")]
    n = 0
    for uf, lon0, lat0, cols, rows, municipio in grids:
        for r in range(rows):
            for c in range(cols):
                x0, y0 = lon0 + c * cell, lat0 + r * cell
                k = n % 4
                if n % 50 == 49:
                    g = MultiPolygon([Polygon(square(x0, y0, cell * 0.45, cell, k)),
                                      Polygon(square(x0 + cell * 0.55, y0, cell * 0.45, cell, k))])
                elif n % 97 == 96:
                    g = Polygon(square(x0, y0, cell, cell, k),
                                [square(x0 + cell * 0.3, y0 + cell * 0.3, cell * 0.2, cell * 0.2, 0)[::-1]])
                else:
                    g = Polygon(square(x0, y0, cell, cell, k))
                f = ogr.Feature(defn)
                values = {}
                with_id = n % 37 != 36
                with_code = with_id or (n // 37) % 3 != 0
                values["wfs_id"] = "sigef_geo.%08x-54aa-4bbb-8ccc-%012x" % (n, n * 7919) if with_id else ""
                values["parcela_codigo"] = "P%06d" % n if with_code else ""
                values["rt"] = "Técnica %d" % (n % 17)
                values["situacao_informada"] = "Registrada" if n % 5 else "Não registrada"
                values["codigo_imovel"] = "%013d" % (9500000000000 + n)
                day = 1 + n % 28
                values["data_submissao"] = "2023-%02d-%02dT%02d:%02d:00-03:00" % (1 + n % 12, day, n % 24, n % 60)
                values["data_aprovacao"] = "2024-%02d-%02dT10:00:00Z" % (1 + n % 12, day) if n % 4 else ""
                values["status"] = "CERTIFICADA"
                values["nome_area"] = "Sítio %d & <Filhos>" % n if n % 11 else ""
                values["registro_matricula"] = "%d.%03d" % (n // 1000, n % 1000) if n % 3 else ""
                values["data_registro"] = "2020-01-%02d" % day if n % 7 else ""
                values["municipio_id"] = municipio
                values["natureza"] = ["Particular", "Particular", "Pública", "Particular", "particular", ""][n % 6]
                values["registro_cns"] = "%06d" % (n % 999999) if n % 3 else ""
                values["transcricao"] = "%d" % (n % 500) if n % 9 == 0 else ""
                values["area_hectares"] = round(g.area * 111320 * 102600 / 1e4, 4) if n % 13 else 0.0
                values["uf_id"] = uf
                for i, name in enumerate(FIELDS):
                    f.SetField(i, values[name])
                f.SetGeometry(ogr.CreateGeometryFromWkb(g.wkb))
                layer.CreateFeature(f)
                n += 1
    ds = None


main()
