#pragma once
// The report's tables with figures and stand names of digits as long as they come: the
// package renamed and its stand figures grown, and the cells a PDF's text shows broken
// across lines, read by pdftotext -layout.
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>
#include <QtTest>

#include "forest/RelatorioInterno.h"
#include "tests/common/RunTool.h"

namespace NumerosInteiros {

// The rows of a test over such names: column "talhao", a name of digits with %1 for the
// stand's number (like a figure, codes of 24 and 40 digits).
inline void linhas() {
  QTest::addColumn<QString>("talhao");
  QTest::newRow("name like a figure") << "12.345.678,9%1";
  QTest::newRow("code of 24 digits") << "20231230000123456789012%1";
  QTest::newRow("code of 40 digits") << "312770100012345678901234567890123456789%1";
}

// Every stand named `nome` (%1: its number) in every table, figures of eight digits before
// the comma in the stands' table (area, basal area, total volume), and species and materials
// of long unbroken words, which the table must break to fit the page.
inline void aplicar(Relatorio::Pacote* p, const QString& nome) {
  QHash<QString, QString> nomes;
  for (int i = 0; i < p->resultado.talhoes.size(); ++i) {
    Inventario::ResumoTalhao& t = p->resultado.talhoes[i];
    nomes.insert(t.talhao, nome.arg(i + 1));
    t.talhao = nome.arg(i + 1);
    t.area = 12345678.9 + i;
    t.gha = 12345678.9 + i;
    t.vTotal = 12345678.9 + i;
    t.especie = QStringLiteral("EucalyptusUrophyllaXGrandisHíbridoDeMinas");
    t.material = QStringLiteral("CloneAEC144SeminalDeMinasGeraisLoteDaFazenda%1").arg(i + 1);
  }
  for (Inventario::Parcela& pc : p->parcelas) pc.talhao = nomes.value(pc.talhao, pc.talhao);
  for (Inventario::ResultadoParcela& rp : p->resultado.parcelas)
    rp.talhao = nomes.value(rp.talhao, rp.talhao);
}

// The cells of the stands' table, its statistics, plots and assortment that hold no letter
// (figures, codes of digits) and are not found whole on one line of the PDF as many times as
// the tables hold them: empty when every one is.
inline QStringList partidos(const QString& pdf, const Relatorio::Pacote& p) {
  QJsonArray celulas;
  Relatorio::Linhas sortimento;
  if (p.resultado.sortimento) sortimento = Relatorio::linhasSortimento(p, nullptr);
  for (const Relatorio::Linhas& tabela : {Relatorio::linhasTalhoes(p), Relatorio::linhasEstat(p),
                                          Relatorio::linhasParcelas(p), sortimento})
    for (const QStringList& l : tabela)
      for (const QString& c : l)
        if (!c.isEmpty() &&
            std::none_of(c.cbegin(), c.cend(), [](QChar x) { return x.isLetter(); }))
          celulas.append(c);
  const RunTool::Result r = RunTool::python(QStringLiteral(R"py(
import collections, json, subprocess, sys
texto = subprocess.run(["pdftotext", "-layout", sys.argv[1], "-"], check=True,
                       capture_output=True, text=True).stdout
palavras = collections.Counter(w for linha in texto.split("\n") for w in linha.split())
celulas = collections.Counter(json.load(sys.stdin))
print(json.dumps(sorted(c for c, n in celulas.items() if palavras[c] < n)))
)py"),
                                            {pdf}, QJsonDocument(celulas).toJson());
  if (r.exitCode != 0) return {QString::fromUtf8(r.err)};
  QStringList out;
  for (const QJsonValue& v : QJsonDocument::fromJson(r.out).array()) out << v.toString();
  return out;
}

}  // namespace NumerosInteiros
