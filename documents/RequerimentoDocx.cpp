// The registry request as a Word file.
#include "documents/DocxPackage.h"
#include "documents/RequerimentoInternal.h"

namespace Requerimento {
namespace {

const QString kLinha = QStringLiteral("_____________________________________");

// Indents are in twentieths of a point, so -142 starts the text about 0.25 cm left of the margin.
QString body(const QString& runs) {
  return par(runs, QStringLiteral("both"), true, -142, true);
}
QString line(const QString& runs) {
  return par(runs, QStringLiteral("left"), false, -142, true);
}
// No space after the paragraph, so the credential lines of a signature block sit close together.
QString signature(const QString& runs) {
  return par(runs, QStringLiteral("left"), false, -142, false);
}

// The run is written out by hand for its colour and size (28 half-points, 14 pt), so the text has
// to be escaped here; a raw & or angle bracket would break the document's XML.
QString notice(const QString& aviso) {
  return QStringLiteral(
             "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:rPr><w:b/><w:color "
             "w:val=\"C00000\"/>"
             "<w:sz w:val=\"28\"/></w:rPr><w:t xml:space=\"preserve\">") +
         DocxPackage::htmlEscape(aviso) + QStringLiteral("</w:t></w:r></w:p>");
}

void parties(QString& b, const QList<Notificado>& list) {
  int k = 0;
  for (const Notificado& n : list) {
    ++k;
    const QString titulo = n.titulo.trimmed(), nome = n.nome.trimmed();
    QString runs = run(QString::number(k) + QStringLiteral(".  "), true);
    // With both present the line reads title, dash, upper-cased name. Otherwise at least one is
    // empty, so joining them yields whichever was given, in its typed case.
    if (!titulo.isEmpty() && !nome.isEmpty())
      runs += run(titulo, true) + run(QStringLiteral(" – "), false) + run(nome.toUpper(), true);
    else
      runs += run(titulo + nome, true);
    b += par(runs, QStringLiteral("left"), false, 0, false);
    const QPair<QString, QString> details[3] = {{QStringLiteral("Endereço: "), n.endereco},
                                                {QStringLiteral("Bairro: "), n.bairro},
                                                {QStringLiteral("CEP: "), n.cepCidade}};
    // A blank detail prints no line at all; the others are indented 357 units, about 0.63 cm,
    // under the number.
    for (const auto& d : details)
      if (!d.second.trimmed().isEmpty())
        b += par(run(d.first, true) + run(d.second.trimmed(), false), QStringLiteral("left"), false,
                 357, false);
    b += vazio(false);
  }
}

}  // namespace

QString run(const QString& text, bool bold) {
  return DocxPackage::run(text, bold);
}

// `runs` is put in unescaped, so it must already be run XML. The properties have to keep this
// order (spacing, indent, justification), because the WordprocessingML schema fixes their
// sequence. With `spaced` no spacing element is written and the document's own default applies.
QString par(const QString& runs, const QString& jc, bool firstLine, int leftIndent, bool spaced) {
  QString p = QStringLiteral("<w:p><w:pPr>");
  if (!spaced) p += QStringLiteral("<w:spacing w:after=\"0\"/>");
  // The first-line indent of 851 units is about 1.5 cm, counted from the left indent.
  if (firstLine || leftIndent != 0)
    p += QStringLiteral("<w:ind w:left=\"%1\"%2/>")
             .arg(QString::number(leftIndent),
                  firstLine ? QStringLiteral(" w:firstLine=\"851\"") : QString());
  if (!jc.isEmpty()) p += QStringLiteral("<w:jc w:val=\"%1\"/>").arg(jc);
  return p + QStringLiteral("</w:pPr>") + runs + QStringLiteral("</w:p>");
}

// Keeps its lines whole and on the same page as the next paragraph. A signature block chains these
// and ends with signature(), which lacks the keep, so a page may break between blocks but not
// inside one.
QString parJunto(const QString& runs) {
  return QStringLiteral(
             "<w:p><w:pPr><w:keepNext/><w:keepLines/><w:spacing w:after=\"0\"/><w:ind "
             "w:left=\"-142\"/>"
             "<w:jc w:val=\"left\"/></w:pPr>") +
         runs + QStringLiteral("</w:p>");
}

// An empty paragraph used as vertical space. With `keep` it stays with what follows, so the room
// for a signature is not parted from its rule.
QString vazio(bool keep) {
  return QStringLiteral("<w:p><w:pPr>") + (keep ? QStringLiteral("<w:keepNext/>") : QString()) +
         QStringLiteral("<w:spacing w:after=\"0\"/></w:pPr></w:p>");
}

QString documentBodyXml(const Data& d) {
  const bool P = plural(d);
  QString b;
  if (!d.aviso.isEmpty()) b += notice(d.aviso);
  b += par(run(QStringLiteral("ILMO. DR. OFICIAL DE REGISTRO DE IMÓVEIS DE ") +
                   d.oficialDe.trimmed().toUpper() + QLatin1Char('.'),
               true),
           QStringLiteral("both"), false, -142, true);
  b += vazio(false);
  QString opening;
  for (const auto& p : abertura(d)) opening += run(p.first, p.second);
  b += body(opening);
  // A typed text replaces the standard one entirely. Either way each non-blank line becomes a
  // paragraph of its own, and blank lines are dropped.
  const QString texto =
      d.textoPedido.trimmed().isEmpty() ? textoPadrao(d.pedido, P) : d.textoPedido;
  for (const QString& l : texto.split(QLatin1Char('\n'))) {
    const QString t = l.trimmed();
    if (!t.isEmpty()) b += body(run(t, false));
  }
  // Both lists count together for the singular or plural wording, and the whole section is left
  // out when neither has an entry.
  const int partes = int(d.confrontantes.size() + d.outros.size());
  if (partes > 0) {
    b += vazio(false);
    b += line(run(QStringLiteral("E por fim, ") +
                      (P ? QStringLiteral("requerem") : QStringLiteral("requer")) +
                      QStringLiteral(" a notificação ") +
                      (partes == 1 ? QStringLiteral("do seguinte confrontante")
                                   : QStringLiteral("dos seguintes confrontantes")) +
                      QLatin1Char(':'),
                  false));
    parties(b, d.confrontantes);
    parties(b, d.outros);
  }
  b += vazio(false);
  b += par(
      run(d.cidade.trimmed() + QStringLiteral(", ") + d.data.trimmed() + QLatin1Char('.'), false),
      QStringLiteral("right"), false, -142, true);
  b += vazio(false);

  // Gathers who signs as (name, document) pairs. A company signs once, its representative being
  // named in the document line, while a named spouse gets a separate block: a couple and a company
  // give three blocks.
  QList<QPair<QString, QString>> signers;
  for (const Detentor& h : d.detentores) {
    if (h.tipo == 1) {
      QString doc = QStringLiteral("CNPJ nº ") + h.titular.cpf.trimmed();
      if (!h.representante.nome.trimmed().isEmpty())
        doc += QStringLiteral(" — p.p. ") + h.representante.nome.trimmed() +
               QStringLiteral(", CPF nº ") + h.representante.cpf.trimmed();
      signers.append({h.titular.nome.trimmed(), doc});
    } else {
      signers.append(
          {h.titular.nome.trimmed(), QStringLiteral("CPF nº ") + h.titular.cpf.trimmed()});
      if (!h.conjuge.nome.trimmed().isEmpty())
        signers.append(
            {h.conjuge.nome.trimmed(), QStringLiteral("CPF nº ") + h.conjuge.cpf.trimmed()});
    }
  }
  QString label = QStringLiteral("PROPRIETÁRIO:");
  // Every holder adds at least one signer, so a single signer means exactly one holder and
  // detentores[0] exists. A company keeps the masculine label.
  if (signers.size() > 1)
    label = QStringLiteral("PROPRIETÁRIOS:");
  else if (signers.size() == 1 && d.detentores[0].tipo == 0 && d.detentores[0].titular.feminino)
    label = QStringLiteral("PROPRIETÁRIA:");
  b += line(run(label, true));
  for (const auto& s : signers) {
    b += vazio(true) + vazio(true);
    b += parJunto(run(kLinha, false)) + parJunto(run(s.first, false));
    b += signature(run(s.second, false));
  }
  b += vazio(false);

  b += parJunto(run(QStringLiteral("RESPONSÁVEL TÉCNICO:"), true));
  b += vazio(true) + vazio(true);
  b += parJunto(run(kLinha, false)) + parJunto(run(d.rtNome.trimmed(), false));
  // Credential lines given in the record win over the separate fields. Only when there are none
  // are lines built: title "Engenheiro Agrimensor" with CREA 1234567890/D gives "Engenheiro
  // Agrimensor - CREA: 1234567890/D", and a title without a CREA stands alone.
  QStringList cred;
  for (const QString& c : d.rtCredenciais)
    if (!c.isEmpty()) cred << c;
  if (cred.isEmpty()) {
    const QString titulo = d.rtTitulo.trimmed(), crea = d.rtCrea.trimmed(),
                  incra = d.rtCodigoIncra.trimmed();
    if (!crea.isEmpty())
      cred << titulo + (titulo.isEmpty() ? QString() : QStringLiteral(" - ")) +
                  QStringLiteral("CREA: ") + crea;
    else if (!titulo.isEmpty())
      cred << titulo;
    if (!incra.isEmpty()) cred << QStringLiteral("Credenciado INCRA - ") + incra;
  }
  for (const QString& c : cred) b += signature(run(c.trimmed(), false));
  if (!d.aviso.isEmpty()) b += notice(d.aviso);
  return b;
}

// Completeness is not checked here: a record for which faltando still lists entries is written all
// the same, so a caller that wants a complete request has to ask first.
bool generateDocx(const QString& path, const Data& data, QString* error) {
  const QByteArray png = DocxPackage::letterheadPng(data.timbrado);
  return DocxPackage::write(
      path, DocxPackage::build(documentBodyXml(data), png, DocxPackage::Variant::Requerimento),
      error);
}

}  // namespace Requerimento
