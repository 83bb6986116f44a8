// The features table: the lines regrouped from the names and the hand-made lines, one row of
// controls per line, and the minimap's point lists.
#include <QCheckBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableWidget>

#include <cmath>

#include "base/MrvdDoubleSpinBox.h"
#include "mainwindow/perimeter/EstadoPerimetro.h"
#include "mainwindow/perimeter/MinimapaFeicoes.h"
#include "mainwindow/perimeter/PerimetroInteligente.h"

namespace PerimetroInteligente {

namespace {

// Rebuilds the feature lines from point names, positions and codes, then brings the table, the
// minimap's point lists and the computed result into step with them. Grouped lines come first and
// hand-made ones after, so a row's index tells which kind it is and also matches its index in
// e.linhas. Later edits of a row's controls go back through the recompute callback, at once for
// check boxes and delayed for offsets.
bool fechada(const Feicoes::Linha& l) {
  if (l.pontos.size() <= 2) return false;
  const QPointF d = l.pontos.first() - l.pontos.last();
  // Northings run to millions of metres, where neighbouring doubles lie about 1e-9 apart, so the
  // ends must practically coincide.
  return std::hypot(d.x(), d.y()) < 1e-9;
}

// A check box centred in a cell widget without margins.
QWidget* caixaCentrada(QCheckBox* caixa) {
  auto* w = new QWidget;
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->setAlignment(Qt::AlignCenter);
  l->addWidget(caixa);
  return w;
}

// Clearing the editable flag leaves the layer column as the only one with items the user can type
// into.
QTableWidgetItem* itemFixo(const QString& texto) {
  auto* it = new QTableWidgetItem(texto);
  it->setFlags(it->flags() & ~Qt::ItemIsEditable);
  return it;
}

void recalcularPor(EstadoPerimetro& e) {
  if (e.recalcular) e.recalcular();
}

}  // namespace

// Every call builds the row controls anew, so ticks, offsets and layers changed in the table
// return to the values of their codes.
void reagruparFeicoes(EstadoPerimetro& e) {
  e.linhas = Feicoes::agrupar(e.nomes, e.posicoes, e.codigos);
  const int agrupadas = int(e.linhas.size());
  for (const Feicoes::Linha& l : e.linhasManuais)
    if (l.codigo >= 0 && l.codigo < e.codigos.size()) e.linhas.append(l);

  if (QTableWidget* t = e.tabelaFeicoes) {
    // The handlers hold a reference to the state, so their connections are tied to the dialog, or
    // to the table when there is none, and end with it.
    QObject* contexto = e.dialogo ? static_cast<QObject*>(e.dialogo.data()) : t;
    // Each item set would be an edit of the layer column, and a recompute: one follows below.
    const QSignalBlocker semEdicoes(t);
    t->setRowCount(int(e.linhas.size()));
    for (int i = 0; i < e.linhas.size(); ++i) {
      const Feicoes::Linha& l = e.linhas[i];
      const Feicoes::Codigo& c = e.codigos[l.codigo];
      const bool fecha = fechada(l);
      auto* incluir = new QCheckBox;
      incluir->setObjectName(QStringLiteral("incluirFeicao%1").arg(i + 1));
      incluir->setChecked(true);
      t->setCellWidget(i, 0, caixaCentrada(incluir));
      t->setItem(i, 1,
                 itemFixo(c.feicao + QLatin1Char(' ') + l.linha +
                          (i >= agrupadas ? QStringLiteral(" (manual)") : QString())));
      // A closed line repeats its first point at the end: five stored points show as 4.
      t->setItem(i, 2, itemFixo(QString::number(l.pontos.size() - (fecha ? 1 : 0))));
      t->setItem(i, 3, new QTableWidgetItem(c.camada));
      auto* offset = new MrvdDoubleSpinBox;
      // The range goes in before the value, since a spin box clamps to its default maximum of
      // 99.99 and would cut an offset of 120.
      offset->setRange(0, 500);
      offset->setDecimals(2);
      offset->setSuffix(QStringLiteral(" m"));
      offset->setSpecialValueText(QStringLiteral("sem"));
      offset->setMinimumWidth(96);
      offset->setValue(c.offset);
      t->setCellWidget(i, 4, offset);
      auto* alongar = new QCheckBox;
      alongar->setObjectName(QStringLiteral("alongarFeicao%1").arg(i + 1));
      // Extending applies to open lines without an offset. An open line whose code has both an
      // offset and extending starts ticked but disabled, and becomes editable once the offset is
      // set to 0.
      if (c.alongar) {
        alongar->setChecked(!fecha);
        alongar->setEnabled(!fecha && c.offset <= 0);
      } else {
        alongar->setChecked(false);
        alongar->setEnabled(c.offset <= 0 && !fecha);
      }
      t->setCellWidget(i, 5, caixaCentrada(alongar));
      // Connected after the initial values are set, because the blocker above silences the table
      // but not the controls in its cells.
      QObject::connect(incluir, &QCheckBox::toggled, contexto, [&e] { recalcularPor(e); });
      QObject::connect(alongar, &QCheckBox::toggled, contexto, [&e] { recalcularPor(e); });
      // Typing "2,5" is three changes: the recompute waits for the last one.
      QObject::connect(offset, &QDoubleSpinBox::valueChanged, contexto,
                       [&e, alongar, fecha](double v) {
                         alongar->setEnabled(v <= 0 && !fecha);
                         agendarRecalculo(e);
                       });
    }
    t->resizeColumnsToContents();
  }

  if (MinimapaFeicoes* m = e.minimapa) {
    // Each point lands in exactly one of three lists: with a code, without one but included, or
    // left out. A point without a code is included when all such points are imported, or when it
    // is itself flagged as manual or linked.
    m->pontosComCodigo.clear();
    m->pontosSemCodigoIncluidos.clear();
    m->pontosSemCodigoFora.clear();
    m->candidatosLigacao = e.posicoes;
    for (int i = 0; i < e.posicoes.size(); ++i) {
      // Positions may outnumber names; a point without a name is looked up with an empty one.
      const QString nome = i < e.nomes.size() ? e.nomes[i] : QString();
      if (Feicoes::ler(nome, e.codigos).first >= 0)
        m->pontosComCodigo.append(e.posicoes[i]);
      else if (e.importarSemCodigo || e.pontoManual.value(i) || e.pontoLigado.value(i))
        m->pontosSemCodigoIncluidos.append(e.posicoes[i]);
      else
        m->pontosSemCodigoFora.append(e.posicoes[i]);
    }
  }
  // Runs even without a table or minimap, and only once the lines and point lists are complete.
  recalcularPor(e);
  if (MinimapaFeicoes* m = e.minimapa) {
    // Framing and the image come after the recompute so that they follow its result.
    m->enquadrar();
    m->agendarImagem();
  }
}

}  // namespace PerimetroInteligente
