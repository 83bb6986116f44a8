// The session of the open dialog built from its state and widgets and stored in the drawing:
// points and their marks, hand-made lines with their feature's name, the features table's
// rows, the decisions, the limit, the clicked point, the steps done (once done, kept) and the
// perimeter; the workflow's own state is carried over untouched.
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QTableWidget>

#include "mainwindow/perimeter/EstadoPerimetro.h"
#include "mainwindow/perimeter/MinimapaFeicoes.h"
#include "mainwindow/perimeter/PerimetroInteligente.h"
#include "mainwindow/perimeter/PerimetroSessoes.h"

namespace PerimetroInteligente {

namespace {

// Looks for the box among the children of the cell's widget, so it is found inside a container but
// not when the box itself is the cell widget. Null for an empty cell or one without a box; callers
// must supply their own default.
QCheckBox* caixaDa(QTableWidget* t, int linha, int coluna) {
  QWidget* w = t->cellWidget(linha, coluna);
  return w ? w->findChild<QCheckBox*>() : nullptr;
}

}  // namespace

// Only builds the object and writes nothing to the drawing. It reads the stored session of the
// same id, so it has to run before that one is replaced: the done marks and the workflow state
// come from there.
QJsonObject sessaoAtual(const EstadoPerimetro& e, const QDateTime& agora) {
  namespace PS = PerimetroSessoes;
  QJsonObject s;
  s.insert(QStringLiteral("id"), e.sessaoId);
  // The name only: a drawing sent to others carries no user or folder names.
  s.insert(QStringLiteral("arquivo"), PS::nomeDoArquivo(e.arquivoPontos));
  s.insert(QStringLiteral("fuso"), e.fuso);
  s.insert(QStringLiteral("importarSemCodigo"), e.importarSemCodigo);
  // Written without a zone in the ISO form that dataDe parses back, so it reads as local time.
  s.insert(QStringLiteral("data"), agora.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));

  QJsonArray pontos;
  for (std::size_t i = 0; i < e.pontosLevantamento.size(); ++i) {
    const ImportPontos::Ponto& p = e.pontosLevantamento[i];
    // The two marks are looked up by the point's position; value() gives false where a marks list
    // is shorter than the points, so no point is left out.
    pontos.append(QJsonObject{{QStringLiteral("nome"), p.nome},
                              {QStringLiteral("e"), p.e},
                              {QStringLiteral("n"), p.n},
                              {QStringLiteral("z"), p.z},
                              {QStringLiteral("sx"), p.sigmaX},
                              {QStringLiteral("sy"), p.sigmaY},
                              {QStringLiteral("sz"), p.sigmaZ},
                              {QStringLiteral("manual"), e.pontoManual.value(qsizetype(i))},
                              {QStringLiteral("ligado"), e.pontoLigado.value(qsizetype(i))}});
  }
  s.insert(QStringLiteral("pontos"), pontos);

  QJsonArray manuais;
  for (const Feicoes::Linha& l : e.linhasManuais) {
    QJsonArray indices;
    // Each index is a position in the "pontos" array written above. lerSessao drops a line whose
    // indices fall outside it, so the order of the points must not change between the two.
    for (int i : l.indices) indices.append(i);
    QJsonObject o{{QStringLiteral("codigo"), l.codigo},
                  {QStringLiteral("linha"), l.linha},
                  {QStringLiteral("pontos"), PS::piPontosJson(l.pontos)},
                  {QStringLiteral("indices"), indices}};
    // Read back by the feature's name first: the code list may be edited in between.
    if (l.codigo >= 0 && l.codigo < e.codigos.size())
      o.insert(QStringLiteral("feicao"), e.codigos[l.codigo].feicao);
    manuais.append(o);
  }
  s.insert(QStringLiteral("manuais"), manuais);

  QJsonArray linhas;
  // Without a table the array is stored empty rather than left out.
  if (QTableWidget* t = e.tabelaFeicoes) {
    for (int r = 0; r < t->rowCount(); ++r) {
      const QTableWidgetItem* nome = t->item(r, 1);
      const QTableWidgetItem* camada = t->item(r, 3);
      const QCheckBox* incluir = caixaDa(t, r, 0);
      const QCheckBox* alongar = caixaDa(t, r, 5);
      const auto* offset = qobject_cast<QDoubleSpinBox*>(t->cellWidget(r, 4));
      // A cell without its widget or item gets a neutral value: included, offset 0, not extended,
      // empty texts.
      linhas.append(
          QJsonObject{{QStringLiteral("nome"), nome ? nome->text() : QString()},
                      {QStringLiteral("incluir"), incluir ? incluir->isChecked() : true},
                      {QStringLiteral("camada"), camada ? camada->text() : QString()},
                      {QStringLiteral("offset"), offset ? offset->value() : 0.0},
                      {QStringLiteral("alongar"), alongar ? alongar->isChecked() : false}});
    }
  }
  s.insert(QStringLiteral("linhas"), linhas);

