// The request's wording: opening paragraph, standard request texts and small builders.
#include <QRegularExpression>

#include "documents/Requerimento.h"

namespace Requerimento {
namespace {

// Typed values are lower-cased to fit mid-sentence and to make prefix tests independent of case.
QString minus(const QString& s) {
  return s.trimmed().toLower();
}

// Adds a bold name and, if anything else is filled in, one plain piece with the details. Holder,
// spouse and representative all pass through here, so their wording stays alike.
void appendPessoa(Pares& out, const Pessoa& p) {
  out.append({p.nome.trimmed().toUpper(), true});
  QStringList items;
  if (!p.nacionalidade.trimmed().isEmpty()) items << minus(p.nacionalidade);
  if (!p.profissao.trimmed().isEmpty()) items << minus(p.profissao);
  const QString r = p.rg.trimmed(), c = p.cpf.trimmed();
  const QString word = p.feminino ? QStringLiteral("portadora") : QStringLiteral("portador");
  // RG and CPF share one phrase when both are known, "portador do RG nº … e CPF nº …"; a CPF alone
  // switches to "inscrito no CPF nº", with the ending following the gender.
  if (!r.isEmpty() && !c.isEmpty())
    items << word + QStringLiteral(" do RG nº ") + r + QStringLiteral(" e CPF nº ") + c;
  else if (!r.isEmpty())
    items << word + QStringLiteral(" do RG nº ") + r;
  else if (!c.isEmpty())
    items << QStringLiteral("inscrit") + (p.feminino ? QStringLiteral("a") : QStringLiteral("o")) +
                 QStringLiteral(" no CPF nº ") + c;
  if (!p.email.trimmed().isEmpty()) items << QStringLiteral("e-mail: ") + p.email.trimmed();
  if (!p.filiacao.trimmed().isEmpty())
    items << (p.feminino ? QStringLiteral("filha") : QStringLiteral("filho")) +
                 QStringLiteral(" de ") + p.filiacao.trimmed();
  // The leading comma belongs to this piece, so a person with only a name leaves no stray comma
  // behind.
  if (!items.isEmpty())
    out.append({QStringLiteral(", ") + items.join(QStringLiteral(", ")), false});
}

}  // namespace

// Builds stem, gender and number in turn: 1, feminine, plural gives "nu-proprietárias". Any code
// other than 1 or 2 reads as owner.
QString condicaoTexto(int condicao, bool feminino, bool plural) {
  QString s = condicao == 1   ? QStringLiteral("nu-proprietári")
              : condicao == 2 ? QStringLiteral("usufrutuári")
                              : QStringLiteral("proprietári");
  s += feminino ? QLatin1Char('a') : QLatin1Char('o');
  if (plural) s += QLatin1Char('s');
  return s;
}

// QString::number writes a decimal point and no thousands separators whatever the locale, so one
// replacement is enough: 33.333 becomes "33,33%".
QString formatarPercentual(double p) {
  return QString::number(p, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')) + QLatin1Char('%');
}

// Brings the typed registration to one form: "Matrícula 12.345", "nº 12.345" and "12.345" all give
// "MATRÍCULA Nº 12.345". Blank text stays empty, without a label.
QString matriculaTexto(const QString& s) {
  const QString t = s.trimmed();
  if (t.isEmpty()) return QString();
  const QString u = t.toUpper();
  // The short prefixes match with or without accents and in abbreviations such as "Matr.". The
  // typed label is then dropped: only the first run of digits, with its dots, hyphens and slashes,
  // is kept behind the label in its full spelling.
  if (u.startsWith(QStringLiteral("MATR")) || u.startsWith(QStringLiteral("TRANSCRI"))) {
    static const QRegularExpression number(QStringLiteral("([0-9][0-9.\\-/]*)"));
    const QString label = u.startsWith(QStringLiteral("TRANSCRI")) ? QStringLiteral("TRANSCRIÇÃO")
                                                                   : QStringLiteral("MATRÍCULA");
    return label + QStringLiteral(" Nº ") + number.match(t).captured(1);
  }
  // Removes a typed "nº" or "no." so that it does not stand twice after the fixed label.
  static const QRegularExpression abbrev(QStringLiteral("^(n[º°o]\\.?\\s*)"),
                                         QRegularExpression::CaseInsensitiveOption);
  QString rest = t;
  const QRegularExpressionMatch m = abbrev.match(rest);
  if (m.hasMatch()) rest.remove(m.capturedStart(1), m.capturedLength(1));
  return QStringLiteral("MATRÍCULA Nº ") + rest.trimmed();
}

// Returns three paragraphs parted by line breaks, which documentBodyXml splits again. `plural`
// changes the verbs requer/requerem, faz/fazem and Declaro/Declaramos, so it should come from
// plural() on the same record to agree with the opening.
QString textoPadrao(Pedido pedido, bool plural) {
  const QString req = plural ? QStringLiteral("requerem") : QStringLiteral("requer");
  const QString faz = plural ? QStringLiteral("fazem") : QStringLiteral("faz");
  const QString dec = plural ? QStringLiteral("Declaramos") : QStringLiteral("Declaro");
  if (pedido == Retificacao)
    return QStringLiteral(
               "Tendo em vista que a descrição tabular do referido imóvel não confere com a "
               "realidade, ") +
           req +
           QStringLiteral(
               " a retificação de seus dados descritivos e a averbação do georreferenciamento, nos "
               "termos dos "
               "artigos 212 e 213 da Lei nº 6.015/73.\nPara tal, ") +
           faz +
           QStringLiteral(
               " a juntada de novos trabalhos topográficos georreferenciados e a certificação "
               "junto ao "
               "INCRA/SIGEF e demais documentos probantes para a devida avaliação e decisão.\n") +
           dec +
           QStringLiteral(
               ", sob as penas da Lei, nos termos do parágrafo 14 do artigo 213 da Lei nº "
               "6.015/1973, que são "
               "verdadeiros os fatos apresentados através do trabalho técnico, sobretudo nas peças "
               "do memorial "
               "descritivo e levantamento planimétrico, ciente de que a falsidade das informações "
               "o fará "
               "responder, juntamente com o requerente, pelos prejuízos causados, "
               "independentemente das "
               "sanções disciplinares e penais.");
  return QStringLiteral("Tendo em vista a certificação do imóvel junto ao INCRA/SIGEF, ") + req +
         QStringLiteral(
             " a averbação do georreferenciamento do referido imóvel, nos termos do artigo 176, §§ "
             "3º e 4º, da "
             "Lei nº 6.015/73 e do Decreto nº 4.449/2002.\nPara tal, ") +
         faz +
         QStringLiteral(
             " a juntada dos trabalhos topográficos georreferenciados, da certificação junto ao "
             "INCRA/SIGEF e "
             "demais documentos probantes para a devida avaliação e decisão.\n") +
         dec +
         QStringLiteral(
             ", sob as penas da Lei, que são verdadeiros os fatos apresentados através do trabalho "
             "técnico, "
             "sobretudo nas peças do memorial descritivo e levantamento planimétrico.");
}

// Builds a single paragraph as consecutive (text, bold) pieces: holders, property, technician,
// closing phrase. Pieces carry their own leading punctuation, so an omitted field takes its comma
// with it and the order of the appends is the order of the sentence.
Pares abertura(const Data& d) {
  Pares out;
  // P counts people and n holders: a couple entered as one holder gives n = 1 and P true, so the
  // verbs are plural and "Eu, " is left out.
  const bool P = plural(d);
  const int n = int(d.detentores.size());
  if (!P) out.append({QStringLiteral("Eu, "), false});
  // Feminine closing only for one woman without a named spouse. Testing n first keeps
  // detentores[0] from being read in an empty list.
  const bool F = n == 1 && d.detentores[0].tipo == 0 && d.detentores[0].titular.feminino &&
                 d.detentores[0].conjuge.nome.trimmed().isEmpty();
  for (int i = 0; i < n; ++i) {
    const Detentor& h = d.detentores[i];
    if (h.tipo == 1) {
      out.append({h.titular.nome.trimmed().toUpper(), true});
      out.append({QStringLiteral(", pessoa jurídica de direito privado, inscrita no CNPJ nº ") +
                      h.titular.cpf.trimmed(),
                  false});
      if (!h.endereco.trimmed().isEmpty())
        out.append({QStringLiteral(", com sede à ") + h.endereco.trimmed(), false});
      if (!h.representante.nome.trimmed().isEmpty()) {
        out.append({QStringLiteral(", neste ato representada por "), false});
        appendPessoa(out, h.representante);
      }
    } else {
      appendPessoa(out, h.titular);
      const bool S = !h.conjuge.nome.trimmed().isEmpty();
      QString E = minus(h.estadoCivil);
      if (h.casado()) {
        // The word comes from the holder's gender, not from the typed status, so "Casado(a)" for a
        // woman prints "casada".
        QString word = h.titular.feminino ? QStringLiteral("casada") : QStringLiteral("casado");
        if (!h.regimeBens.trimmed().isEmpty()) {
          QString r = minus(h.regimeBens);
          // Both prefixes are 10 characters long, hence mid(10). Without the cut, "Regime da
          // comunhão parcial" would repeat the phrase added below; with it the text reads "casado
          // sob o regime da comunhão parcial".
          if (r.startsWith(QStringLiteral("regime da ")) ||
              r.startsWith(QStringLiteral("regime de ")))
            r = r.mid(10);
          word += QStringLiteral(" sob o regime da ") + r;
        }
        out.append({QStringLiteral(", ") + word, false});
        // A marriage without a named spouse ends after the regime, with no dangling "com".
        if (S) {
          out.append({QStringLiteral(" com "), false});
          appendPessoa(out, h.conjuge);
        }
      } else if (S) {
        out.append({QStringLiteral(", ") + (E.isEmpty() ? QStringLiteral("em união estável") : E) +
                        QStringLiteral(" com "),
                    false});
        appendPessoa(out, h.conjuge);
      } else if (!E.isEmpty()) {
        // Turns a masculine status feminine by its last letter: "solteiro" becomes "solteira".
        // Texts with another ending stay as typed, and E is known to be non-empty here, so the
        // index is valid.
        if (h.titular.feminino && E.endsWith(QLatin1Char('o'))) E[E.size() - 1] = QLatin1Char('a');
        out.append({QStringLiteral(", ") + E, false});
      }
      if (!h.endereco.trimmed().isEmpty()) {
        // The plural depends on a partner being named, not on marriage, because the address then
        // covers both.
        const QString who = S                    ? QStringLiteral("residentes e domiciliados")
                            : h.titular.feminino ? QStringLiteral("residente e domiciliada")
                                                 : QStringLiteral("residente e domiciliado");
        out.append(
            {QStringLiteral(", ") + who + QStringLiteral(" à ") + h.endereco.trimmed(), false});
      }
    }
    // A usufructuary is shown without a percentage, in keeping with somaPercentual, which skips
    // that share. A bare owner shows both condition and share, a full owner the share alone.
    if (h.condicao == 2)
      out.append(
          {QStringLiteral(" - (") + condicaoTexto(2, h.titular.feminino, false) + QLatin1Char(')'),
           false});
    else if (h.condicao == 1)
      out.append({QStringLiteral(" - (") + condicaoTexto(1, h.titular.feminino, false) +
                      QStringLiteral(", detenção de ") + formatarPercentual(h.percentual) +
                      QLatin1Char(')'),
                  false});
    else
      out.append(
          {QStringLiteral(" - (detenção de ") + formatarPercentual(h.percentual) + QLatin1Char(')'),
           false});
    // The separator before the last holder takes an "e": three holders read "A; B; e C", two read
    // "A; e B".
    if (i + 1 < n)
      out.append({i + 1 == n - 1 ? QStringLiteral("; e ") : QStringLiteral("; "), false});
  }
  // P is tested first, so F matters only when a single person is speaking.
  const QString closing = P   ? QStringLiteral("legítimos proprietários")
                          : F ? QStringLiteral("legítima proprietária")
                              : QStringLiteral("legítimo proprietário");
  out.append({QStringLiteral(", ") + closing + QStringLiteral(" do imóvel de "), false});
  out.append({matriculaTexto(d.matricula), true});
  out.append({QStringLiteral(", denominado "), false});
  out.append({d.imovel.trimmed().toUpper(), true});
  const QString t = minus(d.rtTitulo);
  // The technician's gender is read from the beginning of the title, as the record has no field
  // for it. Other titles, and a blank one, give the masculine "o Sr." and the matching endings
  // below.
  const bool G = t.startsWith(QStringLiteral("engenheira")) ||
                 t.startsWith(QStringLiteral("arquiteta")) ||
                 t.startsWith(QStringLiteral("técnica"));
  out.append(
      {QStringLiteral(", tendo como responsável técnico pelo georreferenciamento do imóvel ") +
           (G ? QStringLiteral("a Sra.") : QStringLiteral("o Sr.")) + QLatin1Char(' '),
       false});
  const QString nome = d.rtNome.trimmed().toUpper();
  // A blank name leaves a rule in its place so that the sentence still holds together; faltando
  // lists the technician as missing in that case.
  out.append({nome.isEmpty() ? QStringLiteral("____________________") : nome, true});
  QStringList items;
  // Blank details drop out of the list. A full one reads ", engenheiro agrimensor, regularmente
  // inscrito no CREA: 1234567890/D, credenciado junto ao INCRA sob o código T6AB".
  if (!t.isEmpty()) items << t;
  if (!d.rtCrea.trimmed().isEmpty())
    items << QStringLiteral("regularmente ") +
                 (G ? QStringLiteral("inscrita") : QStringLiteral("inscrito")) +
                 QStringLiteral(" no CREA: ") + d.rtCrea.trimmed();
  if (!d.rtCodigoIncra.trimmed().isEmpty())
    items << (G ? QStringLiteral("credenciada") : QStringLiteral("credenciado")) +
                 QStringLiteral(" junto ao INCRA sob o código ") + d.rtCodigoIncra.trimmed();
  if (!d.rtEmail.trimmed().isEmpty()) items << QStringLiteral("e-mail ") + d.rtEmail.trimmed();
  if (!items.isEmpty())
    out.append({QStringLiteral(", ") + items.join(QStringLiteral(", ")), false});
  // The verb follows the number of people, as the closing above does. The colon leads into the
  // request text, which documentBodyXml places right after this paragraph.
  out.append({QStringLiteral(", ") + (P ? QStringLiteral("vêm") : QStringLiteral("vem")) +
                  QStringLiteral(" à presença de Vossa Senhoria requerer o que segue:"),
              false});
  return out;
}

}  // namespace Requerimento
