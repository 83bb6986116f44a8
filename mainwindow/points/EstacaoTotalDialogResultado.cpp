// The total-station dialog's refresh: card rows and statuses, the computation (with a
// provisional preview while the orientation is missing), checks, notes, footer and preview.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <cmath>
#include <map>

#include "base/ZoneCheckUtm.h"
#include "mainwindow/points/EstacaoTotalDialog.h"

namespace {

const QString kVerde = QStringLiteral("#3f8f22");
const QString kAmbar = QStringLiteral("#b06a00");

// Gives known codes a fixed colour and others one derived from their text, ignoring case, so that
// legend and preview agree without a shared table.
QColor corCodigo(const QString& codigo) {
  static const QHash<QString, QColor> fixas = {
      {QStringLiteral("GUIA"), QColor(QStringLiteral("#d9d9d9"))},
      {QStringLiteral("CERCA"), QColor(QStringLiteral("#ffd60a"))},
      {QStringLiteral("POSTE"), QColor(QStringLiteral("#ff6b5a"))},
      {QStringLiteral("ESTRADA"), QColor(QStringLiteral("#c8a165"))},
      {QStringLiteral("RUMO"), QColor(QStringLiteral("#5ac8fa"))},
  };
  const QString chave = codigo.toUpper();
  const auto it = fixas.constFind(chave);
  if (it != fixas.constEnd()) return *it;
  // The explicit seed 0 keeps the colour from depending on a random per-run hash seed.
  const quint32 h = quint32(qHash(chave, 0));
  // Only the hue varies: a hash of 725 gives 725 % 360 = 5. Saturation and brightness stay fixed
  // so that the dots remain visible on the dark preview.
  return QColor::fromHsv(int(h % 360), 150, 235, 255);
}

// The text is inserted as markup, so callers escape whatever comes from the survey first.
QString verde(const QString& t) {
  return QStringLiteral("<span style='color:#3f8f22'>%1</span>").arg(t);
}
// This colour is also a marker: the footer finds unfinished cards by looking for "b06a00" in their
// status text. Changing it here means changing it there.
QString ambar(const QString& t) {
  return QStringLiteral("<span style='color:#b06a00'>%1</span>").arg(t);
}

}  // namespace

QColor EstacaoTotalDialog::cor(const QString& codigo) {
  return corCodigo(codigo);
}

