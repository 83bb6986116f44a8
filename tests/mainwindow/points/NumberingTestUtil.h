#pragma once
// Shared by the numbering dialog tests: buttons found by their text, and a survey point of
// another layer whose sizes a numbering changes.
#include <QPushButton>
#include <QWidget>

#include "canvas/CadCanvas.h"

namespace NumberingTest {

inline QPushButton* byText(QWidget* root, const QString& text) {
  for (QPushButton* b : root->findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

inline void addSizedPoint(CadCanvas* c, double size) {
  CadCanvas::SurveyPoint old;
  old.name = QStringLiteral("X");
  old.x = 700500;
  old.y = 7400500;
  old.markerSize = size;
  old.textHeight = size;
  old.layer = QStringLiteral("0");
  c->addSurveyPoints({old});
}

}  // namespace NumberingTest
