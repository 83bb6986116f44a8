/*
 * Builds small in-memory canvases whose labels hold placeholder texts, fills a property block, and
 * checks what syncInfoBlockToTextLabels makes of them. The first synchronisation turns a
 * recognised placeholder into a role stored in infoRole and writes the block's value over the
 * text; later ones find the label by that role, because the placeholder is gone. Labels are
 * checked by the index at which they were appended, so the append order in each test matters. The
 * last tests cover editing and removing a block, and the default and empty cases. Every test
 * creates its own canvas, so they share no state.
 */
#include <QtTest>

#include "canvas/CadCanvas.h"

namespace {
using Label = CadCanvas::TextLabel;
using Owner = CadCanvas::PropertyInfoOwner;
using Block = CadCanvas::PropertyInfoBlock;

// The red is chosen to differ from #d7dde5, the colour synchronisation gives to a label it fills.
// A label that is still red was therefore left alone.
Label label(const QString& text, double x = 0, double y = 0, const QString& role = {}) {
  Label t;
  t.text = text;
  t.x = x;
  t.y = y;
  t.infoRole = role;
  t.color = QColor("#ff0000");
  return t;
}
// condicao influences the order in which owners fill the numbered slots, see displayOrder; doc
// becomes the text of the matching "nCPF nº" label.
Owner owner(const QString& nome, int condicao = 0, const QString& doc = {}) {
  Owner o;
  o.nome = nome;
  o.condicao = condicao;
  o.cpfCnpj = doc;
  return o;
}
// Gives the first label with the role, or -1 when there is none.
int find(const CadCanvas& c, const QString& role) {
  for (int i = 0; i < int(c.textLabels.size()); ++i)
    if (c.textLabels.at(i).infoRole == role) return i;
  return -1;
}
}  // namespace

class TestInfoBlockLabels : public QObject {
  Q_OBJECT
 private slots:
  void fieldsAreTaggedAndRewritten() {
    CadCanvas c;
    for (const char* p : {"MapaTipo01", "Sem Denominação", "Cidade01", "Estado01", "CEP01",
                          "Localizacao01", "Matricula01", "Finalidade01", "Poli01", "Poli02",
                          "1 / 1.000", "Data01", "CCIR01", "texto livre", "mapatipo01"})
      c.textLabels.append(label(QString::fromUtf8(p)));
    // cns and bioma are set further down although no label here stands for them, so they must not
    // disturb the thirteen values that do have one.
    Block b;
    b.tipoMapa = "PLANTA";
    b.imovel = "Fazenda Boa Vista";
    b.municipioComarca = "Lavras";
    b.estado = "MG";
    b.cep = "37200-000";
    b.localizacao = "Zona rural";
    b.matricula = "12.345";
    b.finalidade = "Georreferenciamento";
    b.areaTotal = "12,3456 ha";
    b.perimetro = "1.234,56 m";
    b.escala = "1 / 5.000";
    b.data = "";  // an empty value still replaces the placeholder
    b.ccir = "950.123";
    b.cns = "CNS-1";
    b.bioma = "Cerrado";
    c.syncInfoBlockToTextLabels(b);
    // In the order of the placeholders above: Poli01 takes the area, Poli02 the perimeter, and "1
    // / 1.000" is itself the placeholder of the scale. Indexes 13 and 14 have no entry because
    // those labels must stay as they are.
    const QStringList expect{"PLANTA",     "Fazenda Boa Vista", "Lavras",    "MG",
                             "37200-000",  "Zona rural",        "12.345",    "Georreferenciamento",
                             "12,3456 ha", "1.234,56 m",        "1 / 5.000", "",
                             "950.123"};
    for (int i = 0; i < expect.size(); ++i) {
      QCOMPARE(c.textLabels.at(i).text, expect.at(i));
      QCOMPARE(c.textLabels.at(i).color, QColor("#d7dde5"));
    }
    QCOMPARE(c.textLabels.at(3).infoRole, QString("estado"));
    // not placeholders (the comparison is case-sensitive)
    QCOMPARE(c.textLabels.at(13).text, QString("texto livre"));
    QVERIFY(c.textLabels.at(14).infoRole.isEmpty());
    QCOMPARE(c.textLabels.at(14).color, QColor("#ff0000"));
    // Synchronising is not an edit of its own: it adds no undo step and does not mark the drawing
    // as changed.
    QCOMPARE(c.undoDepth(), 0);
    QVERIFY(!c.modified);

    // Roles stay: an edited text is overwritten at the next synchronisation.
    c.textLabels[1].text = "mudado";
    b.imovel = "Sítio Novo";
    c.syncInfoBlockToTextLabels(b);
    QCOMPARE(c.textLabels.at(1).text, QString("Sítio Novo"));
  }

