// Importar Pontos: a delimited point file through the import dialog into the active drawing,
// on one layer or one per description, sized for the extent of the survey.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QSet>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>

#include "base/MrvdFile.h"
#include "base/MrvdMsg.h"
#include "base/ZoneCheckUtm.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/UtmZone.h"
#include "mainwindow/commands/LayerComboBox.h"
#include "mainwindow/points/ImportPontosDialog.h"
#include "mainwindow/points/ImportedPoints.h"

namespace {

QString camadaDoPonto(const ImportPontos::Ponto& p, bool porDescricao, bool flutuanteAParte) {
  QString camada = QStringLiteral("Pontos_Importados");
  if (porDescricao) {
    const QString d = p.descricao.trimmed();
    camada = d.isEmpty() ? QStringLiteral("Pontos - sem descrição")
                         : QStringLiteral("Pontos - %1").arg(d);
  }
  if (p.flutuante && flutuanteAParte) camada += QStringLiteral(" - FLOAT");
  return camada;
}

// Layer names repeat from point to point: the points of one layer share one string while few
// names are met (a survey's codes), instead of a string each.
class Camadas {
 public:
  Camadas(bool porDescricao, bool flutuanteAParte)
      : porDescricao_(porDescricao), flutuanteAParte_(flutuanteAParte) {}
  QString de(const ImportPontos::Ponto& p) {
    if (!porDescricao_ && !(p.flutuante && flutuanteAParte_))
      return QStringLiteral("Pontos_Importados");
    QHash<QString, QString>& vistas = p.flutuante && flutuanteAParte_ ? flutuantes_ : fixas_;
    const auto it = vistas.constFind(p.descricao);
    if (it != vistas.constEnd()) return *it;
    QString camada = camadaDoPonto(p, porDescricao_, flutuanteAParte_);
    if (vistas.size() < 4096) vistas.insert(p.descricao, camada);
    return camada;
  }

 private:
  const bool porDescricao_, flutuanteAParte_;
  QHash<QString, QString> fixas_, flutuantes_;
};

}  // namespace

