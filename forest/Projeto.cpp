// The project record, the per-material equation choice and the .lmbs file.
#include "forest/Projeto.h"
#include "base/AtomicFile.h"
#include "base/BoundedRead.h"
#include "base/NumeroBr.h"
#include "base/ZoneCheck.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <cmath>
#include <limits>
#include <new>

#include "forest/AreaDoTalhao.h"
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

namespace {

QJsonArray anelJson(const QVector<QPointF>& anel) {
  QJsonArray a;
  for (const QPointF& pt : anel) a.append(QJsonArray{pt.x(), pt.y()});
  return a;
}

QVector<QPointF> anelDe(const QJsonValue& v) {
  QVector<QPointF> anel;
  for (const QJsonValue& e : v.toArray()) {
    const QJsonArray xy = e.toArray();
    anel.append(QPointF(num(xy.at(0), 0), num(xy.at(1), 0)));
  }
  return anel;
}

QJsonArray aneisJson(const QVector<QVector<QPointF>>& aneis) {
  QJsonArray a;
  for (const QVector<QPointF>& r : aneis) a.append(anelJson(r));
  return a;
}

// Rings of fewer than 3 points enclose nothing and are dropped.
QVector<QVector<QPointF>> aneisDe(const QJsonValue& v) {
  QVector<QVector<QPointF>> aneis;
  for (const QJsonValue& e : v.toArray()) {
    QVector<QPointF> r = anelDe(e);
    if (r.size() >= 3) aneis.append(r);
  }
  return aneis;
}

}  // namespace

QString nomeDoFuso(const Fuso& f) {
  if (f.zona <= 0) return QStringLiteral("—");
  ZoneCheck::Place place;
  place.zone = f.zona;
  place.south = !f.norte;
  return ZoneCheck::name(place);
}

double norteEscrito(const Projeto& p, double northing) {
  return Inventario::norteEscrito(p.norte, northing);
}

