#!/usr/bin/python3
# Compares two rasters sample by sample with GDAL's Python bindings and numpy (Debian's
# python3-gdal, python3-numpy) and prints JSON: each one's size and EPSG code, the number of
# samples compared over every band, and how many of them differ by more than TOL.
# usage: raster_compare.py A B TOL
import json
import sys
import numpy as np
from osgeo import gdal, osr

gdal.UseExceptions()


def describe(ds):
    epsg = 0
    if ds.GetProjection():
        srs = osr.SpatialReference(wkt=ds.GetProjection())
        srs.AutoIdentifyEPSG()
        epsg = int(srs.GetAuthorityCode(None) or 0)
    return {"width": ds.RasterXSize, "height": ds.RasterYSize, "bands": ds.RasterCount,
            "epsg": epsg}


a, b = gdal.Open(sys.argv[1]), gdal.Open(sys.argv[2])
tol = float(sys.argv[3])
out = {"a": describe(a), "b": describe(b), "total": 0, "off": 0}
if out["a"]["width"] == out["b"]["width"] and out["a"]["height"] == out["b"]["height"]:
    for i in range(1, min(a.RasterCount, b.RasterCount) + 1):
        x = a.GetRasterBand(i).ReadAsArray().astype(np.float64)
        y = b.GetRasterBand(i).ReadAsArray().astype(np.float64)
        out["total"] += int(x.size)
        out["off"] += int(np.count_nonzero(np.abs(x - y) > tol))
print(json.dumps(out))