  // The same placeholder appears twice, and the "1CPF nº" label decides which is which. It stands
  // at (10, 8), 2 units from the second label and about 92 from the first, so the second becomes
  // the signature name and the first the header.
  void headerAndSignatureOfTheFirstOwner() {
    CadCanvas c;
    c.textLabels.append(label("Proprietario01", 0, 100));  // header, far away
    c.textLabels.append(label("Proprietario01", 10, 10));  // signature line
    c.textLabels.append(label("1CPF nº", 10, 8));
    Block b;
    b.proprietarios = {owner("Ana", 0, "123.456.789-09"), owner("Bia")};
    // The flag affects the header only; the signature line keeps the bare name. It stays true for
    // the second synchronisation below, which shows that it has no effect with a single owner.
    b.proprietario1EOutros = true;
    c.syncInfoBlockToTextLabels(b);
    QCOMPARE(c.textLabels.at(0).infoRole, QString("proprietario1_nome_cabecalho"));
    QCOMPARE(c.textLabels.at(1).infoRole, QString("proprietario1_nome"));
    QCOMPARE(c.textLabels.at(2).infoRole, QString("proprietario1_cpf"));
    QCOMPARE(c.textLabels.at(0).text, QString("Ana E OUTROS"));
    QCOMPARE(c.textLabels.at(1).text, QString("Ana"));
    QCOMPARE(c.textLabels.at(2).text, QString("123.456.789-09"));

    // one owner: no " E OUTROS"
    b.proprietarios = {owner("Ana")};
    c.syncInfoBlockToTextLabels(b);
    QCOMPARE(c.textLabels.at(0).text, QString("Ana"));
  }

  // With no "1CPF nº" label there is nothing to measure from, so neither label gets the header
  // role and both receive the plain name.
  void withoutAnchorBothBecomeTheName() {
    CadCanvas c;
    c.textLabels.append(label("Proprietario01", 0, 100));
    c.textLabels.append(label("Proprietario01", 10, 10));
    Block b;
    b.proprietarios = {owner("Ana")};
    c.syncInfoBlockToTextLabels(b);
    QCOMPARE(c.textLabels.at(0).infoRole, QString("proprietario1_nome"));
    QCOMPARE(c.textLabels.at(1).infoRole, QString("proprietario1_nome"));
    QCOMPARE(c.textLabels.at(0).text, QString("Ana"));
  }

  // condicoes lists the owners A, B, C in the order they are stored; slotNames is what slots 1 to
  // 3 must show. In the first row A has 2, B has 1 and C has 0, giving B, C, A. Without a 1, as in
  // the second row, the stored order stays.
  void displayOrder_data() {
    QTest::addColumn<QList<int>>("condicoes");
    QTest::addColumn<QStringList>("slotNames");
    QTest::newRow("bare owner and usufructuary")
        << QList<int>{2, 1, 0} << QStringList{"B", "C", "A"};
    QTest::newRow("only usufructuary") << QList<int>{2, 0} << QStringList{"A", "B", ""};
    QTest::newRow("one owner") << QList<int>{0} << QStringList{"A", "", ""};
  }
  void displayOrder() {
    QFETCH(QList<int>, condicoes);
    QFETCH(QStringList, slotNames);
    CadCanvas c;
    for (const char* p : {"Proprietario01", "Proprietario02", "Proprietario03", "2CPF nº"})
      c.textLabels.append(label(p));
    Block b;
    const QString names = "ABC";
    // Each document carries its owner's stored index, so it can be traced after the owners have
    // been reordered.
    for (int i = 0; i < condicoes.size(); ++i)
      b.proprietarios.append(owner(names.mid(i, 1), condicoes.at(i), QString("doc%1").arg(i)));
    c.syncInfoBlockToTextLabels(b);
    for (int k = 0; k < 3; ++k) QCOMPARE(c.textLabels.at(k).text, slotNames.at(k));
    // The document must follow the owner shown in slot 2, not the second one stored: in the first
    // row that is C, index 2, hence "doc2". With one owner the slot name is empty and indexOf
    // would return 0, so that case is checked apart and expects an emptied label.
    if (condicoes.size() >= 2)
      QCOMPARE(c.textLabels.at(3).text, QString("doc%1").arg(names.indexOf(slotNames.at(1))));
    else
      QCOMPARE(c.textLabels.at(3).text, QString());
  }

