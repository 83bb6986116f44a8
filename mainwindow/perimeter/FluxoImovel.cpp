// The property workflow: a perimeter taken through vertex codes, neighbours, vertex table and
// stamp by the existing commands, one after the other, from a bar of its own. Each step is
// noticed by a count (survey points, neighbour saves, tables, stamps); its progress goes into
// the smart perimeter session it belongs to, so a later run resumes it. The workflow keeps the
// drawing it started on: steps open there, counts are read there, and a count is compared only
// with the baseline taken when the current step was opened.
#include <QCryptographicHash>
#include <QDataStream>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLineF>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QToolBar>
#include <QWidgetAction>
#include <algorithm>
#include <cmath>
#include <set>

#include "base/PolygonArea.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/NumberTexts.h"
#include "mainwindow/documents/ConfrontantesRoad.h"
#include "mainwindow/perimeter/FluxoDoDesenho.h"
#include "mainwindow/perimeter/PerimetroSessoes.h"
#include "mainwindow/stamps/CamposFormatados.h"

namespace PS = PerimetroSessoes;

namespace {

const QString kFluxo = QStringLiteral("Fluxo do imóvel");

// The current step's result on the workflow's drawing; -1 for a step without a count.
int contagemDaEtapa(const MainWindow& w, int etapa) {
  const CadCanvas* c = w.fluxoDesenho.data();
  if (!c) return -1;
  switch (etapa) {
    case 1:
      return int(c->surveyPoints.size());
    case 2:
      return w.marcacoesConfrontantesFeitas;
    case 3:
      return int(c->tables.size());
    case 4:
      return w.carimbosInseridos;
    default:
      return -1;
  }
}

// The stamp just placed shows its placeholders until an identification block is written: the
// workflow knows the perimeter, so the block takes its area and perimeter (where it has none
// of its own) and is written, as the block editor does, filling the stamp from the block.
// Without a block only the area and perimeter texts are filled.
void preencherCarimbo(MainWindow& w) {
  CadCanvas* c = w.fluxoDesenho.data();
  std::vector<QPointF> anel = w.fluxoPerimetro;
  if (!c || anel.size() < 4 ||
      std::hypot(anel.front().x() - anel.back().x(), anel.front().y() - anel.back().y()) > 0.01)
    return;
  anel.pop_back();
  double comprimento = 0;
  for (std::size_t i = 0; i < anel.size(); ++i)
    comprimento += QLineF(anel[i], anel[(i + 1) % anel.size()]).length();
  QString area = CamposFormatados::areaTexto(PolygonArea::area(anel.data(), anel.size()));
  QString perimetro = CamposFormatados::perimetroTexto(comprimento);
  const bool comBloco = !c->infoBlocks.empty();
  if (comBloco) {
    CadCanvas::PropertyInfoBlock b = c->infoBlockAt(0);
    // Only the figures computed here say their plane; the block's own texts keep theirs.
    const QString plano = CamposFormatados::planoDoCalculo(anel);
    if (b.areaTotal.trimmed().isEmpty()) {
      b.areaTotal = area;
      b.areaSistema = plano;
    }
    if (b.perimetro.trimmed().isEmpty()) {
      b.perimetro = perimetro;
      b.perimetroSistema = plano;
    }
    c->setInfoBlockData(0, b, false);
    // The line says what the stamp shows: the block's own texts where it had them.
    area = b.areaTotal;
    perimetro = b.perimetro;
  } else {
    const auto vazio = [](const CadCanvas::TextLabel& t) {
      return t.infoRole.isEmpty() &&
             (t.text == QLatin1String("Poli01") || t.text == QLatin1String("Poli02"));
    };
    if (std::none_of(c->textLabels.begin(), c->textLabels.end(), vazio)) return;
    const CadCanvas::Edit passo(*c);
    for (CadCanvas::TextLabel& t : c->textLabels) {
      if (!vazio(t)) continue;
      const bool eArea = t.text == QLatin1String("Poli01");
      t.infoRole = eArea ? QStringLiteral("areaTotal") : QStringLiteral("perimetro");
      t.text = eArea ? area : perimetro;
    }
  }
  w.appendCommand(
      QStringLiteral("Fluxo do imóvel — carimbo preenchido: área %1, perímetro %2%3")
          .arg(area, perimetro,
               comBloco ? QStringLiteral(" e os dados do Bloco de Identificação") : QString()));
}

// The neighbours step comes before the stamp's scale is chosen: their labels were sized at the
// scale of that moment (the drawing's map scale, else 1:1000). Once the stamp is placed at
// another scale they are rewritten at it, their height in the same proportion, the places the
// user gave them kept.
void confrontantesNaEscalaDoCarimbo(MainWindow& w) {
  CadCanvas* c = w.fluxoDesenho.data();
  const double carimbo = c ? c->property("mrvdEscalaCarimbo").toDouble() : 0;
  const std::vector<QPointF>& p = w.fluxoPerimetro;
  if (!c || carimbo <= 0 || p.size() < 4 ||
      std::hypot(p.front().x() - p.back().x(), p.front().y() - p.back().y()) > 0.01)
    return;
  const int o = c->objectIndexForGeometry(
      CadCanvas::Vertices(w.fluxoPerimetro.begin(), w.fluxoPerimetro.end()));
  if (o < 0) return;
  const QString prefixo = QStringLiteral("confrontante_%1_").arg(o);
  double altura = 0;
  for (const CadCanvas::TextLabel& t : c->textLabels)
    if (t.infoRole.startsWith(prefixo)) {
      altura = t.height;
      break;
    }
  if (altura <= 0) return;
  const QByteArray chave = QStringLiteral("mrvdEscalaConfrontantes_%1").arg(o).toUtf8();
  double antes = c->property(chave.constData()).toDouble();
  if (antes <= 0) antes = w.mapScaleDenominatorFromInfoBlock();
  if (antes <= 0) antes = 1000;
  if (std::abs(antes - carimbo) < 0.5) return;
  std::vector<CadCanvas::ConfrontanteEntry> entradas;
  for (const CadCanvas::ConfrontanteEntry& e : c->confrontantes)
    if (e.perimeterObjectIndex == o) entradas.push_back(e);
  if (entradas.empty()) return;
  const std::vector<QPointF> anel(w.fluxoPerimetro.begin(), w.fluxoPerimetro.end() - 1);
  const double nova = altura * carimbo / antes;
  ConfrontantesRoad::gravar(w, *c, o, entradas, anel, carimbo, nova, true);
  c->setProperty(chave.constData(), carimbo);
  w.appendCommand(
      QStringLiteral("Fluxo do imóvel — rótulos dos confrontantes na escala 1:%1 do carimbo, "
                     "texto %2")
          .arg(QString::number(std::llround(carimbo)),
               QString::number(nova, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','))));
}

