#pragma once
// The square of the plotted-table tests in zone 23: points A to D with heights 812,4 to 815,4
// and their sigmas, and the SIGEF table that "Planilha SIGEF" opens from it.
#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include "canvas/CadCanvas.h"
#include "tests/common/TimeScale.h"
#include "tests/mainwindow/WindowTestUtil.h"

namespace PlottedTableFixture {

inline void addCorners(CadCanvas* c) {
  std::vector<CadCanvas::SurveyPoint> pts;
  const QList<std::pair<QString, QPointF>> corners{{"A", {300000, 7400100}},
                                                   {"B", {300100, 7400100}},
                                                   {"C", {300100, 7400000}},
                                                   {"D", {300000, 7400000}}};
  for (int k = 0; k < corners.size(); ++k) {
    CadCanvas::SurveyPoint p;
    p.name = corners[k].first;
    p.x = corners[k].second.x();
    p.y = corners[k].second.y();
    p.elevation = 812.4 + k;
    p.sigmaX = p.sigmaY = 0.01;
    p.sigmaZ = 0.02;
    p.layer = QStringLiteral("Pontos_Importados");
    pts.push_back(p);
  }
  c->addSurveyPoints(pts);
}

// The SIGEF table shown, once it opens; null when none does.
inline QTableWidget* openedSigefSheet() {
  QTableWidget* sheet = nullptr;
  (void)QTest::qWaitFor(
      [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
          if (top->isVisible())
            if (auto* s = top->findChild<QTableWidget*>(QStringLiteral("sigefTabelaPerimetro")))
              sheet = s;
        return sheet != nullptr;
      },
      TimeScale::timeout(5000));
  return sheet;
}

// "Planilha SIGEF" pressed in `editor`, the zone confirmed: the SIGEF table it opens.
inline QTableWidget* sigefSheetFrom(QWidget* editor) {
  WindowTest::onNextDialog(QStringLiteral("Gerar Tabela SIGEF — confirmar fuso"), [](QDialog* z) {
    z->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  editor->findChild<QPushButton*>(QStringLiteral("planilhaSigefButton"))->click();
  return openedSigefSheet();
}

}  // namespace PlottedTableFixture