  // A company's line is composed of its number with a "CNPJ: " prefix, the representative after
  // "p.p." and the representative's CPF. A person's number is written without a prefix, as in
  // headerAndSignatureOfTheFirstOwner.
  void companyDocumentLine() {
    CadCanvas c;
    c.textLabels.append(label("1CPF nº"));
    Block b;
    Owner o = owner("Agro Ltda", 0, "12.345.678/0001-90");
    // The surrounding spaces must be trimmed, otherwise they would show up around the separators
    // of the joined line.
    o.representante = "  João  ";
    o.representanteCpf = " 111.222.333-44 ";
    b.proprietarios = {o};
    c.syncInfoBlockToTextLabels(b);
    QCOMPARE(c.textLabels.at(0).text,
             QString("CNPJ: 12.345.678/0001-90 · p.p. João · CPF: 111.222.333-44"));
  }

  void laterOwnersAndSecondStamp() {
    CadCanvas c;
    c.textLabels.append(label("MapaTipo01"));
    c.textLabels.append(label("Proprietario04"));
    c.textLabels.append(label("4CPF nº"));
    Block b;
    b.tipoMapa = "PLANTA";
    for (const char* n : {"A", "B", "C", "D"})
      b.proprietarios.append(owner(n, 0, QString(n) + "-doc"));
    c.syncInfoBlockToTextLabels(b);
    QCOMPARE(c.textLabels.at(1).infoRole, QString("proprietario4_nome"));
    QCOMPARE(c.textLabels.at(1).text, QString("D"));
    QCOMPARE(c.textLabels.at(2).text, QString("D-doc"));

    // a second stamp: its map type is left alone, its fourth owner is tagged
    c.textLabels.append(label("MapaTipo01"));
    c.textLabels.append(label("Proprietario04"));
    // Labels 0 to 2 already have their roles here. A map type role already in use is not given to
    // a second label, while an owner's role may be held by several, so both fourth-owner labels
    // show "D".
    c.syncInfoBlockToTextLabels(b);
    QVERIFY(c.textLabels.at(3).infoRole.isEmpty());
    QCOMPARE(c.textLabels.at(3).text, QString("MapaTipo01"));
    QCOMPARE(c.textLabels.at(4).infoRole, QString("proprietario4_nome"));
    QCOMPARE(c.textLabels.at(4).text, QString("D"));
  }