// The vertex table is plotted before the stamp's scale is chosen, at the scale of its own
// dialog: the tables the table step plotted are rebuilt at the stamp's scale, in place, as the
// neighbours' labels are. A table is known by what it holds (its record: title, groups,
// headers, rows and footer) wherever it was moved, else by the place it was put when its texts
// were edited there; both go into the session, so a workflow resumed from a saved drawing
// still finds it.
QString registroDaTabela(const CadCanvas::TableEntity& t) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out.setVersion(QDataStream::Qt_6_0);  // the record is kept in files: one encoding for good
  out << t.title << t.headers << t.rows << qint64(t.groups.size());
  for (const auto& g : t.groups) out << g.first << qint32(g.second);
  out << qint64(t.footer.size());
  for (const auto& f : t.footer) out << f.first << f.second;
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

bool registroValido(const QString& r) {
  static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
  return hex.match(r).hasMatch();
}

void lembrarTabelasDaEtapa(MainWindow& w) {
  CadCanvas* c = w.fluxoDesenho.data();
  w.fluxoTabelas.clear();
  if (!c) return;
  for (std::size_t i = std::size_t(std::max(0, w.fluxoBase)); i < c->tables.size(); ++i)
    w.fluxoTabelas.append(
        {registroDaTabela(c->tables[i]), QPointF(c->tables[i].originX, c->tables[i].originY)});
}

// Where a table passes the stamp's sheet, side by side ("35,2 m à direita e 12,0 m abaixo");
// empty when it lies within.
QString foraDaFolha(const QRectF& tabela, const QRectF& folha) {
  QStringList lados;
  const auto lado = [&lados](double passa, const char* onde) {
    if (passa > 0.05) lados << fmtBr(passa, 1) + QStringLiteral(" m ") + QString::fromUtf8(onde);
  };
  lado(folha.left() - tabela.left(), "à esquerda");
  lado(tabela.right() - folha.right(), "à direita");
  lado(tabela.bottom() - folha.bottom(), "acima");
  lado(folha.top() - tabela.top(), "abaixo");
  if (lados.size() > 1) {
    const QString ultimo = lados.takeLast();
    return lados.join(QStringLiteral(", ")) + QStringLiteral(" e ") + ultimo;
  }
  return lados.value(0);
}

// Each remembered table's index in the drawing, -1 where none holds it: the first table that
// holds its record, and for those not found so the first table left at the place it was put.
std::vector<int> acharTabelas(const CadCanvas& c, const QList<QPair<QString, QPointF>>& registros) {
  QHash<QString, QList<int>> porRegistro;
  for (std::size_t i = 0; i < c.tables.size(); ++i)
    porRegistro[registroDaTabela(c.tables[i])] << int(i);
  std::vector<int> achada(std::size_t(registros.size()), -1);
  std::set<int> tomadas;
  for (qsizetype k = 0; k < registros.size(); ++k) {
    QList<int>& livres = porRegistro[registros[k].first];
    if (livres.isEmpty()) continue;
    achada[std::size_t(k)] = livres.takeFirst();
    tomadas.insert(achada[std::size_t(k)]);
  }
  for (qsizetype k = 0; k < registros.size(); ++k) {
    if (achada[std::size_t(k)] >= 0) continue;
    const QPointF o = registros[k].second;
    for (std::size_t i = 0; i < c.tables.size(); ++i)
      if (!tomadas.count(int(i)) && c.tables[i].originX == o.x() && c.tables[i].originY == o.y()) {
        achada[std::size_t(k)] = int(i);
        tomadas.insert(int(i));
        break;
      }
  }
  return achada;
}

