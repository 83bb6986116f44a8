// "Inserir Malha": options, then the perimeter and islands picked on the drawing.
#include "base/EscalaTexto.h"
#include "base/MrvdDoubleSpinBox.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/DialogsOverCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/terrain/CoordinateMesh.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPointer>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// Returns a copy, so the ring does not depend on the canvas's list, which grows when the grid is
// added. An index out of range gives an empty ring, which the callers test for.
std::vector<QPointF> polylineAt(const CadCanvas* c, int index) {
  std::vector<QPointF> r;
  if (index < 0 || static_cast<std::size_t>(index) >= c->polylines.size()) return r;
  const CadCanvas::Vertices& v = c->polylines[static_cast<std::size_t>(index)];
  r.assign(v.begin(), v.end());
  return r;
}

}  // namespace

// Builds the options dialog; the rest runs in callbacks. OK reads the options and starts the pick,
// the finished pick builds and inserts the grid, and a pick given up brings the same dialog back.
void MainWindow::activateInsertMalha() {
  CadCanvas* c = canvas();
  if (!c) return;
  auto* dlg = new QDialog(this);
  dlg->setObjectName(QStringLiteral("insertMalhaDialog"));
  dlg->setWindowTitle(QStringLiteral("Inserir Malha"));
  dlg->setMinimumWidth(440);
  // The dialog frees itself when closed, so the callbacks hold it through a QPointer that turns
  // null. Hiding it for the pick keeps it and its values alive.
  dlg->setAttribute(Qt::WA_DeleteOnClose);
  auto* v = new QVBoxLayout(dlg);
  auto* form = new QFormLayout;
  auto* scale = new QComboBox(dlg);
  scale->setObjectName(QStringLiteral("malhaEscala"));
  scale->setEditable(true);
  // Typed scales stay as typed: the list's completion would turn "1:5" into 1:500.
  scale->setCompleter(nullptr);
  scale->setInsertPolicy(QComboBox::NoInsert);
  scale->addItems({"1:500", "1:1000", "1:2000", "1:2500", "1:5000", "1:10000"});
  scale->setToolTip(QStringLiteral("Selecione uma escala ou digite, por exemplo, 1:3000"));
  // The drawing's own scale when it has one.
  scale->setEditText(escalaDoCarimboTexto(mapScaleDenominatorFromInfoBlock()));
  auto* spacing = new MrvdDoubleSpinBox(dlg);
  spacing->setObjectName(QStringLiteral("malhaEspacamento"));
  spacing->setRange(1, 100);
  spacing->setDecimals(1);
  spacing->setSuffix(QStringLiteral("%"));
  spacing->setValue(10);
  spacing->setToolTip(
      QStringLiteral("Espaçamento entre as linhas da malha, como % da escala — em 1:1000 com 10%, "
                     "uma linha a cada 100m"));
  auto* type = new QComboBox(dlg);
  type->setObjectName(QStringLiteral("malhaTipo"));
  type->addItem(QStringLiteral("Geográfica (latitude/longitude)"), QStringLiteral("geografica"));
  type->addItem(QStringLiteral("UTM (metros)"), QStringLiteral("utm"));
  form->addRow(QStringLiteral("Escala desejada:"), scale);
  form->addRow(QStringLiteral("Espaçamento da malha:"), spacing);
  form->addRow(QStringLiteral("Tipo de coordenada:"), type);
  v->addLayout(form);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dlg);
  v->addWidget(buttons);
  // The callbacks run later, when the window, dialog or canvas may be gone. Each tests the
  // pointers it depends on before using them.
  QPointer<MainWindow> self(this);
  QPointer<QDialog> guard(dlg);
  QPointer<CadCanvas> cv(c);
  connect(buttons, &QDialogButtonBox::rejected, dlg, &QDialog::reject);
  // Catches both the Cancel button and the dialog's own Esc, since both end in rejected.
  connect(dlg, &QDialog::rejected, this, [self] {
    if (!self) return;
    self->appendCommand(QStringLiteral("Inserir Malha — cancelado."));
    self->focusCommandLine();
  });
  // OK is not connected to accept, so the dialog stays open until the pick has ended. The dialog
  // is the connection's context, so the slot cannot run once the combos it captured are destroyed.
  connect(buttons, &QDialogButtonBox::accepted, dlg, [self, guard, cv, scale, spacing, type] {
    if (!self || !guard || !cv) return;
    // Only a scale written as 1:N or 1/N is read (grouped numbers too); anything else,
    // a bare denominator included, is 1:1000.
    static const QRegularExpression written(QStringLiteral("1\\s*[:/]\\s*\\d"));
    // Text that does not match gives 0, which takes the fallback below; so does a denominator read
    // as zero or less.
    double n = written.match(scale->currentText()).hasMatch()
                   ? denominadorDaEscalaTexto(scale->currentText())
                   : 0;
    if (n <= 0) n = 1000;
    // At 1:2000 with 10%, s is 0.10 * 2000 = 200 m between lines.
    const double s = spacing->value() / 100.0 * n;
    // Text height in drawing metres for 1.5 mm on paper: 3 m at 1:2000.
    const double h = n * 0.0015;
    const bool geographic = type->currentData().toString() == QLatin1String("geografica");
    // Geographic labels need the zone; the UTM grid works without one.
    const int zone = geographic ? self->requiredUtmZone(QStringLiteral("Inserir Malha")) : 0;
    // Tested again because the zone request comes between the first test and the uses below.
    if (!self || !guard || !cv) return;
    if (geographic && zone == 0) {
      self->appendCommand(QStringLiteral("Inserir Malha — cancelado (fuso não escolhido)."));
      self->focusCommandLine();
      guard->done(QDialog::Accepted);  // ends the command without the dialog's own cancel line
      return;
    }
    self->lastCommand.clear();
    self->appendCommand(
        QStringLiteral("Inserir Malha — clique numa polilinha fechada pra ser o perímetro externo. "
                       "ESC volta pras opções."));
    guard->hide();
    // The spacing, text height, type and zone are captured by value, so the grid uses what was set
    // at OK. The first callback receives the picked polylines, the second handles the return to
    // the options.
    cv->startMeshBoundaryPick(
        [self, guard, cv, s, h, geographic, zone](int outerIndex,
                                                  const std::vector<int>& islandIndexes) {
          if (!self || !cv) return;
          // The exits below go through finish; skipping it would leave the hidden dialog
          // unfinished and the command line without focus.
          auto finish = [&] {
            self->focusCommandLine();
            if (guard) guard->done(QDialog::Accepted);
          };
          const std::vector<QPointF> outer = polylineAt(cv, outerIndex);
          if (outer.empty()) {
            self->appendCommand(QStringLiteral(
                "Inserir Malha — não achei a geometria do perímetro escolhido (tente de novo)."));
            finish();
            return;
          }
          std::vector<std::vector<QPointF>> islands;
          for (int i : islandIndexes) {
            std::vector<QPointF> r = polylineAt(cv, i);
            // A picked island without geometry is left out, and the grid is still built with the
            // others.
            if (!r.empty()) islands.push_back(std::move(r));
          }
          // Checked before building because the builder answers too many lines with an empty mesh,
          // which would look like a grid that did not fit. 1:10 at 1% means 0.1 m, so a box of
          // 1500 by 1500 m needs about 30000 lines and is refused.
          const long long count = coordinateMeshLineCount(outer, s);
          if (count > kMaxMeshLines) {
            self->appendCommand(
                QStringLiteral("Inserir Malha — %1 linhas de grade; aumente o espaçamento.")
                    .arg(count));
            finish();
            return;
          }
          const CoordinateMesh mesh = buildCoordinateMesh(outer, islands, s, h, geographic, zone);
          if (mesh.lines.empty()) {
            self->appendCommand(
                QStringLiteral("Inserir Malha — nenhuma linha de grade coube dentro do perímetro "
                               "escolhido (espaçamento grande "
                               "demais pro tamanho do imóvel?)."));
            finish();
            return;
          }
          // The current colour is changed just around addPolylines and then put back, so the
          // user's drawing colour survives the command.
          const QColor before = cv->currentColor;
          cv->currentColor = QColor(QStringLiteral("#808080"));
          cv->addPolylines(mesh.lines, QStringLiteral("MALHA_LINHAS"), true);
          cv->currentColor = before;
          // The labels carry their own layer and colour, so they can be added after the colour is
          // restored.
          cv->addTextLabels(mesh.labels);
          const QString ilhas =
              islandIndexes.empty()
                  ? QString()
                  : QStringLiteral(", recortada fora de %1 ilha(s)").arg(islandIndexes.size());
          // Counts the segments inserted, not the grid lines: one line cut in two by an island
          // counts as two.
          self->appendCommand(QStringLiteral("Inserir Malha — malha inserida (%1 linha(s)%2).")
                                  .arg(mesh.lines.size())
                                  .arg(ilhas));
          finish();
        },
        [self, guard] {
          // Nothing has been drawn at this point. The dialog returns with its values as they were,
          // and another OK reads them again and starts a new pick.
          if (!self || !guard) return;
          self->appendCommand(QStringLiteral("Inserir Malha — voltando para as opções."));
          guard->show();
          guard->raise();
          guard->activateWindow();
        });
    // Moves keyboard focus from the hidden dialog to the canvas, where the pick takes place.
    cv->setFocus();
  });
  showOverCanvas(dlg);
}
