// The format library on its own: this program links mrvd_formats and what it needs (the
// drawing records, the base kit), never the canvas widget, so a format source that reaches
// for the widget fails to link here. It writes and reads back a neighbours sheet.
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <vector>

#include "canvas/DrawingRecords.h"
#include "documents/ConfrontantesIO.h"

using Entry = DrawingRecords::ConfrontanteEntry;

namespace {

std::vector<Entry> sample() {
  std::vector<Entry> v(2);
  v[0].vertexStart = 1;
  v[0].vertexEnd = 3;
  v[0].nome = QStringLiteral("José da Silva; Maria Souza");
  v[0].cpfCnpj = QStringLiteral("111.222.333-44; 555.666.777-88");
  v[0].nacionalidade = QStringLiteral("brasileiro; brasileira");
  v[0].profissao = QStringLiteral("agricultor; professora");
  v[0].estadoCivil = QStringLiteral("casado; casada");
  v[0].regimeBens = QStringLiteral("comunhão parcial");
  v[0].endereco = QStringLiteral("Sítio Boa Vista, zona rural");
  v[0].rg = QStringLiteral("12.345; 67.890");
  v[0].imovelNumero = QStringLiteral("4.321");
  v[0].cns = QStringLiteral("04.123-4");
  v[0].divisaTipo = 1;
  v[0].cursoTipo = 1;
  v[0].cursoNome = QStringLiteral("Verde");
  v[0].cursoSentido = 1;
  v[1].vertexStart = 3;
  v[1].vertexEnd = 1;
  v[1].tipoPessoa = 1;
  v[1].nome = QStringLiteral("Agro Vale Ltda");
  v[1].cpfCnpj = QStringLiteral("12.345.678/0001-90");
  v[1].imovelTipo = 1;
  v[1].imovelNumero = QStringLiteral("987");
  v[1].mostrarProprietarioNoMapa = false;
  v[1].divisaTipo = 2;
  v[1].viaTipo = 1;
  v[1].viaNome = QStringLiteral("BR-265");
  return v;
}

QJsonArray asJson(const std::vector<Entry>& v) {
  QJsonArray a;
  for (const Entry& e : v) a.append(e.toJson());
  return a;
}

}  // namespace

class TstFormatLibrary : public QObject {
  Q_OBJECT

 private slots:
  void neighboursSheetRoundTrip() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QStringList names{QStringLiteral("M-1"), QStringLiteral("M-2"), QStringLiteral("M-3")};
    const QString path = dir.filePath(QStringLiteral("confrontantes.csv"));
    QString err;
    QVERIFY2(ConfrontantesIO::exportCsv(path, sample(), names, &err), qPrintable(err));
    std::vector<Entry> back;
    QStringList warnings;
    QVERIFY2(ConfrontantesIO::importCsv(path, names, back, &err, &warnings), qPrintable(err));
    QCOMPARE(warnings, QStringList());
    // Every field the sheet carries comes back as written (the sample sets no perimeter,
    // stretch positions nor label, which the sheet leaves out).
    QCOMPARE(asJson(back), asJson(sample()));
    // And the records' own drawing-file form reads back whole.
    for (const Entry& e : back) QCOMPARE(Entry::fromJson(e.toJson()).toJson(), e.toJson());
  }
};

QTEST_GUILESS_MAIN(TstFormatLibrary)
#include "tst_format_library.moc"