void tabelasNaEscalaDoCarimbo(MainWindow& w) {
  CadCanvas* c = w.fluxoDesenho.data();
  const QList<QPair<QString, QPointF>> registros = w.fluxoTabelas;
  w.fluxoTabelas.clear();
  const double carimbo = c ? c->property("mrvdEscalaCarimbo").toDouble() : 0;
  if (!c || carimbo <= 0 || registros.isEmpty()) return;
  const QString escala = QString::number(std::llround(carimbo));
  const double altura = MainWindow::tabelaTextoParaEscalaForTesting(carimbo);
  const std::vector<int> achada = acharTabelas(*c, registros);
  const std::set<int> selecao = c->selectedTables;
  std::vector<int> refeitas;
  int perdidas = 0;
  for (const int i : achada) {
    if (i < 0) {
      ++perdidas;
      continue;
    }
    const CadCanvas::TableEntity t = c->tables[std::size_t(i)];
    if (std::abs(t.escala - carimbo) < 0.5) continue;
    c->updateTable(i, t.title, t.groups, t.headers, t.rows, t.footer, altura);
    refeitas.push_back(i);
  }
  if (!refeitas.empty()) {
    c->selectedTables = selecao;
    c->update();
    const int feitas = int(refeitas.size());
    w.appendCommand(QStringLiteral("Fluxo do imóvel — %1 na escala 1:%2 do carimbo, texto %3")
                        .arg(feitas == 1 ? QStringLiteral("tabela de vértices")
                                         : QStringLiteral("%1 tabelas de vértices").arg(feitas),
                             escala, fmtBr(altura, 1)));
  }
  // A table grown to the stamp's scale may no longer fit where it was put: said, not moved.
  const QRectF folha = c->property("mrvdFolhaCarimbo").toRectF();
  for (std::size_t k = 0; k < refeitas.size() && folha.isValid(); ++k) {
    const QString passa =
        foraDaFolha(c->tableWorldBounds(c->tables[std::size_t(refeitas[k])]), folha);
    if (passa.isEmpty()) continue;
    w.appendCommand(
        QStringLiteral("Fluxo do imóvel — a tabela de vértices%1 na escala 1:%2 passa da folha "
                       "do carimbo (%3): mova-a para dentro da folha")
            .arg(refeitas.size() > 1 ? QStringLiteral(" %1 de %2").arg(k + 1).arg(refeitas.size())
                                     : QString(),
                 escala, passa));
  }
  if (perdidas > 0)
    w.appendCommand(
        QStringLiteral("Fluxo do imóvel — %1 não está mais no desenho como foi feita (apagada, "
                       "ou editada e movida): não foi refeita na escala 1:%2 do carimbo")
            .arg(perdidas == 1 ? QStringLiteral("a tabela de vértices do fluxo")
                               : QStringLiteral("%1 tabelas de vértices do fluxo").arg(perdidas),
                 escala));
}

// What the workflow keeps of its drawing (its perimeter, its tables, the step it is at) is
// mirrored in the drawing's own data, written where the drawing is: each undo step holds the
// mirror as it stood, so undo and redo bring the workflow back with the drawing they restore.
const QString kEspelho = QStringLiteral("fluxoImovel");

QJsonObject espelhoDe(const MainWindow& w) {
  QJsonArray perimetro;
  for (const QPointF& p : w.fluxoPerimetro) perimetro.append(QJsonArray{p.x(), p.y()});
  QJsonArray tabelas;
  for (const auto& [registro, origem] : w.fluxoTabelas)
    tabelas.append(QJsonObject{{QStringLiteral("registro"), registro},
                               {QStringLiteral("origem"), QJsonArray{origem.x(), origem.y()}}});
  return QJsonObject{{QStringLiteral("id"), w.fluxoNome},
                     {QStringLiteral("etapa"), w.fluxoEtapa},
                     {QStringLiteral("perimetro"), perimetro},
                     {QStringLiteral("tabelas"), tabelas}};
}

void espelhar(MainWindow& w) {
  if (CadCanvas* c = w.fluxoDesenho.data(); c && w.fluxoAtivo && !w.fluxoNome.isEmpty())
    c->extraData.insert(kEspelho, espelhoDe(w));
}

