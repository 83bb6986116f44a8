/*
 * Keeps the owner rows of the identification blocks and the holders of the registry request in
 * step. detentoresDoBloco turns rows into holders by matching people against the stored ones, and
 * donosDosDetentores flattens holders into rows again. proprietariosDoDesenho and
 * donosParaDocumentos choose which of the two sources answers a reader. gravarProprietarios writes
 * one holder list to both places. People are matched by document digits first, so punctuation in a
 * document does not split one person in two.
 */
#include "mainwindow/stamps/Proprietarios.h"

#include <algorithm>
#include <utility>

namespace {

using Owner = CadCanvas::PropertyInfoOwner;
using Holder = Requerimento::Detentor;

// A document without digits, such as "---", does not count as filled.
bool rowIsBlank(const Owner& row) {
  return row.nome.trimmed().isEmpty() && digitosDoDocumento(row.cpfCnpj).isEmpty();
}

// By document digits when the row has any (names then do not count), else by name.
bool rowMatchesPerson(const Owner& row, const Requerimento::Pessoa& person) {
  // "123.456" and "123456" are the same document. A row with digits does not fall back to the
  // name, so a stored person without a document is not recognised by it.
  const QString digits = digitosDoDocumento(row.cpfCnpj);
  if (!digits.isEmpty()) {
    const QString other = digitosDoDocumento(person.cpf);
    return !other.isEmpty() && other == digits;
  }
  const QString name = row.nome.trimmed();
  return !name.isEmpty() && name.compare(person.nome.trimmed(), Qt::CaseInsensitive) == 0;
}

// Compares the texts exactly, so one extra space counts as a change. A field added to the owner
// must be compared here too, or gravarProprietarios will miss an edit to that field alone.
bool sameRows(const QList<Owner>& a, const QList<Owner>& b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    const Owner& x = a.at(i);
    const Owner& y = b.at(i);
    if (x.nome != y.nome || x.cpfCnpj != y.cpfCnpj || x.condicao != y.condicao || x.pj != y.pj ||
        x.representante != y.representante || x.representanteCpf != y.representanteCpf)
      return false;
  }
  return true;
}

// A new holder's still-empty fields from the neighbour entries that list the same document.
void fillFromNeighbours(Holder& h, const QString& digits, const CadCanvas& drawing) {
  // The lists of an entry run in parallel: with documents "111; 222" and professions "agricultor;
  // médica", the digits 222 are found at k = 1 and pick "médica". A shorter list gives an empty
  // text, which changes nothing.
  for (const CadCanvas::ConfrontanteEntry& e : drawing.confrontantes) {
    const QStringList docs = CadCanvas::ConfrontanteEntry::splitSemicolon(e.cpfCnpj);
    for (qsizetype k = 0; k < docs.size(); ++k) {
      if (digitosDoDocumento(docs.at(k)) != digits) continue;
      auto item = [k](const QString& list) {
        const QStringList items = CadCanvas::ConfrontanteEntry::splitSemicolon(list);
        return k < items.size() ? items.at(k).trimmed() : QString();
      };
      // The first value found stays; later entries fill what is still empty.
      auto fill = [](QString& field, const QString& value) {
        if (field.isEmpty()) field = value;
      };
      fill(h.titular.rg, item(e.rg));
      fill(h.titular.nacionalidade, item(e.nacionalidade));
      fill(h.titular.profissao, item(e.profissao));
      fill(h.estadoCivil, item(e.estadoCivil));
      fill(h.regimeBens, item(e.regimeBens));
      fill(h.endereco, item(e.endereco));
    }
  }
}

QList<Holder> storedHolders(const CadCanvas& drawing) {
  return Requerimento::fromJson(drawing.requerimentoCri).detentores;
}

}  // namespace

QString digitosDoDocumento(const QString& text) {
  QString out;
  for (const QChar c : text) {
    const int v = c.digitValue();
    if (c.isDigit() && v >= 0) out += QLatin1Char(char('0' + v));
  }
  return out;
}

