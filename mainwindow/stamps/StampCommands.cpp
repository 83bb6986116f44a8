// Identification block, owners, stamp and deed traverse commands of the main window.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPointer>
#include <QSettings>
#include <QSpinBox>

#include <cmath>

#include "base/EscalaTexto.h"
#include "base/MrvdMsg.h"
#include "base/MrvdSpinBox.h"
#include "base/SettingsFile.h"
#include "base/TextContrast.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/DialogsOverCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/stamps/CarimboComposicao.h"
#include "mainwindow/stamps/InfoBlockEditor.h"
#include "mainwindow/stamps/InsercaoCarimbo.h"
#include "mainwindow/stamps/Proprietarios.h"

// Puts the canvas in placing mode and returns; the click comes later. The focus moves to the
// drawing because key presses, such as the ESC offered here, go to the focused widget.
void MainWindow::activateInfoBlock() {
  CadCanvas* c = canvas();
  if (!c) return;
  lastCommand.clear();
  c->startInfoBlockPlace();
  appendCommand(
      QStringLiteral("Bloco de Identificação — clique no desenho para posicionar. ESC encerra."));
  c->setFocus(Qt::OtherFocusReason);
}

// Opens the editor for one block and returns; the outcome is handled when the dialog emits
// finished. Until then the drawing may change, so the handler asks the editor again for the
// drawing and the block's index instead of trusting `index`.
void MainWindow::editInfoBlock(CadCanvas* c, int index) {
  if (!c) return;
  auto* editor = new InfoBlockEditor(c, index, this);
  // The callback holds a guarded pointer, so a line logged after the window is gone is dropped
  // instead of reaching a dead object.
  QPointer<MainWindow> self(this);
  editor->log = [self](const QString& line) {
    if (self) self->appendCommand(line);
  };
  editor->openOwners = [self, editor](std::function<void()> done) {
    // The editor's drawing, which need not be the active one.
    if (self && editor->canvas)
      self->activateInserirProprietarios(editor, std::move(done), editor->canvas);
  };
  // A block just placed: Cancelar takes it out again, leaving no step behind.
  std::shared_ptr<CadCanvas::PlacedInfoBlock> placed = c->takePlacedInfoBlock();
  connect(editor, &QDialog::finished, this, [this, editor, placed](int result) {
    if (result != QDialog::Accepted) {
      // The message appears when the block was really withdrawn: cancelling the edit of an older
      // block, or of one whose drawing has closed, stays silent.
      if (placed && editor->canvas && editor->canvas->withdrawPlacedInfoBlock(placed))
        appendCommand(
            QStringLiteral("Bloco de Identificação — cancelado; o bloco novo não foi "
                           "inserido."));
      focusCommandLine();
      return;
    }
    // The block may have been deleted, moved or its drawing closed while the editor was open.
    const int i = editor->currentBlockIndex();
    if (i < 0) {
      MrvdMsg::warning(
          this, QStringLiteral("Bloco de Identificação"),
          QStringLiteral(
              "O Bloco de Identificação foi apagado ou movido enquanto esta janela estava "
              "aberta — nada foi gravado."));
      focusCommandLine();
      return;
    }
    CadCanvas* drawing = editor->canvas;
    if (editor->deleteRequested) {
      // The same call serves both outcomes: an empty block with true removes the entry, while the
      // form's block with false, further down, updates it.
      drawing->setInfoBlockData(i, CadCanvas::PropertyInfoBlock(), true);
      appendCommand(QStringLiteral("Bloco de Identificação excluído."));
      focusCommandLine();
      return;
    }
    const CadCanvas::PropertyInfoBlock block = editor->blockFromForm(true);
    drawing->setInfoBlockData(i, block, false);
    appendCommand(
        QStringLiteral("Bloco de Identificação atualizado — textos do carimbo sincronizados."));
    focusCommandLine();
    // An empty owner list leaves the stored holders as they are. Otherwise the rows go through
    // holders and back, and are written to the request and to the blocks that differ. They return
    // trimmed, without blank ones and with a stored spouse right after the titular, so even the
    // block just saved may be rewritten.
    if (!block.proprietarios.isEmpty()) {
      const auto stored = Requerimento::fromJson(drawing->requerimentoCri).detentores;
      gravarProprietarios(drawing, detentoresDoBloco(block.proprietarios, stored, drawing));
    }
  });
  showOverCanvas(editor);
}

