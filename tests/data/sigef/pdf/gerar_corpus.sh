#!/bin/sh
# Makes the PDF corpus of the text reader's tests: small files from the producers users
# have, each showing a feature of theirs, and qpdf rewrites of each with object streams
# (and so cross-reference streams). Run from anywhere; writes into corpus/ beside it.
# corpus/qt.pdf is kept as it is: Qt 6.4's QPdfWriter wrote it (DejaVu Sans 11 pt, four
# lines of memorial text and a second page), the way the program's own printing does.
# Needs soffice, ps2pdf, gs, chromium, pdftocairo, qpdf and Debian's python3 with reportlab.
set -eu
aqui=$(cd "$(dirname "$0")" && pwd)
saida="$aqui/corpus"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
perfil="-env:UserInstallation=file://$tmp/lo"

cat > "$tmp/memorial.txt" <<'TXT'
MEMORIAL DESCRITIVO
Imóvel: Fazenda Água Limpa, Município de Conceição do Araguaia, Pará.
Proprietário: José Antônio Gonçalves. Matrícula nº 4.321 do Cartório de Registro.
Inicia-se a descrição deste perímetro no vértice QXZA-M-0012, de coordenadas
Longitude -49°15'32,418", Latitude -8°15'45,102" e Altitude 182,45 m; deste segue
confrontando com a Estrada Municipal, com azimute 95°12' e distância de 412,37 m até o
vértice QXZA-M-0013; deste segue pelo córrego Ávila, a jusante, até o vértice QXZA-V-0014.
Todas as coordenadas aqui descritas estão georreferenciadas ao Sistema Geodésico
Brasileiro, referenciadas ao Meridiano Central -51 WGr, tendo como datum o SIRGAS 2000.
Área: 123,4567 ha. Perímetro: 4.567,89 m. Você, avó, pêssego, coração, último, ÇÃO.
TXT

lo() {  # lo NOME FILTRO ENTRADA
  soffice --headless "$perfil" --convert-to "$2" --outdir "$tmp" "$3" >/dev/null 2>&1
  mv "$tmp/$(basename "${3%.*}").pdf" "$saida/$1.pdf"
}
lo libreoffice pdf "$tmp/memorial.txt"
lo libreoffice-tagged 'pdf:writer_pdf_Export:{"UseTaggedPDF":{"type":"boolean","value":"true"}}' "$tmp/memorial.txt"
lo libreoffice-pdfa 'pdf:writer_pdf_Export:{"SelectPdfVersion":{"type":"long","value":"2"}}' "$tmp/memorial.txt"
cat > "$tmp/tabela.html" <<'HTML'
<html><head><meta charset="utf-8"></head><body>
<h2>Tabela de vértices</h2>
<table border="1">
<tr><th>Vértice</th><th>Longitude</th><th>Latitude</th><th>Confrontação</th></tr>
<tr><td>QXZA-M-0012</td><td>-49°15'32,418"</td><td>-8°15'45,102"</td><td>Estrada Municipal</td></tr>
<tr><td>QXZA-M-0013</td><td>-49°15'18,902"</td><td>-8°15'46,330"</td><td>Córrego Ávila</td></tr>
<tr><td>QXZA-V-0014</td><td>-49°15'02,117"</td><td>-8°15'59,871"</td><td>João Gonçalves</td></tr>
</table>
<p><b>Área:</b> 123,4567 ha. <i>Perímetro:</i> 4.567,89 m. WAVE Tomé Yvone.</p>
</body></html>
HTML
lo libreoffice-table 'pdf:writer_web_pdf_Export' "$tmp/tabela.html"

# Ghostscript: Type 1 fonts re-encoded to ISO Latin-1, words placed one by one.
cat > "$tmp/gs.ps" <<'PS'
%!PS
/latin { findfont dup length dict begin { 1 index /FID ne { def } { pop pop } ifelse } forall
  /Encoding ISOLatin1Encoding def currentdict end definefont pop } def
