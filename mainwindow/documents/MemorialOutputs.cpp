// What follows an accepted memorial dialog: the remembered choices, the certificate check,
// the completed record, the Word document and PDF side by side, the signed copy and the
// outcome box.
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QUrl>

#include "base/LastFolder.h"
#include "base/MrvdFile.h"
#include "base/MrvdMsg.h"
#include "base/NumeroBr.h"
#include "documents/ProjectDocuments.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/NumberTexts.h"
#include "mainwindow/documents/DadosDoImovelDesenho.h"
#include "mainwindow/documents/MemorialCommand.h"
#include "mainwindow/documents/MemorialDialog.h"
#include "mainwindow/sigef/SigefSheetGaps.h"
#include "mainwindow/signing/CertificateChoice.h"
#include "mainwindow/stamps/Proprietarios.h"
#include "pdf/PdfSign.h"

namespace {

// A figure typed into the memorial's fields ("12.5 ha", "1234.56 m"), written in the Brazilian
// form as it was read, with the decimals typed and the unit that follows it ("12,5 ha",
// "1.234,56 m"); `unidade` where none follows. A text that holds no number stays as typed.
QString comoLido(const QString& texto, const QString& unidade) {
  // The text is cut in two: the part before the first letter or space is read as the number, the
  // rest is the unit. The cut does not need a space, so "12.5ha" and "12.5 ha" both give "12,5
  // ha".
  const QString t = texto.trimmed();
  qsizetype fim = 0;
  while (fim < t.size() && !t[fim].isLetter() && !t[fim].isSpace()) ++fim;
  double v = 0;
  int casas = 0;
  // On failure the untouched argument goes back, not the trimmed copy. On success `casas` carries
  // the decimals typed into the formatting below, so "12.50" comes out as "12,50" and not "12,5".
  if (!NumeroBr::ler(t.left(fim), &v, &casas, nullptr)) return texto;
  const QString resto = t.mid(fim).trimmed();
  // A typed unit wins over the caller's: with "ha" as default, "12.5" becomes "12,5 ha" but
  // "125000 m²" keeps its m². With no unit from either side the number stands alone, without a
  // trailing space.
  const QString u = resto.isEmpty() ? unidade : resto;
  return NumeroBr::texto(v, casas) + (u.isEmpty() ? QString() : QStringLiteral(" ") + u);
}

}  // namespace

namespace {

const QString kTitulo = QStringLiteral("Gerar Memorial");

// Files the run would replace that the save dialog did not name; true when there are none
// or the user lets them be replaced.
bool replaceOthers(QWidget* parent, const QStringList& planned, const QString& chosen) {
  // Absolute paths are compared, so a different spelling of the same folder does not list the
  // chosen file again. If a.docx was chosen and a.pdf is planned too, only a.pdf can appear here,
  // and only when it exists.
  QStringList existing;
  for (const QString& p : planned)
    if (QFileInfo(p).absoluteFilePath() != QFileInfo(chosen).absoluteFilePath() &&
        QFileInfo::exists(p))
      existing << QFileInfo(p).fileName();
  if (existing.isEmpty()) return true;
  QMessageBox box(parent);
  box.setWindowTitle(kTitulo);
  box.setTextFormat(Qt::PlainText);
  box.setText(QStringLiteral("Estes arquivos já existem e serão substituídos:\n• ") +
              existing.join(QStringLiteral("\n• ")));
  QPushButton* yes = box.addButton(QStringLiteral("Substituir"), QMessageBox::AcceptRole);
  box.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
  box.setDefaultButton(yes);
  MrvdMsg::style(&box, QMessageBox::Warning);
  MrvdMsg::exec(&box);
  // Only a click on the replace button answers true; Cancelar or closing the box with Escape
  // leaves the files alone.
  return box.clickedButton() == yes;
}

}  // namespace

// The tag goes into the proposed file name. Code 0 has no case of its own and shares the default
// with any unknown code.
QString memorialModelTag(int modelo) {
  switch (modelo) {
    case 1:
      return QStringLiteral("Corrido_Simples");
    case 2:
      return QStringLiteral("Tabela_SIGEF");
    case 3:
      return QStringLiteral("Tabela_Simples");
    case 4:
      return QStringLiteral("Corrido_SIGEF_Sem_Altitude");
    case 5:
      return QStringLiteral("Tabela_SIGEF_Sem_Altitude");
    default:
      return QStringLiteral("Corrido_SIGEF");
  }
}

