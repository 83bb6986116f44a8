"""What ezdxf's drawing add-on shows of a DXF file, for the reader's tests.

For every file named on the command line, one JSON object on one line: the line work
(LINE, LWPOLYLINE, POLYLINE, CIRCLE, ARC) as points of its path flattened by ezdxf, the
texts (TEXT, ATTRIB, MTEXT), the points and the solid polyline-bounded hatches, each with
the layer and colour ezdxf.addons.drawing resolves for it (block references expanded with
ezdxf's virtual entities, BYBLOCK and layer "0" taken from the insertion), and the count of
the entities of other kinds. Model space only, array insertions (MINSERT) expanded into their
copies as ezdxf's drawing add-on does; the entities of every paper-space layout are counted
as "paper". Each record says whether a CAD program shows it: its layer on and thawed, no
insertion around it on a frozen layer (a frozen insertion hides all it holds, an insertion on
a layer that is off only what takes its layer), and neither it nor an insertion around it
marked invisible (group 60, and bit 1 of an ATTRIB's flags); "frozen_by" names the outermost
frozen layer of the insertions around it and "invisible" tells a record hidden by such a
mark (a frozen insertion hides first). Layer names are those of the layer table, which ezdxf
looks up without case, and an undefined layer is named as first met.
ACI 7 is the reader's light grey, #d7dde5. Empty texts draw nothing and are
left out. A file that declares no version but is written with subclass markers (GDAL's
attrib.dxf) is read as DXF 2000, which ezdxf's DXF 12 loader would not parse.
"""
import io
import json
import sys
from collections import Counter

import ezdxf
from ezdxf import path as ezpath
from ezdxf.addons.drawing.properties import RenderContext
from ezdxf.math import Vec3

GREY = "#d7dde5"
LINES = ("LINE", "LWPOLYLINE", "POLYLINE", "CIRCLE", "ARC")


_aci = RenderContext._aci_to_true_color
RenderContext._aci_to_true_color = lambda self, n: GREY if n == 7 else _aci(self, n)


def load(name):
    data = open(name, "rb").read()
    if b"$ACADVER" not in data and b"AcDb" in data:
        data = b"  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  0\nENDSEC\n" + data
    text = data.decode("utf-8", errors="replace").replace("\r\n", "\n")
    return ezdxf.read(io.StringIO(text))


def describe(name):
    doc = load(name)
    ctx = RenderContext(doc)
    ctx.set_current_layout(doc.modelspace())
    ctx.current_layout_properties.set_colors("#1e2227", GREY)
    out = {"lines": [], "texts": [], "points": [], "hatches": [], "unsupported": Counter()}

    def shown(name):
        layer = doc.layers.get(name) if doc.layers.has_entry(name) else None
        return layer is None or (layer.is_on() and not layer.is_frozen())

    def frozen(name):
        return doc.layers.has_entry(name) and doc.layers.get(name).is_frozen()

    frozen_by = [None]
    hidden_by_insert = [False]
    spelling = {}

    def canon(name):
        if doc.layers.has_entry(name):
            return doc.layers.get(name).dxf.name
        return spelling.setdefault(name.lower(), name)

    def props(e):
        p = ctx.resolve_all(e)
        by = frozen_by[-1]
        own = bool(e.dxf.get("invisible", 0)) or (e.dxftype() == "ATTRIB" and e.is_invisible)
        invisible = by is None and (hidden_by_insert[-1] or own)
        return {"layer": canon(p.layer), "color": p.color[:7].lower(), "frozen_by":
                canon(by) if by else None, "invisible": invisible,
                "visible": by is None and not invisible and shown(p.layer)}

    def emit(e):
        t = e.dxftype()
        if t in LINES:
            pts = [[v.x, v.y] for v in ezpath.make_path(e).flattening(0.0005)]
            out["lines"].append(dict(props(e), kind=t, points=pts))
        elif t in ("TEXT", "ATTRIB"):
            second = e.dxf.get("halign", 0) != 0 or e.dxf.get("valign", 0) != 0
            at = e.dxf.align_point if second and e.dxf.hasattr("align_point") else e.dxf.insert
            w = e.ocs().to_wcs(at)
            if not e.plain_text():
                return
            out["texts"].append(dict(props(e), text=e.plain_text(), x=w.x, y=w.y,
                                     height=e.dxf.height))
        elif t == "MTEXT":
            w = e.dxf.insert
            out["texts"].append(dict(props(e), text=e.plain_text(split=False), x=w.x, y=w.y,
                                     height=e.dxf.char_height))
        elif t == "POINT":
            w = e.dxf.location
            out["points"].append(dict(props(e), x=w.x, y=w.y))
        elif t == "HATCH" and e.dxf.solid_fill and all(
                p.type.name == "POLYLINE" for p in e.paths):
            ocs, z = e.ocs(), e.dxf.elevation.z  # the paths are in the hatch's object system
            loops = [[[w.x, w.y] for w in (Vec3(ocs.to_wcs((v[0], v[1], z))) for v in p.vertices)]
                     for p in e.paths]
            out["hatches"].append(dict(props(e), loops=loops))
        elif t == "ATTDEF":
            pass  # a block's template, drawn through the ATTRIBs of its insertions
        else:
            out["unsupported"][t] += 1

    def walk(entities):
        for e in entities:
            if e.dxftype() == "INSERT":
                p = ctx.resolve_all(e)
                by = frozen_by[-1] or (p.layer if frozen(p.layer) else None)
                ctx.push_state(p)
                frozen_by.append(by)
                hidden_by_insert.append(hidden_by_insert[-1] or bool(e.dxf.get("invisible", 0)))
                for copy in (e.multi_insert() if e.mcount > 1 else [e]):
                    for a in copy.attribs:
                        emit(a)
                    walk(copy.virtual_entities())
                hidden_by_insert.pop()
                frozen_by.pop()
                ctx.pop_state()
            else:
                emit(e)

    walk(list(doc.modelspace()))
    out["paper"] = sum(len(doc.layouts.get(n)) for n in doc.layouts.names() if n != "Model")
    layers = [[l.dxf.name, l.is_on() and not l.is_frozen()] for l in doc.layers]
    out["layers"] = layers
    return out


for name in sys.argv[1:]:
    print(json.dumps(describe(name)))
