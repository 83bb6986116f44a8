// The smart perimeter's one recompute: the included lines with the table's overrides
// assembled, the closed areas found and one chosen, every trimmed or extended end listed for
// review with its decision, the texts and the buttons that depend on them. A large survey is
// computed on the global pool and applied whole when its newest result comes back.
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "base/SemExcecao.h"
#include "base/WorkerPool.h"
#include "imagery/BackgroundJobs.h"
#include "mainwindow/NumberTexts.h"
#include "mainwindow/commands/LazyTableRows.h"
#include "mainwindow/perimeter/EstadoPerimetro.h"
#include "mainwindow/perimeter/MinimapaFeicoes.h"
#include "mainwindow/perimeter/PerimetroInteligente.h"

namespace PerimetroInteligente {

namespace {

// A copy of what the computation needs, read from the widgets beforehand, so a pool thread never
// touches the dialog. The codigo of a line here points into this codigos, not into the state's.
struct Entrada {
  QList<Feicoes::Linha> linhas;
  QList<Feicoes::Codigo> codigos;
  double limite = 0;
  QSet<QString> recusadas;
  // Measures the work: recalcular compares it with the limit for computing in place.
  qint64 segmentos = 0;
};

struct Calculo {
  Feicoes::Resultado resultado;
  QList<QList<QPointF>> areas;
  QString erro;  // the computation threw: nothing to show
};

// The box lies inside the cell's container widget. Null means there is no box, which entrada takes
// as no override.
QCheckBox* caixaDa(QTableWidget* t, int linha, int coluna) {
  QWidget* w = t->cellWidget(linha, coluna);
  return w ? w->findChild<QCheckBox*>() : nullptr;
}

// Reads widgets, so it belongs to the GUI thread. Row i of the table must describe line i; a line
// past the last row keeps the values of its code.
Entrada entrada(const EstadoPerimetro& e) {
  Entrada x;
  QTableWidget* t = e.tabelaFeicoes;
  for (int i = 0; i < e.linhas.size(); ++i) {
    const Feicoes::Linha& l = e.linhas[i];
    if (l.codigo < 0 || l.codigo >= e.codigos.size()) continue;
    Feicoes::Codigo c = e.codigos[l.codigo];
    if (t && i < t->rowCount()) {
      if (QCheckBox* incluir = caixaDa(t, i, 0); incluir && !incluir->isChecked()) continue;
      if (const QTableWidgetItem* camada = t->item(i, 3)) {
        const QString texto = camada->text().trimmed();
        if (!texto.isEmpty()) c.camada = texto;
      }
      if (auto* offset = qobject_cast<QDoubleSpinBox*>(t->cellWidget(i, 4)))
        c.offset = offset->value();
      if (QCheckBox* alongar = caixaDa(t, i, 5)) c.alongar = alongar->isChecked();
    }
    // Lines of the same code may differ in layer, offset or extension by row, so each one kept
    // gets a code entry of its own: two lines of code 3 become codes 0 and 1.
    x.codigos.append(c);
    Feicoes::Linha copia = l;
    copia.codigo = int(x.codigos.size() - 1);
    x.segmentos += std::max<qsizetype>(0, copia.pontos.size() - 1);
    x.linhas.append(copia);
  }
  // A decision is 0 for pending, 1 for confirmed and 2 for refused; the refused keys go into the
  // computation itself.
  for (auto it = e.decisoesAjustes.cbegin(); it != e.decisoesAjustes.cend(); ++it)
    if (it->first == 2) x.recusadas.insert(it.key());
  x.limite = e.limiteAlongar ? e.limiteAlongar->value() : 0.0;
  return x;
}

// Works on x alone, so it can run on a pool thread as well as in place.
Calculo calcular(const Entrada& x) {
  Calculo c;
  c.resultado = Feicoes::montar(x.linhas, x.codigos, x.limite, x.recusadas);
  QList<QList<QPointF>> contornos;
  for (const Feicoes::Objeto& o : c.resultado.objetos)
    if (!o.eixo) contornos.append(o.pontos);  // road axes bound no area
  c.areas = Feicoes::areasFechadas(contornos);
  return c;
}

QString plural(int n) {
  return n == 1 ? QString() : QStringLiteral("s");
}

// Outside text in a tool tip: shown as typed even when it looks like markup.
QString dicaSimples(const QString& texto) {
  return Qt::mightBeRichText(texto)
             ? QStringLiteral("<qt>") + texto.toHtmlEscaped() + QStringLiteral("</qt>")
             : texto;
}

// The captures are name, end, action, length, link word and target. In "cerca a: fim aparado 0,35
// m em muro b" they are cerca a, fim, aparado, 0,35, em and muro b. A message of another form is
// shown whole by textoDaLinha.
const QRegularExpression& formaDaMensagem() {
  static const QRegularExpression re(
      QStringLiteral("^(.*?): (início|fim) (alongado|aparado) ([0-9.,]+) m (até|em) (.*)$"));
  return re;
}

QList<QPushButton*> botoesDeInsercao(const EstadoPerimetro& e) {
  QList<QPushButton*> b;
  for (QPushButton* x :
       {e.inserirPerimetroInteligente, e.inserirCarimboPerimetro, e.inserirVerticesPerimetro,
        e.inserirConfrontantePerimetro, e.inserirTabelaPerimetro, e.iniciarFluxoPerimetro})
    if (x) b << x;
  return b;
}

// May be null when there is neither dialog nor table, so callers check it.
QObject* contexto(EstadoPerimetro& e) {
  if (e.dialogo) return e.dialogo.data();
  return e.tabelaAjustes;
}

void adiarRecalculo(EstadoPerimetro& e) {
  // If the context is destroyed first, the pending call is dropped with it and the captured
  // reference is not used.
  QObject* ctx = contexto(e);
  if (!ctx) return;
  // Never inside the click: the recompute deletes the clicked button.
  QTimer::singleShot(0, ctx, [&e] {
    if (e.recalcular) e.recalcular();
  });
}

// The two lines of an adjustment row: the message's captures escaped, only the bold and the
// strike-through ours.
QString textoDaLinha(const QString& mensagem, int estado, bool escuro) {
  const QString mudo = escuro ? QStringLiteral("#9aa3ab") : QStringLiteral("#5f6770");
  QString primeira, segunda;
  const QRegularExpressionMatch m = formaDaMensagem().match(mensagem);
  if (m.hasMatch()) {
    primeira = m.captured(1).toHtmlEscaped() + QStringLiteral(" — ") +
               m.captured(2).toHtmlEscaped() + QStringLiteral(" <b>") +
               m.captured(3).toHtmlEscaped() + QLatin1Char(' ') + m.captured(4).toHtmlEscaped() +
               QStringLiteral(" m</b>");
    // Left raw here and escaped once at the end, unlike primeira, which already carries its own
    // tags.
    segunda =
        (m.captured(5) == QLatin1String("até") ? QStringLiteral("até ") : QStringLiteral("na ")) +
        m.captured(6);
  } else {
    primeira = mensagem.toHtmlEscaped();
  }
  if (estado == 2) {
    primeira.remove(QStringLiteral("<b>")).remove(QStringLiteral("</b>"));
    primeira = QStringLiteral("<s>") + primeira + QStringLiteral("</s>");
    segunda = QStringLiteral("recusado: fica no ponto medido");
  }
  // One arg call with all the texts replaces the markers in a single pass; chained calls would
  // take a %2 inside a line's name for a marker.
  return QStringLiteral("<div style='%1'>%2</div><div style='color:%3'>%4</div>")
      .arg(estado == 2 ? QStringLiteral("color:") + mudo : QString(), primeira, mudo,
           segunda.toHtmlEscaped());
}

QWidget* celulaMensagem(const QString& mensagem, int estado, bool escuro) {
  auto* l = new QLabel;
  l->setTextFormat(Qt::RichText);
  l->setText(textoDaLinha(mensagem, estado, escuro));
  l->setWordWrap(false);
  l->setToolTip(dicaSimples(mensagem));
  l->setContentsMargins(6, 3, 4, 3);
  l->setAttribute(Qt::WA_TransparentForMouseEvents);
  return l;
}

// The buttons carry the key of the adjustment, not its row, because a recompute can renumber the
// rows. The number from 1 serves the object names alone.
QWidget* celulaDecisao(EstadoPerimetro& e, int numero, const QString& chave, double distancia,
                       int estado) {
  auto* w = new QWidget;
  auto* h = new QHBoxLayout(w);
  h->setContentsMargins(4, 0, 4, 0);
  h->setSpacing(6);
  h->setAlignment(Qt::AlignVCenter);
  auto* confirmar =
      new QPushButton(estado == 1 ? QStringLiteral("✓ Confirmado") : QStringLiteral("Confirmar"));
  confirmar->setObjectName(QStringLiteral("confirmarAjuste%1").arg(numero));
  confirmar->setToolTip(QStringLiteral("Confirmar este ajuste"));
  if (estado == 1)
    confirmar->setStyleSheet(
        QStringLiteral("QPushButton{background:#2e7d32;color:white;border:1px solid #1b5e20;}"));
  confirmar->setFixedWidth(122);
  auto* recusar =
      new QPushButton(estado == 2 ? QStringLiteral("✗ Recusado") : QStringLiteral("Recusar"));
  recusar->setObjectName(QStringLiteral("recusarAjuste%1").arg(numero));
  recusar->setToolTip(
      QStringLiteral("Recusar: a ponta volta para o ponto medido (clique de novo para desfazer)"));
  if (estado == 2)
    recusar->setStyleSheet(
        QStringLiteral("QPushButton{background:#c62828;color:white;border:1px solid #8e1b1b;}"));
  recusar->setFixedWidth(104);
  h->addWidget(confirmar);
  h->addWidget(recusar);
  QObject* ctx = contexto(e);
  QObject::connect(confirmar, &QPushButton::clicked, ctx ? ctx : w,
                   [&e, chave, distancia] { confirmarAjuste(e, chave, distancia); });
  QObject::connect(recusar, &QPushButton::clicked, ctx ? ctx : w,
                   [&e, chave, distancia] { recusarAjuste(e, chave, distancia); });
  return w;
}

void preencherLinha(EstadoPerimetro& e, QTableWidget* t, int k, const Feicoes::Ajuste& a,
                    int estado) {
  auto* numero = new QTableWidgetItem(QString::number(k + 1));
  numero->setTextAlignment(Qt::AlignCenter);
  numero->setForeground(Qt::white);
  // Grey is refused, green confirmed; a pending end is amber when extended and red when trimmed.
  QColor fundo;
  if (estado == 2)
    fundo = QColor(110, 110, 110);
  else if (estado == 1)
    fundo = QColor(0x2e, 0x7d, 0x32);
  else
    fundo = a.alongado ? QColor(0xb7, 0x79, 0x1f) : QColor(0xc6, 0x28, 0x28);
  numero->setBackground(fundo);
  t->setItem(k, 0, numero);

  // The label is laid over this item, so its text is made fully transparent below; otherwise both
  // would show.
  auto* baixo =
      new QTableWidgetItem(QString(a.texto).replace(QStringLiteral(": "), QStringLiteral(" — ")));
  baixo->setForeground(QColor(0, 0, 0, 0));
  if (estado == 2) {
    QFont f = baixo->font();
    f.setStrikeOut(true);
    baixo->setFont(f);
  } else if (estado == 0) {
    baixo->setBackground(QColor(255, 246, 204, e.temaEscuro ? 60 : 255));
  }
  t->setItem(k, 1, baixo);

  // The widgets of a row are made when it comes into view: a survey may hold thousands.
  const QString texto = a.texto, chave = a.chave;
  // Copied because a refers into e.resultado, which the next recompute replaces, while the row may
  // be made later.
  const double distancia = a.distancia;
  const bool escuro = e.temaEscuro;
  QPointer<QTableWidget> tabela(t);
  LazyTableRows::of(t)->set(k, [&e, tabela, k, texto, chave, distancia, estado, escuro] {
    if (!tabela) return static_cast<QWidget*>(nullptr);
    tabela->setCellWidget(k, 1, celulaMensagem(texto, estado, escuro));
    tabela->setCellWidget(k, 2, celulaDecisao(e, k + 1, chave, distancia, estado));
    return static_cast<QWidget*>(nullptr);
  });
}

// Shows one finished computation whole: result, minimap, table, counts, then the buttons. It
// touches widgets, so it runs on the GUI thread.
void aplicar(EstadoPerimetro& e, Calculo c) {
  // Cleared before the error exit, so concluirRecalculo stops waiting after a failure too.
  e.calculando = false;
  if (!c.erro.isEmpty()) {
    if (e.estadoAjustes)
      e.estadoAjustes->setText(QStringLiteral("Não foi possível calcular: %1.").arg(c.erro));
    return;
  }
  e.resultado = std::move(c.resultado);
  MinimapaFeicoes* m = e.minimapa;
  QList<QList<QPointF>> vazio;
  QList<QList<QPointF>>& areas = m ? m->areasMapa : vazio;
  if (m) m->objetosMapa = e.resultado.objetos;
  areas = std::move(c.areas);
  // A click decides alone: the first area that contains it wins, and a click outside them all
  // chooses none, even when there is just one. Without a click a single area is chosen by itself.
  int escolhida = -1;
  if (e.temClique) {
    for (int k = 0; k < areas.size(); ++k)
      if (Feicoes::dentro(areas[k], e.clique)) {
        escolhida = k;
        break;
      }
  } else if (areas.size() == 1) {
    escolhida = 0;
  }
  if (m) {
    m->areaEscolhida = escolhida;
    m->marcasAjuste.clear();
  }

  QTableWidget* t = e.tabelaAjustes;
  const QList<Feicoes::Ajuste>& ajustes = e.resultado.ajustes;
  // Column 0 fits its contents: measured once when the rows are in, not after each item.
  const QHeaderView::ResizeMode modo0 = t && t->columnCount() > 0
                                            ? t->horizontalHeader()->sectionResizeMode(0)
                                            : QHeaderView::Interactive;
  if (t) {
    const bool antes = t->blockSignals(true);
    if (t->columnCount() > 0) t->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    t->clearContents();
    // New rows take the default height: every row 50 px without one call per row.
    t->verticalHeader()->setDefaultSectionSize(50);
    // Going through zero is what makes the rows new.
    t->setRowCount(0);
    t->setRowCount(int(ajustes.size()));
    t->blockSignals(antes);
    // The makers left from the previous rows would fill these with old adjustments.
    LazyTableRows::of(t)->clear();
  }
  int confirmados = 0, pendentes = 0, recusados = 0;
  for (int k = 0; k < ajustes.size(); ++k) {
    const Feicoes::Ajuste& a = ajustes[k];
    const double d = a.distancia;
    auto it = e.decisoesAjustes.find(a.chave);
    if (it == e.decisoesAjustes.end()) it = e.decisoesAjustes.insert(a.chave, qMakePair(0, 0.0));
    // References into the stored decision: what is written below stays for the next recompute.
    int& estado = it->first;
    double& guardado = it->second;
    // A confirmation holds while the length stays within 0.01 of the one confirmed: 1.20 survives
    // 1.205 but goes back to pending at 1.25. The stored length is not refreshed, so small drifts
    // add up against it. A refusal holds at any length.
    if (estado == 1 && std::abs(guardado - d) <= 0.01) {
      ++confirmados;
    } else if (estado == 2) {
      ++recusados;
    } else {
      estado = 0;
      guardado = d;
      ++pendentes;
    }
    if (m) m->marcasAjuste.append(MarcaAjuste{a.trecho, a.alongado, estado, k + 1});
    if (t) preencherLinha(e, t, k, a, estado);
  }
  if (t) {
    if (t->columnCount() > 2) t->setColumnWidth(2, 248);
    if (t->columnCount() > 0) t->horizontalHeader()->setSectionResizeMode(0, modo0);
    LazyTableRows::of(t)->materialize();
  }
  // Highlight 7 with 5 marks left becomes 4, and with none -1.
  if (m) m->ajusteDestacado = std::min(m->ajusteDestacado, int(m->marcasAjuste.size()) - 1);

  if (e.estadoAjustes) {
    if (ajustes.isEmpty()) {
      e.estadoAjustes->setText(QStringLiteral("Nenhuma ponta alongada ou aparada."));
    } else {
      e.estadoAjustes->setText(
          QStringLiteral("%1 de %2 confirmados%3%4")
              .arg(confirmados)
              .arg(ajustes.size())
              .arg(pendentes
                       ? QStringLiteral(" · %1 pendente%2").arg(pendentes).arg(plural(pendentes))
                       : QString(),
                   recusados
                       ? QStringLiteral(" · %1 recusado%2").arg(recusados).arg(plural(recusados))
                       : QString()));
    }
  }
  if (e.confirmarTodosAjustes) e.confirmarTodosAjustes->setEnabled(pendentes != 0);
  const QString dica =
      pendentes ? QStringLiteral("Confira os ajustes pendentes%1 primeiro")
                      .arg(QStringLiteral(" (%1 pendente%2)").arg(pendentes).arg(plural(pendentes)))
                : QString();
  for (QPushButton* b : botoesDeInsercao(e)) b->setStatusTip(dica);
  // These two need no chosen area; the four at the end need one as well as no pending adjustment.
  if (e.inserirPerimetroInteligente) e.inserirPerimetroInteligente->setEnabled(!pendentes);
  if (e.inserirCarimboPerimetro) e.inserirCarimboPerimetro->setEnabled(!pendentes);

  if (e.infoPerimetro) {
    if (escolhida < 0 && areas.isEmpty()) {
      e.infoPerimetro->setText(
          QStringLiteral("As linhas não formam área fechada — confira o limite de alongar ou os "
                         "códigos. As feições podem ser inseridas assim mesmo."));
    } else if (escolhida < 0) {
      e.infoPerimetro->setText(
          QStringLiteral("%1 áreas fechadas — clique no minimapa na área do imóvel.")
              .arg(areas.size()));
    } else {
      // The ring repeats its first point at the end, so the sum covers the closing side and the
      // vertices are one fewer than the points. A 10 m square has 5 points, 4 vertices, 40 m and
      // 100 m², or 0,0100 ha.
      const QList<QPointF>& anel = areas[escolhida];
      double perimetro = 0;
      for (int i = 1; i < anel.size(); ++i)
        perimetro += std::hypot(anel[i].x() - anel[i - 1].x(), anel[i].y() - anel[i - 1].y());
      const double a = Feicoes::area(anel);
      // UTM figures say so: the SIGEF documents of the same property state the SGL ones.
      const bool utm = std::all_of(anel.begin(), anel.end(),
                                   [](const QPointF& p) { return withinUtmSouthRange(p); });
      // The Brazilian form with thousands points: "596.557,58 m² · 3.072,11 m".
      e.infoPerimetro->setText(QStringLiteral("%1 vértices · %2 ha (%3 m²) · %4 m%5")
                                   .arg(brGrouped(anel.size() - 1, 0), brGrouped(a / 10000, 4),
                                        brGrouped(a, 2), brGrouped(perimetro, 2),
                                        utm ? QStringLiteral(", no plano UTM") : QString()));
    }
  }
  const bool etapas = !pendentes && escolhida >= 0;
  for (QPushButton* b : {e.inserirVerticesPerimetro, e.inserirConfrontantePerimetro,
                         e.inserirTabelaPerimetro, e.iniciarFluxoPerimetro})
    if (b) b->setEnabled(etapas);
  if (m) m->update();
}

}  // namespace

// Reads the widgets, then computes in place or on the pool. Both ways end in aplicar, on the GUI
// thread.
void recalcular(EstadoPerimetro& e) {
  // This recompute covers any change still waiting for its turn.
  if (e.adiamento) e.adiamento->stop();
  // Raised for the in-place way too, so an older result still in the pool is dropped when it
  // arrives.
  const int geracao = ++e.geracaoCalculo;
  Entrada x = entrada(e);
  if (x.segmentos <= e.segmentosEmSegundoPlano || !e.dialogo) {
    aplicar(e, calcular(x));
    return;
  }
  // A large survey: the window keeps answering while the pool computes; only the newest
  // result is applied, and none once the dialog (or the run) is gone.
  e.calculando = true;
  if (e.estadoAjustes) e.estadoAjustes->setText(QStringLiteral("Calculando…"));
  // Nothing may be inserted from the old result meanwhile; aplicar sets the buttons again once a
  // result is in.
  for (QPushButton* b : botoesDeInsercao(e)) b->setEnabled(false);
  if (e.confirmarTodosAjustes) e.confirmarTodosAjustes->setEnabled(false);
  std::weak_ptr<char> vivo = e.vivo;
  QPointer<QDialog> dialogo = e.dialogo;
  EstadoPerimetro* pe = &e;
  BackgroundJobs::installShutdown();
  WorkerPool::shared()->start(
      [x = std::move(x), vivo, dialogo, pe, geracao, ticket = BackgroundJobs::start()]() mutable {
        // The computation's failure goes back in its result; nothing else may throw out either.
        SemExcecao::executar([&] {
          // Shared, so the queued call carries the result without copying its lists.
          auto c = std::make_shared<Calculo>(SemExcecao::valor([&x] { return calcular(x); }));
          QCoreApplication* app = QCoreApplication::instance();
          if (!app) return;
          QMetaObject::invokeMethod(
              app,
              [c, vivo, dialogo, pe, geracao] {
                // The order matters: pe may be read only after vivo shows that the state still
                // exists. A different generation means a later recompute has replaced this one.
                if (vivo.expired() || !dialogo || pe->geracaoCalculo != geracao) return;
                aplicar(*pe, std::move(*c));
              },
              Qt::QueuedConnection);
        });
      });
}

// Starting a running timer begins its wait again, so a burst of changes ends in one recompute.
// Without a timer it runs at once.
void agendarRecalculo(EstadoPerimetro& e) {
  if (e.adiamento)
    e.adiamento->start();
  else if (e.recalcular)
    e.recalcular();
}

// For callers that need the result now: a waiting recompute is run first, then one in the pool is
// waited for. It also returns when the dialog or the state is gone, so the caller must check that
// before it uses e again.
void concluirRecalculo(EstadoPerimetro& e) {
  if (e.adiamento && e.adiamento->isActive() && e.recalcular) e.recalcular();
  if (!e.calculando) return;
  std::weak_ptr<char> vivo = e.vivo;
  QPointer<QDialog> dialogo = e.dialogo;
  // The result comes as a queued call, which needs a running event loop; blocking the thread would
  // keep it from arriving.
  QEventLoop laco;
  QTimer tique;
  tique.setInterval(10);
  QObject::connect(&tique, &QTimer::timeout, &laco, [&] {
    // vivo is tested first because e may no longer exist.
    if (vivo.expired() || !dialogo || !e.calculando) laco.quit();
  });
  tique.start();
  laco.exec();
}

// The length is kept with the decision, for the check in aplicar that a later one is still the
// same.
void confirmarAjuste(EstadoPerimetro& e, const QString& chave, double distancia) {
  e.decisoesAjustes[chave] = qMakePair(1, distancia);
  adiarRecalculo(e);
}

// A toggle: 2 goes back to 0, while 0 and 1 become 2. A key not seen before starts as pending and
// so becomes refused.
void recusarAjuste(EstadoPerimetro& e, const QString& chave, double distancia) {
  QPair<int, double>& d = e.decisoesAjustes[chave];
  d.second = distancia;
  d.first = d.first == 2 ? 0 : 2;
  adiarRecalculo(e);
}

// Refused adjustments keep their state, and confirmed ones their stored length.
void confirmarTodos(EstadoPerimetro& e) {
  for (const Feicoes::Ajuste& a : e.resultado.ajustes) {
    QPair<int, double>& d = e.decisoesAjustes[a.chave];
    if (d.first == 0) d = qMakePair(1, a.distancia);
  }
  if (e.recalcular) e.recalcular();
}

}  // namespace PerimetroInteligente
