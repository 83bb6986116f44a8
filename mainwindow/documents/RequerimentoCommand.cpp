// "Gerar Requerimento CRI": the perimeter pick, the request gathered from the drawing (block,
// owners, neighbours per stretch, the stored request) and the technician's settings, the
// request dialog, the data kept in the drawing and the Word document.
#include <QDate>
#include <QPointer>
#include <QRegularExpression>
#include <QSettings>

#include "base/LastFolder.h"
#include "base/MrvdFile.h"
#include "base/MrvdMsg.h"
#include "canvas/ConfrontanteKinds.h"
#include "documents/ProjectDocuments.h"
#include "documents/Requerimento.h"
#include "mainwindow/DialogsOverCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/documents/ConfrontantesFora.h"
#include "mainwindow/documents/DadosDoImovelDesenho.h"
#include "mainwindow/documents/RequerimentoCommand.h"
#include "mainwindow/documents/RequerimentoDialog.h"
#include "mainwindow/stamps/Proprietarios.h"

namespace {

const QString kTitulo = QStringLiteral("Gerar Requerimento CRI");

// Takes the first block with a property, owner, municipality or registration filled in, so a blank
// block placed earlier does not hide a useful one. If all are blank the first is returned, and
// without any block an empty one.
CadCanvas::PropertyInfoBlock blocoDoRequerimento(CadCanvas* c) {
  const int n = int(c->infoBlocks.size());
  for (int i = 0; i < n; ++i) {
    const CadCanvas::PropertyInfoBlock b = c->infoBlockAt(i);
    if (!b.imovel.trimmed().isEmpty() || !b.proprietarios.isEmpty() ||
        !b.municipioComarca.trimmed().isEmpty() || !b.matricula.trimmed().isEmpty())
      return b;
  }
  return n > 0 ? c->infoBlockAt(0) : CadCanvas::PropertyInfoBlock();
}

// Removes hyphens, commas and en dashes from one end only, trimming after each so that mixed runs
// go too: " - , Campinas" with `leading` gives "Campinas". Spaces are trimmed at both ends either
// way.
QString stripEnds(QString t, bool leading) {
  static const QString marks = QStringLiteral("-,–");
  t = t.trimmed();
  while (!t.isEmpty() && marks.contains(leading ? t.front() : t.back())) {
    if (leading)
      t.remove(0, 1);
    else
      t.chop(1);
    t = t.trimmed();
  }
  return t;
}

// Stored data lives in the drawing: one undo step, then the drawing is marked modified.
void guardarNoDesenho(CadCanvas* c, const Requerimento::Data& d) {
  const QJsonObject o = Requerimento::toJson(d);
  // Equal data leaves early, so saving twice without a change adds no second undo step.
  if (o == c->requerimentoCri) return;
  // The step must exist before the assignment, so that undo returns to the earlier request.
  const CadCanvas::Edit step(*c);
  c->requerimentoCri = o;
}

}  // namespace

Requerimento::Notificado notificadoDoTrecho(const CadCanvas::ConfrontanteEntry& e) {
  Requerimento::Notificado n;
  const QStringList names = CadCanvas::ConfrontanteEntry::splitSemicolon(e.nome);
  // A legal person keeps only the first name of the list, while other neighbours are joined:
  // "Ana;Bruno" becomes "Ana e Bruno".
  n.nome = e.tipoPessoa == ConfrontanteKinds::Juridica ? names.value(0)
                                                       : names.join(QStringLiteral(" e "));
  const QString numero = e.imovelNumero.trimmed();
  QString imovel;
  // A possession ignores any number. The other kinds show theirs, as in "Mat. 123", or the bare
  // word when there is none.
  if (e.imovelTipo == ConfrontanteKinds::Posse)
    imovel = QStringLiteral("Posse");
  else if (e.imovelTipo == ConfrontanteKinds::Transcricao)
    imovel =
        numero.isEmpty() ? QStringLiteral("Transcrição") : QStringLiteral("Transc. %1").arg(numero);
  else
    imovel = numero.isEmpty() ? QStringLiteral("Matrícula") : QStringLiteral("Mat. %1").arg(numero);
  if (e.divisaTipo == ConfrontanteKinds::EstradaRodovia) {
    n.titulo = e.viaTitulo();
  } else if (e.divisaTipo == ConfrontanteKinds::CursoDagua) {
    // The neighbour across the watercourse is a property like any other: its registration,
    // as the consent letter prints it, goes after the watercourse.
    n.titulo = e.cursoTitulo();
    // The property is added only when there is something to tell: a number or a possession.
    // Otherwise the title would end in a bare "Matrícula". A road, above, never gets one.
    if (!numero.isEmpty() || e.imovelTipo == ConfrontanteKinds::Posse)
      n.titulo += QStringLiteral(", ") + imovel;
  } else {
    n.titulo = imovel;
  }
  const QString address =
      CadCanvas::ConfrontanteEntry::splitSemicolon(e.endereco).value(0).trimmed();
  static const QRegularExpression cep(
      QStringLiteral("(?:CEP[:\\s]*)?\\b(\\d{2}\\.?\\d{3}-?\\d{3})\\b(.*)$"));
  // "Rua A, 10 - CEP: 12345-678 - Campinas/SP" splits into the address "Rua A, 10" and "12345-678
  // - Campinas/SP". The separators left at the cut are stripped from each side. Without a postal
  // code the whole text stays as the address.
  const QRegularExpressionMatch m = cep.match(address);
  if (m.hasMatch()) {
    const QString rest = stripEnds(m.captured(2), true);
    n.cepCidade = m.captured(1) + (rest.isEmpty() ? QString() : QStringLiteral(" - ") + rest);
    n.endereco = stripEnds(address.left(m.capturedStart(0)), false);
  } else {
    n.endereco = address;
  }
  return n;
}

