// "Curvas de Nível": the drawing's survey points with elevation triangulated and contoured,
// the model and lines recounted in a summary after every change (debounced), and "Gerar"
// writing the lines, labels and triangles into their layers as two undo steps.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QRectF>
#include <QSettings>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

#include "base/MrvdFile.h"
#include "base/MrvdMsg.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/DialogsOverCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/commands/EnsureLayerColored.h"
#include "terrain/Terreno.h"

namespace {

const QString kTitle = QStringLiteral("Curvas de Nível");
const QString kMestras = QStringLiteral("CURVAS MESTRAS");
const QString kIntermediarias = QStringLiteral("CURVAS INTERMEDIÁRIAS");
const QString kCotas = QStringLiteral("CURVAS COTAS");
const QString kMdt = QStringLiteral("MDT");
const QColor kCorMestra(0xe0, 0xa0, 0x70);
const QColor kCorIntermediaria(0x9c, 0x7a, 0x66);
const QColor kCorMdt(0x4f, 0x5b, 0x66);

// A polyline that closes within a centimetre, with at least a triangle's worth of corners.
bool closedRing(const CadCanvas::Vertices& v) {
  if (v.size() < 4) return false;
  return std::hypot(v.first().x() - v.last().x(), v.first().y() - v.last().y()) <= 0.01;
}

QString layerOfPolyline(const CadCanvas& c, std::size_t i) {
  const QString l = c.objectLayer(int(i));
  return l.isEmpty() ? QStringLiteral("0") : l;
}

// The bounding box of the model's points; empty at the origin without points.
QRectF boundsOf(const QList<Terreno::Ponto3>& pts) {
  if (pts.isEmpty()) return {};
  double x0 = pts[0].x, x1 = x0, y0 = pts[0].y, y1 = y0;
  for (const Terreno::Ponto3& p : pts) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}

// The preview's model and lines, kept for "Gerar" until the dialog goes.
struct State {
  QPointer<CadCanvas> canvas;
  QHash<QString, int> withElevation;  // per point layer: points whose elevation is not 0
  QLocale br{QLocale::Portuguese, QLocale::Brazil};
  std::shared_ptr<Terreno::Mdt> mdt = std::make_shared<Terreno::Mdt>();
  std::shared_ptr<QList<Terreno::Curva>> curvas = std::make_shared<QList<Terreno::Curva>>();
  QListWidget* camadas = nullptr;
  QDoubleSpinBox* ladoMaximo = nullptr;
  QComboBox* recorte = nullptr;
  QCheckBox* triangulos = nullptr;
  QDoubleSpinBox* equidistancia = nullptr;
  QSpinBox* mestraACada = nullptr;
  QCheckBox* suavizar = nullptr;
  QCheckBox* escreverCotas = nullptr;
  QLabel* resumo = nullptr;
  QPushButton* gerar = nullptr;
  QTimer* timer = nullptr;
};

QString num(const State& s, double v, int decimals) {
  return s.br.toString(v, 'f', decimals);
}

void preview(State& s) {
  CadCanvas* c = s.canvas;
  if (!c) return;
  QSet<QString> chosen;
  for (int i = 0; i < s.camadas->count(); ++i)
    if (s.camadas->item(i)->checkState() == Qt::Checked)
      chosen.insert(s.camadas->item(i)->data(Qt::UserRole).toString());
  QList<Terreno::Ponto3> pontos;
  for (const CadCanvas::SurveyPoint& p : c->surveyPoints) {
    if (!chosen.contains(p.layer)) continue;
    // A missing elevation is written as 0: left out where the layer has real ones.
    if (p.elevation == 0 && s.withElevation.value(p.layer) > 0) continue;
    pontos.append({p.x, p.y, p.elevation});
  }
  Terreno::OpcoesMdt om;
  om.ladoMaximo = s.ladoMaximo->value();
  const QString clip = s.recorte->currentData().toString();
  if (!clip.isEmpty())
    for (std::size_t i = 0; i < c->polylines.size(); ++i)
      if (closedRing(c->polylines[i]) && layerOfPolyline(*c, i) == clip)
        om.areas.append(QList<QPointF>(c->polylines[i].begin(), c->polylines[i].end()));
  *s.mdt = Terreno::gerarMdt(pontos, om);
  const Terreno::Mdt& m = *s.mdt;

  if (m.triangulos.isEmpty()) {
    s.curvas->clear();
    QString note;
    if (s.ladoMaximo->value() > 0 && m.pontos.size() >= 3) {
      const QRectF box = boundsOf(m.pontos);
      const double spacing =
          std::sqrt(std::max(1.0, box.width() * box.height()) / double(m.pontos.size()));
      if (s.ladoMaximo->value() < 2.5 * spacing)
        note = QStringLiteral(
                   " O lado máximo (%1 m) é menor que o espaçamento dos pontos (~%2 m): use 0 (sem "
                   "limite) ou "
                   "%3 m.")
                   .arg(num(s, s.ladoMaximo->value(), 1), num(s, spacing, 1),
                        num(s, std::ceil(4 * spacing), 0));
    }
    s.resumo->setText(
        QStringLiteral(
            "<span style='color:#ff6b6b'>Sem triângulos: marque camadas com pelo menos 3 "
            "pontos (e confira o lado máximo e o recorte).") +
        note + QStringLiteral("</span>"));
    s.gerar->setEnabled(false);
    return;
  }
  const double interval = s.equidistancia->value();
  if ((m.zMax - m.zMin) / interval > 20000) {
    s.curvas->clear();
    s.resumo->setText(QStringLiteral(
        "<span style='color:#ff6b6b'>Equidistância pequena demais para este desnível.</span>"));
    s.gerar->setEnabled(false);
    return;
  }
  Terreno::OpcoesCurvas oc;
  oc.equidistancia = interval;
  oc.mestraACada = s.mestraACada->value();
  oc.suavizacao = s.suavizar->isChecked() ? 2 : 0;
  *s.curvas = Terreno::gerarCurvas(m, oc);
  int masters = 0;
  for (const Terreno::Curva& k : *s.curvas) masters += k.mestra ? 1 : 0;
  QString text =
      QStringLiteral(
          "<b>%1 pontos</b> · %2 triângulos · cotas de %3 a %4 m (desnível %5 m)<br><b>%6 "
          "curvas</b>, %7 mestras")
          .arg(m.pontos.size())
          .arg(m.triangulos.size() / 3)
          .arg(num(s, m.zMin, 2), num(s, m.zMax, 2), num(s, m.zMax - m.zMin, 2))
          .arg(s.curvas->size())
          .arg(masters);
  if (m.repetidos > 0)
    text +=
        QStringLiteral(" · <span style='color:#ffb84d'>%1 ponto(s) repetido(s) ignorado(s)</span>")
            .arg(m.repetidos);
  s.resumo->setText(text);
  s.gerar->setEnabled(true);
}

// Decimals of the master labels: enough for the masters' step.
int labelDecimals(double interval, int every) {
  const double p = interval * every;
  if (p < 0.999999999) return 2;
  return std::fmod(p, 1.0) > 1e-9 ? 1 : 0;
}

}  // namespace

