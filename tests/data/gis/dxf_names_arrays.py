"""Writes, with ezdxf, the DXF file of the reader's tests for names without case, invisible
entities and attributes, array insertions and paper-space layouts.

A frozen layer "Cerca", a layer "Rio" that is off and a plain "Marcos", with lines on
"CERCA", "cerca", "RIO", "Cerca", "rio" and "MARCOS"; a block "Marco" inserted as "MARCO",
"marco" and "Marco", one of them on "cerca"; invisible lines, a text, an invisible insertion
with an attribute, invisible and visible attributes, an invisible line inside a block;
array insertions (rows and columns with their spacings, a turned and scaled one, one with a
spacing of 0, one inside a block) and, in paper space, the active layout and two more.
ezdxf 0.18 reads group 60 (invisible) but does not write it: the marks are put into the
written file after the subclass marker AcDbEntity of each entity so made.
Usage: dxf_names_arrays.py OUT.dxf
"""
import sys

import ezdxf

doc = ezdxf.new("R2013")
hidden = []  # the entities to mark invisible


def invisible(e):
    hidden.append(e.dxf.handle)
    return e


doc.layers.add("Cerca", color=1).freeze()
doc.layers.add("Rio", color=5).off()
doc.layers.add("Marcos", color=3)

marco = doc.blocks.new("Marco", base_point=(0, 0))
marco.add_line((-1, 0), (1, 0))
invisible(marco.add_line((0, -1), (0, 1), dxfattribs={"color": 2}))
marco.add_circle((0, 0), 0.5, dxfattribs={"layer": "Marcos"})
marco.add_attdef("NOME", (0.5, 0.5), dxfattribs={"height": 0.3})

grade = doc.blocks.new("GRADE", base_point=(0, 0))
grade.add_blockref("marco", (0, 0)).grid(size=(2, 3), spacing=(4, 5))

msp = doc.modelspace()
for i, layer in enumerate(["CERCA", "cerca", "RIO", "Cerca", "rio", "MARCOS", "0"]):
    msp.add_line((500000, 7600000 + i), (500010, 7600000 + i), dxfattribs={"layer": layer})
invisible(msp.add_line((500000, 7600010), (500010, 7600010), dxfattribs={"color": 6}))
invisible(msp.add_line((500000, 7600011), (500010, 7600011), dxfattribs={"layer": "MARCOS"}))
invisible(msp.add_text("oculto", dxfattribs={"height": 1, "insert": (500000, 7600012)}))

m1 = msp.add_blockref("MARCO", (500100, 7600000), dxfattribs={"layer": "Marcos"})
m1.add_attrib("NOME", "M-01", (500100.5, 7600000.5), dxfattribs={"height": 0.3})
m1.add_attrib("COD", "oculto", (500100.5, 7599999.5),
              dxfattribs={"height": 0.3, "flags": 1})
msp.add_blockref("marco", (500110, 7600000), dxfattribs={"layer": "cerca"})
m3 = invisible(msp.add_blockref("Marco", (500120, 7600000)))
m3.add_attrib("NOME", "M-03", (500120.5, 7600000.5), dxfattribs={"height": 0.3})

msp.add_blockref("MARCO", (500200, 7600000)).grid(size=(3, 4), spacing=(10, 20))
msp.add_blockref("Marco", (500300, 7600000),
                 dxfattribs={"rotation": 30, "xscale": 2, "yscale": 2}).grid(
                     size=(2, 2), spacing=(7, 9))
msp.add_blockref("MARCO", (500400, 7600000)).grid(size=(5, 2), spacing=(0, 3))
msp.add_blockref("Grade", (500500, 7600000), dxfattribs={"layer": "MARCOS"})

paper = doc.layouts.active_layout()
paper.add_line((0, 0), (100, 0))
paper.add_text("Carimbo", dxfattribs={"height": 3, "insert": (10, 10)})
segunda = doc.layouts.new("Folha 2")
segunda.add_line((0, 0), (50, 50))
segunda.add_blockref("Marco", (20, 20))
segunda.add_lwpolyline([(0, 0), (10, 0), (10, 10)])
terceira = doc.layouts.new("Folha 3")
terceira.add_circle((5, 5), 2)

doc.saveas(sys.argv[1])
with open(sys.argv[1], encoding="utf-8") as f:
    lines = f.read().split("\n")
out, mark = [], False
for i, line in enumerate(lines):
    out.append(line)
    if line.strip() == "5" and i % 2 == 0 and i + 1 < len(lines) and lines[i + 1].strip() in hidden:
        mark = True
    if mark and line == "AcDbEntity":
        out += [" 60", "1"]
        mark = False
with open(sys.argv[1], "w", encoding="utf-8") as f:
    f.write("\n".join(out))
