// The smart perimeter's sessions in the drawing's extra object: stored by id, old finished
// ones pruned, summarised for the resume list and read back with every value checked.
#include "mainwindow/perimeter/PerimetroSessoes.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

#include "canvas/CadCanvas.h"
#include "mainwindow/UtmZone.h"

namespace PerimetroSessoes {

namespace {

const QString kMembro = QStringLiteral("perimetroInteligente");
const QString kSessoes = QStringLiteral("sessoes");

// The default serves only values that are not numbers; a number that is not finite gives 0
// whatever the default.
double numero(const QJsonValue& v, double padrao = 0) {
  if (!v.isDouble()) return padrao;
  const double x = v.toDouble();
  return std::isfinite(x) ? x : 0.0;
}

// An integer of the file; anything that is not one reads `padrao`.
int inteiro(const QJsonValue& v, int padrao) {
  if (!v.isDouble()) return padrao;
  const double x = v.toDouble();
  // The range is tested before the cast, because converting a double outside int's range is
  // undefined. So 3.0 gives 3, while 3.5 and 3000000000 give the default.
  if (!std::isfinite(x) || x != std::floor(x) || x < -2147483648.0 || x > 2147483647.0)
    return padrao;
  return int(x);
}

// A missing or malformed date gives an invalid QDateTime, which the caller has to test.
QDateTime dataDe(const QJsonObject& s) {
  return QDateTime::fromString(s.value(QStringLiteral("data")).toString(), Qt::ISODate);
}

}  // namespace

QString etapaFluxo(int etapa) {
  // The bounds match the five names of the table: 7 gives "Carimbo" and -1 gives "Perímetro". The
  // names hold accents, hence the UTF-8 conversion.
  return QString::fromUtf8(kEtapasFluxo[std::clamp(etapa, 0, 4)]);
}

// The array returned is a copy: changing it leaves the drawing as it was until it is put back with
// setExtraOutsideHistory.
QJsonArray piSessoes(const CadCanvas* desenho) {
  if (!desenho) return {};
  const QJsonValue membro = desenho->extraData.value(kMembro);
  if (!membro.isObject()) return {};
  const QJsonValue sessoes = membro.toObject().value(kSessoes);
  return sessoes.isArray() ? sessoes.toArray() : QJsonArray();
}

void piGravarSessao(CadCanvas* desenho, const QJsonObject& sessao) {
  if (!desenho) return;
  // Read, change and write back: the whole list is taken out, one entry is replaced or added, and
  // the list is set again.
  QJsonArray sessoes = piSessoes(desenho);
  const QString id = sessao.value(QStringLiteral("id")).toString();
  bool guardada = false;
  // Stops at the first match and replaces it in place, so the stored order survives repeated
  // saves. The new object is not merged with the old one; the caller must carry over the keys it
  // wants kept.
  for (int i = 0; i < sessoes.size() && !guardada; ++i)
    if (sessoes.at(i).toObject().value(QStringLiteral("id")).toString() == id) {
      sessoes.replace(i, sessao);
      guardada = true;
    }
  if (!guardada) sessoes.append(sessao);
  // Starts from the existing member, so other keys beside the sessions are kept; a member that is
  // not an object reads as an empty one.
  QJsonObject membro = desenho->extraData.value(kMembro).toObject();
  membro.insert(kSessoes, sessoes);
  desenho->setExtraOutsideHistory(kMembro, membro);
}

QJsonArray piPontosJson(const QList<QPointF>& pontos) {
  QJsonArray a;
  for (const QPointF& p : pontos) a.append(QJsonArray{p.x(), p.y()});
  return a;
}

QList<QPointF> piPontosDe(const QJsonValue& valor) {
  QList<QPointF> pontos;
  if (!valor.isArray()) return pontos;
  const QJsonArray a = valor.toArray();
  pontos.reserve(a.size());
  for (const QJsonValue& v : a) {
    const QJsonArray xy = v.toArray();
    // A bad entry still takes its place in the list, since at() past the end gives an undefined
    // value that numero reads as 0: [[1, 2], "x"] gives (1, 2) and (0, 0). lerSessao compares this
    // count with the number of indices.
    pontos.append(QPointF(numero(xy.at(0)), numero(xy.at(1))));
  }
  return pontos;
}

QString nomeDoArquivo(const QString& caminho) {
  const qsizetype corte =
      std::max(caminho.lastIndexOf(QLatin1Char('/')), caminho.lastIndexOf(QLatin1Char('\\')));
  // Both separators are searched whatever the platform. In "C:\x\a.txt" the last one is at 4, so
  // the name starts at 5. With none, corte is -1 and the whole text is returned, so a bare name
  // passes through unchanged.
  return caminho.mid(corte + 1);
}

QString piResumo(const QJsonObject& s) {
  const QDateTime data = dataDe(s);
  const QJsonObject feitos = s.value(QStringLiteral("feitos")).toObject();
  const auto marca = [&](const char* chave, const char* rotulo) {
    return (feitos.value(QLatin1String(chave)).toBool() ? QStringLiteral("✓ ")
                                                        : QStringLiteral("☐ ")) +
           QString::fromUtf8(rotulo);
  };
  const QJsonObject fluxo = s.value(QStringLiteral("fluxo")).toObject();
  QString estado;
  // Finished is tested before active, so a workflow with both flags shows as finished. With
  // neither flag nothing is added to the summary.
  if (fluxo.value(QStringLiteral("concluido")).toBool())
    estado = QStringLiteral(" · fluxo concluído");
  else if (fluxo.value(QStringLiteral("ativo")).toBool())
    estado = QStringLiteral(" · fluxo parado em: ") +
             etapaFluxo(inteiro(fluxo.value(QStringLiteral("etapa")), 1));
  // One pass: a file name holding "%2" stays as it is.
  return QStringLiteral("%1 · %2 pontos · %3\n%4  %5  %6  %7%8")
      .arg(nomeDoArquivo(s.value(QStringLiteral("arquivo")).toString()),
           QString::number(s.value(QStringLiteral("pontos")).toArray().size()),
           data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString(),
           marca("vertices", "Vértices"), marca("confrontante", "Confrontante"),
           marca("tabela", "Tabela"), marca("carimbo", "Carimbo"), estado);
}

// Never fails as a whole: a missing or wrongly typed key takes a default, and only hand-made lines
// and malformed decisions are dropped. Codes are resolved against the list passed in, so the
// indices in the result hold for that list alone.
SessaoLida lerSessao(const QJsonObject& s, const QList<Feicoes::Codigo>& codigos, int fusoPadrao) {
  SessaoLida l;
  l.id = s.value(QStringLiteral("id")).toString();
  l.arquivo = s.value(QStringLiteral("arquivo")).toString();
  l.fuso = inteiro(s.value(QStringLiteral("fuso")), fusoPadrao);
  // Catches a whole number that is no zone; inteiro has already replaced what is not a whole
  // number.
  if (!isValidUtmZone(l.fuso)) l.fuso = fusoPadrao;
  l.importarSemCodigo = s.value(QStringLiteral("importarSemCodigo")).toBool(false);

  const QJsonArray pontos = s.value(QStringLiteral("pontos")).toArray();
  l.pontos.reserve(std::size_t(pontos.size()));
  for (const QJsonValue& v : pontos) {
    const QJsonObject o = v.toObject();
    ImportPontos::Ponto p;
    p.nome = o.value(QStringLiteral("nome")).toString();
    p.e = numero(o.value(QStringLiteral("e")));
    p.n = numero(o.value(QStringLiteral("n")));
    p.z = numero(o.value(QStringLiteral("z")));
    p.sigmaX = numero(o.value(QStringLiteral("sx")));
    p.sigmaY = numero(o.value(QStringLiteral("sy")));
    p.sigmaZ = numero(o.value(QStringLiteral("sz")));
    // The point and its two marks are appended in the same pass, so the three lists have equal
    // length and share their indices.
    l.pontos.push_back(p);
    l.manual.append(o.value(QStringLiteral("manual")).toBool(false));
    l.ligado.append(o.value(QStringLiteral("ligado")).toBool(false));
  }

  const qsizetype total = pontos.size();
  for (const QJsonValue& v : s.value(QStringLiteral("manuais")).toArray()) {
    const QJsonObject o = v.toObject();
    Feicoes::Linha linha;
    // The feature's name first: the code list may have been edited since.
    const QJsonValue feicao = o.value(QStringLiteral("feicao"));
    // A stored name that matches no code does not fall back to the stored index, which could now
    // point at another feature. With repeated names the first code wins. The index serves only
    // sessions stored without a name.
    if (feicao.isString()) {
      for (int k = 0; k < codigos.size() && linha.codigo < 0; ++k)
        if (codigos[k].feicao == feicao.toString()) linha.codigo = k;
    } else {
      linha.codigo = inteiro(o.value(QStringLiteral("codigo")), -1);
    }
    linha.linha = o.value(QStringLiteral("linha")).toString();
    linha.pontos = piPontosDe(o.value(QStringLiteral("pontos")));
    for (const QJsonValue& i : o.value(QStringLiteral("indices")).toArray())
      linha.indices.append(inteiro(i, 0));
    // Three indices with two vertices are refused, and with 5 points an index of 5 is too, so
    // later code can use the indices on l.pontos directly.
    bool valida = linha.codigo >= 0 && linha.codigo < codigos.size() &&
                  linha.indices.size() == linha.pontos.size();
    for (int i : linha.indices) valida = valida && i >= 0 && i < total;
    if (valida)
      l.manuais.append(linha);
    else
      ++l.manuaisDescartadas;
  }

  const QJsonObject ajustes = s.value(QStringLiteral("ajustes")).toObject();
  for (auto it = ajustes.begin(); it != ajustes.end(); ++it) {
    // Entries that are not arrays are skipped; a pair without its second value reads 0 there.
    if (!it.value().isArray()) continue;
    const QJsonArray par = it.value().toArray();
    int estado = inteiro(par.at(0), 0);
    if (estado < 0 || estado > 2) estado = 0;
    l.ajustes.insert(it.key(), qMakePair(estado, numero(par.at(1))));
  }

  const QJsonValue limite = s.value(QStringLiteral("limite"));
  // Tells a missing limit from a stored 0, as both leave 0 in l.limite.
  l.temLimite = limite.isDouble();
  l.limite = numero(limite);

  const QJsonValue clique = s.value(QStringLiteral("clique"));
  if (clique.isArray()) {
    const QJsonArray xy = clique.toArray();
    // Stricter than piPontosDe: exactly two numbers are needed, so a damaged entry reads as no
    // click instead of a click at (0, 0).
    if (xy.size() == 2 && xy.at(0).isDouble() && xy.at(1).isDouble()) {
      l.temClique = true;
      l.clique = QPointF(numero(xy.at(0)), numero(xy.at(1)));
    }
  }

  // Kept as raw JSON, with its fields unchecked here; whoever applies the rows has to check them.
  l.linhas = s.value(QStringLiteral("linhas")).toArray();
  const QJsonObject feitos = s.value(QStringLiteral("feitos")).toObject();
  l.feitoVertices = feitos.value(QStringLiteral("vertices")).toBool();
  l.feitoConfrontante = feitos.value(QStringLiteral("confrontante")).toBool();
  l.feitoTabela = feitos.value(QStringLiteral("tabela")).toBool();
  l.feitoCarimbo = feitos.value(QStringLiteral("carimbo")).toBool();
  l.inserido = feitos.value(QStringLiteral("inserido")).toBool();
  l.perimetro = piPontosDe(s.value(QStringLiteral("perimetro")));

  // A session without a workflow reads an empty object here: both flags false and step 1.
  const QJsonObject fluxo = s.value(QStringLiteral("fluxo")).toObject();
  l.fluxoAtivo = fluxo.value(QStringLiteral("ativo")).toBool();
  l.fluxoConcluido = fluxo.value(QStringLiteral("concluido")).toBool();
  l.fluxoEtapa = inteiro(fluxo.value(QStringLiteral("etapa")), 1);
  return l;
}

}  // namespace PerimetroSessoes
