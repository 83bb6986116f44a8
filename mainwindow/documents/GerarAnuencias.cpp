// "Gerar Anuências": pick the property's perimeter, show its neighbours and ask for the data
// common to all consent letters, choose the folder, then write one letter per neighbour.
// The neighbour list can be imported, exported and stored from the same dialog.
#include <QPointer>

#include "base/AppTheme.h"
#include "base/LastFolder.h"
#include "base/MrvdFile.h"
#include "base/MrvdMsg.h"
#include "canvas/ConfrontanteLabels.h"
#include "documents/ConfrontantesIO.h"
#include "documents/ProjectDocuments.h"
#include "mainwindow/DialogsOverCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/documents/AnuenciasDialog.h"
#include "mainwindow/documents/ConfrontantesFora.h"
#include "mainwindow/documents/ConfrontantesRoad.h"
#include "mainwindow/documents/DadosDoImovelDesenho.h"
#include "mainwindow/stamps/Proprietarios.h"

namespace {
const QString kBoxTitle = QStringLiteral("Gerar Anuências");
const QString kLine = QStringLiteral("Gerar Anuência(s)");

// The identification block the letters describe: the first one with any property data.
CadCanvas::PropertyInfoBlock chosenBlock(const CadCanvas& c) {
  // Without blocks in the drawing the caller still gets a usable one, blank and on layer 0.
  CadCanvas::PropertyInfoBlock chosen;
  chosen.layer = QStringLiteral("0");
  for (int i = 0; i < int(c.infoBlocks.size()); ++i) {
    const CadCanvas::PropertyInfoBlock b = c.infoBlockAt(i);
    // The first block is the fallback when none holds data. With blocks blank, blank, filled,
    // index 0 is taken first, then index 2 replaces it and the loop stops.
    if (i == 0) chosen = b;
    if (!b.imovel.trimmed().isEmpty() || !b.proprietarios.isEmpty() ||
        !b.municipioComarca.trimmed().isEmpty() || !b.matricula.trimmed().isEmpty()) {
      chosen = b;
      break;
    }
  }
  return chosen;
}

}  // namespace

void MainWindow::activateGerarAnuencias() {
  CadCanvas* c = canvas();
  if (!c) return;
  appendCommand(kLine +
                QStringLiteral(" — clique no perímetro fechado do imóvel principal (precisa já ter "
                               "confrontantes cadastrados em Inserir Confrontantes)"));
  // The pick ends after this function has returned. By then the drawing may be closed, which makes
  // the guarded pointer null, or another may be active; both drop the pick, because
  // finishGerarAnuenciasPick works on canvas().
  QPointer<CadCanvas> guard(c);
  c->startPolylinePick(
      [this, guard](const std::vector<QPointF>& v, const QPointF& click) {
        if (!guard || guard != canvas()) {
          focusCommandLine();
          return;
        }
        finishGerarAnuenciasPick(v, click);
      },
      [] {}, true, false);
  c->setFocus();
}

