#include "mainwindow/stamps/InfoBlockEditor.h"
#include "base/TextContrast.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <cmath>

#include "base/AppInfo.h"
#include "base/EscalaTexto.h"
#include "base/MrvdFile.h"
#include "base/MrvdMsg.h"
#include "base/PolygonArea.h"
#include "mainwindow/stamps/CamposFormatados.h"
#include "mainwindow/stamps/MrvdInfo.h"
#include "mainwindow/stamps/Proprietarios.h"

namespace {

const char* const kMuted = "color:#8b95a1;";

QComboBox* editableCombo(const QStringList& items, const QString& text) {
  auto* box = new QComboBox;
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  box->addItems(items);
  box->setEditText(text);
  return box;
}

QLineEdit* line(const QString& text) {
  auto* e = new QLineEdit(text);
  e->setCursorPosition(0);
  return e;
}

QString currentMonth() {
  return QDate::currentDate().toString(QStringLiteral("MM/yyyy"));
}

bool samePlace(const CadCanvas::PropertyInfoBlock& a, const CadCanvas::PropertyInfoBlock& b) {
  return a.x == b.x && a.y == b.y && a.layer == b.layer;
}

}  // namespace

InfoBlockEditor::InfoBlockEditor(CadCanvas* c, int i, QWidget* parent)
    : QDialog(parent),
      canvas(c),
      index(i),
      opened(c ? c->infoBlockAt(i) : CadCanvas::PropertyInfoBlock()) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Bloco de Identificação — ") + AppInfo::nomeVersao());
  setMinimumWidth(760);
  resize(780, 660);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(14, 12, 14, 12);
  outer->setSpacing(10);

  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
  scroll->viewport()->setObjectName(QStringLiteral("infoBlockViewport"));
  scroll->viewport()->setStyleSheet(QStringLiteral("#infoBlockViewport{background:transparent;}"));
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("infoBlockContent"));
  content->setStyleSheet(QStringLiteral("#infoBlockContent{background:transparent;}"));
  auto* contentLayout = new QVBoxLayout(content);
  contentLayout->setSpacing(10);
  scroll->setWidget(content);
  outer->addWidget(scroll, 1);

  // Identification of the property.
  const CadCanvas::PropertyInfoBlock& b = opened;
  auto* ident = new QGroupBox(QStringLiteral("Identificação do Imóvel"));
  auto* form = new QFormLayout(ident);
  tipoMapa = editableCombo(
      {QStringLiteral("Mapa Georreferenciado"),
       QStringLiteral("Levantamento Topográfico Planimétrico"),
       QStringLiteral("Levantamento Topográfico Planialtimétrico"),
       QStringLiteral("Mapa Cadastral"), QStringLiteral("Mapa de Uso e Ocupação do Solo")},
      b.tipoMapa.isEmpty() ? QStringLiteral("Mapa Georreferenciado") : b.tipoMapa);
  form->addRow(QStringLiteral("Tipo de Mapa:"), tipoMapa);
  form->addRow(QStringLiteral("Imóvel:"), imovel = line(b.imovel));
  form->addRow(QStringLiteral("Município/Comarca:"), municipioComarca = line(b.municipioComarca));
  form->addRow(QStringLiteral("Estado:"), estado = line(b.estado));
  form->addRow(QStringLiteral("CEP:"), cep = line(b.cep));
  form->addRow(QStringLiteral("Localização:"), localizacao = line(b.localizacao));
  form->addRow(QStringLiteral("Matrícula:"), matricula = line(b.matricula));
  finalidade =
      editableCombo({QStringLiteral("Georreferenciamento"), QStringLiteral("Usucapião"),
                     QStringLiteral("Reitificação de Registro"), QStringLiteral("Uso e Ocupação"),
                     QStringLiteral("Desmembramento"), QStringLiteral("Unificação")},
                    b.finalidade);
  form->addRow(QStringLiteral("Finalidade:"), finalidade);
  areaRotulo = new QLabel;
  perimetroRotulo = new QLabel;
  form->addRow(areaRotulo, areaTotal = line(b.areaTotal));
  form->addRow(perimetroRotulo, perimetro = line(b.perimetro));
  areaSistema = b.areaSistema;
  perimetroSistema = b.perimetroSistema;
  showSystems();
  connect(areaTotal, &QLineEdit::textEdited, this, [this] {
    areaSistema.clear();
    showSystems();
  });
  connect(perimetro, &QLineEdit::textEdited, this, [this] {
    perimetroSistema.clear();
    showSystems();
  });
  selecionarPerimetro = new QPushButton(QStringLiteral("Selecionar perímetro no desenho <<"));
  form->addRow(QString(), selecionarPerimetro);
  QString scale = c ? c->textLabelWithInfoRole(QStringLiteral("escala")) : QString();
  if (scale.isEmpty()) scale = b.escala;
  form->addRow(QStringLiteral("Escala:"), escala = line(normalizarEscalaTexto(scale)));
  // The stored date is shown and kept; only a block without one proposes this month.
  form->addRow(QStringLiteral("Data:"),
               data = line(b.data.trimmed().isEmpty() ? currentMonth() : b.data));
  ccir = line(b.ccir);
  ccir->setPlaceholderText(QStringLiteral("000.000.000.000-00"));
  CamposFormatados::formatarCampo(ccir, CamposFormatados::Tipo::Ccir);
  form->addRow(QStringLiteral("CCIR:"), ccir);
  cns = line(b.cns);
  cns->setObjectName(QStringLiteral("infoBlockCns"));
  cns->setPlaceholderText(QStringLiteral("00.000-0"));
  cns->setToolTip(QStringLiteral(
      "Código Nacional de Serventia do cartório de registro do imóvel (6 dígitos, ex.: 12.000-6)"));
  form->addRow(QStringLiteral("CNS do cartório:"), cns);
  bioma = line(b.bioma);
  bioma->setObjectName(QStringLiteral("infoBlockBioma"));
  bioma->setPlaceholderText(QStringLiteral("ex.: Mata Atlântica"));
  bioma->setToolTip(
      QStringLiteral("Bioma do imóvel (IBGE — Limite dos Biomas 1:250.000): escreva o nome, ex.: "
                     "Mata Atlântica."));
  form->addRow(QStringLiteral("Bioma:"), bioma);
  contentLayout->addWidget(ident);

  connect(ccir, &QLineEdit::textChanged, this,
          [this] { CamposFormatados::formatarCampo(ccir, CamposFormatados::Tipo::Ccir); });
  connect(cns, &QLineEdit::editingFinished, this, [this] {
    const QString f = CamposFormatados::formatarCns(cns->text());
    if (f != cns->text()) cns->setText(f);
  });
  connect(escala, &QLineEdit::editingFinished, this, [this] {
    const QString f = normalizarEscalaTexto(escala->text());
    if (f != escala->text()) escala->setText(f);
  });
  connect(selecionarPerimetro, &QPushButton::clicked, this, &InfoBlockEditor::pickPerimeter);

  // Owners.
  auto* owners = new QGroupBox(QStringLiteral("Proprietário(s)"));
  auto* ownersLayout = new QVBoxLayout(owners);
  ownersLayout->setSpacing(6);
  rowsLayout = new QVBoxLayout;
  ownersLayout->addLayout(rowsLayout);
  semProprietarios =
      new QLabel(QStringLiteral("Nenhum proprietário — clique em \"Editar proprietários...\""));
  semProprietarios->setTextFormat(Qt::PlainText);
  semProprietarios->setStyleSheet(QLatin1String(kMuted));
  ownersLayout->addWidget(semProprietarios);
  auto* editRow = new QHBoxLayout;
  editarProprietarios = new QPushButton(QStringLiteral("Editar proprietários..."));
  editarProprietarios->setObjectName(QStringLiteral("blocoEditarProprietarios"));
  editarProprietarios->setToolTip(
      QStringLiteral("Abre o Inserir Proprietários (Georreferenciamento) — nome, CPF/CNPJ, "
                     "condição, qualificação e detenção (%)"));
  auto* note = new QLabel(QStringLiteral("vem do Inserir Proprietários (só leitura aqui)"));
  note->setStyleSheet(QLatin1String(kMuted));
  editRow->addWidget(editarProprietarios);
  editRow->addWidget(note, 1);
  ownersLayout->addLayout(editRow);
  eOutros = new QCheckBox;
  eOutros->setChecked(b.proprietario1EOutros);
  ownersLayout->addWidget(eOutros);
  contentLayout->addWidget(owners);
  connect(editarProprietarios, &QPushButton::clicked, this, [this] {
    if (!openOwners) return;
    QPointer<InfoBlockEditor> self(this);
    openOwners([self] {
      if (!self || !self->canvas) return;
      self->fillRows(
          donosDosDetentores(Requerimento::fromJson(self->canvas->requerimentoCri).detentores));
      self->refreshBadges();
    });
  });

  // Model file.
  auto* model = new QGroupBox(QStringLiteral("Modelo (reaproveitar em outro desenho)"));
  auto* modelRow = new QHBoxLayout(model);
  salvarComo = new QPushButton(QStringLiteral("Salvar como..."));
  importar = new QPushButton(QStringLiteral("Importar..."));
  modelRow->addWidget(salvarComo);
  modelRow->addWidget(importar);
  modelRow->addStretch(1);
  contentLayout->addWidget(model);
  contentLayout->addStretch(1);
  connect(salvarComo, &QPushButton::clicked, this, &InfoBlockEditor::saveModel);
  connect(importar, &QPushButton::clicked, this, &InfoBlockEditor::importModel);

  auto* buttons = new QHBoxLayout;
  excluir = new QPushButton(QStringLiteral("Excluir"));
  excluir->setStyleSheet(TextContrast::hintStyle("#e5484d"));
  cancelar = new QPushButton(QStringLiteral("Cancelar"));
  ok = new QPushButton(QStringLiteral("OK"));
  ok->setObjectName(QStringLiteral("primaryButton"));
  ok->setDefault(true);
  buttons->addWidget(excluir);
  buttons->addStretch(1);
  buttons->addWidget(cancelar);
  buttons->addWidget(ok);
  outer->addLayout(buttons);
  connect(excluir, &QPushButton::clicked, this, [this] {
    deleteRequested = true;
    accept();
  });
  connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  // A drawing closed while the editor hides for a pick ends the pick: show the editor again.
  if (c)
    connect(c, &QObject::destroyed, this, [this] {
      if (!isVisible()) {
        show();
        raise();
        activateWindow();
      }
    });

  fillRows(!b.proprietarios.isEmpty() ? b.proprietarios
                                      : donosDosDetentores(proprietariosDoDesenho(c)));
  refreshBadges();
}

