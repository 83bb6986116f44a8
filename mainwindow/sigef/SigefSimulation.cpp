/*
 * Turns the rows of an on-screen vertex table into geodetic points, hands them to the SIGEF
 * calculator and shows the result in a window whose table can be placed on the drawing. Control
 * starts in calculateSigefFromTable: read collects the points and counts what it had to drop or
 * zero, and fewer than three points end the run with a warning. Otherwise showResults gets the
 * calculator's result together with the same points. The result window owns its widgets and
 * deletes itself on closing.
 */
#include "mainwindow/sigef/SigefSimulation.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

#include "base/AppInfo.h"
#include "base/AppTheme.h"
#include "base/MrvdMsg.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/DialogsOverCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/NumberTexts.h"
#include "mainwindow/TypedCells.h"
#include "mainwindow/sigef/TableCells.h"
#include "mainwindow/sigef/VertexTableWidgets.h"

namespace SigefSimulation {

namespace {
const QString kDefaultTitle = QStringLiteral("SIGEF — MODO DE COMPATIBILIDADE");
// A column of -1, which indexOf gives for a missing header, and a cell without an item both read
// as empty text, so callers can look up optional columns without checking first.
QString cell(QTableWidget* t, int r, int c) {
  return c >= 0 && t->item(r, c) ? t->item(r, c)->text() : QString();
}
}  // namespace

// The header set in use decides both the column names and the angle parser. Longitude and latitude
// are required; without a name or altitude column the rows still count, with a generated name and
// height 0.
Reading read(QTableWidget* t, const QStringList& headers) {
  Reading out;
  // One SIGEF header is enough to choose that set. A table showing E/Long but not N/Lat therefore
  // gets lat = -1 and stops at the column check, even if a plain Latitude column is present.
  const bool sigef =
      headers.contains(QStringLiteral("E/Long")) || headers.contains(QStringLiteral("N/Lat"));
  const int name = int(headers.indexOf(sigef ? QStringLiteral("Vértice") : QStringLiteral("De")));
  const int lon =
      int(headers.indexOf(sigef ? QStringLiteral("E/Long") : QStringLiteral("Longitude")));
  const int lat =
      int(headers.indexOf(sigef ? QStringLiteral("N/Lat") : QStringLiteral("Latitude")));
  const int alt = int(headers.indexOf(sigef ? QStringLiteral("h") : QStringLiteral("Altitude")));
  if (lon < 0 || lat < 0) {
    out.problems << QStringLiteral(
        "A tabela precisa ter as colunas Longitude/Latitude (ou E/Long e N/Lat) visíveis para "
        "calcular no modo SIGEF.");
    return out;
  }
  for (int r = 0; r < t->rowCount(); ++r) {
    bool okLon = false, okLat = false;
    double vlon = 0, vlat = 0;
    if (sigef) {
      vlon = parseSigefOdsDms(cell(t, r, lon), &okLon);
      vlat = parseSigefOdsDms(cell(t, r, lat), &okLat);
    } else {
      vlon = parseDegreesMinutesSeconds(cell(t, r, lon), &okLon);
      vlat = parseDegreesMinutesSeconds(cell(t, r, lat), &okLat);
    }
    // Both angles must parse, or the row yields no point. Keeping a failed angle as 0 would move
    // the vertex to the equator or the Greenwich meridian and distort the area.
    if (!okLon || !okLat) {
      out.problems
          << QStringLiteral(
                 "Linha %1: Longitude/Latitude vazia ou em formato inválido — linha ignorada.")
                 .arg(r + 1);
      ++out.skipped;
      continue;
    }
    // Altitudes read as the table's numbers are typed ("1.812,35" is 1812.35); an
    // unreadable one counts 0 and is reported.
    double h = 0;
    const QString altText = cell(t, r, alt).trimmed();
    // An empty altitude is taken as 0 without being counted; text that is not a number also
    // becomes 0 but raises the counter. Non-empty text also proves that the column and the item
    // exist, so the item passed on the next line is not null.
    if (!altText.isEmpty()) {
      h = TypedCells::numberOrNaN(t->item(r, alt));
      if (std::isnan(h)) {
        h = 0;
        ++out.unreadableAltitudes;
      }
    }
    Sigef::GeodeticPoint p;
    p.latitude = vlat;
    p.longitude = vlon;
    p.height = h;
    const QString n = cell(t, r, name);
    // The fallback name uses the table row, not the position in the result: with row 2 skipped, an
    // unnamed row 3 becomes V3 although it is the second point.
    p.name = name >= 0 && !n.isEmpty() ? n : QStringLiteral("V%1").arg(r + 1);
    out.vertices.push_back(p);
  }
  return out;
}

void showResults(MainWindow* window, const Sigef::SigefResult& result,
                 const std::vector<Sigef::GeodeticPoint>& vertices, double textHeight) {
  auto* dlg = new QDialog(window);
  dlg->setAttribute(Qt::WA_DeleteOnClose);
  dlg->setWindowTitle(QStringLiteral("Gerar SIGEF — ") + AppInfo::nomeVersao());
  dlg->resize(1040, 640);
  dlg->setStyleSheet(panelDialogStyleSheet(window->darkTheme));
  auto* lay = new QVBoxLayout(dlg);
  if (!result.ok) {
    auto* l = new QLabel(result.errorMessage.isEmpty()
                             ? QStringLiteral("Não foi possível calcular no modo SIGEF.")
                             : result.errorMessage,
                         dlg);
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    l->setStyleSheet(QStringLiteral("padding:10px;"));
    lay->addWidget(l);
    auto* close = new QPushButton(QStringLiteral("Fechar"), dlg);
    close->setObjectName(QStringLiteral("primaryButton"));
    QObject::connect(close, &QPushButton::clicked, dlg, &QDialog::close);
    lay->addWidget(close);
    showOverCanvas(dlg);
    return;
  }
  auto* title = new QLineEdit(kDefaultTitle, dlg);
  title->setObjectName(QStringLiteral("tabelaTitulo"));
  title->setAlignment(Qt::AlignCenter);
  title->setToolTip(QStringLiteral("Título da tabela — usado ao plotar no desenho"));
  title->setStyleSheet(tabelaTituloCss(17));
  lay->addWidget(title);
  // One table row per segment. The perimeter below is cut, not rounded, to centimetres: 123.456
  // becomes 12345.6, then 12345, then 123.45. The added 0.000001 protects values that binary
  // fractions hold slightly low: 0.29 * 100 is 28.999999999999996 and would otherwise be cut to
  // 0.28.
  const int sides = int(result.segments.size());
  // Both figures are of the Sistema Geodésico Local, the perimeter the sum of the sides on its
  // plane; the Distância column is each side on the ellipsoid at its height, a sum of its own.
  auto* summary = new QLabel(
      QStringLiteral("Área no SGL: %1 ha  (%2 m²)      •      Perímetro no SGL (soma dos lados no "
                     "plano local): %3 m      •      %4 vértice(s)")
          .arg(Sigef::SigefCalculator::formatNumberPtBr(result.areaHa, 4, true), result.areaM2Text,
               Sigef::SigefCalculator::formatNumberPtBr(
                   std::floor(result.perimeter * 100.0 + 0.000001) / 100.0, 2, true))
          .arg(sides),
      dlg);
  summary->setObjectName(QStringLiteral("sigefResumo"));
  summary->setWordWrap(true);
  summary->setStyleSheet(QStringLiteral("padding:8px;font-size:13px;"));
  lay->addWidget(summary);
  const QStringList heads{"Código", "Longitude", "Latitude", "Altitude",
                          "Código", "Azimute",   "Distância"};
  auto* t = new QTableWidget(sides, 7, dlg);
  t->setObjectName(QStringLiteral("sigefTabela"));
  t->setHorizontalHeaderLabels(heads);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->setSelectionMode(QAbstractItemView::NoSelection);
  t->setAlternatingRowColors(true);
  t->verticalHeader()->setDefaultSectionSize(28);
  t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  for (int i = 0; i < sides; ++i) {
    // Rows follow the segments, so with fewer vertices than segments the first four cells stay
    // without an item; the OK handler below reads such cells as empty text.
    if (i < int(vertices.size())) {
      const Sigef::GeodeticPoint& v = vertices[std::size_t(i)];
      t->setItem(i, 0, VertexTableWidgets::centredItem(v.name));
      t->setItem(i, 1,
                 VertexTableWidgets::centredItem(
                     degreesMinutesSeconds(v.longitude, QLatin1Char('E'), QLatin1Char('W'))));
      t->setItem(i, 2,
                 VertexTableWidgets::centredItem(
                     degreesMinutesSeconds(v.latitude, QLatin1Char('N'), QLatin1Char('S'))));
      t->setItem(i, 3, VertexTableWidgets::centredItem(fmtBr(v.height, 2)));
    }
    const Sigef::SigefSegment& s = result.segments[std::size_t(i)];
    t->setItem(i, 4, VertexTableWidgets::centredItem(s.toName));
    t->setItem(i, 5, VertexTableWidgets::centredItem(s.azimuthText));
    t->setItem(i, 6, VertexTableWidgets::centredItem(s.distanceText));
  }
  lay->addWidget(t, 1);
  auto* row = new QHBoxLayout;
  row->addStretch();
  auto* ok = new QPushButton(QStringLiteral("OK"), dlg);
  ok->setObjectName(QStringLiteral("primaryButton"));
  ok->setToolTip(QStringLiteral("Plotar esta tabela como um objeto no desenho"));
  auto* close = new QPushButton(QStringLiteral("Fechar"), dlg);
  row->addWidget(ok);
  row->addWidget(close);
  lay->addLayout(row);
  QObject::connect(close, &QPushButton::clicked, dlg, &QDialog::close);
  // Copied by value into the handler, because result is a reference that may be gone when OK is
  // clicked. These are the calculator's own texts, not the figures formatted for the summary
  // above.
  const QString ha = result.areaHaText, per = result.perimeterText;
  QObject::connect(
      ok, &QPushButton::clicked, dlg, [window, dlg, t, title, heads, ha, per, textHeight] {
        CadCanvas* c = window->canvas();
        if (!c) return;
        QList<QList<QString>> rows;
        for (int r = 0; r < t->rowCount(); ++r) {
          QList<QString> cells;
          for (int k = 0; k < 7; ++k) cells << (t->item(r, k) ? t->item(r, k)->text() : QString());
          rows << cells;
        }
        const QList<std::pair<QString, QList<QString>>> footer{
            {QStringLiteral("Área Total (SGL)"), {ha + QStringLiteral(" ha")}},
            {QStringLiteral("Perímetro (SGL)"), {per + QStringLiteral(" m")}}};
        const QString text =
            title->text().trimmed().isEmpty() ? kDefaultTitle : title->text().trimmed();
        // Title and rows are collected before this point, since closing a window with
        // WA_DeleteOnClose schedules the deletion of the widgets they come from.
        dlg->close();
        c->startTablePlacement(text, {}, QList<QString>(heads.begin(), heads.end()), rows, footer,
                               textHeight);
        window->appendCommand(
            QStringLiteral("Gerar SIGEF — clique no desenho para posicionar a tabela"));
        c->setFocus(Qt::OtherFocusReason);
      });
  showOverCanvas(dlg);
  window->appendCommand(QStringLiteral("Gerar SIGEF — tabela com %1 vértice(s) gerada "
                                       "(Código/Longitude/Latitude/Altitude/Azimute/Distância)")
                            .arg(std::min<int>(int(vertices.size()), sides)));
}

}  // namespace SigefSimulation

