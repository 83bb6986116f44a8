#pragma once
// The handlers of the smart perimeter dialog over its state: the features table and the codes
// editor, linking points by hand or automatically, a point typed by its coordinates, the
// insertion of the result into the drawing and the four follow-up steps run from the dialog.
// Each takes the state by reference (and the main window where it writes to the command
// history or runs a command); widgets of the state that are not built are skipped.
// GUI thread only.
#include <QPointF>
#include <QSet>
#include <QString>

class MainWindow;
class QPushButton;
struct EstadoPerimetro;

namespace PerimetroInteligente {

// ---- features table and codes -------------------------------------------------------------

// Regroups the lines from the names and the manual lines, rebuilds the features table, the
// minimap's point lists, recomputes and fits the minimap.
void reagruparFeicoes(EstadoPerimetro& e);
// The objects of the included lines with the table's overrides, the closed areas and the area
// chosen by the click (or the only one); the minimap repaints.
void recalcular(EstadoPerimetro& e);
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
