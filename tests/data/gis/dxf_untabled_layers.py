"""Writes, with ezdxf, a DXF whose entities name layers its LAYER table lacks, as many
exporters write: the table holds "0", "Defpoints" and "PERIMETRO"; the entities are on
"PERIMETRO", "CERCA", "Estrada", "MARCOS", "TEXTOS" and "HACHURA" (8 layers in all, as ezdxf
counts the table's names and the entities').
Usage: dxf_untabled_layers.py OUT.dxf
"""
import sys
import ezdxf
doc = ezdxf.new("R2013")
doc.layers.add("PERIMETRO", color=1)
msp = doc.modelspace()
msp.add_lwpolyline([(500000, 7000000), (500100, 7000000), (500100, 7000100)], dxfattribs={"layer": "PERIMETRO"})
msp.add_line((500000, 7000000), (500050, 7000050), dxfattribs={"layer": "CERCA"})
msp.add_lwpolyline([(500010, 7000010), (500020, 7000030)], dxfattribs={"layer": "Estrada"})
msp.add_point((500005, 7000005), dxfattribs={"layer": "MARCOS"})
msp.add_text("Sede", dxfattribs={"layer": "TEXTOS", "height": 2, "insert": (500001, 7000001)})
h = msp.add_hatch(color=3, dxfattribs={"layer": "HACHURA"})
h.paths.add_polyline_path([(500000, 7000000), (500010, 7000000), (500010, 7000010)], is_closed=True)
doc.saveas(sys.argv[1])