// The tables' records and places of a stored list (a session's, the mirror's); it comes from a
// file: only well-formed records are taken, and a place that is no pair of numbers finds no
// table (the record still does).
QList<QPair<QString, QPointF>> tabelasDe(const QJsonValue& lista) {
  QList<QPair<QString, QPointF>> out;
  for (const QJsonValue& v : lista.toArray()) {
    const QJsonObject t = v.toObject();
    const QString r = t.value(QStringLiteral("registro")).toString();
    const QJsonArray o = t.value(QStringLiteral("origem")).toArray();
    if (!registroValido(r) || out.size() >= 1000) continue;
    const double x = o.size() == 2 ? o.at(0).toDouble(qQNaN()) : qQNaN();
    const double y = o.size() == 2 ? o.at(1).toDouble(qQNaN()) : qQNaN();
    out.append({r, QPointF(x, y)});
  }
  return out;
}

// The mirror of the workflow `id` in the drawing, empty when it holds none.
QJsonObject espelhoNoDesenho(const CadCanvas& c, const QString& id) {
  const QJsonObject e = c.extraData.value(kEspelho).toObject();
  return !id.isEmpty() && e.value(QStringLiteral("id")).toString() == id ? e : QJsonObject();
}

// What the session kept of a workflow that is started again at step `etapa`: the steps skipped
// before it and, past the table step, the records of its tables. The session comes from a
// file: only steps 1-4 and well-formed records are taken.
void retomarDaSessao(MainWindow& w, int etapa) {
  w.fluxoPuladas.clear();
  w.fluxoTabelas.clear();
  CadCanvas* c = w.fluxoDesenho.data();
  if (!c || w.fluxoNome.isEmpty()) return;
  for (const QJsonValue& v : PS::piSessoes(c)) {
    const QJsonObject s = v.toObject();
    if (s.value(QStringLiteral("id")).toString() != w.fluxoNome) continue;
    const QJsonObject fluxo = s.value(QStringLiteral("fluxo")).toObject();
    for (const QJsonValue& p : fluxo.value(QStringLiteral("pulados")).toArray()) {
      const double e = p.toDouble(0);
      if (e >= 1 && e < etapa && e == std::floor(e)) w.fluxoPuladas.insert(int(e));
    }
    if (etapa > 3) {
      // The drawing's mirror went with FUSO, undo and redo since the session was stored: it
      // wins where the drawing holds one.
      const QJsonObject e = espelhoNoDesenho(*c, w.fluxoNome);
      w.fluxoTabelas =
          tabelasDe(e.contains(QStringLiteral("tabelas")) ? e.value(QStringLiteral("tabelas"))
                                                          : fluxo.value(QStringLiteral("tabelas")));
    }
    return;
  }
}

// The steps from `etapa` on lose their mark in the session kept in the drawing: what made them
// was undone.
void desmarcarDesde(MainWindow& w, CadCanvas* c, int etapa) {
  for (const QJsonValue& s : PS::piSessoes(c)) {
    QJsonObject sessao = s.toObject();
    if (sessao.value(QStringLiteral("id")).toString() != w.fluxoNome) continue;
    QJsonObject feitos = sessao.value(QStringLiteral("feitos")).toObject();
    const char* const chaves[] = {"vertices", "confrontante", "tabela", "carimbo"};
    for (int k = etapa; k <= 4; ++k) feitos.remove(QLatin1String(chaves[k - 1]));
    sessao.insert(QStringLiteral("feitos"), feitos);
    PS::piGravarSessao(c, sessao);
    return;
  }
}

// The step of the mirror `e` (1-4), 0 when it holds none.
int etapaDoEspelho(const QJsonObject& e) {
  const QJsonValue ev = e.value(QStringLiteral("etapa"));
  const double lida = ev.isDouble() ? ev.toDouble() : 0;
  return lida >= 1 && lida <= 4 && lida == std::floor(lida) ? int(lida) : 0;
}

// A tool of the workflow's drawing (a pick of a step) is stopped before another step opens.
void cancelarFerramenta(MainWindow& w) {
  if (CadCanvas* c = w.fluxoDesenho.data(); c && c->toolMode != 0) c->cancelCommand();
}

// A skipped step shows as one still to do: nothing was made in it.
QString estiloEtapa(int i, int atual, bool escuro, bool pulada) {
  QString fundo, cor, extra;
  if (i < atual && !pulada) {
    fundo = escuro ? QStringLiteral("#24402a") : QStringLiteral("#e8f5e9");
    cor = escuro ? QStringLiteral("#9fd49f") : QStringLiteral("#1b5e20");
  } else if (i == atual) {
    fundo = escuro ? QStringLiteral("#4a3d14") : QStringLiteral("#fff6cc");
    cor = escuro ? QStringLiteral("#ffe08a") : QStringLiteral("#7a5a00");
    extra = QStringLiteral("font-weight:bold;border:1px solid %1;")
                .arg(escuro ? QStringLiteral("#b08f2a") : QStringLiteral("#e0c35a"));
  } else {
    fundo = QStringLiteral("transparent");
    cor = escuro ? QStringLiteral("#8b949b") : QStringLiteral("#7a838a");
  }
  return QStringLiteral("QLabel{background:%1;color:%2;border-radius:4px;padding:4px 10px;%3}")
      .arg(fundo, cor, extra);
}

}  // namespace

