/*
 * Builds the form that collects the data of one memorial and decides whether it may be accepted.
 * The constructor fills the fields from the drawing's identification block, the measured area and
 * perimeter and the stored settings, and remembers which block figures disagree with the measured
 * ones. Toggling an output or signature box goes through atualizarSaidas, which keeps the
 * dependent widgets and the hint in step. The confirming button leads to aceitar, which checks
 * blanks, area and perimeter in turn and may rewrite a field with the user's answer before it
 * closes the dialog. The field texts are the result, so whoever reads the dialog must do so after
 * acceptance.
 */
#include "mainwindow/documents/MemorialDialog.h"
#include "base/TextContrast.h"

#include <QDate>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSettings>
#include <QVBoxLayout>

#include <cmath>

#include "base/AppTheme.h"
#include "base/LastFolder.h"
#include "base/MrvdFile.h"
#include "base/MrvdMsg.h"
#include "base/SigefCalculator.h"
#include "documents/Memorial.h"
#include "documents/ProjectDocuments.h"
#include "mainwindow/NumberTexts.h"
#include "mainwindow/signing/CertificateChoice.h"
#include "mainwindow/stamps/StampFiguresCheck.h"

namespace {

// Caption only: the state that means plain paper is an empty `timbrado`, and both places that show
// this text go with an empty path.
const QString kSemTimbrado = QStringLiteral("Nenhum (papel em branco)");

// Decides whether a stored figure counts as filled in. An empty text, "0" and "0,00 ha" all count
// as absent, while "0,05 ha" counts as present because of its 5.
bool temDigitoNaoZero(const QString& t) {
  static const QRegularExpression re(QStringLiteral("[1-9]"));
  return re.match(t).hasMatch();
}

// month() runs from 1 to 12 and the list of names from 0, hence the minus one: January reads entry
// 0. The day is written without a leading zero.
QString hoje() {
  const QDate d = QDate::currentDate();
  return QStringLiteral("%1 de %2 de %3")
      .arg(d.day())
      .arg(mesesPortugues().at(d.month() - 1))
      .arg(d.year());
}

}  // namespace

QString MemorialDialog::areaInicial(const QString& areaTotal, double areaM2) {
  if (temDigitoNaoZero(areaTotal)) {
    QString t = areaTotal.trimmed();
    const int ha = t.indexOf(QStringLiteral("ha"), 0, Qt::CaseInsensitive);
    if (ha >= 0) t = t.left(ha).trimmed() + QStringLiteral(" ha");
    return groupBrMeasure(t);
  }
  return brGrouped(areaM2 / 10000.0, 4) + QStringLiteral(" ha");
}

// Same choice as for the area, except that the block's text is grouped whole, with no cut at the
// unit, and the measured figure stays in metres with two decimals.
QString MemorialDialog::perimetroInicial(const QString& perimetroBloco, double perimeterM) {
  if (temDigitoNaoZero(perimetroBloco)) return groupBrMeasure(perimetroBloco);
  return brGrouped(perimeterM, 2) + QStringLiteral(" m");
}

// Compares with the fields as they stand at the moment of the call. A replaced figure is reported
// only while its field still holds the measured value, so a number the user typed over it, or the
// SGL area put there by a SIGEF model, drops out of the list.
QStringList MemorialDialog::figurasSeguidas() const {
  QStringList out;
  if (!areaSeguidaDoBloco.isEmpty() && area->text().trimmed() == areaAgora)
    out << QStringLiteral("área %1 → %2").arg(areaSeguidaDoBloco, areaAgora);
  if (!perimetroSeguidoDoBloco.isEmpty() && perimetro->text().trimmed() == perimetroAgora)
    out << QStringLiteral("perímetro %1 → %2").arg(perimetroSeguidoDoBloco, perimetroAgora);
  return out;
}