// "Fazenda A/B" gives "Requerimento CRI - Fazenda A-B.docx". The cut to 100 characters comes
// before the extension is added, so a long name never loses it.
QString nomeArquivoRequerimento(const QString& imovel) {
  QString base = QStringLiteral("Requerimento CRI - %1")
                     .arg(imovel.isEmpty() ? QStringLiteral("imóvel") : imovel);
  // Reserved characters and control characters (a name read from a drawing may carry any).
  for (QChar& ch : base)
    if (QStringLiteral("\\/:*?\"<>|").contains(ch) || ch.category() == QChar::Other_Control)
      ch = QLatin1Char('-');
  return base.left(100) + QStringLiteral(".docx");
}

// Builds the request from several sources. The drawing's block comes first, then what was
// remembered from other documents; the technician comes from the settings. A stored request gives
// back what the drawing cannot: the petition, its text and the other people to notify. `pessoas`
// is optional and receives the block's owners as "name|document".
Requerimento::Data requerimentoDoDesenho(CadCanvas* c, const std::vector<QPointF>& closed,
                                         QStringList* pessoas) {
  Requerimento::Data d;
  std::vector<CadCanvas::ConfrontanteEntry> entries;
  bool found = false;
  if (!closed.empty()) {
    // `closed` repeats its first point at the end, but the drawing may hold the outline with or
    // without it, so both forms are looked up. The subtraction needs a non-empty list, hence the
    // test above.
    const std::vector<QPointF> open(closed.begin(), closed.end() - 1);
    int index = c->objectIndexForGeometry(CadCanvas::Vertices(open.begin(), open.end()));
    if (index < 0)
      index = c->objectIndexForGeometry(CadCanvas::Vertices(closed.begin(), closed.end()));
    if (index >= 0) {
      found = true;
      entries = c->confrontantesForPerimeter(open, index, true);
    }
  }
  const CadCanvas::PropertyInfoBlock b = blocoDoRequerimento(c);
  const QString municipio = b.municipioComarca.trimmed(), estado = b.estado.trimmed();
  if (!municipio.isEmpty()) {
    // The state is added only when the municipality does not seem to carry one: "Campinas" with
    // "SP" gives "Campinas/SP", while "Campinas - SP" stays as it is. The registry office takes
    // the same text in capitals.
    const QString office = municipio.contains(QLatin1Char('/')) ||
                                   municipio.contains(QLatin1Char('-')) || estado.isEmpty()
                               ? municipio
                               : municipio + QLatin1Char('/') + estado;
    d.oficialDe = office.toUpper();
    d.cidade = office;
  }
  // A blank identification block: what the other documents of this project were given.
  const DadosDoImovel typed = dadosDoImovelLembrados(c);
  d.imovel = b.imovel.trimmed().isEmpty() ? typed.imovel : b.imovel.trimmed();
  d.matricula = b.matricula.trimmed().isEmpty() ? typed.matricula : b.matricula.trimmed();
  const QDate today = QDate::currentDate();
  // Qt counts months from 1 and the list from 0, so March is read at index 2.
  d.data = QStringLiteral("%1 de %2 de %3")
               .arg(today.day())
               .arg(mesesPortugues().at(today.month() - 1))
               .arg(today.year());
  QSettings* s = MrvdFile::settings();
  // The technician as the other documents know him, the memorial's credentials included.
  const Profissional rt = profissionalLembrado();
  d.rtTitulo = rt.titulo;
  d.rtNome = rt.nome;
  d.rtCrea = rt.crea;
  d.rtCodigoIncra = rt.codigoIncra;
  d.rtEmail = s->value(QStringLiteral("Profissional/email")).toString();
  for (const QString& line :
       s->value(QStringLiteral("Profissional/credenciais")).toString().split(QLatin1Char('\n')))
    if (!line.trimmed().isEmpty()) d.rtCredenciais << line.trimmed();

  const bool stored = !c->requerimentoCri.isEmpty();
  const Requerimento::Data old = Requerimento::fromJson(c->requerimentoCri);
  if (stored) {
    d.pedido = old.pedido;
    d.textoPedido = old.textoPedido;
    d.outros = old.outros;
    // A stored registry office replaces the one derived from the municipality, unless it was left
    // blank.
    if (!old.oficialDe.trimmed().isEmpty()) d.oficialDe = old.oficialDe;
  }
  for (const CadCanvas::PropertyInfoOwner& o : b.proprietarios)
    if (!o.nome.trimmed().isEmpty() && pessoas)
      *pessoas << o.nome.trimmed() + QLatin1Char('|') + o.cpfCnpj.trimmed();
  d.detentores = detentoresDoBloco(b.proprietarios,
                                   stored ? old.detentores : QList<Requerimento::Detentor>(), c);
  // When the outline is not found in the drawing, the stored neighbours are kept whole. When it
  // is, the drawing decides who is listed, and the stored ones only supply address details.
  if (!found) {
    d.confrontantes = old.confrontantes;
  } else {
    for (const CadCanvas::ConfrontanteEntry& e : entries) {
      Requerimento::Notificado n = notificadoDoTrecho(e);
      // A request stored before the watercourse's title named the property across it.
      const QString oldTitle =
          e.divisaTipo == ConfrontanteKinds::CursoDagua ? e.cursoTitulo() : n.titulo;
      // A stored neighbour matches on name and title, ignoring case. Its filled fields win over
      // the drawing's, so corrections made in the dialog survive a new run, while blank ones leave
      // the drawing's value.
      for (const Requerimento::Notificado& was : old.confrontantes) {
        if (was.nome.compare(n.nome, Qt::CaseInsensitive) != 0 ||
            (was.titulo.compare(n.titulo, Qt::CaseInsensitive) != 0 &&
             was.titulo.compare(oldTitle, Qt::CaseInsensitive) != 0))
          continue;
        if (!was.endereco.isEmpty()) n.endereco = was.endereco;
        if (!was.bairro.isEmpty()) n.bairro = was.bairro;
        if (!was.cepCidade.isEmpty()) n.cepCidade = was.cepCidade;
      }
      d.confrontantes.append(n);
    }
  }
  return d;
}