  // A name placeholder needs exactly two digits and not 00; a document placeholder may have more
  // digits but not the number 0. Being tagged does not mean being rewritten: owner 99 is tagged
  // and emptied, while 100 and the huge number are tagged and keep their text.
  void patternsThatAreNotOwners_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("after");
    QTest::newRow("one digit") << "Proprietario4"
                               << ""
                               << "Proprietario4";
    QTest::newRow("00") << "Proprietario00"
                        << ""
                        << "Proprietario00";
    QTest::newRow("three digits") << "Proprietario004"
                                  << ""
                                  << "Proprietario004";
    QTest::newRow("99, no such owner") << "Proprietario99"
                                       << "proprietario99_nome"
                                       << "";
    QTest::newRow("100CPF, beyond the slots") << "100CPF nº"
                                              << "proprietario100_cpf"
                                              << "100CPF nº";
    QTest::newRow("0CPF") << "0CPF nº"
                          << ""
                          << "0CPF nº";
    // The role repeats the digits as text, so a number too large for an integer type must neither
    // wrap nor be cut.
    QTest::newRow("huge number") << "99999999999999999999999CPF nº"
                                 << "proprietario99999999999999999999999_cpf"
                                 << "99999999999999999999999CPF nº";
  }
  void patternsThatAreNotOwners() {
    QFETCH(QString, text);
    QFETCH(QString, role);
    QFETCH(QString, after);
    CadCanvas c;
    c.textLabels.append(label(text));
    Block b;
    // One owner only, so every higher number in the table refers to an owner that does not exist.
    b.proprietarios = {owner("A")};
    c.syncInfoBlockToTextLabels(b);
    QCOMPARE(c.textLabels.at(0).infoRole, role);
    QCOMPARE(c.textLabels.at(0).text, after);
  }

  // The value is copied character for character: tags are not stripped and &amp; is not turned
  // into &.
  void drawingTextIsNeverMarkup() {
    CadCanvas c;
    c.textLabels.append(label("Sem Denominação"));
    Block b;
    b.imovel = "<b>Fazenda</b> &amp; <a href='x'>link</a>";
    c.syncInfoBlockToTextLabels(b);
    QCOMPARE(c.textLabels.at(0).text, b.imovel);
  }

  void setInfoBlockData() {
    CadCanvas c;
    Block stored;
    stored.x = 5;
    stored.y = 6;
    stored.layer = "Carimbo";
    c.infoBlocks.append(stored);
    c.textLabels.append(label("Sem Denominação"));
    Block data;
    data.x = 100;
    data.y = 200;
    data.layer = "Outra";
    data.imovel = "Fazenda";
    // One block is stored, so index 0 is the only valid one; a refused call must not leave an undo
    // step behind either.
    c.setInfoBlockData(1, data, false);  // out of range: nothing
    QCOMPARE(c.undoDepth(), 0);
    c.setInfoBlockData(-1, data, true);
    QCOMPARE(c.undoDepth(), 0);
    c.setInfoBlockData(0, data, false);
    QCOMPARE(c.undoDepth(), 1);
    QVERIFY(c.modified);
    // Position and layer stay those of the stored block, and the rest comes from data. The labels
    // are synchronised by the same call.
    const Block b = c.infoBlockAt(0);
    QCOMPARE(b.x, 5.0);
    QCOMPARE(b.y, 6.0);
    QCOMPARE(b.layer, QString("Carimbo"));
    QCOMPARE(b.imovel, QString("Fazenda"));
    QCOMPARE(c.textLabels.at(0).text, QString("Fazenda"));

    // Passing true removes the block after its data has been applied. The selection holds indexes
    // into infoBlocks, so it has to be emptied too, or 0 would refer to a block that is gone.
    c.selectedInfoBlocks = {0};
    c.setInfoBlockData(0, data, true);
    QCOMPARE(c.undoDepth(), 2);
    QVERIFY(c.infoBlocks.empty());
    QVERIFY(c.selectedInfoBlocks.empty());
    QCOMPARE(c.textLabels.at(0).text, QString("Fazenda"));  // labels keep their last text
    c.undo();
    QCOMPARE(int(c.infoBlocks.size()), 1);
  }

  // An index without a block yields a default one on layer "0" instead of failing, both for -1 and
  // for 0 on an empty canvas.
  void defaultBlock() {
    CadCanvas c;
    const Block b = c.infoBlockAt(-1);
    QCOMPARE(b.layer, QString("0"));
    QCOMPARE(b.x, 0.0);
    QVERIFY(b.imovel.isEmpty() && b.proprietarios.isEmpty() && !b.proprietario1EOutros);
    QCOMPARE(c.infoBlockAt(0).layer, QString("0"));
  }

  // Synchronisation only rewrites existing labels; it never creates one.
  void emptyDrawing() {
    CadCanvas c;
    c.syncInfoBlockToTextLabels(Block());
    QVERIFY(c.textLabels.empty());
    QCOMPARE(find(c, "x"), -1);
  }
};

// The Q_OBJECT class is defined in this source file, so its moc output has to be included here,
// after the class.
QTEST_MAIN(TestInfoBlockLabels)
#include "tst_info_block_labels.moc"
