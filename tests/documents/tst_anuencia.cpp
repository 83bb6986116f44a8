// The consent letter: its words and agreement case by case, and five letters read by
// python-docx, zipfile, lxml and xmllint, and converted by LibreOffice.
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "documents/AnuenciaInternal.h"
#include "tests/common/DocumentFixtures.h"
#include "tests/common/DocxOracle.h"

using namespace Anuencia;

namespace {

// Flattens segments to one string with bold text between ** marks, so a single comparison covers
// both the words and which of them are bold.
QString joined(const QList<Segment>& s) {
  QString t;
  for (const Segment& x : s)
    t += x.bold ? QStringLiteral("**") + x.text + QStringLiteral("**") : x.text;
  return t;
}

// An owner with only these three fields set; the rest keep their defaults, so a test varies the
// marital status alone.
Owner person(const QString& nome, const QString& estado, const QString& regime = QString()) {
  Owner o;
  o.nome = nome;
  o.estadoCivil = estado;
  o.regimeBens = regime;
  return o;
}

}  // namespace

// Qt Test runs the private slots in the order they are declared, with each _data slot supplying
// the rows of the slot it is named after. The order matters here: document() writes the letters
// into the shared temporary folder and libreOffice() converts them afterwards.
class TstAnuencia : public QObject {
  Q_OBJECT
  QTemporaryDir dir;
  // Paths of the letters generated so far, added by document() and read by libreOffice().
  QStringList written;

 private slots:
  void words_data() {
    QTest::addColumn<QString>("estado");
    QTest::addColumn<bool>("married");
    QTest::addColumn<bool>("female");
    // Spaces around the word and capitals must not matter.
    QTest::newRow(" CASADA ") << QStringLiteral(" CASADA ") << true << true;
    // Begins like "casado" but is no marital status, so a test of the first letters would be too
    // loose.
    QTest::newRow("Casal") << QStringLiteral("Casal") << false << false;
    QTest::newRow("empty") << QString() << false << false;
    QTest::newRow("Solteiro(a)") << QStringLiteral("Solteiro(a)") << false << false;
    QTest::newRow("VIÚVA") << QStringLiteral("VIÚVA") << false << true;
    // The neutral form counts as married, yet the "(a)" must not be read as a feminine ending.
    QTest::newRow("casado(a)") << QStringLiteral("casado(a)") << true << false;
    // Not taken as feminine, although its first word ends in "a".
    QTest::newRow("separada judicialmente")
        << QStringLiteral("separada judicialmente") << false << false;
  }
  void words() {
    QFETCH(QString, estado);
    QTEST(isMarried(estado), "married");
    // The name is left empty, so the gender can come only from the marital status.
    QTEST(isFemale(person(QString(), estado)), "female");
  }