void MainWindow::activateGerarRequerimento() {
  CadCanvas* c = canvas();
  if (!c) return;
  appendCommand(QStringLiteral("Gerar Requerimento CRI — clique no perímetro fechado do imóvel"));
  QPointer<CadCanvas> guard(c);
  // The pick only starts here and this method returns; the rest runs when the user clicks the
  // outline. By then the drawing may be gone, which the guard catches.
  c->startPolylinePick(
      [this, guard](const std::vector<QPointF>& v, const QPointF&) {
        if (guard) finishGerarRequerimentoPick(guard, v);
      },
      nullptr, true, false);
  c->setFocus(Qt::OtherFocusReason);
}

void MainWindow::finishGerarRequerimentoPick(CadCanvas* picked,
                                             const std::vector<QPointF>& vertices) {
  QPointer<CadCanvas> c(picked ? picked : canvas());
  if (!c) {
    focusCommandLine();
    return;
  }
  std::vector<QPointF> closed = vertices;
  // The drawing is tested again after the call. From here on the code relies on `closed` being
  // non-empty, with its last point repeating the first.
  if (!ensureClosedPerimeter(closed, kTitulo) || !c) {
    appendCommand(QStringLiteral("Gerar Requerimento CRI — perímetro aberto; nada foi gerado"));
    focusCommandLine();
    return;
  }
  {
    // A neighbour whose stretch left the perimeter is named before the list leaves it out.
    const std::vector<QPointF> open(closed.begin(), closed.end() - 1);
    int index = c->objectIndexForGeometry(CadCanvas::Vertices(open.begin(), open.end()));
    if (index < 0)
      index = c->objectIndexForGeometry(CadCanvas::Vertices(closed.begin(), closed.end()));
    const QStringList off =
        ConfrontantesFora::nomeados(*c, open, index, perimeterVertexCodes(open));
    if (!off.isEmpty()) {
      const bool go = ConfrontantesFora::continuarSem(this, kTitulo, off,
                                                      QStringLiteral("fora dos notificados"));
      // The question can stay open while the drawing is closed, so the pointer is tested before
      // the answer; the request built below needs a live canvas.
      if (!c) return focusCommandLine();
      if (!go) {
        appendCommand(QStringLiteral("Gerar Requerimento CRI — confrontante(s) fora do "
                                     "perímetro: %1; nada foi gerado")
                          .arg(off.join(QStringLiteral("; "))));
        focusCommandLine();
        return;
      }
      appendCommand(
          QStringLiteral("Gerar Requerimento CRI — fora dos notificados (fora do perímetro): %1")
              .arg(off.join(QStringLiteral("; "))));
    }
  }
  QStringList pessoas;
  const Requerimento::Data d = requerimentoDoDesenho(c, closed, &pessoas);
  RequerimentoDialog dialog(d, pessoas, darkTheme, this);
  // Lets the dialog store its data while it stays open. Cancelling afterwards does not take back
  // what was stored this way.
  dialog.aoSalvar = [this, c](const Requerimento::Data& data) {
    if (!c) return;
    guardarNoDesenho(c, data);
    appendCommand(
        QStringLiteral("Gerar Requerimento CRI — qualificação, % e notificados salvos no desenho "
                       "(salve o arquivo .mrvd)"));
  };
  if (execOverCanvas(dialog) != QDialog::Accepted) {
    appendCommand(QStringLiteral("Gerar Requerimento CRI — cancelado."));
    focusCommandLine();
    return;
  }
  const Requerimento::Data data = dialog.data();
  // The drawing may have been closed while the dialog was open: the data then has no home.
  if (!c) {
    appendCommand(
        QStringLiteral("Gerar Requerimento CRI — o desenho foi fechado; nada foi salvo."));
    focusCommandLine();
    return;
  }
  // Stored before a file is chosen, so cancelling the save dialog or failing to write the document
  // does not lose what was typed. If the dialog already stored the same data, this does nothing.
  guardarNoDesenho(c, data);
  {
    DadosDoImovel typed;
    typed.imovel = data.imovel;
    typed.matricula = data.matricula;
    lembrarDadosDoImovel(c, typed, dadosDoBloco(blocoDoRequerimento(c)));
  }
  if (dialog.lembrarProfissional()) {
    QSettings* s = MrvdFile::settings();
    s->setValue(QStringLiteral("Profissional/titulo"), data.rtTitulo);
    s->setValue(QStringLiteral("Profissional/nome"), data.rtNome);
    s->setValue(QStringLiteral("Profissional/crea"), data.rtCrea);
    s->setValue(QStringLiteral("Profissional/codigoIncra"), codigoIncraLimpo(data.rtCodigoIncra));
    s->setValue(QStringLiteral("Profissional/email"), data.rtEmail);
    // An empty list is not written, so a request without credentials does not erase the ones the
    // memorial remembered.
    if (!data.rtCredenciais.isEmpty())
      s->setValue(QStringLiteral("Profissional/credenciais"),
                  data.rtCredenciais.join(QLatin1Char('\n')));
  }
  const QString path = MrvdFile::getSaveFileName(
      this, kTitulo, lastUsedFolder() + QLatin1Char('/') + nomeArquivoRequerimento(data.imovel),
      QStringLiteral("Documento do Word (*.docx)"));
  if (path.isEmpty()) {
    appendCommand(
        QStringLiteral("Gerar Requerimento CRI — cancelado (nenhum arquivo escolhido); os dados "
                       "ficaram salvos no desenho."));
    focusCommandLine();
    return;
  }
  QString error;
  // The message adds up the owners' shares as well as the counts, so a total other than expected
  // can be noticed without opening the document.
  if (Requerimento::generateDocx(path, data, &error)) {
    appendCommand(
        QStringLiteral("Gerar Requerimento CRI — gerado: %1 (%2 detentor(es), detenção "
                       "%3; %4 confrontante(s) + %5 outro(s) a notificar) — só em Word (.docx), "
                       "sem PDF: para o PDF, abra o requerimento no Word ou no "
                       "LibreOffice e exporte.")
            .arg(path)
            .arg(data.detentores.size())
            .arg(Requerimento::formatarPercentual(Requerimento::somaPercentual(data)))
            .arg(data.confrontantes.size())
            .arg(data.outros.size()));
  } else {
    MrvdMsg::warning(this, kTitulo,
                     QStringLiteral("Não foi possível gerar o requerimento:\n%1").arg(error));
  }
  focusCommandLine();
}