void InfoBlockEditor::say(const QString& text) const {
  if (log) log(text);
}

void InfoBlockEditor::fillRows(const QList<CadCanvas::PropertyInfoOwner>& owners) {
  for (const OwnerRow& r : std::as_const(rows)) {
    rowsLayout->removeWidget(r.container);
    r.container->hide();
    r.container->deleteLater();
  }
  rows.clear();
  for (const auto& o : owners)
    if (!o.nome.trimmed().isEmpty() || !o.cpfCnpj.trimmed().isEmpty())
      addRow(o.nome, o.cpfCnpj, o.condicao);
  semProprietarios->setVisible(rows.isEmpty());
  refreshEOutros();
}

void InfoBlockEditor::addRow(const QString& nome, const QString& cpfCnpj, int condicao) {
  OwnerRow r;
  r.container = new QWidget;
  auto* h = new QHBoxLayout(r.container);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(6);
  r.nome = new QLineEdit(nome);
  r.nome->setPlaceholderText(QStringLiteral("Nome do proprietário"));
  r.nome->setReadOnly(true);
  r.rotulo = new QLabel(QStringLiteral("CPF/CNPJ:"));
  r.rotulo->setMinimumWidth(58);
  r.cpfCnpj = new QLineEdit(cpfCnpj);
  r.cpfCnpj->setPlaceholderText(QStringLiteral("Só números"));
  r.cpfCnpj->setMaximumWidth(150);
  r.cpfCnpj->setReadOnly(true);
  r.condicao = new QComboBox;
  r.condicao->setObjectName(QStringLiteral("blocoCondicao"));
  r.condicao->addItems({QStringLiteral("Proprietário"), QStringLiteral("Nu-proprietário"),
                        QStringLiteral("Usufrutuário")});
  r.condicao->setCurrentIndex(std::clamp(condicao, 0, 2));
  r.condicao->setToolTip(QStringLiteral("Condição no imóvel. Usufrutuário não tem detenção (%)."));
  r.condicao->setEnabled(false);
  r.qualificacao = new QLabel;
  r.qualificacao->setObjectName(QStringLiteral("blocoQualificacao"));
  r.qualificacao->setMinimumWidth(18);
  r.qualificacao->setTextFormat(Qt::RichText);  // only our own check marks
  h->addWidget(r.nome, 1);
  h->addWidget(r.rotulo);
  h->addWidget(r.cpfCnpj);
  h->addWidget(r.condicao);
  h->addWidget(r.qualificacao);
  QLineEdit* doc = r.cpfCnpj;
  QLabel* label = r.rotulo;
  auto format = [doc, label] {
    CamposFormatados::formatarCampo(doc, CamposFormatados::Tipo::CpfCnpj);
    label->setText(CamposFormatados::rotuloDocumento(doc->text()));
  };
  format();
  connect(doc, &QLineEdit::textChanged, r.container, format);
  rowsLayout->addWidget(r.container);
  rows.append(r);
}

