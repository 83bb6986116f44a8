// "IMÓVEL EM FOCO": the data of one parcel beside the map pane, its page on the SIGEF site,
// its import through the browser and the memorial and plan that import stores.
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QUrl>

#include <cmath>

#include "mainwindow/MainWindow.h"
#include "mainwindow/bases/BasesInterno.h"
#include "mainwindow/bases/BasesJanela.h"
#include "mainwindow/bases/ParcelSelectionPreviewWidget.h"
#include "sigef/SigefBase.h"

using namespace BasesInterno;

// Fills the side panel for one parcel and offers what can be done with it: open its page, import
// it, and open the PDFs the import leaves on disk. showParcelInFocus stores the parcel's code and
// name in the shared context, and the other operations work from those, so it must run before
// them. The document buttons follow the files on disk: a path is built from code and name, and its
// button is enabled once that file exists. The import goes through a replaceable function returned
// by reference, so assigning to it changes what later calls run.
std::function<void(MainWindow*, const QString&, const QString&)>& BasesInterno::carregarSigef() {
  static std::function<void(MainWindow*, const QString&, const QString&)> f =
      [](MainWindow* main, const QString& code, const QString& name) {
        if (main) main->startSigefCsvDownload(code, name);
      };
  return f;
}

namespace {

// Appends one label and value pair as the last row. The value starts from the application font,
// and the fixed-width variant replaces only the families, so its size stays that of the other
// rows.
void addFocusRow(QTableWidget* table, const QString& label, const QString& value, bool bold,
                 bool mono) {
  const int row = table->rowCount();
  table->insertRow(row);
  auto* l = new QTableWidgetItem(label);
  l->setForeground(QColor(0x6b, 0x76, 0x80));
  auto* v = new QTableWidgetItem(value);
  QFont f = QApplication::font();
  if (bold) f.setWeight(QFont::Bold);
  if (mono) {
    f.setFamilies(monoFont().families());
    f.setStyleHint(QFont::Monospace);
  }
  v->setFont(f);
  // Tooltips render text that looks like HTML, so the value is converted to show its characters
  // literally.
  v->setToolTip(Qt::convertFromPlainText(value));
  table->setItem(row, 0, l);
  table->setItem(row, 1, v);
}

// Builds folder/Memorial_file.pdf or folder/Planta_file.pdf from the parcel in focus. Folder and
// file name come from the main window, so the path is empty once that is gone.
QString documentPath(const BasesPtr& ctx, const QString& kind) {
  if (!ctx->main) return QString();
  const QString folder = ctx->main->sigefPastaImovel(ctx->foco.name, ctx->foco.sigefCode);
  const QString file = ctx->main->sigefNomeArquivo(ctx->foco.name, ctx->foco.sigefCode);
  return folder + QStringLiteral("/%1_").arg(kind) + file + QStringLiteral(".pdf");
}

// The button is enabled only when the file is there, and its tooltip then shows the path; an empty
// path always disables it and shows the waiting text.
void setDocumentButton(QPushButton* button, const QString& path, const QString& waiting) {
  if (!button) return;
  const bool exists = !path.isEmpty() && QFileInfo::exists(path);
  button->setEnabled(exists);
  button->setToolTip(exists ? Qt::convertFromPlainText(QDir::toNativeSeparators(path)) : waiting);
}

const QString kMemorialWait =
    QStringLiteral("Disponível depois do Carregar SIGEF (o memorial vem junto com os CSV)");
const QString kPlantaWait =
    QStringLiteral("Disponível depois do Carregar SIGEF (a planta vem junto com os CSV)");

}  // namespace

