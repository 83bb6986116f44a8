// Stand removal, renaming and adding, plot launching and the plot positions.
#include "forest/Operacoes.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>

#include "base/CoordConvert.h"
#include "base/ZoneCheckUtm.h"
#include "forest/AreaDoTalhao.h"
#include "forest/Interno.h"
#include "forest/Layout.h"
#include "forest/Motor.h"

namespace Lumbrasi {

namespace {

bool nomeUsado(const Projeto& p, const QString& nome) {
  for (const Inventario::Estrato& s : p.dados.estratos)
    if (s.nome.compare(nome, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// The number after a name's first hyphen, or -1 when there is none to read.
qint64 numeroDoNome(const QString& nome) {
  const int h = nome.indexOf(QLatin1Char('-'));
  if (h < 0) return -1;
  bool ok = false;
  const qint64 n = nome.mid(h + 1).toLongLong(&ok, 10);
  // Bounded so that the next number cannot overflow.
  return ok ? std::min<qint64>(n, 1000000000000000LL) : -1;
}

}  // namespace

namespace {
void abrirAnel(QVector<QPointF>& anel) {
  if (anel.size() >= 2 && Inventario::mesmoPonto(anel.last(), anel.first())) anel.removeLast();
}
}  // namespace

void adicionarTalhao(Projeto& p, const QString& proposto, QVector<QPointF> anel,
                     const QString& arquivo, QVector<QVector<QPointF>> furos,
                     QVector<QVector<QPointF>> partes) {
  abrirAnel(anel);
  for (QVector<QPointF>& f : furos) abrirAnel(f);
  for (QVector<QPointF>& f : partes) abrirAnel(f);
  QString nome = proposto.simplified();
  if (nome.isEmpty()) nome = QStringLiteral("Talhão");
  if (nomeUsado(p, nome)) {
    for (int k = 2;; ++k) {
      const QString c = QStringLiteral("%1 (%2)").arg(nome).arg(k);
      if (!nomeUsado(p, c)) {
        nome = c;
        break;
      }
    }
  }
  Inventario::Estrato s;
  s.nome = nome;
  s.anel = anel;
  s.furos = furos;
  s.partes = partes;
  s.area = Inventario::areaDoTalhao(s) / 10000;
  s.usar = true;
  p.arquivos[nome] = arquivo;
  p.dados.estratos.append(s);
}

void removerArea(Projeto& p, const QString& nome) {
  auto& est = p.dados.estratos;
  est.erase(std::remove_if(est.begin(), est.end(),
                           [&](const Inventario::Estrato& s) { return s.nome == nome; }),
            est.end());
  auto& par = p.dados.parcelas;
  par.erase(std::remove_if(par.begin(), par.end(),
                           [&](const Inventario::Parcela& x) { return x.talhao == nome; }),
            par.end());
  p.arquivos.remove(nome);
}

bool renomearArea(Projeto& p, const QString& atual, const QString& novoIn) {
  const QString novo = novoIn.simplified();
  if (novo.isEmpty() || novo == atual || nomeUsado(p, novo)) return false;
  for (Inventario::Estrato& s : p.dados.estratos)
    if (s.nome == atual) s.nome = novo;
  for (Inventario::Parcela& x : p.dados.parcelas)
    if (x.talhao == atual) x.talhao = novo;
  // The felled trees name their stand too: left behind they would be listed under a stand
  // that no longer exists.
  for (Inventario::ArvoreCubada& a : p.dados.cubagem)
    if (a.talhao == atual) a.talhao = novo;
  auto it = p.arquivos.find(atual);
  if (it != p.arquivos.end()) {
    const QString arq = *it;
    p.arquivos.erase(it);
    p.arquivos.insert(novo, arq);
  }
  return true;
}

int lancarParcelas(Projeto& p, bool faltantes, QVector<SemEspaco>* semEspaco,
                   bool* pelaEstratificada) {
  Inventario::Processamento proc;
  if (faltantes) proc = processar(p);
  const QVector<Inventario::ResumoTalhao>& resumos = proc.talhoes;
  // A stratified design is planned by the stratified mean, once it can be had.
  const bool estratificada = faltantes && p.estratificado && proc.estratificada.ok;
  const bool bastaEstratificada =
      estratificada && proc.estratificada.erroPct <= p.dados.cfg.erro + 1e-9;
  if (pelaEstratificada) *pelaEstratificada = estratificada;
  qint64 maior = 0;
  for (const Inventario::Parcela& x : p.dados.parcelas)
    maior = std::max(maior, numeroDoNome(x.nome));
  int total = 0;
  // Stands are read by index: appending plots never changes the stand list.
  for (int si = 0; si < p.dados.estratos.size(); ++si) {
    const Inventario::Estrato s = p.dados.estratos[si];
    if (!s.usar || s.anel.size() < 3) continue;
    // Placed and spaced in the stand's own zone, whose metres are the ground's there (the
    // project's zone's are up to a few per cent longer one zone away); kept in the project's.
    const int proprio = fusoDoTalhao(s, p.fuso);
    QVector<QPointF> existentes;
    for (const Inventario::Parcela& x : p.dados.parcelas)
      if (x.talhao == s.nome) existentes.append(mudarDeFuso(QPointF(x.x, x.y), p.fuso, proprio));
    int querem = 0;
    if (!faltantes) {
      querem = Inventario::pilotoDoTalhao(s.area, p.dados.cfg) - existentes.size();
    } else {
      for (const Inventario::ResumoTalhao& r : resumos)
        if (r.talhao == s.nome) {
          if (estratificada)
            querem = bastaEstratificada ? 0 : r.necessariasEstratificada - existentes.size();
          else
            querem = (r.estatistica.n > 1 && !r.estatistica.suficiente)
                         ? r.estatistica.necessarias - existentes.size()
                         : 0;
        }
    }
    if (querem <= 0) continue;
    QVector<QPointF> novos =
        Inventario::distribuirParcelas(noProprioFuso(s, p.fuso), querem, p.dados.cfg, existentes);
    mudarDeFuso(novos, proprio, p.fuso);
    if (novos.size() < querem && semEspaco)
      semEspaco->append({s.nome, querem, static_cast<int>(novos.size())});
    for (const QPointF& c : novos) {
      Inventario::Parcela x;
      ++maior;
      x.nome = QStringLiteral("P-%1").arg(maior, 2, 10, QLatin1Char('0'));
      x.talhao = s.nome;
      x.x = c.x();
      x.y = c.y();
      p.dados.parcelas.append(x);
      ++total;
    }
  }
  return total;
}

QVector<QPointF> lonLatDasParcelas(const Projeto& p, int fusoSemProjeto, QString* porque) {
  QVector<QPointF> out;
  // The positions are kept in the project's zone; one without a zone has them in the one the
  // user names, never in one made up.
  const int zona = p.fuso > 0 ? p.fuso : fusoSemProjeto;
  if (zona < 18 || zona > 26) return out;
  QHash<QString, int> fusoDe;  // each stand's own zone
  for (const Inventario::Estrato& e : p.dados.estratos)
    fusoDe.insert(e.nome, fusoDoTalhao(e, zona));
  for (const Inventario::Parcela& x : p.dados.parcelas) {
    // Judged in its stand's own zone, where its metres are the ground's.
    const int proprio = fusoDe.value(x.talhao, zona);
    const QPointF utm =
        mudarDeFuso(x.temCampo ? QPointF(x.cx, x.cy) : QPointF(x.x, x.y), zona, proprio);
    QPointF g;
    // A plot the gate would refuse has no place: no file gets one near the pole.
    if (QString por; !ZoneCheck::geographicOf(utm, proprio, &g, &por)) {
      if (porque) *porque = QStringLiteral("parcela %1: %2").arg(x.nome, por);
      return {};
    }
    out.append(g);
  }
  return out;
}

QStringList materiais(const Projeto& p) {
  QStringList out;
  for (const Inventario::Estrato& s : p.dados.estratos) {
    if (!s.usar) continue;
    const QString k = chaveMaterial(s);
    if (!k.isEmpty() && !out.contains(k)) out << k;
  }
  return out;
}

}  // namespace Lumbrasi