void MainWindow::fluxoIniciar(const std::vector<QPointF>& perimetro, int etapa,
                              const QString& sessaoId) {
  const bool parado = !fluxoAtivo;
  fluxoAtivo = true;
  fluxoEtapa = std::clamp(etapa, 1, 4);
  fluxoPerimetro = perimetro;
  ++fluxoGeracao;
  fluxoBase = 0;
  fluxoNome = sessaoId;
  fluxoGeracaoAberta = -1;
  fluxoAbrirAoVoltar = false;
  fluxoAusente = false;
  fluxoDesenho = canvas();
  // The session is kept outside the drawing's history: a step undone while the workflow was
  // not running left its mark there. The drawing's mirror went back with the undo. (A running
  // workflow followed its drawing all along.)
  if (CadCanvas* c = fluxoDesenho.data(); c && parado) {
    const int noDesenho = etapaDoEspelho(espelhoNoDesenho(*c, fluxoNome));
    if (noDesenho >= 1 && noDesenho < fluxoEtapa) {
      fluxoEtapa = noDesenho;
      desmarcarDesde(*this, c, noDesenho);
    }
  }
  retomarDaSessao(*this, fluxoEtapa);
  // Each start is numbered: only the latest start's drawing ends the workflow when it closes.
  // (The widget tells while it is being destroyed, when it can no longer be read as a
  // drawing, so the guard is not compared with it.)
  static quint64 inicios = 0;
  const quint64 inicio = ++inicios;
  setProperty("mrvdFluxoInicio", inicio);
  if (CadCanvas* c = fluxoDesenho.data()) {
    // Its drawing closed ends the workflow; one moved on to another drawing stays.
    connect(c, &QObject::destroyed, this, [this, inicio] {
      if (!fluxoAtivo || property("mrvdFluxoInicio").toULongLong() != inicio) return;
      fluxoDesenho = nullptr;
      fluxoTerminar(false, QStringLiteral("Fluxo do imóvel encerrado — o desenho foi fechado"));
    });
  }
  if (!fluxoTimer) {
    fluxoTimer = new QTimer(this);
    fluxoTimer->setInterval(300);
    connect(fluxoTimer, &QTimer::timeout, this, &MainWindow::fluxoVerificar);
  }
  fluxoTimer->start();
  appendCommand(
      QStringLiteral("Fluxo do imóvel — Vértices › Confrontantes › Tabela › Carimbo "
                     "(Pular etapa / Encerrar fluxo na barra de cima)"));
  fluxoAtualizarBarra();
  fluxoAgendarAbrir(0);
}

void MainWindow::fluxoAgendarAbrir(int atrasoMs) {
  const int g = ++fluxoGeracao;
  QTimer::singleShot(std::max(0, atrasoMs), this, [this, g] {
    if (fluxoAtivo && fluxoGeracao == g) fluxoAbrirEtapa();
  });
}

void MainWindow::fluxoAbrirEtapa() {
  if (!fluxoAtivo || !canvas() || !fluxoDesenho) return;
  if (canvas() != fluxoDesenho) {
    // Opened on its own drawing only: the poll opens it when that one is active again.
    fluxoAbrirAoVoltar = true;
    fluxoAusente = true;
    return;
  }
  fluxoAbrirAoVoltar = false;
  const std::vector<QPointF> perimetro = fluxoPerimetro;
  fluxoAtualizarBarra();
  const int g = fluxoGeracao;
  fluxoGeracaoAberta = g;
  const QPointF primeiro = perimetro.empty() ? QPointF() : perimetro.front();
  switch (fluxoEtapa) {
    case 1: {
      QPointer<MainWindow> self(this);
      QPointer<CadCanvas> desenho = fluxoDesenho;
      const int antes = contagemDaEtapa(*this, 1);
      QList<QPointF> anel(perimetro.begin(), perimetro.end());
      runAutomaticPointDialog(anel, primeiro);
      if (!self) return;
      if (fluxoAtivo && fluxoEtapa == 1 && fluxoGeracao == g && desenho && canvas() == desenho &&
          contagemDaEtapa(*this, 1) > antes) {
        QTimer::singleShot(0, this, [this, g] {
          if (fluxoAtivo && fluxoGeracao == g && fluxoEtapa == 1) fluxoAvancar();
        });
      } else if (fluxoAtivo) {
        fluxoAtualizarBarra();
      }
      break;
    }
    case 2:
      fluxoBase = contagemDaEtapa(*this, 2);
      activateInsertConfrontantes();
      break;
    case 3:
      fluxoBase = contagemDaEtapa(*this, 3);
      fluxoTabelas.clear();
      espelhar(*this);
      createEditableTable(perimetro, primeiro, false);
      break;
    case 4:
      fluxoBase = contagemDaEtapa(*this, 4);
      activateInsertCarimbo();
      break;
    default:
      break;
  }
}