/TL /Times-Roman latin /HL /Helvetica-Bold latin
/palavras { /y exch def /x 72 def { dup stringwidth pop exch x y moveto show x add 4 add /x exch def } forall } def
/HL findfont 14 scalefont setfont
[(MEMORIAL) (DESCRITIVO) (DO) (IM\323VEL)] 760 palavras
/TL findfont 11 scalefont setfont
[(Confronta\347\343o) (com) (o) (c\363rrego) (\301gua) (Limpa;) (\341rea) (123,4567) (ha.)] 730 palavras
[(Per\355metro) (4.567,89) (m;) (v\351rtice) (QXZA-M-0012) (em) (S\343o) (Jo\343o.)] 715 palavras
72 690 moveto (Texto corrido em uma s\363 linha: AVAL Tonel Yvone a\347\343o.) show
showpage
/TL findfont 12 scalefont setfont
[(Segunda) (p\341gina) (do) (memorial,) (munic\355pio) (de) (Concei\347\343o) (do) (Araguaia.)] 760 palavras
showpage
PS
ps2pdf "$tmp/gs.ps" "$saida/ghostscript.pdf"

# Ghostscript with a Type 3 font (glyphs drawn by procedures, names from the standard
# encoding): the text is in its /Differences.
cat > "$tmp/t3.ps" <<'PS'
%!PS
/T3 10 dict begin
  /FontType 3 def
  /FontMatrix [0.001 0 0 0.001 0 0] def
  /FontBBox [0 0 600 700] def
  /Encoding StandardEncoding def
  /BuildChar { 600 0 0 0 500 700 setcachedevice pop
    50 0 moveto 450 0 lineto 450 650 lineto 50 650 lineto closepath fill } def
  currentdict
end definefont pop
/T3 findfont 12 scalefont setfont
72 700 moveto (Memorial descritivo em fonte de tipo tres) show
72 680 moveto (Confrontante: Estrada Municipal, azimute 95 graus) show
/T3 findfont 9 scalefont setfont
72 660 moveto (Area 123,4567 ha; perimetro 4.567,89 m.) show
showpage
PS
ps2pdf "$tmp/t3.ps" "$saida/ghostscript-type3.pdf"

# cairo rewrites LibreOffice's file with fonts of its own.
pdftocairo -pdf "$saida/libreoffice-table.pdf" "$saida/cairo.pdf"

# Ghostscript rewrites LibreOffice's subset TrueType fonts: its ToUnicode maps every code
# through a bfrange entry of its own, with one destination.
gs -q -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -o "$saida/ghostscript-libreoffice.pdf" \
  "$saida/libreoffice.pdf"
gs -q -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -o "$saida/ghostscript-libreoffice-table.pdf" \
  "$saida/libreoffice-table.pdf"

# Chromium prints the table (the way a memorial is saved from the browser): Identity-H
# subset fonts whose ToUnicode maps runs of consecutive codes through one destination each.
chromium --headless --no-sandbox --disable-gpu --no-pdf-header-footer \
  --user-data-dir="$tmp/chromium" --print-to-pdf="$saida/chromium-table.pdf" \
  "file://$tmp/tabela.html" >/dev/null 2>&1

/usr/bin/python3 "$aqui/gerar_pdf.py" corpus-ttf "$saida/reportlab-ttf.pdf"
/usr/bin/python3 "$aqui/gerar_pdf.py" corpus-base14 "$saida/reportlab-base14.pdf"

for f in libreoffice libreoffice-tagged libreoffice-pdfa libreoffice-table ghostscript \
         ghostscript-type3 ghostscript-libreoffice ghostscript-libreoffice-table chromium-table cairo \
         reportlab-ttf reportlab-base14 qt; do
  qpdf --object-streams=generate "$saida/$f.pdf" "$saida/$f-objstm.pdf" || [ $? -eq 3 ]
done