void InfoBlockEditor::refreshEOutros() {
  const bool many = rows.size() > 2;
  eOutros->setVisible(many);
  eOutros->setEnabled(many);
  const QString first = rows.isEmpty() ? QString() : rows.first().nome->text().trimmed();
  eOutros->setText(
      QStringLiteral(
          "Mostrar \"%1 E OUTROS\" no cabeçalho do carimbo (não muda a lista de assinaturas)")
          .arg(first.isEmpty() ? QStringLiteral("(nome do 1º proprietário)") : first));
}

void InfoBlockEditor::refreshBadges() {
  const QList<Requerimento::Detentor> holders = proprietariosDoDesenho(canvas);
  for (const OwnerRow& r : std::as_const(rows)) {
    const QString d = digitosDoDocumento(r.cpfCnpj->text());
    const QString n = r.nome->text().trimmed();
    auto matches = [&](const Requerimento::Pessoa& p) {
      if (p.nome.trimmed().isEmpty()) return false;
      if (!d.isEmpty()) return digitosDoDocumento(p.cpf) == d;
      return p.nome.trimmed().compare(n, Qt::CaseInsensitive) == 0;
    };
    const Requerimento::Detentor* found = nullptr;
    for (const auto& h : holders)
      if (matches(h.titular) || matches(h.conjuge)) {
        found = &h;
        break;
      }
    if (!found) {
      r.qualificacao->clear();
      r.qualificacao->setToolTip(QString());
      continue;
    }
    const QStringList missing = Requerimento::faltandoDetentor(*found);
    if (missing.isEmpty()) {
      r.qualificacao->setText(QStringLiteral("<span style='color:#3f8f22'>✔</span>"));
      r.qualificacao->setToolTip(QStringLiteral("Qualificação completa"));
    } else {
      r.qualificacao->setText(QStringLiteral("<span style='color:#f2994a'>⚠</span>"));
      r.qualificacao->setToolTip(QStringLiteral("Qualificação — falta: ") +
                                 missing.join(QStringLiteral("; ")));
    }
  }
}

