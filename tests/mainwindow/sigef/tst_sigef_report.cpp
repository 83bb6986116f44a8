// Correction of the SIGEF table from analysis reports printed to PDF by reportlab and by
// LibreOffice Writer (their text confirmed by pdftotext): the table after it, the summary,
// the command line, a PDF without findings, and a second run.
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "base/MrvdTestResponder.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/sigef/GapFill.h"
#include "mainwindow/sigef/SigefColar.h"
#include "mainwindow/sigef/SigefReportCorrection.h"
#include "sigef/SigefRelatorio.h"
#include "tests/common/RunTool.h"
#include "tests/common/SigefTableFixture.h"
#include "tests/mainwindow/WindowTestUtil.h"

namespace {
// The report text shared by the PDF and the checks. Each error takes a different path: V-07 is in
// the table and V-99 is not; V-08 can borrow a CNS from a row with the same Matrícula; V-03 and
// V-10 cannot; V-01 -> V-10 names the closing side backwards; V-02 -> V-05 joins two vertices that
// are not neighbours.
QStringList reportLines() {
  QStringList l = {
      QStringLiteral("Relatório de Análise - Com erros"),
      QStringLiteral("[ERRO] O vértice V-07 já existe na base de dados com altitude de 836.647 m."),
      QStringLiteral("[ERRO] O vértice V-99 já existe na base de dados com altitude de 12.5 m."),
      QStringLiteral("[ERRO] O limite V-08 -> V-09 possui um confrontante malformado (CNS vazio)."),
      QStringLiteral("[ERRO] O limite V-03 -> V-04 possui um confrontante malformado (CNS vazio)."),
      QStringLiteral("[ERRO] O limite V-10 -> V-01 possui um confrontante malformado (CNS vazio)."),
      QStringLiteral("[ERRO] O limite V-01 -> V-10 possui um confrontante malformado (CNS vazio)."),
      QStringLiteral("[ERRO] O limite V-02 -> V-05 possui um confrontante malformado (CNS vazio)."),
  };
  // Ten warnings and the two errors that cannot be placed make twelve other messages, two more
  // than the summary lists, so its cut with "…" is exercised too.
  for (int i = 1; i <= 10; ++i)
    l << QStringLiteral("[AVISO] Mensagem número %1 para conferir.").arg(i);
  return l;
}

// Writes the lines into a PDF with the producer named; empty on failure.
QString makePdf(const QString& dir, const QString& producer, const QStringList& lines) {
  const QString txt = dir + QStringLiteral("/relatorio.txt");
  QFile f(txt);
  if (!f.open(QIODevice::WriteOnly)) return {};
  f.write(lines.join('\n').toUtf8() + '\n');
  f.close();
  // Any producer other than "reportlab" falls through to the soffice conversion below, so the data
  // row's "writer" is not compared anywhere.
  if (producer == QLatin1String("reportlab")) {
    const QString pdf = dir + QStringLiteral("/reportlab.pdf");
    // The script draws one string per line, 14 points apart from y = 800. The 18 report lines end
    // at 800 - 17 * 14 = 562, so they stay on one page.
    const RunTool::Result r = RunTool::python(QStringLiteral(R"(
import sys
from reportlab.pdfgen import canvas
c = canvas.Canvas(sys.argv[2])
c.setFont('Helvetica', 8)
y = 800
for line in open(sys.argv[1], encoding='utf-8').read().splitlines():
    c.drawString(30, y, line)
    y -= 14
c.save()
)"),
                                              {txt, pdf});
    return r.exitCode == 0 ? pdf : QString();
  }
  // The filter options make soffice read the text as UTF-8 with LF line ends, which the accented
  // messages need. The PDF takes the base name of the input, hence relatorio.pdf below.
  const RunTool::Result r =
      RunTool::run(QStringLiteral("soffice"), {"--headless", "--infilter=Text (encoded):UTF8,LF,,,",
                                               "--convert-to", "pdf", "--outdir", dir, txt});
  return QFile::exists(dir + "/relatorio.pdf") ? dir + "/relatorio.pdf" : QString();
}

// A main window with a ten-row SIGEF table filled for the report. mw is declared before p because
// the constructor hands mw to the fixture, so it must exist by then.
struct Window {
  std::unique_ptr<MainWindow> mw = WindowTest::makeWindow();
  std::shared_ptr<SigefTableParts> p;
  Window() {
    p = SigefTableFixture::make(10, true, mw.get());
    QTableWidget* t = p->table;
    for (int r = 0; r < 10; ++r) {
      // The names carry outer spaces while the report has none, so a match must ignore them. Row r
      // holds vertex r + 1: row 6 is " V-07 ".
      t->item(r, 0)->setText(QStringLiteral(" V-%1 ").arg(r + 1, 2, 10, QLatin1Char('0')));
      t->setItem(r, p->column("h"), new QTableWidgetItem(QStringLiteral("100,000")));
      // Every row gets an empty Matrícula item, as the setText calls below need one to write to.
      t->setItem(r, p->column("Matrícula"), new QTableWidgetItem());
    }
    // Row 4 (V-05) is the donor, with both Matrícula and CNS. Row 7 (V-08) has the same Matrícula
    // between spaces and no CNS, so it can be filled from row 4 if the comparison trims.
    t->item(4, p->column("Matrícula"))->setText(QStringLiteral("1234"));
    t->setItem(4, p->column("CNS"), new QTableWidgetItem(QStringLiteral("12.096-4")));
    t->item(7, p->column("Matrícula"))->setText(QStringLiteral(" 1234 "));
  }
  // The destructor body runs before the members are destroyed, so the dialog goes while its main
  // window still lives.
  ~Window() { delete p->dialog.data(); }
  struct Cell {
    QString text, colour, tip;
    bool operator==(const Cell& o) const {
      return text == o.text && colour == o.colour && tip == o.tip;
    }
  };
  QList<Cell> column(const char* header) const {
    QList<Cell> out;
    for (int r = 0; r < 10; ++r) {
      const QTableWidgetItem* it = p->table->item(r, p->column(header));
      out << (it ? Cell{it->text(),
                        it->background().style() == Qt::NoBrush ? QString()
                                                                : it->background().color().name(),
                        it->toolTip()}
                 : Cell{"<none>", {}, {}});
    }
    return out;
  }
};
}  // namespace

