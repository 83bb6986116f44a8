// Handlers of the SIGEF table window on the stand-in window: cell auto-fill and the marks
// the user's edits take away, the side description following "Tipo Limite", the
// identification completions, and the split screen on a real main window.
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

#include "mainwindow/sigef/SigefFieldAutofill.h"
#include "mainwindow/sigef/SigefTableHandlers.h"
#include "tests/common/SigefTableFixture.h"
#include "tests/common/TableTyping.h"
#include "tests/mainwindow/WindowTestUtil.h"

namespace {
struct Window {
  std::shared_ptr<SigefTableParts> p;
  explicit Window(int rows = 4, MainWindow* mw = nullptr)
      : p(SigefTableFixture::make(rows, true, mw)) {
    p->dialog->resize(900, 500);
    p->dialog->show();
    QTest::qWaitForWindowExposed(p->dialog.data());
  }
  ~Window() { delete p->dialog.data(); }
  QTableWidgetItem* cell(int row, const char* header) {
    return p->table->item(row, p->column(header));
  }
  void type(int row, const char* header, const QString& text) {
    TableTyping::type(p->table, row, p->column(header), text);
  }
  void finish(QLineEdit* e, const QString& text) {
    e->setFocus();
    e->selectAll();
    WindowTest::keyChars(e, text);
    QMetaObject::invokeMethod(e, "editingFinished");
  }
};

CadCanvas::ConfrontanteEntry neighbour(int imovelTipo, int divisaTipo = 0) {
  CadCanvas::ConfrontanteEntry e;
  e.imovelTipo = imovelTipo;
  e.divisaTipo = divisaTipo;
  e.nome = QStringLiteral("A; B");
  return e;
}
}  // namespace

class TstSigefTableHandlers : public QObject {
  Q_OBJECT
 private slots:
  void cellFill();
  void userEditsTakeTheMarks();
  void descriptionFollowsLimitType();
  void municipalities();
  void cnsFromMunicipality();
  void nameAndDocument();
  void splitScreen_data();
  void splitScreen();
};

void TstSigefTableHandlers::cellFill() {
  Window w;
  SigefTableParts& p = *w.p;
  w.cell(0, "Vértice")->setText(QStringLiteral("V-01"));
  p.table->setItem(1, p.column("CNS"), new QTableWidgetItem(QStringLiteral("999")));
  autofillCell(p, 1, QStringLiteral("CNS"), QStringLiteral("026054"),
               QStringLiteral("último envio"));
  QCOMPARE(w.cell(1, "CNS")->text(), QStringLiteral("999"));
  QCOMPARE(w.cell(1, "CNS")->toolTip(), QString());
  QVERIFY(p.fillCounts.isEmpty());
  autofillCell(p, 2, QStringLiteral("Sem coluna"), QStringLiteral("x"),
               QStringLiteral("último envio"));
  autofillCell(p, 2, QStringLiteral("CNS"), QStringLiteral("  "), QStringLiteral("último envio"));
  QVERIFY(p.fillCounts.isEmpty());
  QVERIFY(!w.cell(2, "CNS"));
  QVERIFY(!sigefItemAt(p, 0, -1));
  QTableWidgetItem* made = sigefItemAt(p, 3, p.column("Matrícula"));
  QVERIFY(made);
  QCOMPARE(made, w.cell(3, "Matrícula"));
  QCOMPARE(made->textAlignment(), int(Qt::AlignHCenter | Qt::AlignVCenter));
}

void TstSigefTableHandlers::userEditsTakeTheMarks() {
  Window w;
  SigefTableParts& p = *w.p;
  autofillCell(p, 0, QStringLiteral("CNS"), QStringLiteral("026054"),
               QStringLiteral("último envio"));
  autofillCell(p, 1, QStringLiteral("CNS"), QStringLiteral("026054"),
               QStringLiteral("último envio"));
  autofillCell(p, 2, QStringLiteral("CNS"), QStringLiteral("026054"),
               QStringLiteral("último envio"));
  // Same text typed again: still as the program filled it.
  w.type(0, "CNS", QStringLiteral("026054"));
  QCOMPARE(w.cell(0, "CNS")->data(kSigefAutofillRole).toString(), QStringLiteral("026054"));
  QCOMPARE(w.cell(0, "CNS")->background().color(), p.autofillColor);
  w.type(1, "CNS", QStringLiteral("111"));
  QTableWidgetItem* c1 = w.cell(1, "CNS");
  QCOMPARE(c1->text(), QStringLiteral("111"));
  QVERIFY(!c1->data(kSigefAutofillRole).isValid());
  QCOMPARE(c1->background().style(), Qt::NoBrush);
  QCOMPARE(c1->toolTip(), QString());
  w.type(1, "CNS", QStringLiteral("026054"));
  QVERIFY(!c1->data(kSigefAutofillRole).isValid());
  QCOMPARE(c1->background().style(), Qt::NoBrush);
  // A user's colour on a filled cell survives the user's edit.
  w.cell(2, "CNS")->setBackground(QColor("#3794ff"));
  w.type(2, "CNS", QStringLiteral("222"));
  QCOMPARE(w.cell(2, "CNS")->background().color(), QColor("#3794ff"));
  QVERIFY(!w.cell(2, "CNS")->data(kSigefAutofillRole).isValid());
}

