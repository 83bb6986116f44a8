// The contour dialog's boxes, its debounced preview and what "Gerar" writes.
#include "mainwindow/terrain/MdtCurvasDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRectF>
#include <QSet>
#include <QSettings>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/MrvdDoubleSpinBox.h"
#include "base/MrvdFile.h"
#include "base/MrvdSpinBox.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/commands/EnsureLayerColored.h"

namespace {

// Fixed names and colours shared by the dialog's boxes and by what generate() writes.
const QString kTitle = QStringLiteral("Curvas de Nível");
// These are layer names in the user's drawing. The summary in generate() and the label of the
// triangles' check box spell some of them out again as plain text, so a renamed layer needs those
// texts changed too.
const QString kMestras = QStringLiteral("CURVAS MESTRAS");
const QString kIntermediarias = QStringLiteral("CURVAS INTERMEDIÁRIAS");
const QString kCotas = QStringLiteral("CURVAS COTAS");
const QString kMdt = QStringLiteral("MDT");
const QColor kCorMestra(0xe0, 0xa0, 0x70);
const QColor kCorIntermediaria(0x9c, 0x7a, 0x66);
const QColor kCorMdt(0x4f, 0x5b, 0x66);

// A polyline that closes within a centimetre, with at least a triangle's worth of corners.
bool closedRing(const CadCanvas::Vertices& v) {
  // A closed triangle repeats its first corner, A, B, C, A, so four vertices is the least. Three
  // would let A, B, A through, a ring with no area. The test also keeps first() and last() off an
  // empty list.
  if (v.size() < 4) return false;
  return std::hypot(v.first().x() - v.last().x(), v.first().y() - v.last().y()) <= 0.01;
}

// An object without a layer name counts as being on layer "0". The constructor's list of clipping
// layers and the comparison in preview() both go through here, so the two agree on the name.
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
  // The smaller y is given as the top, so width and height are never negative. Points on one
  // horizontal or vertical line give a box with a zero side, which callers have to allow for.
  return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}

// Decimals of the master labels: enough for the masters' step.
int labelDecimals(double interval, int every) {
  // The step between masters: 0.1 m every 5 lines is 0.5 and gets two decimals, 0.5 m every 5 is
  // 2.5 and gets one, 1 m every 5 is 5 and gets none.
  const double p = interval * every;
  if (p < 0.999999999) return 2;
  return std::fmod(p, 1.0) > 1e-9 ? 1 : 0;
}

}  // namespace