CadCanvas::PropertyInfoBlock InfoBlockEditor::blockFromForm(bool normaliseScale) const {
  CadCanvas::PropertyInfoBlock b;
  b.x = opened.x;
  b.y = opened.y;
  b.layer = opened.layer;
  b.tipoMapa = tipoMapa->currentText();
  b.imovel = imovel->text();
  b.municipioComarca = municipioComarca->text();
  b.estado = estado->text();
  b.cep = cep->text();
  b.localizacao = localizacao->text();
  b.matricula = matricula->text();
  b.finalidade = finalidade->currentText();
  b.areaTotal = areaTotal->text();
  b.perimetro = perimetro->text();
  b.areaSistema = areaSistema;
  b.perimetroSistema = perimetroSistema;
  b.escala = normaliseScale ? normalizarEscalaTexto(escala->text()) : escala->text();
  b.data = data->text();
  b.ccir = ccir->text();
  b.cns = cns->text().trimmed();
  b.bioma = bioma->text().trimmed();
  for (const OwnerRow& r : rows) {
    CadCanvas::PropertyInfoOwner o;
    o.nome = r.nome->text().trimmed();
    o.cpfCnpj = r.cpfCnpj->text().trimmed();
    if (o.nome.isEmpty() && o.cpfCnpj.isEmpty()) continue;
    o.condicao = r.condicao->currentIndex();
    b.proprietarios.append(o);
  }
  b.proprietario1EOutros = eOutros->isChecked() && rows.size() > 2;
  return b;
}

