// Pontuação Automática: a polyline picked near the vertex where numbering starts, a dialog
// with the minimap where stretches of point types are marked, then one named survey point
// per named vertex and the codes registered in the chosen site.
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPointer>
#include <QSettings>
#include <QTimer>

#include "base/MrvdFile.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/DialogsOverCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/points/AutomaticPointDialog.h"
#include "mainwindow/points/NumberingPanels.h"
#include "mainwindow/points/PointCodes.h"
#include "mainwindow/points/PointDialogUi.h"
#include "mainwindow/points/PontuacaoMiniMap.h"
#include "points/PointControl.h"

namespace {

const QString kTitle = QStringLiteral("Pontuação Automática");

// What an accepted dialog does, in this order: sizes, points, outcome line, settings, and
// the codes into the register read afresh (the points stay when registering fails).
void applyAutomaticNumbering(MainWindow& w, CadCanvas* c, const PointDialogUi& ui,
                             PontuacaoMiniMap& map, const SendPanel& send) {
  gravarTamanhoNoDesenho(ui, c);
  // One snapshot serves both the points created and the codes registered, so the two cannot
  // differ.
  const QList<PontuacaoMiniMap::Ponto> pts = map.pontos();
  std::vector<std::pair<QPointF, QString>> create;
  create.reserve(std::size_t(pts.size()));
  for (const PontuacaoMiniMap::Ponto& p : pts) create.emplace_back(p.posicao, p.nome);
  // The map takes the dialog's final sizes and rotation before it is asked for the label positions
  // below.
  map.setEstiloRotulo(ui.textSizeSpin->value(), ui.pointSizeSpin->value(), ui.rotationSpin->value(),
                      ui.autoPositionSwitch->isChecked());
  // Stay empty when automatic positioning is off; otherwise they hold the three lists the map
  // returned.
  std::vector<int> codes;
  std::vector<double> spacings, rotations;
  if (ui.autoPositionSwitch->isChecked()) {
    QList<double> a, r;
    const QList<int> k = map.posicoesInteligentes(&a, &r);
    codes.assign(k.begin(), k.end());
    spacings.assign(a.begin(), a.end());
    rotations.assign(r.begin(), r.end());
  }
  const int n =
      c->applyNamedPoints(create, ui.elevationSpin->value(), ui.pointSizeSpin->value(),
                          ui.textSizeSpin->value(), ui.rotationSpin->value(), *ui.nameMask,
                          *ui.elevationMask, ui.offsetSpin->value(), ui.showNameSwitch->isChecked(),
                          ui.showElevationSwitch->isChecked(), codes, spacings, rotations);
  w.refreshLayers();
  // The typed name is inserted last, so a "%1" inside it is not taken for a placeholder.
  w.appendCommand(n < 1 ? kTitle + QStringLiteral(" — nenhum ponto criado")
                        : kTitle + QStringLiteral(" — %1 ponto(s) criado(s) a partir de \"%2\"")
                                       .arg(n)
                                       .arg(ui.nameEdit->text()));
  QSettings* settings = MrvdFile::settings();
  // Remembered even when no point was created, because the choices belong to the dialog and not to
  // its outcome.
  settings->setValue(QStringLiteral("Pontuacao/enviarControle"), send.sending());
  settings->setValue(QStringLiteral("Pontuacao/statusMarco"), send.status());
  // Registering needs at least one created point, the code mode and the send option; without any
  // of these the command ends with the points alone.
  if (n <= 0 || !ui.codeMode() || !send.sending()) return;

  const QList<PointControl::ParsedPoint> codesToRegister = AutomaticPointDialog::codesOf(pts);
  if (codesToRegister.isEmpty()) return;
  bool unreadable = false;
  QString error;
  QList<PointControl::Site> sites = PointControl::load(&unreadable, &error);
  if (unreadable) {
    // Saving now would write over every site of the file.
    w.appendCommand(QStringLiteral("Controle de Pontuação — o cadastro de pontos não pôde ser "
                                   "lido; nada foi registrado (%1)")
                        .arg(error));
    return;
  }
  // Works on the sites in memory; the file changes only at the save below. A negative siteIndex
  // ends the command with nothing saved.
  const PointControl::RegisterResult r =
      PointControl::registerPoints(sites, send.site(), codesToRegister, send.status());
  if (r.siteIndex < 0) return;
  // Saved before the site is remembered, so a failed write leaves both the last site in the
  // settings and the drawing's own site as they were. The points already created stay in the
  // drawing.
  if (!PointControl::save(sites, &error)) {
    w.appendCommand(QStringLiteral("Controle de Pontuação — não foi possível gravar o cadastro: %1")
                        .arg(error));
    return;
  }
  // The name is read from the register at the returned index, not from the panel, so what is
  // remembered is the site as registered.
  const QString site = sites[r.siteIndex].name;
  settings->setValue(QStringLiteral("Pontuacao/ultimoSitio"), site);
  w.guardarSitioDoDesenho(c, site);
  // No ranges means that the site already held these codes. The site is still remembered, since
  // that was done above.
  if (r.ranges.isEmpty()) {
    w.appendCommand(
        QStringLiteral(
            "Controle de Pontuação — sítio \"%1\": esses pontos já estavam lá, nada duplicado")
            .arg(site));
    return;
  }
  QStringList texts;
  for (const PointControl::RegisteredRange& g : r.ranges) {
    // Only the letter M is split by status into two labels; other letters are shown as they are.
    const QString label = g.letter != QLatin1String("M") ? g.letter
                          : g.status == QLatin1String("nao-materializado")
                              ? QStringLiteral("M não materializado")
                              : QStringLiteral("M materializado");
    // Each range reads as label, first code in full, last number alone, and whether it extended an
    // existing range or opened a new one.
    texts << QStringLiteral("%1 %2 a %3%4")
                 .arg(label, PointControl::pointCode(g.prefix, g.letter, g.start),
                      PointControl::formatNumber(g.end),
                      g.merged ? QStringLiteral(" (faixa estendida)")
                               : QStringLiteral(" (faixa nova)"));
  }
  w.appendCommand(
      QStringLiteral("Controle de Pontuação — sítio \"%1\" (%2): %3")
          .arg(site,
               r.siteExisted ? QStringLiteral("já existia, não duplicado") : QStringLiteral("novo"),
               texts.join(QStringLiteral("; "))));
}

}  // namespace