QJsonObject paraJson(const Projeto& p) {
  QJsonObject o;
  o.insert(QStringLiteral("formato"), QStringLiteral("LUMBRASI"));
  o.insert(QStringLiteral("versao"), 1);
  o.insert(QStringLiteral("inventario"), Inventario::paraJson(p.dados));
  QJsonObject aneis, arquivos, furos, partes, fusos;
  for (const Inventario::Estrato& s : p.dados.estratos) {
    aneis.insert(s.nome, anelJson(s.anel));
    if (!s.furos.isEmpty()) furos.insert(s.nome, aneisJson(s.furos));
    if (!s.partes.isEmpty()) partes.insert(s.nome, aneisJson(s.partes));
    if (s.fuso > 0 && s.fuso != p.fuso) fusos.insert(s.nome, s.fuso);
    auto it = p.arquivos.constFind(s.nome);
    if (it != p.arquivos.constEnd()) arquivos.insert(s.nome, *it);
  }
  o.insert(QStringLiteral("aneis"), aneis);
  o.insert(QStringLiteral("arquivos"), arquivos);
  // Only projects with holes or stands of several parts carry these keys: files without them
  // read as before.
  if (!furos.isEmpty()) o.insert(QStringLiteral("furos"), furos);
  if (!partes.isEmpty()) o.insert(QStringLiteral("partes"), partes);
  if (!fusos.isEmpty()) o.insert(QStringLiteral("fusos"), fusos);
  QJsonObject eq;
  for (auto it = p.equacoes.constBegin(); it != p.equacoes.constEnd(); ++it)
    eq.insert(it.key(), it.value().json());
  o.insert(QStringLiteral("equacoes"), eq);
  o.insert(QStringLiteral("fuso"), p.fuso);
  // Only projects of the north, and those that know where their zone came from, carry these:
  // earlier files read as before (south).
  if (p.norte) o.insert(QStringLiteral("hemisferio"), QStringLiteral("N"));
  if (!p.origemFuso.isEmpty()) o.insert(QStringLiteral("origemFuso"), p.origemFuso);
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
  const QJsonObject furos = o.value(QStringLiteral("furos")).toObject();
  const QJsonObject partes = o.value(QStringLiteral("partes")).toObject();
  for (Inventario::Estrato& s : p.dados.estratos) {
    s.anel = anelDe(aneis.value(s.nome));
    s.furos = aneisDe(furos.value(s.nome));
    s.partes = aneisDe(partes.value(s.nome));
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
  p.norte = o.value(QStringLiteral("hemisferio")).toString() == QLatin1String("N");
  const QJsonValue origem = o.value(QStringLiteral("origemFuso"));
  if (origem.isString()) p.origemFuso = origem.toString().left(40);
  // Areas once the project's zone is known: a stand of another zone is measured in its own.
  const QJsonObject fusos = o.value(QStringLiteral("fusos")).toObject();
  for (Inventario::Estrato& s : p.dados.estratos) {
    const int f = fusos.value(s.nome).toInt(0);
    s.fuso = f >= 18 && f <= 26 ? f : 0;
    s.area = areaNoProprioFuso(s, p.fuso);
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
  if (AtomicFile::open(f, QIODevice::WriteOnly)) {
    const QByteArray bytes = QJsonDocument(paraJson(p)).toJson(QJsonDocument::Indented);
    // The size on disk is checked too: a write cut short by the system (a full disk, a size
    // limit) can still report every byte as written.
    if (AtomicFile::write(f, bytes) && AtomicFile::commit(f)) return true;
    f.cancelWriting();
  }
  if (erro)
    *erro = QStringLiteral("Não foi possível gravar:\n%1\nMotivo: %2.")
                .arg(caminho, AtomicFile::errorText(f));
  return false;
}

namespace {
// Past this size a project file is refused before it is read.
constexpr qint64 kMaiorProjeto = qint64(64) << 20;

bool abrirInteiro(const QString& caminho, Projeto* p, QString* erro) {
  // Opened without waiting on a FIFO that has no writer.
  QFile f;
  if (!BoundedRead::open(f, caminho)) {
    if (erro) *erro = QStringLiteral("Não foi possível abrir:\n") + caminho;
    return false;
  }
  const QString nome = QFileInfo(caminho).fileName();
  // The project is read as one JSON document, which takes some thirty times its file in
  // memory: a file past the limit is refused before it is read, and memory that runs out
  // while reading is a refusal too, never the end of the program. The sizes are told in
  // bytes: one byte over the limit must not read as the limit itself.
  const qint64 tamanho = f.size();
  const QString limite = QStringLiteral("%1 MB (%2)")
                             .arg(NumeroBr::texto(double(kMaiorProjeto >> 20), 0),
                                  BoundedRead::bytesText(kMaiorProjeto));
  if (tamanho > kMaiorProjeto) {
    if (erro)
      *erro = QStringLiteral(
                  "O arquivo %1 tem %2, mais do que os %3 de um projeto que o "
                  "LUMBRASI abre: nada foi aberto.")
                  .arg(nome, BoundedRead::bytesText(tamanho), limite);
    return false;
  }
  // What did not tell its size (a device, a FIFO, a file that grows) is counted as it is read
  // and stops at the limit.
  QByteArray bytes;
  bool passou = false;
  if (!BoundedRead::readAll(f, kMaiorProjeto, &bytes, &passou)) {
    if (erro) *erro = QStringLiteral("Não foi possível abrir:\n") + caminho;
    return false;
  }
  if (passou) {
    if (erro)
      *erro = QStringLiteral(
                  "O arquivo %1 passou de %2 durante a leitura (não é um arquivo comum, ou "
                  "cresceu enquanto era lido), mais do que um projeto que o LUMBRASI abre: "
                  "nada foi aberto.")
                  .arg(nome, limite);
    return false;
  }
  QJsonParseError falha;
  const QJsonDocument doc = QJsonDocument::fromJson(bytes, &falha);
  bytes.clear();
  // Each refusal says what is wrong with the file.
  const auto recusar = [&](const QString& porque) {
    if (erro) *erro = porque;
    return false;
  };
  const auto naoE = [&](const QString& porque) {
    return recusar(
        QStringLiteral("O arquivo %1 não é um projeto do LUMBRASI: %2.").arg(nome, porque));
  };
  if (falha.error != QJsonParseError::NoError)
    return naoE(QStringLiteral("o conteúdo não é JSON (ou o arquivo está cortado)"));
  if (!doc.isObject()) return naoE(QStringLiteral("o JSON não é um objeto"));
  const QJsonObject o = doc.object();
  const QJsonValue formatoLido = o.value(QStringLiteral("formato"));
  if (!formatoLido.isString()) return naoE(QStringLiteral("falta a chave \"formato\""));
  const QString formato = formatoLido.toString();
  if (formato != QLatin1String("LUMBRASI") && formato != QLatin1String("CordavinInventario") &&
      formato != QLatin1String("QUELVORA"))
    return naoE(QStringLiteral("o formato é \"%1\"").arg(formato.left(60)));
  // A newer file would lose what this program does not know when saved again.
  const QJsonValue versao = o.value(QStringLiteral("versao"));
  if (formato == QLatin1String("LUMBRASI") && versao.isDouble() && versao.toDouble() > 1)
    return recusar(QStringLiteral("O arquivo %1 é da versão %2 do formato do LUMBRASI; este "
                                  "programa lê até a versão 1.")
                       .arg(nome, QString::number(versao.toDouble(), 'g', 6)));
  if (!o.value(QStringLiteral("inventario")).isObject())
    return recusar(QStringLiteral("O arquivo %1 não tem o inventário (está incompleto ou não é "
                                  "um projeto do LUMBRASI).")
                       .arg(nome));
  if (p) *p = deJson(o);
  return true;
}
}  // namespace

bool abrir(const QString& caminho, Projeto* p, QString* erro) {
  try {
    return abrirInteiro(caminho, p, erro);
  } catch (const std::bad_alloc&) {
    if (erro)
      *erro = QStringLiteral("Não há memória para abrir o arquivo %1 (%2 MB): nada foi aberto.")
                  .arg(QFileInfo(caminho).fileName(),
                       NumeroBr::texto(double(QFileInfo(caminho).size()) / double(1 << 20), 1));
    return false;
  }
}

}  // namespace Lumbrasi