// These ids are the item data of the combo, not positions in it: position 1 holds id 4. Ids 1 and
// 3 are the simple models. A new model needs its id considered here and in camposEmBranco.
bool MemorialDialog::modeloSigef(int id) {
  return id == 0 || id == 2 || id == 4 || id == 5;
}

// The order of the steps matters: the block's figures are sorted into followed and typed ones
// before the area and perimeter fields are created from them, and signals are connected once the
// widgets they touch exist.
MemorialDialog::MemorialDialog(const CadCanvas::PropertyInfoBlock& block, const QString& owners,
                               double areaM2, double perimeterM, const MemorialProposals& proposals,
                               bool dark, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("Gerar Memorial — dados do memorial descritivo"));
  resize(560, sizeHint().height());
  auto* form = new QFormLayout(this);
  QSettings* s = MrvdFile::settings();

  modelo = new QComboBox(this);
  // The list is in display order, so the ids are not ascending. Code that needs the model has to
  // read currentData(), as currentIndex() would give another number.
  const QList<QPair<QString, int>> modelos = {
      {QStringLiteral("Memorial Corrido SIGEF"), 0},
      {QStringLiteral("Memorial Corrido SIGEF (Sem Altitude)"), 4},
      {QStringLiteral("Memorial Corrido Simples"), 1},
      {QStringLiteral("Memorial Tabela SIGEF"), 2},
      {QStringLiteral("Memorial Tabela SIGEF (Sem Altitude)"), 5},
      {QStringLiteral("Memorial Tabela Simples"), 3}};
  for (const auto& [nome, id] : modelos) modelo->addItem(nome, id);
  form->addRow(QStringLiteral("Modelo:"), modelo);

  // The label given to addRow becomes a QLabel tied to the field. aceitar looks it up again to
  // name blank fields, so the text here also appears, without its colon, in that warning.
  auto line = [&](const QString& label, const QString& text) {
    auto* e = new QLineEdit(text, this);
    form->addRow(label, e);
    return e;
  };
  imovel = line(QStringLiteral("Imóvel:"), block.imovel);
  proprietario = line(QStringLiteral("Proprietário(a):"), owners);
  // The block's own registration wins; the proposal, "Posse" unless the caller sets another, fills
  // in only when the block has none. The state field below follows the same rule.
  matricula = line(QStringLiteral("Matrícula:"),
                   block.matricula.isEmpty() ? proposals.matricula : block.matricula);
  matricula->setPlaceholderText(QStringLiteral("número da matrícula"));
  municipio = line(QStringLiteral("Município/Comarca:"), block.municipioComarca);
  cep = line(QStringLiteral("CEP:"), block.cep);
  ccir = line(QStringLiteral("CCIR:"), block.ccir);
  bairro = line(QStringLiteral("Bairro:"), block.localizacao);
  estado =
      line(QStringLiteral("Estado:"), block.estado.isEmpty() ? proposals.estado : block.estado);
  // The SIGEF models state the area SIGEF certifies, and their closing paragraph says it is
  // the SGL one: that area of the table's vertices, also when the identification block holds
  // the plane area its perimeter pick computed. The simple ones state the block's or the
  // table's plane area. A proposal the user has not changed follows the model.
  // The SGL figure written as Simular SIGEF writes it, thousands grouped.
  const QString sglText = proposals.sglAreaM2 > 0 ? Sigef::SigefCalculator::formatNumberPtBr(
                                                        proposals.sglAreaM2 / 10000.0, 4, true) +
                                                        QStringLiteral(" ha")
                                                  : QString();
  // The block's figures against the perimeter's as it is now: those the block computed from a
  // perimeter follow it (the perimeter may have changed since); those typed are asked about
  // when the memorial is made, both figures named.
  const QString areaNow = brGrouped(areaM2 / 10000.0, 4) + QStringLiteral(" ha");
  const QString perimeterNow = brGrouped(perimeterM, 2) + QStringLiteral(" m");
  // Working copy of the block. Clearing a figure in it makes areaInicial or perimetroInicial fall
  // back to the measured value, while the caller's block stays as it was.
  CadCanvas::PropertyInfoBlock proposed = block;
  // Both sides are compared as formatted texts, so a difference that vanishes at four decimals is
  // no difference. With "53,2479 ha" in the block and 532105 m² measured, the texts differ: if
  // areaSistema is filled, the old figure is kept for the report and the field will propose
  // 53,2105 ha.
  if (temDigitoNaoZero(block.areaTotal) && areaInicial(block.areaTotal, areaM2) != areaNow) {
    if (!block.areaSistema.isEmpty()) {
      areaSeguidaDoBloco = areaInicial(block.areaTotal, areaM2);
      proposed.areaTotal.clear();
    } else {
      // A typed figure stays in `proposed`, so the field can still show it. The copy kept here
      // lets aceitar recognise it later and ask about it.
      areaDigitadaDoBloco = areaInicial(block.areaTotal, areaM2);
    }
  }
  // The perimeter is sorted by the same rule, on texts with two decimals, with perimetroSistema
  // telling a computed figure from a typed one.
  if (temDigitoNaoZero(block.perimetro) &&
      perimetroInicial(block.perimetro, perimeterM) != perimeterNow) {
    if (!block.perimetroSistema.isEmpty()) {
      perimetroSeguidoDoBloco = perimetroInicial(block.perimetro, perimeterM);
      proposed.perimetro.clear();
    } else {
      perimetroDigitadoDoBloco = perimetroInicial(block.perimetro, perimeterM);
    }
  }
  // Kept as members because the questions in aceitar and the list in figurasSeguidas need exactly
  // these texts long after the constructor has returned.
  areaAgora = areaNow;
  perimetroAgora = perimeterNow;
  // Captures by value on purpose: a copy of this lambda lives on in the connection below, after
  // the constructor's locals are gone.
  const auto areaFor = [proposed, areaM2, sglText](int id) {
    if (modeloSigef(id) && !sglText.isEmpty()) return sglText;
    return areaInicial(proposed.areaTotal, areaM2);
  };
  // Reads the working copy, so a block figure that was replaced leaves areaDoBloco empty. The
  // plane flag compares texts too: it is true when the block's area, once formatted, equals the
  // measured one.
  if (temDigitoNaoZero(proposed.areaTotal)) {
    areaDoBloco = areaInicial(proposed.areaTotal, areaM2);
    blocoNoPlanoUtm = areaDoBloco == areaNow;
  }
  areaSgl = sglText;
  areaSglM2 = proposals.sglAreaM2;
  // The first item added to a combo becomes current, so the field opens with the value for id 0:
  // the SGL area when there is one, otherwise the block's or the measured area.
  area = line(QStringLiteral("Área:"), areaFor(modelo->currentData().toInt()));
  // `proposed` in this capture is the last text the code itself put in the field, and `mutable`
  // lets it advance with each change of model.
  connect(modelo, &QComboBox::currentIndexChanged, this,
          [this, areaFor, proposed = area->text()]() mutable {
            // A text that differs from the last proposal was edited by the user and is left alone.
            // If the field shows the SGL area, choosing a simple model replaces it; if the user
            // typed "50 ha", it survives a change of model.
            if (area->text() != proposed) return;
            proposed = areaFor(modelo->currentData().toInt());
            area->setText(proposed);
          });
  // Reads the working copy, where a computed perimeter that no longer holds was cleared, so the
  // measured one appears instead. The perimeter does not depend on the model and needs no handler.
  perimetro = line(QStringLiteral("Perímetro:"), perimetroInicial(proposed.perimetro, perimeterM));
  // Starts from the same text as the municipality field but is independent from then on: editing
  // one does not change the other.
  cidadeUf = line(QStringLiteral("Cidade/UF (assinatura):"), block.municipioComarca);
  data = line(QStringLiteral("Data (assinatura):"), hoje());
  responsavel = line(QStringLiteral("Responsável Técnico:"),
                     s->value(QStringLiteral("Profissional/nome")).toString());
  responsavel->setPlaceholderText(QStringLiteral("Nome do responsável técnico"));

  credenciais =
      new QPlainTextEdit(s->value(QStringLiteral("Profissional/credenciais")).toString(), this);
  credenciais->setFixedHeight(90);
  credenciais->setPlaceholderText(QStringLiteral(
      "ex.:\nEngenheiro Agrimensor - CREA: 0000000000/D\nCredenciado no INCRA - código XXXX"));
  credenciais->setStyleSheet(
      dark ? QStringLiteral("QPlainTextEdit{background:#181b1f;color:#f4f5f6;border:1px solid "
                            "#46505a;border-radius:2px;"
                            "padding:3px 6px;selection-background-color:#0e639c;}")
           : QStringLiteral(
                 "QPlainTextEdit{background:#ffffff;color:#202225;border:1px solid "
                 "#b9b9b9;border-radius:2px;"
                 "padding:3px 6px;selection-background-color:#0e639c;selection-color:white;}"));
  form->addRow(QStringLiteral("Credenciais (uma por linha):"), credenciais);
  // The box only records the wish. Accepting the dialog does not store the name or the credentials
  // here; that is left to whoever reads the box afterwards.
  lembrar = new QCheckBox(
      QStringLiteral("Lembrar responsável técnico e credenciais neste computador"), this);
  lembrar->setChecked(true);
  form->addRow(QString(), lembrar);

  // Letterhead row.
  auto* timbradoRow = new QWidget(this);
  auto* tl = new QHBoxLayout(timbradoRow);
  tl->setContentsMargins(0, 0, 0, 0);
  timbradoLabel = new QLabel(kSemTimbrado, timbradoRow);
  // File names are shown as they are: without plain text format, a name containing markup
  // characters could be rendered as rich text.
  timbradoLabel->setTextFormat(Qt::PlainText);
  timbradoLabel->setStyleSheet(QStringLiteral("color:%1;").arg(mutedCaptionColor(dark)));
  importarTimbrado = new QPushButton(QStringLiteral("Importar Timbrado..."), timbradoRow);
  removerTimbrado = new QPushButton(QStringLiteral("Remover"), timbradoRow);
  removerTimbrado->setEnabled(false);
  tl->addWidget(timbradoLabel, 1);
  tl->addWidget(importarTimbrado);
  tl->addWidget(removerTimbrado);
  form->addRow(QStringLiteral("Papel timbrado:"), timbradoRow);
  // Cancelling the file choice returns an empty path and leaves an earlier letterhead in place. On
  // success the full path goes to `timbrado`, and the label shows just the file name.
  connect(importarTimbrado, &QPushButton::clicked, this, [this] {
    const QString f =
        MrvdFile::getOpenFileName(this, QStringLiteral("Importar Timbrado"), QString(),
                                  QStringLiteral("Imagens (*.png *.jpg *.jpeg *.bmp)"));
    if (f.isEmpty()) return;
    timbrado = f;
    timbradoLabel->setText(QFileInfo(f).fileName());
    removerTimbrado->setEnabled(true);
  });
  // Path, caption and button change together, so Remover is enabled exactly while a letterhead is
  // set.
  connect(removerTimbrado, &QPushButton::clicked, this, [this] {
    timbrado.clear();
    timbradoLabel->setText(kSemTimbrado);
    removerTimbrado->setEnabled(false);
  });

  // Output files and signature.
  auto* group = new QGroupBox(QStringLiteral("Arquivos de saída"), this);
  group->setObjectName(QStringLiteral("memorialSaida"));
  auto* gl = new QVBoxLayout(group);
  saidaDocx = new QCheckBox(QStringLiteral("Word (.docx) — para editar"), group);
  saidaDocx->setObjectName(QStringLiteral("memorialSaidaDocx"));
  // On a first run, with nothing stored, both files are ticked and signing is not.
  saidaDocx->setChecked(s->value(QStringLiteral("Memorial/saidaDocx"), true).toBool());
  saidaPdf = new QCheckBox(QStringLiteral("PDF"), group);
  saidaPdf->setObjectName(QStringLiteral("memorialSaidaPdf"));
  saidaPdf->setChecked(s->value(QStringLiteral("Memorial/saidaPdf"), true).toBool());
  gl->addWidget(saidaDocx);
  gl->addWidget(saidaPdf);
  blocoAssinatura = new QWidget(group);
  auto* bl = new QVBoxLayout(blocoAssinatura);
  bl->setContentsMargins(22, 0, 0, 0);
  assinar = new QCheckBox(QStringLiteral("Assinar o PDF com certificado digital"), blocoAssinatura);
  assinar->setObjectName(QStringLiteral("memorialAssinar"));
  assinar->setChecked(s->value(QStringLiteral("Memorial/assinar"), false).toBool());
  bl->addWidget(assinar);
  formAssinatura = new QWidget(blocoAssinatura);
  auto* fl = new QFormLayout(formAssinatura);
  fl->setContentsMargins(0, 2, 0, 0);
  certificado = new QComboBox(formAssinatura);
  certificado->setObjectName(QStringLiteral("memorialCertificado"));
  certificado->setMinimumContentsLength(28);
  certificado->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  // Where signing is not supported the certificates are not looked up and the list stays empty;
  // the combo is still filled, and atualizarSaidas disables it with the rest of the signature
  // form.
  if (PdfSignCrypto::isSupported()) certificados = CertificateChoice::usableCertificates(nullptr);
  const CertificateChoice::Choice last = CertificateChoice::lastUsed();
  // The path is restored only if the last signature used a file, and it then also serves as the
  // starting point of the file choice below.
  if (last.id == QLatin1String("pfx")) pfxPath = last.pfxPath;
  CertificateChoice::fillCombo(certificado, certificados, last);
  // `activated` fires on the user's choice, not when code selects an item, so filling the combo
  // opens no file window. It also fires when the current item is chosen again, which lets the user
  // pick a different file.
  connect(certificado, QOverload<int>::of(&QComboBox::activated), this, [this](int i) {
    if (certificado->itemData(i).toString() != QLatin1String("pfx")) return;
    const QString f =
        MrvdFile::getOpenFileName(this, QStringLiteral("Certificado A1 (.pfx)"), pfxPath,
                                  QStringLiteral("Certificado A1 (*.pfx *.p12)"));
    // Cancelling keeps the earlier path and the item's text, which change together further down.
    if (f.isEmpty()) return;
    pfxPath = f;
    certificado->setItemText(i, QStringLiteral("Arquivo .pfx: ") + QFileInfo(f).fileName());
  });
  fl->addRow(QStringLiteral("Certificado:"), certificado);
  auto* seloRow = new QWidget(formAssinatura);
  auto* sl = new QHBoxLayout(seloRow);
  sl->setContentsMargins(0, 0, 0, 0);
  sl->setSpacing(0);
  // The button ids 0, 1 and 2 are also the values read from the "Memorial/selo" setting, so
  // reordering the texts would change what a stored choice means.
  selo = new QButtonGroup(this);
  selo->setExclusive(true);
  const QStringList seloTextos = {QStringLiteral("Última folha"), QStringLiteral("Todas as folhas"),
                                  QStringLiteral("Invisível")};
  for (int id = 0; id < 3; ++id) {
    auto* b = new QPushButton(seloTextos[id], seloRow);
    b->setCheckable(true);
    b->setObjectName(QStringLiteral("memorialSelo%1").arg(id));
    // The three buttons are drawn as one joined strip: rounded corners only at the two outer ends,
    // and no left border on the second and third, so that neighbours share a single line.
    QString css =
        QStringLiteral(
            "QPushButton{border-radius:0;%1%2} "
            "QPushButton:checked{background:#0e639c;border-color:#1683c5;color:white;}")
            .arg(id == 0
                     ? QStringLiteral("border-top-left-radius:4px;border-bottom-left-radius:4px;")
                     : QString(),
                 id == 2
                     ? QStringLiteral("border-top-right-radius:4px;border-bottom-right-radius:4px;")
                     : QString());
    if (id > 0) css += QStringLiteral("QPushButton{border-left:none;}");
    b->setStyleSheet(css);
    selo->addButton(b, id);
    sl->addWidget(b);
  }
  sl->addStretch(1);
  // A stored number outside the range would make button() return null. The clamp turns 7 into 2
  // and -1 into 0, and a value that is not a number reads as 0.
  selo->button(std::clamp(s->value(QStringLiteral("Memorial/selo"), 0).toInt(), 0, 2))
      ->setChecked(true);
  fl->addRow(QStringLiteral("Selo:"), seloRow);
  bl->addWidget(formAssinatura);
  gl->addWidget(blocoAssinatura);
  dica = new QLabel(group);
  dica->setWordWrap(true);
  dica->setTextFormat(Qt::PlainText);
  dica->setStyleSheet(TextContrast::hintStyle("#4e555c"));
  gl->addWidget(dica);
  form->addRow(group);
  // Connected after the stored ticks were set, so those did not trigger an update; the direct call
  // that follows gives the dependent widgets their starting state.
  for (QCheckBox* b : {saidaDocx, saidaPdf, assinar})
    connect(b, &QCheckBox::toggled, this, [this] { atualizarSaidas(); });
  atualizarSaidas();

  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  QPushButton* ok = box->button(QDialogButtonBox::Ok);
  ok->setText(QStringLiteral("Gerar memorial"));
  ok->setObjectName(QStringLiteral("primaryButton"));
  box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
  // Goes to aceitar instead of accept, so that a failed check or an answer of going back leaves
  // the dialog open with its contents.
  connect(box, &QDialogButtonBox::accepted, this, [this] { aceitar(); });
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(box);
}