// Only starts the pick and returns; the rest happens in the two callbacks, one for a picked
// polyline and one for a cancelled pick.
void MainWindow::openAutomaticPointDialog() {
  lastCommand = QStringLiteral("PA");
  CadCanvas* c = canvas();
  if (!c) {
    focusCommandLine();
    return;
  }
  appendCommand(kTitle + QStringLiteral(" — clique na polilinha, perto do vértice por onde quer "
                                        "começar a numerar (fechada: sentido horário)"));
  // The pick can outlive the drawing, so the callbacks hold a guarded pointer that turns null when
  // the canvas is destroyed.
  QPointer<CadCanvas> guard(c);
  c->startOpenPolylinePick(
      [this, guard](const std::vector<QPointF>& v, const QPointF& click) {
        // Copied because the reference is only sure to hold during the callback, while the dialog
        // runs later from the timer.
        QList<QPointF> vertices(v.begin(), v.end());
        // The dialog runs after the click has returned to the drawing.
        QTimer::singleShot(0, this, [this, guard, vertices, click]() mutable {
          // Between the click and the timer the drawing may have been closed or another made
          // current. In either case nothing opens, as the vertices belong to the picked drawing
          // only.
          if (guard && canvas() == guard) runAutomaticPointDialog(vertices, click);
        });
      },
      [this] {
        appendCommand(kTitle + QStringLiteral(" — cancelado"));
        focusCommandLine();
      });
  c->setFocus();
}

void MainWindow::runAutomaticPointDialog(QList<QPointF>& vertices, const QPointF& pick) {
  // Guarded again because the canvas may go away while the dialog is open; the result is applied
  // only if it still exists.
  QPointer<CadCanvas> c = canvas();
  if (!c) {
    focusCommandLine();
    return;
  }
  // A scale that is not positive counts as missing, and 1000 is used instead.
  const double fromBlock = mapScaleDenominatorFromInfoBlock();
  AutomaticPointDialog dialog(c, vertices, pick, fromBlock > 0 ? fromBlock : 1000,
                              sitioDoDesenho(c, QString()), this);
  const int result = execOverCanvas(dialog);
  if (result != QDialog::Accepted || !c) {
    focusCommandLine();
    return;
  }
  // Must run while the dialog is in scope: the fields, map and send panel passed here are read
  // from it, and it is destroyed on return.
  applyAutomaticNumbering(*this, c, dialog.ui(), dialog.map(), dialog.send());
  focusCommandLine();
}
