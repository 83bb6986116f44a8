// "Medir": two picked points give distance, azimuth and coordinate differences.
#include "base/AppInfo.h"
#include "base/AppTheme.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/DialogsOverCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/terrain/MeasureResult.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shows the four results in read-only fields that can be selected and copied singly. The dialog is
// on the stack and lives only until execOverCanvas() returns.
void showMeasureDialog(MainWindow* w, const MeasureResult& r) {
  QDialog dlg(w);
  dlg.setObjectName(QStringLiteral("measureDialog"));
  dlg.setWindowTitle(QStringLiteral("Medir — ") + AppInfo::nomeVersao());
  dlg.setMinimumWidth(320);
  dlg.setStyleSheet(panelDialogStyleSheet(w->darkTheme));
  auto* v = new QVBoxLayout(&dlg);
  v->setContentsMargins(16, 14, 16, 14);
  v->setSpacing(10);
  auto* title = new QLabel(QStringLiteral("MEDIR"), &dlg);
  title->setAlignment(Qt::AlignCenter);
  QFont f = title->font();
  f.setWeight(QFont::Bold);
  f.setPointSizeF(f.pointSizeF() + 3);
  title->setFont(f);
  v->addWidget(title);
  auto* form = new QFormLayout;
  form->setSpacing(6);
  const QStringList names{QStringLiteral("Distância:"), QStringLiteral("Azimute:"),
                          QStringLiteral("ΔX:"), QStringLiteral("ΔY:")};
  const QStringList values{r.distance, r.azimuth, r.dx, r.dy};
  // Names and values are paired by position, so a new row needs an entry in both lists and a
  // higher count here.
  for (int i = 0; i < 4; ++i) {
    auto* e = new QLineEdit(values[i], &dlg);
    e->setReadOnly(true);
    form->addRow(names[i], e);
  }
  v->addLayout(form);
  auto* row = new QHBoxLayout;
  auto* copy = new QPushButton(QStringLiteral("Copiar"), &dlg);
  auto* close = new QPushButton(QStringLiteral("Fechar"), &dlg);
  close->setObjectName(QStringLiteral("primaryButton"));
  row->addWidget(copy);
  row->addStretch();
  row->addWidget(close);
  v->addLayout(row);
  // The result is captured by value; copying leaves the dialog open.
  QObject::connect(copy, &QPushButton::clicked, &dlg,
                   [r] { QApplication::clipboard()->setText(measureClipboardText(r)); });
  QObject::connect(close, &QPushButton::clicked, &dlg, &QDialog::accept);
  execOverCanvas(dlg);
}

}  // namespace

// Returns as soon as the first pick is armed. The rest runs in callbacks: the first point arms the
// second pick, and the second point computes and shows the result.
void MainWindow::activateMeasure() {
  CadCanvas* c = canvas();
  if (!c) return;
  lastCommand = QStringLiteral("MED");
  appendCommand(QStringLiteral("MEDIR — clique no 1º ponto; Esc cancela"));
  // The window or the drawing may be closed between the clicks, so the callbacks hold guarded
  // pointers and test them before use.
  QPointer<MainWindow> self(this);
  // Shared by both picks, so cancelling at either point ends the command the same way.
  auto cancel = [self] {
    if (!self) return;
    self->appendCommand(QStringLiteral("MEDIR — cancelado."));
    self->focusCommandLine();
  };
  QPointer<CadCanvas> cv(c);
  c->startPointPick(
      [self, cv, cancel](const QPointF& p1) {
        if (!self || !cv) return;
        self->appendCommand(QStringLiteral("MEDIR — clique no 2º ponto; Esc cancela"));
        // p1 is captured by value, as the reference belongs to the first callback, which has
        // returned by the second click.
        cv->startPointPick(
            [self, p1](const QPointF& p2) {
              if (!self) return;
              const MeasureResult r = computeMeasureResult(p1, p2);
              self->appendCommand(
                  QStringLiteral("MEDIR — distância %1, azimute %2").arg(r.distance, r.azimuth));
              showMeasureDialog(self, r);
              // Tested again because the window may have gone while the dialog was open.
              if (self) self->focusCommandLine();
            },
            cancel, QSizeF(), {});
      },
      cancel, QSizeF(), {});
  c->setFocus();
}