void MainWindow::importPoints() {
  CadCanvas* c = canvas();
  if (!c) return;
  const QString titulo = QStringLiteral("Importar Pontos");
  const QString caminho = MrvdFile::getOpenFileName(
      this, titulo, QStandardPaths::writableLocation(QStandardPaths::DesktopLocation),
      QStringLiteral(
          "Arquivos de pontos (*.txt *.csv *.TXT *.CSV *.dat *.xyz);;Todos os arquivos (*.*)"));
  if (caminho.isEmpty()) return;

  QByteArray bytes;
  if (!ImportedPoints::readFile(this, titulo, caminho, &bytes)) return;

  // The drawing's own zone is preselected as known; the last zone used may be another
  // survey's, so for a drawing without a zone it is only offered, to be confirmed.
  const int doDesenho = isValidUtmZone(c->fusoUtm) ? c->fusoUtm : 0;
  ImportPontosDialog dlg(
      caminho, bytes, doDesenho, [](QComboBox* combo, int zona) { fillUtmZoneCombo(combo, zona); },
      this);
  if (doDesenho == 0) dlg.sugerirFuso(savedUtmZone());
  dlg.converterParaOFusoDoDesenho(zoneForImport(0));
  if (dlg.exec() != QDialog::Accepted) {
    appendCommand(QStringLiteral("Importar Pontos — cancelado; nenhum ponto importado."));
    focusCommandLine();
    return;
  }
  const int zona = dlg.fuso();
  rememberUtmZone(zona);
  // Points of another zone go into the drawing's, converted: what is drawn already stays.
  const int destino = zoneForImport(zona);
  Camadas nomesDeCamada(dlg.camadaPorDescricao(), dlg.flutuantes() == 2);
  std::vector<CadCanvas::SurveyPoint> novos;
  // Room for every row at once, so the records are never copied while growing.
  novos.reserve(dlg.linhas());
  int flutuantes = 0;
  // Each row made straight into its survey point: the rows are never all held beside them.
  dlg.entregarPontos([&](ImportPontos::Ponto& p) {
    CadCanvas::SurveyPoint s;
    s.layer = nomesDeCamada.de(p);
    s.name = std::move(p.nome);
    s.x = p.e;
    s.y = p.n;
    s.elevation = p.z;
    s.sigmaX = p.sigmaX;
    s.sigmaY = p.sigmaY;
    s.sigmaZ = p.sigmaZ;
    flutuantes += p.flutuante;
    novos.push_back(std::move(s));
  });
  if (novos.empty()) {
    MrvdMsg::warning(this, titulo, QStringLiteral("Nenhum ponto válido foi encontrado."));
    return;
  }
  const size_t quantos = novos.size();
  // A file naming its zone claims UTM positions of it: they pass the gate even in the
  // drawing's own zone (a northern file read as southern would land near the South Pole).
  if (destino != zona || dlg.fusoLidoDoArquivo()) {
    QVector<QPointF> posicoes;
    posicoes.reserve(qsizetype(quantos));
    for (const CadCanvas::SurveyPoint& s : novos) posicoes.push_back(QPointF(s.x, s.y));
    ZoneCheck::Place fora;
    const bool cabe = destino != zona ? ZoneCheck::carryToZone(posicoes, zona, destino, &fora)
                                      : ZoneCheck::fitsZoneUtm(posicoes, zona, &fora);
    if (!cabe) {
      const QString porque = ZoneCheck::outsideZoneUtmText(fora, destino);
      appendCommand(QStringLiteral("Importar Pontos — ") + porque);
      MrvdMsg::warning(this, titulo, porque);
      focusCommandLine();
      return;
    }
    for (size_t i = 0; i < quantos; ++i) {
      novos[i].x = posicoes[qsizetype(i)].x();
      novos[i].y = posicoes[qsizetype(i)].y();
    }
  }

  // A file imported again would double every point without a word: those already in the
  // drawing under the same name at the same place (to the millimetre) are named.
  QStringList repetidos;
  qsizetype quantosRepetidos = 0;
  {
    QHash<QString, QVector<QPointF>> doDesenho;
    for (const CadCanvas::SurveyPoint& s : c->surveyPoints)
      doDesenho[s.name].push_back(QPointF(s.x, s.y));
    for (const CadCanvas::SurveyPoint& s : novos) {
      const auto it = doDesenho.constFind(s.name);
      if (it == doDesenho.constEnd()) continue;
      const bool mesmo = std::any_of(it->begin(), it->end(), [&](const QPointF& q) {
        return std::abs(q.x() - s.x) <= 0.0005 && std::abs(q.y() - s.y) <= 0.0005;
      });
      if (!mesmo) continue;
      if (++quantosRepetidos <= 5)
        repetidos << (s.name.isEmpty() ? QStringLiteral("(sem nome)") : s.name);
    }
  }
  const QStringList camadas = ImportedPoints::style(novos, dlg.nomeAoNorte(), dlg.cotaAoSul());
  {
    // One step: the zone the points were read in goes back with them.
    const CadCanvas::Edit step(*c);
    setImportedUtmZone(destino);
    c->addSurveyPoints(std::move(novos));
  }
  c->setCurrentLayer(QStringLiteral("0"));
  refreshLayers();
  if (layerCombo) layerCombo->setCurrentIndex(layerCombo->findText(QStringLiteral("0")));

  appendCommand(
      QStringLiteral("Importar Pontos: %1 ponto(s), SIRGAS 2000 / UTM %2S, camada %3%4")
          .arg(quantos)
          .arg(destino)
          .arg(camadas.join(QStringLiteral(", ")),
               flutuantes > 0 ? QStringLiteral("; %1 FLOAT").arg(flutuantes) : QString()));
  if (quantosRepetidos > 0)
    appendCommand(QStringLiteral("Importar Pontos — %1 ponto(s) já estavam no desenho com o mesmo "
                                 "nome e a mesma posição e agora estão duas vezes: %2%3")
                      .arg(quantosRepetidos)
                      .arg(repetidos.join(QStringLiteral(", ")),
                           quantosRepetidos > 5 ? QStringLiteral("…") : QString()));
  if (destino != zona)
    appendCommand(QStringLiteral("Importar Pontos — %1 ponto(s) %2.")
                      .arg(quantos)
                      .arg(convertedIntoDrawingZoneText(zona, destino)));
  appendCommand(
      QStringLiteral("Importar Pontos — tamanho do ponto/texto ajustado automaticamente pela "
                     "extensão da área; use Formatar > "
                     "Estilo do Ponto para mudar."));
  focusCommandLine();
}
