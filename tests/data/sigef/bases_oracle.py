#!/usr/bin/python3
# Oracles of the parcel base tests, over python3-gdal (ogr), ogr2ogr and python3-shapely.
# Every command prints one JSON document.
#   ogr PATH                 the features of a GeoJSON or GML file as ogr reads them, one
#                            object per polygon (MultiPolygons exploded), outer rings only
#   explode SOURCE UF TMP    `ogr2ogr -explodecollections` of the stand-in's source for one
#                            state, as the records of a state file should hold them
#   spat SOURCE UF X0 Y0 X1 Y1 TMP   keys of `ogr2ogr -spat` over those exploded parcels, with
#                            every parcel's envelope and shapely's test against the box
#   state PATH [X0 Y0 X1 Y1] a state base file read by the layout of its header and records;
#                            with a box, the keys and points of the records a query keeps
#   divisas                  stdin {"perimeter": ring, "margin": m, "cut": [x, y]}: neighbours
#                            cut from a frame around the perimeter by the lines x and y, each
#                            with the merged lines of its boundary on the perimeter's boundary
#   snci OUT                 stdin: records of an SNCI base file, written to OUT with zlib
import datetime
import hashlib
import json
import os
import struct
import subprocess
import sys
import zlib

TZ = datetime.timezone(datetime.timedelta(hours=-3))
TEXTS = ["parcela_codigo", "rt", "situacao_informada", "codigo_imovel", "data_submissao",
         "data_aprovacao", "status", "nome_area", "registro_matricula", "data_registro",
         "municipio_id", "natureza", "registro_cns", "transcricao"]
GML_TEXTS = ["parcela_codigo", "rt", "art", "situacao_informada", "codigo_imovel", "data_submissao",
             "data_aprovacao", "status", "nome_area", "registro_matricula", "registro_data",
             "codigo_municipio"]


def rings_of(geom):
    from osgeo import ogr
    if geom is None:
        return []
    t = ogr.GT_Flatten(geom.GetGeometryType())
    if t == ogr.wkbPolygon:
        polys = [geom]
    elif t == ogr.wkbMultiPolygon:
        polys = [geom.GetGeometryRef(i) for i in range(geom.GetGeometryCount())]
    else:
        return []
    out = []
    for p in polys:
        r = p.GetGeometryRef(0)
        out.append([[r.GetX(i), r.GetY(i)] for i in range(r.GetPointCount())])
    return out


def field(f, name):
    i = f.GetFieldIndex(name)
    if i < 0 or not f.IsFieldSetAndNotNull(i):
        return None
    return f.GetField(i)


def date_text(v):
    if not v:
        return ""
    try:
        t = datetime.datetime.fromisoformat(v.replace("Z", "+00:00"))
        if t.tzinfo is not None:
            t = t.astimezone(TZ)
        return t.strftime("%d/%m/%Y")
    except ValueError:
        return v


def open_vector(path):
    """Dates kept as the text the file holds (GeoJSON would read them as date fields)."""
    from osgeo import gdal
    gdal.UseExceptions()
    options = ["EXPOSE_FID=YES"] if path.endswith(".gml") else ["DATE_AS_STRING=YES"]
    return gdal.OpenEx(path, gdal.OF_VECTOR, open_options=options)


def cmd_ogr(path):
    ds = open_vector(path)
    lyr = ds.GetLayer(0)
    gml = path.endswith(".gml")
    out = []
    for f in lyr:
        rec = {}
        if gml:
            rec["id"] = field(f, "fid") or ""
            for name in GML_TEXTS:
                v = field(f, name)
                rec[name] = "" if v is None else str(v).strip()
        else:
            rec["id"] = field(f, "id") or ""
            for name in TEXTS:
                v = field(f, name)
                v = "" if v is None else str(v).strip()
                rec[name] = date_text(v) if name.startswith("data_") else v
            rec["name"] = rec["nome_area"] or rec["codigo_imovel"]
            a = field(f, "area_hectares")
            rec["area_hectares"] = a if a is not None else 0
        for ring in rings_of(f.GetGeometryRef()):
            if len(ring) >= 3:
                out.append(dict(rec, ring=ring))
    print(json.dumps(out))


def half_away(v):
    return int(v * 1e7 + (0.5 if v >= 0 else -0.5))