// Runs the command from the picked perimeter to the written letters. Several steps open a window
// that lets other events run, so c is tested again after them before it is used.
void MainWindow::finishGerarAnuenciasPick(const std::vector<QPointF>& vertices, const QPointF&) {
  QPointer<CadCanvas> c(canvas());
  if (!c) {
    focusCommandLine();
    return;
  }
  auto finish = [this](const QString& line) {
    appendCommand(line);
    focusCommandLine();
  };
  std::vector<QPointF> closed = vertices;
  const bool ok = ensureClosedPerimeter(closed, kBoxTitle);
  if (!c || c != canvas()) return focusCommandLine();
  // A closed perimeter repeats its first vertex, so a triangle A, B, C, A with four points is the
  // smallest one accepted.
  if (!ok || closed.size() < 4)
    return finish(kBoxTitle + QStringLiteral(" — perímetro aberto; nada foi gerado"));
  const std::vector<QPointF> ring(closed.begin(), closed.end() - 1);
  // The object is searched without the closing vertex first and then with it, so geometry held in
  // either form can match.
  int objectIndex = c->objectIndexForGeometry(CadCanvas::Vertices(ring.begin(), ring.end()));
  if (objectIndex < 0)
    objectIndex = c->objectIndexForGeometry(CadCanvas::Vertices(closed.begin(), closed.end()));
  if (objectIndex < 0) {
    MrvdMsg::warning(this, kBoxTitle,
                     QStringLiteral("Não foi possível identificar o objeto do perímetro clicado."));
    return finish(kLine + QStringLiteral(" — objeto não identificado; nada foi gerado"));
  }
  std::vector<CadCanvas::ConfrontanteEntry> list =
      c->confrontantesForPerimeter(ring, objectIndex, true);
  // One code list serves the check for stray entries, the import and the dialog, so all three
  // refer to the same vertices of ring.
  const QStringList codes = perimeterVertexCodes(ring);
  // Entries of this perimeter whose stretch is no longer on it get no letter: named first.
  const QStringList off = ConfrontantesFora::nomeados(*c, ring, objectIndex, codes);
  if (!off.isEmpty()) {
    const bool go =
        ConfrontantesFora::continuarSem(this, kBoxTitle, off, QStringLiteral("sem anuência"));
    if (!c || c != canvas()) return focusCommandLine();
    if (!go)
      return finish(kLine + QStringLiteral(" — confrontante(s) fora do perímetro: ") +
                    off.join(QStringLiteral("; ")) + QStringLiteral("; nada foi gerado"));
    appendCommand(kBoxTitle + QStringLiteral(" — sem anuência, fora do perímetro: ") +
                  off.join(QStringLiteral("; ")));
  }

  // Replaces `list` by a sheet's neighbours bound to this perimeter; false when nothing was read.
  auto importList = [&](QWidget* parent) {
    // Used before the dialog and from inside it, with parent as the owner of the messages. It
    // captures locals by reference, which holds because the dialog also runs within this function.
    const QString path = MrvdFile::getOpenFileName(
        parent, QStringLiteral("Importar lista de confrontantes"), lastUsedFolder(),
        QStringLiteral("Planilha CSV (*.csv);;Todos os arquivos (*.*)"));
    if (path.isEmpty()) return false;
    std::vector<CadCanvas::ConfrontanteEntry> imported;
    QString error;
    QStringList warnings;
    if (!ConfrontantesIO::importCsv(path, codes, imported, &error, &warnings)) {
      MrvdMsg::warning(parent, QStringLiteral("Importar lista"), error);
      return false;
    }
    // The imported entries are tied to this object, and their positions are emptied so that
    // fillTrechoPositions takes them from ring.
    for (CadCanvas::ConfrontanteEntry& e : imported) {
      e.perimeterObjectIndex = objectIndex;
      e.trechoVertexPositions.clear();
    }
    ConfrontanteLabels::fillTrechoPositions(imported, ring);
    // The list is replaced only after a successful read, so a cancelled or failed import leaves
    // the former one in place.
    list = imported;
    if (!warnings.isEmpty())
      MrvdMsg::information(
          parent, QStringLiteral("Importar lista"),
          QStringLiteral("%1 confrontante(s) importado(s), com avisos:\n\n%2")
              .arg(QString::number(imported.size()), warnings.join(QLatin1Char('\n'))));
    appendCommand(kBoxTitle + QStringLiteral(" — %1 confrontante(s) importado(s) de \"%2\"")
                                  .arg(QString::number(imported.size()), path));
    return true;
  };
  // Stores `list` by the neighbours' one road; false when the drawing has gone.
  auto saveList = [&]() {
    if (!c) return false;
    // The final true makes gravar read the label places from the drawing, since these entries did
    // not collect them when a dialog opened.
    ConfrontantesRoad::gravar(*this, *c, objectIndex, list, ring,
                              mapScaleDenominatorFromInfoBlock(), 0, true);
    appendCommand(
        kBoxTitle +
        QStringLiteral(" — lista de %1 confrontante(s) salva no desenho").arg(list.size()));
    return true;
  };

  if (list.empty()) {
    const auto answer = MrvdMsg::question(
        this, kBoxTitle,
        QStringLiteral("Este perímetro ainda não tem confrontantes cadastrados.\n\n"
                       "Importar a lista de uma planilha (CSV)?\n(Ou use \"Inserir "
                       "Confrontantes\".)"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
    // The order of the tests matters: the import runs only after a Yes, and the drawing is checked
    // last because the file window may have outlived it.
    if (answer != QMessageBox::Yes || !importList(this) || !c)
      return finish(
          kLine +
          QStringLiteral(" — nenhum confrontante cadastrado para este perímetro; nada foi gerado"));
    saveList();
  }

  const CadCanvas::PropertyInfoBlock block = chosenBlock(*c);
  QStringList owners;
  for (const CadCanvas::PropertyInfoOwner& o : donosParaDocumentos(c, block))
    if (!o.nome.trimmed().isEmpty()) owners << o.nome.trimmed();
  // A blank identification block: what was typed for this drawing before is offered.
  DadosDoImovel fromBlock = dadosDoBloco(block);
  // dadosDoBloco leaves the owner blank, so the names are joined here. The same record goes to
  // lembrarDadosDoImovel later, where it decides which typed fields are already held by the block
  // and need no keeping.
  fromBlock.proprietario = owners.join(QStringLiteral(" e "));
  const DadosDoImovel kept = completarDadosDoImovel(fromBlock, dadosDoImovelLembrados(c));
  CadCanvas::PropertyInfoBlock offered = block;
  // The remembered values go into a copy that is only shown, so the drawing's own identification
  // block stays as it is.
  aplicarAoBloco(&offered, kept);
  // A remembered owner is used only when the block names none. It comes as one text, so two people
  // remembered as "A e B" make a single list item.
  if (owners.isEmpty() && !kept.proprietario.trimmed().isEmpty())
    owners << kept.proprietario.trimmed();

  AnuenciasDialog dialog(
      list, codes, offered, owners, darkTheme,
      {importList, saveList, [this](const QString& line) { appendCommand(line); }}, this);
  const int result = execOverCanvas(dialog);
  // The drawing may have been closed while the dialog was open.
  if (!c) return finish(kLine + QStringLiteral(" — o desenho foi fechado; nada foi gerado."));
  if (result != QDialog::Accepted) return finish(kBoxTitle + QStringLiteral(" — cancelado."));
  const QString folder = MrvdFile::getExistingDirectory(
      this, QStringLiteral("Gerar Anuência(s) — escolher pasta de destino"));
  // The folder window may also have outlived the drawing, so it is tested again before anything is
  // stored.
  if (!c) return finish(kLine + QStringLiteral(" — o desenho foi fechado; nada foi gerado."));
  if (folder.isEmpty())
    return finish(kLine + QStringLiteral(" — cancelado (nenhuma pasta escolhida)."));

  const AnuenciaHeaderData header = dialog.header();
  dialog.rememberEngineer();
  // Only fields present in the letter header are filled. CEP, CCIR and state stay blank here, and
  // a blank field does not replace what the drawing remembers.
  DadosDoImovel typed;
  typed.imovel = header.imovel;
  typed.proprietario = header.interessados;
  typed.matricula = header.matricula;
  typed.bairro = header.bairro;
  typed.municipioComarca = header.municipioComarca;
  lembrarDadosDoImovel(c, typed, fromBlock);
  // The letter writer receives the object index and not the list, so an import that is still
  // unsaved has to reach the drawing first.
  if (dialog.unsavedImport()) saveList();
  generateAnuenciaFiles(objectIndex, header, folder);
  focusCommandLine();
}
