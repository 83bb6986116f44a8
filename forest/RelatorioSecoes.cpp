// The numbered sections of the inventory report, one list for the PDF and the DOCX: a section
// the package has no content for is left out and the numbers run on without a gap.
#include "forest/RelatorioInterno.h"

namespace Relatorio {

QString tituloDaSecao(Secao secao, const Pacote& p, int graficos) {
  static const QList<QPair<Secao, QString>> todas{
      {Secao::Area, QStringLiteral("Área inventariada")},
      {Secao::Metodologia, QStringLiteral("Metodologia")},
      {Secao::Resultados, QStringLiteral("Resultados por talhão")},
      {Secao::Estatistica, QStringLiteral("Estatística do inventário")},
      {Secao::Sortimento, QStringLiteral("Sortimento e valores")},
      {Secao::Incremento, QStringLiteral("Incremento (IMA × ICA)")},
      {Secao::Graficos, QStringLiteral("Gráficos")},
      {Secao::Parcelas, QStringLiteral("Parcelas")}};
  int numero = 0;
  for (const auto& [s, titulo] : todas) {
    if (s == Secao::Sortimento && !p.resultado.sortimento) continue;
    if (s == Secao::Graficos && graficos <= 0) continue;
    ++numero;
    if (s == secao) return QStringLiteral("%1. %2").arg(numero).arg(titulo);
  }
  return QString();
}

}  // namespace Relatorio