void InfoBlockEditor::putIntoForm(const CadCanvas::PropertyInfoBlock& b) {
  tipoMapa->setEditText(b.tipoMapa.isEmpty() ? QStringLiteral("Mapa Georreferenciado")
                                             : b.tipoMapa);
  finalidade->setEditText(b.finalidade);
  imovel->setText(b.imovel);
  municipioComarca->setText(b.municipioComarca);
  estado->setText(b.estado);
  cep->setText(b.cep);
  localizacao->setText(b.localizacao);
  matricula->setText(b.matricula);
  areaTotal->setText(b.areaTotal);
  perimetro->setText(b.perimetro);
  areaSistema = b.areaSistema;
  perimetroSistema = b.perimetroSistema;
  showSystems();
  escala->setText(b.escala);
  ccir->setText(b.ccir);  // regrouped by its change formatter
  cns->setText(b.cns);
  bioma->setText(b.bioma);
  if (!b.proprietarios.isEmpty()) {
    fillRows(b.proprietarios);
    refreshBadges();
  }
  eOutros->setChecked(b.proprietario1EOutros);
}

int InfoBlockEditor::currentBlockIndex() const {
  if (!canvas) return -1;
  const int n = int(canvas->infoBlocks.size());
  if (index >= 0 && index < n && samePlace(canvas->infoBlocks.at(std::size_t(index)), opened))
    return index;
  for (int i = 0; i < n; ++i)
    if (samePlace(canvas->infoBlocks.at(std::size_t(i)), opened)) return i;
  return -1;
}

void InfoBlockEditor::pickPerimeter() {
  if (!canvas) return;
  hide();
  say(
      QStringLiteral("Bloco de Identificação — clique numa polilinha do desenho pra calcular "
                     "Área/Perímetro; Esc cancela"));
  QPointer<InfoBlockEditor> self(this);
  canvas->startPolylinePick(
      [self](const std::vector<QPointF>& vertices, const QPointF&) {
        if (self) self->perimeterPicked(vertices);
      },
      [self] {
        if (!self) return;
        self->say(QStringLiteral("Bloco de Identificação — seleção de perímetro cancelada."));
        self->show();
        self->raise();
        self->activateWindow();
      },
      false, false);
  canvas->setFocus(Qt::OtherFocusReason);
}

void InfoBlockEditor::showSystems() {
  using Block = CadCanvas::PropertyInfoBlock;
  areaRotulo->setText(Block::caption(QStringLiteral("Área Total"), areaSistema));
  perimetroRotulo->setText(Block::caption(QStringLiteral("Perímetro"), perimetroSistema));
}

