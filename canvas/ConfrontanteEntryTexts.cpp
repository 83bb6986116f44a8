// The phrases in which the memorial, the consent letters, the request and the labels name
// the neighbour of a boundary stretch.
#include "canvas/ConfrontanteKinds.h"
#include "canvas/DrawingRecords.h"

using Entry = DrawingRecords::ConfrontanteEntry;

namespace {

QString cursoPalavra(int tipo) {
  if (tipo == ConfrontanteKinds::Rio) return QStringLiteral("rio");
  if (tipo == ConfrontanteKinds::Ribeirao) return QStringLiteral("ribeirão");
  return QStringLiteral("córrego");
}

}  // namespace

QStringList Entry::splitSemicolon(const QString& text) {
  QStringList parts = text.split(QLatin1Char(';'), Qt::KeepEmptyParts);
  for (QString& p : parts) p = p.trimmed();
  while (!parts.isEmpty() && parts.last().isEmpty()) parts.removeLast();
  return parts;
}

QString Entry::cursoTitulo() const {
  QString palavra = cursoPalavra(cursoTipo);
  palavra[0] = palavra[0].toUpper();
  const QString n = cursoNome.trimmed();
  return n.isEmpty() ? palavra : palavra + QLatin1Char(' ') + n;
}

QString Entry::viaTitulo() const {
  const QString base = viaTipo == ConfrontanteKinds::Rodovia ? QStringLiteral("Rodovia")
                                                             : QStringLiteral("Estrada Municipal");
  const QString n = viaNome.trimmed();
  return n.isEmpty() ? base : base + QLatin1Char(' ') + n;
}

QString Entry::imovelDescricao() const {
  const QString num = imovelNumero.trimmed();
  if (imovelTipo == ConfrontanteKinds::Posse) return QStringLiteral("Imóvel Posse");
  if (imovelTipo == ConfrontanteKinds::Transcricao)
    return num.isEmpty() ? QStringLiteral("Imóvel de Transcrição")
                         : QStringLiteral("Imóvel de Transcrição nº ") + num;
  return num.isEmpty() ? QStringLiteral("Imóvel de Matrícula")
                       : QStringLiteral("Imóvel de Matrícula nº ") + num;
}

QString Entry::imovelComProprietarios() const {
  QStringList parts = splitSemicolon(nome);
  if (tipoPessoa == ConfrontanteKinds::Juridica && parts.size() > 1)
    parts = QStringList{parts.first()};
  QString donos;
  if (parts.size() == 1) {
    donos = parts.first();
  } else if (parts.size() > 1) {
    const QString ultimo = parts.takeLast();
    donos = parts.join(QStringLiteral(", ")) + QStringLiteral(" e ") + ultimo;
  }
  if (imovelTipo == ConfrontanteKinds::Posse)
    return donos.isEmpty() ? QStringLiteral("Posse") : QStringLiteral("Posse de ") + donos;
  const QString d = imovelDescricao();
  return donos.isEmpty() ? d : d + QStringLiteral(", propriedade de ") + donos;
}

QString Entry::memorialDescricao() const {
  if (divisaTipo == ConfrontanteKinds::EstradaRodovia)
    return QStringLiteral("pelo limite da faixa de domínio da ") + viaTitulo();
  if (divisaTipo == ConfrontanteKinds::CursoDagua) {
    const QString curso = cursoNome.trimmed().isEmpty()
                              ? QStringLiteral("por um ") + cursoPalavra(cursoTipo)
                              : QStringLiteral("pelo ") + cursoTitulo();
    const QString sentido = cursoSentido == ConfrontanteKinds::Montante
                                ? QStringLiteral("a montante")
                                : QStringLiteral("a jusante");
    return curso + QLatin1Char(' ') + sentido + QStringLiteral(", confrontando com ") +
           imovelComProprietarios();
  }
  return imovelComProprietarios();
}
