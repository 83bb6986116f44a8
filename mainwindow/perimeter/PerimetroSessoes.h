#pragma once
// The smart perimeter's sessions kept in the drawing: the member "perimetroInteligente" of the
// drawing's extra object holds "sessoes", one object per run over a points file (its points,
// hand-made lines, choices, limit, clicked point, perimeter, steps done and the state of the
// property workflow). Reading, storing by id (every session is kept, finished or not), the
// summary of the resume list, and the one reader that turns a stored session into plain
// values, every value range-checked. The dialog and the property workflow both use these. GUI
// thread only.
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QPointF>
#include <QString>

#include <vector>

#include "perimeter/Feicoes.h"
#include "points/ImportPontos.h"

class CadCanvas;

namespace PerimetroSessoes {

// Names of the perimeter (0) and of the workflow's four steps (1 to 4).
inline constexpr const char* kEtapasFluxo[5] = {"Perímetro", "Vértices", "Confrontantes", "Tabela",
                                                "Carimbo"};
// The step name at `etapa`, clamped to 0..4.
QString etapaFluxo(int etapa);

// The stored sessions, in stored order; empty without a drawing or a valid member.
QJsonArray piSessoes(const CadCanvas* desenho);
// Stores the session in place of the first one with its id, else at the end; no session is
// ever dropped. Marks the drawing modified without an undo step; nothing without a drawing.
void piGravarSessao(CadCanvas* desenho, const QJsonObject& sessao);

// Points as [[x, y], ...], and back (anything else reads as (0, 0); not an array: empty).
QJsonArray piPontosJson(const QList<QPointF>& pontos);
QList<QPointF> piPontosDe(const QJsonValue& valor);
// "fazenda.txt · 212 pontos · 03/05/2025 14:07" and the marks of the steps on a second line.
QString piResumo(const QJsonObject& sessao);
// The file name of a path written on any system ("C:\\x\\a.txt" gives "a.txt").
QString nomeDoArquivo(const QString& caminho);

// A stored session as values. Numbers that are not finite read 0, states outside 0..2 read
// 0, a zone outside the table reads `fusoPadrao`.
struct SessaoLida {
  QString id;
  QString arquivo;
  int fuso = 0;
  bool importarSemCodigo = false;
  std::vector<ImportPontos::Ponto> pontos;
  QList<bool> manual;
  QList<bool> ligado;
  // The hand-made lines whose code was found (by feature name, or by index in old sessions)
  // and whose indices and vertices agree and lie within the points; the others are counted.
  QList<Feicoes::Linha> manuais;
  int manuaisDescartadas = 0;
  QHash<QString, QPair<int, double>> ajustes;
  bool temLimite = false;
  double limite = 0;
  bool temClique = false;
  QPointF clique;
  QJsonArray linhas;  // the features table's rows, applied to the rows still of that name
  bool feitoVertices = false;
  bool feitoConfrontante = false;
  bool feitoTabela = false;
  bool feitoCarimbo = false;
  bool inserido = false;
  QList<QPointF> perimetro;
  bool fluxoAtivo = false;
  bool fluxoConcluido = false;
  int fluxoEtapa = 1;
};
SessaoLida lerSessao(const QJsonObject& sessao, const QList<Feicoes::Codigo>& codigos,
                     int fusoPadrao);

}  // namespace PerimetroSessoes
