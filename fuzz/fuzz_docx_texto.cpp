// Any text through the DOCX paragraph and table builders, and through the property
// documents' writers, must give a well-formed document part.
#include <QXmlStreamReader>
#include <cstdlib>

#include "documents/AnuenciaInternal.h"
#include "documents/MemorialInternal.h"
#include "documents/RequerimentoInternal.h"
#include "forest/DocxSimples.h"

namespace {

// The property documents' document part, every text field holding the input.
void propertyDocuments(const QString& t) {
  Memorial::Data m;
  // The list holds addresses, so the assignment fills the struct's own members; a text field left
  // out here keeps its default and is not exercised.
  for (QString* f : {&m.imovel, &m.proprietario, &m.matricula, &m.area, &m.bairro, &m.cidadeUf,
                     &m.responsavelTecnico})
    *f = t;
  m.credenciais = {t};
  // The second row leaves one field null, so a row with a gap is built next to a full one.
  m.vertices = {Memorial::Vertex{t, t, t, t, t, t, t},
                Memorial::Vertex{t, QString(), t, t, t, t, t}};
  m.proprietarios = {Memorial::Owner{t, t}};
  Anuencia::Data a;
  for (QString* f : {&a.aviso, &a.interessados, &a.razaoSocial, &a.cnpj, &a.endereco,
                     &a.imovelConfrontante, &a.imovel, &a.rtNome, &a.pontoInicial, &a.cidade})
    *f = t;
  a.proprietarios = {Anuencia::Owner{t, t, t, t, t, t, t, t},
                     Anuencia::Owner{t, t, t, t, t, t, t, t}};
  a.vertices = {Anuencia::VertexRow{t, t, t, t, t, t, t}};
  Requerimento::Data r;
  for (QString* f : {&r.aviso, &r.oficialDe, &r.imovel, &r.matricula, &r.textoPedido, &r.rtTitulo,
                     &r.rtNome, &r.cidade})
    *f = t;
  Requerimento::Detentor h;
  h.titular.nome = h.conjuge.nome = h.estadoCivil = h.regimeBens = t;
  r.detentores = {h, h};
  r.confrontantes = {Requerimento::Notificado{t, t, t, t, t}};
  QStringList bodies;
  // The same data goes through modelo 0 to 5, giving six of the nine bodies checked below.
  for (int modelo = 0; modelo < 6; ++modelo) {
    m.modelo = modelo;
    bodies << Memorial::documentBodyXml(m);
  }
  bodies << Anuencia::documentBodyXml(a);
  // Set only after the body above was built, so both the default tipoPessoa and 1 are covered.
  a.tipoPessoa = 1;
  bodies << Anuencia::documentBodyXml(a) << Requerimento::documentBodyXml(r);
  for (const QString& body : bodies) {
    const auto members = DocxPackage::build(body, {}, DocxPackage::Variant::Carta);
    // Index 2 relies on the order in which build returns its members; reordering them would check
    // another part.
    QXmlStreamReader x(members.at(2).second);
    while (!x.atEnd()) x.readNext();
    // atEnd() is also true after a parse error, so only hasError() tells malformed XML from a
    // finished document.
    if (x.hasError()) std::abort();
    Memorial::wordToHtml(body);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Invalid UTF-8 decodes to replacement characters, so this text has no lone surrogates.
  const QString texto =
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  // The raw bytes as UTF-16 too: lone surrogates and every control reach the escaping.
  const QString cru =
      QString(reinterpret_cast<const QChar*>(data), static_cast<qsizetype>(size / 2));
  // Input "a|b" gives a two-cell header, a two-cell row and a one-cell row; without a bar there is
  // one cell.
  const QStringList partes = texto.split(QLatin1Char('|'));
  const QString corpo = DocxSimples::par(texto) +
                        DocxSimples::par(cru, QStringLiteral("both"), true, 20, 0) +
                        DocxSimples::tabela(partes, {partes, {cru}}) + DocxSimples::quebraPagina();
  // The builders return sibling fragments, so this wrapper supplies the single root and binds the
  // w prefix.
  QXmlStreamReader x(
      QStringLiteral(
          "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
          "<w:body>%1</w:body></w:document>")
          .arg(corpo));
  while (!x.atEnd()) x.readNext();
  if (x.hasError()) std::abort();
  propertyDocuments(texto);
  propertyDocuments(cru);
  return 0;
}