void MainWindow::fluxoVerificar() {
  if (!fluxoAtivo || !fluxoDesenho) return;
  if (canvas() != fluxoDesenho) {
    // Counts of another drawing decide nothing.
    fluxoAusente = true;
    return;
  }
  if (fluxoAusente) {
    fluxoAusente = false;
    if (fluxoAbrirAoVoltar) {
      fluxoAbrirAoVoltar = false;
      fluxoAgendarAbrir(0);
    } else if (fluxoGeracaoAberta == fluxoGeracao && fluxoEtapa >= 2 && fluxoEtapa <= 4) {
      // What was counted meanwhile may belong to the other drawing: a new baseline.
      fluxoBase = contagemDaEtapa(*this, fluxoEtapa);
    }
    return;
  }
  FluxoDoDesenho::seguirDesenho(*this);
  // Only a step opened under the current generation has its own baseline.
  if (fluxoGeracaoAberta != fluxoGeracao || fluxoEtapa < 2 || fluxoEtapa > 4) return;
  if (contagemDaEtapa(*this, fluxoEtapa) > fluxoBase) fluxoAvancar();
}

void MainWindow::fluxoAvancar() {
  if (!fluxoAtivo) return;
  if (fluxoEtapa == 3) lembrarTabelasDaEtapa(*this);
  if (fluxoEtapa == 4) {
    preencherCarimbo(*this);
    confrontantesNaEscalaDoCarimbo(*this);
    tabelasNaEscalaDoCarimbo(*this);
  }
  appendCommand(QStringLiteral("Fluxo do imóvel — %1 ✓").arg(PS::etapaFluxo(fluxoEtapa)));
  ++fluxoEtapa;
  if (fluxoEtapa > 4) {
    fluxoEncerrar(true);
    return;
  }
  fluxoAtualizarBarra();
  fluxoAgendarAbrir(150);
}

void MainWindow::fluxoTerminar(bool concluido, const QString& linha) {
  ++fluxoGeracao;
  fluxoAtivo = false;
  fluxoAbrirAoVoltar = false;
  if (fluxoTimer) fluxoTimer->stop();
  piGravarFluxo(concluido);
  cancelarFerramenta(*this);
  appendCommand(linha);
  if (fluxoBarra) fluxoBarra->hide();
  focusCommandLine();
}

void MainWindow::fluxoEncerrar(bool concluido) {
  fluxoTerminar(concluido,
                concluido
                    ? QStringLiteral("Fluxo do imóvel concluído ✓")
                    : QStringLiteral(
                          "Fluxo do imóvel encerrado — o que já foi inserido continua no desenho"));
}

void MainWindow::fluxoAtualizarBarra() {
  if (!fluxoBarra) {
    fluxoBarra = new QToolBar(kFluxo, this);
    fluxoBarra->setObjectName(QStringLiteral("fluxoImovelBar"));
    fluxoBarra->setMovable(false);
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, fluxoBarra);
  }
  // The old widgets go later: a button of the bar may be the one whose click got us here.
  for (QAction* a : fluxoBarra->actions()) {
    fluxoBarra->removeAction(a);
    if (auto* wa = qobject_cast<QWidgetAction*>(a); wa && wa->defaultWidget()) {
      wa->defaultWidget()->setObjectName(QString());
      wa->defaultWidget()->hide();
    }
    a->deleteLater();
  }
  piGravarFluxo(false);
  espelhar(*this);

  auto* titulo = new QLabel(QStringLiteral("  Fluxo do imóvel  "));
  QFont f = titulo->font();
  f.setWeight(QFont::Bold);
  titulo->setFont(f);
  fluxoBarra->addWidget(titulo);
  for (int i = 0; i <= 4; ++i) {
    const bool pulada = i < fluxoEtapa && fluxoPuladas.count(i) > 0;
    auto* l = new QLabel(QStringLiteral("%1 %2").arg(pulada           ? QStringLiteral("–")
                                                     : i < fluxoEtapa ? QStringLiteral("✓")
                                                                      : QString::number(i + 1),
                                                     PS::etapaFluxo(i)));
    l->setObjectName(QStringLiteral("fluxoEtapa%1").arg(i));
    l->setStyleSheet(estiloEtapa(i, fluxoEtapa, darkTheme, pulada));
    if (pulada)
      l->setToolTip(QStringLiteral("%1: etapa pulada, nada foi feito nela").arg(PS::etapaFluxo(i)));
    fluxoBarra->addWidget(l);
    if (i < 4) fluxoBarra->addWidget(new QLabel(QStringLiteral(" › ")));
  }
  auto* mola = new QWidget;
  mola->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  fluxoBarra->addWidget(mola);

  auto botao = [this](const QString& texto, const char* nome) {
    auto* b = new QPushButton(texto);
    b->setObjectName(QLatin1String(nome));
    fluxoBarra->addWidget(b);
    return b;
  };
  connect(botao(QStringLiteral("Refazer etapa"), "fluxoRefazer"), &QPushButton::clicked, this,
          [this] {
            if (!fluxoAtivo) return;
            cancelarFerramenta(*this);
            fluxoAgendarAbrir(0);
          });
  connect(botao(QStringLiteral("Pular etapa"), "fluxoPular"), &QPushButton::clicked, this, [this] {
    if (!fluxoAtivo) return;
    cancelarFerramenta(*this);
    appendCommand(QStringLiteral("Fluxo do imóvel — %1 pulada").arg(PS::etapaFluxo(fluxoEtapa)));
    fluxoPuladas.insert(fluxoEtapa);
    ++fluxoEtapa;
    if (fluxoEtapa > 4) {
      fluxoEncerrar(true);
      return;
    }
    fluxoAtualizarBarra();
    fluxoAgendarAbrir(0);
  });
  connect(botao(QStringLiteral("Encerrar fluxo"), "fluxoEncerrar"), &QPushButton::clicked, this,
          [this] {
            if (fluxoAtivo) fluxoEncerrar(false);
          });
  fluxoBarra->show();
}

