#!/usr/bin/python3
# Makes test rasters with GDAL's Python bindings (Debian's python3-gdal).
# usage: make_raster.py KIND OUT W H EPSG X0 Y0 PIXEL [extra]
#   KIND: rgb | rgba | rgba16 | dem | dem16 | gray | noproj | nogeo | rotated | palette | rgbm
#   extra: overviews; hole (a no-data square in dem); holes (a zero block in every band);
#   marked (with overviews: each level filled with its own flat value, 30 + 40 x level)
#   nodata (no-data value 0 on every band); graded (rgba: alpha rising from 0 to 255 across)
import sys
import numpy as np
from osgeo import gdal, osr

gdal.UseExceptions()
kind, out = sys.argv[1], sys.argv[2]
w, h, epsg = int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
x0, y0, px = float(sys.argv[6]), float(sys.argv[7]), float(sys.argv[8])
extra = sys.argv[9:]

yy, xx = np.mgrid[0:h, 0:w].astype(np.float64)
smooth = 0.5 + 0.25 * np.sin(xx / w * 6.0) + 0.25 * np.cos(yy / h * 5.0)

types = {"rgb": (3, gdal.GDT_Byte), "rgba": (4, gdal.GDT_Byte), "rgba16": (4, gdal.GDT_UInt16),
         "dem": (1, gdal.GDT_Float32), "dem16": (1, gdal.GDT_Int16), "gray": (1, gdal.GDT_Byte),
         "noproj": (3, gdal.GDT_Byte), "nogeo": (3, gdal.GDT_Byte), "rotated": (3, gdal.GDT_Byte),
         "palette": (1, gdal.GDT_Byte), "rgbm": (4, gdal.GDT_Byte)}
nb, dt = types[kind]
opts = ["TILED=YES"] if w >= 256 and h >= 256 else []
ds = gdal.GetDriverByName("GTiff").Create(out, w, h, nb, dt, opts)
if kind != "nogeo":
    rot = 0.5 if kind == "rotated" else 0.0
    ds.SetGeoTransform([x0, px, rot, y0, 0.0, -px])
if kind not in ("noproj", "nogeo") and epsg > 0:
    s = osr.SpatialReference()
    s.ImportFromEPSG(epsg)
    ds.SetProjection(s.ExportToWkt())
if kind in ("rgb", "noproj", "nogeo", "rotated", "rgba", "rgbm"):
    ds.GetRasterBand(1).WriteArray((smooth * 255).astype(np.uint8))
    ds.GetRasterBand(2).WriteArray(((1 - smooth) * 255).astype(np.uint8))
    ds.GetRasterBand(3).WriteArray((xx / w * 200 + 20).astype(np.uint8))
    if kind == "rgba":
        a = np.full((h, w), 255, np.uint8)
        if "graded" in extra:  # every level of alpha, rising from left to right
            a = (xx / (w - 1) * 255).astype(np.uint8)
        a[:10, :] = 0
        a[:, :10] = 0
        ds.GetRasterBand(4).WriteArray(a)
        ds.GetRasterBand(4).SetColorInterpretation(gdal.GCI_AlphaBand)
    if kind == "rgbm":  # a 0/255 band to make a mask from, not alpha
        m = np.full((h, w), 255, np.uint8)
        m[h // 3:h // 2, w // 4:w // 2] = 0
        ds.GetRasterBand(4).WriteArray(m)
elif kind == "palette":
    ds.GetRasterBand(1).WriteArray(np.clip(smooth * 8, 0, 7).astype(np.uint8))
    ct = gdal.ColorTable()
    for i in range(8):
        ct.SetColorEntry(i, (i * 30, 255 - i * 30, 100 + i * 10, 128 if i == 3 else 255))
    ds.GetRasterBand(1).SetRasterColorTable(ct)
    ds.GetRasterBand(1).SetColorInterpretation(gdal.GCI_PaletteIndex)
elif kind == "rgba16":
    for b in range(1, 4):
        ds.GetRasterBand(b).WriteArray((smooth * 4000 * b).astype(np.uint16))
    a = np.full((h, w), 65535, np.uint16)
    a[:10, :] = 0
    ds.GetRasterBand(4).WriteArray(a)
    ds.GetRasterBand(4).SetColorInterpretation(gdal.GCI_AlphaBand)
elif kind == "gray":
    ds.GetRasterBand(1).WriteArray((smooth * 255).astype(np.uint8))
elif kind == "dem":
    z = (500 + 300 * smooth).astype(np.float32)
    if "hole" in extra:
        z[h // 2 - 5:h // 2 + 5, w // 2 - 5:w // 2 + 5] = -9999
        ds.GetRasterBand(1).SetNoDataValue(-9999)
    ds.GetRasterBand(1).WriteArray(z)
elif kind == "dem16":
    z = (100 + 800 * smooth).astype(np.int16)
    z[:5, :] = -32768
    z[-5:, :] = -9999
    ds.GetRasterBand(1).WriteArray(z)
if "holes" in extra:
    for b in range(1, nb + 1):
        a = ds.GetRasterBand(b).ReadAsArray()
        a[h // 5:h // 5 + h // 6, w // 2:w // 2 + w // 5] = 0
        ds.GetRasterBand(b).WriteArray(a)
if "nodata" in extra:
    for b in range(1, nb + 1):
        ds.GetRasterBand(b).SetNoDataValue(0)
if "overviews" in extra:
    ds.BuildOverviews("AVERAGE", [2, 4, 8, 16])
    if "marked" in extra:  # tells which level a reduced view was made from
        for b in range(1, nb + 1):
            for i in range(ds.GetRasterBand(b).GetOverviewCount()):
                ds.GetRasterBand(b).GetOverview(i).Fill(30 + 40 * i)
ds = None
