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
// The text without the characters XML 1.0 forbids (controls but tab, LF and CR; lone
// surrogates; U+FFFE, U+FFFF): one such character would make the whole part unreadable.
QString textoXml(const QString& s);
bool escrever(const QString& caminho, const QList<Aba>& abas, QString* erro = nullptr);

}  // namespace XlsxSimples
