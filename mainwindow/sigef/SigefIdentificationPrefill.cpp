/*
 * Fills the identification widgets in two passes: first from the drawing's nearest information
 * block, then from values remembered in the window's parts. The order matters, because the second
 * pass tests which lines the first left blank and looks up the registry code by the official
 * municipality the first returned. Without a block the second pass still runs, with an empty
 * municipality. Notes on what the block lacks go back to the caller, and the name and registry
 * lines get completers at the end.
 */
#include "mainwindow/sigef/SigefIdentificationPrefill.h"

#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QSignalBlocker>
#include <cmath>

#include "canvas/CadCanvas.h"
#include "mainwindow/sigef/SigefFieldAutofill.h"
#include "mainwindow/stamps/Proprietarios.h"
#include "sigef/SigefMunicipios.h"

namespace SigefIdentificationPrefill {

// Measures from the mean of the vertices, not the centre of the area, so a side with many points
// pulls it. For corners (0,0), (10,0), (10,10), (0,10) the mean is (5,5): a block at (5,8), 3
// away, beats one at (20,5), 15 away. The early return for no rows also prevents a division by
// zero.
int blocoMaisProximo(const CadCanvas& canvas, const QList<QPointF>& rowPositions) {
  if (rowPositions.isEmpty()) return -1;
  double sx = 0, sy = 0;
  for (const QPointF& p : rowPositions) {
    sx += p.x();
    sy += p.y();
  }
  const double mx = sx / double(rowPositions.size());
  const double my = sy / double(rowPositions.size());
  int best = -1;
  double bestDistance = 0;
  for (std::size_t i = 0; i < canvas.infoBlocks.size(); ++i) {
    const CadCanvas::PropertyInfoBlock& b = canvas.infoBlocks[i];
    const double d = std::hypot(b.x - mx, b.y - my);
    // The strict comparison keeps the earlier block on a tie; best < 0 accepts the first whatever
    // its distance.
    if (best < 0 || d < bestDistance) {
      best = int(i);
      bestDistance = d;
    }
  }
  return best;
}

static QString ccirCode(const QString& digits) {
  return QStringLiteral("%1.%2.%3.%4-%5")
      .arg(digits.mid(0, 3), digits.mid(3, 3), digits.mid(6, 3), digits.mid(9, 3),
           digits.mid(12, 1));
}

// A name stored under two documents comes out once, at the place of its first key in map order.
static QStringList uniqueValues(const QMap<QString, QString>& map) {
  QStringList out;
  for (const QString& v : map) out << v;
  out.removeDuplicates();
  return out;
}

// From the block: owner, property, registry, municipality. Returns the official
// municipality found, empty for none.
static QString fromBlock(SigefTableParts& p, CadCanvas& canvas,
                         const CadCanvas::PropertyInfoBlock& block, QStringList& notes) {
  const QString bloco = QStringLiteral("Bloco de Identificação");
  const QList<CadCanvas::PropertyInfoOwner> owners = donosParaDocumentos(&canvas, block);
  if (!owners.isEmpty()) {
    const CadCanvas::PropertyInfoOwner& first = owners.first();
    const QString tipo = SigefAutofill::tipoPessoaDoDocumento(first.cpfCnpj);
    // The type first: its switch empties the document line and sets its mask.
    autofillComboBox(p, p.tipoPessoa, tipo,
                     tipo == QStringLiteral("Jurídica") ? QStringLiteral("pelo CNPJ")
                                                        : QStringLiteral("pelo CPF"));
    autofillLineEdit(p, p.nome, first.nome.trimmed().toUpper(), bloco);
    autofillLineEdit(p, p.cpfCnpj, SigefAutofill::formatarDocumento(first.cpfCnpj), bloco);
  }
  autofillLineEdit(p, p.denominacao, block.imovel.trimmed().toUpper(), bloco);
  // Without a registration number both the situation and the identification value stay as they
  // are.
  if (!block.matricula.trimmed().isEmpty()) {
    autofillComboBox(p, p.situacao, QStringLiteral("Imóvel Registrado"),
                     QStringLiteral("tem matrícula"));
    autofillLineEdit(p, p.valorIdentificacao, block.matricula.trimmed(), bloco);
  }

  const QString digits = SigefAutofill::digitos(block.ccir);
  if (digits.size() == 13) {
    autofillLineEdit(p, p.codigoImovel, ccirCode(digits), QStringLiteral("CCIR do Bloco"));
  } else if (!digits.isEmpty() && p.codigoImovel && p.codigoImovel->text().trimmed().isEmpty()) {
    putCcirWarning(p, block.ccir, int(digits.size()));
    notes << QStringLiteral("CCIR com %1 dígitos (o código do imóvel tem 13)").arg(digits.size());
  }

  // The block's own state: another block of the drawing may describe another property.
  const QString official =
      SigefAutofill::municipioOficial(block.municipioComarca, block.estado, Sigef::kMunicipios);
  if (!official.isEmpty()) {
    // Only a blank line is filled, so municipalities already listed stay.
    if (p.municipios && p.municipios->text().trimmed().isEmpty()) {
      {
        // The learned-CNS reaction of this line is not a fill of the block: keep it out.
        const QSignalBlocker quiet(p.municipios);
        p.municipios->setText(official);
      }
      markMunicipiosFromBlock(p, bloco);
    }
  } else if (!block.municipioComarca.trimmed().isEmpty()) {
    notes << QStringLiteral("município \"%1\" não achado na lista do SIGEF")
                 .arg(block.municipioComarca.trimmed());
  }
  autofillLineEdit(p, p.cns, block.cns.trimmed(), bloco);

  if (owners.isEmpty()) notes << QStringLiteral("proprietário");
  if (block.imovel.trimmed().isEmpty()) notes << QStringLiteral("imóvel");
  if (block.matricula.trimmed().isEmpty()) notes << QStringLiteral("matrícula");
  if (block.ccir.trimmed().isEmpty()) notes << QStringLiteral("CCIR");
  if (block.municipioComarca.trimmed().isEmpty()) notes << QStringLiteral("município");
  if (block.cns.trimmed().isEmpty()) notes << QStringLiteral("CNS do cartório");
  // Returned even when the municipality line was already filled, since the memory pass uses it as
  // a key.
  return official;
}

static void fromMemory(SigefTableParts& p, const QString& official) {
  const SigefAutofill::Memoria& m = p.memoria;
  if (p.nome && p.cpfCnpj && p.nome->text().trimmed().isEmpty())
    autofillLineEdit(p, p.nome, m.nomeDoCpf(p.cpfCnpj->text()),
                     QStringLiteral("nome usado antes com este CPF"));
  // Counts digits instead of testing for empty text: a line with an input mask still returns the
  // mask's dots and dash when nothing is typed.
  if (p.nome && p.cpfCnpj && SigefAutofill::digitos(p.cpfCnpj->text()).isEmpty()) {
    const QString doc = m.cpfDoNome(p.nome->text());
    if (!doc.isEmpty()) {
      const QString reason = QStringLiteral("CPF usado antes com este nome");
      // Type before document here too, or the type's switch would empty the number just written.
      autofillComboBox(p, p.tipoPessoa, SigefAutofill::tipoPessoaDoDocumento(doc), reason);
      autofillLineEdit(p, p.cpfCnpj, doc, reason);
    }
  }
  // The map is keyed by official names, hence the matched name and not the block's own spelling.
  if (!official.isEmpty())
    autofillLineEdit(p, p.cns, m.cnsPorMunicipio.value(official),
                     QStringLiteral("usado antes em ") + official);
  const QString last = QStringLiteral("último envio");
  autofillComboBox(p, p.naturezaServico, m.ultimos.value(QStringLiteral("naturezaServico")), last);
  autofillComboBox(p, p.naturezaArea, m.ultimos.value(QStringLiteral("naturezaArea")), last);
  autofillComboBox(p, p.tipoIdentificacao, m.ultimos.value(QStringLiteral("tipoIdentificacao")),
                   last);
  autofillComboBox(p, p.lado, m.ultimos.value(QStringLiteral("lado")), last);
}

// The lists are copied when the completers are made, so values learned later do not show up in
// them. Each completer is a child of its line and dies with it.
static void addCompleters(SigefTableParts& p) {
  if (p.nome) {
    auto* c = new QCompleter(uniqueValues(p.memoria.nomePorCpf), p.nome);
    c->setCaseSensitivity(Qt::CaseInsensitive);
    // Matches inside the name as well: "silva" finds "João da Silva".
    c->setFilterMode(Qt::MatchContains);
    p.nome->setCompleter(c);
  }
  if (p.cns) p.cns->setCompleter(new QCompleter(uniqueValues(p.memoria.cnsPorMunicipio), p.cns));
}

Resultado run(SigefTableParts& parts, CadCanvas& canvas, const QList<QPointF>& rowPositions) {
  Resultado out;
  QString official;
  const int index = blocoMaisProximo(canvas, rowPositions);
  // A negative index means no rows or no blocks; temBloco then stays false and notas empty.
  if (index >= 0) {
    out.temBloco = true;
    official = fromBlock(parts, canvas, canvas.infoBlockAt(index), out.notas);
  }
  fromMemory(parts, official);
  addCompleters(parts);
  return out;
}

}  // namespace SigefIdentificationPrefill
