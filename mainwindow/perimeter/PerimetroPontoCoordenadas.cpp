// "Inserir Ponto": a survey point from a typed name and its E, N and Z, joined to the points
// of the smart perimeter (a name with a code goes into its line).
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>

#include "base/AppTheme.h"
#include "base/MrvdDoubleSpinBox.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/perimeter/EstadoPerimetro.h"
#include "mainwindow/perimeter/PerimetroInteligente.h"

namespace PerimetroInteligente {

namespace {

// Range and decimals are set before the value, since a spin box clamps and rounds what it is given
// to the limits it has then. The box has no parent here; the form layout hands it to the dialog.
QDoubleSpinBox* coordenada(const char* nome, int casas, double valor) {
  auto* s = new MrvdDoubleSpinBox;
  s->setObjectName(QLatin1String(nome));
  s->setRange(-100000000.0, 100000000.0);
  s->setDecimals(casas);
  s->setMinimumWidth(180);
  s->setValue(valor);
  return s;
}

}  // namespace

void inserirPontoPorCoordenadas(MainWindow& janela, EstadoPerimetro& e) {
  QDialog d(&janela);
  d.setObjectName(QStringLiteral("dialogoInserirPonto"));
  d.setWindowTitle(QStringLiteral("Inserir Ponto"));
  d.setStyleSheet(panelDialogStyleSheet(janela.darkTheme));
  auto* f = new QFormLayout(&d);
  auto* nome = new QLineEdit;
  nome->setObjectName(QStringLiteral("nomePonto"));
  nome->setPlaceholderText(QStringLiteral("ex.: cercaa1 (com código entra na linha) ou P01"));
  // The fields open on the last point, or on 0, 0 when there is none yet.
  const QPointF ultimo = e.posicoes.isEmpty() ? QPointF() : e.posicoes.last();
  QDoubleSpinBox* este = coordenada("estePonto", 4, ultimo.x());
  QDoubleSpinBox* norte = coordenada("nortePonto", 4, ultimo.y());
  QDoubleSpinBox* cota = coordenada("cotaPonto", 3, 0);
  f->addRow(QStringLiteral("Nome:"), nome);
  f->addRow(QStringLiteral("Este (E):"), este);
  f->addRow(QStringLiteral("Norte (N):"), norte);
  f->addRow(QStringLiteral("Cota Z:"), cota);
  auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  QObject::connect(botoes, &QDialogButtonBox::accepted, &d, &QDialog::accept);
  QObject::connect(botoes, &QDialogButtonBox::rejected, &d, &QDialog::reject);
  f->addRow(botoes);
  if (d.exec() != QDialog::Accepted) return;

  ImportPontos::Ponto p;
  p.nome = nome->text().trimmed();
  // 12 points in the survey give P13.
  if (p.nome.isEmpty())
    p.nome = QStringLiteral("P%1").arg(qulonglong(e.pontosLevantamento.size() + 1));
  p.e = este->value();
  p.n = norte->value();
  p.z = cota->value();
  e.pontosLevantamento.push_back(p);
  // The flag lists may lag behind the points. With 5 points after the push and 2 flags, they are
  // filled up to 4, so the values appended below land at index 4, the new point's.
  while (e.pontoManual.size() < qsizetype(e.pontosLevantamento.size()) - 1)
    e.pontoManual.append(false);
  while (e.pontoLigado.size() < qsizetype(e.pontosLevantamento.size()) - 1)
    e.pontoLigado.append(false);
  e.pontoManual.append(true);
  e.pontoLigado.append(false);
  // Rebuilt whole, so an index means the same point here and in pontosLevantamento; E is x and N
  // is y.
  e.nomes.clear();
  e.posicoes.clear();
  for (const ImportPontos::Ponto& q : e.pontosLevantamento) {
    e.nomes.append(q.nome);
    e.posicoes.append(QPointF(q.e, q.n));
  }
  // The old click is forgotten before the regrouping, since a new point can change the areas.
  e.temClique = false;
  reagruparFeicoes(e);
}

}  // namespace PerimetroInteligente
