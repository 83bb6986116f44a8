#!/usr/bin/python3
# Prints a raster as JSON with GDAL's Python bindings (Debian's python3-gdal): size, EPSG of
# its reference system, geotransform, no-data value of band 1 and every band's samples.
# usage: raster_json.py FILE
import json
import sys
from osgeo import gdal, osr

gdal.UseExceptions()
ds = gdal.Open(sys.argv[1])
srs = osr.SpatialReference(wkt=ds.GetProjection()) if ds.GetProjection() else None
epsg = 0
if srs is not None:
    srs.AutoIdentifyEPSG()
    epsg = int(srs.GetAuthorityCode(None) or 0)
bands = []
for i in range(1, ds.RasterCount + 1):
    a = ds.GetRasterBand(i).ReadAsArray()
    bands.append([float(v) for v in a.flatten()])
print(json.dumps({"width": ds.RasterXSize, "height": ds.RasterYSize, "epsg": epsg,
                  "geotransform": list(ds.GetGeoTransform()),
                  "nodata": ds.GetRasterBand(1).GetNoDataValue(), "bands": bands}))