// Derives everything from the three check boxes, so it can be called at any time. Unticking
// `assinar` in here may emit toggled and enter this method once more; the nested call finds the
// box already unticked, emits nothing and ends.
void MemorialDialog::atualizarSaidas() {
  if (!PdfSignCrypto::isSupported()) {
    assinar->setChecked(false);
    assinar->setEnabled(false);
    assinar->setToolTip(QStringLiteral("Assinatura digital disponível no Windows e no macOS"));
  }
  // Disabling does not untick: with the PDF off, the signature box turns grey but keeps its tick,
  // which counts again once the PDF is back. Readers of `assinar` therefore have to look at
  // `saidaPdf` as well.
  blocoAssinatura->setEnabled(saidaPdf->isChecked());
  formAssinatura->setEnabled(saidaPdf->isChecked() && assinar->isChecked());
  // The hint uses generic names, not the proposed file name. With both files and the signature
  // ticked it reads "Salva lado a lado: Memorial.docx e Memorial_assinado.pdf".
  QStringList nomes;
  if (saidaDocx->isChecked()) nomes << QStringLiteral("Memorial.docx");
  if (saidaPdf->isChecked())
    nomes << (assinar->isChecked() ? QStringLiteral("Memorial_assinado.pdf")
                                   : QStringLiteral("Memorial.pdf"));
  dica->setText(nomes.isEmpty()
                    ? QStringLiteral("Marque pelo menos um arquivo.")
                    : QStringLiteral("Salva lado a lado: ") + nomes.join(QStringLiteral(" e ")));
}

