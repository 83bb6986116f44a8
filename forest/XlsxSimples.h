#pragma once
// A minimal Office Open XML workbook writer: one sheet per Aba, bold header row, text, real,
// integer and date cells, fixed styles and column widths.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace XlsxSimples {

struct Aba {
  QString nome;
  QStringList cabecalho;
  QList<QVariantList> linhas;
};

// "A".."Z", "AA".. of a 1-based column.
QString coluna(int n);
bool escrever(const QString& caminho, const QList<Aba>& abas, QString* erro = nullptr);

}  // namespace XlsxSimples