QString memorialProposedName(int modelo, const QString& imovel) {
  // Both values go in through one `arg` call, so a "%1" inside the property's name is not taken
  // for a placeholder.
  QString name =
      QStringLiteral("Memorial_%1_%2.docx")
          .arg(memorialModelTag(modelo), imovel.isEmpty() ? QStringLiteral("Descritivo") : imovel);
  // Each character is replaced in place, accents and spaces included: model 1 with "Sítio São
  // João" gives "Memorial_Corrido_Simples_S_tio_S_o_Jo_o.docx". The dot is among the characters
  // kept because the extension is already part of the string.
  for (QChar& ch : name) {
    const char16_t u = ch.unicode();
    const bool keep = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
                      u == '_' || u == '-' || u == '.';
    if (!keep) ch = QLatin1Char('_');
  }
  return name;
}

// Every question that can stop the run (heights, certificate, file name, replacement) comes before
// the first write, so a cancelled run leaves no file. Once the certificate choice has been filled,
// each way out wipes its password; a new early return must do the same. `data` is a copy,
// completed here from the dialog's fields, so the dialog must still be alive.
void writeMemorialOutputs(MainWindow& w, MemorialDialog& d, Memorial::Data data,
                          const CadCanvas::PropertyInfoBlock& block) {
  // Heights the memorial would print as 0,00 are named, as the SIGEF sheet names them.
  const int modelo = d.modelo->currentData().toInt();
  // Only models 0 and 2, tagged Corrido_SIGEF and Tabela_SIGEF above, go through the height check;
  // the others go straight on.
  if (modelo == 0 || modelo == 2) {
    QStringList unmeasured;
    for (const Memorial::Vertex& v : data.vertices) {
      double z = 0;
      const QString t = v.altitude.trimmed();
      // A blank height and one that reads as zero, such as "0,00", are both listed by the vertex
      // code.
      if (t.isEmpty() || (NumeroBr::ler(t, &z) && z == 0)) unmeasured << v.codigo;
    }
    // No is the default button and anything but an explicit Yes leaves here, before the choices
    // are remembered.
    if (!unmeasured.isEmpty() &&
        MrvdMsg::question(&w, kTitulo,
                          QStringLiteral("O memorial sairia com vértices sem medição:\n\n") +
                              SigefSheetGaps::unmeasuredHeights(unmeasured) +
                              QStringLiteral("\n\nO programa não preenche nada: corrija a tabela "
                                             "ou gere o memorial assim mesmo.\n\nGerar o "
                                             "memorial assim mesmo?"),
                          QMessageBox::Yes | QMessageBox::No,
                          QMessageBox::No) != QMessageBox::Yes) {
      w.appendCommand(QStringLiteral(
          "Gerar Memorial — cancelado para conferir as altitudes; nada foi gravado."));
      return;
    }
  }
  QSettings* s = MrvdFile::settings();
  const bool word = d.saidaDocx->isChecked();
  const bool pdf = d.saidaPdf->isChecked();
  // Signing needs the PDF, but the signing box can stay ticked while the PDF is off. That is why
  // the setting stored below takes the box itself and not `sign`: the tick is still there next
  // time.
  const bool sign = pdf && d.assinar->isChecked();
  s->setValue(QStringLiteral("Memorial/saidaDocx"), word);
  s->setValue(QStringLiteral("Memorial/saidaPdf"), pdf);
  s->setValue(QStringLiteral("Memorial/assinar"), d.assinar->isChecked());
  s->setValue(QStringLiteral("Memorial/selo"), d.selo->checkedId());

  CertificateChoice::Choice choice;
  // The certificate is settled before the save dialog opens, so one that cannot be used stops the
  // run before the user picks a name. `ready` works on the choice through a pointer, hence the
  // wipe even when it fails.
  if (sign) {
    choice = CertificateChoice::fromCombo(d.certificado, d.certificados, d.pfxPath);
    QString reason;
    if (!CertificateChoice::ready(&w, &choice, &reason)) {
      choice.password.wipe();
      MrvdMsg::warning(&w, kTitulo,
                       QStringLiteral("Não dá para assinar o PDF: ") + reason +
                           QStringLiteral(".\n\nO memorial não foi gerado. Desmarque \"Assinar o "
                                          "PDF\" ou escolha outro certificado."));
      return;
    }
    CertificateChoice::remember(choice);
  }

  data.modelo = d.modelo->currentData().toInt();
  // The drawing may have closed while the dialog was open: it then identifies no project.
  CadCanvas* c = w.canvas();
  // Owners without a name are dropped, so each one appended here can serve as the name taken from
  // the list further down.
  for (const CadCanvas::PropertyInfoOwner& o : donosParaDocumentos(c, block))
    if (!o.nome.trimmed().isEmpty())
      data.proprietarios.append({o.nome.trimmed(), o.cpfCnpj.trimmed()});
  data.imovel = d.imovel->text();
  data.proprietario = d.proprietario->text();
  data.matricula = d.matricula->text();
  data.municipioComarca = d.municipio->text();
  data.cep = d.cep->text();
  data.ccir = d.ccir->text();
  data.bairro = d.bairro->text();
  data.estado = d.estado->text();
  // Written as read, in the Brazilian form beside the table's figures: the area is hectares.
  data.area = comoLido(d.area->text(), QStringLiteral("ha"));
  // No default unit here: "1234.5" becomes "1.234,5", while "1234.5 m" keeps its m.
  data.perimetro = comoLido(d.perimetro->text(), QString());
  data.cidadeUf = d.cidadeUf->text();
  data.data = d.data->text();
  // The figure in m² is passed on only while the area field still shows the proposed SGL text.
  // Once the user edits the area, that m² value would belong to another number.
  if (!d.areaSgl.isEmpty() && d.area->text().trimmed() == d.areaSgl) data.areaM2 = d.areaSglM2;
  data.responsavelTecnico = d.responsavel->text();
  data.timbrado = d.timbrado;
  const QString credText = d.credenciais->toPlainText();
  // These are the same settings the CRI request reads and writes, so remembering the technician
  // here also changes what that request proposes.
  if (d.lembrar->isChecked()) {
    s->setValue(QStringLiteral("Profissional/nome"), d.responsavel->text().trimmed());
    s->setValue(QStringLiteral("Profissional/credenciais"), credText.trimmed());
  }
  // A line holding only spaces passes the split, so it is tested again after trimming; otherwise
  // it would become a blank credential.
  for (const QString& part : credText.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    if (!part.trimmed().isEmpty()) data.credenciais << part.trimmed();

  // Path and name are copied now because the drawing may be closed during the dialogs that follow.
  // The folder is recorded at the end with these copies, without touching the canvas.
  const QString filePath = c ? c->filePath : QString();
  const QString drawingName = c ? c->objectName() : QString();
  // What was typed is offered again to the next document of a drawing without a block.
  DadosDoImovel typed;
  typed.imovel = data.imovel;
  typed.proprietario = data.proprietario;
  typed.matricula = data.matricula;
  typed.municipioComarca = data.municipioComarca;
  typed.bairro = data.bairro;
  typed.cep = data.cep;
  typed.ccir = data.ccir;
  typed.estado = data.estado;
  DadosDoImovel fromBlock = dadosDoBloco(block);
  // The block's side takes the first owner of the list the memorial itself uses, when there is
  // one.
  if (!data.proprietarios.isEmpty()) fromBlock.proprietario = data.proprietarios.first().nome;
  lembrarDadosDoImovel(c, typed, fromBlock);
  QString proposed = memorialProposedName(data.modelo, data.imovel);
  QString filter = QStringLiteral("Documento Word (*.docx)");
  // With Word on, the user names the .docx and the PDF follows beside it; with the PDF alone, the
  // dialog must propose and filter .pdf instead.
  if (!word) {
    proposed.replace(QStringLiteral(".docx"), QStringLiteral(".pdf"));
    filter = QStringLiteral("PDF (*.pdf)");
  }
  const QString start = projectDocumentsFolder(filePath, drawingName) + QLatin1Char('/') + proposed;
  const QString chosen =
      MrvdFile::getSaveFileName(&w, QStringLiteral("Salvar Memorial Descritivo"), start, filter);
  if (chosen.isEmpty()) {
    choice.password.wipe();
    return;
  }
  const QFileInfo fi(chosen);
  // Only the last extension is cut: "Sitio.v2.docx" gives the base "Sitio.v2", from which come
  // "Sitio.v2.docx", "Sitio.v2.pdf" and "Sitio.v2_assinado.pdf".
  const QString base = fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName();
  // These names must match the ones built below for writing, or a file could be replaced without
  // the question.
  QStringList planned;
  if (word) planned << base + QStringLiteral(".docx");
  if (pdf) planned << base + QStringLiteral(".pdf");
  if (sign) planned << base + QStringLiteral("_assinado.pdf");
  if (!replaceOthers(&w, planned, chosen)) {
    choice.password.wipe();
    w.appendCommand(QStringLiteral("Gerar Memorial — cancelado; nada foi gravado."));
    return;
  }

  QStringList written, warnings;
  QString error;
  if (word) {
    // A Word failure ends the run and the PDF is not tried. A PDF or signing failure below only
    // adds a warning, and the run goes on to the outcome box.
    if (!Memorial::generateDocx(base + QStringLiteral(".docx"), data, &error)) {
      choice.password.wipe();
      MrvdMsg::critical(&w, kTitulo, QStringLiteral("Não foi possível gerar o memorial: ") + error);
      return;
    }
    written << base + QStringLiteral(".docx");
  }
  bool signedNow = false;
  bool pdfFailed = false;
  if (pdf) {
    const QString pdfPath = base + QStringLiteral(".pdf");
    if (!Memorial::generatePdf(pdfPath, data, &error)) {
      // The writer leaves what was there: said, so the old PDF is not taken for this memorial.
      pdfFailed = true;
      warnings << QStringLiteral("PDF: ") + error +
                      (QFileInfo::exists(pdfPath)
                           ? QStringLiteral(" — %1, que já existia, ficou como estava, sem este "
                                            "memorial")
                                 .arg(QFileInfo(pdfPath).fileName())
                           : QStringLiteral(" — nenhum PDF foi gravado"));
    } else if (!sign) {
      written << pdfPath;
    } else {
      PdfSign::StampInfo stamp;
      CertificateChoice::fillStampIdentity(choice, &stamp);
      stamp.reason = QStringLiteral("Responsável técnico");
      stamp.location = d.cidadeUf->text();
      stamp.signingTime = QDateTime::currentDateTime();
      // Seal choice 2 hides the stamp and choice 1 repeats it on all pages; with any other choice
      // it is visible and not repeated.
      stamp.visible = d.selo->checkedId() != 2;
      stamp.page = -1;
      stamp.allPages = d.selo->checkedId() == 1;
      // This is the PAdES signature form, a detached CMS signature embedded in the PDF.
      stamp.subFilter = "ETSI.CAdES.detached";
      stamp.image = QImage();
      const QString signedPath = base + QStringLiteral("_assinado.pdf");
      bool withoutPolicy = false;
      QString signError;
      // Three outcomes: no preparation means no signature, and the plain PDF stays; a signature
      // made without the policy counts as signed but brings a warning; otherwise it is signed with
      // nothing to add.
      if (CertificateChoice::preparePolicy(&w, &withoutPolicy)) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const PdfSign::Signer signer = CertificateChoice::signerFor(choice);
        signedNow = PdfSign::signFileTo(pdfPath, signedPath, stamp, signer, &signError);
        QApplication::restoreOverrideCursor();
      } else {
        signError = QStringLiteral("não feita, sem a política de assinatura");
      }
      if (signedNow) {
        // The plain PDF goes only after the signed copy exists, so a failed signature still leaves
        // the user a PDF.
        QFile::remove(pdfPath);
        written << signedPath;
        if (withoutPolicy)
          warnings << QStringLiteral("assinatura sem a política AD-RB (não foi possível obtê-la)");
      } else {
        written << pdfPath;
        warnings << QStringLiteral("assinatura: ") + signError +
                        QStringLiteral(" (o PDF ficou salvo sem assinatura)");
      }
    }
  }
  // Only the password is wiped; the certificate's name in the same choice is still needed for the
  // outcome box.
  choice.password.wipe();

  c = w.canvas();
  // The first file written stands for the folder: the .docx when Word was asked for, otherwise the
  // PDF or its signed copy. With nothing written an empty path is passed.
  setProjectDocumentsFolder(filePath, drawingName, written.isEmpty() ? QString() : written.first());
  for (const QString& f : written)
    w.appendCommand(QStringLiteral("Gerar Memorial — salvo em ") + f);
  // The block's computed figures that the perimeter no longer measures were not written.
  const QStringList followed = d.figurasSeguidas();
  if (!written.isEmpty() && !followed.isEmpty())
    w.appendCommand(QStringLiteral("Gerar Memorial — o Bloco de Identificação foi calculado antes "
                                   "de o perímetro mudar; o memorial traz o que os vértices "
                                   "medem agora: %1")
                        .arg(followed.join(QStringLiteral("; "))));
  // Two figures for one property, each said to be what it is.
  const QString area = data.area.trimmed();
  // Said only for SIGEF models whose final area is still the SGL figure and whose block shows a
  // different one. An area that was typed and kept has its own message below.
  if (!written.isEmpty() && MemorialDialog::modeloSigef(data.modelo) && area == d.areaSgl &&
      !d.areaDoBloco.isEmpty() && d.areaDoBloco != area)
    w.appendCommand(QStringLiteral("Gerar Memorial — área %1 no SGL, como a calcula o SIGEF; o "
                                   "Bloco de Identificação (carimbo da planta) traz %2%3")
                        .arg(area, d.areaDoBloco,
                             d.blocoNoPlanoUtm ? QStringLiteral(", do plano UTM") : QString()));
  if (!written.isEmpty() && d.areaDigitadaMantida)
    w.appendCommand(
        QStringLiteral("Gerar Memorial — área %1 mantida como digitada; o SIGEF calcula "
                       "%2 no SGL para estes vértices")
            .arg(area, d.areaSgl));

  QMessageBox box(&w);
  box.setWindowTitle(kTitulo);
  // Plain text: the card shows the headline in bold already, and the file names and error
  // texts below come from outside and must never read as markup.
  box.setTextFormat(Qt::PlainText);
  // The signed case is tested first; a PDF that failed can never be signed, so the two flags are
  // not both true.
  box.setText(signedNow   ? QStringLiteral("Memorial gerado e assinado.")
              : pdfFailed ? QStringLiteral("Memorial gerado só em Word (DOCX): o PDF não foi "
                                           "gravado.")
                          : QStringLiteral("Memorial gerado."));
  QStringList names;
  // The box shows bare file names; the full paths have already gone to the command line.
  for (const QString& f : written) names << QFileInfo(f).fileName();
  QString info = names.join(QLatin1Char('\n'));
  if (signedNow) {
    QString holder, document;
    // The common name joins the holder and a document number; the number gets its parentheses only
    // when the split finds one.
    PdfSign::splitIcpCommonName(choice.certificate.commonName, &holder, &document);
    const QString host = s->value(QStringLiteral("Memorial/validadorAssinatura"),
                                  QStringLiteral("validar.iti.gov.br"))
                             .toString();
    info += QStringLiteral("\n\nAssinado por ") + holder +
            (document.isEmpty() ? QString() : QStringLiteral(" (") + document + QLatin1Char(')')) +
            QStringLiteral(". Confira em ") + host + QLatin1Char('.');
  }
  if (!warnings.isEmpty())
    info += QStringLiteral("\n\nAtenção:\n• ") + warnings.join(QStringLiteral("\n• "));
  box.setInformativeText(info);
  QPushButton* others =
      box.addButton(QStringLiteral("Assinar outros PDFs..."), QMessageBox::ActionRole);
  QPushButton* folder = box.addButton(QStringLiteral("Abrir pasta"), QMessageBox::ActionRole);
  box.addButton(QMessageBox::Ok);
  MrvdMsg::style(&box, warnings.isEmpty() ? QMessageBox::Information : QMessageBox::Warning);
  MrvdMsg::exec(&box);
  // Any button closes the box, the two action buttons included, so what they do runs here
  // afterwards; Ok does neither.
  if (box.clickedButton() == folder)
    QDesktopServices::openUrl(QUrl::fromLocalFile(fi.absolutePath()));
  else if (box.clickedButton() == others)
    w.activateSignPdf({});
}