// Goes through the rows in block order: blank rows and spouses are dropped, known people start
// from a copy of their stored holder, and the others start from a fresh one. If no row yields a
// holder, the stored list comes back.
QList<Holder> detentoresDoBloco(const QList<Owner>& rows, const QList<Holder>& stored,
                                CadCanvas* drawing) {
  if (rows.isEmpty()) return stored;
  QList<Holder> result;
  bool anyFound = false, anyNew = false;
  for (qsizetype r = 0; r < rows.size(); ++r) {
    const Owner& row = rows.at(r);
    if (rowIsBlank(row)) continue;
    // The spouse of a stored holder whose titular is another row of this block.
    bool isSpouse = false;
    for (const Holder& s : stored) {
      if (s.conjuge.nome.trimmed().isEmpty() || !rowMatchesPerson(row, s.conjuge)) continue;
      // With Ana stored as titular and Bruno as her spouse, the rows Ana and Bruno give one
      // holder. If the block lists Bruno alone, he becomes a holder himself instead of vanishing.
      bool titularElsewhere = false;
      for (qsizetype o = 0; o < rows.size() && !titularElsewhere; ++o)
        titularElsewhere = o != r && rowMatchesPerson(rows.at(o), s.titular);
      if (titularElsewhere) {
        isSpouse = true;
        break;
      }
    }
    if (isSpouse) continue;

    Holder h;
    const Holder* known = nullptr;
    for (const Holder& s : stored)
      if (rowMatchesPerson(row, s.titular)) {
        known = &s;
        break;
      }
    const QString digits = digitosDoDocumento(row.cpfCnpj);
    if (known) {
      h = *known;
      anyFound = true;
    } else {
      anyNew = true;
      // A CNPJ has 14 digits and marks a company; a document of another length, or none, gives a
      // natural person.
      h.tipo = digits.size() == 14 ? 1 : 0;
      if (h.tipo == 0) {
        // A guess for new people, from the first name's last letter: "Maria Souza" is taken as
        // feminine. A known holder keeps the stored value.
        const QString first = row.nome.trimmed().section(QLatin1Char(' '), 0, 0).toLower();
        h.titular.feminino = first.endsWith(QLatin1Char('a'));
      }
      if (drawing && !digits.isEmpty()) fillFromNeighbours(h, digits, *drawing);
    }
    h.titular.nome = row.nome.trimmed();
    h.titular.cpf = row.cpfCnpj.trimmed();
    // Rows read from a file may carry any whole number: 7 becomes 2 and -1 becomes 0. Condition 2
    // holds no share.
    h.condicao = std::clamp(row.condicao, 0, 2);
    if (row.condicao >= 2) h.percentual = 0;
    result.append(h);
  }
  if (result.isEmpty()) return stored;
  // Equal shares are set when nobody was known before; one recognised holder is enough to leave
  // the stored percentages alone.
  if (!anyFound && anyNew) {
    // Shares in hundredths so they add up to exactly 100 %: the last takes the rest.
    QList<qsizetype> sharing;
    for (qsizetype i = 0; i < result.size(); ++i)
      if (result.at(i).condicao != 2) sharing.append(i);
    const qsizetype n = sharing.size();
    if (n > 0) {
      // Three holders get 33.33, 33.33 and 33.34: q is 3333, and the last takes 10000 - 2 * 3333 =
      // 3334 hundredths.
      const int q = int(10000 / n);
      for (qsizetype k = 0; k < n; ++k)
        result[sharing.at(k)].percentual = (k + 1 < n ? q : 10000 - int(n - 1) * q) / 100.0;
    }
  }
  return result;
}

QList<Owner> donosDosDetentores(const QList<Holder>& holders) {
  QList<Owner> rows;
  for (const Holder& h : holders) {
    if (h.titular.nome.trimmed().isEmpty() && h.titular.cpf.trimmed().isEmpty()) continue;
    Owner o;
    o.nome = h.titular.nome.trimmed();
    o.cpfCnpj = h.titular.cpf.trimmed();
    o.condicao = h.condicao;
    o.pj = h.tipo == 1;
    if (o.pj) {
      o.representante = h.representante.nome.trimmed();
      o.representanteCpf = h.representante.cpf.trimmed();
    }
    rows.append(o);
    // The spouse's row follows the titular's and takes over the same condition. detentoresDoBloco
    // folds this pair back into one holder.
    if (!o.pj && !h.conjuge.nome.trimmed().isEmpty()) {
      Owner spouse;
      spouse.nome = h.conjuge.nome.trimmed();
      spouse.cpfCnpj = h.conjuge.cpf.trimmed();
      spouse.condicao = h.condicao;
      rows.append(spouse);
    }
  }
  return rows;
}

QList<Holder> proprietariosDoDesenho(CadCanvas* drawing) {
  if (!drawing) return {};
  const QList<Holder> stored = storedHolders(*drawing);
  for (const auto& block : std::as_const(drawing->infoBlocks)) {
    for (const Owner& row : block.proprietarios) {
      if (row.nome.trimmed().isEmpty() && row.cpfCnpj.trimmed().isEmpty()) continue;
      return detentoresDoBloco(block.proprietarios, stored, drawing);
    }
  }
  return stored;
}

QList<Owner> donosParaDocumentos(CadCanvas* drawing, const CadCanvas::PropertyInfoBlock& block) {
  // One named row is enough to return the whole list, unnamed rows included; rows with documents
  // alone give way to the stored holders.
  for (const Owner& row : block.proprietarios)
    if (!row.nome.trimmed().isEmpty()) return block.proprietarios;
  if (drawing) return donosDosDetentores(storedHolders(*drawing));
  return block.proprietarios;
}

void gravarProprietarios(CadCanvas* drawing, const QList<Holder>& holders) {
  if (!drawing) return;
  Requerimento::Data request = Requerimento::fromJson(drawing->requerimentoCri);
  request.detentores = holders;
  const QJsonObject newRequest = Requerimento::toJson(request);
  // Compared in the record's own form: a stored object written by another version of the
  // program may spell the same holders differently.
  const QJsonObject oldRequest =
      Requerimento::toJson(Requerimento::fromJson(drawing->requerimentoCri));
  const QList<Owner> rows = donosDosDetentores(holders);

  // The differing blocks are gathered before the snapshot, so a call that changes nothing returns
  // without leaving an undo step.
  QList<int> changed;
  for (int i = 0; i < int(drawing->infoBlocks.size()); ++i)
    if (!sameRows(drawing->infoBlocks.at(std::size_t(i)).proprietarios, rows)) changed.append(i);
  if (changed.isEmpty() && newRequest == oldRequest) return;

  // One snapshot for the request and every block, so one undo restores both forms.
  const CadCanvas::Edit step(*drawing);
  drawing->requerimentoCri = newRequest;
  for (const int i : std::as_const(changed)) {
    CadCanvas::PropertyInfoBlock& b = drawing->infoBlocks[std::size_t(i)];
    b.proprietarios = rows;
    // With one or two rows the flag is cleared; with three or more it keeps the value it had.
    if (rows.size() <= 2) b.proprietario1EOutros = false;
    // The sync gets a copy, so its argument does not depend on the list element while the drawing
    // is being changed.
    const CadCanvas::PropertyInfoBlock stored = b;
    drawing->syncInfoBlockToTextLabels(stored);
  }
  drawing->update();
}