def exploded(source, uf, tmp, extra=()):
    """The parcels of `ogr2ogr -explodecollections` of one state, read with Python's json, with
    the record key each gets: (key, properties, wfs_id, outer ring)."""
    out = os.path.join(tmp, "exploded.geojson")
    if os.path.exists(out):
        os.remove(out)
    subprocess.run(["ogr2ogr", "-f", "GeoJSON", "-oo", "DATE_AS_STRING=YES", "-explodecollections",
                    "-where", "uf_id=%d" % uf, *extra, out, source], check=True)
    with open(out, encoding="utf-8") as f:
        features = json.load(f)["features"]
    records = []
    seq = {}
    last = None
    for feat in features:
        props = feat["properties"]
        wfs_id = props.get("wfs_id") or ""
        code = props.get("parcela_codigo") or ""
        identity = ("i" + wfs_id) if wfs_id else (("c" + code) if code else "")
        n = seq.get(identity, -1) + 1 if identity and identity == last else 0
        seq[identity] = n
        last = identity
        ring = feat["geometry"]["coordinates"][0]
        if wfs_id:
            key = "%s#%d" % (wfs_id, n)
        elif code:
            key = "#%d#%s" % (n, code)
        else:
            stored = b"".join(struct.pack("<ii", half_away(x), half_away(y)) for x, y in ring)
            key = "#%d#%s" % (n, hashlib.sha1(stored).hexdigest())
        records.append((key, props, wfs_id, ring))
    return records


def cmd_explode(source, uf, tmp):
    out = []
    for key, props, wfs_id, ring in exploded(source, int(uf), tmp):
        rec = {"key": key, "featureId": wfs_id,
               "ring": [[half_away(x) / 1e7, half_away(y) / 1e7] for x, y in ring]}
        for name in TEXTS:
            v = props.get(name) or ""
            rec[name] = date_text(v) if name.startswith("data_") else v
        rec["name"] = rec["nome_area"] or rec["codigo_imovel"]
        rec["area_hectares"] = props.get("area_hectares") or 0
        out.append(rec)
    print(json.dumps(out))


def cmd_spat(source, uf, x0, y0, x1, y1, tmp):
    """Keys of the exploded parcels `ogr2ogr -spat` keeps, and for every exploded parcel its
    envelope and whether shapely finds it meeting the box."""
    from shapely.geometry import Polygon, box
    records = exploded(source, int(uf), tmp)
    whole = os.path.join(tmp, "exploded.geojson")
    picked = os.path.join(tmp, "spat.geojson")
    if os.path.exists(picked):
        os.remove(picked)
    subprocess.run(["ogr2ogr", "-f", "GeoJSON", "-oo", "DATE_AS_STRING=YES", "-spat", x0, y0, x1, y1,
                    picked, whole], check=True)
    with open(picked, encoding="utf-8") as f:
        spat = {(p["properties"].get("wfs_id") or "", p["properties"].get("parcela_codigo") or "",
                 tuple(map(tuple, p["geometry"]["coordinates"][0]))) for p in json.load(f)["features"]}
    area = box(float(x0), float(y0), float(x1), float(y1))
    out = {"spat": [], "envelope": {}, "meets": {}}
    for key, props, wfs_id, ring in records:
        g = Polygon(ring)
        out["envelope"][key] = list(g.bounds)
        out["meets"][key] = g.intersects(area)
        if (wfs_id, props.get("parcela_codigo") or "", tuple(map(tuple, ring))) in spat:
            out["spat"].append(key)
    print(json.dumps(out))


