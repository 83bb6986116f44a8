// The census of what a drawing states about its positions in writing: figures computed from
// them once and kept as text, which a change of zone does not compute again. The conversion
// names them before it goes on, so nothing stays stale without a word.
#include <QRegularExpression>

#include "canvas/CadCanvas.h"
#include "canvas/Cotas.h"
#include "canvas/PositionKeys.h"

namespace {

// A measure ("200,00 m", "40.000,00 m²", "7,9766ha"), an angle ("90°00'00\""), or a grid
// coordinate ("233800,00 E", "N 8.118.900,000") written in a text.
bool statesFigure(const QString& text) {
  static const QRegularExpression figure(
      QStringLiteral("\\d(?:[\\d.]*\\d)?(?:,\\d+)?\\s*(?:m²|m2|ha|km|m)(?![A-Za-zÀ-ÿ])"
                     "|\\d+\\s*°\\s*\\d+\\s*'"
                     "|\\d[\\d.]{4,}(?:,\\d+)?\\s*[EN](?![A-Za-z])"
                     "|(?<![A-Za-z])[EN]\\s*[:=]?\\s*\\d[\\d.]{4,}"));
  return figure.match(text).hasMatch();
}

// The UTM mesh of Inserir Malha.
const QString kMeshLayer = QStringLiteral("MALHA_LINHAS");

}  // namespace

QStringList CadCanvas::figuresStatedInZone(
    const std::function<bool(const TableEntity&)>& restatedTable,
    const std::function<bool(int)>& restatedBlock) const {
  QStringList out;
  int stale = 0;
  for (const TableEntity& t : tables)
    if (!restatedTable || !restatedTable(t)) ++stale;
  if (stale > 0)
    out << QStringLiteral("%1 tabela(s) (coordenadas, azimutes, lados, área e perímetro)")
               .arg(stale);
  int mesh = 0;
  for (std::size_t i = 0; i < polylineLayers.size() && i < polylines.size(); ++i)
    if (polylineLayers.at(i) == kMeshLayer) ++mesh;
  if (mesh > 0) out << QStringLiteral("a malha UTM (%1 linha(s) da grade)").arg(mesh);
  // COTAR's side and area texts are written again from their lines.
  std::vector<bool> restated(textLabels.size(), false);
  for (const Cotas::Stated& s : Cotas::statedLabels(*this)) restated[s.text] = true;
  // The stamp's area and perimeter texts show the block's figures: they go with it.
  auto ofBlock = [this](const TextLabel& t) {
    return !infoBlocks.empty() &&
           (t.infoRole == QLatin1String("areaTotal") || t.infoRole == QLatin1String("perimetro"));
  };
  int texts = 0;
  for (std::size_t i = 0; i < textLabels.size(); ++i)
    if (!restated[i] && !ofBlock(textLabels.at(i)) && statesFigure(textLabels.at(i).text)) ++texts;
  if (texts > 0)
    out << QStringLiteral(
               "%1 texto(s) com medidas ou coordenadas (cotas, áreas, rótulos da "
               "malha, carimbo)")
               .arg(texts);
  int blocks = 0;
  for (std::size_t i = 0; i < infoBlocks.size(); ++i) {
    const PropertyInfoBlock& b = infoBlocks.at(i);
    if ((!b.areaSistema.isEmpty() || !b.perimetroSistema.isEmpty()) &&
        (!restatedBlock || !restatedBlock(int(i))))
      ++blocks;
  }
  if (blocks > 0)
    out << QStringLiteral("%1 bloco(s) de identificação (área e perímetro calculados)").arg(blocks);
  // What modules keep in the drawing is theirs to read: the program cannot tell whether it
  // holds positions. The members the program itself writes are known: contour elevations go
  // with their lines, the smart perimeter's sessions carry their own zone, the property's
  // data hold no positions.
  QStringList modules;
  for (auto it = extraData.begin(); it != extraData.end(); ++it)
    if (it.key() != QLatin1String(PositionKeys::kContourElevations) &&
        it.key() != QLatin1String("perimetroInteligente") &&
        it.key() != QLatin1String("dadosDoImovel"))
      modules << it.key();
  if (!modules.isEmpty())
    out << QStringLiteral("os dados guardados por módulo (%1), que podem ter posições")
               .arg(modules.join(QStringLiteral(", ")));
  return out;
}
