// Engine input per material (equation and taper chosen or fitted once per key), processing
// and the report package.
#include "forest/Motor.h"

#include <QDate>
#include <QHash>

#include "forest/Ajustes.h"

namespace Lumbrasi {

// Turns a project into the engine's input, runs the engine on it and bundles both for the report.
// entrada() works on copies of the project's data and gives each material key one volume equation
// and at most one taper, using cubadas() to pick the trees to fit on. processar() and pacote()
// each build that input afresh, so a result reflects the project as it stood at the call, and the
// project itself is not written to.
QVector<Inventario::ArvoreCubada> cubadas(const Projeto& p, const QString& chave) {
  QVector<Inventario::ArvoreCubada> out;
  for (const Inventario::ArvoreCubada& a : p.dados.cubagem)
    if (a.material.trimmed() == chave) out.append(a);
  return out;
}

Inventario::Entrada entrada(const Projeto& p) {
  Inventario::Entrada e;
  e.cfg = p.dados.cfg;
  e.estratos = p.dados.estratos;
  e.parcelas = p.dados.parcelas;
  e.produtos = p.dados.produtos;
  e.dataReferencia = QDate::currentDate();
  // One key for the stand, the window and the budget: the trimmed material, else the species.
  for (Inventario::Estrato& s : e.estratos) s.material = chaveMaterial(s);
  struct Ajuste {
    Inventario::EquacaoVolume sh;
    Inventario::Afilamento taper;
  };
  // Stands with the same key share one fit: of three stands of one material, the first fits and
  // the other two find it here.
  QHash<QString, Ajuste> feitos;
  for (const Inventario::Estrato& s : e.estratos) {
    const QString& chave = s.material;
    if (!feitos.contains(chave)) {
      const QVector<Inventario::ArvoreCubada> arv = cubadas(p, chave);
      feitos.insert(chave, {Inventario::ajustarSchumacherHall(arv, false),
                            Inventario::ajustarAfilamento(arv)});
    }
    const Ajuste& aj = feitos[chave];
    Equacao escolha;
    auto it = p.equacoes.constFind(chave);
    if (it != p.equacoes.constEnd()) {
      escolha = *it;
    } else {
      // No equation chosen for this key: a default Equacao, with the configured form factor in it.
      escolha.fator = e.cfg.fatorForma;
    }
    Inventario::EquacaoVolume eq;
    if (escolha.cubagem) {
      // A fit flagged fatorDeForma is not used even though the felled trees were chosen: a form
      // factor takes its place, the choice's own if above 0, else the configured one.
      if (!aj.sh.fatorDeForma) {
        eq = aj.sh;
        eq.nome =
            QStringLiteral("Schumacher-Hall — cubagem (R² %1)").arg(Relatorio::num(aj.sh.r2, 3));
      } else {
        eq.fatorDeForma = true;
        eq.fator = escolha.fator > 0 ? escolha.fator : e.cfg.fatorForma;
        eq.meyer = 1;
        eq.nome = QStringLiteral("Fator de forma %1 (cubagem insuficiente)")
                      .arg(Relatorio::num(eq.fator, 2));
      }
    } else {
      eq = escolha.volume();
    }
    e.equacoes.insert(chave, eq);
    // Independent of the volume equation: a usable taper goes in even when the equation is not
    // from the felled trees, and a key without one has no entry.
    if (aj.taper.ok) e.afilamentos.insert(chave, aj.taper);
  }
  return e;
}

Inventario::Processamento processar(const Projeto& p) {
  return Inventario::processar(entrada(p));
}

Relatorio::Pacote pacote(const Projeto& p) {
  Relatorio::Pacote k;
  k.info = Relatorio::infoDeJson(p.dados.relatorio);
  if (k.info.inventario.isEmpty()) k.info.inventario = p.dados.nome;
  k.entrada = entrada(p);
  // Processes the very input stored above, so the report's input and result belong together.
  k.resultado = Inventario::processar(k.entrada);
  k.cubadas = p.dados.cubagem;
  k.parcelas = p.dados.parcelas;
  k.criador = QStringLiteral("LUMBRASI");
  k.estratificado = p.estratificado;
  k.fuso = p.fuso;
  k.norte = p.norte;
  return k;
}

}  // namespace Lumbrasi