def cmd_state(path, *rect):
    data = open(path, "rb").read()
    assert data[:8] == b"MVSIGEF1"
    uf = data[8:12].decode("latin-1")
    downloaded, updated, count = struct.unpack_from("<qqi", data, 12)
    assert data[32:64] == b"\0" * 32
    records = []
    off = 64
    while off + 4 <= len(data):
        (length,) = struct.unpack_from("<i", data, off)
        body = data[off + 4:off + 4 + length]
        assert len(body) == length
        x0, y0, x1, y1, n = struct.unpack_from("<ffffi", body, 0)
        pts = struct.unpack_from("<%di" % (2 * n), body, 20)
        pos = 20 + 8 * n
        k = body[pos]
        pos += 1
        texts = []
        for _ in range(k):
            (ln,) = struct.unpack_from("<H", body, pos)
            texts.append(body[pos + 2:pos + 2 + ln].decode("utf-8", "replace"))
            pos += 2 + ln
        assert pos == length
        records.append({"box": [x0, y0, x1, y1], "points": list(pts), "texts": texts})
        off += 4 + length
    assert off == len(data)
    if rect:
        # The query's box test: boxes widened by 0.0001 degree, the last record of a key wins.
        x0, y0, x1, y1 = map(float, rect)
        found = {}
        for r in records:
            b = r["box"]
            if b[2] >= x0 - 1e-4 and b[0] <= x1 + 1e-4 and b[3] >= y0 - 1e-4 and b[1] <= y1 + 1e-4 \
                    and len(r["points"]) > 4:
                found[r["texts"][0]] = r
        print(json.dumps([[k, found[k]["points"]] for k in sorted(found)]))
        return
    print(json.dumps({"uf": uf, "downloaded": downloaded, "updated": updated, "count": count,
                      "records": records}))


def cmd_divisas():
    """Neighbours cut from a frame around the perimeter by its four quadrants, with the merged
    lines of each one's boundary on the perimeter's boundary."""
    from shapely.geometry import Polygon, box
    from shapely.ops import linemerge
    req = json.load(sys.stdin)
    perimeter = Polygon(req["perimeter"])
    m = req["margin"]
    x0, y0, x1, y1 = perimeter.bounds
    cx, cy = req["cut"]
    frame = box(x0 - m, y0 - m, x1 + m, y1 + m).difference(perimeter)
    out = []
    for q in [box(cx, cy, x1 + m, y1 + m), box(x0 - m, cy, cx, y1 + m), box(x0 - m, y0 - m, cx, cy),
              box(cx, y0 - m, x1 + m, cy)]:
        n = frame.intersection(q)
        inter = n.boundary.intersection(perimeter.boundary)
        lines = [g for g in getattr(inter, "geoms", [inter]) if g.geom_type == "LineString"]
        merged = linemerge(lines)
        parts = list(getattr(merged, "geoms", [merged]))
        out.append({"ring": list(map(list, n.exterior.coords)),
                    "lines": [{"length": p.length, "coords": list(map(list, p.coords))} for p in parts]})
    print(json.dumps(out))


def cmd_snci(out):
    """An SNCI base file made with Python's zlib from stdin {"records": [{"box": [w, s, e, n],
    "texts": [8 texts], "rings": [[[lon, lat], ...]]}], optional "magic", "version", "count",
    "cut" (payload bytes kept), "pad" (zero bytes appended), "announce" (the size written in
    front) or "delta" (added to the real size), "payload" (raw
    bytes after the header, in hexadecimal, instead of the records)}."""
    req = json.load(sys.stdin)
    recs = req.get("records", [])
    body = b""
    for r in recs:
        body += struct.pack("<4i", *[round(v * 1e7) for v in r["box"]])
        for t in r["texts"]:
            b = t.encode("utf-8")
            body += struct.pack("<H", len(b)) + b
        body += struct.pack("<H", len(r["rings"]))
        for ring in r["rings"]:
            body += struct.pack("<I", len(ring))
            for x, y in ring:
                body += struct.pack("<ii", round(x * 1e7), round(y * 1e7))
    if "payload" in req:
        body = bytes.fromhex(req["payload"])
    payload = req.get("magic", "MVSN").encode() + struct.pack("<hh", req.get("version", 1), 0) + \
        struct.pack("<i", req.get("count", len(recs))) + body
    payload += b"\0" * req.get("pad", 0)
    if "cut" in req:
        payload = payload[:req["cut"]]
    size = req.get("announce", len(payload) + req.get("delta", 0))
    data = struct.pack(">I", size) + zlib.compress(payload)
    with open(out, "wb") as f:
        f.write(data)
    print(json.dumps({"size": len(data), "payload": len(payload)}))


cmd = sys.argv[1]
{"ogr": cmd_ogr, "explode": cmd_explode, "spat": cmd_spat, "state": cmd_state,
 "divisas": cmd_divisas, "snci": cmd_snci}[cmd](*sys.argv[2:])
