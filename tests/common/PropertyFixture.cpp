#include "tests/common/PropertyFixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include "canvas/CadCanvas.h"
#include "tests/common/TestPaths.h"

namespace PropertyFixture {

QJsonObject rtk() {
  QFile f(TestPaths::data(QStringLiteral("documents/perimetro_rtk.json")));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(f.readAll()).object();
}

std::vector<QPointF> rtkRing() {
  std::vector<QPointF> ring;
  for (const QJsonValue& v : rtk().value(QStringLiteral("ring")).toArray())
    ring.emplace_back(v.toArray().at(0).toDouble(), v.toArray().at(1).toDouble());
  return ring;
}

bool loadRtk(CadCanvas* c, bool withBlock) {
  const QJsonObject o = rtk();
  if (o.isEmpty() || !c) return false;
  c->fusoUtm = o.value(QStringLiteral("zone")).toInt();
  std::vector<QPointF> closed = rtkRing();
  if (closed.size() < 3) return false;
  closed.push_back(closed.front());
  c->addPolylines({closed}, QStringLiteral("0"), true);
  std::vector<CadCanvas::SurveyPoint> points;
  for (const QJsonValue& v : o.value(QStringLiteral("points")).toArray()) {
    const QJsonObject p = v.toObject();
    CadCanvas::SurveyPoint s;
    s.name = p.value(QStringLiteral("name")).toString();
    s.x = p.value(QStringLiteral("x")).toDouble();
    s.y = p.value(QStringLiteral("y")).toDouble();
    s.elevation = p.value(QStringLiteral("elevation")).toDouble();
    s.sigmaX = p.value(QStringLiteral("sigmaX")).toDouble();
    s.sigmaY = p.value(QStringLiteral("sigmaY")).toDouble();
    s.sigmaZ = p.value(QStringLiteral("sigmaZ")).toDouble();
    s.layer = p.value(QStringLiteral("layer")).toString();
    points.push_back(s);
  }
  c->addSurveyPoints(points);
  c->confrontantes.clear();
  for (const QJsonValue& v : o.value(QStringLiteral("neighbours")).toArray()) {
    const QJsonObject n = v.toObject();
    CadCanvas::ConfrontanteEntry e;
    e.perimeterObjectIndex = 0;
    e.vertexStart = n.value(QStringLiteral("vertexStart")).toInt();
    e.vertexEnd = n.value(QStringLiteral("vertexEnd")).toInt();
    for (const QJsonValue& p : n.value(QStringLiteral("trechoVertexPositions")).toArray())
      e.trechoVertexPositions.append(
          QPointF(p.toArray().at(0).toDouble(), p.toArray().at(1).toDouble()));
    e.nome = n.value(QStringLiteral("nome")).toString();
    e.cpfCnpj = n.value(QStringLiteral("cpfCnpj")).toString();
    e.tipoPessoa = n.value(QStringLiteral("tipoPessoa")).toInt();
    e.nacionalidade = n.value(QStringLiteral("nacionalidade")).toString();
    e.profissao = n.value(QStringLiteral("profissao")).toString();
    e.estadoCivil = n.value(QStringLiteral("estadoCivil")).toString();
    e.endereco = n.value(QStringLiteral("endereco")).toString();
    e.regimeBens = n.value(QStringLiteral("regimeBens")).toString();
    e.imovelTipo = n.value(QStringLiteral("imovelTipo")).toInt();
    e.imovelNumero = n.value(QStringLiteral("imovelNumero")).toString();
    e.divisaTipo = n.value(QStringLiteral("divisaTipo")).toInt();
    e.cursoTipo = n.value(QStringLiteral("cursoTipo")).toInt();
    e.cursoNome = n.value(QStringLiteral("cursoNome")).toString();
    e.viaTipo = n.value(QStringLiteral("viaTipo")).toInt();
    e.viaNome = n.value(QStringLiteral("viaNome")).toString();
    c->confrontantes.push_back(e);
  }
  if (withBlock) {
    const QJsonObject b = o.value(QStringLiteral("block")).toObject();
    CadCanvas::PropertyInfoBlock block;
    block.layer = QStringLiteral("0");
    block.imovel = b.value(QStringLiteral("imovel")).toString();
    block.matricula = b.value(QStringLiteral("matricula")).toString();
    block.municipioComarca = b.value(QStringLiteral("municipioComarca")).toString();
    block.estado = b.value(QStringLiteral("estado")).toString();
    block.localizacao = b.value(QStringLiteral("localizacao")).toString();
    block.areaTotal = b.value(QStringLiteral("areaTotal")).toString();
    for (const QJsonValue& p : b.value(QStringLiteral("proprietarios")).toArray()) {
      CadCanvas::PropertyInfoOwner owner;
      owner.nome = p.toObject().value(QStringLiteral("nome")).toString();
      owner.cpfCnpj = p.toObject().value(QStringLiteral("cpfCnpj")).toString();
      block.proprietarios.append(owner);
    }
    c->infoBlocks.push_back(block);
  }
  c->zoomExtents();
  return true;
}

}  // namespace PropertyFixture