void MainWindow::activateMdtCurvas() {
  lastCommand = QStringLiteral("CN");
  CadCanvas* c = canvas();
  if (!c) {
    MrvdMsg::warning(this, kTitle, QStringLiteral("Abra um desenho primeiro."));
    return;
  }
  QStringList pointLayers;
  QHash<QString, int> allPoints, withElevation;
  for (const CadCanvas::SurveyPoint& p : c->surveyPoints) {
    if (!allPoints.contains(p.layer)) pointLayers << p.layer;
    ++allPoints[p.layer];
    if (p.elevation != 0) ++withElevation[p.layer];
  }
  if (c->surveyPoints.size() <= 2) {
    MrvdMsg::information(
        this, kTitle,
        QStringLiteral(
            "O desenho precisa de pelo menos 3 pontos com cota.\n\nImporte o levantamento "
            "em Ferramentas > Importar Pontos (arquivo com nome, E, N e cota)."));
    return;
  }
  QStringList clipLayers;
  {
    QSet<QString> seen;
    for (std::size_t i = 0; i < c->polylines.size(); ++i) {
      if (!closedRing(c->polylines[i])) continue;
      const QString l = layerOfPolyline(*c, i);
      if (!seen.contains(l)) {
        seen.insert(l);
        clipLayers << l;
      }
    }
    std::sort(clipLayers.begin(), clipLayers.end(), [](const QString& a, const QString& b) {
      return QString::localeAwareCompare(a, b) < 0;
    });
  }

  auto state = std::make_shared<State>();
  State& s = *state;
  s.canvas = c;
  s.withElevation = withElevation;
  QSettings& settings = *MrvdFile::settings();

  auto* dialog = new QDialog(this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setObjectName(QStringLiteral("mdtCurvasDialog"));
  dialog->setWindowTitle(kTitle);
  dialog->setMinimumWidth(520);
  auto* layout = new QVBoxLayout(dialog);

  auto* pointsBox = new QGroupBox(QStringLiteral("Pontos com cota"), dialog);
  auto* pointsLayout = new QVBoxLayout(pointsBox);
  s.camadas = new QListWidget(pointsBox);
  s.camadas->setObjectName(QStringLiteral("mdtCamadasPontos"));
  s.camadas->setMaximumHeight(110);
  for (const QString& l : pointLayers) {
    auto* item = new QListWidgetItem(
        QStringLiteral("%1  (%2 pontos)").arg(l).arg(allPoints.value(l)), s.camadas);
    item->setData(Qt::UserRole, l);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(c->isLayerVisible(l) && withElevation.value(l) > 0 ? Qt::Checked
                                                                           : Qt::Unchecked);
  }
  pointsLayout->addWidget(s.camadas);
  layout->addWidget(pointsBox);

  auto* mdtBox = new QGroupBox(QStringLiteral("MDT (triangulação)"), dialog);
  auto* mdtForm = new QFormLayout(mdtBox);
  s.ladoMaximo = new QDoubleSpinBox(mdtBox);
  s.ladoMaximo->setObjectName(QStringLiteral("mdtLadoMaximo"));
  s.ladoMaximo->setRange(0, 100000);
  s.ladoMaximo->setDecimals(1);
  s.ladoMaximo->setSuffix(QStringLiteral(" m"));
  s.ladoMaximo->setSpecialValueText(QStringLiteral("sem limite"));
  s.ladoMaximo->setToolTip(
      QStringLiteral("Não liga pontos mais longe que isto (evita triângulos atravessando áreas "
                     "sem levantamento). 0 = sem limite"));
  s.ladoMaximo->setValue(settings.value(QStringLiteral("MDT/ladoMaximo"), 0.0).toDouble());
  mdtForm->addRow(QStringLiteral("Lado máximo do triângulo:"), s.ladoMaximo);
  s.recorte = new QComboBox(mdtBox);
  s.recorte->setObjectName(QStringLiteral("mdtRecorte"));
  s.recorte->addItem(QStringLiteral("(sem recorte)"), QString());
  for (const QString& l : clipLayers) s.recorte->addItem(l, l);
  {
    const QString stored = settings.value(QStringLiteral("MDT/recorte"), QString()).toString();
    const int at = stored.isEmpty() ? -1 : s.recorte->findData(stored);
    if (at > 0) s.recorte->setCurrentIndex(at);
  }
  mdtForm->addRow(QStringLiteral("Recortar pelos polígonos da camada:"), s.recorte);
  s.triangulos =
      new QCheckBox(QStringLiteral("Desenhar os triângulos do MDT (camada MDT)"), mdtBox);
  s.triangulos->setObjectName(QStringLiteral("mdtDesenharTriangulos"));
  s.triangulos->setChecked(
      settings.value(QStringLiteral("MDT/desenharTriangulos"), false).toBool());
  mdtForm->addRow(s.triangulos);
  layout->addWidget(mdtBox);

  auto* curvasBox = new QGroupBox(QStringLiteral("Curvas de nível"), dialog);
  auto* curvasForm = new QFormLayout(curvasBox);
  auto* preset =
      new QPushButton(QStringLiteral("Curvas de 1 em 1 m e mestras de 5 em 5 m"), curvasBox);
  preset->setObjectName(QStringLiteral("mdtPreset1e5"));
  preset->setToolTip(
      QStringLiteral("Equidistância 1 m e curva mestra a cada 5 curvas (cotas múltiplas de 5 m)"));
  preset->setAutoDefault(false);
  curvasForm->addRow(preset);
  s.equidistancia = new QDoubleSpinBox(curvasBox);
  s.equidistancia->setObjectName(QStringLiteral("mdtEquidistancia"));
  s.equidistancia->setRange(0.05, 1000);
  s.equidistancia->setDecimals(2);
  s.equidistancia->setSuffix(QStringLiteral(" m"));
  s.equidistancia->setValue(settings.value(QStringLiteral("MDT/equidistancia"), 1.0).toDouble());
  curvasForm->addRow(QStringLiteral("Equidistância:"), s.equidistancia);
  s.mestraACada = new QSpinBox(curvasBox);
  s.mestraACada->setObjectName(QStringLiteral("mdtMestraACada"));
  s.mestraACada->setRange(1, 100);
  s.mestraACada->setPrefix(QStringLiteral("a cada "));
  s.mestraACada->setSuffix(QStringLiteral(" curvas"));
  s.mestraACada->setValue(settings.value(QStringLiteral("MDT/mestraACada"), 5).toInt());
  curvasForm->addRow(QStringLiteral("Curva mestra:"), s.mestraACada);
  s.suavizar = new QCheckBox(QStringLiteral("Suavizar as curvas"), curvasBox);
  s.suavizar->setObjectName(QStringLiteral("mdtSuavizar"));
  s.suavizar->setChecked(settings.value(QStringLiteral("MDT/suavizar"), true).toBool());
  curvasForm->addRow(s.suavizar);
  s.escreverCotas = new QCheckBox(QStringLiteral("Escrever a cota nas mestras"), curvasBox);
  s.escreverCotas->setObjectName(QStringLiteral("mdtEscreverCotas"));
  s.escreverCotas->setChecked(settings.value(QStringLiteral("MDT/escreverCotas"), true).toBool());
  curvasForm->addRow(s.escreverCotas);
  layout->addWidget(curvasBox);

  s.resumo = new QLabel(dialog);
  s.resumo->setObjectName(QStringLiteral("mdtResumo"));
  s.resumo->setWordWrap(true);
  s.resumo->setTextFormat(Qt::RichText);  // only our own texts and numbers go in
  layout->addWidget(s.resumo);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  s.gerar = buttons->button(QDialogButtonBox::Ok);
  s.gerar->setText(QStringLiteral("Gerar"));
  s.gerar->setObjectName(QStringLiteral("mdtGerar"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
  layout->addWidget(buttons);

  s.timer = new QTimer(dialog);
  s.timer->setSingleShot(true);
  s.timer->setInterval(400);
  QObject::connect(s.timer, &QTimer::timeout, dialog, [state] {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    preview(*state);
    QApplication::restoreOverrideCursor();
  });
  auto changed = [state] {
    state->resumo->setText(QStringLiteral("Calculando..."));
    state->gerar->setEnabled(false);
    state->timer->start();
  };
  QObject::connect(s.camadas, &QListWidget::itemChanged, dialog, changed);
  QObject::connect(s.ladoMaximo, &QDoubleSpinBox::valueChanged, dialog, changed);
  QObject::connect(s.equidistancia, &QDoubleSpinBox::valueChanged, dialog, changed);
  QObject::connect(s.mestraACada, &QSpinBox::valueChanged, dialog, changed);
  QObject::connect(s.recorte, &QComboBox::currentIndexChanged, dialog, changed);
  QObject::connect(s.suavizar, &QCheckBox::toggled, dialog, changed);
  QObject::connect(preset, &QPushButton::clicked, dialog, [state] {
    state->equidistancia->setValue(1);
    state->mestraACada->setValue(5);
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  QObject::connect(dialog, &QDialog::rejected, this, [this] {
    activateWindow();  // the dialog had the keys
    focusCommandLine();
  });
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [this, state, dialog] {
    State& st = *state;
    CadCanvas* target = st.canvas;
    // The drawing went away under the dialog, or the summary is not current: nothing to write.
    if (!target || !st.gerar->isEnabled()) {
      if (!target) dialog->reject();
      return;
    }
    QSettings& settings = *MrvdFile::settings();
    settings.setValue(QStringLiteral("MDT/ladoMaximo"), st.ladoMaximo->value());
    settings.setValue(QStringLiteral("MDT/recorte"), st.recorte->currentData().toString());
    settings.setValue(QStringLiteral("MDT/desenharTriangulos"), st.triangulos->isChecked());
    settings.setValue(QStringLiteral("MDT/equidistancia"), st.equidistancia->value());
    settings.setValue(QStringLiteral("MDT/mestraACada"), st.mestraACada->value());
    settings.setValue(QStringLiteral("MDT/suavizar"), st.suavizar->isChecked());
    settings.setValue(QStringLiteral("MDT/escreverCotas"), st.escreverCotas->isChecked());
    settings.sync();

    const Terreno::Mdt& m = *st.mdt;
    const QList<Terreno::Curva>& curvas = *st.curvas;
    ensureLayerColored(target, kMestras, kCorMestra);
    ensureLayerColored(target, kIntermediarias, kCorIntermediaria);
    std::vector<CadCanvas::ImportedObject> objects;
    const bool withTriangles = st.triangulos->isChecked();
    const int triangles = int(m.triangulos.size() / 3);
    if (withTriangles) {
      ensureLayerColored(target, kMdt, kCorMdt);
      objects.reserve(std::size_t(triangles) + std::size_t(curvas.size()));
      for (qsizetype t = 0; t + 2 < m.triangulos.size(); t += 3) {
        const Terreno::Ponto3& a = m.pontos[m.triangulos[t]];
        const Terreno::Ponto3& b = m.pontos[m.triangulos[t + 1]];
        const Terreno::Ponto3& d = m.pontos[m.triangulos[t + 2]];
        objects.push_back(
            {{QPointF(a.x, a.y), QPointF(b.x, b.y), QPointF(d.x, d.y), QPointF(a.x, a.y)},
             kCorMdt,
             kMdt,
             1});
      }
    }
    int masters = 0;
    for (const Terreno::Curva& k : curvas) {
      masters += k.mestra ? 1 : 0;
      objects.push_back({std::vector<QPointF>(k.pontos.begin(), k.pontos.end()),
                         k.mestra ? kCorMestra : kCorIntermediaria,
                         k.mestra ? kMestras : kIntermediarias, 1});
    }
    std::vector<CadCanvas::TextLabel> labels;
    if (st.escreverCotas->isChecked()) {
      ensureLayerColored(target, kCotas, kCorMestra);
      const QRectF box = boundsOf(m.pontos);
      const double extent = std::max(box.width(), box.height());
      const double height = std::clamp(std::round(extent / 110 * 10) / 10, 0.2, 20.0);
      const double spacing = std::max(40 * height, 0.25 * extent);
      const int decimals = labelDecimals(st.equidistancia->value(), st.mestraACada->value());
      for (const Terreno::RotuloCurva& r : Terreno::rotularCurvas(curvas, spacing, decimals)) {
        CadCanvas::TextLabel t;
        t.x = r.x;
        t.y = r.y;
        t.text = r.texto;
        t.height = height;
        t.rotation = r.angulo;
        t.layer = kCotas;
        t.color = kCorMestra;
        t.horizontalAlign = 1;
        t.verticalAlign = 2;
        labels.push_back(t);
      }
    }
    if (!objects.empty()) target->addImportedObjects(objects, false);
    if (!labels.empty()) target->addTextLabels(labels);
    refreshLayers();
    appendCommand(
        QStringLiteral(
            "Curvas de Nível — %1 curvas (%2 mestras, equidistância %3 m) nas camadas CURVAS "
            "MESTRAS / CURVAS INTERMEDIÁRIAS%4%5. Ctrl+Z desfaz.")
            .arg(curvas.size())
            .arg(masters)
            .arg(num(st, st.equidistancia->value(), 2))
            .arg(labels.empty() ? QString()
                                : QStringLiteral(", %1 cotas escritas").arg(labels.size()))
            .arg(withTriangles ? QStringLiteral(", %1 triângulos na camada MDT").arg(triangles)
                               : QString()));
    dialog->accept();
  });

  preview(s);
  showOverCanvas(dialog);
}