// The order of the result matters, since aceitar lists the names in it and puts the focus on the
// first. CEP, CCIR, district, state and credentials may stay blank without being reported; the
// area is absent here because aceitar puts it through its own reading.
QList<QLineEdit*> MemorialDialog::camposEmBranco() const {
  const int id = modelo->currentData().toInt();
  // The running models write every field of their heading table; the SIGEF table model leaves
  // out owner and registration when blank, and writes the place and date only above the
  // owners' signatures.
  const bool corrido = id == 0 || id == 1 || id == 4;
  // Id 3, the simple table, falls in neither group: it needs no owner or registration, but always
  // needs the signature's place and date.
  const bool tabelaSigef = id == 2 || id == 5;
  QList<QLineEdit*> required{imovel};
  if (corrido) required << proprietario << matricula;
  required << municipio << perimetro;
  // For a SIGEF table with a blank owner, place and date are not required; once an owner is given,
  // both are. A text of spaces counts as blank here and in the loop below.
  if (!tabelaSigef || !proprietario->text().trimmed().isEmpty()) required << cidadeUf << data;
  required << responsavel;
  QList<QLineEdit*> out;
  for (QLineEdit* e : required)
    if (e->text().trimmed().isEmpty()) out << e;
  return out;
}

// The checks run from plain omissions to questions, and a return on the way keeps the dialog open.
// Answers that replace a figure are written straight into the field, so they remain even if a
// later question sends the user back.
void MemorialDialog::aceitar() {
  if (!saidaDocx->isChecked() && !saidaPdf->isChecked()) {
    MrvdMsg::warning(this, QStringLiteral("Gerar Memorial"),
                     QStringLiteral("Marque pelo menos um arquivo de saída (Word ou PDF)."));
    return;
  }
  // A memorial with a blank in a sentence or a field it writes is no document to sign: each
  // blank is named first, as the letters do.
  const QList<QLineEdit*> blanks = camposEmBranco();
  if (!blanks.isEmpty()) {
    QStringList names;
    for (QLineEdit* e : blanks) {
      QString label;
      // The name comes from the form itself, so the warning uses the words the user sees. A field
      // without a label would yield an empty name.
      if (auto* form = qobject_cast<QFormLayout*>(layout()))
        if (auto* l = qobject_cast<QLabel*>(form->labelForField(e))) label = l->text();
      if (label.endsWith(QLatin1Char(':'))) label.chop(1);
      names << label;
    }
    MrvdMsg::warning(this, QStringLiteral("Gerar Memorial"),
                     QStringLiteral("O memorial não foi gerado: preencha os campos abaixo (o "
                                    "modelo “%1” os escreve, e sairiam em branco).\n\n• %2")
                         .arg(modelo->currentText(), names.join(QStringLiteral("\n• "))));
    blanks.front()->setFocus(Qt::OtherFocusReason);
    return;
  }
  // The area goes into the memorial as typed; one the memorial cannot read as hectares
  // would print a wrong text on a legal document.
  bool ok = false;
  // The number serves the comparison with the SGL area; the field's text is not rewritten from it.
  const double typed = Memorial::areaHectares(area->text(), &ok);
  if (!ok) {
    MrvdMsg::warning(this, QStringLiteral("Gerar Memorial"),
                     QStringLiteral("Não entendi a área “%1” — escreva em hectares, ex.: 12,5 ha.")
                         .arg(area->text()));
    area->setFocus();
    return;
  }
  // The SIGEF models close saying the area is the SGL one SIGEF computes: another figure
  // is written under that sentence only when the user says so.
  areaDigitadaMantida = false;
  // The answer flag is cleared before this point on each attempt, because the user may have kept
  // the area, gone back at the perimeter question and then changed the area or the model.
  const bool sigef = modeloSigef(modelo->currentData().toInt());
  // The tolerance is half a unit of the fourth decimal, 0.5 m², so the rounded text of the SGL
  // figure does not count as different. With 532480.4 m² the exact value is 53.24804 ha: "53,2480
  // ha" is 0.00004 away and passes, "53,2479 ha" is 0.00014 away and is asked about.
  if (sigef && !areaSgl.isEmpty() && std::abs(typed - areaSglM2 / 10000.0) >= 0.00005) {
    const QString shown = area->text().trimmed();
    // Tells the user where the figure came from. It is the block's only while the field still
    // matches the block's text exactly; anything else is described as typed.
    const QString whose =
        !areaDoBloco.isEmpty() && shown == areaDoBloco
            ? (blocoNoPlanoUtm ? QStringLiteral("a do Bloco de Identificação, do plano UTM")
                               : QStringLiteral("a do Bloco de Identificação"))
            : QStringLiteral("digitada");
    QMessageBox box(this);
    box.setWindowTitle(QStringLiteral("Gerar Memorial"));
    box.setTextFormat(Qt::PlainText);
    box.setText(QStringLiteral("A área do memorial não é a que o SIGEF calcula"));
    box.setInformativeText(
        QStringLiteral("O modelo “%1” diz que a área é a do Sistema Geodésico Local (SGL), como "
                       "a calcula o SIGEF: %2 para estes vértices. O campo Área traz %3 (%4).\n\n"
                       "Qual área escrever no memorial?")
            .arg(modelo->currentText(), areaSgl, shown, whose));
    QPushButton* useSgl =
        box.addButton(QStringLiteral("Usar %1 (SGL)").arg(areaSgl), QMessageBox::AcceptRole);
    QPushButton* keep =
        box.addButton(QStringLiteral("Manter %1").arg(shown), QMessageBox::DestructiveRole);
    box.addButton(QStringLiteral("Voltar"), QMessageBox::RejectRole);
    // Pressing Enter picks the SGL area, the figure that agrees with the model's closing sentence.
    box.setDefaultButton(useSgl);
    MrvdMsg::style(&box, QMessageBox::Warning);
    MrvdMsg::exec(&box);
    // Whatever is neither of the two area buttons, Voltar included, ends in the last branch and
    // returns to the dialog with the field unchanged.
    if (box.clickedButton() == useSgl) {
      area->setText(areaSgl);
    } else if (box.clickedButton() == keep) {
      areaDigitadaMantida = true;
    } else {
      area->setFocus();
      return;
    }
  }
  // A figure typed in the block that the perimeter no longer measures: asked, both named.
  // (A SIGEF model with an SGL area has asked about its area above.)
  if ((!sigef || areaSgl.isEmpty()) &&
      !perguntarFiguraDoBloco(
          area, QStringLiteral("A área do Bloco de Identificação não é a que os vértices medem"),
          areaDigitadaDoBloco, areaAgora))
    return;
  // Asked for every model, since the SGL comparison concerns the area alone. It comes last, so a
  // true result leads directly to accept().
  if (!perguntarFiguraDoBloco(
          perimetro,
          QStringLiteral("O perímetro do Bloco de Identificação não é o que os vértices medem"),
          perimetroDigitadoDoBloco, perimetroAgora))
    return;
  accept();
}

// True means that acceptance may go on, also when there was nothing to ask. The question appears
// only while the field still shows the block's typed figure: if the block says "1.200,00 m" and
// the user has already changed the field to something else, that edit is taken as it is.
bool MemorialDialog::perguntarFiguraDoBloco(QLineEdit* field, const QString& headline,
                                            const QString& doBloco, const QString& agora) {
  if (doBloco.isEmpty() || field->text().trimmed() != doBloco) return true;
  const StampFiguresCheck::Answer a =
      StampFiguresCheck::askTyped(this, QStringLiteral("Gerar Memorial"), headline, doBloco, agora,
                                  QStringLiteral("da tabela"), QStringLiteral("no memorial"));
  // Choosing the measured figure overwrites the field, and the next attempt no longer finds the
  // old text and does not ask again. Keeping leaves the text, so a later attempt would ask once
  // more.
  if (a == StampFiguresCheck::Answer::Now) {
    field->setText(agora);
    return true;
  }
  if (a == StampFiguresCheck::Answer::Keep) return true;
  field->setFocus();
  return false;
}
