// Exportar TXT para Locação: a click on a closed perimeter, the columns and start vertex
// chosen over a live preview, and the stake-out file written beside the drawing.
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineF>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSizeGrip>
#include <QVBoxLayout>

#include "base/AppTheme.h"
#include "base/MrvdFile.h"
#include "base/MrvdMsg.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/DialogsOverCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/sigef/VertexRows.h"
#include "points/LocacaoTxt.h"

namespace {

const QString kTitle = QStringLiteral("Exportar TXT");

// Styling the indicator replaces the native drawing of the box, so the check mark has to come from
// an image.
QString checkStyle(bool dark) {
  return QStringLiteral(
             "QCheckBox{color:%1;spacing:7px;}QCheckBox::indicator{width:16px;height:16px;border-"
             "radius:3px;}"
             "QCheckBox::indicator:unchecked{border:1px solid %2;background:%3;}"
             "QCheckBox::indicator:unchecked:hover{border-color:#2e7d32;}"
             "QCheckBox::indicator:checked{border:1px solid "
             "#2e7d32;background:#2e7d32;image:url(:/icons/"
             "check-white.png);}")
      .arg(dark ? "#f4f5f6" : "#202225", dark ? "#9aa4ae" : "#8a8f96",
           dark ? "#0f1113" : "#ffffff");
}

QString previewStyle(bool dark) {
  return dark ? QStringLiteral(
                    "QPlainTextEdit{background:#181b1f;color:#f4f5f6;border:1px solid #46505a;"
                    "border-radius:2px;padding:4px;font-family:Consolas,monospace;}")
              : QStringLiteral(
                    "QPlainTextEdit{background:#ffffff;color:#202225;border:1px solid #b9b9b9;"
                    "border-radius:2px;padding:4px;font-family:Consolas,monospace;}");
}

// The text before the first comma of the first line, used to name the start vertex: "V1,a,b" gives
// "V1". No lines give an empty text.
QString firstField(const QStringList& lines) {
  return lines.isEmpty() ? QString() : lines.first().section(',', 0, 0);
}

}  // namespace

// Only arms the pick and returns. The export goes on in exportLocacaoPicked when the user clicks,
// which may be much later, so the callback checks that the drawing still exists.
void MainWindow::exportLocacaoTxt() {
  CadCanvas* c = canvas();
  if (!c) return;
  appendCommand(
      QStringLiteral("Exportar TXT para Locação — clique na polilinha fechada; Esc cancela"));
  QPointer<CadCanvas> guard(c);
  c->startPolylinePick(
      [this, guard](const std::vector<QPointF>& v, const QPointF& click) {
        if (guard) exportLocacaoPicked(guard, v, click);
      },
      // Esc only ends the pick: the prompt already said so.
      {},
      // Open polylines are picked too: the handler tells the user it needs a closed one.
      false, false);
  c->setFocus();
}

