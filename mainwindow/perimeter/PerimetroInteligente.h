#pragma once
// The handlers of the smart perimeter dialog over its state: the window and its wiring, the
// recompute with the review of trimmed and extended ends, the features table and the codes
// editor, linking points by hand or automatically, a point typed by its coordinates, the
// minimap's background, the session of the dialog, the insertion of the result into the
// drawing and the four follow-up steps run from the dialog. Each takes the state by
// reference (and the main window where it writes to the command history or runs a command);
// widgets of the state that are not built are skipped. GUI thread only.
#include <QDateTime>
#include <QJsonObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QSize>
#include <QString>

class MainWindow;
class MinimapaFeicoes;
class QDialog;
class QPushButton;
struct EstadoPerimetro;
namespace PerimetroSessoes {
struct SessaoLida;
}

namespace PerimetroInteligente {

// ---- features table and codes -------------------------------------------------------------

// Regroups the lines from the names and the manual lines, rebuilds the features table, the
// minimap's point lists, recomputes and fits the minimap.
void reagruparFeicoes(EstadoPerimetro& e);
// The objects of the included lines with the table's overrides, the closed areas and the area
// chosen by the click (or the only one), the review rows with their decisions, the texts and
// the buttons; the minimap repaints. Above `segmentosEmSegundoPlano` segments the assembly
// runs on the global pool and its newest result is applied when it comes back.
void recalcular(EstadoPerimetro& e);
// A recompute after the typing pause of `adiamento` (at once without it).
void agendarRecalculo(EstadoPerimetro& e);
// Runs a recompute still waiting for the pause and waits for one on the pool: what is shown
// is then what the result holds.
void concluirRecalculo(EstadoPerimetro& e);
// The decision buttons of a review row (the recompute follows on the event loop) and
// "Confirmar todos" (pending ends confirmed, refusals kept; the recompute at once).
void confirmarAjuste(EstadoPerimetro& e, const QString& chave, double distancia);
void recusarAjuste(EstadoPerimetro& e, const QString& chave, double distancia);
void confirmarTodos(EstadoPerimetro& e);
// "Códigos das feições": edits the code list; a save stores it and regroups every point.
// Manual lines follow their feature's name into the new list.
void editorCodigos(MainWindow& janela, EstadoPerimetro& e);

// ---- linking and points -------------------------------------------------------------------

// The minimap's left click: outside linking mode it chooses the area; in it, it adds the
// point nearest to the click (12 px at most), closing the line on its first point.
void cliqueMinimapa(EstadoPerimetro& e, const QPointF& p);
// Ends the hand-drawn line, asking its feature.
void terminarLigacao(EstadoPerimetro& e, bool fechada);
// The first letter a-z that no line of that code uses (then the count of texts + 1);
// `tambem` holds texts given out already in the same run.
QString letraLivre(const EstadoPerimetro& e, int codigo, const QSet<QString>& tambem = {});
// Chains the free points without a code in file order, jumping to the nearest one when the
// next is too far, and makes lines of them after asking their feature.
void ligacaoAutomatica(MainWindow& janela, EstadoPerimetro& e);
void pararLigacao(EstadoPerimetro& e);
void desfazerClique(EstadoPerimetro& e);
// "Inserir Ponto": a point from a typed name and E, N, Z.
void inserirPontoPorCoordenadas(MainWindow& janela, EstadoPerimetro& e);

// ---- the window ----------------------------------------------------------------------------

// The dialog with every widget of the state, its settings and its wiring; nothing filled yet.
QDialog* construirJanela(MainWindow& janela, EstadoPerimetro& e);
// The first content: a new session regrouped; a resumed one with its limit, decisions, click
// and rows put back, its steps marked and, when already inserted, its editing locked.
void preencherJanela(EstadoPerimetro& e, const PerimetroSessoes::SessaoLida* sessao);
// "Ligar Pontos" switched on or off.
void alternarLigacao(EstadoPerimetro& e, bool ligado);
// A review row clicked: the minimap zooms on its stretch and highlights its marker.
void focarAjuste(EstadoPerimetro& e, int linha, int coluna);
// The minimap's background: the chosen link as a GDAL source (false, with the reason shown,
// when it cannot be had), the read of one view, the switch and its settings.
bool aplicarFonteImagem(EstadoPerimetro& e);
void buscarImagemFundo(EstadoPerimetro& e, QPointer<MinimapaFeicoes> minimapa, const QRectF& area,
                       const QSize& pixels, int geracao);
void alternarSatelite(EstadoPerimetro& e, bool ligado);
void guardarSatelite(const EstadoPerimetro& e);

// ---- the session ----------------------------------------------------------------------------

// The session of the dialog as stored, and stored into the drawing.
QJsonObject sessaoAtual(const EstadoPerimetro& e, const QDateTime& agora);
// A stored session's points, their marks, the hand-made lines and the choices that need no
// widget into the state: names, positions and the points without a code follow.
void carregarSessao(EstadoPerimetro& e, const PerimetroSessoes::SessaoLida& l);
void guardarSessao(EstadoPerimetro& e, const QDateTime& agora = QDateTime::currentDateTime());

// ---- the result in the drawing --------------------------------------------------------------

// Points, lines and the chosen perimeter into the drawing, once; locks the editing controls.
void inserirResultado(MainWindow& janela, EstadoPerimetro& e);
// A follow-up step (3 neighbours, 5 vertex table, 4 stamp): inserts, hides the dialog, runs
// the command, waits for it to be over and marks the step done when its count grew.
void executarEtapa(MainWindow& janela, EstadoPerimetro& e, int tipo, QPushButton* botao,
                   const QString& rotulo);
// "Inserir Vértices": the automatic vertex numbering on the chosen ring.
void pontuarVertices(MainWindow& janela, EstadoPerimetro& e);
// The look of a step done: "✓ " and the label, in green.
void marcarFeito(QPushButton* botao, const QString& rotulo);

}  // namespace PerimetroInteligente