void showParcelInFocus(const BasesPtr& ctx, int i) {
  ParcelSelectionPreviewWidget* preview = ctx->preview;
  QTableWidget* table = ctx->focus;
  if (!preview || !table) return;
  // An index outside the polygons becomes -1, which means no parcel: the table is hidden, the
  // texts are cleared and the four buttons are disabled.
  if (i < 0 || i >= int(preview->polygons.size())) i = -1;
  ctx->foco.index = i;
  table->setVisible(i >= 0);
  if (ctx->focusEmpty) ctx->focusEmpty->setVisible(i < 0);
  table->setRowCount(0);
  // Cleared before the early return, so that with no parcel in focus the import and the poll find
  // an empty code and do nothing.
  ctx->foco.sigefCode.clear();
  ctx->foco.name.clear();
  const QList<QPushButton*> buttons{ctx->pageButton, ctx->loadSigefButton, ctx->memorialButton,
                                    ctx->plantaButton};
  if (i < 0) {
    if (ctx->focusState) ctx->focusState->clear();
    if (ctx->focusNote) ctx->focusNote->clear();
    for (QPushButton* b : buttons)
      if (b) b->setEnabled(false);
    return;
  }
  const SelectablePolygon& p = preview->polygons[std::size_t(i)];
  const auto& ring = p.utmRing;
  double area = 0, perimeter = 0;
  if (ring.size() > 2) {
    area = ringArea(ring);
    // The modulo adds the edge from the last vertex back to the first. In a ring that repeats its
    // first vertex that edge is zero long: (0,0), (4,0), (4,3), (0,0) gives 4 + 3 + 5 + 0 = 12.
    for (std::size_t k = 0; k < ring.size(); ++k) {
      const QPointF d = ring[(k + 1) % ring.size()] - ring[k];
      perimeter += std::hypot(d.x(), d.y());
    }
  }
  const QString name = parcelDisplayName(p);
  addFocusRow(table, QStringLiteral("Denominação"), name, true, false);
  const QString certified = detailField(p.details, QStringLiteral("Área certificada"));
  // The certified figure, when the details hold one, is shown as written, followed by the area
  // computed from the ring.
  addFocusRow(table, QStringLiteral("Área"),
              (certified.isEmpty() ? QString() : certified + QStringLiteral(" · ")) +
                  ctx->locale.toString(area, 'f', 2) + QStringLiteral(" m²"),
              false, true);
  // The last vertex is taken as the repeat of the first, so a ring of five points reads as 4
  // vértices; a ring of fewer than two reads as 0.
  addFocusRow(table, QStringLiteral("Perímetro"),
              ctx->locale.toString(perimeter, 'f', 2) +
                  QStringLiteral(" m · %1 vértices").arg(ring.size() >= 2 ? ring.size() - 1 : 0),
              false, true);
  addFocusRow(table, QStringLiteral("Base"), p.baseName, false, false);
  // The label gets a row only when it adds something to the name already shown.
  if (!p.label.isEmpty() && p.label != name)
    addFocusRow(table, QStringLiteral("Código/Rótulo"), p.label, false, true);
  for (const char* key : {"Natureza", "Situação", "Status", "Matrícula", "Transcrição",
                          "CNS do cartório", "Data do registro", "Código do imóvel",
                          "Código do município", "RT", "Data de submissão", "Data de aprovação"}) {
    const QString label = QString::fromUtf8(key);
    const QString value = detailField(p.details, label);
    if (value.isEmpty()) continue;
    const bool mono = label.startsWith(QLatin1String("Código")) ||
                      label.startsWith(QLatin1String("Matr")) ||
                      label.startsWith(QLatin1String("CNS"));
    addFocusRow(table, label, value, false, mono);
  }
  // The code found in the details decides the rest of the panel: without one the page, import and
  // document buttons all stay disabled.
  const QString uuid = SigefBase::extractSigefUuid(p.details);
  if (!uuid.isEmpty()) addFocusRow(table, QStringLiteral("Código SIGEF"), uuid, false, true);
  table->resizeRowsToContents();
  if (ctx->focusState)
    ctx->focusState->setText(
        p.selected ? QStringLiteral("<span style='color:#2e7d32'>● marcado para importar</span>")
                   : QStringLiteral("<span style='color:#888'>○ não marcado</span>"));
  // Code and name must be stored before the document buttons are set, because documentPath reads
  // them from the context.
  ctx->foco.sigefCode = uuid;
  ctx->foco.name = name;
  if (ctx->pageButton) ctx->pageButton->setEnabled(!uuid.isEmpty());
  if (ctx->loadSigefButton) ctx->loadSigefButton->setEnabled(!uuid.isEmpty());
  if (!uuid.isEmpty()) {
    if (ctx->focusNote)
      ctx->focusNote->setText(
          QStringLiteral("Carregar SIGEF traz vértices, limites e confrontantes (com o login do "
                         "navegador) e guarda memorial e planta em Downloads › SIGEF › imóvel."));
    setDocumentButton(ctx->memorialButton, documentPath(ctx, QStringLiteral("Memorial")),
                      kMemorialWait);
    setDocumentButton(ctx->plantaButton, documentPath(ctx, QStringLiteral("Planta")), kPlantaWait);
  } else {
    if (ctx->focusNote)
      ctx->focusNote->setText(
          QStringLiteral("Esta base não tem página no SIGEF (só o perímetro)."));
    setDocumentButton(ctx->memorialButton, QString(), kMemorialWait);
    setDocumentButton(ctx->plantaButton, QString(), kPlantaWait);
  }
  if (QTableWidget* list = ctx->list) {
    // The row is selected from code here, so the list's own signals are held back; otherwise its
    // current cell change could lead back into this function.
    const QSignalBlocker block(list);
    list->selectRow(i);
  }
}

// Looks for PDFs that reached the disk after the parcel was shown. Only a disabled button whose
// file now exists is touched, so a call can enable a button but never disable one.
void pollParcelDocuments(const BasesPtr& ctx) {
  if (ctx->foco.sigefCode.isEmpty()) return;
  const QString memorial = documentPath(ctx, QStringLiteral("Memorial"));
  const QString planta = documentPath(ctx, QStringLiteral("Planta"));
  if (ctx->memorialButton && !ctx->memorialButton->isEnabled() && QFileInfo::exists(memorial))
    setDocumentButton(ctx->memorialButton, memorial, kMemorialWait);
  if (ctx->plantaButton && !ctx->plantaButton->isEnabled() && QFileInfo::exists(planta))
    setDocumentButton(ctx->plantaButton, planta, kPlantaWait);
}

// An empty address means there is no page to open, and the click does nothing.
void openParcelPage(const BasesPtr& ctx) {
  const QString url = SigefBase::buildSigefDetailUrl(ctx->foco.sigefCode);
  if (!url.isEmpty()) QDesktopServices::openUrl(QUrl(url));
}

// Needs a parcel with a code, and skips the call when the replaceable function has been set empty.
void loadFocusedFromSigef(const BasesPtr& ctx) {
  if (ctx->foco.sigefCode.isEmpty()) return;
  if (auto& f = carregarSigef()) f(ctx->main, ctx->foco.sigefCode, ctx->foco.name);
}

void openParcelMemorial(const BasesPtr& ctx) {
  const QString path = documentPath(ctx, QStringLiteral("Memorial"));
  if (!path.isEmpty()) QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void openParcelPlanta(const BasesPtr& ctx) {
  const QString path = documentPath(ctx, QStringLiteral("Planta"));
  if (!path.isEmpty()) QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