void TstSigefTableHandlers::descriptionFollowsLimitType() {
  Window w(4);
  SigefTableParts& p = *w.p;
  p.neighbourByRow = {{0, neighbour(0)}, {1, neighbour(0)}, {2, neighbour(2)}};
  autofillCell(p, 1, QStringLiteral("Descritivo"), QStringLiteral("Por Cerca"),
               QStringLiteral("Inserir Confrontantes"));
  p.table->setItem(3, p.column("Descritivo"),
                   new QTableWidgetItem(QStringLiteral("Pela divisa antiga")));
  const QString tip = QStringLiteral(
      "Preenchido automaticamente — Inserir Confrontantes + Tipo Limite do trecho. Confira antes "
      "de exportar.");

  w.type(0, "Tipo Limite", QStringLiteral("LA2"));
  QCOMPARE(w.cell(0, "Tipo Limite")->text(), QStringLiteral("LA2"));  // completed, then stored bare
  QCOMPARE(w.cell(0, "Descritivo")->text(), QStringLiteral("Por Muro"));
  QCOMPARE(w.cell(0, "Descritivo")->data(kSigefAutofillRole).toString(),
           QStringLiteral("Por Muro"));
  QCOMPARE(w.cell(0, "Descritivo")->background().color(), p.autofillColor);
  QCOMPARE(w.cell(0, "Descritivo")->toolTip(), tip);
  w.type(1, "Tipo Limite", QStringLiteral("LN3"));
  QCOMPARE(w.cell(1, "Descritivo")->text(), QStringLiteral("Pela Grota"));
  // A code without a description empties the filled text and its marks.
  w.type(1, "Tipo Limite", QStringLiteral("XX"));
  QCOMPARE(w.cell(1, "Descritivo")->text(), QString());
  QVERIFY(!w.cell(1, "Descritivo")->data(kSigefAutofillRole).isValid());
  QCOMPARE(w.cell(1, "Descritivo")->background().style(), Qt::NoBrush);
  QCOMPARE(w.cell(1, "Descritivo")->toolTip(), QString());
  // Possession and typed descriptions stay; rows without a neighbour too.
  w.type(2, "Tipo Limite", QStringLiteral("LA1"));
  QVERIFY(!w.cell(2, "Descritivo") || w.cell(2, "Descritivo")->text().isEmpty());
  p.neighbourByRow.insert(3, neighbour(0));
  w.type(3, "Tipo Limite", QStringLiteral("LA1"));
  QCOMPARE(w.cell(3, "Descritivo")->text(), QStringLiteral("Pela divisa antiga"));
  // A user's edit of the description, then a new limit type: the user's text stays.
  w.type(0, "Descritivo", QStringLiteral("Por cerca de arame"));
  w.type(0, "Tipo Limite", QStringLiteral("LA3"));
  QCOMPARE(w.cell(0, "Descritivo")->text(), QStringLiteral("Por cerca de arame"));
}

void TstSigefTableHandlers::municipalities() {
  Window w;
  SigefTableParts& p = *w.p;
  auto add = [&](const QString& name) {
    p.municipioPicker->setEditText(name);
    QTest::mouseClick(p.adicionarMunicipio, Qt::LeftButton);
  };
  add(QStringLiteral("Goiás-GO"));
  QCOMPARE(p.municipios->text(), QStringLiteral("Goiás-GO"));
  QCOMPARE(p.municipioPicker->currentText(), QString());
  QCOMPARE(p.municipioPicker->currentIndex(), -1);
  add(QStringLiteral(" Goiás-GO "));
  add(QStringLiteral("goiás-go"));
  add(QStringLiteral("Cidade Inventada-GO"));
  add(QString());
  QCOMPARE(p.municipios->text(), QStringLiteral("Goiás-GO"));
  add(QStringLiteral("Anápolis-GO"));
  QCOMPARE(p.municipios->text(), QStringLiteral("Goiás-GO; Anápolis-GO"));
  QCOMPARE(p.municipioPicker->currentText(), QString());
}

void TstSigefTableHandlers::cnsFromMunicipality() {
  Window w;
  SigefTableParts& p = *w.p;
  p.memoria.cnsPorMunicipio.insert(QStringLiteral("Anápolis-GO"), QStringLiteral("026054"));
  p.memoria.cnsPorMunicipio.insert(QStringLiteral("Goiânia-GO"), QStringLiteral("027000"));
  p.municipios->setText(QStringLiteral("Goiás-GO"));
  QCOMPARE(p.cns->text(), QString());
  p.municipios->setText(QStringLiteral("Goiás-GO; Anápolis-GO; Goiânia-GO"));
  QCOMPARE(p.cns->text(), QStringLiteral("026054"));
  p.cns->setText(QStringLiteral("111"));
  p.municipios->setText(QStringLiteral("Goiânia-GO"));
  QCOMPARE(p.cns->text(), QStringLiteral("111"));
}

