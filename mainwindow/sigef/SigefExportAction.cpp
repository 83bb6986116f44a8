/*
 * Exports the table window to a spreadsheet and then teaches the auto-fill memory from the same
 * data. A button click reaches exportFromWindow, which copies the identification widgets into a
 * plain record, stops if validation reports pending items, and hands the table and the record to
 * the main window for writing. Learning starts after a successful export: the memory is loaded,
 * fed with the table rows and that same record, and saved. A failure there is reported in the
 * command history and leaves the finished export as it is.
 */
#include "mainwindow/sigef/SigefExportAction.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

#include <vector>

#include "base/MrvdMsg.h"
#include "mainwindow/MainWindow.h"
#include "sigef/SigefAutofill.h"
#include "sigef/SigefExport.h"
#include "sigef/SigefValidation.h"

namespace {

// Item data roles read by exportedRows. These numbers must equal the ones used where the data is
// stored: an item holding nothing under the role gives an empty text, with no error.
constexpr int kLayerRole = Qt::UserRole + 178;
constexpr int kNeighbourRole = Qt::UserRole + 179;

// A null widget pointer reads as empty text, so identification needs no checks of its own.
QString shown(const QComboBox* c) {
  return c ? c->currentText() : QString();
}
QString shown(const QLineEdit* e) {
  return e ? e->text() : QString();
}

SigefExport::IdentificationData identification(const SigefTableParts& p) {
  SigefExport::IdentificationData d;
  d.naturezaServico = shown(p.naturezaServico);
  d.tipoPessoa = shown(p.tipoPessoa);
  d.nome = shown(p.nome);
  d.cpfCnpj = shown(p.cpfCnpj);
  d.denominacao = shown(p.denominacao);
  d.situacao = shown(p.situacao);
  d.naturezaArea = shown(p.naturezaArea);
  d.codigoImovel = shown(p.codigoImovel);
  d.cns = shown(p.cns);
  d.tipoIdentificacao = shown(p.tipoIdentificacao);
  d.valorIdentificacao = shown(p.valorIdentificacao);
  d.municipios = shown(p.municipios);
  d.parcelaNumero = shown(p.parcelaNumero);
  d.lado = shown(p.lado);
  return d;
}

std::vector<SigefAutofill::LinhaExportada> exportedRows(QTableWidget* table,
                                                        const QStringList& headers) {
  // Columns are found by header text, so a renamed or missing header gives index -1 and empty
  // texts instead of data from a wrong column. A cell that never received an item is null as well.
  auto item = [&](int row, const char* header) -> QTableWidgetItem* {
    const int c = int(headers.indexOf(QString::fromUtf8(header)));
    return c < 0 ? nullptr : table->item(row, c);
  };
  auto cell = [&](int row, const char* header) {
    const QTableWidgetItem* it = item(row, header);
    return it ? it->text().trimmed() : QString();
  };
  auto role = [&](int row, const char* header, int r) {
    const QTableWidgetItem* it = item(row, header);
    return it ? it->data(r).toString() : QString();
  };
  std::vector<SigefAutofill::LinhaExportada> rows;
  rows.reserve(std::size_t(table->rowCount()));
  for (int r = 0; r < table->rowCount(); ++r) {
    SigefAutofill::LinhaExportada l;
    l.vertice = cell(r, "Vértice");
    l.metodo = cell(r, "Método Posicionamento");
    l.tipoLimite = cell(r, "Tipo Limite");
    l.camada = role(r, "Tipo Limite", kLayerRole);
    l.confrontante = role(r, "Descritivo", kNeighbourRole);
    l.cns = cell(r, "CNS");
    l.matricula = cell(r, "Matrícula");
    l.descritivo = cell(r, "Descritivo");
    rows.push_back(l);
  }
  return rows;
}

SigefAutofill::IdentExportada exportedIdentification(const SigefExport::IdentificationData& d) {
  SigefAutofill::IdentExportada i;
  i.naturezaServico = d.naturezaServico;
  i.tipoPessoa = d.tipoPessoa;
  i.nome = d.nome;
  i.cpfCnpj = d.cpfCnpj;
  i.situacao = d.situacao;
  i.naturezaArea = d.naturezaArea;
  i.cns = d.cns;
  i.tipoIdentificacao = d.tipoIdentificacao;
  i.municipios = d.municipios;
  i.lado = d.lado;
  return i;
}

void exportFromWindow(SigefTableParts& parts, MainWindow* window) {
  if (!window || !parts.dialog || !parts.table) return;
  const SigefExport::IdentificationData data = identification(parts);
  const QStringList pending = SigefValidation::validateIdentification(data);
  if (!pending.isEmpty()) {
    MrvdMsg::warning(
        parts.dialog, QStringLiteral("Exportar ODS (SIGEF) — Identificação"),
        QStringLiteral(
            "A aba Identificação tem pendências (mesma verificação da extensão oficial do "
            "SIGEF):\n\n• ") +
            pending.join(QStringLiteral("\n• ")));
    window->appendCommand(
        QStringLiteral("Exportar ODS (SIGEF) — %1 pendência(s) na aba Identificação")
            .arg(pending.size()));
    return;
  }
  // On false neither the edited flag nor the memory changes, so a failed export teaches nothing.
  if (!window->exportSigefOdsFromTable(parts.table, parts.headers, data)) return;
  parts.userEdited = false;  // what was typed is in the written file now

  // The memory learns only from a file it could read: an empty memory saved over an
  // unreadable file would wipe everything earlier exports taught.
  bool unreadable = false;
  SigefAutofill::Memoria memoria = SigefAutofill::Memoria::carregar(QString(), &unreadable);
  if (unreadable) {
    window->appendCommand(
        QStringLiteral("Exportar ODS (SIGEF) — a memória do preenchimento automático não pôde ser "
                       "lida; nada foi aprendido"));
    return;
  }
  // The rows are read from the table at this point, while the identification is the snapshot that
  // was validated and exported.
  SigefAutofill::aprender(memoria, exportedRows(parts.table, parts.headers),
                          exportedIdentification(data));
  QString error;
  if (!memoria.salvar(QString(), &error)) {
    window->appendCommand(QStringLiteral("Exportar ODS (SIGEF) — não foi possível gravar a memória "
                                         "do preenchimento automático: ") +
                          error);
    return;
  }
  window->appendCommand(
      QStringLiteral("Exportar ODS (SIGEF) — preenchimento automático aprendeu com esta planilha"));
}

}  // namespace

void installSigefExportAction(const std::shared_ptr<SigefTableParts>& parts, MainWindow* window,
                              QPushButton* button) {
  if (!parts || !button) return;
  QPointer<MainWindow> guardedWindow(window);
  const std::weak_ptr<SigefTableParts> weak = parts;
  // The connection lives as long as the button, so a shared pointer captured here would keep the
  // parts alive with it. The weak pointer is locked for the length of one click, and the guarded
  // window turns null once destroyed, which exportFromWindow checks first.
  QObject::connect(button, &QPushButton::clicked, button, [weak, guardedWindow] {
    if (const std::shared_ptr<SigefTableParts> p = weak.lock()) exportFromWindow(*p, guardedWindow);
  });
}