// The slots click the table's report button or call applySigefReport directly, then compare column
// snapshots and the notice kept in lastSigefReportNotice. Each test builds its own window, since a
// correction changes the table.
class TstSigefReport : public QObject {
  Q_OBJECT
 private slots:
  void correction_data();
  void correction();
  void noFindings();
  void correctionIsNoTyping();
};

void TstSigefReport::correction_data() {
  QTest::addColumn<QString>("producer");
  QTest::newRow("reportlab") << "reportlab";
  QTest::newRow("LibreOffice Writer") << "writer";
}

void TstSigefReport::correction() {
  QFETCH(QString, producer);
  QTemporaryDir dir;
  const QString pdf = makePdf(dir.path(), producer, reportLines());
  QVERIFY(!pdf.isEmpty());
  const RunTool::Result text = RunTool::run(QStringLiteral("pdftotext"), {"-layout", pdf, "-"});
  // Checks the extracted text first, so that a line broken or lost in the PDF is reported by name
  // instead of showing up later as a wrong correction.
  for (const QString& line : reportLines())
    QVERIFY2(QString::fromUtf8(text.out).contains(line), qPrintable(line));

  MrvdTestResponder r;
  Window w;
  // With a provider set, the path comes from it and the summary goes to lastSigefReportNotice
  // alone; the zero calls after the click prove that neither a file dialog nor a box opened.
  w.mw->sigefReportPathProvider = [pdf] { return pdf; };
  QTest::mouseClick(w.p->corrigirRelatorio, Qt::LeftButton);
  QCOMPARE(r.calls().size(), 0);

  const QString tint = SigefColar::corColado(w.p->table).name();
  const QString red = QStringLiteral("#e57373");
  const QString malformed = QStringLiteral(
      "SIGEF: confrontante malformado (CNS vazio). Imóvel registrado: CNS (ex.: 12.096-4) + "
      "Matrícula. "
      "Posse/estrada/rio: CNS e Matrícula vazios, nome no Descritivo.");
  QList<Window::Cell> h(10, {QStringLiteral("100,000"), {}, {}});
  // Row 6 is V-07: the report's 836.647 must arrive with a decimal comma, tinted like a pasted
  // cell. The other nine rows keep 100,000 without colour or tooltip.
  h[6] = {QStringLiteral("836,647"), tint,
          QStringLiteral("Altitude do vértice que já existe no SIGEF (relatório da submissão)")};
  QList<Window::Cell> cns(10, {QStringLiteral("<none>"), {}, {}});
  cns[4] = {QStringLiteral("12.096-4"), {}, {}};
  // V-08 takes the CNS of row 4 through the Matrícula 1234. The tooltip asks for a check because
  // the value is inferred, not read from the report.
  cns[7] = {QStringLiteral("12.096-4"), tint,
            QStringLiteral("CNS da mesma matrícula 1234 em outra linha — confira")};
  cns[2] = {QString(), red, malformed};
  cns[9] = {QString(), red, malformed};
  const QList<Window::Cell> gotH = w.column("h"), gotCns = w.column("CNS");
  // Comparing field by field makes a failure print the differing value, which comparing whole
  // lists would not.
  for (int i = 0; i < 10; ++i) {
    QCOMPARE(gotH[i].text, h[i].text);
    QCOMPARE(gotH[i].colour, h[i].colour);
    QCOMPARE(gotH[i].tip, h[i].tip);
    QCOMPARE(gotCns[i].text, cns[i].text);
    QCOMPARE(gotCns[i].colour, cns[i].colour);
    QCOMPARE(gotCns[i].tip, cns[i].tip);
  }

  // The messages as the report's reader took them from pdftotext's text.
  QStringList others;
  // Rebuilds the expected leftovers in the reader's own order: V-99 with its suffix, the V-02 side
  // that is no side of this table, and the ten findings of tipo 2. That gives 1 + 1 + 10 = 12.
  for (const SigefRelatorio::Achado& a : SigefRelatorio::analisar(QString::fromUtf8(text.out))) {
    if (a.vertice == QLatin1String("V-99"))
      others << a.texto + QStringLiteral(" (vértice não está nesta tabela)");
    else if (a.tipo == 1 && a.vertice == QLatin1String("V-02"))
      others << a.texto;
    else if (a.tipo == 2)
      others << a.texto;
  }
  QCOMPARE(others.size(), 12);
  // The four counts cover every message: 1 + 1 + 3 + 12 = 17, the seven errors plus the ten
  // warnings. The three sides to complete count both directions of the closing side, although they
  // share one red cell.
  const QString counts = QStringLiteral(
      "1 altitude(s) corrigida(s) · 1 CNS preenchido(s) pela mesma matrícula · 3 "
      "confrontante(s) para completar · 12 outro(s)");
  const QString summary =
      counts +
      QStringLiteral(
          "\n\nCNS a completar (células em vermelho):\n• V-03 -> V-04\n• V-10 -> V-01\n• V-01 -> "
          "V-10"
          "\nImóvel registrado: CNS + Matrícula. Posse/estrada/rio: deixe CNS e Matrícula vazios e "
          "escreva no Descritivo.") +
      QStringLiteral("\n\nOutros erros para resolver:\n• ") +
      others.mid(0, 10).join(QStringLiteral("\n• ")) +
      QStringLiteral("\n…\n\nConfira e exporte o ODS de novo.");
  QCOMPARE(w.mw->lastSigefReportNotice, summary);

  // A second run gives the same table and counts again.
  QTest::mouseClick(w.p->corrigirRelatorio, Qt::LeftButton);
  // The cells already hold the corrected values here, yet the notice must still count one altitude
  // and one CNS rather than dropping to zero.
  QVERIFY(w.column("h") == gotH);
  QVERIFY(w.column("CNS") == gotCns);
  QCOMPARE(w.mw->lastSigefReportNotice, summary);

  // Without the provider the summary shows in a box.
  w.mw->sigefReportPathProvider = nullptr;
  // The answers are queued in the order the dialogs appear: first the path for the file dialog,
  // then Ok for the summary box. Calls 0 and 1 below follow that order.
  r.path(pdf).button(QMessageBox::Ok);
  QTest::mouseClick(w.p->corrigirRelatorio, Qt::LeftButton);
  QCOMPARE(r.calls().size(), 2);
  QCOMPARE(r.calls().at(0).title, QStringLiteral("Corrigir pelo relatório SIGEF (PDF)"));
  QCOMPARE(r.calls().at(0).filter, QStringLiteral("PDF (*.pdf);;Todos os arquivos (*.*)"));
  QCOMPARE(r.calls().at(1).title, QStringLiteral("Corrigir pelo relatório SIGEF"));
  QCOMPARE(r.calls().at(1).text, summary);
}