void TstSigefTableHandlers::nameAndDocument() {
  Window w;
  SigefTableParts& p = *w.p;
  p.memoria.nomePorCpf.insert(QStringLiteral("12345678909"), QStringLiteral("FULANO DE TAL"));
  p.memoria.nomePorCpf.insert(QStringLiteral("12345678000190"), QStringLiteral("EMPRESA LTDA"));
  w.finish(p.cpfCnpj, QStringLiteral("12345678909"));
  QCOMPARE(p.nome->text(), QStringLiteral("FULANO DE TAL"));
  p.nome->setText(QStringLiteral("Outro"));
  w.finish(p.cpfCnpj, QStringLiteral("12345678909"));
  QCOMPARE(p.nome->text(), QStringLiteral("Outro"));

  // A name with a remembered CNPJ switches the person type before the document goes in.
  p.cpfCnpj->clear();
  w.finish(p.nome, QStringLiteral("empresa ltda"));
  QCOMPARE(p.tipoPessoa->currentText(), QStringLiteral("Jurídica"));
  QCOMPARE(p.cpfCnpj->text(), QStringLiteral("12.345.678/0001-90"));
  QCOMPARE(p.cpfLabel->text(), QStringLiteral("CNPJ:"));
  // A document already typed is left alone; an unknown name changes nothing.
  w.finish(p.nome, QStringLiteral("FULANO DE TAL"));
  QCOMPARE(p.cpfCnpj->text(), QStringLiteral("12.345.678/0001-90"));
  p.cpfCnpj->clear();
  w.finish(p.nome, QStringLiteral("Ninguém"));
  QCOMPARE(p.tipoPessoa->currentText(), QStringLiteral("Jurídica"));
  QCOMPARE(p.cpfCnpj->text(), QStringLiteral("../-"));
}

void TstSigefTableHandlers::splitScreen_data() {
  QTest::addColumn<int>("areaWidth");
  QTest::addColumn<int>("tableWidth");
  QTest::newRow("1600 px") << 1600 << 800;
  QTest::newRow("1000 px") << 1000 << 640;
  QTest::newRow("500 px") << 500 << 500;
}

void TstSigefTableHandlers::splitScreen() {
  QFETCH(int, areaWidth);
  QFETCH(int, tableWidth);
  auto mw = WindowTest::makeWindow();
  mw->documentArea->setFixedSize(areaWidth, 700);
  QVERIFY(QTest::qWaitFor([&] { return mw->documentArea->width() == areaWidth; },
                          TimeScale::timeout(5000)));
  CadCanvas* canvas = mw->canvas();
  QVERIFY(canvas);
  Window w(3, mw.get());
  w.p->vertices = {QPointF(500000, 8000000), QPointF(500300, 8000000), QPointF(500300, 8000100)};
  // The stand-in's form rows would keep it wider than the narrowest split.
  w.p->dialog->layout()->setSizeConstraint(QLayout::SetNoConstraint);
  w.p->dialog->setMinimumSize(0, 0);
  w.p->dialog->showMaximized();
  QTest::qWait(50);
  const QRect before = w.p->dialog->geometry();
  const QRectF zoomBefore = canvas->visibleWorldRect();

  w.p->splitButton->click();
  QCOMPARE(w.p->splitButton->toolTip(),
           QStringLiteral("Tela inteira — a tabela volta ao tamanho de antes"));
  const QPoint origin = mw->documentArea->mapToGlobal(QPoint(0, 0));
  const QRect expect(origin.x() + areaWidth - tableWidth, origin.y(), tableWidth, 700);
  QCOMPARE(w.p->dialog->geometry(), expect);
  QVERIFY(!w.p->dialog->isMaximized());

  // The perimeter lands in the middle of the part the table leaves free.
  const double a = canvas->width(), v = canvas->height();
  const double left = canvas->mapFromGlobal(expect.topLeft()).x();
  const double visible = std::min(a, std::max(left, 80.0));
  const double bw = 300.001, bh = 100.001;
  const double s = std::max(1.12 * bh / v, 1.12 * bw / visible);
  const QRectF got = canvas->visibleWorldRect();
  QVERIFY2(std::abs(got.width() - a * s) < 1e-6 * a * s, qPrintable(QString::number(got.width())));
  QVERIFY2(std::abs(got.height() - v * s) < 1e-6 * v * s,
           qPrintable(QString::number(got.height())));
  const QPointF centre(500150.0005 + (a - visible) * s / 2, 8000050.0005);
  QVERIFY(std::abs(got.center().x() - centre.x()) < 1e-3 &&
          std::abs(got.center().y() - centre.y()) < 1e-3);
  QVERIFY(got != zoomBefore);

  w.p->splitButton->click();
  QCOMPARE(w.p->splitButton->toolTip(),
           QStringLiteral("Dividir tela — tabela à direita, desenho à esquerda"));
  QCOMPARE(w.p->dialog->geometry(), before);
  QVERIFY(!w.p->dialog->isMaximized());
  QCOMPARE(canvas->visibleWorldRect(), got);
}

QTEST_MAIN(TstSigefTableHandlers)
#include "tst_sigef_table_handlers.moc"