// The drawing is scanned first, since the boxes are filled from the layers found. Signals are
// connected only after the boxes hold their stored values, so restoring the options does not start
// the timer.
MdtCurvasDialog::MdtCurvasDialog(CadCanvas* canvas, QWidget* parent)
    : QDialog(parent), canvas_(canvas) {
  // The spin boxes write and read their numbers the Brazilian way (1,00 m).
  setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
  CadCanvas* c = canvas;
  QStringList pointLayers;
  QHash<QString, int> allPoints;
  for (const CadCanvas::SurveyPoint& p : c->surveyPoints) {
    // Has to come before the count below, because operator[] inserts the layer. The list keeps the
    // layers in the order their first points appear.
    if (!allPoints.contains(p.layer)) pointLayers << p.layer;
    ++allPoints[p.layer];
    // Used twice later: addPointsBox() decides by it which layers start ticked, and preview()
    // whether an elevation of 0 is a missing one.
    if (p.elevation != 0) ++withElevation_[p.layer];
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
    // Locale-aware, so accented layer names sort among their unaccented neighbours and not after
    // Z.
    std::sort(clipLayers.begin(), clipLayers.end(), [](const QString& a, const QString& b) {
      return QString::localeAwareCompare(a, b) < 0;
    });
  }

  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("mdtCurvasDialog"));
  setWindowTitle(kTitle);
  setMinimumWidth(520);
  auto* layout = new QVBoxLayout(this);
  // Reads withElevation_, so the scan of the points above must be done by now.
  addPointsBox(layout, pointLayers, allPoints);
  addMdtBox(layout, clipLayers);
  QPushButton* preset = addContoursBox(layout);

  resumo_ = new QLabel(this);
  resumo_->setObjectName(QStringLiteral("mdtResumo"));
  resumo_->setWordWrap(true);
  resumo_->setTextFormat(Qt::RichText);  // only our own texts and numbers go in
  layout->addWidget(resumo_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // The Ok button, renamed, keeps its accept role, but accepted() is connected to generate() and
  // not to accept(). The dialog therefore stays open when generate() returns early with nothing
  // written.
  gerar_ = buttons->button(QDialogButtonBox::Ok);
  gerar_->setText(QStringLiteral("Gerar"));
  gerar_->setObjectName(QStringLiteral("mdtGerar"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
  layout->addWidget(buttons);

  timer_ = new QTimer(this);
  timer_->setSingleShot(true);
  // Each change restarts the 400 ms, so stepping quickly through ten values costs one
  // triangulation, 400 ms after the last of them.
  timer_->setInterval(400);
  connect(timer_, &QTimer::timeout, this, [this] {
    // The model is computed on the interface thread, so the window does not respond until
    // preview() returns; the wait cursor covers that time.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    preview();
    QApplication::restoreOverrideCursor();
  });
  // What feeds the model or the lines is connected to changed(). The boxes for drawing triangles
  // and writing elevations are left out: they alter neither, and generate() reads them when it
  // runs.
  connect(camadas_, &QListWidget::itemChanged, this, [this] { changed(); });
  connect(ladoMaximo_, &QDoubleSpinBox::valueChanged, this, [this] { changed(); });
  connect(equidistancia_, &QDoubleSpinBox::valueChanged, this, [this] { changed(); });
  connect(mestraACada_, &QSpinBox::valueChanged, this, [this] { changed(); });
  connect(recorte_, &QComboBox::currentIndexChanged, this, [this] { changed(); });
  connect(suavizar_, &QCheckBox::toggled, this, [this] { changed(); });
  // Each setValue() that changes its box passes through changed(), and both restart the same
  // timer, so one preview follows. With 1 and 5 already set no signal is sent and the current
  // summary stands.
  connect(preset, &QPushButton::clicked, this, [this] {
    equidistancia_->setValue(1);
    mestraACada_->setValue(5);
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { generate(); });

  // Called directly and not through the timer, so the dialog opens with its summary and the right
  // state of the button.
  preview();
}

// Fills the list of point layers, one checkable row per layer, and picks the rows ticked at the
// start.
void MdtCurvasDialog::addPointsBox(QVBoxLayout* layout, const QStringList& pointLayers,
                                   const QHash<QString, int>& allPoints) {
  auto* pointsBox = new QGroupBox(QStringLiteral("Pontos com cota"), this);
  auto* pointsLayout = new QVBoxLayout(pointsBox);
  camadas_ = new QListWidget(pointsBox);
  camadas_->setObjectName(QStringLiteral("mdtCamadasPontos"));
  camadas_->setMaximumHeight(110);
  for (const QString& l : pointLayers) {
    auto* item = new QListWidgetItem(
        QStringLiteral("%1  (%2 pontos)").arg(l).arg(allPoints.value(l)), camadas_);
    // The row's text also carries the count of points, so the bare layer name is kept as data for
    // preview() to match against the points.
    item->setData(Qt::UserRole, l);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // A hidden layer, or one whose elevations are all 0, starts unticked. The user can still tick
    // it.
    item->setCheckState(canvas_->isLayerVisible(l) && withElevation_.value(l) > 0 ? Qt::Checked
                                                                                  : Qt::Unchecked);
  }
  pointsLayout->addWidget(camadas_);
  layout->addWidget(pointsBox);
}

// Builds the triangulation options from the values generate() stored last time. The keys and
// defaults here must match the ones written there.
void MdtCurvasDialog::addMdtBox(QVBoxLayout* layout, const QStringList& clipLayers) {
  QSettings& settings = *MrvdFile::settings();
  auto* mdtBox = new QGroupBox(QStringLiteral("MDT (triangulação)"), this);
  auto* mdtForm = new QFormLayout(mdtBox);
  ladoMaximo_ = new MrvdDoubleSpinBox(mdtBox);
  ladoMaximo_->setObjectName(QStringLiteral("mdtLadoMaximo"));
  ladoMaximo_->setRange(0, 100000);
  ladoMaximo_->setDecimals(1);
  ladoMaximo_->setSuffix(QStringLiteral(" m"));
  // Qt shows this text in place of the number when the box is at its minimum, so the range must
  // keep starting at 0 for "no limit" to be displayed.
  ladoMaximo_->setSpecialValueText(QStringLiteral("sem limite"));
  ladoMaximo_->setToolTip(
      QStringLiteral("Não liga pontos mais longe que isto (evita triângulos atravessando áreas "
                     "sem levantamento). 0 = sem limite"));
  ladoMaximo_->setValue(settings.value(QStringLiteral("MDT/ladoMaximo"), 0.0).toDouble());
  mdtForm->addRow(QStringLiteral("Lado máximo do triângulo:"), ladoMaximo_);
  recorte_ = new QComboBox(mdtBox);
  recorte_->setObjectName(QStringLiteral("mdtRecorte"));
  // The entry for no clipping carries an empty string as data; preview() takes an empty name as
  // "no areas".
  recorte_->addItem(QStringLiteral("(sem recorte)"), QString());
  for (const QString& l : clipLayers) recorte_->addItem(l, l);
  {
    const QString stored = settings.value(QStringLiteral("MDT/recorte"), QString()).toString();
    const int at = stored.isEmpty() ? -1 : recorte_->findData(stored);
    // Index 0 is the entry without clipping, already current. A stored layer with no closed
    // polyline in this drawing is not found (-1), and the dialog then starts without clipping.
    if (at > 0) recorte_->setCurrentIndex(at);
  }
  mdtForm->addRow(QStringLiteral("Recortar pelos polígonos da camada:"), recorte_);
  triangulos_ = new QCheckBox(QStringLiteral("Desenhar os triângulos do MDT (camada MDT)"), mdtBox);
  triangulos_->setObjectName(QStringLiteral("mdtDesenharTriangulos"));
  triangulos_->setChecked(settings.value(QStringLiteral("MDT/desenharTriangulos"), false).toBool());
  mdtForm->addRow(triangulos_);
  layout->addWidget(mdtBox);
}

// Returns the preset button, which no field keeps: the constructor connects it along with the
// other controls.
QPushButton* MdtCurvasDialog::addContoursBox(QVBoxLayout* layout) {
  QSettings& settings = *MrvdFile::settings();
  auto* curvasBox = new QGroupBox(QStringLiteral("Curvas de nível"), this);
  auto* curvasForm = new QFormLayout(curvasBox);
  auto* preset =
      new QPushButton(QStringLiteral("Curvas de 1 em 1 m e mestras de 5 em 5 m"), curvasBox);
  preset->setObjectName(QStringLiteral("mdtPreset1e5"));
  preset->setToolTip(
      QStringLiteral("Equidistância 1 m e curva mestra a cada 5 curvas (cotas múltiplas de 5 m)"));
  // Push buttons in a QDialog are auto-default, so without this Enter could press the preset and
  // overwrite the values just typed.
  preset->setAutoDefault(false);
  curvasForm->addRow(preset);
  equidistancia_ = new MrvdDoubleSpinBox(curvasBox);
  equidistancia_->setObjectName(QStringLiteral("mdtEquidistancia"));
  // The minimum must stay above 0: preview() divides the height difference by this value.
  equidistancia_->setRange(0.05, 1000);
  equidistancia_->setDecimals(2);
  equidistancia_->setSuffix(QStringLiteral(" m"));
  equidistancia_->setValue(settings.value(QStringLiteral("MDT/equidistancia"), 1.0).toDouble());
  curvasForm->addRow(QStringLiteral("Equidistância:"), equidistancia_);
  mestraACada_ = new MrvdSpinBox(curvasBox);
  mestraACada_->setObjectName(QStringLiteral("mdtMestraACada"));
  mestraACada_->setRange(1, 100);
  mestraACada_->setPrefix(QStringLiteral("a cada "));
  mestraACada_->setSuffix(QStringLiteral(" curvas"));
  mestraACada_->setValue(settings.value(QStringLiteral("MDT/mestraACada"), 5).toInt());
  curvasForm->addRow(QStringLiteral("Curva mestra:"), mestraACada_);
  suavizar_ = new QCheckBox(QStringLiteral("Suavizar as curvas"), curvasBox);
  suavizar_->setObjectName(QStringLiteral("mdtSuavizar"));
  suavizar_->setChecked(settings.value(QStringLiteral("MDT/suavizar"), true).toBool());
  curvasForm->addRow(suavizar_);
  escreverCotas_ = new QCheckBox(QStringLiteral("Escrever a cota nas mestras"), curvasBox);
  escreverCotas_->setObjectName(QStringLiteral("mdtEscreverCotas"));
  escreverCotas_->setChecked(settings.value(QStringLiteral("MDT/escreverCotas"), true).toBool());
  curvasForm->addRow(escreverCotas_);
  layout->addWidget(curvasBox);
  return preset;
}

// Written with br_ and not the system's locale: 1234.5 with one decimal gives "1.234,5" on any
// machine.
QString MdtCurvasDialog::num(double v, int decimals) const {
  return br_.toString(v, 'f', decimals);
}

// Marks the summary as out of date. The button stays off until preview() has run, so generate()
// cannot write a model and lines that no longer match the boxes.
void MdtCurvasDialog::changed() {
  resumo_->setText(QStringLiteral("Calculando..."));
  gerar_->setEnabled(false);
  timer_->start();
}

// Rebuilds mdt_ and curvas_ from the current state of the boxes. Past the check of the canvas,
// each way out sets both the summary and the button, which changed() had turned off.
void MdtCurvasDialog::preview() {
  CadCanvas* c = canvas_;
  if (!c) return;
  QSet<QString> chosen;
  for (int i = 0; i < camadas_->count(); ++i)
    if (camadas_->item(i)->checkState() == Qt::Checked)
      chosen.insert(camadas_->item(i)->data(Qt::UserRole).toString());
  QList<Terreno::Ponto3> pontos;
  for (const CadCanvas::SurveyPoint& p : c->surveyPoints) {
    if (!chosen.contains(p.layer)) continue;
    // A missing elevation is written as 0: left out where the layer has real ones.
    if (p.elevation == 0 && withElevation_.value(p.layer) > 0) continue;
    // In a layer with 48 real elevations and two zeros, the two are skipped. In a ticked layer
    // with nothing but zeros, all its points come in at 0 m.
    pontos.append({p.x, p.y, p.elevation});
  }
  Terreno::OpcoesMdt om;
  om.ladoMaximo = ladoMaximo_->value();
  // Each closed polyline on the chosen layer becomes an area of its own; open ones on the same
  // layer are passed over.
  const QString clip = recorte_->currentData().toString();
  if (!clip.isEmpty())
    for (std::size_t i = 0; i < c->polylines.size(); ++i)
      if (closedRing(c->polylines[i]) && layerOfPolyline(*c, i) == clip)
        om.areas.append(QList<QPointF>(c->polylines[i].begin(), c->polylines[i].end()));
  mdt_ = Terreno::gerarMdt(pontos, om);
  const Terreno::Mdt& m = mdt_;

  if (m.triangulos.isEmpty()) {
    // The lines of the preview before belong to a model that has just been replaced, so they go as
    // well.
    curvas_.clear();
    QString note;
    if (ladoMaximo_->value() > 0 && m.pontos.size() >= 3) {
      const QRectF box = boundsOf(m.pontos);
      // Typical spacing is the square root of the box's area per point: 100 points over 200 × 200
      // m give 20 m. A limit under 50 m (2.5 times) then brings the hint, which proposes 80 m (4
      // times). The floor of 1 keeps points in a straight line, whose box has no area, from giving
      // a spacing of 0.
      const double spacing =
          std::sqrt(std::max(1.0, box.width() * box.height()) / double(m.pontos.size()));
      if (ladoMaximo_->value() < 2.5 * spacing)
        note =
            QStringLiteral(
                " O lado máximo (%1 m) é menor que o espaçamento dos pontos (~%2 m): use 0 (sem "
                "limite) ou "
                "%3 m.")
                .arg(num(ladoMaximo_->value(), 1), num(spacing, 1), num(std::ceil(4 * spacing), 0));
    }
    resumo_->setText(
        QStringLiteral(
            "<span style='color:#ff6b6b'>Sem triângulos: marque camadas com pelo menos 3 "
            "pontos (e confira o lado máximo e o recorte).") +
        note + QStringLiteral("</span>"));
    gerar_->setEnabled(false);
    return;
  }
  const double interval = equidistancia_->value();
  // Bounds the number of levels before any line is computed. At the smallest interval, 0.05 m, a
  // height difference above 1000 m is refused.
  if ((m.zMax - m.zMin) / interval > 20000) {
    curvas_.clear();
    resumo_->setText(QStringLiteral(
        "<span style='color:#ff6b6b'>Equidistância pequena demais para este desnível.</span>"));
    gerar_->setEnabled(false);
    return;
  }
  Terreno::OpcoesCurvas oc;
  oc.equidistancia = interval;
  oc.mestraACada = mestraACada_->value();
  oc.suavizacao = suavizar_->isChecked() ? 2 : 0;
  curvas_ = Terreno::gerarCurvas(m, oc);
  int masters = 0;
  for (const Terreno::Curva& k : curvas_) masters += k.mestra ? 1 : 0;
  // triangulos holds three entries per triangle, hence the division by 3.
  QString text =
      QStringLiteral(
          "<b>%1 pontos</b> · %2 triângulos · cotas de %3 a %4 m (desnível %5 m)<br><b>%6 "
          "curvas</b>, %7 mestras")
          .arg(m.pontos.size())
          .arg(m.triangulos.size() / 3)
          .arg(num(m.zMin, 2), num(m.zMax, 2), num(m.zMax - m.zMin, 2))
          .arg(curvas_.size())
          .arg(masters);
  if (m.repetidos > 0)
    text +=
        QStringLiteral(" · <span style='color:#ffb84d'>%1 ponto(s) repetido(s) ignorado(s)</span>")
            .arg(m.repetidos);
  resumo_->setText(text);
  gerar_->setEnabled(true);
}

// Writes the model and lines left by the last preview() without computing them again, so the
// drawing receives what the summary counted. The enabled button is the sign that they are current.
void MdtCurvasDialog::generate() {
  CadCanvas* target = canvas_;
  // The drawing went away under the dialog, or the summary is not current: nothing to write.
  if (!target || !gerar_->isEnabled()) {
    if (!target) reject();
    return;
  }
  QSettings& settings = *MrvdFile::settings();
  // Stored under the keys that addMdtBox() and addContoursBox() read, so the next dialog opens
  // with these options.
  settings.setValue(QStringLiteral("MDT/ladoMaximo"), ladoMaximo_->value());
  settings.setValue(QStringLiteral("MDT/recorte"), recorte_->currentData().toString());
  settings.setValue(QStringLiteral("MDT/desenharTriangulos"), triangulos_->isChecked());
  settings.setValue(QStringLiteral("MDT/equidistancia"), equidistancia_->value());
  settings.setValue(QStringLiteral("MDT/mestraACada"), mestraACada_->value());
  settings.setValue(QStringLiteral("MDT/suavizar"), suavizar_->isChecked());
  settings.setValue(QStringLiteral("MDT/escreverCotas"), escreverCotas_->isChecked());
  settings.sync();

  const Terreno::Mdt& m = mdt_;
  const QList<Terreno::Curva>& curvas = curvas_;
  std::vector<CadCanvas::ImportedObject> objects;
  const bool withTriangles = triangulos_->isChecked();
  const int triangles = int(m.triangulos.size() / 3);
  if (withTriangles) {
    objects.reserve(std::size_t(triangles) + std::size_t(curvas.size()));
    // Each group of three entries indexes m.pontos; the bound on t + 2 keeps the last group whole.
    for (qsizetype t = 0; t + 2 < m.triangulos.size(); t += 3) {
      const Terreno::Ponto3& a = m.pontos[m.triangulos[t]];
      const Terreno::Ponto3& b = m.pontos[m.triangulos[t + 1]];
      const Terreno::Ponto3& d = m.pontos[m.triangulos[t + 2]];
      // The first corner is given again at the end, so each triangle is a closed polyline of four
      // vertices.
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
                       k.mestra ? kMestras : kIntermediarias, 1, k.nivel});
  }
  std::vector<CadCanvas::TextLabel> labels;
  if (escreverCotas_->isChecked()) {
    const QRectF box = boundsOf(m.pontos);
    const double extent = std::max(box.width(), box.height());
    // Text height follows the larger side of the model, rounded to 0.1 and held between 0.2 and
    // 20: 500 m gives 4.5, 15 m would give 0.1 and is raised to 0.2, and from 2200 m on it stays
    // at 20.
    const double height = std::clamp(std::round(extent / 110 * 10) / 10, 0.2, 20.0);
    // For 500 m the text rule wins, 40 × 4.5 = 180 against 125. With the height capped at 20 the
    // first term stops at 800, so beyond 3200 m a quarter of the extent takes over.
    const double spacing = std::max(40 * height, 0.25 * extent);
    const int decimals = labelDecimals(equidistancia_->value(), mestraACada_->value());
    // The decimals come from the boxes as they are now, which are the preview's values as long as
    // the button is enabled.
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
  // The new layers' colours join the step of what is put on them, so undoing the lines and
  // the labels leaves no colour behind.
  {
    // Optional, so that no undo step is opened when there is nothing to add. It lives to the end
    // of this block, and the braces close it before the labels open their own.
    std::optional<CadCanvas::Edit> step;
    if (!objects.empty()) step.emplace(*target);
    ensureLayerColored(target, kMestras, kCorMestra);
    ensureLayerColored(target, kIntermediarias, kCorIntermediaria);
    if (withTriangles) ensureLayerColored(target, kMdt, kCorMdt);
    if (!objects.empty()) target->addImportedObjects(objects, false);
  }
  if (escreverCotas_->isChecked()) {
    // A separate step: the first undo takes back the labels and the next one the lines and
    // triangles.
    std::optional<CadCanvas::Edit> step;
    if (!labels.empty()) step.emplace(*target);
    ensureLayerColored(target, kCotas, kCorMestra);
    if (!labels.empty()) target->addTextLabels(labels);
  }
  // The two last pieces are empty when no label was written or no triangles were asked for, and
  // the sentence reads on without them.
  emit generated(
      QStringLiteral(
          "Curvas de Nível — %1 curvas (%2 mestras, equidistância %3 m) nas camadas CURVAS "
          "MESTRAS / CURVAS INTERMEDIÁRIAS%4%5. Ctrl+Z desfaz.")
          .arg(curvas.size())
          .arg(masters)
          .arg(num(equidistancia_->value(), 2))
          .arg(labels.empty() ? QString()
                              : QStringLiteral(", %1 cotas escritas").arg(labels.size()))
          .arg(withTriangles ? QStringLiteral(", %1 triângulos na camada MDT").arg(triangles)
                             : QString()));
  // Comes last, after the receivers of generated() have run, because the dialog deletes itself on
  // closing.
  accept();
}
