// The project record, the per-material equation choice and the .lmbs file.
#include "forest/Projeto.h"
#include "base/AtomicFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <cmath>
#include <limits>

#include "forest/InventarioJson.h"
#include "forest/Layout.h"
#include "forest/RelatorioNum.h"

namespace Lumbrasi {

Projeto::Projeto() {
  dados.produtos = Inventario::produtosPadrao();
}

QString chaveMaterial(const Inventario::Estrato& s) {
  const QString m = s.material.trimmed();
  return m.isEmpty() ? s.especie.trimmed() : m;
}

namespace {
bool b1Usavel(double b1) {
  return b1 != 0 || std::isnan(b1);
}

QString termo(double c) {
  return (c < 0 ? QStringLiteral(" − ") : QStringLiteral(" + ")) + Relatorio::num(std::fabs(c), 6);
}

double num(const QJsonValue& v, double def) {
  return v.isDouble() ? v.toDouble() : def;
}
}  // namespace

QString Equacao::texto() const {
  if (cubagem) return QStringLiteral("Schumacher-Hall ajustada na cubagem");
  if (schumacher && b1Usavel(b1)) {
    const QString f = fonte.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(fonte);
    return QStringLiteral("Schumacher-Hall: ln v = %1%2·ln DAP%3·ln H%4")
        .arg(Relatorio::num(b0, 6), termo(b1), termo(b2), f);
  }
  return QStringLiteral("Fator de forma %1").arg(Relatorio::num(fator > 0 ? fator : 0.45, 2));
}

Inventario::EquacaoVolume Equacao::volume() const {
  Inventario::EquacaoVolume e;
  e.nome = texto();
  e.meyer = 1;
  if (schumacher && b1Usavel(b1)) {
    e.fatorDeForma = false;
    e.b0 = b0;
    e.b1 = b1;
    e.b2 = b2;
  } else {
    e.fatorDeForma = true;
    e.fator = fator > 0 ? fator : 0.45;
  }
  return e;
}

QJsonObject Equacao::json() const {
  QJsonObject o;
  o.insert(QStringLiteral("tipo"), cubagem      ? QStringLiteral("cubagem")
                                   : schumacher ? QStringLiteral("schumacher")
                                                : QStringLiteral("fator"));
  o.insert(QStringLiteral("fator"), fator);
  o.insert(QStringLiteral("b0"), b0);
  o.insert(QStringLiteral("b1"), b1);
  o.insert(QStringLiteral("b2"), b2);
  o.insert(QStringLiteral("fonte"), fonte);
  return o;
}

Equacao Equacao::deJson(const QJsonObject& o) {
  Equacao e;
  const QString tipo = o.value(QStringLiteral("tipo")).toString();
  e.schumacher = tipo == QLatin1String("schumacher");
  e.cubagem = tipo == QLatin1String("cubagem");
  e.fator = num(o.value(QStringLiteral("fator")), 0.45);
  e.b0 = num(o.value(QStringLiteral("b0")), 0);
  e.b1 = num(o.value(QStringLiteral("b1")), 0);
  e.b2 = num(o.value(QStringLiteral("b2")), 0);
  const QJsonValue f = o.value(QStringLiteral("fonte"));
  e.fonte = f.isString() ? f.toString() : QString();
  return e;
}

QJsonObject paraJson(const Projeto& p) {
  QJsonObject o;
  o.insert(QStringLiteral("formato"), QStringLiteral("LUMBRASI"));
  o.insert(QStringLiteral("versao"), 1);
  o.insert(QStringLiteral("inventario"), Inventario::paraJson(p.dados));
  QJsonObject aneis, arquivos;
  for (const Inventario::Estrato& s : p.dados.estratos) {
    QJsonArray anel;
    for (const QPointF& pt : s.anel) anel.append(QJsonArray{pt.x(), pt.y()});
    aneis.insert(s.nome, anel);
    auto it = p.arquivos.constFind(s.nome);
    if (it != p.arquivos.constEnd()) arquivos.insert(s.nome, *it);
  }
  o.insert(QStringLiteral("aneis"), aneis);
  o.insert(QStringLiteral("arquivos"), arquivos);
  QJsonObject eq;
  for (auto it = p.equacoes.constBegin(); it != p.equacoes.constEnd(); ++it)
    eq.insert(it.key(), it.value().json());
  o.insert(QStringLiteral("equacoes"), eq);
  o.insert(QStringLiteral("fuso"), p.fuso);
  o.insert(QStringLiteral("estratificado"), p.estratificado);
  o.insert(QStringLiteral("fundo"), p.fundo);
  o.insert(QStringLiteral("opacidade"), p.opacidade);
  if (!p.orcamento.isEmpty()) o.insert(QStringLiteral("orcamento"), p.orcamento);
  return o;
}

Projeto deJson(const QJsonObject& o) {
  Projeto p;
  p.dados = Inventario::deJson(o.value(QStringLiteral("inventario")).toObject());
  const QJsonObject aneis = o.value(QStringLiteral("aneis")).toObject();
  const QJsonObject arquivos = o.value(QStringLiteral("arquivos")).toObject();
  for (Inventario::Estrato& s : p.dados.estratos) {
    s.anel.clear();
    for (const QJsonValue& v : aneis.value(s.nome).toArray()) {
      const QJsonArray xy = v.toArray();
      s.anel.append(QPointF(num(xy.at(0), 0), num(xy.at(1), 0)));
    }
    s.area = Inventario::areaDoAnel(s.anel) / 10000;
    if (arquivos.contains(s.nome)) {
      const QJsonValue f = arquivos.value(s.nome);
      p.arquivos[s.nome] = f.isString() ? f.toString() : QString();
    }
  }
  const QJsonObject eq = o.value(QStringLiteral("equacoes")).toObject();
  for (auto it = eq.constBegin(); it != eq.constEnd(); ++it)
    p.equacoes.insert(it.key(), Equacao::deJson(it.value().toObject()));
  const QJsonValue fuso = o.value(QStringLiteral("fuso"));
  if (fuso.isDouble()) {
    const double f = fuso.toDouble();
    if (f == std::floor(f) && f >= std::numeric_limits<qint32>::min() &&
        f <= std::numeric_limits<qint32>::max())
      p.fuso = static_cast<qint32>(f);
  }
  const QJsonValue est = o.value(QStringLiteral("estratificado"));
  if (est.isBool()) p.estratificado = est.toBool();
  const QJsonValue fundo = o.value(QStringLiteral("fundo"));
  if (fundo.isString()) p.fundo = fundo.toString();
  p.opacidade = num(o.value(QStringLiteral("opacidade")), 0.85);
  p.orcamento = o.value(QStringLiteral("orcamento")).toObject();
  return p;
}

bool salvar(const QString& caminho, const Projeto& p, QString* erro) {
  QSaveFile f(caminho);
  if (f.open(QIODevice::WriteOnly)) {
    const QByteArray bytes = QJsonDocument(paraJson(p)).toJson(QJsonDocument::Indented);
    // The size on disk is checked too: a write cut short by the system (a full disk, a size
    // limit) can still report every byte as written.
    if (AtomicFile::write(f, bytes) && AtomicFile::commit(f)) return true;
    f.cancelWriting();
  }
  if (erro) *erro = QStringLiteral("Não foi possível gravar:\n") + caminho;
  return false;
}

bool abrir(const QString& caminho, Projeto* p, QString* erro) {
  QFile f(caminho);
  if (!f.open(QIODevice::ReadOnly)) {
    if (erro) *erro = QStringLiteral("Não foi possível abrir:\n") + caminho;
    return false;
  }
  const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
  const QString formato = doc.object().value(QStringLiteral("formato")).toString();
  if (!doc.isObject() ||
      (formato != QLatin1String("LUMBRASI") && formato != QLatin1String("CordavinInventario") &&
       formato != QLatin1String("QUELVORA"))) {
    if (erro) *erro = QStringLiteral("O arquivo não é um projeto do LUMBRASI (.lmbs).");
    return false;
  }
  if (p) *p = deJson(doc.object());
  return true;
}

}  // namespace Lumbrasi