namespace {

// "12 no carimbo · 6 no quadro separado · 2 em folha anexa (1 folha) — capacidade da folha:
// 12 no carimbo + 6 no quadro".
QString capacidadeTexto(int sheet, int n) {
  CapacidadeCarimbo cap = capacidadeCarimbo(sheet);
  // A sheet without a known capacity is described with the figures of sheet 5, the last one in the
  // dialog's list.
  if (cap.largura <= 0) cap = capacidadeCarimbo(5);
  // Owners fill the stamp first, then the separate frame, and the rest go to annexed sheets. With
  // room for 12 and 6, 20 owners split into 12, 6 and 2.
  const int a = std::min(cap.noCarimbo, n);
  const int b = std::min(cap.noQuadro, n - a);
  const int r = n - a - b;
  QString t = QStringLiteral("%1 no carimbo").arg(a);
  if (b > 0) t += QStringLiteral(" · %1 no quadro separado").arg(b);
  // An annexed sheet takes 22 and the division rounds up: 22 left over need (22 + 21) / 22 = 1
  // sheet, and 23 need 2.
  if (r > 0)
    t += QStringLiteral(" · %1 em folha anexa (%2 folha%3)")
             .arg(r)
             .arg((r + 21) / 22)
             .arg(r > 22 ? "s" : "");
  return t + QStringLiteral(" — capacidade da folha: %1 no carimbo + %2 no quadro")
                 .arg(cap.noCarimbo)
                 .arg(cap.noQuadro);
}

// The rows documents print for the first block (an empty block when there is none), named.
QList<CadCanvas::PropertyInfoOwner> donosNomeados(CadCanvas* c) {
  // Rows without a name are left out, since the result sets the number of signatures proposed and
  // the count of owners by condition.
  QList<CadCanvas::PropertyInfoOwner> out;
  for (const auto& o : donosParaDocumentos(c, c->infoBlockAt(0)))
    if (!o.nome.trimmed().isEmpty()) out.append(o);
  return out;
}

}  // namespace

