// The neighbour entry's phrases: owner parts, property, watercourse and road wording, the
// label lines built from them, and the drawing file's legacy keys.
#include <QJsonObject>
#include <QtTest>

#include "canvas/CadCanvas.h"
#include "canvas/ConfrontanteLabels.h"

using Entry = CadCanvas::ConfrontanteEntry;

// Reads entries from small JSON objects or sets their fields, then compares each phrase method
// with its full wording. Going through fromJson means that the reader's defaults and legacy keys
// are tested together with the phrases.
class TstConfrontanteEntryTexts : public QObject {
  Q_OBJECT
 private slots:
  void split_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("parts");
    QTest::newRow("empty") << QString() << QStringList();
    // Separators alone give no parts at all, rather than three empty ones.
    QTest::newRow(";;") << QStringLiteral(";;") << QStringList();
    QTest::newRow("blank") << QStringLiteral("   ") << QStringList();
    // Parts are trimmed. The blank between two owners stays as an empty string, which keeps later
    // parts at their index, while the empty part after the last semicolon is dropped.
    QTest::newRow("A ; ;B;") << QStringLiteral("A ; ;B;")
                             << QStringList{QStringLiteral("A"), QString(), QStringLiteral("B")};
  }
  void split() {
    QFETCH(QString, text);
    QTEST(Entry::splitSemicolon(text), "parts");
  }

  void phrases_data() {
    QTest::addColumn<QJsonObject>("entry");  // through the drawing file's reader
    QTest::addColumn<QString>("descricao");
    QTest::addColumn<QString>("comProprietarios");
    QTest::addColumn<QString>("memorial");
    QTest::addColumn<QStringList>("labelLines");
    // An empty object shows the defaults: a registered property with no owner and no number, so
    // neither the "nº" nor the "propriedade de" part appears.
    QTest::newRow("defaults") << QJsonObject() << QStringLiteral("Imóvel de Matrícula")
                              << QStringLiteral("Imóvel de Matrícula")
                              << QStringLiteral("Imóvel de Matrícula")
                              << QStringList{QStringLiteral("Imóvel de Matrícula")};
    // Owners are joined with commas and an "e" before the last one, giving "A, B e C". The label
    // has one line per owner instead, and the number loses its surrounding blanks in both.
    QTest::newRow("three owners")
        << QJsonObject{{"nome", "A; B; C"}, {"imovelNumero", " 123 "}}
        << QStringLiteral("Imóvel de Matrícula nº 123")
        << QStringLiteral("Imóvel de Matrícula nº 123, propriedade de A, B e C")
        << QStringLiteral("Imóvel de Matrícula nº 123, propriedade de A, B e C")
        << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                       QStringLiteral("Imóvel de Matrícula nº 123")};
    // With person type 1 only the first name is used, in the sentence as well as on the label.
    QTest::newRow("company named alone")
        << QJsonObject{{"nome", "A; B; C"}, {"imovelNumero", "123"}, {"tipoPessoa", 1}}
        << QStringLiteral("Imóvel de Matrícula nº 123")
        << QStringLiteral("Imóvel de Matrícula nº 123, propriedade de A")
        << QStringLiteral("Imóvel de Matrícula nº 123, propriedade de A")
        << QStringList{QStringLiteral("A"), QStringLiteral("Imóvel de Matrícula nº 123")};
    // A possession words its owners differently, as "Posse de A e B", and leaves out the stored
    // number 9.
    QTest::newRow("posse of two")
        << QJsonObject{{"nome", "A; B"}, {"imovelTipo", 2}, {"imovelNumero", "9"}}
        << QStringLiteral("Imóvel Posse") << QStringLiteral("Posse de A e B")
        << QStringLiteral("Posse de A e B")
        << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("Imóvel Posse")};
    // Without an owner the phrase ends at "Posse", with no dangling "de", while the label keeps
    // the longer "Imóvel Posse".
    QTest::newRow("posse without owner")
        << QJsonObject{{"imovelTipo", 2}} << QStringLiteral("Imóvel Posse")
        << QStringLiteral("Posse") << QStringLiteral("Posse")
        << QStringList{QStringLiteral("Imóvel Posse")};
    // Hiding the owners affects the map label alone; the text for the documents still names A.
    QTest::newRow("transcrição, owners hidden")
        << QJsonObject{{"nome", "A"},
                       {"imovelTipo", 1},
                       {"imovelNumero", "77"},
                       {"mostrarProprietarioNoMapa", false}}
        << QStringLiteral("Imóvel de Transcrição nº 77")
        << QStringLiteral("Imóvel de Transcrição nº 77, propriedade de A")
        << QStringLiteral("Imóvel de Transcrição nº 77, propriedade de A")
        << QStringList{QStringLiteral("Imóvel de Transcrição nº 77")};
    // A watercourse without a name takes the indefinite "por um" and a lower-case kind, and
    // direction 0 reads "a jusante". The neighbour follows after "confrontando com", so the
    // watercourse is added to the property phrase and does not replace it.
    QTest::newRow("unnamed stream downstream")
        << QJsonObject{{"nome", "A"}, {"divisaTipo", 1}, {"cursoTipo", 2}, {"cursoSentido", 0}}
        << QStringLiteral("Imóvel de Matrícula")
        << QStringLiteral("Imóvel de Matrícula, propriedade de A")
        << QStringLiteral(
               "por um ribeirão a jusante, confrontando com Imóvel de Matrícula, propriedade de A")
        << QStringList{QStringLiteral("A"), QStringLiteral("Imóvel de Matrícula")};
    // With a name the phrase changes to "pelo" and the capitalised title, the name is trimmed, and
    // direction 1 reads "a montante".
    QTest::newRow("Rio Verde upstream")
        << QJsonObject{{"nome", "A"},
                       {"divisaTipo", 1},
                       {"cursoTipo", 1},
                       {"cursoNome", " Verde "},
                       {"cursoSentido", 1}}
        << QStringLiteral("Imóvel de Matrícula")
        << QStringLiteral("Imóvel de Matrícula, propriedade de A")
        << QStringLiteral(
               "pelo Rio Verde a montante, confrontando com Imóvel de Matrícula, propriedade de A")
        << QStringList{QStringLiteral("A"), QStringLiteral("Imóvel de Matrícula")};
    // For a road the memorial names the road strip alone. The property phrase is still available
    // from imovelComProprietarios, and there are no label lines.
    QTest::newRow("road, owners not named")
        << QJsonObject{{"nome", "A"}, {"divisaTipo", 2}} << QStringLiteral("Imóvel de Matrícula")
        << QStringLiteral("Imóvel de Matrícula, propriedade de A")
        << QStringLiteral("pelo limite da faixa de domínio da Estrada Municipal") << QStringList();
    // Unknown codes fall back to the first entry of their table: property type 7 reads as 0, and
    // watercourse type 9 as 0, "Córrego". The missing direction reads as downstream.
    QTest::newRow("codes outside the tables")
        << QJsonObject{{"imovelTipo", 7}, {"divisaTipo", 1}, {"cursoTipo", 9}, {"cursoNome", "X"}}
        << QStringLiteral("Imóvel de Matrícula") << QStringLiteral("Imóvel de Matrícula")
        << QStringLiteral("pelo Córrego X a jusante, confrontando com Imóvel de Matrícula")
        << QStringList{QStringLiteral("Imóvel de Matrícula")};
    // The old boolean key is still understood: false stands for possession when no property type
    // is given.
    QTest::newRow("legacy imovelEhMatricula false")
        << QJsonObject{{"imovelEhMatricula", false}} << QStringLiteral("Imóvel Posse")
        << QStringLiteral("Posse") << QStringLiteral("Posse")
        << QStringList{QStringLiteral("Imóvel Posse")};
  }
  void phrases() {
    QFETCH(QJsonObject, entry);
    // linesFor works on the same entry as the three phrases, so a change in the owner splitting
    // shows in all four columns.
    const Entry e = Entry::fromJson(entry);
    QTEST(e.imovelDescricao(), "descricao");
    QTEST(e.imovelComProprietarios(), "comProprietarios");
    QTEST(e.memorialDescricao(), "memorial");
    QTEST(ConfrontanteLabels::linesFor(e), "labelLines");
  }

  void titles_data() {
    QTest::addColumn<int>("cursoTipo");
    QTest::addColumn<QString>("cursoNome");
    QTest::addColumn<int>("viaTipo");
    QTest::addColumn<QString>("viaNome");
    QTest::addColumn<QString>("curso");
    QTest::addColumn<QString>("via");
    // Type 0 without a name gives the bare kind, with no trailing blank.
    QTest::newRow("córrego, estrada")
        << 0 << QString() << 0 << QString() << QStringLiteral("Córrego")
        << QStringLiteral("Estrada Municipal");
    // A name is trimmed and follows its kind after a single space.
    QTest::newRow("ribeirão named, rodovia named")
        << 2 << QStringLiteral(" Fundo ") << 1 << QStringLiteral(" BR-101 ")
        << QStringLiteral("Ribeirão Fundo") << QStringLiteral("Rodovia BR-101");
  }
  void titles() {
    Entry e;
    QFETCH(int, cursoTipo);
    QFETCH(QString, cursoNome);
    QFETCH(int, viaTipo);
    QFETCH(QString, viaNome);
    e.cursoTipo = cursoTipo;
    e.cursoNome = cursoNome;
    e.viaTipo = viaTipo;
    e.viaNome = viaNome;
    QTEST(e.cursoTitulo(), "curso");
    QTEST(e.viaTitulo(), "via");
  }

  // A label position needs both coordinates. With labelX alone the entry counts as not placed and
  // the 5 is discarded, so no half-defined position at (5, 0) can come from a file.
  void oneLabelKey() {
    const Entry e = Entry::fromJson(QJsonObject{{"labelX", 5.0}});
    QVERIFY(!e.labelDefinido);
    QCOMPARE(e.labelX, 0.0);
    QCOMPARE(e.labelY, 0.0);
  }
};

QTEST_MAIN(TstConfrontanteEntryTexts)
#include "tst_confrontanteentry_texts.moc"