void MainWindow::piGravarFluxo(bool concluido) {
  // Into the workflow's own drawing, which holds its session, whichever drawing is active.
  CadCanvas* c = fluxoDesenho.data();
  if (fluxoNome.isEmpty() || !c) return;
  const QJsonArray sessoes = PS::piSessoes(c);
  QJsonObject sessao;
  bool achou = false;
  for (const QJsonValue& v : sessoes)
    if (v.toObject().value(QStringLiteral("id")).toString() == fluxoNome) {
      sessao = v.toObject();
      achou = true;
      break;
    }
  if (!achou) return;
  const QJsonObject fluxoAntes = sessao.value(QStringLiteral("fluxo")).toObject();
  QJsonObject fluxo;
  fluxo.insert(QStringLiteral("ativo"), fluxoAtivo);
  fluxo.insert(QStringLiteral("etapa"), fluxoEtapa);
  fluxo.insert(QStringLiteral("concluido"),
               concluido || fluxoAntes.value(QStringLiteral("concluido")).toBool(false));
  const QJsonObject feitosAntes = sessao.value(QStringLiteral("feitos")).toObject();
  QJsonObject feitos = feitosAntes;
  // A step counts as done once the workflow has moved past it by its result; a skipped one
  // made nothing and stays as it was.
  const int k = concluido ? 5 : fluxoEtapa;
  const char* const chaves[] = {"vertices", "confrontante", "tabela", "carimbo"};
  for (int e = 1; e <= 4; ++e)
    if (k > e && fluxoPuladas.count(e) == 0) feitos.insert(QLatin1String(chaves[e - 1]), true);
  if (!fluxoPuladas.empty()) {
    QJsonArray pulados;
    for (int e : fluxoPuladas) pulados.append(e);
    fluxo.insert(QStringLiteral("pulados"), pulados);
  }
  if (!fluxoTabelas.isEmpty()) {
    QJsonArray tabelas;
    for (const auto& [registro, origem] : fluxoTabelas)
      tabelas.append(QJsonObject{{QStringLiteral("registro"), registro},
                                 {QStringLiteral("origem"), QJsonArray{origem.x(), origem.y()}}});
    fluxo.insert(QStringLiteral("tabelas"), tabelas);
  }
  if (sessao.value(QStringLiteral("fluxo")) == QJsonValue(fluxo) &&
      sessao.value(QStringLiteral("feitos")) == QJsonValue(feitos))
    return;
  sessao.insert(QStringLiteral("fluxo"), fluxo);
  sessao.insert(QStringLiteral("feitos"), feitos);
  sessao.insert(QStringLiteral("data"), QDateTime::currentDateTime().toString(Qt::ISODate));
  PS::piGravarSessao(c, sessao);
}

