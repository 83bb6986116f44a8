// "Gerar Anuências": pick the property's perimeter, show its neighbours and ask for the data
// common to all consent letters, choose the folder, then write one letter per neighbour.
// The neighbour list can be imported, exported and stored from the same dialog.
#include <QCheckBox>
#include <QDate>
#include <QDialog>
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
#include <cmath>

#include "base/AppTheme.h"
#include "base/LastFolder.h"
#include "base/MrvdFile.h"
#include "base/MrvdMsg.h"
#include "canvas/ConfrontanteLabels.h"
#include "documents/ConfrontantesIO.h"
#include "documents/ProjectDocuments.h"
#include "mainwindow/DialogsOverCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/documents/ConfrontantesRoad.h"
#include "mainwindow/stamps/Proprietarios.h"

namespace {
const QString kBoxTitle = QStringLiteral("Gerar Anuências");
const QString kLine = QStringLiteral("Gerar Anuência(s)");
const QColor kMissing(0xe5, 0x48, 0x4d);

QString codeOf(const QStringList& codes, int k) {
  return k >= 1 && k <= codes.size() ? codes[k - 1] : QString::number(k);
}

// The identification block the letters describe: the first one with any property data.
CadCanvas::PropertyInfoBlock chosenBlock(const CadCanvas& c) {
  CadCanvas::PropertyInfoBlock chosen;
  chosen.layer = QStringLiteral("0");
  for (int i = 0; i < int(c.infoBlocks.size()); ++i) {
    const CadCanvas::PropertyInfoBlock b = c.infoBlockAt(i);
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
  if (!ok || closed.size() < 4)
    return finish(kBoxTitle + QStringLiteral(" — perímetro aberto; nada foi gerado"));
  const std::vector<QPointF> ring(closed.begin(), closed.end() - 1);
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
  const QStringList codes = perimeterVertexCodes(ring);
  bool unsavedImport = false;

  // Replaces `list` by a sheet's neighbours bound to this perimeter; false when nothing was read.
  auto importList = [&](QWidget* parent) {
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
    for (CadCanvas::ConfrontanteEntry& e : imported) {
      e.perimeterObjectIndex = objectIndex;
      e.trechoVertexPositions.clear();
    }
    ConfrontanteLabels::fillTrechoPositions(imported, ring);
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

  QDialog dialog(this);
  dialog.setObjectName(QStringLiteral("anuenciasDialog"));
  dialog.setStyleSheet(panelDialogStyleSheet(darkTheme));
  dialog.setWindowTitle(
      QStringLiteral("Gerar Anuências — %1 confrontante(s) — dados comuns").arg(list.size()));
  dialog.setMinimumWidth(980);
  auto* form = new QFormLayout(&dialog);
  auto* summary = new QLabel(&dialog);
  summary->setObjectName(QStringLiteral("anuenciasResumo"));
  summary->setTextFormat(Qt::RichText);
  form->addRow(summary);
  auto* table = new QTableWidget(0, 4, &dialog);
  table->setObjectName(QStringLiteral("anuenciasTabela"));
  table->setHorizontalHeaderLabels({QStringLiteral("Trecho"), QStringLiteral("Confrontante(s)"),
                                    QStringLiteral("CPF/CNPJ"), QStringLiteral("Imóvel")});
  table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table->setWordWrap(true);
  table->verticalHeader()->hide();
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionMode(QAbstractItemView::NoSelection);
  form->addRow(table);
  auto* listButtons = new QHBoxLayout;
  auto* importButton = new QPushButton(QStringLiteral("Importar lista..."), &dialog);
  importButton->setToolTip(
      QStringLiteral("Lê a lista de uma planilha CSV — a mesma do Inserir Confrontantes"));
  auto* exportButton = new QPushButton(QStringLiteral("Exportar lista..."), &dialog);
  exportButton->setToolTip(QStringLiteral("Grava esta lista numa planilha CSV (abre no Excel)"));
  auto* saveButton = new QPushButton(QStringLiteral("Salvar lista"), &dialog);
  saveButton->setToolTip(QStringLiteral(
      "Grava esta lista no desenho (o Inserir Confrontantes passa a mostrar ela, e os "
      "nomes no mapa são atualizados)"));
  listButtons->addWidget(importButton);
  listButtons->addWidget(exportButton);
  listButtons->addWidget(saveButton);
  listButtons->addStretch();
  form->addRow(listButtons);
  auto line = [&](const QString& label, const QString& text,
                  const QString& placeholder = QString()) {
    auto* e = new QLineEdit(text, &dialog);
    e->setPlaceholderText(placeholder);
    form->addRow(label, e);
    return e;
  };
  QSettings& settings = *lastFolderSettings();
  QLineEdit* interessados = line(QStringLiteral("Interessados (donos do imóvel principal):"),
                                 owners.join(QStringLiteral(" e ")));
  QLineEdit* imovel = line(QStringLiteral("Imóvel:"), block.imovel);
  QLineEdit* matricula = line(QStringLiteral("Matrícula:"), block.matricula);
  QLineEdit* bairro = line(QStringLiteral("Bairro:"), block.localizacao);
  QLineEdit* municipio = line(QStringLiteral("Município/Comarca:"), block.municipioComarca);
  QLineEdit* titulo =
      line(QStringLiteral("Engenheiro (título):"), settings.value("Profissional/titulo").toString(),
           QStringLiteral("ex.: Engenheiro Agrimensor"));
  QLineEdit* nome =
      line(QStringLiteral("Engenheiro (nome):"), settings.value("Profissional/nome").toString(),
           QStringLiteral("Nome do responsável técnico"));
  QLineEdit* crea = line(QStringLiteral("CREA:"), settings.value("Profissional/crea").toString(),
                         QStringLiteral("ex.: 0000000000/D"));
  QLineEdit* incra = line(QStringLiteral("Código INCRA:"),
                          codigoIncraLimpo(settings.value("Profissional/codigoIncra").toString()),
                          QStringLiteral("só o código: XPTO, ABCD..."));
  auto* remember =
      new QCheckBox(QStringLiteral("Lembrar dados do engenheiro neste computador"), &dialog);
  remember->setChecked(true);
  form->addRow(QString(), remember);
  QLineEdit* cidade = line(QStringLiteral("Cidade/UF (assinatura):"), block.municipioComarca);
  const QDate today = QDate::currentDate();
  QLineEdit* data =
      line(QStringLiteral("Data (assinatura):"),
           QStringLiteral("%1 de %2 de %3")
               .arg(QString::number(today.day()), mesesPortugues().value(today.month() - 1),
                    QString::number(today.year())));
  auto* timbrado = new QLineEdit(&dialog);
  timbrado->setReadOnly(true);
  timbrado->setPlaceholderText(QStringLiteral("(sem timbrado)"));
  auto* chooseImage = new QPushButton(QStringLiteral("Escolher imagem..."), &dialog);
  auto* imageRow = new QHBoxLayout;
  imageRow->addWidget(timbrado, 1);
  imageRow->addWidget(chooseImage);
  form->addRow(QStringLiteral("Timbrado (opcional):"), imageRow);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Gerar"));
  form->addRow(buttons);
  connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

  auto fitTable = [table] {
    table->resizeRowsToContents();
    int h = table->horizontalHeader()->height() + 2 * table->frameWidth() + 2;
    for (int r = 0; r < std::min(table->rowCount(), 12); ++r) h += table->rowHeight(r);
    table->setMinimumHeight(h);
    table->setMaximumHeight(table->rowCount() > 12 ? h : 16777215);
  };
  auto refresh = [&] {
    table->setRowCount(int(list.size()));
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
        table->setItem(i, column, item);
      };
      cell(0,
           QStringLiteral("%1 → %2").arg(codeOf(codes, e.vertexStart), codeOf(codes, e.vertexEnd)),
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
    summary->setText(
        QStringLiteral("<b>Confrontantes (%1):</b>%2%3")
            .arg(QString::number(list.size()),
                 missing > 0
                     ? QStringLiteral(" <span style='color:#e5484d'>%1 campo(s) faltando</span>")
                           .arg(missing)
                     : QString(),
                 unsavedImport ? QStringLiteral(" <span style='color:#f2994a'>— lista importada, "
                                                "ainda não salva no desenho</span>")
                               : QString()));
  };
  connect(importButton, &QPushButton::clicked, &dialog, [&] {
    if (!importList(&dialog)) return;
    unsavedImport = true;
    refresh();
  });
  connect(exportButton, &QPushButton::clicked, &dialog, [&] {
    const QString path =
        MrvdFile::getSaveFileName(&dialog, QStringLiteral("Exportar lista de confrontantes"),
                                  lastUsedFolder() + QStringLiteral("/Confrontantes.csv"),
                                  QStringLiteral("Planilha CSV (*.csv)"));
    if (path.isEmpty()) return;
    QString error;
    if (!ConfrontantesIO::exportCsv(path, list, codes, &error))
      MrvdMsg::warning(&dialog, QStringLiteral("Exportar lista"), error);
    else
      appendCommand(kBoxTitle + QStringLiteral(" — lista exportada para \"%1\"").arg(path));
  });
  connect(saveButton, &QPushButton::clicked, &dialog, [&] {
    if (!saveList()) return;
    unsavedImport = false;
    refresh();
  });
  connect(chooseImage, &QPushButton::clicked, &dialog, [&] {
    const QString path =
        MrvdFile::getOpenFileName(&dialog, QStringLiteral("Escolher timbrado"), QString(),
                                  QStringLiteral("Imagens (*.png *.jpg *.jpeg *.bmp)"));
    if (!path.isEmpty()) timbrado->setText(path);
  });
  refresh();
  dialog.adjustSize();
  QTimer::singleShot(0, &dialog, [this, &dialog, fitTable] {
    if (dialog.layout()) dialog.layout()->activate();
    fitTable();
    dialog.adjustSize();
    if (QScreen* s = screen()) {
      const QRect area = s->availableGeometry();
      dialog.resize(std::min(dialog.width(), int(area.width() * 0.95)),
                    std::min(dialog.height(), int(area.height() * 0.92)));
      dialog.move(area.x() + area.width() / 2 - dialog.width() / 2,
                  area.y() + area.height() / 2 - dialog.height() / 2);
    }
  });
  const int result = execOverCanvas(dialog);
  // The drawing may have been closed while the dialog was open.
  if (!c) return finish(kLine + QStringLiteral(" — o desenho foi fechado; nada foi gerado."));
  if (result != QDialog::Accepted) return finish(kBoxTitle + QStringLiteral(" — cancelado."));
  const QString folder = MrvdFile::getExistingDirectory(
      this, QStringLiteral("Gerar Anuência(s) — escolher pasta de destino"));
  if (!c) return finish(kLine + QStringLiteral(" — o desenho foi fechado; nada foi gerado."));
  if (folder.isEmpty())
    return finish(kLine + QStringLiteral(" — cancelado (nenhuma pasta escolhida)."));

  AnuenciaHeaderData header;
  header.interessados = interessados->text();
  header.imovel = imovel->text();
  header.matricula = matricula->text();
  header.bairro = bairro->text();
  header.municipioComarca = municipio->text();
  header.engenheiroTitulo = titulo->text();
  header.engenheiroNome = nome->text();
  header.crea = crea->text();
  header.codigoIncra = incra->text();
  header.cidadeUf = cidade->text();
  header.data = data->text();
  header.timbrado = timbrado->text();
  if (remember->isChecked()) {
    settings.setValue("Profissional/titulo", titulo->text().trimmed());
    settings.setValue("Profissional/nome", nome->text().trimmed());
    settings.setValue("Profissional/crea", crea->text().trimmed());
    settings.setValue("Profissional/codigoIncra", codigoIncraLimpo(incra->text()));
  }
  if (unsavedImport) {
    saveList();
    unsavedImport = false;
  }
  generateAnuenciaFiles(objectIndex, header, folder);
  focusCommandLine();
}
