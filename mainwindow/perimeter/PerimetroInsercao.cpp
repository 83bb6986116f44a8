// The smart perimeter's result into the drawing: the survey points taken in, the feature
// objects and the chosen perimeter, once; then the dialog's editing controls are locked.
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>

#include <cmath>

#include "base/MrvdFile.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/commands/LayerComboBox.h"
#include "mainwindow/perimeter/EstadoPerimetro.h"
#include "mainwindow/perimeter/MinimapaFeicoes.h"
#include "mainwindow/perimeter/PerimetroInteligente.h"
#include "points/PointSizes.h"

namespace PerimetroInteligente {

namespace {

const QString kCamadaPontos = QStringLiteral("Pontos_Importados");

void desligar(QWidget* w) {
  if (w) w->setEnabled(false);
}

}  // namespace

void marcarFeito(QPushButton* botao, const QString& rotulo) {
  if (!botao) return;
  botao->setText(QStringLiteral("✓ ") + rotulo);
  botao->setStyleSheet(QStringLiteral(
      "QPushButton{color:#1b5e20;font-weight:bold;border:1px solid #2e7d32;background:#e8f5e9;}"));
}

// Gathers points, lines and perimeter first, then writes them to the drawing, and ends by locking
// the dialog. The inserido mark makes a second call do nothing; it is set after the test for the
// drawing, so a call that found no drawing does not use up the one insertion.
void inserirResultado(MainWindow& janela, EstadoPerimetro& e) {
  if (e.inserido) return;
  CadCanvas* c = e.desenho;
  if (!c) return;  // the drawing is gone: nothing to insert into
  e.inserido = true;
  if (e.limiteAlongar)
    MrvdFile::settings()->setValue(QStringLiteral("Feicoes/limite"), e.limiteAlongar->value());

  std::vector<CadCanvas::SurveyPoint> pontos;
  for (std::size_t i = 0; i < e.pontosLevantamento.size(); ++i) {
    const ImportPontos::Ponto& p = e.pontosLevantamento[i];
    const int k = int(i);
    // A point whose name gives no known code is left out unless uncoded points were asked for or
    // its own index is marked as manual or linked. With importarSemCodigo off, point 7 without a
    // code still enters when pontoLigado holds true for 7.
    if (Feicoes::ler(p.nome, e.codigos).first < 0 && !e.importarSemCodigo &&
        !e.pontoManual.value(k) && !e.pontoLigado.value(k))
      continue;
    CadCanvas::SurveyPoint s;
    s.name = p.nome;
    s.x = p.e;
    s.y = p.n;
    s.elevation = p.z;
    s.sigmaX = p.sigmaX;
    s.sigmaY = p.sigmaY;
    s.sigmaZ = p.sigmaZ;
    s.layer = kCamadaPontos;
    s.color = QColor(0xd7, 0xdd, 0xe5);
    s.textRotation = 90;
    s.labelSpacing = 0.01;
    pontos.push_back(s);
  }
  if (!pontos.empty()) {
    // The box starts inside out, so the first point sets all four sides. Its diagonal picks the
    // sizes: points spread over 300 by 400 m pass 500 to autoPointSize, and a single point passes
    // 0.
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (const CadCanvas::SurveyPoint& s : pontos) {
      x0 = std::min(x0, s.x);
      y0 = std::min(y0, s.y);
      x1 = std::max(x1, s.x);
      y1 = std::max(y1, s.y);
    }
    const QPair<double, double> tamanho = autoPointSize(std::hypot(x1 - x0, y1 - y0));
    for (CadCanvas::SurveyPoint& s : pontos) {
      s.markerSize = tamanho.first;
      s.textHeight = tamanho.second;
      s.showName = true;
      s.showElevation = true;
      s.namePositions = 2;
      s.elevationPositions = 64;
    }
  }
  // Taken before anything is added. Read later, the list would already hold the new layers, and
  // none would receive its colour below.
  const QStringList camadasAntes = c->layerNames();
  std::vector<CadCanvas::ImportedObject> objetos;
  for (const Feicoes::Objeto& o : e.resultado.objetos) {
    CadCanvas::ImportedObject io;
    io.points.assign(o.pontos.begin(), o.pontos.end());
    io.color = o.cor;
    io.layer = o.camada;
    io.lineType = 1;
    objetos.push_back(io);
  }
  // Counted before the perimeter joins the list, so the message in the command history gives the
  // lines alone.
  const std::size_t feicoes = objetos.size();
  MinimapaFeicoes* m = e.minimapa;
  // The chosen area is an index into the minimap's list. A negative one, or one past the end,
  // means that no perimeter is inserted.
  const bool comArea = m && m->areaEscolhida >= 0 && m->areaEscolhida < m->areasMapa.size();
  if (comArea) {
    e.perimetroInserido = m->areasMapa[m->areaEscolhida];
    CadCanvas::ImportedObject io;
    io.points.assign(e.perimetroInserido.begin(), e.perimetroInserido.end());
    io.color = QColor(0xff, 0x00, 0xff);
    io.layer = QStringLiteral("Perímetro");
    io.lineType = 1;
    objetos.push_back(io);
  }
  // The points and the lines are a step each; the zone they were read in joins the first,
  // so undoing the whole insertion gives the zone back.
  if (pontos.empty() && objetos.empty()) {
    // With nothing to add no edit step is opened, and the zone is set directly.
    janela.setDrawingUtmZone(e.fuso);
  } else {
    // The step ends with this block. With 40 points and 6 lines, the zone and the points share it
    // and the lines follow after the block. Without points, the zone and the lines share it. The
    // two tests on pontos are opposites, so the objects are added once.
    CadCanvas::Edit step(*c);
    janela.setImportedUtmZone(e.fuso);
    if (!pontos.empty())
      c->addSurveyPoints(pontos);
    else
      c->addImportedObjects(objetos, false);
  }
  if (!pontos.empty()) c->addImportedObjects(objetos, false);
  // A layer that was already in the drawing keeps its colour. When several objects share a new
  // layer, the last one decides.
  for (const CadCanvas::ImportedObject& o : objetos)
    if (!camadasAntes.contains(o.layer)) c->setLayerColor(o.layer, o.color);
  c->setCurrentLayer(QStringLiteral("0"));
  // toggleLayer flips the state, so it may run only while the layer is visible; on a hidden layer
  // it would show the points again. A layer without an entry in layerVisible counts as visible.
  if (e.feitoVertices &&
      (!c->layerVisible.contains(kCamadaPontos) || c->layerVisible.value(kCamadaPontos)))
    c->toggleLayer(kCamadaPontos);
  janela.refreshLayers();
  if (janela.layerCombo) janela.layerCombo->setCurrentText(QStringLiteral("0"));
  c->zoomExtents();
  c->update();

  // The last two texts go in through a single arg call, which fills %3 and %4 in one pass, so a
  // percent sign inside the messages is not taken for a marker. The vertex count is one less than
  // the stored ring, which repeats its first point at the end: 5 points are 4 vertices.
  janela.appendCommand(
      QStringLiteral("Perímetro Inteligente — %1 ponto(s) em Pontos_Importados, %2 linha(s) (%3)%4")
          .arg(qulonglong(pontos.size()))
          .arg(qulonglong(feicoes))
          .arg(e.resultado.mensagens.isEmpty() ? QStringLiteral("nenhuma ponta alongada ou aparada")
                                               : e.resultado.mensagens.join(QStringLiteral("; ")),
               comArea ? QStringLiteral("; perímetro com %1 vértices na camada Perímetro")
                             .arg(e.perimetroInserido.size() - 1)
                       : QStringLiteral("; sem perímetro (nenhuma área escolhida)")));

  // The minimap is locked too, so a click can no longer choose another area. The follow-up buttons
  // are not in the list and stay usable. preencherJanela holds the same list for resumed sessions,
  // and the two must change together.
  for (QWidget* w : std::initializer_list<QWidget*>{
           e.tabelaFeicoes, e.tabelaAjustes, e.limiteAlongar, e.editarCodigos,
           e.inserirPontoCoordenada, e.ligarPontos, e.ligarAutomatico, e.confirmarTodosAjustes, m})
    desligar(w);
  if (QPushButton* b = e.inserirPerimetroInteligente) {
    b->setText(QStringLiteral("Finalizar"));
    b->setToolTip(
        QStringLiteral("Já está no desenho — fecha o Perímetro Inteligente (o andamento "
                       "fica guardado para continuar depois)"));
  }
  if (e.infoPerimetro)
    e.infoPerimetro->setText(e.infoPerimetro->text() +
                             QStringLiteral(" · ✓ já inserido no desenho"));
  // Stored last, so that the session already holds the inserido mark and the inserted ring.
  if (e.guardarSessao) e.guardarSessao();
}

}  // namespace PerimetroInteligente
