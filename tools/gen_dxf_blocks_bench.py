#!/usr/bin/python3
"""Writes the DXF of the block benchmark (bench/dxf_blocks.cpp) with ezdxf: 100,000 INSERT of
eight blocks that hold circles, arcs, bulged polylines and lines in BYBLOCK and BYLAYER
colours on layer "0", half of them inserting another block, at random places, scales and
turns of a survey in zone 23S, on ten layers and in their own colours.

    /usr/bin/python3 tools/gen_dxf_blocks_bench.py OUT.dxf
"""
import random
import sys

import ezdxf


def main():
    out = sys.argv[1]
    rnd = random.Random(61)
    doc = ezdxf.new('R2013')
    doc.header['$INSUNITS'] = 6
    for i in range(10):
        doc.layers.add('CAMADA_%d' % i, color=1 + i)
    marco = doc.blocks.new('MARCO', base_point=(0, 0))
    marco.add_circle((0, 0), 0.5, dxfattribs={'color': 0})
    marco.add_arc((0, 0), 0.8, 20, 160)
    marco.add_line((-1, 0), (1, 0), dxfattribs={'color': 0})
    for b in range(8):
        blk = doc.blocks.new('BLOCO_%d' % b, base_point=(0, 0))
        blk.add_circle((0, 0), 1 + b * 0.25, dxfattribs={'color': 0})
        blk.add_circle((2, 0), 0.3)
        blk.add_arc((0, 0), 2 + b * 0.25, 0, 90 + 20 * b, dxfattribs={'color': 0})
        blk.add_arc((0, 1), 0.7, 200, 340, dxfattribs={'color': 3})
        blk.add_lwpolyline([(0, 0, 0.5), (3, 0, 0), (3, 2, -0.4), (0, 2, 0)], format='xyb',
                           close=True, dxfattribs={'color': 0})
        blk.add_line((0, 0), (4, 4), dxfattribs={'color': 0})
        if b % 2:
            blk.add_blockref('MARCO', (3, 2), dxfattribs={'color': 0})
    msp = doc.modelspace()
    for i in range(100000):
        msp.add_blockref('BLOCO_%d' % rnd.randrange(8),
                         (rnd.uniform(300000, 320000), rnd.uniform(7400000, 7420000)),
                         dxfattribs={'layer': 'CAMADA_%d' % rnd.randrange(10),
                                     'color': rnd.choice([256, 1, 2, 5, 30, 140]),
                                     'xscale': rnd.uniform(0.5, 2), 'yscale': rnd.uniform(0.5, 2),
                                     'rotation': rnd.uniform(0, 360)})
    doc.saveas(out)


if __name__ == '__main__':
    main()
