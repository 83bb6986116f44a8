"""Forward simulator of a Topcon GTS total station: from true coordinates it writes the raw
file an instrument would record.

Usage: topcon_sim.py PLAN.json OUT.raw

PLAN: {"decimals": 3|4, "angleDigits": 7|8, "zone": 23, "reduce": false,
       "points": {"E1": [e, n, z], ...},
       "setups": [{"station": "E1", "hi": 1.5, "offset": 37.25, "code": "MARCO",
                   "readings": [{"p": "E0", "hp": 1.6, "code": "RE", "d": true, "plus": true}, ...]}],
       "eols": ["\\r\\n", "\\n", "\\r"]}
Each setup's horizontal circle is turned by its own offset; a reading with "hp": null writes
a code part without prism height (height 0).
"""
import json
import math
import subprocess
import sys

A = 6378137.0
E2 = 0.006694380022900787
A1ME2 = 6335439.327083875


def lat_lon(e, n, zone):
    epsg = 5396 if zone == 26 else 31960 + zone
    out = subprocess.run(["cs2cs", "EPSG:%d" % epsg, "+to", "EPSG:4674", "-f", "%.12f"],
                         input="%.6f %.6f\n" % (e, n), capture_output=True, text=True, check=True).stdout
    lat, lon = out.split()[:2]
    return float(lat), float(lon)


def factor(e, n, z, zone):
    """Point scale of the transverse Mercator projection (GeographicLib) times R/(R+h)."""
    lat, lon = lat_lon(e, n, zone)
    out = subprocess.run(["TransverseMercatorProj", "-l", str(6 * zone - 183), "-k", "0.9996"],
                         input="%.12f %.12f\n" % (lat, lon), capture_output=True, text=True, check=True).stdout
    k = float(out.split()[3])
    s = math.sin(math.radians(lat))
    w = 1 - E2 * s * s
    r = math.sqrt((A1ME2 / w ** 1.5) * (A / math.sqrt(w)))
    return k * r / (r + z)


def angle(deg, digits):
    deg %= 360.0
    if digits == 8:
        tenths = round(deg * 36000)
        s, t = divmod(tenths, 10)
        d, rest = divmod(s, 3600)
        m, sec = divmod(rest, 60)
        return "%03d%02d%02d%d" % (d % 360, m, sec, t)
    s = round(deg * 3600)
    d, rest = divmod(s, 3600)
    m, sec = divmod(rest, 60)
    return "%03d%02d%02d" % (d % 360, m, sec)


def main():
    plan = json.load(open(sys.argv[1]))
    dec = plan.get("decimals", 3)
    digits = plan.get("angleDigits", 7)
    zone = plan.get("zone", 23)
    pts = plan["points"]
    eols = plan.get("eols", ["\n"])
    width = 7 if dec == 3 else 9
    lines = []
    for st in plan["setups"]:
        s = pts[st["station"]]
        hi = st.get("hi", 0.0)
        k = factor(s[0], s[1], s[2], zone) if plan.get("reduce") else 1.0
        lines.append("_'%s_(%s_) %.3f" % (st["station"], st.get("code", ""), hi))
        for r in st["readings"]:
            p = pts[r["p"]]
            hp = r.get("hp")
            de, dn = p[0] - s[0], p[1] - s[1]
            dg = math.hypot(de, dn)
            d = dg / k
            az = math.degrees(math.atan2(de, dn))
            v = p[2] - s[2] - hi + (hp or 0.0)
            slope = math.hypot(d, v)
            zen = math.degrees(math.atan2(d, v))
            rf = "%0*d" % (width, round(slope * 10 ** dec))
            if r.get("plus"):
                rf = "+" + rf
            dfield = ("%+0*d" % (6, round(v * 10 ** dec))) if r.get("d") else ""
            hz = angle(az - st.get("offset", 0.0), digits)
            code = ""
            if "code" in r:
                code = "_*%s_" % r["code"] + ("" if hp is None else ",%.3f" % hp)
            lines.append("_+%s_ R%sm%s+%sd%s%s" % (r["p"], rf, angle(zen, digits), hz, dfield, code))
    out = ""
    for i, l in enumerate(lines):
        out += l + eols[i % len(eols)]
    open(sys.argv[2], "w", encoding="latin-1", newline="").write(out)


if __name__ == "__main__":
    main()