// Takes the clicked polyline to the written file: checks that it is closed, builds the lines for
// both possible start vertices, lets the user choose columns and start over a preview, then saves.
// The choice of start only switches between two finished lists, so nothing is recomputed while the
// dialog is open.
void MainWindow::exportLocacaoPicked(CadCanvas* c, const std::vector<QPointF>& picked,
                                     const QPointF& click) {
  if (!c) return;
  // A closed polyline repeats its first vertex at the end, so a triangle has 4 points. The ends
  // may lie up to 0.01 apart: a gap of 0.005 passes, one of 0.02 does not.
  const bool closed = picked.size() >= 4 && QLineF(picked.front(), picked.back()).length() <= 0.01;
  if (!closed) {
    appendCommand(
        kTitle +
        QStringLiteral(" — a polilinha clicada não está fechada. Clique num perímetro fechado."));
    focusCommandLine();
    return;
  }
  // From here on ring is used and not picked, so the export follows whatever
  // checkRepeatedPerimeter leaves in it.
  std::vector<QPointF> ring = picked;
  if (!checkRepeatedPerimeter(ring, kTitle)) {
    appendCommand(kTitle + QStringLiteral(" — cancelado."));
    focusCommandLine();
    return;
  }
  const QList<QPointF> vertices(ring.begin(), ring.end());
  QList<::LocacaoPoint> points;
  points.reserve(c->surveyPoints.size());
  // Points on hidden layers are handed over too, with the layer's visibility as the last field; no
  // point is filtered here.
  for (const CadCanvas::SurveyPoint& p : c->surveyPoints)
    points.append({p.name, QPointF(p.x, p.y), p.elevation, p.sigmaX, p.sigmaY, p.sigmaZ, p.layer,
                   c->isLayerVisible(p.layer)});

  // The ring starting at the vertex near the click. Its build also fills withData and borrowed,
  // which feed the intro text and the final message whichever start is chosen.
  const QList<QPointF> indicatedRing = locacaoRingFrom(vertices, click, false);
  int withData = 0;
  QList<LocacaoBorrow> borrowed;
  const QStringList indicated =
      buildLocacaoTxtLines(indicatedRing, points, nullptr, &withData, &borrowed);
  // The same vertices starting from the northernmost one; this call asks for the lines only.
  const QStringList north = buildLocacaoTxtLines(locacaoRingFrom(vertices, click, true), points);
  if (locacaoVirtualDoubts > 0)
    appendCommand(kTitle + QStringLiteral(
                               " — %1 vértice(s) V em dúvida (dois pontos com dados quase à mesma "
                               "distância): altitude/sigmas saem zerados — escolha na Gerar Tabela "
                               "(clique direito na linha destacada) e confira")
                               .arg(locacaoVirtualDoubts));
  // Borrowed heights are named, as the vertex table names them: the file itself has no
  // room for a mark.
  QList<VirtualBorrow> borrows;
  for (const LocacaoBorrow& b : borrowed) borrows.append({QPointF(), b.name, b.sources});
  if (!borrows.isEmpty()) appendCommand(VertexRows::borrowLine(borrows, kTitle));

  QSettings& s = *MrvdFile::settings();
  const QList<bool> stored = LocacaoTxt::columnsFromSetting(
      s.value(QStringLiteral("Locacao/colunas"), QStringLiteral("1111111")).toString());
  // Any other stored value, a missing one included, selects the start near the click.
  const bool startNorth =
      s.value(QStringLiteral("Locacao/inicio")).toString() == QLatin1String("norte");

  QDialog dlg(this);
  dlg.setWindowTitle(QStringLiteral("Exportar TXT para Locação"));
  dlg.setStyleSheet(panelDialogStyleSheet(darkTheme));
  dlg.setMinimumWidth(680);
  dlg.resize(760, 560);
  dlg.setSizeGripEnabled(true);
  auto* v = new QVBoxLayout(&dlg);
  v->setContentsMargins(16, 14, 16, 14);
  v->setSpacing(10);
  QString borrowedText;
  if (!borrowed.isEmpty())
    borrowedText = QStringLiteral(
                       " (%1 de vértice(s) V, herdados do ponto com dados mais próximo "
                       "— veja o histórico)")
                       .arg(borrowed.size());
  auto* intro = new QLabel(
      QStringLiteral("%1 vértice(s) na polilinha — %2 com altitude/sigmas dos pontos "
                     "importados%3. Marque as colunas que vão para o arquivo (na ordem abaixo, "
                     "separadas por vírgula).")
          .arg(indicated.size())
          .arg(withData)
          .arg(borrowedText));
  intro->setTextFormat(Qt::PlainText);
  intro->setWordWrap(true);
  v->addWidget(intro);
  auto* colRow = new QHBoxLayout;
  colRow->setSpacing(14);
  QList<QCheckBox*> boxes;
  const QStringList names = LocacaoTxt::columnNames();
  for (int i = 0; i < names.size(); ++i) {
    auto* b = new QCheckBox(names[i]);
    b->setObjectName(QStringLiteral("locacaoCol%1").arg(i));
    // A stored list shorter than the column names leaves the remaining columns ticked.
    b->setChecked(stored.value(i, true));
    b->setStyleSheet(checkStyle(darkTheme));
    colRow->addWidget(b);
    boxes << b;
  }
  colRow->addStretch();
  v->addLayout(colRow);
  auto* startRow = new QHBoxLayout;
  startRow->setSpacing(14);
  startRow->addWidget(new QLabel(QStringLiteral("Começar do:")));
  // Point names come from the drawing: shown as plain text.
  auto* fromClick =
      new QRadioButton(QStringLiteral("ponto indicado (%1)").arg(firstField(indicated)));
  fromClick->setObjectName(QStringLiteral("locacaoInicioIndicado"));
  fromClick->setToolTip(QStringLiteral("O vértice mais perto de onde você clicou na polilinha"));
  auto* fromNorth =
      new QRadioButton(QStringLiteral("ponto mais ao norte (%1)").arg(firstField(north)));
  fromNorth->setObjectName(QStringLiteral("locacaoInicioNorte"));
  fromNorth->setToolTip(QStringLiteral("O vértice com a maior coordenada N"));
  (startNorth ? fromNorth : fromClick)->setChecked(true);
  startRow->addWidget(fromClick);
  startRow->addWidget(fromNorth);
  startRow->addStretch();
  v->addLayout(startRow);
  v->addWidget(new QLabel(QStringLiteral("Prévia:")));
  auto* preview = new QPlainTextEdit;
  preview->setObjectName(QStringLiteral("locacaoPreview"));
  preview->setReadOnly(true);
  preview->setLineWrapMode(QPlainTextEdit::NoWrap);
  preview->setMinimumHeight(300);
  preview->setStyleSheet(previewStyle(darkTheme));
  v->addWidget(preview, 1);
  auto* buttons = new QHBoxLayout;
  auto* all = new QPushButton(QStringLiteral("Marcar todas"));
  auto* none = new QPushButton(QStringLiteral("Desmarcar todas"));
  auto* go = new QPushButton(QStringLiteral("Exportar"));
  go->setObjectName(QStringLiteral("primaryButton"));
  auto* cancel = new QPushButton(QStringLiteral("Cancelar"));
  buttons->addWidget(all);
  buttons->addWidget(none);
  buttons->addStretch();
  buttons->addWidget(go);
  buttons->addWidget(cancel);
  v->addLayout(buttons);

  // Points at the list in use. The preview and the file both read through it, so the file gets the
  // lines last previewed. Both lists are locals that live until the function returns.
  const QStringList* current = startNorth ? &north : &indicated;
  // One flag per box, in the order of the column names, as selectColumns and columnsToSetting take
  // them.
  const auto checked = [&boxes] {
    QList<bool> out;
    for (QCheckBox* b : boxes) out << b->isChecked();
    return out;
  };
  // Redraws the preview from the chosen list and the ticked columns. With none ticked it shows a
  // notice and disables the export button, so the dialog cannot be accepted with an empty
  // selection. Capturing locals by reference works because the dialog runs inside this function.
  const auto refresh = [&] {
    const QList<bool> on = checked();
    const bool any = on.contains(true);
    preview->setPlainText(any ? LocacaoTxt::selectColumns(*current, on).join(QLatin1Char('\n'))
                              : QStringLiteral("(nenhuma coluna marcada)"));
    go->setEnabled(any);
  };
  // Connected after the stored ticks were set, so loading them does not call refresh before the
  // preview is ready.
  for (QCheckBox* b : boxes) QObject::connect(b, &QCheckBox::toggled, &dlg, refresh);
  // Each box that changes emits toggled and refreshes the preview itself; boxes already ticked
  // emit nothing.
  QObject::connect(all, &QPushButton::clicked, &dlg, [&boxes] {
    for (QCheckBox* b : boxes) b->setChecked(true);
  });
  QObject::connect(none, &QPushButton::clicked, &dlg, [&boxes] {
    for (QCheckBox* b : boxes) b->setChecked(false);
  });
  // One radio button is enough to watch: the two exclude each other, so choosing the clicked
  // vertex sends off from this one and current goes back to the indicated list.
  QObject::connect(fromNorth, &QRadioButton::toggled, &dlg, [&](bool on) {
    current = on ? &north : &indicated;
    refresh();
  });
  QObject::connect(go, &QPushButton::clicked, &dlg, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, &dlg, &QDialog::reject);
  // Fills the preview and sets the export button before the dialog first appears.
  refresh();

  if (execOverCanvas(dlg) != QDialog::Accepted) {
    appendCommand(kTitle + QStringLiteral(" — cancelado."));
    focusCommandLine();
    return;
  }
  // The boxes still exist after the dialog closes, since it is a local object. The choices are
  // stored before the file name is asked, so they are kept even if the user gives up there.
  const QList<bool> on = checked();
  s.setValue(QStringLiteral("Locacao/colunas"), LocacaoTxt::columnsToSetting(on));
  s.setValue(QStringLiteral("Locacao/inicio"),
             fromNorth->isChecked() ? QStringLiteral("norte") : QStringLiteral("indicado"));
  s.sync();
  const QStringList output = LocacaoTxt::selectColumns(*current, on);
  // Counted on the full lines and not on the output, because the column with the names may have
  // been left out.
  const int unnamed = LocacaoTxt::unnamedCount(*current);

  const QString proposed = LocacaoTxt::proposedPath(c->filePath, c->objectName(), QDir::homePath());
  const QString path = MrvdFile::getSaveFileName(this, QStringLiteral("Exportar TXT para Locação"),
                                                 proposed, QStringLiteral("Texto (*.txt)"));
  // An empty path means the file dialog was cancelled; nothing is written.
  if (path.isEmpty()) {
    focusCommandLine();
    return;
  }
  QString error;
  // On failure write supplies the text for the box, and the success message below is skipped.
  if (!LocacaoTxt::write(path, output, &error)) {
    MrvdMsg::critical(this, kTitle, error);
    return;
  }
  QStringList chosen;
  // Follows the order of the columns in the file, so the message lists them as they were written.
  for (int i = 0; i < names.size(); ++i)
    if (on[i]) chosen << names[i];
  // The path and the column list go in with one arg call, so a "%3" in a folder name is not
  // replaced by the columns.
  QString line =
      kTitle + QStringLiteral(" — %1 vértice(s) gravado(s) em %2 — colunas: %3")
                   .arg(output.size())
                   .arg(QDir::toNativeSeparators(path), chosen.join(QStringLiteral(", ")));
  line += QStringLiteral(" — %1 com altitude/sigmas importados").arg(withData);
  // The notes on borrowed data and on vertices without a registered point appear only when there
  // are some.
  if (!borrowed.isEmpty())
    line += QStringLiteral(" (%1 herdado(s) por vértice(s) V)").arg(borrowed.size());
  if (unnamed > 0)
    line += QStringLiteral(" (%1 sem ponto cadastrado: nomeados V1, V2...)").arg(unnamed);
  appendCommand(line);
  focusCommandLine();
}