void MainWindow::calculateSigefFromTable(QTableWidget* table, const QStringList& headers,
                                         double textHeight) {
  if (!table) return;
  const SigefSimulation::Reading r = SigefSimulation::read(table, headers);
  // A polygon needs three vertices. The row problems are spelled out in this box; when enough rows
  // remain, the run goes on and just the counts go to the command log.
  if (r.vertices.size() < 3) {
    MrvdMsg::warning(this, QStringLiteral("Gerar SIGEF"),
                     r.problems.isEmpty()
                         ? QStringLiteral("São necessários ao menos 3 vértices com Longitude e "
                                          "Latitude preenchidas para calcular no modo SIGEF.")
                         : r.problems.join(QLatin1Char('\n')));
    appendCommand(QStringLiteral("Gerar SIGEF — dados insuficientes na tabela"));
    return;
  }
  const Sigef::SigefResult result = Sigef::SigefCalculator::calculate(r.vertices);
  if (r.skipped > 0)
    appendCommand(
        QStringLiteral("Gerar SIGEF — %1 linha(s) ignorada(s) por dados inválidos").arg(r.skipped));
  if (r.unreadableAltitudes > 0)
    appendCommand(QStringLiteral("Gerar SIGEF — %1 altitude(s) ilegível(is) contada(s) como 0")
                      .arg(r.unreadableAltitudes));
  SigefSimulation::showResults(this, result, r.vertices, textHeight);
}
