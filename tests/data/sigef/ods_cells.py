"""Oracle for the SIGEF spreadsheet tests: what an .ods holds, read with zipfile + XML.

Usage: ods_cells.py FILE.ods  -> JSON on stdout:
  members:  [[name, compress_type], ...] in archive order
  sheets:   {sheet: {"A1": text, ...}} for the first 60 rows and 16 columns
  rows:     {sheet: [[repeat, style-name, number of cells], ...]} for the first 60 rows
  lists:    {listbox name: [labels with form:current-selected="true"]}
  fields:   {formatted-text name: form:current-value}
  types:    {sheet: {"A1": [office:value-type, calcext:value-type, has office:value]}}
"""
import json
import sys
import zipfile
import xml.etree.ElementTree as ET

NS = {
    'table': 'urn:oasis:names:tc:opendocument:xmlns:table:1.0',
    'text': 'urn:oasis:names:tc:opendocument:xmlns:text:1.0',
    'form': 'urn:oasis:names:tc:opendocument:xmlns:form:1.0',
    'office': 'urn:oasis:names:tc:opendocument:xmlns:office:1.0',
    'calcext': 'urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0',
}
T = '{%s}' % NS['table']
X = '{%s}' % NS['text']
F = '{%s}' % NS['form']
O = '{%s}' % NS['office']
C = '{%s}' % NS['calcext']


def col_name(i):
    s = ''
    i += 1
    while i:
        i, r = divmod(i - 1, 26)
        s = chr(65 + r) + s
    return s


z = zipfile.ZipFile(sys.argv[1])
out = {'members': [[i.filename, i.compress_type] for i in z.infolist()]}
root = ET.fromstring(z.read('content.xml'))
out['sheets'], out['rows'], out['types'] = {}, {}, {}
for table in root.iter(T + 'table'):
    name = table.get(T + 'name')
    cells, rows, types = {}, [], {}
    r = 0
    for row in table.findall(T + 'table-row'):
        if r >= 60:
            break
        rep = int(row.get(T + 'number-rows-repeated', '1'))
        ncells = len([c for c in row if c.tag in (T + 'table-cell', T + 'covered-table-cell')])
        rows.append([rep, row.get(T + 'style-name'), ncells])
        for k in range(min(rep, 60 - r)):
            c = 0
            for cell in row:
                if cell.tag not in (T + 'table-cell', T + 'covered-table-cell'):
                    continue
                crep = int(cell.get(T + 'number-columns-repeated', '1'))
                text = '\n'.join(''.join(p.itertext()) for p in cell.findall(X + 'p'))
                for _ in range(min(crep, 16)):
                    if c < 16:
                        addr = '%s%d' % (col_name(c), r + 1)
                        if text:
                            cells[addr] = text
                        if cell.get(O + 'value-type'):
                            types[addr] = [cell.get(O + 'value-type'), cell.get(C + 'value-type'),
                                           cell.get(O + 'value') is not None]
                    c += 1
            r += 1
    out['sheets'][name] = cells
    out['rows'][name] = rows
    out['types'][name] = types
out['lists'] = {}
for lb in root.iter(F + 'listbox'):
    out['lists'][lb.get(F + 'name')] = [o.get(F + 'label') for o in lb.findall(F + 'option')
                                         if o.get(F + 'current-selected') == 'true']
out['fields'] = {ft.get(F + 'name'): ft.get(F + 'current-value') for ft in root.iter(F + 'formatted-text')}
json.dump(out, sys.stdout, ensure_ascii=False)