  QJsonObject ajustes;
  // Each decision becomes a pair, the state first and its number second, the order lerSessao reads
  // them in.
  for (auto it = e.decisoesAjustes.cbegin(); it != e.decisoesAjustes.cend(); ++it)
    ajustes.insert(it.key(), QJsonArray{it->first, it->second});
  s.insert(QStringLiteral("ajustes"), ajustes);
  // The key is left out when there is no limit field, which lerSessao reports as temLimite false;
  // a stored 0 stays a real limit. The clicked point follows the same rule.
  if (e.limiteAlongar) s.insert(QStringLiteral("limite"), e.limiteAlongar->value());
  if (e.temClique) s.insert(QStringLiteral("clique"), QJsonArray{e.clique.x(), e.clique.y()});

  // The first stored session with this id, the same one piGravarSessao will replace; it stays an
  // empty object on the first save.
  QJsonObject anterior;
  for (const QJsonValue& v : PS::piSessoes(e.desenho))
    if (v.toObject().value(QStringLiteral("id")).toString() == e.sessaoId) {
      anterior = v.toObject();
      break;
    }
  const QJsonObject feitosAntes = anterior.value(QStringLiteral("feitos")).toObject();
  // A step counts as done if it is done now or was in the stored session: with "tabela" stored
  // true and feitoTabela false, true is written again. "inserido" does not pass through here and
  // follows the current state.
  const auto feito = [&](const char* chave, bool agora) {
    return agora || feitosAntes.value(QLatin1String(chave)).toBool(false);
  };
  s.insert(QStringLiteral("feitos"),
           QJsonObject{{QStringLiteral("vertices"), feito("vertices", e.feitoVertices)},
                       {QStringLiteral("confrontante"), feito("confrontante", e.feitoConfrontante)},
                       {QStringLiteral("tabela"), feito("tabela", e.feitoTabela)},
                       {QStringLiteral("carimbo"), feito("carimbo", e.feitoCarimbo)},
                       {QStringLiteral("inserido"), e.inserido}});

  QList<QPointF> perimetro;
  const MinimapaFeicoes* m = e.minimapa;
  // An inserted perimeter wins over the area chosen in the minimap. The index is checked against
  // the current areas, and with neither source an empty list is stored.
  if (e.inserido)
    perimetro = e.perimetroInserido;
  else if (m && m->areaEscolhida >= 0 && m->areaEscolhida < m->areasMapa.size())
    perimetro = m->areasMapa[m->areaEscolhida];
  s.insert(QStringLiteral("perimetro"), PS::piPontosJson(perimetro));
  // Storing replaces the whole session object, so a workflow state not copied here would be lost
  // at each save of the dialog.
  if (anterior.contains(QStringLiteral("fluxo")))
    s.insert(QStringLiteral("fluxo"), anterior.value(QStringLiteral("fluxo")));
  return s;
}

// Restores the points and what derives from them. e.codigos must already be loaded, since the
// names are matched against it. Points, marks and hand-made lines are replaced together because
// the lines refer to points by index. Decisions, limit, click, done marks and perimeter are not
// applied here.
void carregarSessao(EstadoPerimetro& e, const PerimetroSessoes::SessaoLida& l) {
  e.arquivoPontos = l.arquivo;
  e.fuso = l.fuso;
  e.pontosLevantamento = l.pontos;
  e.pontoManual = l.manual;
  e.pontoLigado = l.ligado;
  e.linhasManuais = l.manuais;
  e.importarSemCodigo = l.importarSemCodigo;
  // These lists are rebuilt from the points, so they are emptied first; a second load would
  // otherwise append to the first. Names and positions keep the order of the points.
  e.nomes.clear();
  e.posicoes.clear();
  e.semCodigo.clear();
  for (const ImportPontos::Ponto& p : e.pontosLevantamento) {
    e.nomes.append(p.nome);
    e.posicoes.append(QPointF(p.e, p.n));
    // A negative first value means that no code of the list matches the name.
    if (Feicoes::ler(p.nome, e.codigos).first < 0) e.semCodigo.append(p.nome);
  }
}

void guardarSessao(EstadoPerimetro& e, const QDateTime& agora) {
  // The argument is built before piGravarSessao runs, so sessaoAtual still sees the previous
  // session.
  if (e.desenho) PerimetroSessoes::piGravarSessao(e.desenho, sessaoAtual(e, agora));
}

}  // namespace PerimetroInteligente