// Rebuilds everything shown from the current widgets and survey. The order counts: the result
// comes first, then the statuses that read it, then the zone check, and last the footer, which
// reads both statuses and zone check.
void EstacaoTotalDialog::atualizar() {
  // Signals can arrive while the dialog is being built or a setter is filling fields. Before the
  // import button exists, or with the flag up, there is nothing complete to refresh.
  if (montando || !botaoImportar) return;
  const bool local = sistemaLocal();

  for (const Cartao& c : cartoes) {
    const int id = c.origem->checkedId();
    // Only the row of the chosen origin is shown, and none in a local system, where the cards are
    // not read.
    c.linhaDesenho->setVisible(id == PontoDoDesenho && !local);
    c.linhaCoordenadas->setVisible(id == Coordenada && !local);
    c.linhaAzimute->setVisible(id == Azimute && !local);
    for (QAbstractButton* b : c.origem->buttons()) b->setEnabled(!local);
  }

  if (auto* rolagem = findChild<QScrollArea*>(QStringLiteral("etRolagem"));
      rolagem && rolagem->widget()) {
    // Must follow the row changes above, since hidden rows alter the height. Content of 180 gives
    // 184 as both minimum and maximum. Content of 500 gives a maximum of 504 and a minimum of 300,
    // and the area scrolls.
    rolagem->widget()->adjustSize();
    const int h = rolagem->widget()->sizeHint().height() + 4;
    rolagem->setMaximumHeight(h);
    rolagem->setMinimumHeight(std::min(h, 300));
  }

  const EstacaoTotal::Config cfg = config();
  resultado = EstacaoTotal::calcular(levantamento, cfg);
  // When the real computation fails, the survey is computed again as a local system so that the
  // preview still has a shape to draw. If the system is already local there is nothing else to
  // try.
  if (!resultado.erro.isEmpty() && !local) {
    EstacaoTotal::Config cfgLocal = cfg;
    cfgLocal.sistemaLocal = true;
    cfgLocal.conhecidos.clear();
    cfgLocal.azimutes.clear();
    EstacaoTotal::Resultado prov = EstacaoTotal::calcular(levantamento, cfgLocal);
    // Taken out before the list is replaced below, because the local run's own checks are merged
    // in afterwards.
    const std::vector<EstacaoTotal::Conferencia> locais = std::move(prov.conferencias);
    prov.provisorio = true;
    // The error, statuses and checks of the real run are put back over the local ones. The user
    // reads what is truly missing, and the error together with the provisional flag keeps
    // podeImportar() false.
    prov.erro = resultado.erro;
    prov.situacoes = resultado.situacoes;
    prov.conferencias = resultado.conferencias;
    QSet<QString> textos;
    for (const EstacaoTotal::Conferencia& k : prov.conferencias) textos.insert(k.texto);
    for (const EstacaoTotal::Conferencia& k : locais) {
      // Checks that speak of coordinates would refer to the provisional ones and are dropped, as
      // are texts the real run already gave.
      if (k.texto.contains(QStringLiteral("pelas coordenadas")) || textos.contains(k.texto))
        continue;
      textos.insert(k.texto);
      prov.conferencias.push_back(k);
    }
    resultado = std::move(prov);
  }

  // Statuses: names from the file are escaped before they enter rich text.
  for (const Cartao& c : cartoes) {
    const int id = c.origem->checkedId();
    QString s;
    if (!c.ehEstacao) {
      const bool pronta =
          local || cfg.conhecidos.contains(c.nome) || (id == Azimute && !cfg.azimutes.isEmpty());
      s = pronta ? verde(QStringLiteral("✓ pronta"))
                 : ambar(id == Azimute          ? QStringLiteral("digite o azimute")
                         : id == PontoDoDesenho ? QStringLiteral("escolha o ponto")
                                                : QStringLiteral("preencha Este e Norte"));
    } else {
      const EstacaoTotal::Situacao sit = resultado.situacoes.value(c.nome);
      // A station is called computed only in a final result or a local system. In a provisional
      // one the branch below says no more than that it is ready.
      if (local || (sit.ok && !resultado.provisorio)) {
        s = verde(QStringLiteral("✓ %1").arg(sit.calculada ? QStringLiteral("calculada")
                                                           : QStringLiteral("pronta")));
      } else if (sit.ok) {
        s = verde(QStringLiteral("✓ pronta"));
      } else {
        QString t;
        // The general text about a missing coordinate is replaced by advice that fits the chosen
        // origin. Other texts are more specific and are shown as they are, escaped.
        if (!sit.texto.isEmpty() && sit.texto != QStringLiteral("falta a coordenada"))
          t = sit.texto.toHtmlEscaped();
        else if (id == PontoDoDesenho)
          t = QStringLiteral("escolha o ponto");
        else if (id == Vante)
          t = QStringLiteral("falta a coordenada da anterior");
        else
          t = QStringLiteral("preencha Este e Norte");
        s = ambar(t);
      }
    }
    c.rotuloSituacao->setText(s);

    QString dica;
    if (!c.ehEstacao) {
      // The hint is found by the wording of the checks: for R1 it looks for a text starting with
      // "Ré R1 da" and keeps what follows the first colon. The computation's wording and this
      // prefix have to change together.
      const QString inicio = QStringLiteral("Ré %1 da").arg(c.nome);
      // Searches from the end, so the last matching check is the one shown.
      for (auto it = resultado.conferencias.crbegin(); it != resultado.conferencias.crend(); ++it)
        if (it->texto.startsWith(inicio)) {
          const int dois = it->texto.indexOf(QLatin1Char(':'));
          dica = dois >= 0 ? it->texto.mid(dois + 1).trimmed() : QString();
          break;
        }
    } else if (id == Vante) {
      bool achou = false;
      for (const EstacaoTotal::Estacionamento& e : levantamento.estacionamentos) {
        // Starts at 1 because reading 0 is the backsight, and only the others can be foresights.
        for (size_t i = 1; i < e.leituras.size(); ++i) {
          const EstacaoTotal::Leitura& l = e.leituras[i];
          if (l.ponto != c.nome) continue;
          dica =
              QStringLiteral(
                  "vante da %1 · %2 m · Hz %3 — se for conhecida, digite e o Marvendo confere")
                  .arg(e.nome,
                       EstacaoTotal::br(l.distanciaInclinada * std::sin(l.zenital * M_PI / 180.0)),
                       EstacaoTotal::formatarAngulo(l.anguloHz));
          achou = true;
          break;
        }
        // Leaves the outer loop as well, so the hint describes the first set-up that sighted this
        // station.
        if (achou) break;
      }
      if (!achou) dica = QStringLiteral("nenhuma estação mediu %1 como vante").arg(c.nome);
    }
    c.rotuloDica->setText(dica);
    // An empty label would still take up room in the card.
    c.rotuloDica->setVisible(!dica.isEmpty());
  }

  // Checks.
  QString lista;
  if (resultado.provisorio)
    lista += QStringLiteral(
        "<div style='color:#6b746d'><b>○</b> Prévia em orientação provisória — informe as "
        "coordenadas (cartão 1) "
        "para calcular de verdade</div>");
  for (const EstacaoTotal::Conferencia& k : resultado.conferencias) {
    // Level 0 is a passed check in green, 1 a warning in amber, and other values a neutral note in
    // grey. The symbol below follows the same levels.
    const QString cor = k.alerta == 0 ? kVerde : k.alerta == 1 ? kAmbar : QStringLiteral("#6b746d");
    const QString simbolo = k.alerta == 0   ? QStringLiteral("✓")
                            : k.alerta == 1 ? QStringLiteral("!")
                                            : QStringLiteral("○");
    // The three texts go into a single arg() call, so a "%1" inside a check's text is not taken
    // for a placeholder. The text is escaped because it can hold names from the file.
    lista += QStringLiteral("<div style='color:%1'><b>%2</b> %3</div>")
                 .arg(cor, simbolo, k.texto.toHtmlEscaped());
  }
  if (!levantamento.avisos.isEmpty())
    lista += QStringLiteral(
                 "<div style='color:#b06a00'><b>!</b> %1 linha(s) não reconhecida(s) — ficam de "
                 "fora (%2)</div>")
                 .arg(levantamento.avisos.size())
                 .arg(levantamento.avisos.first().toHtmlEscaped().left(60));
  rotuloConferencia->setText(lista);

  // Reduction note.
  if (local) {
    notaReduzir->setText(QStringLiteral("sistema local: sem redução"));
  } else if (caixaReduzir && !caixaReduzir->isChecked()) {
    notaReduzir->setText(QStringLiteral("distâncias horizontais sem redução (topográfico)"));
  } else {
    QStringList entradas;
    // Scale factors depend on the position, and those of a provisional result belong to
    // placeholder coordinates, so the general note is shown in their place.
    if (!resultado.provisorio)
      for (auto it = resultado.fatores.cbegin(); it != resultado.fatores.cend(); ++it)
        entradas << QStringLiteral("%1: k = %2")
                        .arg(it.key(), QString::number(*it, 'f', 6).replace('.', ','));
    notaReduzir->setText(entradas.isEmpty()
                             ? QStringLiteral("k calculado na posição de cada estação")
                             : entradas.join(QStringLiteral(" · ")));
  }

  // Code legend: keys in code-unit order (std::map over QString compares UTF-16 units).
  std::map<QString, int> porCodigo;
  // Here n counts the sighted points and m the stations computed along the way. Only the former
  // enter the legend.
  int n = 0, m = 0;
  for (const EstacaoTotal::PontoCalculado& p : resultado.pontos) {
    if (p.apoio) {
      ++m;
      continue;
    }
    ++n;
    ++porCodigo[p.codigo.isEmpty() ? QStringLiteral("sem código") : p.codigo];
  }
  QStringList legenda;
  for (const auto& [chave, quantos] : porCodigo)
    legenda << QStringLiteral("<span style='color:%1'>■</span>&nbsp;%2&nbsp;·&nbsp;%3")
                   .arg(corCodigo(chave).name(), chave.toHtmlEscaped())
                   .arg(quantos);
  notaPorCodigo->setText(legenda.join(QStringLiteral(" &nbsp; ")));
  notaPorCodigo->setVisible(camadaPorCodigo());

  // Footer: the summary counts what the button imports, the known points typed on the cards
  // included (but those the drawing holds already, which the import leaves as they are).
  const bool calculado = levantamento.erro.isEmpty() && resultado.erro.isEmpty() &&
                         !resultado.provisorio && !resultado.pontos.empty();
  // Points computed in another zone than a filled drawing's go into its zone; those outside
  // its strip are refused with both zones named.
  const bool converte =
      !local && isValidUtmZone(fusoDesenho) && isValidUtmZone(fuso()) && fuso() != fusoDesenho;
  // Cleared on each refresh, before podeImportar() reads it. Otherwise a refusal from an earlier
  // zone would go on blocking the import.
  foraDoDesenho.clear();
  if (calculado && converte) {
    QVector<QPointF> posicoes;
    for (const EstacaoTotal::PontoCalculado& p : resultado.pontos)
      posicoes.push_back(QPointF(p.este, p.norte));
    // The typed known points are imported too, so they have to fit the drawing's zone like the
    // computed ones.
    for (const auto& d : digitadosNovos())
      posicoes.push_back(QPointF(d.second.este, d.second.norte));
    ZoneCheck::Place fora;
    // One point outside the zone is enough to fill the message, and a filled message blocks the
    // import.
    if (!ZoneCheck::carryToZone(posicoes, fuso(), fusoDesenho, &fora))
      foraDoDesenho = ZoneCheck::outsideZoneUtmText(fora, fusoDesenho);
  }
  if (podeImportar()) {
    const int d = int(digitadosNovos().size());
    QStringList partes;
    // The breakdown appears only when there is more than one kind of point. With n = 40, m = 2 and
    // d = 1 the total is 43 and the parts read 40 + 2 + 1; with n = 40 alone only the total is
    // shown.
    if (m > 0 || d > 0) partes << QStringLiteral("%1 irradiado(s)").arg(n);
    if (m > 0) partes << QStringLiteral("%1 estação(ões) calculada(s)").arg(m);
    if (d > 0) partes << QStringLiteral("%1 conhecido(s) digitado(s)").arg(d);
    rotuloResumo->setText(
        QStringLiteral("Pronto para importar <b>%1 pontos</b>%2%3")
            .arg(n + m + d)
            .arg(partes.isEmpty() ? QString()
                                  : QStringLiteral(" (%1)").arg(partes.join(QStringLiteral(" + "))),
                 converte ? QStringLiteral(" — calculados em UTM %1S e convertidos para UTM %2S, "
                                           "o fuso do desenho")
                                .arg(fuso())
                                .arg(fusoDesenho)
                          : QString()));
    botaoImportar->setText(QStringLiteral("Importar %1 pontos").arg(n + m + d));
    // This is the only branch that enables the button, so its state follows podeImportar().
    botaoImportar->setEnabled(true);
  } else if (calculado && !local) {
    // Computed, but in a zone not chosen yet, only offered, or that the drawing cannot take.
    rotuloResumo->setText(
        !foraDoDesenho.isEmpty()
            ? QStringLiteral("<span style='color:#b3261e'>%1</span>")
                  .arg(foraDoDesenho.toHtmlEscaped())
            : ambar(
                  isValidUtmZone(fuso())
                      ? QStringLiteral("Confirme o fuso para importar: %1")
                            .arg(lastUsedUtmZoneText(fuso()))
                      : QStringLiteral("Escolha o fuso (Sistema das coordenadas) para importar")));
    botaoImportar->setText(QStringLiteral("Importar"));
    botaoImportar->setEnabled(false);
  } else {
    QStringList faltam;
    // Foresight cards are passed over, because they wait for another station and the user has
    // nothing to type on them. The rest count as missing when their status is in the amber set
    // earlier in this same refresh.
    for (const Cartao& c : cartoes)
      if (c.origem->checkedId() != Vante &&
          c.rotuloSituacao->text().contains(QStringLiteral("b06a00")))
        faltam << c.nome;
    QString msg;
    if (!faltam.isEmpty())
      msg = QStringLiteral("Informe %1 no cartão 1 (ou marque sistema local)")
                .arg(faltam.join(QStringLiteral(", ")));
    else if (!resultado.erro.isEmpty())
      msg = resultado.erro;
    else
      msg = QStringLiteral("Nenhum ponto calculado");
    // The message is escaped as a whole, so the names and the error text are joined above without
    // escaping.
    rotuloResumo->setText(ambar(msg.toHtmlEscaped()));
    botaoImportar->setText(QStringLiteral("Importar"));
    botaoImportar->setEnabled(false);
  }

  atualizarCaderneta();
  if (previa) previa->update();
}

