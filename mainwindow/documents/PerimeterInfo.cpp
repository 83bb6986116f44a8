// "Informações do Perímetro": closed or open, vertices, area in m², hectares and alqueires,
// perimeter or the size of the opening, with the warnings of a crossing outline and repeated
// vertices, in a modeless dialog that outlives nothing but itself.
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "base/AppInfo.h"
#include "base/AppTheme.h"
#include "base/MrvdMsg.h"
#include "base/PolygonArea.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/NumberTexts.h"
#include "mainwindow/perimeter/PolygonSelfIntersection.h"
#include "mainwindow/sigef/PerimeterChecks.h"
#include "mainwindow/sigef/TableCells.h"

// Measures one object's outline and shows it in a modeless window. The outline is first classed as
// closed or open, and that decides the count, the measures, the checks, the rows and the text to
// copy. An object with fewer than two vertices shows nothing.
void MainWindow::showPerimeterInfo(CadCanvas* canvasIn, int index) {
  if (!canvasIn) return;
  const CadCanvas::Vertices g = canvasIn->objectGeometry(index);
  if (g.size() < 2) return;
  const std::vector<QPointF> pts(g.begin(), g.end());
  // The distance between the first and last vertex decides: up to 0.01 m counts as closed. A last
  // point 0.003 and 0.004 away has a gap of 0.005 and closes; one 0.03 and 0.04 away has 0.05 and
  // stays open.
  const double gap = std::hypot(pts.back().x() - pts.front().x(), pts.back().y() - pts.front().y());
  const bool closed = gap <= 0.01;
  const auto segments = [](const std::vector<QPointF>& v) {
    double s = 0;
    for (std::size_t i = 1; i < v.size(); ++i)
      s += std::hypot(v[i].x() - v[i - 1].x(), v[i].y() - v[i - 1].y());
    return s;
  };
  int count = int(pts.size());
  double perimeter = 0, area = 0;
  std::vector<QPointF> ring;
  if (!closed) {
    perimeter = segments(pts);
  } else {
    // The last vertex of a closed outline repeats the first and is left out, or it would count
    // twice. A square with 10 m sides stored as 5 points gives 4 vertices, a perimeter of 40 and
    // an area of 100.
    ring.assign(pts.begin(), pts.end() - 1);
    count = int(ring.size());
    // The modulo joins the last vertex back to the first, so the ring closes exactly even where
    // the stored ends differ by a few millimetres. With two distinct vertices or fewer there is no
    // surface: the area stays 0 and the stored path is measured, so A, B, A gives twice AB.
    if (count > 2) {
      for (int i = 0; i < count; ++i) {
        const QPointF& a = ring[std::size_t(i)];
        const QPointF& b = ring[std::size_t((i + 1) % count)];
        perimeter += std::hypot(b.x() - a.x(), b.y() - a.y());
      }
      area = PolygonArea::area(ring);
    } else {
      perimeter = segments(pts);
    }
  }
  const bool dark = MrvdMsg::darkTheme();
  // The window is modeless, so the drawing can be closed while it is still open; the handler that
  // clears the marks depends on this pointer turning null.
  QPointer<CadCanvas> c(canvasIn);
  auto* dialog = new QDialog(this);
  // Closing deletes the window, and that deletion is what fires the `destroyed` handler that
  // removes the marks.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(QStringLiteral("Informações do Perímetro — ") + AppInfo::nomeVersao());
  dialog->setMinimumWidth(420);
  dialog->setStyleSheet(panelDialogStyleSheet(darkTheme));
  auto* lay = new QVBoxLayout(dialog);
  lay->setContentsMargins(16, 14, 16, 14);
  lay->setSpacing(8);
  const QString warnCss = dark ? QStringLiteral("color:#ffb74d;padding-bottom:4px;")
                               : QStringLiteral("color:#b45309;padding-bottom:4px;");
  const auto warning = [&](const QString& text, const QString& name) {
    auto* l = new QLabel(text, dialog);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setStyleSheet(warnCss);
    if (!name.isEmpty()) l->setObjectName(name);
    lay->addWidget(l);
  };
  bool crosses = false;
  if (closed) {
    // The repetition report gets the points with the closing vertex, and its indices refer to that
    // list; the crossing test below gets the ring without it.
    const RepeatedPerimeterReport report = repeatedPerimeterReport(c, pts);
    if (!report.repeatedPairs.isEmpty() || report.duplicateObject >= 0) {
      warning(QStringLiteral("⚠ ") + repeatedPerimeterText(report, pts, c),
              QStringLiteral("repeatedPerimeterWarning"));
      // An outline that only duplicates another object gets the warning but no marks, because the
      // marks come from the repeated pairs.
      if (!report.repeatedPairs.isEmpty()) {
        for (const auto& pair : report.repeatedPairs)
          for (int k : {pair.first, pair.second})
            if (k >= 0 && k < int(pts.size())) c->markedPoints.push_back(pts[std::size_t(k)]);
        c->update();
        // The marks go with the dialog, unless the drawing went first.
        connect(dialog, &QObject::destroyed, this, [c] {
          if (c && !c->markedPoints.empty()) {
            c->markedPoints.clear();
            c->update();
          }
        });
      }
    }
    crosses = polygonHasSelfIntersection(ring);
    if (crosses)
      warning(QStringLiteral(
                  "⚠ Este contorno se cruza sobre si mesmo (os vértices não seguem a sequência "
                  "real do perímetro) — a área "
                  "e o perímetro abaixo provavelmente NÃO representam o contorno pretendido."),
              QString());
  }
  auto* heading = new QLabel(QStringLiteral("ÁREA TOTAL"), dialog);
  heading->setAlignment(Qt::AlignCenter);
  heading->setStyleSheet(tabelaTituloCss(20));
  lay->addWidget(heading);
  const QString muted = mutedCaptionColor(darkTheme);
  const auto row = [&](const QString& caption, const QString& value) {
    auto* h = new QHBoxLayout;
    auto* cap = new QLabel(caption, dialog);
    cap->setStyleSheet(QStringLiteral("color:%1;").arg(muted));
    auto* val = new QLabel(value, dialog);
    val->setTextFormat(Qt::PlainText);
    val->setStyleSheet(QStringLiteral("font-weight:600;"));
    // The values can be selected, so a single figure can be copied without the button that copies
    // the whole summary.
    val->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    val->setCursor(Qt::IBeamCursor);
    h->addWidget(cap);
    h->addStretch(1);
    h->addWidget(val);
    lay->addLayout(h);
  };
  QString copy;
  if (closed) {
    // A hectare is 10,000 m² and the alqueire used here 24,200 m²: 48,400 m² shows as 4,8400 ha
    // and 2,0000 alq. The same strings feed the rows and the copied text, so the two cannot
    // differ.
    const QString m2 = brGrouped(area, 2), ha = brGrouped(area / 10000, 4),
                  alq = brGrouped(area / 24200, 4), per = brGrouped(perimeter, 2);
    row(QStringLiteral("Situação:"), QStringLiteral("Fechado"));
    row(QStringLiteral("Vértices:"), QString::number(count));
    row(QStringLiteral("Área:"), m2 + QStringLiteral(" m²"));
    row(QStringLiteral("Área (ha):"), ha + QStringLiteral(" ha"));
    row(QStringLiteral("Área (alqueires):"), alq + QStringLiteral(" alq"));
    row(QStringLiteral("Perímetro:"), per + QStringLiteral(" m"));
    copy = QStringLiteral(
               "Marvendo — Informações do Perímetro\nSituação: Fechado\nVértices: %1\nÁrea: %2 "
               "m²\nÁrea: %3 ha\nÁrea: %4 alq\nPerímetro: %5 m")
               .arg(count)
               .arg(m2, ha, alq, per);
  } else {
    row(QStringLiteral("Situação:"), QStringLiteral("Aberto"));
    row(QStringLiteral("Vértices:"), QString::number(count));
    // Three decimals, because an opening just over the limit would lose its meaning with two:
    // 0.012 shows as 0,012.
    row(QStringLiteral("Abertura:"), fmtBr(gap, 3) + QStringLiteral(" m"));
    row(QStringLiteral("Perímetro (percorrido):"), brGrouped(perimeter, 2) + QStringLiteral(" m"));
    auto* note = new QLabel(
        QStringLiteral(
            "Perímetro aberto — a abertura foi marcada no desenho com um círculo vermelho."),
        dialog);
    note->setWordWrap(true);
    note->setStyleSheet(dark ? QStringLiteral("color:#ff8a80;padding-top:4px;")
                             : QStringLiteral("color:#c62828;padding-top:4px;"));
    lay->addWidget(note);
    copy = QStringLiteral(
               "Marvendo — Informações do Perímetro\nSituação: Aberto\nVértices: %1\nAbertura: %2 "
               "m\nPerímetro (percorrido): %3 m")
               .arg(count)
               .arg(fmtBr(gap, 3), fmtBr(perimeter, 2));
    // The mark goes halfway between the two ends: for ends at (0, 0) and (4, 0), at (2, 0).
    c->flashOpenGap((pts.front() + pts.back()) / 2);
  }
  auto* buttons = new QHBoxLayout;
  auto* copiar = new QPushButton(QStringLiteral("Copiar"), dialog);
  auto* fechar = new QPushButton(QStringLiteral("Fechar"), dialog);
  fechar->setObjectName(QStringLiteral("primaryButton"));
  buttons->addWidget(copiar);
  buttons->addStretch(1);
  buttons->addWidget(fechar);
  lay->addLayout(buttons);
  // The text is captured by value because this function has long returned when the button is
  // clicked.
  connect(copiar, &QPushButton::clicked, dialog,
          [copy] { QApplication::clipboard()->setText(copy); });
  connect(fechar, &QPushButton::clicked, dialog, &QDialog::close);
  connect(dialog, &QDialog::finished, this, [this] { focusCommandLine(); });
  // `show` returns at once, so the command line gets its summary while the window is still open.
  dialog->show();
  if (closed)
    appendCommand(QStringLiteral("Informações do Perímetro — fechado, %1 vértices%2")
                      .arg(count)
                      .arg(crosses ? QStringLiteral(" (ATENÇÃO: contorno se cruza sobre si mesmo, "
                                                    "área/perímetro provavelmente errados)")
                                   : QString()));
  else
    appendCommand(
        QStringLiteral("Informações do Perímetro — aberto, abertura de %1 m marcada no desenho")
            .arg(fmtBr(gap, 3)));
}