  void markup_data() {
    QTest::addColumn<QString>("got");
    QTest::addColumn<QString>("want");
    ParagraphOptions tight;
    ParagraphOptions loose;
    loose.spaceAfter = true;
    ParagraphOptions both;
    both.lineSpacing = 360;
    // Default options write an explicit zero after the paragraph; spaceAfter drops the attribute,
    // which leaves the properties of the next row empty.
    QTest::newRow("no space after only")
        << paragraph(QString(), tight)
        << QStringLiteral("<w:p><w:pPr><w:spacing w:after=\"0\"/></w:pPr></w:p>");
    QTest::newRow("empty properties")
        << paragraph(QString(), loose) << QStringLiteral("<w:p><w:pPr></w:pPr></w:p>");
    // Line spacing counts in 240ths of a line under the "auto" rule, so 360 is one and a half
    // lines. The comparison is of plain text, so the order of the attributes is checked too.
    QTest::newRow("line first") << paragraph(QString(), both)
                                << QStringLiteral(
                                       "<w:p><w:pPr><w:spacing w:line=\"360\" w:lineRule=\"auto\" "
                                       "w:after=\"0\"/></w:pPr></w:p>");
    QTest::newRow("empty run") << run(QString())
                               << QStringLiteral("<w:r><w:t xml:space=\"preserve\"></w:t></w:r>");
    // Sizes are in half-points: 28 is the 14.0 points that document() reads back from the title.
    QTest::newRow("title run: b, sz, szCs, u")
        << titleRun(QStringLiteral("T"))
        << QStringLiteral(
               "<w:r><w:rPr><w:b/><w:sz w:val=\"28\"/><w:szCs w:val=\"28\"/><w:u "
               "w:val=\"single\"/></w:rPr>"
               "<w:t xml:space=\"preserve\">T</w:t></w:r>");
    // An ampersand is escaped even where it already starts an entity, so "&amp;" becomes
    // "&amp;amp;". The vertical tab, which XML 1.0 does not allow, is dropped.
    QTest::newRow("escape twice") << xmlEscape(QStringLiteral("&amp;<'\"\u000b"))
                                  << QStringLiteral("&amp;amp;&lt;&apos;&quot;");
    QTest::newRow("header cell")
        << headerCell(QStringLiteral("a"), 1450)
        << QStringLiteral(
               "<w:tc><w:tcPr><w:tcW w:w=\"1450\" w:type=\"dxa\"/><w:shd w:val=\"clear\" "
               "w:color=\"auto\" w:fill=\"D9D9D9\"/>"
               "<w:vAlign w:val=\"center\"/></w:tcPr><w:p><w:pPr><w:spacing w:after=\"0\"/><w:jc "
               "w:val=\"center\"/></w:pPr>"
               "<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">a</w:t></w:r></w:p></w:tc>");
  }
  void markup() {
    QFETCH(QString, got);
    QTEST(got, "want");
  }

  void opening_data() {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("text");
    // The ending shared by all rows. It opens with a space because each row stops right after its
    // verb, "concordo" or "concordamos".
    const QString tail = QStringLiteral(
        " plenamente com os dados da planta e memorial do imóvel denominado **Fazenda Boa Vista**, "
        "matrícula nº 12.345, Zona Rural, "
        "Município e Comarca de Lavras/MG (imóvel confrontante com o meu) que me foram "
        "apresentados pelo Engenheiro Agrimensor "
        "**Carlos \"Cadu\" Lima**, CREA: MG-123456/D, devidamente credenciado no INCRA sob o "
        "código ABC1, apenas nos espaços em que "
        "o referido imóvel faz confrontação com o imóvel de minha propriedade.");
    QTest::newRow("widow") << QStringLiteral("viuva")
                           << QStringLiteral(
                                  "Eu, **MARIA DAS DORES**, brasileira, aposentada, portadora do "
                                  "RG nº MG-1 e CPF nº 111.222.333-44, viúva, "
                                  "residente e domiciliada à Rua A, 1 & 2, legítima proprietária "
                                  "do **Imóvel de Matrícula nº 10**, concordo") +
                                  tail;
    // Three owners take the plural throughout, in the masculine although one is a woman. The
    // spouse follows "com" inside the husband's own description, and the third owner is joined by
    // "e".
    QTest::newRow("couple and one")
        << QStringLiteral("casal_e_um")
        << QStringLiteral(
               "Eu, **JOSÉ SILVA**, brasileiro, agricultor, CPF nº 1, casado sob o regime da "
               "comunhão parcial de bens com "
               "**RITA SILVA**, portadora do RG nº 2 e CPF nº 3 e **PAULO 'TIO' SILVA**, solteiro, "
               "residentes e domiciliados "
               "à Sítio das Pedras, legítimos proprietários do **Imóvel de Transcrição nº 77**, "
               "concordamos") +
               tail;
    // A company opens without "Eu, " and takes the plural verb, while "solteira" and "domiciliada"
    // agree with its representative. The angle brackets stay as they are, since escaping is no
    // part of the segments.
    QTest::newRow("company with representative")
        << QStringLiteral("empresa")
        << QStringLiteral(
               "**AGRO <NORTE> LTDA**, CNPJ nº 12.345.678/0001-90, neste ato representada por "
               "**BEATRIZ COSTA**, administradora, "
               "portadora do RG nº 8 e CPF nº 9, solteira, residente e domiciliada à Av. Central, "
               "100, concordamos") +
               tail;
    // Possession turns "proprietário" into "possuidor", and the property carries no registration
    // number.
    QTest::newRow("posse")
        << QStringLiteral("posse")
        << QStringLiteral(
               "Eu, **ANTÔNIO\u0001 REIS**, solteiro, residente e domiciliado à Córrego Fundo, "
               "legítimo possuidor do **Imóvel Posse**, concordo") +
               tail;
    // With no owner the name and address stay blank between their commas, and the wording falls
    // back to the masculine singular.
    QTest::newRow("no owners") << QStringLiteral("sem_vertices")
                               << QStringLiteral(
                                      "Eu, , residente e domiciliado à , legítimo proprietário do "
                                      "**Imóvel de Matrícula\u000b nº 3**, concordo") +
                                      tail;
  }
  void opening() {
    QFETCH(QString, caso);
    QTEST(joined(openingSegments(DocumentFixtures::anuencia(caso))), "text");
  }

  // Four owners must read as two couples, "A com B, C com D": B is married too, but already paired
  // with A, so a comma follows her. D is taken as C's spouse without any status of his own. Three
  // unmarried owners read "A, B e C", with "e" only before the last.
  void separators() {
    Data d;
    d.proprietarios = {person(QStringLiteral("A"), QStringLiteral("casado")),
                       person(QStringLiteral("B"), QStringLiteral("casada")),
                       person(QStringLiteral("C"), QStringLiteral("casado")),
                       person(QStringLiteral("D"), QString())};
    QList<Segment> s = openingSegments(d);
    QStringList seps;
    // Whole segments are compared, so a separator counts only when it stands as a segment of its
    // own.
    for (const Segment& x : s)
      if (x.text == QLatin1String(" com ") || x.text == QLatin1String(", ") ||
          x.text == QLatin1String(" e "))
        seps << x.text;
    QCOMPARE(seps,
             (QStringList{QStringLiteral(" com "), QStringLiteral(", "), QStringLiteral(" com ")}));
    d.proprietarios = {person(QStringLiteral("A"), QString()),
                       person(QStringLiteral("B"), QString()),
                       person(QStringLiteral("C"), QString())};
    seps.clear();
    for (const Segment& x : openingSegments(d))
      if (x.text == QLatin1String(", ") || x.text == QLatin1String(" e ")) seps << x.text;
    QCOMPARE(seps, (QStringList{QStringLiteral(", "), QStringLiteral(" e ")}));
  }

  void document_data() {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<bool>("timbrado");
    QTest::newRow("widow, letterhead") << QStringLiteral("viuva") << true;
    QTest::newRow("couple and one") << QStringLiteral("casal_e_um") << false;
    QTest::newRow("company") << QStringLiteral("empresa") << false;
    QTest::newRow("posse, notice") << QStringLiteral("posse") << false;
    // Expects no letterhead, because document() points this case at a picture that does not exist;
    // the letter must still be written.
    QTest::newRow("no vertices, missing letterhead") << QStringLiteral("sem_vertices") << false;
  }
  void document() {
    QFETCH(QString, caso);
    QFETCH(bool, timbrado);
    Data d = DocumentFixtures::anuencia(caso);
    if (timbrado) d.timbrado = DocumentFixtures::letterheadJpeg(dir.path());
    if (caso == QLatin1String("sem_vertices"))
      d.timbrado = dir.filePath(QStringLiteral("nao_existe.png"));
    const QString path = dir.filePath(caso + QStringLiteral("_Declaracao.docx"));
    QString err;
    QVERIFY2(generateDocx(path, d, &err), qPrintable(err));
    // Reached only when generation succeeded, but ahead of the content checks, so a letter that
    // fails those is still converted by libreOffice().
    written << path;
    const QJsonObject r = DocxOracle::read(path);
    QCOMPARE(DocxOracle::packageProblems(r, timbrado), QString());
    // Pins the start of the part: the XML declaration, a CRLF, then the root element with the wpc
    // namespace declared before w.
    QVERIFY(r.value(QStringLiteral("documentXml"))
                .toString()
                .contains(QRegularExpression(
                    QStringLiteral("^<\\?xml[^>]*>\\r\\n<w:document "
                                   "xmlns:wpc=\"http://schemas.microsoft.com/office/word/2010/"
                                   "wordprocessingCanvas\" xmlns:w="))));
    // The first two numbers are A4 in twentieths of a point: 11906 / 20 = 595.3 wide and 16838 /
    // 20 = 841.9 high.
    QCOMPARE(r.value(QStringLiteral("page")).toArray(),
             (QJsonArray{11906, 16838, 1985, 707, 567, 851}));
    const QStringList got = DocxOracle::lines(r);
    QCOMPARE(got, DocxOracle::expectedLines(QStringLiteral("anuencia_%1.txt").arg(caso), got,
                                            dir.path()));
    const QJsonArray body = r.value(QStringLiteral("body")).toArray();
    // A notice takes the first place in the body and moves the title to the second.
    const int title = d.aviso.isEmpty() ? 0 : 1;
    // The whole list of runs is compared, so the title must be a single run. The QJsonValue
    // wrapper keeps the inner array as one element; bare braces around a single QJsonArray could
    // be taken as a copy of it, losing a level.
    QCOMPARE(
        body[title][QStringLiteral("runs")].toArray(),
        (QJsonArray{QJsonValue(QJsonArray{QStringLiteral("Declaração de Reconhecimento de Limites"),
                                          true, false, true, 14.0, QJsonValue()})}));
    // The notice must both open and close the letter, in the same format and with its colour
    // given, where the title has null.
    if (!d.aviso.isEmpty()) {
      const QJsonArray notice{
          QJsonValue(QJsonArray{d.aviso, true, false, false, 14.0, QStringLiteral("C00000")})};
      QCOMPARE(body.first()[QStringLiteral("runs")].toArray(), notice);
      QCOMPARE(body.last()[QStringLiteral("runs")].toArray(), notice);
    }
  }

  void libreOffice() {
    // Fails when this slot is run by itself, since only document() fills the list; an empty list
    // would otherwise leave nothing to compare.
    QVERIFY(!written.isEmpty());
    QCOMPARE(DocxOracle::libreOfficeDisagrees(written, dir.filePath(QStringLiteral("perfil"))),
             QString());
  }
};

QTEST_MAIN(TstAnuencia)
#include "tst_anuencia.moc"