// Gives the checks as plain text, one per line and without symbols or colours. It reflects the
// last refresh.
QString EstacaoTotalDialog::textoConferencia() const {
  QStringList t;
  for (const EstacaoTotal::Conferencia& k : resultado.conferencias) t << k.texto;
  return t.join(QLatin1Char('\n'));
}

EstacaoTotalDialog::Previa::Previa(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("etPrevia"));
}

// Draws from back to front: background, sight lines, points, stations, then the caption. The data
// come through two callbacks into the dialog, so the widget keeps no copy that could go stale.
void EstacaoTotalDialog::Previa::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.fillRect(rect(), QColor(QStringLiteral("#10160f")));
  // Without a result callback only the background is painted.
  if (!resultado) return;
  const EstacaoTotal::Resultado& r = resultado();
  const QHash<QString, QPointF> P = posicoes ? posicoes() : QHash<QString, QPointF>();
  QFont f = font();
  f.setPointSizeF(8);
  p.setFont(f);
  const QRectF dentro = QRectF(rect()).adjusted(8, 4, -8, -4);
  const QColor claro(QStringLiteral("#c9d6b8"));
  p.setPen(claro);
  p.drawText(dentro, Qt::AlignRight | Qt::AlignTop, QStringLiteral("N ↑"));
  // Must return before the limits are worked out: with no point to include they would stay
  // infinite and so would the scale.
  if (r.pontos.empty() && P.isEmpty()) {
    p.drawText(QRectF(rect()), Qt::AlignCenter, QStringLiteral("sem pontos calculados"));
    return;
  }
  // The limits start inverted, so the first point included sets all four.
  double minE = INFINITY, maxE = -INFINITY, minN = INFINITY, maxN = -INFINITY;
  auto inclui = [&](double e, double n) {
    minE = std::min(minE, e);
    maxE = std::max(maxE, e);
    minN = std::min(minN, n);
    maxN = std::max(maxN, n);
  };
  for (const EstacaoTotal::PontoCalculado& pc : r.pontos) inclui(pc.este, pc.norte);
  for (auto it = P.cbegin(); it != P.cend(); ++it) inclui(it->x(), it->y());
  // A span of at least 1 m avoids dividing by zero when there is one point or all lie on a line
  // along an axis.
  const double dx = std::max(maxE - minE, 1.0), dy = std::max(maxN - minN, 1.0);
  const double W = width(), H = height();
  // One scale serves both axes, so angles and shapes stay true. In a 432 by 344 widget, 200 by 100
  // m gives 400/200 = 2 and 300/100 = 3, and the smaller, 2, fits both ways.
  const double s = std::min((W - 32) / dx, (H - 44) / dy);
  // Centres the drawing in the space left over. With the same numbers ox is 0/2 + 16 = 16 and oy
  // is (300 - 200)/2 + 20 = 70.
  const double ox = (W - 32 - dx * s) / 2 + 16, oy = (H - 44 - dy * s) / 2 + 20;
  // Screen y grows downwards, so north is measured from its maximum, which puts the northernmost
  // point at the top.
  auto tela = [&](double e, double n) { return QPointF((e - minE) * s + ox, (maxN - n) * s + oy); };

  QColor linhaCor(QStringLiteral("#9cc31f"));
  linhaCor.setAlpha(50);
  p.setPen(QPen(linhaCor, 0.8, Qt::SolidLine));
  for (const EstacaoTotal::PontoCalculado& pc : r.pontos) {
    const auto it = P.constFind(pc.estacao);
    // A point whose station has no known position gets its dot but no sight line.
    if (it != P.constEnd()) p.drawLine(tela(it->x(), it->y()), tela(pc.este, pc.norte));
  }
  p.setPen(Qt::NoPen);
  for (const EstacaoTotal::PontoCalculado& pc : r.pontos) {
    // Computed stations get no dot, just as the count in the caption leaves them out.
    if (pc.apoio) continue;
    p.setBrush(corCodigo(pc.codigo));
    p.drawEllipse(tela(pc.este, pc.norte), 2.6, 2.6);
  }
  // Stations come after the dots so that their triangles and names stay on top where many points
  // crowd around them.
  for (auto it = P.cbegin(); it != P.cend(); ++it) {
    const QPointF c = tela(it->x(), it->y());
    QPainterPath tri;
    tri.moveTo(c.x(), c.y() - 6);
    tri.lineTo(c.x() + 5.5, c.y() + 4);
    tri.lineTo(c.x() - 5.5, c.y() + 4);
    tri.closeSubpath();
    p.setPen(Qt::NoPen);
    p.fillPath(tri, QColor(QStringLiteral("#9cc31f")));
    p.setPen(QColor(QStringLiteral("#d8eaa0")));
    p.drawText(QPointF(c.x() + 7, c.y() - 3), it.key());
  }
  int n = 0;
  // Counts as the footer's n does, so the caption and the breakdown agree.
  for (const EstacaoTotal::PontoCalculado& pc : r.pontos) n += pc.apoio ? 0 : 1;
  const QLocale br(QLocale::Portuguese, QLocale::Brazil);
  p.setPen(claro);
  // The extent shown is the one used for the scale, with its 1 m floor: a single point reads 1 × 1
  // m.
  p.drawText(dentro, Qt::AlignLeft | Qt::AlignBottom,
             QStringLiteral("%1%2 pontos · %3 × %4 m")
                 .arg(r.provisorio ? QStringLiteral("orientação provisória · ") : QString(),
                      br.toString(n), br.toString(dx, 'f', 0), br.toString(dy, 'f', 0)));
}