namespace FluxoDoDesenho {

namespace {

bool rodandoEm(const MainWindow& w, const CadCanvas& c) {
  return w.fluxoAtivo && w.fluxoDesenho.data() == &c;
}

// The tables the drawing's mirror names (the workflow not running in it), each carried.
QJsonArray tabelasLevadas(const CadCanvas& c, const QList<QPair<QString, QPointF>>& registros,
                          const std::function<QPointF(const QPointF&)>& levar,
                          const std::vector<int>& achadas) {
  QJsonArray out;
  for (qsizetype k = 0; k < registros.size(); ++k) {
    QString r = registros[k].first;
    QPointF o = registros[k].second;
    const int i = k < qsizetype(achadas.size()) ? achadas[std::size_t(k)] : -1;
    if (i >= 0 && i < int(c.tables.size())) {
      r = registroDaTabela(c.tables[std::size_t(i)]);
      o = QPointF(c.tables[std::size_t(i)].originX, c.tables[std::size_t(i)].originY);
    } else if (std::isfinite(o.x()) && std::isfinite(o.y())) {
      o = levar(o);
    }
    out.append(QJsonObject{{QStringLiteral("registro"), r},
                           {QStringLiteral("origem"), QJsonArray{o.x(), o.y()}}});
  }
  return out;
}

}  // namespace

std::vector<int> tabelasNoDesenho(const MainWindow& w, const CadCanvas& c) {
  if (rodandoEm(w, c)) return acharTabelas(c, w.fluxoTabelas);
  const QJsonValue e = c.extraData.value(kEspelho);
  if (!e.isObject()) return {};
  return acharTabelas(c, tabelasDe(e.toObject().value(QStringLiteral("tabelas"))));
}

void converter(MainWindow& w, CadCanvas& c, const std::function<QPointF(const QPointF&)>& levar,
               const std::vector<int>& tabelas) {
  if (!rodandoEm(w, c)) {
    // A workflow stopped in this drawing finds its tables on resuming by its mirror: carried
    // too, in the same step.
    const QJsonValue v = c.extraData.value(kEspelho);
    if (!v.isObject()) return;
    QJsonObject e = v.toObject();
    QJsonArray perimetro;
    for (const QPointF& p : PS::piPontosDe(e.value(QStringLiteral("perimetro")))) {
      const QPointF q = levar(p);
      perimetro.append(QJsonArray{q.x(), q.y()});
    }
    e.insert(QStringLiteral("perimetro"), perimetro);
    e.insert(QStringLiteral("tabelas"),
             tabelasLevadas(c, tabelasDe(e.value(QStringLiteral("tabelas"))), levar, tabelas));
    c.extraData.insert(kEspelho, e);
    return;
  }
  for (QPointF& p : w.fluxoPerimetro) p = levar(p);
  // A table found before is known by what it holds now, rewritten in the new zone, and by
  // where it now stands; one not found keeps its record, its place carried.
  for (qsizetype k = 0; k < w.fluxoTabelas.size(); ++k) {
    const int i = k < qsizetype(tabelas.size()) ? tabelas[std::size_t(k)] : -1;
    if (i >= 0 && i < int(c.tables.size())) {
      const CadCanvas::TableEntity& t = c.tables[std::size_t(i)];
      w.fluxoTabelas[k] = {registroDaTabela(t), QPointF(t.originX, t.originY)};
    } else if (std::isfinite(w.fluxoTabelas[k].second.x()) &&
               std::isfinite(w.fluxoTabelas[k].second.y())) {
      w.fluxoTabelas[k].second = levar(w.fluxoTabelas[k].second);
    }
  }
  // Inside the conversion's undo step: its undo brings back the mirror of the old zone.
  espelhar(w);
  w.piGravarFluxo(false);
}

void seguirDesenho(MainWindow& w) {
  CadCanvas* c = w.fluxoDesenho.data();
  if (!w.fluxoAtivo || !c) return;
  const QJsonValue v = c->extraData.value(kEspelho);
  if (!v.isObject()) return;
  const QJsonObject e = v.toObject();
  if (e.value(QStringLiteral("id")).toString() != w.fluxoNome || e == espelhoDe(w)) return;
  // The drawing went back or forth to a state the workflow mirrored in it.
  std::vector<QPointF> perimetro;
  for (const QPointF& p : PS::piPontosDe(e.value(QStringLiteral("perimetro"))))
    perimetro.push_back(p);
  const QList<QPair<QString, QPointF>> tabelas = tabelasDe(e.value(QStringLiteral("tabelas")));
  const int lida = etapaDoEspelho(e);
  const int etapa = lida > 0 ? lida : w.fluxoEtapa;
  if (perimetro.size() >= 4) w.fluxoPerimetro = perimetro;
  w.fluxoTabelas = tabelas;
  if (etapa == w.fluxoEtapa) {
    w.piGravarFluxo(false);
    return;
  }
  // The step the drawing is at again: its mark, and those after it, go with what was undone;
  // the step waits for "Refazer etapa".
  const bool voltou = etapa < w.fluxoEtapa;
  cancelarFerramenta(w);
  ++w.fluxoGeracao;
  w.fluxoEtapa = etapa;
  if (voltou) {
    desmarcarDesde(w, c, etapa);
    for (auto it = w.fluxoPuladas.begin(); it != w.fluxoPuladas.end();)
      it = *it >= etapa ? w.fluxoPuladas.erase(it) : std::next(it);
  }
  w.appendCommand((voltou ? QStringLiteral("Fluxo do imóvel — desfeito: de volta à etapa %1")
                          : QStringLiteral("Fluxo do imóvel — refeito: adiante, na etapa %1"))
                      .arg(PS::etapaFluxo(etapa)) +
                  QStringLiteral(" (Refazer etapa a abre)"));
  w.fluxoAtualizarBarra();
}

}  // namespace FluxoDoDesenho
