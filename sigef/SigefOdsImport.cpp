// Reads the identification and perimeter sheets of a SIGEF spreadsheet by their labels.
#include "sigef/SigefOdsImport.h"

#include <QFile>
#include <QTemporaryDir>

#include "base/OdsWriter.h"

namespace SigefOdsImport {

namespace {

QString cellAt(const QStringList& row, int i) {
  return i < row.size() ? row[i].simplified() : QString();
}

QString labelOf(const QStringList& row) { return semAcento(cellAt(row, 0)); }

void readIdentification(const QList<QStringList>& rows, Planilha& p) {
  for (int i = 0; i < rows.size(); ++i) {
    const QStringList& row = rows[i];
    const QString label = labelOf(row);
    const QString value = cellAt(row, 1);
    if (label == QLatin1String("naturezadoservico:")) {
      p.naturezaServico = value;
    } else if (label == QLatin1String("tipopessoa:")) {
      p.tipoPessoa = value;
    } else if (label == QLatin1String("nome:") || label == QLatin1String("razaosocial:")) {
      p.detentorNome = value;
    } else if (label == QLatin1String("cpf:") || label == QLatin1String("cnpj:")) {
      p.cpfCnpj = value;
    } else if (label == QLatin1String("denominacao:")) {
      p.denominacao = value;
    } else if (label == QLatin1String("situacao:")) {
      p.situacao = value;
    } else if (label == QLatin1String("naturezadaarea:")) {
      p.naturezaArea = value;
    } else if (label.startsWith(QLatin1String("codigodoimovel"))) {
      p.codigoImovel = value;
    } else if (label.startsWith(QLatin1String("codigodocartorio"))) {
      p.codigoCartorioCns = value;
    } else if (label == QLatin1String("matricula:") || label == QLatin1String("transcricao:")) {
      p.tipoIdentificacao = cellAt(row, 0);
      p.matricula = value;
    } else if (label == QLatin1String("municipio(s):")) {
      if (!value.isEmpty()) p.municipios << value;
      for (int j = i + 1; j < rows.size(); ++j) {
        if (!cellAt(rows[j], 0).isEmpty()) break;
        const QString more = cellAt(rows[j], 1);
        if (more.isEmpty()) break;
        p.municipios << more;
      }
    }
  }
}

bool readPerimeter(const QList<QStringList>& rows, Planilha& p, QString* error) {
  auto fail = [&](const QString& text) {
    if (error) *error = text;
    return false;
  };
  int header = -1;
  for (int i = 0; i < rows.size() && header < 0; ++i) {
    const QStringList& row = rows[i];
    const QString label = labelOf(row);
    if (label == QLatin1String("denominacao:")) {
      if (p.denominacao.isEmpty()) p.denominacao = cellAt(row, 1);
    } else if (label == QLatin1String("parcelanumero:")) {
      p.parcelaNumero = cellAt(row, 1);
    } else if (label == QLatin1String("lado:")) {
      p.lado = cellAt(row, 1);
    } else if (label == QLatin1String("tipodecoordenada:")) {
      p.tipoCoordenada = cellAt(row, 1);
      p.meridianoCentral = cellAt(row, 3);
      p.hemisferio = cellAt(row, 5);
    } else if (label == QLatin1String("vertice") &&
               semAcento(cellAt(row, 1)).startsWith(QLatin1Char('e'))) {
      header = i;
    }
  }
  if (header < 0)
    return fail(QStringLiteral(
        "Não achei o cabeçalho da tabela de vértices (Vértice, E/Long, …) na aba de perímetro."));
  auto firstCellFilled = [&](int i) { return i < rows.size() && !cellAt(rows[i], 0).isEmpty(); };
  for (int i = header + 1; i < rows.size(); ++i) {
    if (firstCellFilled(i)) {
      QStringList v;
      v.reserve(12);
      for (int c = 0; c < 12; ++c) v << cellAt(rows[i], c);
      p.vertices << v;
    } else if (!firstCellFilled(i + 1) && !firstCellFilled(i + 2)) {
      break;  // three blank rows end the table
    }
  }
  if (p.vertices.isEmpty()) return fail(QStringLiteral("A aba de perímetro não tem nenhum vértice."));
  return true;
}

// Only content.xml is inflated, into a scratch folder: the other members of an outside
// file (a zip bomb among them) are never expanded.
QByteArray contentOf(const QByteArray& ods, QString* error) {
  constexpr qint64 kMaxContent = 268435456;
  QTemporaryDir scratch;
  if (!scratch.isValid()) {
    *error = QStringLiteral("não foi possível criar uma pasta temporária");
    return QByteArray();
  }
  bool taken = false;
  QStringList written;
  const bool ok = OdsWriter::extractZipToDir(
      ods, scratch.path(),
      [&taken](const QString& name) {
        if (taken || name != QLatin1String("content.xml")) return false;
        taken = true;
        return true;
      },
      &written, error);
  if (!ok || written.isEmpty()) return QByteArray();
  QFile f(written.front());
  if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxContent) return QByteArray();
  return f.readAll();
}

}  // namespace

bool ler(const QString& path, Planilha& planilha, QString* error) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("Não foi possível abrir ") + path;
    return false;
  }
  return lerBytes(f.readAll(), planilha, error);
}

bool lerBytes(const QByteArray& ods, Planilha& p, QString* error) {
  p.abasPerimetro = 0;
  QString zipError;
  const QByteArray content = contentOf(ods, &zipError);
  if (content.isEmpty()) {
    if (error)
      *error = zipError.isEmpty() ? QStringLiteral("Não é uma planilha .ods válida")
                                  : QStringLiteral("Não é uma planilha .ods válida: ") + zipError;
    return false;
  }
  const QMap<QString, QList<QStringList>> sheets = abas(content);
  const QList<QStringList>* ident = nullptr;
  const QList<QStringList>* perim = nullptr;
  const QList<QStringList>* firstPerim = nullptr;
  for (auto it = sheets.constBegin(); it != sheets.constEnd(); ++it) {
    const QString& name = it.key();
    if (name.compare(QLatin1String("identificacao"), Qt::CaseInsensitive) == 0) ident = &it.value();
    if (name.startsWith(QLatin1String("perimetro"), Qt::CaseInsensitive)) {
      ++p.abasPerimetro;
      if (!firstPerim) firstPerim = &it.value();
      if (!perim && name.compare(QLatin1String("perimetro_1"), Qt::CaseInsensitive) == 0)
        perim = &it.value();
    }
  }
  if (!perim) perim = firstPerim;
  if (!perim) {
    if (error)
      *error = QStringLiteral("A planilha não tem a aba \"perimetro_1\" do modelo do SIGEF.");
    return false;
  }
  if (ident) readIdentification(*ident, p);
  return readPerimeter(*perim, p, error);
}

}  // namespace SigefOdsImport
