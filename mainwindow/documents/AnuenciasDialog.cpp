// The consent letters' common-data dialog: its form, the neighbour table and its buttons.
#include "mainwindow/documents/AnuenciasDialog.h"

#include <QCheckBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>

#include "base/AppTheme.h"
#include "base/LastFolder.h"
#include "base/MrvdFile.h"
#include "base/MrvdMsg.h"
#include "documents/ConfrontantesIO.h"
#include "documents/ProjectDocuments.h"

namespace {

const QString kBoxTitle = QStringLiteral("Gerar Anuências");
const QColor kMissing(0xe5, 0x48, 0x4d);

QString codeOf(const QStringList& codes, int k) {
  return k >= 1 && k <= codes.size() ? codes[k - 1] : QString::number(k);
}

}  // namespace

AnuenciasDialog::AnuenciasDialog(const std::vector<CadCanvas::ConfrontanteEntry>& list,
                                 const QStringList& codes,
                                 const CadCanvas::PropertyInfoBlock& block,
                                 const QStringList& owners, bool darkTheme, ListActions actions,
                                 QWidget* parent)
    : QDialog(parent), list_(list), codes_(codes), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("anuenciasDialog"));
  setStyleSheet(panelDialogStyleSheet(darkTheme));
  setWindowTitle(
      QStringLiteral("Gerar Anuências — %1 confrontante(s) — dados comuns").arg(list.size()));
  setMinimumWidth(980);
  form_ = new QFormLayout(this);
  summary_ = new QLabel(this);
  summary_->setObjectName(QStringLiteral("anuenciasResumo"));
  summary_->setTextFormat(Qt::RichText);
  form_->addRow(summary_);
  table_ = new QTableWidget(0, 4, this);
  table_->setObjectName(QStringLiteral("anuenciasTabela"));
  table_->setHorizontalHeaderLabels({QStringLiteral("Trecho"), QStringLiteral("Confrontante(s)"),
                                     QStringLiteral("CPF/CNPJ"), QStringLiteral("Imóvel")});
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table_->setWordWrap(true);
  table_->verticalHeader()->hide();
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionMode(QAbstractItemView::NoSelection);
  form_->addRow(table_);
  addListButtons();
  QSettings& settings = *MrvdFile::settings();
  interessados_ = addLine(QStringLiteral("Interessados (donos do imóvel principal):"),
                          owners.join(QStringLiteral(" e ")));
  imovel_ = addLine(QStringLiteral("Imóvel:"), block.imovel);
  matricula_ = addLine(QStringLiteral("Matrícula:"), block.matricula);
  bairro_ = addLine(QStringLiteral("Bairro:"), block.localizacao);
  municipio_ = addLine(QStringLiteral("Município/Comarca:"), block.municipioComarca);
  titulo_ = addLine(QStringLiteral("Engenheiro (título):"),
                    settings.value("Profissional/titulo").toString(),
                    QStringLiteral("ex.: Engenheiro Agrimensor"));
  nome_ =
      addLine(QStringLiteral("Engenheiro (nome):"), settings.value("Profissional/nome").toString(),
              QStringLiteral("Nome do responsável técnico"));
  crea_ = addLine(QStringLiteral("CREA:"), settings.value("Profissional/crea").toString(),
                  QStringLiteral("ex.: 0000000000/D"));
  incra_ = addLine(QStringLiteral("Código INCRA:"),
                   codigoIncraLimpo(settings.value("Profissional/codigoIncra").toString()),
                   QStringLiteral("só o código: XPTO, ABCD..."));
  remember_ = new QCheckBox(QStringLiteral("Lembrar dados do engenheiro neste computador"), this);
  remember_->setChecked(true);
  form_->addRow(QString(), remember_);
  cidade_ = addLine(QStringLiteral("Cidade/UF (assinatura):"), block.municipioComarca);
  const QDate today = QDate::currentDate();
  data_ = addLine(QStringLiteral("Data (assinatura):"),
                  QStringLiteral("%1 de %2 de %3")
                      .arg(QString::number(today.day()), mesesPortugues().value(today.month() - 1),
                           QString::number(today.year())));
  timbrado_ = new QLineEdit(this);
  timbrado_->setReadOnly(true);
  timbrado_->setPlaceholderText(QStringLiteral("(sem timbrado)"));
  auto* chooseImage = new QPushButton(QStringLiteral("Escolher imagem..."), this);
  auto* imageRow = new QHBoxLayout;
  imageRow->addWidget(timbrado_, 1);
  imageRow->addWidget(chooseImage);
  form_->addRow(QStringLiteral("Timbrado (opcional):"), imageRow);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Gerar"));
  form_->addRow(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(chooseImage, &QPushButton::clicked, this, [this] {
    const QString path =
        MrvdFile::getOpenFileName(this, QStringLiteral("Escolher timbrado"), QString(),
                                  QStringLiteral("Imagens (*.png *.jpg *.jpeg *.bmp)"));
    if (!path.isEmpty()) timbrado_->setText(path);
  });
  refresh();
  adjustSize();
  QTimer::singleShot(0, this, [this] { fitToScreen(); });
}

QLineEdit* AnuenciasDialog::addLine(const QString& label, const QString& text,
                                    const QString& placeholder) {
  auto* e = new QLineEdit(text, this);
  e->setPlaceholderText(placeholder);
  form_->addRow(label, e);
  return e;
}