// A real PDF with no [ERRO] line and a file that merely has the .pdf ending must both give the
// same advice and leave the h and CNS columns as they were.
void TstSigefReport::noFindings() {
  QTemporaryDir dir;
  const QString pdf = makePdf(dir.path(), QStringLiteral("reportlab"),
                              {QStringLiteral("Relatório de Análise - Sem erros")});
  QVERIFY(!pdf.isEmpty());
  const QString notPdf = dir.filePath(QStringLiteral("nada.pdf"));
  QFile f(notPdf);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write("não é PDF");
  f.close();
  const QString text = QStringLiteral(
      "Não achei nenhuma mensagem [ERRO] do SIGEF neste PDF.\n\nImprima em PDF a página da "
      "submissão com o \"Relatório de Análise\" aberto (Com erros).");
  for (const QString& path : {pdf, notPdf}) {
    MrvdTestResponder r;
    Window w;
    // The snapshot is taken before the click, so the comparisons at the end show what the run
    // itself changed.
    const QList<Window::Cell> h = w.column("h"), cns = w.column("CNS");
    r.path(path).button(QMessageBox::Ok);
    QTest::mouseClick(w.p->corrigirRelatorio, Qt::LeftButton);
    QCOMPARE(r.calls().size(), 2);
    QCOMPARE(r.calls().at(1).title, QStringLiteral("Corrigir pelo relatório SIGEF"));
    QCOMPARE(r.calls().at(1).text, text);
    QCOMPARE(w.mw->lastSigefReportNotice, text);
    QVERIFY(w.column("h") == h);
    QVERIFY(w.column("CNS") == cns);
  }
}

