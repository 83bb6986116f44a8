// The six memorial models: running texts and tables over one record.
#include <QLocale>
#include <QRegularExpression>

#include "base/NumeroBr.h"
#include "documents/MemorialInternal.h"

namespace Memorial {
namespace {

// Turns one Data record into the body markup of a memorial, with documentBodyXml choosing the
// layout from the model number. The vertices form a closed ring: the azimuth and distance of
// vertex i lead to vertex i + 1, and those of the last lead back to the first. The running models
// describe the sides in one paragraph framed by corrido, while the table models give a row to each
// side. The groups from computeConfrontanteGroups decide where a running text announces a
// neighbour and fill the boundary table of bodyTabelaSigef. Markup is appended in page order.
const QString kUnderscores = QStringLiteral("_______________________________________________");

// Two strings select the overload with space after, so a blank line is taller than one built from
// default ParagraphOptions.
QString empty() {
  return paragraph(QString(), QString());
}
QString title() {
  return paragraph(run(QStringLiteral("MEMORIAL DESCRITIVO"), true, false, true, 28),
                   QStringLiteral("center"));
}
QString heading(const QString& t) {
  return paragraph(run(t, true, false, false, 24), QStringLiteral("center"));
}
// The initialiser is positional: alignment, space after, no line spacing, and a first line indent
// of 709 twips (1.25 cm). Reordering the fields of ParagraphOptions would change its meaning.
QString justified(const QString& content) {
  return paragraph(content, ParagraphOptions{QStringLiteral("both"), true, 0, 709});
}
// Space after stays false here, which keeps the rule, the name and the lines below it close
// together.
QString signature(const QString& content) {
  return paragraph(content, ParagraphOptions{QStringLiteral("center")});
}

// A stretch begins where the group differs from the previous vertex's; -1 marks a vertex without a
// group. Groups 0, 0, 1, -1, 1 begin stretches at 0, 2 and 4. Vertex 0 is not compared with the
// last one, so a neighbour spanning the start is announced there again.
bool beginsStretch(const ConfrontanteGroups& g, int i) {
  const int k = g.groupOfVertex[i];
  return k != -1 && (i == 0 || k != g.groupOfVertex[i - 1]);
}

// Call this only where beginsStretch is true, as a group of -1 would index outside the lists. A
// group size of 1 reads "com o seguinte azimute e distância:", while 2 or more puts every one of
// these words in the plural.
QString stretchHeading(const ConfrontanteGroups& g, int i) {
  const int k = g.groupOfVertex[i];
  const QString s = g.groupSize[k] >= 2 ? QStringLiteral("s") : QString();
  return run(QStringLiteral("deste, segue ") + withConfrontandoCom(g.groupNames[k]) +
                 QStringLiteral(", com o") + s + QStringLiteral(" seguinte") + s +
                 QStringLiteral(" azimute") + s + QStringLiteral(" e distância") + s +
                 QLatin1Char(':'),
             true, true, true, 0, QStringLiteral("FF0000"));
}

// The text closes with "); ", so the next side or heading follows without a separator of its own.
QString coords(const Vertex& v, bool alt, bool first) {
  QString s =
      first ? QStringLiteral(", de coordenadas (Longitude: ") : QStringLiteral(", (Longitude: ");
  s += v.longitude + QStringLiteral(", Latitude ") + v.latitude;
  if (alt) s += QStringLiteral(" e Altitude: ") + v.altitude + QStringLiteral(" m");
  return s + QStringLiteral("); ");
}

// The running layouts share everything but the description's runs.
QString corrido(const Data& d, const QString& description) {
  QString b =
      title() + empty() + buildFieldsTable(d) + empty() + heading(QStringLiteral("Descrição"));
  // With no vertices the description is empty, yet its paragraph is still written and the layout
  // stays the same.
  b += justified(description);
  b += empty() + sirgasClosingParagraph(d);
  appendSimpleFooter(b, d);
  return b;
}

void technicianSignature(QString& b, const Data& d) {
  b += signature(run(kUnderscores));
  b += signature(run(d.responsavelTecnico, true, true, false, 20));
  for (const QString& c : d.credenciais) b += signature(run(c, false, false, false, 16));
}

// Vertices P1 and P2 without neighbours read "no vértice P1; (side 1) até o vértice P2; (side 2)
// até o vértice P1, ponto inicial...". The separator "; " comes before each side, since no
// coordinates end the previous one.
QString simpleRunning(const Data& d) {
  const int n = int(d.vertices.size());
  QString runs;
  if (n > 0) {
    const ConfrontanteGroups g = computeConfrontanteGroups(d.vertices);
    runs += run(QStringLiteral("Inicia-se a descrição deste perímetro no vértice ")) +
            run(d.vertices[0].codigo, true);
    for (int i = 0; i < n; ++i) {
      const Vertex& v = d.vertices[i];
      const QString side = v.azimute + QStringLiteral(" e distância de ") + v.distancia +
                           QStringLiteral(" m até o vértice ");
      // The separator and the side are runs of their own, so the heading's red, bold and underline
      // do not spread to them.
      if (beginsStretch(g, i))
        runs += run(QStringLiteral("; ")) + stretchHeading(g, i) + run(QLatin1Char(' ') + side);
      else
        runs += run(QStringLiteral("; ") + side);
      // The remainder closes the ring: with three vertices, i = 2 gives (2 + 1) % 3 = 0, the first
      // vertex.
      runs += run(d.vertices[(i + 1) % n].codigo, true);
      if (i == n - 1) runs += run(QStringLiteral(", ponto inicial da descrição deste perímetro."));
    }
  }
  return corrido(d, runs);
}

QString simpleTable(const Data& d) {
  const int n = int(d.vertices.size());
  QString b = title() + empty();
  b += justified(run(
      QStringLiteral("Um imóvel denominado de “") + d.imovel + QStringLiteral("”, com área de ") +
      d.area + QStringLiteral(" e perímetro de ") + d.perimetro + QStringLiteral(", situado em ") +
      d.municipioComarca + QStringLiteral(", apresenta a seguinte descrição de vértices:")));
  b += empty() + heading(QStringLiteral("DESCRIÇÃO"));
  QList<QStringList> rows;
  rows.reserve(n);
  for (int i = 0; i < n; ++i) {
    const Vertex& v = d.vertices[i];
    // With no vertices the loop does not run, so the remainder by n is not evaluated with n = 0.
    rows << QStringList{v.codigo, d.vertices[(i + 1) % n].codigo, v.azimute, v.distancia};
  }
  b += buildHeaderTable({QStringLiteral("De"), QStringLiteral("Para"), QStringLiteral("Azimute"),
                         QStringLiteral("Distância")},
                        rows, {1925, 1925, 1300, 900});
  b += empty() + sirgasClosingParagraph(d);
  appendSimpleFooter(b, d);
  return b;
}

}  // namespace

double areaHectares(const QString& text, bool* ok) {
  if (ok) *ok = false;
  QString t = text.trimmed();
  // The text is cut at the first "ha" in either case, so "12,5 ha" leaves "12,5" and whatever
  // follows the unit is ignored.
  const qsizetype ha = t.indexOf(QStringLiteral("ha"), 0, Qt::CaseInsensitive);
  if (ha >= 0) t = t.left(ha).trimmed();
  // Typed in the property's data: the one reading of typed numbers; no sign.
  double v = 0;
  // A text that does not read and a negative figure both give 0, so only ok tells them from an
  // area of zero.
  if (!NumeroBr::ler(t, &v) || v < 0) return 0;
  if (ok) *ok = true;
  return v;
}

QString bodyCorridoSigef(const Data& d, bool alt) {
  const int n = int(d.vertices.size());
  QString runs;
  if (n > 0) {
    const ConfrontanteGroups g = computeConfrontanteGroups(d.vertices);
    // The first vertex gets its coordinates here and the others as they are reached, so the
    // closing side names it without repeating them.
    runs += run(QStringLiteral("Inicia-se a descrição deste perímetro no vértice ")) +
            run(d.vertices[0].codigo, true) + run(coords(d.vertices[0], alt, true));
    for (int i = 0; i < n; ++i) {
      const Vertex& v = d.vertices[i];
      if (beginsStretch(g, i)) runs += stretchHeading(g, i) + run(QStringLiteral(" "));
      runs += run(v.azimute + QStringLiteral(" e ") + v.distancia +
                  QStringLiteral(" m até o vértice ")) +
              run(d.vertices[(i + 1) % n].codigo, true);
      // The last side takes the first branch, which keeps the index i + 1 within the list in the
      // second.
      runs += i == n - 1 ? run(QStringLiteral(", ponto inicial da descrição deste perímetro."))
                         : run(coords(d.vertices[i + 1], alt, false));
    }
  }
  return corrido(d, runs);
}

QString bodyTabelaSigef(const Data& d, bool alt) {
  const int n = int(d.vertices.size());
  QString b = title() + empty();
  QString desc = QStringLiteral("Um imóvel denominado de “") + d.imovel + QStringLiteral("”");
  if (!d.proprietario.trimmed().isEmpty())
    desc += QStringLiteral(", de propriedade de ") + d.proprietario;
  if (!d.matricula.trimmed().isEmpty())
    desc += QStringLiteral(", matriculado sob nº ") + d.matricula;
  desc += QStringLiteral(", com área de ") + d.area;
  const QString bairro = d.bairro.trimmed();
  // The word is added only when the field lacks it: "Centro" and "Bairro Centro" both read
  // "situado no Bairro Centro".
  if (!bairro.isEmpty())
    desc += (bairro.startsWith(QStringLiteral("Bairro"), Qt::CaseInsensitive)
                 ? QStringLiteral(", situado no ")
                 : QStringLiteral(", situado no Bairro ")) +
            bairro;
  if (!d.cep.trimmed().isEmpty()) desc += QStringLiteral(", CEP: ") + d.cep;
  desc += QStringLiteral(", neste Município e Comarca de ") + d.municipioComarca +
          QStringLiteral(", com os seguintes azimutes, distâncias, e confrontações:");
  b += justified(run(QStringLiteral("IMÓVEL: "), true) + run(desc));
  b += empty() + heading(QStringLiteral("DESCRIÇÃO"));

  QStringList headers{QStringLiteral("De"),        QStringLiteral("Para"),
                      QStringLiteral("Azimute"),   QStringLiteral("Distância"),
                      QStringLiteral("Longitude"), QStringLiteral("Latitude")};
  // Either set of widths adds up to 10348 twips: 6050 + 1750 + 1750 + 798 or 6050 + 2149 + 2149.
  // That is the text width of the Memorial page, 11906 - 851 - 707, and the boundary table below
  // keeps it with 3000 + 7348.
  QList<int> widths{1925, 1925, 1300, 900};
  if (alt) {
    headers << QStringLiteral("Altitude");
    widths << 1750 << 1750 << 798;
  } else {
    widths << 2149 << 2149;
  }
  QList<QStringList> rows;
  rows.reserve(n);
  for (int i = 0; i < n; ++i) {
    const Vertex& v = d.vertices[i];
    QStringList r{v.codigo,  d.vertices[(i + 1) % n].codigo, v.azimute, v.distancia, v.longitude,
                  v.latitude};
    // The extra cell must follow the same condition as the Altitude header and its width, or rows
    // and columns would not match.
    if (alt) r << v.altitude;
    rows << r;
  }
  b += buildHeaderTable(headers, rows, widths);
  b += empty() + heading(QStringLiteral("ÁREA TOTAL"));
  const double h = areaHectares(d.area);
  // The square metres of a computed area are its own, not the hectare text's times 10.000.
  const double m2 = d.areaM2 > 0 ? d.areaM2 : h * 10000;
  const QLocale br(QLocale::Portuguese, QLocale::Brazil);
  // For "12,5 ha" with areaM2 at 0, h is 12.5 and m2 is 125000, printed as "125.000,00 m²",
  // "12,5000 ha" and, at 24200 m² to the alqueire, "5,1653 Alqs".
  b += buildKeyValueTable(
      {{QStringLiteral("Área m²"), br.toString(m2, 'f', 2) + QStringLiteral(" m²")},
       {QStringLiteral("Área hectares"), br.toString(h, 'f', 4) + QStringLiteral(" ha")},
       {QStringLiteral("Área Alqueires"),
        br.toString(m2 / 24200, 'f', 4) + QStringLiteral(" Alqs")},
       {QStringLiteral("Perímetro (m)"), d.perimetro}});
  b += empty();
  const ConfrontanteGroups g = computeConfrontanteGroups(d.vertices);
  // Without named neighbours the whole section is left out, heading included. The remainder by n
  // below relies on there being no groups when there are no vertices.
  if (!g.groupNames.isEmpty()) {
    b += heading(QStringLiteral("DIVISAS E CONFRONTAÇÕES"));
    QList<QStringList> div;
    // The last vertex of a group is where its last side starts, so the stretch ends one vertex
    // further: with five vertices, a group from index 3 to 4 runs from vertex 3 to (4 + 1) % 5 =
    // 0.
    for (int k = 0; k < g.groupNames.size(); ++k)
      div << QStringList{d.vertices[g.firstVertex[k]].codigo + QStringLiteral(" ao ") +
                             d.vertices[(g.lastVertex[k] + 1) % n].codigo,
                         g.groupNames[k]};
    b += buildHeaderTable({QStringLiteral("Vértices"), QStringLiteral("Confrontações")}, div,
                          {3000, 7348});
    b += empty();
  }
  b += sirgasClosingParagraph(d) + empty() + heading(QStringLiteral("RESPONSÁVEL TÉCNICO"));
  b += justified(run(QStringLiteral(
      "Atesto, sob as penas da lei, que efetuei pessoalmente o levantamento da área e que os "
      "valores corretos das distâncias e os dados de identificação dos confrontantes são os "
      "apresentados nesta planta e no memorial que a acompanha.")));
  b += empty();
  technicianSignature(b, d);
  b += empty();
  // With neither a list of owners nor an owner's name, the memorial ends at the technician's
  // signature.
  if (d.proprietarios.isEmpty() && d.proprietario.trimmed().isEmpty()) return b;
  b += heading(QStringLiteral("PROPRIETÁRIOS"));
  b += justified(run(QStringLiteral(
      "Atestamos, sob as penas da lei, serem verdadeiras todas as informações apresentadas "
      "neste memorial e na planta anexa.")));
  b += empty() + paragraph(run(d.cidadeUf + QStringLiteral(", ") + d.data + QLatin1Char('.')),
                           QStringLiteral("right"));
  b += empty();
  // The single owner text serves only when the list is empty; it has no CPF/CNPJ line, which
  // listed owners get when theirs is not blank.
  if (d.proprietarios.isEmpty()) {
    b += signature(run(kUnderscores)) + signature(run(d.proprietario, true));
  } else {
    for (const Owner& o : d.proprietarios) {
      b += signature(run(kUnderscores)) + signature(run(o.nome, true));
      if (!o.cpfCnpj.trimmed().isEmpty())
        b += signature(run(QStringLiteral("CPF/CNPJ nº ") + o.cpfCnpj));
      b += empty();
    }
  }
  return b;
}

// Model 0 and any number not listed fall to the running SIGEF text with altitude. Models 4 and 5
// are the layouts of 0 and 2 without it.
QString documentBodyXml(const Data& d) {
  switch (d.modelo) {
    case 4:
      return bodyCorridoSigef(d, false);
    case 2:
      return bodyTabelaSigef(d, true);
    case 5:
      return bodyTabelaSigef(d, false);
    case 1:
      return simpleRunning(d);
    case 3:
      return simpleTable(d);
    default:
      return bodyCorridoSigef(d, true);
  }
}

}  // namespace Memorial
