/*
 * Collects the choices for one import and leaves them in public widgets that the caller reads
 * after the dialog is accepted. Choosing a file sets its field and then offers its path to the
 * search for sibling files, which fills fields still empty. The fields' textChanged signals carry
 * the rest: they enable the import button once both required files are set, and reload the stretch
 * lists whenever the vertices file changes.
 */
#include "mainwindow/sigefimport/SigefImportDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "base/MrvdFile.h"
#include "mainwindow/sigefimport/SigefSiblingPaths.h"
#include "sigef/SigefImport.h"

namespace {
const QString kCsvFilter = QStringLiteral("CSV (*.csv);;Todos os arquivos (*.*)");
const QString kPdfFilter = QStringLiteral("PDF (*.pdf);;Todos os arquivos (*.*)");
}  // namespace

SigefImportDialog::SigefImportDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Importar SIGEF"));
  setModal(true);
  setMinimumWidth(580);
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  layout->addLayout(form);

  // Each row holds the address of a member pointer, so the loop below can create the line edit and
  // store it in that member.
  const struct {
    const char* label;
    const QString* filter;
    const char* name;
    QLineEdit** field;
  } rows[] = {
      {"Vértices (.csv)", &kCsvFilter, "sigefVertices", &vertices},
      {"Limites (.csv)", &kCsvFilter, "sigefLimites", &limites},
      {"Polígono (.csv) — opcional", &kCsvFilter, "sigefPoligono", &poligono},
      {"Memorial Descritivo (.pdf) — opcional", &kPdfFilter, "sigefMemorial", &memorial},
  };
  for (const auto& r : rows) {
    const QString label = QString::fromUtf8(r.label);
    QWidget* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    *r.field = new QLineEdit(row);
    (*r.field)->setReadOnly(true);
    (*r.field)->setObjectName(QString::fromLatin1(r.name));
    h->addWidget(*r.field, 1);
    auto* browse = new QPushButton(QStringLiteral("Procurar..."), row);
    browse->setObjectName(QString::fromLatin1(r.name) + QStringLiteral("Procurar"));
    browse->setFixedWidth(100);
    h->addWidget(browse);
    // The click comes after the constructor has returned and the table of rows is gone, so the
    // lambda captures copies and no reference to r.
    QLineEdit* field = *r.field;
    const QString filter = *r.filter;
    connect(browse, &QPushButton::clicked, this, [this, field, label, filter] {
      QString selected = QStringLiteral("Todos os arquivos (*.*)");
      const QString path = MrvdFile::getOpenFileName(
          this, label, QStandardPaths::writableLocation(QStandardPaths::DesktopLocation), filter,
          &selected);
      if (path.isEmpty()) return;
      // The field is set before chosen() runs, so the search for siblings sees the new path and
      // finds this field already filled.
      field->setText(path);
      chosen(path);
    });
    form->addRow(label + QLatin1Char(':'), row);
  }

  // A blank name is accepted here; importSigef replaces it with the same default.
  camada = new QLineEdit(QStringLiteral("SIGEF_Importados"), this);
  camada->setObjectName(QStringLiteral("sigefCamada"));
  camada->setPlaceholderText(QStringLiteral("SIGEF_Importados (padrão, se deixar em branco)"));
  form->addRow(QStringLiteral("Nome da camada:"), camada);
  confrontantes = new QCheckBox(
      QStringLiteral("Mostrar confrontantes no desenho (texto vermelho, entre os pontos)"), this);
  confrontantes->setObjectName(QStringLiteral("sigefConfrontantes"));
  confrontantes->setChecked(true);
  form->addRow(confrontantes);
  trecho =
      new QCheckBox(QStringLiteral("Importar apenas um trecho (de um vértice até outro)"), this);
  trecho->setObjectName(QStringLiteral("sigefTrecho"));
  form->addRow(trecho);

  QWidget* stretch = new QWidget(this);
  auto* sh = new QHBoxLayout(stretch);
  sh->setContentsMargins(0, 0, 0, 0);
  sh->addWidget(new QLabel(QStringLiteral("De:"), stretch));
  de = new QComboBox(stretch);
  de->setObjectName(QStringLiteral("sigefDe"));
  sh->addWidget(de, 1);
  sh->addWidget(new QLabel(QStringLiteral("Até:"), stretch));
  ate = new QComboBox(stretch);
  ate->setObjectName(QStringLiteral("sigefAte"));
  sh->addWidget(ate, 1);
  // Matches the unticked box above. toggled fires on a change, so it would not set this first
  // state.
  stretch->setEnabled(false);
  form->addRow(QStringLiteral("Trecho:"), stretch);
  connect(trecho, &QCheckBox::toggled, stretch, &QWidget::setEnabled);

  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  importar = box->button(QDialogButtonBox::Ok);
  importar->setText(QStringLiteral("Importar"));
  importar->setObjectName(QStringLiteral("primaryButton"));
  // Disabled by hand because the required fields start empty and no textChanged has fired yet.
  importar->setEnabled(false);
  layout->addWidget(box);
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // textChanged also fires for setText on a read-only field, so files filled in by chosen() enable
  // the button just as a chosen one does.
  auto ready = [this] {
    importar->setEnabled(!vertices->text().isEmpty() && !limites->text().isEmpty());
  };
  connect(vertices, &QLineEdit::textChanged, this, ready);
  connect(limites, &QLineEdit::textChanged, this, ready);
  connect(vertices, &QLineEdit::textChanged, this, [this] { fillStretchLists(); });
}

// Fills empty fields and leaves the others alone, so a file the user has picked is never replaced
// by a sibling. Setting the text here does not call chosen() again, but a newly filled vertices
// field does reload the stretch lists.
void SigefImportDialog::chosen(const QString& path) {
  const SigefSiblingPaths found = discoverSigefSiblings(
      path, {vertices->text(), limites->text(), poligono->text(), memorial->text()});
  const std::pair<QLineEdit*, QString> fill[] = {{vertices, found.verticesCsv},
                                                 {limites, found.limitesCsv},
                                                 {poligono, found.poligonoCsv},
                                                 {memorial, found.memorialPdf}};
  for (const auto& [field, value] : fill)
    if (field->text().isEmpty() && !value.isEmpty()) field->setText(value);
}

void SigefImportDialog::fillStretchLists() {
  // Cleared before any early return, so codes of the previous file cannot remain. When the file
  // cannot be read both lists stay empty without a message here; importSigef then ignores the
  // stretch and reports the error when it parses the file itself.
  de->clear();
  ate->clear();
  const QString path = vertices->text();
  if (path.isEmpty()) return;
  // Parsed just for the codes and then dropped; the import reads the file again.
  SigefImport::Result scratch;
  if (!SigefImport::parseVerticesCsv(path, scratch)) return;
  QStringList codes;
  codes.reserve(scratch.vertices.size());
  for (const SigefImport::Vertex& v : scratch.vertices) codes << v.codigo;
  de->addItems(codes);
  ate->addItems(codes);
  // The first list starts at its first entry, so the suggested stretch runs over the whole file:
  // with the codes A, B, C and D it is A to D.
  if (ate->count() > 0) ate->setCurrentIndex(ate->count() - 1);
}