void AnuenciasDialog::addListButtons() {
  auto* listButtons = new QHBoxLayout;
  auto* importButton = new QPushButton(QStringLiteral("Importar lista..."), this);
  importButton->setToolTip(
      QStringLiteral("Lê a lista de uma planilha CSV — a mesma do Inserir Confrontantes"));
  auto* exportButton = new QPushButton(QStringLiteral("Exportar lista..."), this);
  exportButton->setToolTip(QStringLiteral("Grava esta lista numa planilha CSV (abre no Excel)"));
  auto* saveButton = new QPushButton(QStringLiteral("Salvar lista"), this);
  saveButton->setToolTip(QStringLiteral(
      "Grava esta lista no desenho (o Inserir Confrontantes passa a mostrar ela, e os "
      "nomes no mapa são atualizados)"));
  listButtons->addWidget(importButton);
  listButtons->addWidget(exportButton);
  listButtons->addWidget(saveButton);
  listButtons->addStretch();
  form_->addRow(listButtons);
  connect(importButton, &QPushButton::clicked, this, [this] {
    if (!actions_.importList(this)) return;
    unsavedImport_ = true;
    refresh();
  });
  connect(exportButton, &QPushButton::clicked, this, [this] {
    const QString path =
        MrvdFile::getSaveFileName(this, QStringLiteral("Exportar lista de confrontantes"),
                                  lastUsedFolder() + QStringLiteral("/Confrontantes.csv"),
                                  QStringLiteral("Planilha CSV (*.csv)"));
    if (path.isEmpty()) return;
    QString error;
    if (!ConfrontantesIO::exportCsv(path, list_, codes_, &error))
      MrvdMsg::warning(this, QStringLiteral("Exportar lista"), error);
    else
      actions_.note(kBoxTitle + QStringLiteral(" — lista exportada para \"%1\"").arg(path));
  });
  connect(saveButton, &QPushButton::clicked, this, [this] {
    if (!actions_.saveList()) return;
    unsavedImport_ = false;
    refresh();
  });
}

MainWindow::AnuenciaHeaderData AnuenciasDialog::header() const {
  MainWindow::AnuenciaHeaderData header;
  header.interessados = interessados_->text();
  header.imovel = imovel_->text();
  header.matricula = matricula_->text();
  header.bairro = bairro_->text();
  header.municipioComarca = municipio_->text();
  header.engenheiroTitulo = titulo_->text();
  header.engenheiroNome = nome_->text();
  header.crea = crea_->text();
  header.codigoIncra = incra_->text();
  header.cidadeUf = cidade_->text();
  header.data = data_->text();
  header.timbrado = timbrado_->text();
  return header;
}

void AnuenciasDialog::rememberEngineer() const {
  if (!remember_->isChecked()) return;
  QSettings& settings = *MrvdFile::settings();
  settings.setValue("Profissional/titulo", titulo_->text().trimmed());
  settings.setValue("Profissional/nome", nome_->text().trimmed());
  settings.setValue("Profissional/crea", crea_->text().trimmed());
  settings.setValue("Profissional/codigoIncra", codigoIncraLimpo(incra_->text()));
}

void AnuenciasDialog::fitTable() {
  table_->resizeRowsToContents();
  int h = table_->horizontalHeader()->height() + 2 * table_->frameWidth() + 2;
  for (int r = 0; r < std::min(table_->rowCount(), 12); ++r) h += table_->rowHeight(r);
  table_->setMinimumHeight(h);
  table_->setMaximumHeight(table_->rowCount() > 12 ? h : 16777215);
}

void AnuenciasDialog::refresh() {
  const std::vector<CadCanvas::ConfrontanteEntry>& list = list_;
  table_->setRowCount(int(list.size()));
  int missing = 0;
  for (int i = 0; i < int(list.size()); ++i) {
    const CadCanvas::ConfrontanteEntry& e = list[std::size_t(i)];
    const QStringList names = CadCanvas::ConfrontanteEntry::splitSemicolon(e.nome);
    const QStringList docs = CadCanvas::ConfrontanteEntry::splitSemicolon(e.cpfCnpj);
    auto cell = [&](int column, const QString& text, bool counted) {
      auto* item =
          new QTableWidgetItem(text.isEmpty() && counted ? QStringLiteral("(falta)") : text);
      if (text.isEmpty() && counted) {
        item->setForeground(kMissing);
        ++missing;
      }
      table_->setItem(i, column, item);
    };
    cell(0,
         QStringLiteral("%1 → %2").arg(codeOf(codes_, e.vertexStart), codeOf(codes_, e.vertexEnd)),
         false);
    QString people = names.join(QStringLiteral("; "));
    if (e.tipoPessoa == 1 && names.size() > 1)
      people =
          QStringLiteral("%1 (repr.: %2)").arg(names[0], names.mid(1).join(QStringLiteral("; ")));
    cell(1, names.isEmpty() ? QString() : people, true);
    cell(2, docs.isEmpty() ? QString() : docs.join(QStringLiteral("; ")), true);
    cell(3, e.imovelDescricao(), false);
  }
  fitTable();
  summary_->setText(
      QStringLiteral("<b>Confrontantes (%1):</b>%2%3")
          .arg(QString::number(list.size()),
               missing > 0
                   ? QStringLiteral(" <span style='color:#e5484d'>%1 campo(s) faltando</span>")
                         .arg(missing)
                   : QString(),
               unsavedImport_ ? QStringLiteral(" <span style='color:#f2994a'>— lista importada, "
                                               "ainda não salva no desenho</span>")
                              : QString()));
}

// Once laid out: the table's rows at their height, the dialog within the window's screen.
void AnuenciasDialog::fitToScreen() {
  if (layout()) layout()->activate();
  fitTable();
  adjustSize();
  QWidget* window = parentWidget();
  if (QScreen* s = window ? window->screen() : screen()) {
    const QRect area = s->availableGeometry();
    resize(std::min(width(), int(area.width() * 0.95)),
           std::min(height(), int(area.height() * 0.92)));
    move(area.x() + area.width() / 2 - width() / 2, area.y() + area.height() / 2 - height() / 2);
  }
}
