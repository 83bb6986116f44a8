// "Inserir Proprietários" (also "Editar proprietários..." of the identification block): the
// request window in owners mode over the drawing's owner list, stored as the drawing's
// owners when it is saved.
#include <QPointer>

#include "mainwindow/MainWindow.h"
#include "mainwindow/documents/RequerimentoDialog.h"
#include "mainwindow/stamps/Proprietarios.h"

void MainWindow::activateInserirProprietarios(QWidget* parent, std::function<void()> done,
                                              CadCanvas* target) {
  CadCanvas* c = target ? target : canvas();
  if (!c) return;
  QPointer<CadCanvas> drawing(c);
  Requerimento::Data d = Requerimento::fromJson(c->requerimentoCri);
  d.detentores = proprietariosDoDesenho(c);
  // The window's title and the owners file are named after the property; a request never
  // stored has none yet, the identification block has.
  if (d.imovel.trimmed().isEmpty() && !c->infoBlocks.empty())
    d.imovel = c->infoBlockAt(0).imovel.trimmed();
  QStringList pessoas;
  for (const CadCanvas::PropertyInfoOwner& o : donosDosDetentores(d.detentores))
    pessoas << o.nome + QLatin1Char('|') + o.cpfCnpj;
  auto* dialog = new RequerimentoDialog(d, pessoas, darkTheme, parent ? parent : this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->modoProprietarios();
  instalarBotoesModulo(dialog);
  connect(dialog, &QDialog::accepted, this, [this, dialog, drawing, done] {
    // Stored into the drawing the window was opened on, never the one active now.
    if (!drawing) {
      appendCommand(
          QStringLiteral("Inserir Proprietários — o desenho foi fechado; nada foi salvo."));
      return;
    }
    gravarProprietarios(drawing, dialog->data().detentores);
    appendCommand(
        QStringLiteral(
            "Inserir Proprietários — %1 proprietário(s) salvos no desenho (salve o arquivo .mrvd)")
            .arg(dialog->data().detentores.size()));
    if (done) done();
  });
  dialog->setWindowModality(Qt::WindowModal);
  dialog->show();
}
