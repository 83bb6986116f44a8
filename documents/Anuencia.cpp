// The consent letter: its opening sentence with the Portuguese agreement of number and
// gender, its stretch table and its Word package.
#include "documents/AnuenciaInternal.h"

namespace Anuencia {
namespace {

QString lowerTrim(const QString& s) {
  return s.trimmed().toLower();
}

// Lower-cases the regime and drops a leading "regime da " or "regime de ", both 10 characters
// long, because appendPerson writes "sob o regime da" itself. "Regime da comunhão parcial" comes
// back as "comunhão parcial"; a text without the prefix keeps its words.
QString regimeSemPrefixo(const QString& regime) {
  QString r = lowerTrim(regime);
  if (r.startsWith(QStringLiteral("regime da ")) || r.startsWith(QStringLiteral("regime de ")))
    r = r.mid(10);
  return r;
}

// Common ending of the opening sentence for companies and owners. It starts with a comma, so it
// must follow a segment that ends without punctuation or space. The caller picks the verb that
// agrees with the signers, and the names of the property and of the technician go in as bold
// segments of their own.
void appendTail(QList<Segment>& s, const Data& d, const QString& verb) {
  s.append(
      {QStringLiteral(", ") + verb +
           QStringLiteral(" plenamente com os dados da planta e memorial do imóvel denominado "),
       false});
  s.append({d.imovel, true});
  s.append({QStringLiteral(", matrícula nº ") + d.matricula + QStringLiteral(", ") + d.bairro +
                QStringLiteral(", Município e Comarca de ") + d.municipioComarca +
                QLatin1Char(' ') +
                QStringLiteral("(imóvel confrontante com o meu) que me foram apresentados pelo ") +
                d.rtTitulo + QLatin1Char(' '),
            false});
  s.append({d.rtNome, true});
  s.append({QStringLiteral(", CREA: ") + d.rtCrea +
                QStringLiteral(", devidamente credenciado no INCRA sob o código ") +
                d.rtCodigoIncra +
                QStringLiteral(", apenas nos espaços em que o referido imóvel faz confrontação com "
                               "o imóvel de minha "
                               "propriedade."),
            false});
}

// Bold can change only between segments, since each one becomes a single run; the segments carry
// their own spaces and commas, so nothing is put between them.
QString runs(const QList<Segment>& segs) {
  QString r;
  for (const Segment& s : segs) r += run(s.text, s.bold);
  return r;
}

// The paragraph is assembled as raw markup, so the text has to be escaped here: an "&" or "<" in
// it would otherwise break the document's XML. Word counts the size in half points, so 28 is 14
// pt.
QString notice(const QString& aviso) {
  return QStringLiteral(
             "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:rPr><w:b/><w:color "
             "w:val=\"C00000\"/>"
             "<w:sz w:val=\"28\"/></w:rPr><w:t xml:space=\"preserve\">") +
         DocxPackage::htmlEscape(aviso) + QStringLiteral("</w:t></w:r></w:p>");
}

QString stretchTable(const QList<VertexRow>& rows) {
  // Column widths in twentieths of a point, 10000 in total or about 17.6 cm. They go both into the
  // grid and into the cells, and the fixed layout makes Word keep to them instead of fitting the
  // columns to their text.
  static const int w[7] = {1450, 1800, 1800, 1200, 1450, 1150, 1150};
  QString s = QStringLiteral(
      "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:jc w:val=\"center\"/>"
      "<w:tblBorders><w:top w:val=\"single\" w:sz=\"4\" w:color=\"000000\"/>"
      "<w:left w:val=\"single\" w:sz=\"4\" w:color=\"000000\"/><w:bottom w:val=\"single\" "
      "w:sz=\"4\" w:color=\"000000\"/>"
      "<w:right w:val=\"single\" w:sz=\"4\" w:color=\"000000\"/><w:insideH w:val=\"single\" "
      "w:sz=\"4\" w:color=\"000000\"/>"
      "<w:insideV w:val=\"single\" w:sz=\"4\" w:color=\"000000\"/></w:tblBorders>"
      "<w:tblLayout w:type=\"fixed\"/></w:tblPr><w:tblGrid>");
  for (int c : w) s += QStringLiteral("<w:gridCol w:w=\"%1\"/>").arg(c);
  // Marking the row as a table header makes Word repeat it at the top of each page the table runs
  // on to.
  s += QStringLiteral("</w:tblGrid><w:tr><w:trPr><w:tblHeader/></w:trPr>");
  const QStringList heads{QStringLiteral("Código"),   QStringLiteral("Longitude"),
                          QStringLiteral("Latitude"), QStringLiteral("Altitude (m)"),
                          QStringLiteral("Código"),   QStringLiteral("Azimute"),
                          QStringLiteral("Dist. (m)")};
  for (int c = 0; c < 7; ++c) s += headerCell(heads[c], w[c]);
  s += QStringLiteral("</w:tr>");
  for (const VertexRow& r : rows) {
    // Same order as the titles in `heads` and the widths in `w`: a column moved in one must move
    // in the others. The second code is that of the vertex where the stretch ends.
    const QString cells[7] = {r.codigo,         r.longitude, r.latitude, r.altitude,
                              r.codigoSeguinte, r.azimute,   r.distancia};
    s += QStringLiteral("<w:tr>");
    for (int c = 0; c < 7; ++c) s += dataCell(cells[c], w[c]);
    s += QStringLiteral("</w:tr>");
  }
  return s + QStringLiteral("</w:tbl>");
}

}  // namespace

// The stem without its last vowel covers "Casado", "casada" and "casado(a)" alike.
bool isMarried(const QString& estadoCivil) {
  return lowerTrim(estadoCivil).startsWith(QStringLiteral("casad"));
}

// Gender is read from the ending of the marital status: "casada" and "viúva" give the feminine.
// "Casado(a)" ends in a bracket and an empty status has no ending, so both take the masculine
// forms.
bool isFemale(const Owner& o) {
  const QString e = lowerTrim(o.estadoCivil);
  return e.endsWith(QLatin1Char('a')) && !e.endsWith(QStringLiteral("(a)"));
}

QString run(const QString& text, bool bold) {
  return DocxPackage::run(text, bold);
}

QString titleRun(const QString& text) {
  return DocxPackage::run(text, true, false, true, 28);
}

QString dataCell(const QString& text, int width) {
  return DocxPackage::cell(text, width, false);
}

QString headerCell(const QString& text, int width) {
  return DocxPackage::cell(
      text, width, true,
      QStringLiteral("<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"D9D9D9\"/>"));
}

// Writes the name in bold capitals, then the filled-in details as one plain segment, for example
// ", brasileira, professora, portadora do RG nº 1 e CPF nº 2". Blank fields are left out before
// joining, so they leave no stray commas, and a person with no details adds just the name.
// `spouse` leaves out the marital status, which the sentence has already given with the person
// before.
void appendPerson(QList<Segment>& s, const Owner& p, bool spouse) {
  s.append({p.nome.trimmed().toUpper(), true});
  QStringList items;
  if (!p.nacionalidade.trimmed().isEmpty()) items << lowerTrim(p.nacionalidade);
  if (!p.profissao.trimmed().isEmpty()) items << lowerTrim(p.profissao);
  const QString rg = p.rg.trimmed(), cpf = p.cpf.trimmed();
  const QString word = isFemale(p) ? QStringLiteral("portadora") : QStringLiteral("portador");
  // The gendered word belongs to the RG wording; a CPF on its own is listed without it.
  if (!rg.isEmpty() && !cpf.isEmpty())
    items << word + QStringLiteral(" do RG nº ") + rg + QStringLiteral(" e CPF nº ") + cpf;
  else if (!rg.isEmpty())
    items << word + QStringLiteral(" do RG nº ") + rg;
  else if (!cpf.isEmpty())
    items << QStringLiteral("CPF nº ") + cpf;
  if (!spouse && !p.estadoCivil.trimmed().isEmpty()) {
    QString e = lowerTrim(p.estadoCivil);
    // The property regime is added for married people only, so a value left in the field of a
    // single owner does not reach the letter.
    if (isMarried(p.estadoCivil) && !p.regimeBens.trimmed().isEmpty())
      e += QStringLiteral(" sob o regime da ") + regimeSemPrefixo(p.regimeBens);
    items << e;
  }
  if (!items.isEmpty()) s.append({QStringLiteral(", ") + items.join(QStringLiteral(", ")), false});
}

QList<Segment> openingSegments(const Data& d) {
  QList<Segment> s;
  // A company is named by its corporate name and CNPJ, then by its representative, and returns
  // early: the agreement of number and gender worked out below is for owners. Its verb is the
  // plural "concordamos".
  if (d.tipoPessoa == 1) {
    s.append({d.razaoSocial.trimmed().toUpper(), true});
    s.append({QStringLiteral(", CNPJ nº ") + d.cnpj.trimmed(), false});
    if (!d.representante.nome.trimmed().isEmpty()) {
      s.append({QStringLiteral(", neste ato representada por "), false});
      appendPerson(s, d.representante, false);
      // The representative's own address comes first and the company's is the fallback; when both
      // are blank the whole clause about residence is dropped.
      QString addr = d.representante.endereco.trimmed();
      if (addr.isEmpty()) addr = d.endereco.trimmed();
      if (!addr.isEmpty())
        s.append({QStringLiteral(", residente e ") +
                      (isFemale(d.representante) ? QStringLiteral("domiciliada")
                                                 : QStringLiteral("domiciliado")) +
                      QStringLiteral(" à ") + addr,
                  false});
    } else if (!d.representacao.trimmed().isEmpty()) {
      s.append({QStringLiteral(", neste ato representando ") + d.representacao.trimmed(), false});
    }
    appendTail(s, d, QStringLiteral("concordamos"));
    return s;
  }
  const int n = int(d.proprietarios.size());
  s.append({QStringLiteral("Eu, "), false});
  // True while the next person to be written is the spouse of the one before. A married owner is
  // taken to be followed in the list by the spouse, so the order of the owners matters.
  bool afterCom = false;
  for (int i = 0; i < n; ++i) {
    appendPerson(s, d.proprietarios[i], afterCom);
    if (i + 1 >= n) break;
    // The test of `afterCom` stops the spouse, who is married too, from being paired with the next
    // owner. For a married A, the spouse B and a single C, the separators are " com " and then " e
    // ": "A com B e C".
    const bool com = isMarried(d.proprietarios[i].estadoCivil) && !afterCom;
    QString sep = com ? QStringLiteral(" com ")
                      : (i + 1 == n - 1 ? QStringLiteral(" e ") : QStringLiteral(", "));
    s.append({sep, false});
    afterCom = com;
  }
  QString addr = d.endereco.trimmed();
  // With no common address, the first owner who has one supplies it; the loop ends as soon as the
  // text is filled.
  for (int i = 0; addr.isEmpty() && i < n; ++i) addr = d.proprietarios[i].endereco.trimmed();
  // Two or more owners take the masculine plural whatever their gender, so the feminine forms are
  // needed for a single owner only.
  const bool plural = n >= 2;
  const bool fem = n == 1 && isFemale(d.proprietarios[0]);
  // A property described as a "posse", in any letter case, makes the signer its "possuidor"
  // instead of its "proprietário".
  const bool posse = d.imovelConfrontante.contains(QStringLiteral("posse"), Qt::CaseInsensitive);
  const QString w1 = plural ? QStringLiteral("residentes") : QStringLiteral("residente");
  const QString w2 = plural ? QStringLiteral("domiciliados")
                     : fem  ? QStringLiteral("domiciliada")
                            : QStringLiteral("domiciliado");
  const QString w4 = plural ? QStringLiteral("legítimos")
                     : fem  ? QStringLiteral("legítima")
                            : QStringLiteral("legítimo");
  const QString w5 = posse ? (plural ? QStringLiteral("possuidores")
                              : fem  ? QStringLiteral("possuidora")
                                     : QStringLiteral("possuidor"))
                           : (plural ? QStringLiteral("proprietários")
                              : fem  ? QStringLiteral("proprietária")
                                     : QStringLiteral("proprietário"));
  s.append({QStringLiteral(", ") + w1 + QStringLiteral(" e ") + w2 + QStringLiteral(" à ") + addr +
                QStringLiteral(", ") + w4 + QLatin1Char(' ') + w5 + QStringLiteral(" do "),
            false});
  s.append({d.imovelConfrontante, true});
  appendTail(s, d, plural ? QStringLiteral("concordamos") : QStringLiteral("concordo"));
  return s;
}

// Puts the body together from top to bottom as one string of paragraph and table markup. The order
// of the appends is the order on the page, and a notice, when there is one, is printed both first
// and last.
QString documentBodyXml(const Data& d) {
  // "both" is Word's name for justified text.
  const ParagraphOptions just{QStringLiteral("both"), true, 0, 709};
  const ParagraphOptions tight{QStringLiteral("center")};
  // A paragraph with no runs, used as a blank line between the blocks.
  const QString empty = paragraph(QString(), QString());
  const QString centred = QStringLiteral("center");

  QString b;
  if (!d.aviso.isEmpty()) b += notice(d.aviso);
  b += paragraph(titleRun(QStringLiteral("Declaração de Reconhecimento de Limites")), centred);
  b += empty;
  b += paragraph(run(QStringLiteral("Interessados: "), true) + run(d.interessados), QString());
  b += empty;
  b += paragraph(runs(openingSegments(d)), just);
  b += empty;
  b += paragraph(
      run(QStringLiteral(
          "Portanto, minha anuência se refere tão-somente à seguinte descrição, que se limita a "
          "perimetral, do ponto ")) +
          run(d.pontoInicial, true) + run(QStringLiteral(" ao ponto ")) + run(d.pontoFinal, true) +
          run(QStringLiteral(", de acordo com a planta e memorial que me foram apresentados:")),
      just);
  b += empty;
  // The table and the sentence about its projection go in together, so without vertices neither
  // appears.
  if (!d.vertices.isEmpty()) {
    // The memorial says in which system its figures are; the letter's table follows it.
    b += stretchTable(d.vertices) +
         paragraph(run(QStringLiteral("Os azimutes e as distâncias foram calculados no plano de "
                                      "projeção U T M.")),
                   just) +
         empty;
  }
  b += paragraph(titleRun(QStringLiteral("CONFRONTANTE")), centred);
  b += empty;
  b += paragraph(
      run(QStringLiteral(
          "Concordamos com as medidas apresentadas nesta declaração, planta e memorial anexo no "
          "tocante os espaços em que o referido imóvel faz confrontação com o imóvel de nossa "
          "propriedade. Estamos cientes de que, nos termos do §10 do artigo 213 da LRP, nossa "
          "anuência supre a participação do cônjuge e de eventuais outros condôminos titulares "
          "de nosso imóvel:")),
      just);
  b += empty;
  b += paragraph(run(d.cidade + QStringLiteral(", ") + d.data + QLatin1Char('.')),
                 QStringLiteral("right"));
  b += empty + empty;
  b += paragraph(run(QStringLiteral("_______________________________________________")), tight);
  // One signature is asked for: the company's, or that of the first owner in the list. The
  // paragraph above says that this consent stands in for the spouse and the co-owners.
  if (d.tipoPessoa == 1) {
    b += paragraph(run(d.razaoSocial, true), tight);
    b += paragraph(run(QStringLiteral("CNPJ nº ") + d.cnpj), tight);
  } else if (!d.proprietarios.isEmpty()) {
    const Owner& o = d.proprietarios.first();
    b += paragraph(run(o.nome, true), tight);
    b += paragraph(run(QStringLiteral("RG nº ") + o.rg + QStringLiteral(" e CPF nº ") + o.cpf),
                   tight);
  }
  if (!d.aviso.isEmpty()) b += notice(d.aviso);
  return b;
}

// The body is built in memory together with the letterhead picture, and the file is touched only
// in the last step, whose result and error text go straight back to the caller.
bool generateDocx(const QString& path, const Data& data, QString* error) {
  return DocxPackage::write(
      path,
      DocxPackage::build(documentBodyXml(data), DocxPackage::letterheadPng(data.timbrado),
                         DocxPackage::Variant::Carta),
      error);
}

}  // namespace Anuencia