// Runs in two stages. The dialog collects sheet, signatures and scale; accepting it hides the
// dialog and starts a point pick on the drawing, with the scaled template as a ghost. The picked
// point inserts the stamp and discards the dialog, while backing out of the pick shows the dialog
// again with its choices intact.
void MainWindow::activateInsertCarimbo() {
  CadCanvas* c = canvas();
  if (!c) return;
  auto* dialog = new QDialog(this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(QStringLiteral("Inserir Carimbo"));
  dialog->setMinimumWidth(420);
  auto* form = new QFormLayout(dialog);
  auto* folha = new QComboBox;
  folha->setObjectName(QStringLiteral("carimboFolha"));
  const QStringList names{QStringLiteral("A1 (841 × 594 mm)"), QStringLiteral("A2 (594 × 420 mm)"),
                          QStringLiteral("A3 (420 × 297 mm)"),
                          QStringLiteral("A4 vertical (210 × 297 mm)"),
                          QStringLiteral("A4 horizontal (297 × 210 mm)")};
  // The item data, 1 to 5, is the sheet number that is stored in the settings and forms the
  // hundreds of the template key. Reordering the names would change what a remembered sheet and a
  // key mean.
  for (int i = 0; i < names.size(); ++i) folha->addItem(names.at(i), i + 1);
  const int stored = SettingsFile::Settings(SettingsFile::Settings::Own)
                         .value(QStringLiteral("Carimbo/folha"), 2)
                         .toInt();
  // findData gives -1 for a stored number that is not in the list; the first sheet is then
  // selected.
  folha->setCurrentIndex(std::max(0, folha->findData(stored)));
  form->addRow(QStringLiteral("Folha:"), folha);
  auto* donos = new MrvdSpinBox;
  donos->setObjectName(QStringLiteral("carimboProprietarios"));
  donos->setRange(1, 99);
  donos->setToolTip(QStringLiteral(
      "Quantidade de assinaturas de proprietários (vem dos proprietários do desenho)"));
  // A drawing without named owners still proposes one signature, and 99 is the most the key's two
  // last digits can hold.
  donos->setValue(std::clamp(int(donosNomeados(c).size()), 1, 99));
  form->addRow(QStringLiteral("Proprietários:"), donos);
  auto* capacidade = new QLabel;
  capacidade->setObjectName(QStringLiteral("carimboCapacidade"));
  capacidade->setWordWrap(true);
  capacidade->setTextFormat(Qt::PlainText);
  capacidade->setStyleSheet(TextContrast::hintStyle("#7a7a7a"));
  form->addRow(capacidade);
  auto refresh = [folha, donos, capacidade] {
    capacidade->setText(capacidadeTexto(folha->currentData().toInt(), donos->value()));
  };
  connect(folha, &QComboBox::currentIndexChanged, dialog, refresh);
  connect(donos, &QSpinBox::valueChanged, dialog, refresh);
  // The first call is made by hand: the sheet and the owner count were set before the signals were
  // connected, so the label would otherwise stay empty until a change.
  refresh();
  auto* escala = new QComboBox;
  escala->setObjectName(QStringLiteral("carimboEscala"));
  escala->setEditable(true);
  // Typed scales stay as typed: the list's completion would turn "1:5" into 1:500.
  escala->setCompleter(nullptr);
  escala->setInsertPolicy(QComboBox::NoInsert);
  escala->addItems({QStringLiteral("1:500"), QStringLiteral("1:1000"), QStringLiteral("1:2000"),
                    QStringLiteral("1:2500"), QStringLiteral("1:5000"), QStringLiteral("1:10000")});
  escala->setToolTip(QStringLiteral("Selecione uma escala ou digite, por exemplo, 1:3000"));
  // A drawing without a scale gives 0, and the field then starts at 1:1000.
  const double d = mapScaleDenominatorFromInfoBlock();
  escala->setEditText(d > 0 ? escalaDoCarimboTexto(d) : QStringLiteral("1:1000"));
  form->addRow(QStringLiteral("Escala desejada:"), escala);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  form->addRow(buttons);

  // Guards against the drawing being closed while the dialog is open: accepting then does nothing.
  QPointer<CadCanvas> drawing(c);
  // A drawing closed while its pick waits ends the command.
  connect(c, &QObject::destroyed, dialog, [dialog] {
    if (!dialog->isVisible()) dialog->reject();
  });
  connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  // Covers the Cancel button, Esc and closing the window, as well as the rejection above when the
  // drawing closes. A finished insertion must cut this connection before it discards the dialog.
  connect(dialog, &QDialog::rejected, this, [this] {
    appendCommand(QStringLiteral("Inserir Carimbo — cancelado."));
    focusCommandLine();
  });
  connect(
      buttons, &QDialogButtonBox::accepted, dialog, [this, dialog, drawing, folha, donos, escala] {
        if (!drawing) return;
        // One reading of scale texts: "1:2.500" is 2500, "Escala 1 : 3000" is 3000, "1:2,5" is
        // 2,5 — which no stamp template can be placed at: only whole scales are taken.
        const double read = denominadorDaEscalaTexto(escala->currentText());
        // Written as a negated range so that NaN, which fails every comparison, is refused too.
        // The upper limit also keeps the later conversion to int within range.
        if (!(read >= 1 && read <= 1000000) || read != std::floor(read)) {
          MrvdMsg::warning(dialog, QStringLiteral("Inserir Carimbo"),
                           QStringLiteral("Escala inválida — digite, por exemplo, 1:3000."));
          return;
        }
        const qint64 denominator = qint64(read);
        // Condition 1 counts as bare ownership and condition 2 as usufruct. The counts come from
        // the drawing's owners, not from the number in the spin box.
        int bare = 0, usufructuaries = 0;
        for (const auto& o : donosNomeados(drawing)) {
          if (o.condicao == 1) ++bare;
          if (o.condicao == 2) ++usufructuaries;
        }
        const int sheet = folha->currentData().toInt();
        const int n = donos->value();
        // Sheet 2 with 3 signatures gives 203; if one of the owners is a usufructuary and another
        // a bare owner, it becomes 10203.
        int key = sheet * 100 + n;
        // The user may have lowered n below the number of owners. The usufructuaries are added to
        // the key while at least one signature is left for someone else.
        if (bare > 0 && usufructuaries < n) key += usufructuaries * 10000;
        // Remembered on accepting, so the sheet is proposed next time even if the pick is
        // abandoned.
        SettingsFile::Settings(SettingsFile::Settings::Own)
            .setValue(QStringLiteral("Carimbo/folha"), sheet);
        lastCommand.clear();
        appendCommand(QStringLiteral("Inserir Carimbo — clique no desenho para posicionar o centro "
                                     "da folha (escala 1:%1). ESC "
                                     "volta pras opções.")
                          .arg(denominator));
        // A key without a valid template does not stop the pick: the ghost stays empty and the
        // size stays at -1, and the failure is reported after the click, when insertCarimboA2PF
        // returns false.
        const CarimboTemplate& t = carimboA2PFTemplate(key);
        CadCanvas::PointPickGhostTemplate ghost;
        QSizeF size(-1, -1);
        if (t.valid) {
          // The same factor and half-extent that insertCarimboA2PF uses, but without the centre:
          // ghost points are relative to the cursor, so the preview lands where the stamp will. At
          // f = 2.5, a template 400 wide spans -500 to 500.
          const double f = double(denominator) / t.nativeScaleDenominator;
          const QPointF h(t.extentX * f / 2, t.extentY * f / 2);
          auto mapped = [f, h](const QList<QPointF>& pts) {
            std::vector<QPointF> out;
            out.reserve(std::size_t(pts.size()));
            for (const QPointF& p : pts) out.push_back(p * f - h);
            return out;
          };
          for (const auto& p : t.polylines) ghost.polylines.push_back(mapped(p.points));
          for (const auto& hatch : t.hatches) {
            ghost.polylines.push_back(mapped(hatch.boundary));
            for (const auto& loop : hatch.extraLoops) ghost.polylines.push_back(mapped(loop));
          }
          // The ghost shows the template's own texts; the technician's data and the scale are
          // filled in on insertion.
          for (const auto& l : t.textLabels)
            ghost.texts.push_back({QPointF(l.x, l.y) * f - h, l.text, l.height * f,
                                   l.horizontalAlign, l.verticalAlign});
          size = QSizeF(t.extentX * f, t.extentY * f);
        }
        // Hidden, not closed: closing would delete the dialog because of WA_DeleteOnClose, and the
        // way back to the options needs it alive.
        dialog->hide();
        QPointer<QDialog> keep(dialog);
        const int scale = int(denominator);
        // The first callback runs on a picked point, the second on backing out. Both hold their
        // values by copy and their objects by guarded pointer, since they run long after this
        // handler has returned.
        drawing->startPointPick(
            [this, drawing, keep, key, scale, size](const QPointF& centre) {
              if (!drawing) return;
              if (insertCarimboA2PF(key, drawing, centre, scale)) {
                // The property workflow sizes the neighbours' labels and its vertex table to
                // the stamp's scale, and says when the table no longer fits the sheet.
                drawing->setProperty("mrvdEscalaCarimbo", scale);
                // The rectangle of the sheet in drawing coordinates, around the picked centre; it
                // is empty when the template gave no size.
                drawing->setProperty(
                    "mrvdFolhaCarimbo",
                    size.width() > 0 && size.height() > 0
                        ? QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size)
                        : QRectF());
                ++carimbosInseridos;
                refreshLayers();
                appendCommand(
                    QStringLiteral("Inserir Carimbo — carimbo inserido. Use \"Bloco de "
                                   "Identificação\" por cima dele pra "
                                   "preencher os dados."));
              } else {
                appendCommand(
                    QStringLiteral("Inserir Carimbo — nada foi inserido: o modelo deste carimbo "
                                   "não pôde ser lido."));
              }
              focusCommandLine();
              if (keep) {
                // The order counts: the rejection handler must be disconnected before the dialog
                // goes, or a successful insertion could be logged as cancelled. deleteLater leaves
                // the deletion to the event loop, after this callback has returned.
                keep->setProperty("mrvdInserted", true);
                keep->disconnect(this);  // closing it now is no cancellation
                keep->deleteLater();
              }
            },
            [this, keep] {
              appendCommand(
                  QStringLiteral("Inserir Carimbo — voltando para as opções de modelo/escala."));
              // The hidden dialog returns with the sheet, count and scale the user had chosen, so
              // one of them can be changed and the pick repeated.
              if (!keep) return;
              keep->show();
              keep->raise();
              keep->activateWindow();
            },
            size, ghost);
        // As in activateInfoBlock, the drawing needs the focus for ESC to reach the pick.
        drawing->setFocus(Qt::OtherFocusReason);
      });
  showOverCanvas(dialog);
}
