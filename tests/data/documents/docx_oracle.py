# Reads a Word file the way Word and python-docx see it and prints one JSON object:
# the ZIP members (order, method, CRC check, the image's format), the body in reading order
# with every run's look, the page, and every element found out of the schema's order.
import json
import sys
import zipfile
import io

import docx
import docx.table
import docx.text.paragraph
from docx.oxml.ns import qn
from lxml import etree
from PIL import Image

W = 'http://schemas.openxmlformats.org/wordprocessingml/2006/main'
WP = 'http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing'

# Child sequences of ECMA-376 Part 1 (transitional) for the elements the documents write.
SEQ = {
    (W, 'pPr'): ['pStyle', 'keepNext', 'keepLines', 'pageBreakBefore', 'framePr', 'widowControl', 'numPr',
                 'suppressLineNumbers', 'pBdr', 'shd', 'tabs', 'suppressAutoHyphens', 'kinsoku', 'wordWrap',
                 'overflowPunct', 'topLinePunct', 'autoSpaceDE', 'autoSpaceDN', 'bidi', 'adjustRightInd',
                 'snapToGrid', 'spacing', 'ind', 'contextualSpacing', 'mirrorIndents', 'suppressOverlap', 'jc',
                 'textDirection', 'textAlignment', 'textboxTightWrap', 'outlineLvl', 'divId', 'cnfStyle', 'rPr',
                 'sectPr', 'pPrChange'],
    (W, 'rPr'): ['rStyle', 'rFonts', 'b', 'bCs', 'i', 'iCs', 'caps', 'smallCaps', 'strike', 'dstrike', 'outline',
                 'shadow', 'emboss', 'imprint', 'noProof', 'snapToGrid', 'vanish', 'webHidden', 'color', 'spacing',
                 'w', 'kern', 'position', 'sz', 'szCs', 'highlight', 'u', 'effect', 'bdr', 'shd', 'fitText',
                 'vertAlign', 'rtl', 'cs', 'em', 'lang', 'eastAsianLayout', 'specVanish', 'oMath'],
    (W, 'tblPr'): ['tblStyle', 'tblpPr', 'tblOverlap', 'bidiVisual', 'tblStyleRowBandSize', 'tblStyleColBandSize',
                   'tblW', 'jc', 'tblCellSpacing', 'tblInd', 'tblBorders', 'shd', 'tblLayout', 'tblCellMar',
                   'tblLook', 'tblCaption', 'tblDescription'],
    (W, 'tblBorders'): [['top'], ['left', 'start'], ['bottom'], ['right', 'end'], ['insideH'], ['insideV']],
    (W, 'tblCellMar'): [['top'], ['left', 'start'], ['bottom'], ['right', 'end']],
    (W, 'tcPr'): ['cnfStyle', 'tcW', 'gridSpan', 'hMerge', 'vMerge', 'tcBorders', 'shd', 'noWrap', 'tcMar',
                  'textDirection', 'tcFitText', 'vAlign', 'hideMark'],
    (W, 'sectPr'): [['headerReference', 'footerReference'], 'footnotePr', 'endnotePr', 'type', 'pgSz', 'pgMar',
                    'paperSrc', 'pgBorders', 'lnNumType', 'pgNumType', 'cols', 'formProt', 'vAlign', 'noEndnote',
                    'titlePg', 'textDirection', 'bidi', 'rtlGutter', 'docGrid', 'printerSettings', 'sectPrChange'],
    (WP, 'anchor'): ['simplePos', 'positionH', 'positionV', 'extent', 'effectExtent',
                     ['wrapNone', 'wrapSquare', 'wrapTight', 'wrapThrough', 'wrapTopAndBottom'], 'docPr',
                     'cNvGraphicFramePr', 'graphic'],
    (W, 'docDefaults'): ['rPrDefault', 'pPrDefault'],
}


def slot(seq, name):
    for i, s in enumerate(seq):
        if (isinstance(s, list) and name in s) or s == name:
            return i
    return None


def order_errors(member, xml):
    errs = []
    root = etree.fromstring(xml)
    for el in root.iter():
        if not isinstance(el.tag, str):
            continue
        q = etree.QName(el)
        seq = SEQ.get((q.namespace, q.localname))
        if seq is not None:
            last = -1
            for c in el:
                cq = etree.QName(c)
                i = slot(seq, cq.localname)
                if i is None or i < last:
                    errs.append('%s: %s in %s' % (member, cq.localname, q.localname))
                    break
                last = i
        if q.namespace == W and q.localname == 'tc':
            kids = [etree.QName(c).localname for c in el]
            if not kids or kids[-1] != 'p':
                errs.append('%s: tc without closing paragraph' % member)
    return errs


def run_look(r):
    rpr = r._r.rPr
    color = None
    if rpr is not None and rpr.find(qn('w:color')) is not None:
        color = rpr.find(qn('w:color')).get(qn('w:val'))
    size = r.font.size.pt if r.font.size is not None else 0
    return [r.text, bool(r.bold), bool(r.italic), bool(r.underline), size, color]


def para(p):
    return {'p': p.text, 'align': str(p.alignment) if p.alignment is not None else '',
            'runs': [run_look(r) for r in p.runs]}


def main(path):
    out = {}
    with zipfile.ZipFile(path) as z:
        infos = z.infolist()
        out['names'] = [i.filename for i in infos]
        out['stored'] = all(i.compress_type == zipfile.ZIP_STORED for i in infos)
        out['crcOk'] = z.testzip() is None
        out['image'] = ''
        errs = []
        for i in infos:
            data = z.read(i.filename)
            if i.filename.endswith('.png'):
                out['image'] = Image.open(io.BytesIO(data)).format
            elif i.filename.endswith('.xml') or i.filename.endswith('.rels'):
                if not data.startswith(b'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n'):
                    errs.append(i.filename + ': declaration')
                errs += order_errors(i.filename, data)
        out['orderErrors'] = errs
        out['documentXml'] = z.read('word/document.xml').decode('utf-8')
    d = docx.Document(path)
    body = []
    for el in d.element.body.iterchildren():
        if el.tag == qn('w:p'):
            body.append(para(docx.text.paragraph.Paragraph(el, d)))
        elif el.tag == qn('w:tbl'):
            t = docx.table.Table(el, d)
            body.append({'t': [[c.text for c in r.cells] for r in t.rows],
                         'looks': [[[run_look(r) for p in c.paragraphs for r in p.runs] for c in row.cells]
                                   for row in t.rows]})
    out['body'] = body
    s = d.sections[0]
    out['page'] = [s.page_width.twips, s.page_height.twips, s.top_margin.twips, s.right_margin.twips,
                   s.bottom_margin.twips, s.left_margin.twips]
    hdr = s.header
    out['headerImage'] = (not hdr.is_linked_to_previous) and bool(
        hdr._element.findall('.//' + qn('w:drawing')))
    print(json.dumps(out, ensure_ascii=False))


main(sys.argv[1])