QTEST_MAIN(TstSigefReport)
// The table window fills the run between two equal entries of a column; two sides given
// one CNS by the report are no such run, and the sides between keep their own CNS cells.
void TstSigefReport::correctionIsNoTyping() {
  MrvdTestResponder r;
  Window w;
  QTableWidget* t = w.p->table;
  // Reacts to item changes by filling gaps, so a CNS written by the correction with signals on
  // would spread to the rows between.
  QObject::connect(t, &QTableWidget::itemChanged, t, [t](QTableWidgetItem* item) {
    fillMatchingGapInColumn(t, item->column(), item->row());
  });
  // Gives V-02 the donor's Matrícula, so that rows 1 and 7 both receive the CNS of row 4.
  t->item(1, w.p->column("Matrícula"))->setText(QStringLiteral("1234"));
  SigefRelatorio::Achado a, b;
  a.tipo = b.tipo = 1;
  a.vertice = QStringLiteral("V-02");
  a.verticeDestino = QStringLiteral("V-03");
  b.vertice = QStringLiteral("V-08");
  b.verticeDestino = QStringLiteral("V-09");
  applySigefReport(*w.p, {a, b});
  QStringList cns;
  for (const Window::Cell& c : w.column("CNS")) cns << c.text;
  // Rows 1, 4 and 7 now hold equal values with gaps at 2, 3, 5 and 6. Had the correction counted
  // as typing, those gaps would hold 12.096-4 as well.
  QCOMPARE(cns, (QStringList{"<none>", "12.096-4", "<none>", "<none>", "12.096-4", "<none>",
                             "<none>", "12.096-4", "<none>", "<none>"}));
  // The user's own two entries still fill the run between them.
  const int limite = w.p->column("Tipo Limite");
  // The item goes into the table before its text is set, because a change to an item outside a
  // table emits no itemChanged. The second LA1, at row 5, must fill rows 3 and 4, which also
  // proves that signals work again after the correction.
  for (int row : {2, 5}) {
    t->setItem(row, limite, new QTableWidgetItem);
    t->item(row, limite)->setText(QStringLiteral("LA1"));
  }
  QStringList limites;
  for (int row = 2; row <= 5; ++row)
    limites << (t->item(row, limite) ? t->item(row, limite)->text() : QStringLiteral("<none>"));
  QCOMPARE(limites, (QStringList{"LA1", "LA1", "LA1", "LA1"}));
}

#include "tst_sigef_report.moc"
