#!/usr/bin/python3
"""Makes the PDF fixtures of the PDF text reader's tests with reportlab.

gerar_pdf.py ttf SAIDA        pages in DejaVu Sans, embedded (ToUnicode maps)
gerar_pdf.py base14 SAIDA     pages in Helvetica (WinAnsi), compressed content
gerar_pdf.py corpus-ttf SAIDA / corpus-base14 SAIDA
                              corpus pages: words placed one by one, character spacing,
                              a header drawn through a form XObject (nested once)
gerar_pdf.py memorial SAIDA [PAGINAS [esboco]]
                              a SIGEF-like memorial: vertex rows, a page footer falling
                              inside a row, area and perimeter lines; with "esboco" every
                              page also carries a large vector sketch (benchmark size)
gerar_pdf.py paginas ENTRADA.json SAIDA
                              the pages of a memorial already laid out (a JSON list of
                              pages, each a list of lines), in the memorial's font
"""
import random
import sys

from reportlab.lib.pagesizes import A4
from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.ttfonts import TTFont
from reportlab.pdfgen import canvas

PALAVRAS = ("Memorial descritivo do imóvel rural Fazenda São João, município de "
            "Conceição do Araguaia, Pará. Confrontação ao norte com a Estrada Municipal; "
            "ao sul com o córrego Água Limpa; área em hectares e perímetro em metros. "
            "Ação, coração, pêssego, último, înício, avô, ÁREA, ÇÃO.").split()


def paginas_de_texto(c, fonte, n):
    rnd = random.Random(7)
    for p in range(n):
        t = c.beginText(60, 780)
        t.setFont(fonte, 11)
        for linha in range(30):
            palavras = [rnd.choice(PALAVRAS) for _ in range(rnd.randint(4, 10))]
            t.textLine(" ".join(palavras + ["p%dl%d" % (p + 1, linha + 1)]))
        c.drawText(t)
        c.showPage()


def ttf(saida):
    pdfmetrics.registerFont(TTFont("DejaVu", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"))
    c = canvas.Canvas(saida, pagesize=A4)
    paginas_de_texto(c, "DejaVu", 3)
    c.save()


def base14(saida):
    c = canvas.Canvas(saida, pagesize=A4, pageCompression=1)
    paginas_de_texto(c, "Helvetica", 3)
    c.save()


def corpus(saida, fonte, ttf):
    if ttf:
        pdfmetrics.registerFont(TTFont(fonte, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"))
    c = canvas.Canvas(saida, pagesize=A4, pageCompression=1)
    c.beginForm("marca")
    c.setFont(fonte, 9)
    c.drawString(60, 815, "Instituto Nacional de Colonização e Reforma Agrária")
    c.endForm()
    c.beginForm("cabecalho")
    c.doForm("marca")
    c.setFont(fonte, 10)
    c.drawString(60, 800, "Sistema de Gestão Fundiária — Relatório")
    c.endForm()
    rnd = random.Random(3)
    for p in range(2):
        c.doForm("cabecalho")
        y = 770
        for linha in range(20):
            x = 60
            for palavra in [rnd.choice(PALAVRAS) for _ in range(rnd.randint(3, 8))]:
                c.setFont(fonte, 11)
                c.drawString(x, y, palavra)
                x += pdfmetrics.stringWidth(palavra, fonte, 11) + rnd.choice((3.2, 4, 6))
            y -= 16
        t = c.beginText(60, y - 10)
        t.setFont(fonte, 11)
        t.setCharSpace(1.5)
        t.textLine("Espaçamento entre letras: Perímetro 4.567,89 m")
        t.setCharSpace(0)
        t.setWordSpace(6)
        t.textLine("Espaçamento entre palavras: área 123,4567 ha")
        c.drawText(t)
        c.showPage()
    c.save()


def dms(v, neg):
    g = int(v)
    m = int((v - g) * 60)
    s = (v - g - m / 60) * 3600
    return ("-" if neg else "") + "%d°%02d'%s\"" % (g, m, ("%.3f" % s).replace(".", ","))


def memorial(saida, paginas=2, esboco=False):
    c = canvas.Canvas(saida, pagesize=A4, pageCompression=0 if esboco else 1)
    rnd = random.Random(11)
    por_pagina = 40
    vertice = 1
    for p in range(paginas):
        t = c.beginText(40, 800)
        t.setFont("Helvetica", 8)
        if p == 0:
            t.textLine("MEMORIAL DESCRITIVO")
            t.textLine("Denominação: Fazenda São João")
            t.textLine("Área Total (ha): 99,9999 ha")
            t.textLine("De Longitude Latitude Altitude Para Azimute Distância (m) Confrontações")
        elif pendente:
            t.textLine(pendente)
        for i in range(por_pagina):
            cod, prox = "QXZA-M-%04d" % vertice, "QXZA-M-%04d" % (vertice + 1)
            vertice += 1
            coords = "%s %s %s %s" % (cod, dms(47.5 + rnd.random() / 100, True),
                                      dms(15.25 + rnd.random() / 100, True),
                                      ("%.2f" % (800 + rnd.random() * 20)).replace(".", ","))
            lado = "%s %d°%02d'%02d,%02d\" %s CNS: 12.096-4 | Mat. %d | Fazenda Vizinha %d" % (
                prox, rnd.randint(0, 359), rnd.randint(0, 59), rnd.randint(0, 59), rnd.randint(0, 99),
                ("%.2f" % (10 + rnd.random() * 200)).replace(".", ","), 1000 + vertice, vertice)
            pendente = None
            if i == por_pagina - 1 and p + 1 < paginas:
                # The row breaks over the page: the footer falls between its halves.
                t.textLine(coords)
                pendente = lado
            else:
                t.textLine(coords + " " + lado)
        if p + 1 == paginas:
            t.textLine("Área (Sistema Geodésico Local)*: 12,3456 ha")
            t.textLine("Perímetro (m): 1.234,56")
        t.textLine("Este Memorial Descritivo foi gerado automaticamente pelo Sigef em 03/02/2025 10:11.")
        t.textLine("Página %d/%d" % (p + 1, paginas))
        c.drawText(t)
        if esboco:
            caminho = c.beginPath()
            caminho.moveTo(300, 300)
            for k in range(3000):
                caminho.lineTo(100 + rnd.random() * 400, 100 + rnd.random() * 300)
            c.drawPath(caminho)
        c.showPage()
    c.save()


def paginas(entrada, saida):
    import json
    with open(entrada, encoding="utf-8") as f:
        todas = json.load(f)
    c = canvas.Canvas(saida, pagesize=A4, pageCompression=1)
    for linhas in todas:
        t = c.beginText(40, 800)
        t.setFont("Helvetica", 8)
        for linha in linhas:
            t.textLine(linha)
        c.drawText(t)
        c.showPage()
    c.save()


if __name__ == "__main__":
    modo, saida = sys.argv[1], sys.argv[2]
    if modo == "ttf":
        ttf(saida)
    elif modo == "base14":
        base14(saida)
    elif modo == "corpus-ttf":
        corpus(saida, "DejaVu", True)
    elif modo == "corpus-base14":
        corpus(saida, "Helvetica", False)
    elif modo == "paginas":
        paginas(saida, sys.argv[3])
    else:
        memorial(saida, int(sys.argv[3]) if len(sys.argv) > 3 else 2, len(sys.argv) > 4)
