"""Writes, with ezdxf, the DXF file of the reader's tests for frozen insertions and paper space.

Blocks nested two deep and inserted on a frozen layer ("Gelo"), a layer that is off
("Apagada"), a plain layer ("Viva") and layer "0", with contents on layer "0" and on layers of
their own, attributes on a frozen insertion, a line on the frozen layer outside any block,
and, in the active paper space, a line, a text, a polyline and an insertion.
Usage: dxf_frozen_paper.py OUT.dxf
"""
import sys

import ezdxf

doc = ezdxf.new("R2013")
doc.layers.add("Gelo", color=4).freeze()
doc.layers.add("Apagada", color=6).off()
doc.layers.add("Viva", color=3)
doc.layers.add("Cerca", color=1)

pino = doc.blocks.new("PINO", base_point=(0, 0))
pino.add_line((-1, 0), (1, 0))
pino.add_circle((0, 0), 0.5, dxfattribs={"layer": "Cerca"})
pino.add_text("P", dxfattribs={"height": 0.4, "insert": (0.6, 0.6), "layer": "Viva"})
pino.add_point((0, 0.2), dxfattribs={"color": 0})

quadra = doc.blocks.new("QUADRA", base_point=(0, 0))
quadra.add_lwpolyline([(0, 0), (10, 0), (10, 10), (0, 10)], close=True)
quadra.add_blockref("PINO", (0, 0), dxfattribs={"layer": "Gelo"})
quadra.add_blockref("PINO", (10, 0), dxfattribs={"layer": "Apagada"})
quadra.add_blockref("PINO", (10, 10), dxfattribs={"layer": "0", "color": 0})
quadra.add_blockref("PINO", (0, 10), dxfattribs={"layer": "Viva"})
h = quadra.add_hatch(color=0)
h.paths.add_polyline_path([(2, 2), (4, 2), (4, 4)], is_closed=True)
quadra.add_text("Q", dxfattribs={"height": 1, "insert": (5, 5), "layer": "Apagada"})

msp = doc.modelspace()
msp.add_blockref("QUADRA", (500000, 7600000), dxfattribs={"layer": "Viva"})
gelada = msp.add_blockref("QUADRA", (500100, 7600000), dxfattribs={"layer": "Gelo"})
gelada.add_attrib("NOME", "Q2", (500100, 7599998), dxfattribs={"layer": "0", "height": 1})
gelada.add_attrib("LOTE", "L7", (500105, 7599998), dxfattribs={"layer": "Viva", "height": 1})
msp.add_blockref("QUADRA", (500200, 7600000), dxfattribs={"layer": "Apagada"})
msp.add_blockref("QUADRA", (500300, 7600000), dxfattribs={"layer": "0"})
msp.add_blockref("PINO", (500400, 7600000), dxfattribs={"layer": "Gelo"})
msp.add_line((500400, 7600010), (500410, 7600010), dxfattribs={"layer": "Gelo"})
msp.add_line((500400, 7600020), (500410, 7600020), dxfattribs={"layer": "Viva"})

paper = doc.layouts.active_layout()
paper.add_line((0, 0), (100, 0), dxfattribs={"layer": "Viva"})
paper.add_text("Carimbo", dxfattribs={"height": 3, "insert": (10, 10)})
paper.add_lwpolyline([(0, 0), (200, 0), (200, 150)], dxfattribs={"layer": "Cerca"})
paper.add_blockref("QUADRA", (50, 50))

doc.saveas(sys.argv[1])
