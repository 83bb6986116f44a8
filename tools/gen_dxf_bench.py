#!/usr/bin/python3
"""Writes the large DXF 2013 of the DXF exchange benchmark (bench/dxf_exchange.cpp) with ezdxf:
500,000 bulged LWPOLYLINE of 8 vertices, 250,000 TEXT, 200,000 POINT with MARVENDO data and
50,000 INSERT of 20 blocks; also the same geometry as a GeoPackage for the ogr2ogr peer.

    /usr/bin/python3 tools/gen_dxf_bench.py OUT.dxf [OUT.gpkg]
"""
import random
import sys

import ezdxf


def main():
    out = sys.argv[1]
    rnd = random.Random(22)
    doc = ezdxf.new('R2013')
    doc.header['$INSUNITS'] = 6
    doc.appids.add('MARVENDO')
    for i in range(10):
        doc.layers.add('CAMADA_%d' % i, color=1 + i)
    msp = doc.modelspace()
    for b in range(20):
        blk = doc.blocks.new('SIMBOLO_%d' % b, base_point=(0, 0))
        blk.add_line((0, 0), (2 + b, 0))
        blk.add_line((0, 0), (0, 2 + b))
        blk.add_lwpolyline([(0, 0), (1, 0), (1, 1), (0, 1)], close=True)
        blk.add_text('S%d' % b, dxfattribs={'height': 0.5, 'insert': (0.2, 0.2)})
    lines = []
    for i in range(500000):
        x0, y0 = 700000 + rnd.random() * 50000, 7400000 + rnd.random() * 50000
        pts = []
        for k in range(8):
            pts.append((round(x0 + k * 3.5, 3), round(y0 + rnd.random() * 3, 3), 0.25 if k % 3 == 0 else 0))
        msp.add_lwpolyline(pts, format='xyb', dxfattribs={'layer': 'CAMADA_%d' % (i % 10)})
        lines.append(pts)
    for i in range(250000):
        msp.add_text('T%d' % i, dxfattribs={'height': 1.5, 'insert': (round(700000 + rnd.random() * 50000, 3),
                                                                       round(7400000 + rnd.random() * 50000, 3)),
                                            'layer': 'CAMADA_%d' % (i % 10)})
    points = []
    for i in range(200000):
        x, y = round(700000 + rnd.random() * 50000, 3), round(7400000 + rnd.random() * 50000, 3)
        p = msp.add_point((x, y, 800), dxfattribs={'layer': 'PONTOS'})
        p.set_xdata('MARVENDO', [(1040, 0.5), (1040, 1.0), (1040, 800 + i % 100), (1040, 0.01), (1040, 0.01),
                                 (1040, 0.02), (1071, i)])
        points.append((x, y))
    for i in range(50000):
        msp.add_blockref('SIMBOLO_%d' % (i % 20), (round(700000 + rnd.random() * 50000, 3),
                                                   round(7400000 + rnd.random() * 50000, 3)),
                         dxfattribs={'rotation': i % 360, 'layer': 'BLOCOS'})
    doc.saveas(out)
    if len(sys.argv) > 2:
        from osgeo import ogr, osr
        drv = ogr.GetDriverByName('GPKG')
        ds = drv.CreateDataSource(sys.argv[2])
        srs = osr.SpatialReference()
        srs.ImportFromEPSG(31983)
        # One layer: a DXF written by GDAL holds a single layer of entities.
        lyr = ds.CreateLayer('entidades', srs, ogr.wkbUnknown)
        lyr.StartTransaction()
        for pts in lines:
            g = ogr.Geometry(ogr.wkbLineString)
            for x, y, b in pts:
                g.AddPoint_2D(x, y)
            f = ogr.Feature(lyr.GetLayerDefn())
            f.SetGeometry(g)
            lyr.CreateFeature(f)
        pl = lyr
        for x, y in points:
            g = ogr.Geometry(ogr.wkbPoint)
            g.AddPoint_2D(x, y)
            f = ogr.Feature(pl.GetLayerDefn())
            f.SetGeometry(g)
            pl.CreateFeature(f)
        lyr.CommitTransaction()
        ds = None


if __name__ == '__main__':
    main()
