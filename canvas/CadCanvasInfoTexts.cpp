// Identification texts: the text a title-stamp field shows and the owners' document lines.
#include <QRegularExpression>

#include "canvas/CadCanvas.h"

// The first label in list order wins. An empty result can mean that no label has the role or that
// its text is blank.
QString CadCanvas::textLabelWithInfoRole(const QString& role) const {
  for (const TextLabel& t : textLabels)
    if (t.infoRole == role) return t.text;
  return QString();
}

// i counts within positions, whose entries index the owners; either being out of range gives an
// empty text.
QString CadCanvas::ownerDocumentLine(const QList<int>& positions, const PropertyInfoBlock& block,
                                     int i) {
  if (i < 0 || i >= positions.size()) return QString();
  const int at = positions[i];
  // A position outside the owners names nobody.
  if (at < 0 || at >= block.proprietarios.size()) return QString();
  const PropertyInfoOwner& o = block.proprietarios[at];
  static const QRegularExpression nonDigit(QStringLiteral("\\D"));
  // Only the digits are counted: "11.222.333/0001-44" leaves 14 and is treated as a company even
  // when pj is not set.
  const QString digits = QString(o.cpfCnpj).remove(nonDigit);
  if (!(o.pj || digits.size() == 14)) return o.cpfCnpj;
  QString text = QStringLiteral("CNPJ: ") + o.cpfCnpj;
  const QString rep = o.representante.trimmed();
  if (!rep.isEmpty()) {
    text += QStringLiteral(" · p.p. ") + rep;
    // The representative's document appears only together with a name.
    const QString repCpf = o.representanteCpf.trimmed();
    if (!repCpf.isEmpty()) text += QStringLiteral(" · CPF: ") + repCpf;
  }
  return text;
}
