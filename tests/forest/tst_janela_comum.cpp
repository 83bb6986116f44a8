// Helpers of the forest window: numbers typed in either style, proposed file names and the
// widgets every page builds from.
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <cmath>

#include "forest/JanelaComum.h"
#include "tests/common/DialogWalk.h"

using namespace JanelaComum;

class TstJanelaComum : public QObject {
  Q_OBJECT

 private slots:
  // A refused text leaves the value as it was (here -99) and says why: never a silent 0.
  void numero_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("lido");
    QTest::addColumn<double>("valor");
    QTest::newRow("decimal comma") << "12,5" << true << 12.5;
    QTest::newRow("decimal point") << "12.5" << true << 12.5;
    QTest::newRow("Brazilian thousands") << "1.234,5" << true << 1234.5;
    QTest::newRow("international thousands") << "1,234.5" << true << 1234.5;
    QTest::newRow("two Brazilian groups") << "1.234.567,25" << true << 1234567.25;
    QTest::newRow("two international groups") << "1,234,567.25" << true << 1234567.25;
    QTest::newRow("space between thousands") << " 1 234,5 " << true << 1234.5;
    QTest::newRow("negative") << "-3,75" << true << -3.75;
    QTest::newRow("empty") << "" << true << 0.0;
    QTest::newRow("blanks only") << "   " << true << 0.0;
    QTest::newRow("letters") << "abc" << false << -99.0;
    QTest::newRow("infinity") << "inf" << false << -99.0;
    QTest::newRow("not a number") << "nan" << false << -99.0;
    QTest::newRow("overflow") << "1e999" << false << -99.0;
    // The program's one rule for typed numbers: a point before three digits groups
    // thousands, as the tables write whole numbers back ("45.000" for R$ 45.000).
    QTest::newRow("thousands point") << "45.000" << true << 45000.0;
    QTest::newRow("decimal point before four") << "1.2345" << true << 1.2345;
    QTest::newRow("exponent refused") << "2,5e3" << false << -99.0;
    QTest::newRow("two commas refused") << "1,2,3" << false << -99.0;
    QTest::newRow("short group refused") << "1.23.456" << false << -99.0;
    QTest::newRow("comma with nothing after") << "5," << false << -99.0;
  }
  void numero() {
    QFETCH(QString, texto);
    QFETCH(bool, lido);
    QFETCH(double, valor);
    double v = -99;
    QString motivo;
    QCOMPARE(lerNumero(texto, &v, &motivo), lido);
    QCOMPARE(v, valor);
    // A refusal names the text it refused.
    QCOMPARE(motivo.isEmpty(), lido);
    if (!lido) QVERIFY2(motivo.contains(texto.trimmed()), qPrintable(motivo));
  }

  void nomeArquivo_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("nome");
    QTest::newRow("slash") << "Lote 3/4"
                           << "Lote 3-4";
    QTest::newRow("backslash") << "A\\B"
                               << "A-B";
    QTest::newRow("controls") << QString("x\ty\nz") << "x-y-z";
    QTest::newRow("plain") << "Fazenda Boa Vista"
                           << "Fazenda Boa Vista";
  }
  void nomeArquivo() {
    QFETCH(QString, texto);
    QFETCH(QString, nome);
    QCOMPARE(nomeDeArquivo(texto), nome);
  }

  void widgets() {
    std::unique_ptr<QTableWidget> t(novaTabela("tabX", {"A", "B", "C"}));
    QCOMPARE(t->objectName(), QString("tabX"));
    QCOMPARE(t->columnCount(), 3);
    QCOMPARE(t->horizontalHeaderItem(2)->text(), QString("C"));
    QVERIFY(!t->verticalHeader()->isVisible() && t->verticalHeader()->isHidden());
    QCOMPARE(t->selectionBehavior(), QAbstractItemView::SelectRows);
    QVERIFY(t->horizontalHeader()->stretchLastSection());
    QCOMPARE(t->horizontalHeader()->sectionResizeMode(0), QHeaderView::ResizeToContents);

    std::unique_ptr<QPushButton> p(botao("Próximo ›", "proximo", true));
    std::unique_ptr<QPushButton> s(botao("Remover", "removerArea"));
    QCOMPARE(QStringList({p->objectName(), p->property("acao").toString(), p->accessibleName()}),
             QStringList({"primaryButton", "proximo", "proximo"}));
    QCOMPARE(QStringList({s->objectName(), s->property("acao").toString(), s->accessibleName()}),
             QStringList({"removerArea", "removerArea", ""}));

    std::unique_ptr<QTableWidgetItem> f(fixo("3,5", true));
    QVERIFY(!(f->flags() & Qt::ItemIsEditable));
    QCOMPARE(f->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
    std::unique_ptr<QLabel> n(nota("x"));
    QVERIFY(n->wordWrap());
    // The grey of the notes made light enough for the dark look's lightest card (#34393e):
    // 4.5:1 there, and one step darker would not be.
    QCOMPARE(n->styleSheet(), QString("color:#a1a1a1;"));
    QVERIFY(DialogWalk::contrast(QColor("#a1a1a1"), QColor("#34393e")) >= 4.5);
    QVERIFY(DialogWalk::contrast(QColor("#a0a0a0"), QColor("#34393e")) < 4.5);
    std::unique_ptr<QLabel> ti(titulo("T"));
    QCOMPARE(ti->font().weight(), QFont::Bold);
    QCOMPARE(ti->font().pointSizeF(), QApplication::font().pointSizeF() + 2.5);
  }

  void preenchimento() {
    // Filled cell by cell inside the guard, the columns are fitted to their contents once it
    // ends, a stretched column stays stretched, and no fit happened on the way.
    QTableWidget* t = novaTabela("t", {"A", "B", "C"});
    t->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    t->resize(900, 300);
    t->show();
    QVERIFY(QTest::qWaitForWindowExposed(t));
    const int antes = t->horizontalHeader()->sectionSize(0);
    {
      const Preenchimento p(t);
      t->setRowCount(3);
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
          t->setItem(r, c, new QTableWidgetItem(QString(40 * (c == 1 ? 1 : r + 1), 'x')));
      QCOMPARE(t->horizontalHeader()->sectionSize(0), antes);
    }
    QCOMPARE(QList<int>({t->horizontalHeader()->sectionResizeMode(0),
                         t->horizontalHeader()->sectionResizeMode(1),
                         t->horizontalHeader()->sectionResizeMode(2)}),
             QList<int>({QHeaderView::ResizeToContents, QHeaderView::Stretch,
                         QHeaderView::ResizeToContents}));
    QTRY_COMPARE(t->horizontalHeader()->sectionSize(0),
                 std::max(static_cast<QAbstractItemView*>(t)->sizeHintForColumn(0),
                          t->horizontalHeader()->sectionSizeHint(0)));
    QVERIFY(t->horizontalHeader()->sectionSize(0) > antes);
    delete t;
  }
};

QTEST_MAIN(TstJanelaComum)
#include "tst_janela_comum.moc"
