"""Edits a spreadsheet with LibreOffice itself (headless, through UNO) and saves it as .ods,
so that value types, number formats and repeated cells are LibreOffice's own.

Usage: lo_edit.py PROFILE_DIR IN.ods OUT.ods
On the sheet perimetro_1, from row 12 (index 11) on:
  row 12: A "V-1", B the float -34.79166667 shown with six decimals, C the float 0.015
          shown with two decimals, D a percentage 0.5, E a currency 812.3456, F TRUE,
          G FALSE, and the text "longe" in column 1024;
  row 13: A "V-2" and the text "r" in columns B to CW (100 equal cells, stored repeated);
  row 14: A "V-3", B the float 1e-7 in scientific format, then "fim" in column 300.
"""
import os
import subprocess
import sys
import time
import uno
from com.sun.star.beans import PropertyValue


def prop(name, value):
    p = PropertyValue()
    p.Name, p.Value = name, value
    return p


profile, src, dst = sys.argv[1:4]
pipe = 'mrvd%d' % os.getpid()
office = subprocess.Popen(['soffice', '--headless', '--norestore', '--nologo',
                           '-env:UserInstallation=file://' + profile,
                           '--accept=pipe,name=%s;urp;' % pipe])
try:
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext(
        'com.sun.star.bridge.UnoUrlResolver', local)
    ctx = None
    for _ in range(600):
        try:
            ctx = resolver.resolve('uno:pipe,name=%s;urp;StarOffice.ComponentContext' % pipe)
            break
        except Exception:
            time.sleep(0.1)
    desktop = ctx.ServiceManager.createInstanceWithContext('com.sun.star.frame.Desktop', ctx)
    doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(os.path.abspath(src)), '_blank',
                                       0, (prop('Hidden', True),))
    sheet = doc.Sheets.getByName('perimetro_1')
    formats = doc.NumberFormats
    locale = uno.createUnoStruct('com.sun.star.lang.Locale')

    def fmt(code):
        key = formats.queryKey(code, locale, False)
        return key if key != -1 else formats.addNew(code, locale)

    from com.sun.star.util.NumberFormat import PERCENT, CURRENCY, LOGICAL

    def put(col, row, value, number_format=None):
        c = sheet.getCellByPosition(col, row)
        if isinstance(value, str):
            c.setString(value)
        else:
            c.setValue(value)
        if number_format is not None:
            c.NumberFormat = number_format

    put(0, 11, 'V-1')
    put(1, 11, -34.79166667, fmt('0.000000'))
    put(2, 11, 0.015, fmt('0.00'))
    put(3, 11, 0.5, formats.getStandardFormat(PERCENT, locale))
    put(4, 11, 812.3456, formats.getStandardFormat(CURRENCY, locale))
    put(5, 11, 1, formats.getStandardFormat(LOGICAL, locale))
    put(6, 11, 0, formats.getStandardFormat(LOGICAL, locale))
    put(1023, 11, 'longe')
    put(0, 12, 'V-2')
    for col in range(1, 101):
        put(col, 12, 'r')
    put(0, 13, 'V-3')
    put(1, 13, 1e-7, fmt('0.00E+00'))
    put(299, 13, 'fim')
    doc.storeToURL(uno.systemPathToFileUrl(os.path.abspath(dst)),
                   (prop('FilterName', 'calc8'),))
    doc.close(True)
finally:
    try:
        desktop.terminate()
    except Exception:
        pass
    try:
        office.wait(60)
    except Exception:
        office.kill()
