// A module's edit of one neighbour entry through the drawing host: the named fields change,
// the perimeter's entries move to the end of the list with the label places the user left,
// the labels are rewritten, and an index outside the list changes nothing.
#include <QtTest>

#include "tests/mainwindow/documents/NeighbourLabelsTestUtil.h"

#include "canvas/ConfrontanteLabels.h"
#include "mainwindow/modules/DesenhoHost.h"
#include "tests/mainwindow/WindowTestUtil.h"

using Entry = CadCanvas::ConfrontanteEntry;

namespace {
Entry stretch(int o, int from, int to, const QString& nome) {
  Entry e;
  e.perimeterObjectIndex = o;
  e.vertexStart = from;
  e.vertexEnd = to;
  e.nome = nome;
  e.imovelNumero = QStringLiteral("12");
  return e;
}

QStringList texts(const CadCanvas& c) {
  QStringList out;
  for (const CadCanvas::TextLabel& t : c.textLabels) out << t.infoRole + QLatin1Char('=') + t.text;
  return out;
}
}  // namespace

class TstDesenhoHostConfrontante : public QObject {
  Q_OBJECT
 private slots:
  void updatesOneEntry();
};

void TstDesenhoHostConfrontante::updatesOneEntry() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  const std::vector<QPointF> ring{{700000, 7400000},
                                  {700100, 7400000},
                                  {700100, 7400100},
                                  {700000, 7400100},
                                  {700000, 7400000}};
  c->addPolylines({{{700500, 7400500}, {700600, 7400500}}, ring}, QStringLiteral("0"),
                  false);  // the perimeter is 1
  std::vector<Entry> own{stretch(1, 1, 3, QStringLiteral("Ana")),
                         stretch(1, 3, 1, QStringLiteral("Caio"))};
  ConfrontanteLabels::fillTrechoPositions(own, ring);
  c->setConfrontantesForPerimeter(1, own);
  c->setConfrontantesForPerimeter(
      7, {stretch(7, 1, 2, QStringLiteral("Outro"))});  // after perimeter 1's
  w->regenerateConfrontanteLabels(1, ring, 1000, 0);
  // The user moved the second stretch's label block 30 m north.
  for (CadCanvas::TextLabel& t : c->textLabels)
    if (t.infoRole.startsWith(QStringLiteral("confrontante_1_1_"))) t.y += 30;
  const QPointF movedTo = meanLabelPosition(*c, QStringLiteral("confrontante_1_1_"));
  const QStringList before = texts(*c);
  DesenhoHost host;
  host.bind(w.get(), c);
  QVERIFY(!host.atualizarConfrontante(-1, {{"nome", "X"}}));
  QVERIFY(!host.atualizarConfrontante(3, {{"nome", "X"}}));
  QCOMPARE(texts(*c), before);
  QCOMPARE(c->confrontantes.size(), std::size_t(3));

  const int undoBefore = int(c->undoSnapshots.size());
  QVERIFY(host.atualizarConfrontante(1, {{"nome", "  Bia Souza "},
                                         {"cpf", "123.456.789-01"},
                                         {"tipoPessoa", "x"},
                                         {"imovelTipo", 2},
                                         {"divisaTipo", 5}}));
  // Perimeter 7's entry first, then perimeter 1's two, the second edited.
  QCOMPARE(c->confrontantes.size(), std::size_t(3));
  QCOMPARE(c->confrontantes[0].nome, QStringLiteral("Outro"));
  QCOMPARE(c->confrontantes[1].nome, QStringLiteral("Ana"));
  const Entry& e = c->confrontantes[2];
  QCOMPARE(e.nome, QStringLiteral("Bia Souza"));
  QCOMPARE(e.cpfCnpj, QStringLiteral("123.456.789-01"));
  QCOMPARE(e.tipoPessoa, 0);
  QCOMPARE(e.imovelTipo, 2);
  QCOMPARE(e.divisaTipo, 0);  // not one of the keys a module may set
  // The rewritten block stands where the user left it.
  const QPointF now = meanLabelPosition(*c, QStringLiteral("confrontante_1_1_"));
  QVERIFY2(QLineF(now, movedTo).length() < 1e-6, qPrintable(QStringLiteral("%1 %2 / %3 %4")
                                                                .arg(now.x())
                                                                .arg(now.y())
                                                                .arg(movedTo.x())
                                                                .arg(movedTo.y())));
  QVERIFY(c->modified);
  QVERIFY(int(c->undoSnapshots.size()) > undoBefore);
  const QStringList after = texts(*c);
  QVERIFY2(after.contains(QStringLiteral("confrontante_1_1_prop0=Bia Souza")),
           qPrintable(after.join('\n')));
  QVERIFY(!after.contains(QStringLiteral("confrontante_1_1_prop0=Caio")));
  QCOMPARE(WindowTest::history(*w).last(),
           QStringLiteral("Marvendo Ancoris — dados do confrontante enviados para o Inserir "
                          "Confrontantes (trecho 2)"));
}

QTEST_MAIN(TstDesenhoHostConfrontante)
#include "tst_desenho_host_confrontante.moc"