void InfoBlockEditor::perimeterPicked(const std::vector<QPointF>& v) {
  const std::size_t n = v.size();
  const QString plane = CamposFormatados::planoDoCalculo(v);
  const QString where = plane.isEmpty() ? QString() : QStringLiteral(" no ") + plane;
  if (n >= 2) {
    const bool closed =
        std::hypot(v.front().x() - v.back().x(), v.front().y() - v.back().y()) <= 0.01 && n - 1 > 2;
    if (closed) {
      const std::size_t m = n - 1;
      double length = 0;
      for (std::size_t i = 0; i < m; ++i) {
        const QPointF& a = v[i];
        const QPointF& b = v[(i + 1) % m];
        length += std::hypot(b.x() - a.x(), b.y() - a.y());
      }
      areaTotal->setText(CamposFormatados::areaTexto(PolygonArea::area(v.data(), m)));
      perimetro->setText(CamposFormatados::perimetroTexto(length));
      areaSistema = perimetroSistema = plane;
      showSystems();
      say(QStringLiteral("Bloco de Identificação — Área e Perímetro calculados%1 a partir da "
                         "polilinha clicada.")
              .arg(where));
    } else {
      double length = 0;
      for (std::size_t i = 0; i + 1 < n; ++i)
        length += std::hypot(v[i + 1].x() - v[i].x(), v[i + 1].y() - v[i].y());
      perimetro->setText(CamposFormatados::perimetroTexto(length));
      perimetroSistema = plane;
      showSystems();
      say(QStringLiteral("Bloco de Identificação — a polilinha clicada está aberta: só o Perímetro "
                         "foi calculado%1 (sem Área). Feche o contorno pra calcular a área também.")
              .arg(where));
    }
  }
  show();
  raise();
  activateWindow();
}

void InfoBlockEditor::saveModel() {
  const CadCanvas::PropertyInfoBlock b = blockFromForm(false);
  const QString proposed = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) +
                           QLatin1Char('/') + MrvdInfo::baseName(b.imovel) +
                           QStringLiteral(".mrvdinfo");
  QString path =
      MrvdFile::getSaveFileName(this, QStringLiteral("Salvar Bloco de Identificação"), proposed,
                                QStringLiteral("Bloco de Identificação (*.mrvdinfo)"));
  if (path.isEmpty()) return;
  if (!path.endsWith(QStringLiteral(".mrvdinfo"), Qt::CaseInsensitive))
    path += QStringLiteral(".mrvdinfo");
  QString reason;
  if (!MrvdInfo::write(path, b, &reason)) {
    MrvdMsg::warning(this, QStringLiteral("Salvar Bloco de Identificação"),
                     QStringLiteral("Não foi possível salvar o arquivo:\n") + path +
                         QStringLiteral("\n\n") + reason);
    return;
  }
  say(QStringLiteral("Bloco de Identificação — dados salvos em ") + path);
}

void InfoBlockEditor::importModel() {
  QString selected = QStringLiteral("Todos os arquivos (*.*)");
  const QString path = MrvdFile::getOpenFileName(
      this, QStringLiteral("Importar Bloco de Identificação"),
      QStandardPaths::writableLocation(QStandardPaths::DesktopLocation),
      QStringLiteral("Bloco de Identificação (*.mrvdinfo);;Todos os arquivos (*.*)"), &selected);
  if (path.isEmpty()) return;
  CadCanvas::PropertyInfoBlock b;
  QString reason;
  if (!MrvdInfo::read(path, &b, &reason)) {
    MrvdMsg::warning(this, QStringLiteral("Importar Bloco de Identificação"),
                     QStringLiteral("Não foi possível abrir o arquivo:\n") + path +
                         QStringLiteral("\n\n") + reason);
    return;
  }
  putIntoForm(b);
  say(QStringLiteral("Bloco de Identificação — dados importados de ") + path);
}
