// "Pontos com Cota das Curvas de Nível": survey points with elevation sampled along the
// drawing's contour lines, the elevation stored by the import or read from a nearby text.
#include "base/MrvdMsg.h"
#include "canvas/CadCanvas.h"
#include "gis/CotasCurvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/NumberTexts.h"
#include "mainwindow/terrain/ToolLayer.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

const QString kTitle = QStringLiteral("Pontos com Cota das Curvas de Nível");
const QString kLayer = QStringLiteral("CURVAS - PONTOS COM COTA");

// Elevation texts bucketed by position, so a line looks only at the texts near its box; the
// texts it gets keep the drawing's order, so the nearest-text winner is unchanged.
class TextGrid {
 public:
  explicit TextGrid(const QList<CotasCurvas::Texto>& t) : texts_(t) {
    for (const auto& x : t) reach_ = std::max(reach_, std::max(3.0, 3.0 * x.altura));
    cell_ = std::max(reach_, 1.0);
    for (int i = 0; i < t.size(); ++i)
      cells_[key(cellOf(t[i].posicao.x()), cellOf(t[i].posicao.y()))].append(i);
  }
  QList<CotasCurvas::Texto> near(const CotasCurvas::Linha& line) const {
    QList<CotasCurvas::Texto> out;
    if (texts_.isEmpty() || line.empty()) return out;
    double x0 = line[0].x(), x1 = x0, y0 = line[0].y(), y1 = y0;
    for (const QPointF& p : line) {
      x0 = std::min(x0, p.x());
      x1 = std::max(x1, p.x());
      y0 = std::min(y0, p.y());
      y1 = std::max(y1, p.y());
    }
    const qint64 c0 = cellOf(x0 - reach_), c1 = cellOf(x1 + reach_), r0 = cellOf(y0 - reach_),
                 r1 = cellOf(y1 + reach_);
    QList<int> idx;
    if ((c1 - c0 + 1) * (r1 - r0 + 1) > cells_.size()) {
      for (auto it = cells_.begin(); it != cells_.end(); ++it) {
        const qint64 c = it.key() >> 32, r = static_cast<qint32>(it.key() & 0xffffffff);
        if (c >= c0 && c <= c1 && r >= r0 && r <= r1) idx += it.value();
      }
    } else {
      for (qint64 c = c0; c <= c1; ++c)
        for (qint64 r = r0; r <= r1; ++r) idx += cells_.value(key(c, r));
    }
    std::sort(idx.begin(), idx.end());
    for (int i : idx) out.append(texts_[i]);
    return out;
  }

 private:
  qint64 cellOf(double v) const {
    return static_cast<qint64>(std::floor(std::clamp(v / cell_, -1e9, 1e9)));
  }
  static qint64 key(qint64 c, qint64 r) { return (c << 32) ^ static_cast<quint32>(r); }
  QList<CotasCurvas::Texto> texts_;
  QHash<qint64, QList<int>> cells_;
  double reach_ = 3.0, cell_ = 3.0;
};

struct Curva {
  CotasCurvas::Linha vertices;
  double elevation = 0;
  int source = 0;
};

}  // namespace

void MainWindow::contourPoints() {
  CadCanvas* c = canvas();
  if (!c) {
    MrvdMsg::warning(this, kTitle, QStringLiteral("Abra um desenho primeiro."));
    return;
  }
  QStringList layers;
  QHash<QString, int> lineCount;
  for (std::size_t i = 0; i < c->polylines.size(); ++i) {
    if (c->polylines[i].size() < 2) continue;
    const QString l = c->objectLayer(static_cast<int>(i));
    if (!lineCount.contains(l)) layers << l;
    ++lineCount[l];
  }
  if (layers.isEmpty()) {
    MrvdMsg::warning(
        this, kTitle,
        QStringLiteral(
            "O desenho não tem linhas. Abra o DXF/DWG ou importe o SHP das curvas de nível."));
    return;
  }
  const QJsonObject stored = c->extraData.value(QStringLiteral("cotasCurvas")).toObject();
  QList<CotasCurvas::Texto> texts;
  for (std::size_t i = 0; i < c->textLabels.size(); ++i) {
    const CadCanvas::TextLabel& t = c->textLabels[i];
    if (CotasCurvas::numeroDoTexto(t.text)) texts.append({t.text, QPointF(t.x, t.y), t.height});
  }
  const TextGrid grid(texts);
  auto lineOf = [c](std::size_t i) {
    const CadCanvas::Vertices& v = c->polylines[i];
    return CotasCurvas::Linha(v.begin(), v.end());
  };
  QString pre;
  {
    QHash<QString, int> withStored;
    for (std::size_t i = 0; i < c->polylines.size(); ++i)
      if (c->polylines[i].size() >= 2 && CotasCurvas::cotaGuardada(stored, lineOf(i)))
        ++withStored[c->objectLayer(static_cast<int>(i))];
    int best = 0;
    for (const QString& l : layers)
      if (withStored.value(l) > best) {
        best = withStored.value(l);
        pre = l;
      }
    if (pre.isEmpty()) {
      static const QRegularExpression re(
          QStringLiteral("curva|contour|\\bcn\\b|nivel|nível|mestra|intermedi"),
          QRegularExpression::CaseInsensitiveOption);
      for (const QString& l : layers)
        if (re.match(l).hasMatch()) {
          pre = l;
          break;
        }
    }
  }

  QDialog dlg(this);
  dlg.setObjectName(QStringLiteral("curvasPontosDialog"));
  dlg.setWindowTitle(kTitle);
  dlg.setMinimumWidth(560);
  auto* v = new QVBoxLayout(&dlg);
  auto* intro = new QLabel(
      QStringLiteral(
          "As ferramentas de relevo (Curvas de Nível, MDT, Corte e Aterro, Perfil, Declividade, "
          "Hipsometria, Dodu) usam "
          "<b>pontos com cota</b>. Aqui as curvas de nível do desenho viram esses pontos."),
      &dlg);
  intro->setWordWrap(true);
  intro->setTextFormat(Qt::RichText);
  v->addWidget(intro);
  auto* form = new QFormLayout;
  auto* list = new QListWidget(&dlg);
  list->setObjectName(QStringLiteral("curvasCamadas"));
  list->setMaximumHeight(130);
  for (const QString& l : layers) {
    auto* it =
        new QListWidgetItem(QStringLiteral("%1  (%2 linhas)").arg(l).arg(lineCount.value(l)), list);
    it->setData(Qt::UserRole, l);
    it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
    it->setCheckState(l == pre ? Qt::Checked : Qt::Unchecked);
  }
  form->addRow(QStringLiteral("Camadas das curvas:"), list);
  auto* useTexts = new QCheckBox(
      QStringLiteral("Sem cota no arquivo: usar o texto de cota escrito junto da curva"), &dlg);
  useTexts->setObjectName(QStringLiteral("curvasUsarTextos"));
  useTexts->setChecked(true);
  form->addRow(QString(), useTexts);
  auto* step = new QDoubleSpinBox(&dlg);
  step->setObjectName(QStringLiteral("curvasPasso"));
  step->setRange(0.5, 200);
  step->setDecimals(1);
  step->setSuffix(QStringLiteral(" m"));
  step->setValue(5);
  step->setToolTip(QStringLiteral("Um ponto a cada X metros ao longo de cada curva"));
  form->addRow(QStringLiteral("Um ponto a cada:"), step);
  v->addLayout(form);
  auto* info = new QLabel(&dlg);
  info->setObjectName(QStringLiteral("curvasInfo"));
  info->setWordWrap(true);
  info->setTextFormat(Qt::RichText);
  v->addWidget(info);
  auto* box = new QDialogButtonBox(&dlg);
  QPushButton* gerar = box->addButton(QStringLiteral("Gerar pontos"), QDialogButtonBox::AcceptRole);
  gerar->setObjectName(QStringLiteral("curvasGerar"));
  box->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
  v->addWidget(box);
  connect(box, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);

  std::vector<Curva> curvas;
  auto refresh = [&] {
    QSet<QString> checked;
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->checkState() == Qt::Checked)
        checked.insert(list->item(i)->data(Qt::UserRole).toString());
    curvas.clear();
    int lines = 0, fromFile = 0, fromText = 0;
    long long samples = 0;
    double lo = 1e300, hi = -1e300;
    for (std::size_t i = 0; i < c->polylines.size(); ++i) {
      if (c->polylines[i].size() < 2 || !checked.contains(c->objectLayer(static_cast<int>(i))))
        continue;
      ++lines;
      Curva k;
      k.vertices = lineOf(i);
      if (CotasCurvas::cotaGuardada(stored, k.vertices, &k.elevation)) {
        k.source = 1;
        ++fromFile;
      } else if (useTexts->isChecked() &&
                 CotasCurvas::cotaPeloTexto(k.vertices, grid.near(k.vertices), 3.0, &k.elevation)) {
        k.source = 2;
        ++fromText;
      } else {
        continue;
      }
      samples += static_cast<long long>(CotasCurvas::amostrar(k.vertices, step->value()).size());
      lo = std::min(lo, k.elevation);
      hi = std::max(hi, k.elevation);
      curvas.push_back(std::move(k));
    }
    QString s = QStringLiteral(
                    "<b>%1 curva(s)</b> nas camadas marcadas · <b>%2</b> com cota do arquivo · "
                    "<b>%3</b> pelo "
                    "texto de cota")
                    .arg(lines)
                    .arg(fromFile)
                    .arg(fromText);
    const int left = lines - fromFile - fromText;
    if (left >= 1)
      s += QStringLiteral(" · <span style='color:#ffb84d'>%1 sem cota (ficam de fora)</span>")
               .arg(left);
    if (curvas.empty() && lines >= 1)
      s += QStringLiteral(
          "<br><span style='color:#ff6b6b'>Nenhuma curva com cota. Abra o arquivo original das "
          "curvas (DXF com "
          "elevação ou SHP com o campo COTA/ELEV) ou escreva as cotas como texto junto das "
          "curvas.</span>");
    if (!curvas.empty())
      s += QStringLiteral("<br>Cotas de %1 a %2 m → <b>%3 pontos</b>")
               .arg(brGrouped(lo, 2), brGrouped(hi, 2))
               .arg(samples);
    info->setText(s);
    gerar->setEnabled(!curvas.empty());
  };
  connect(list, &QListWidget::itemChanged, &dlg, refresh);
  connect(useTexts, &QCheckBox::toggled, &dlg, refresh);
  connect(step, &QDoubleSpinBox::valueChanged, &dlg, refresh);
  refresh();
  if (dlg.exec() != QDialog::Accepted || curvas.empty()) {
    focusCommandLine();
    return;
  }
  // The points first: the layer is rebuilt only when there is something to put on it.
  const double passo = step->value();
  std::vector<CadCanvas::SurveyPoint> pts;
  int n = 0;
  for (const Curva& k : curvas)
    for (const QPointF& p : CotasCurvas::amostrar(k.vertices, passo)) {
      CadCanvas::SurveyPoint sp;
      sp.name = QStringLiteral("CN%1").arg(++n);
      sp.x = p.x();
      sp.y = p.y();
      sp.elevation = k.elevation;
      sp.markerSize = std::max(0.05, 0.04 * passo);
      sp.textHeight = 0.1;
      sp.layer = kLayer;
      sp.showName = false;
      sp.showElevation = false;
      sp.color = QColor(QStringLiteral("#c8a165"));
      pts.push_back(sp);
    }
  if (pts.empty()) return;
  if (!replaceToolLayerPoints(this, *c, kTitle, kLayer, QStringLiteral("CN"),
                              QColor(QStringLiteral("#c8a165")), pts)) {
    focusCommandLine();
    return;
  }
  refreshLayers();
  appendCommand(
      QStringLiteral(
          "Curvas de nível → %1 ponto(s) com cota na camada %2 (um a cada %3 m). Já valem para "
          "Curvas de Nível, MDT, Zedurizure e Dodu.")
          .arg(pts.size())
          .arg(kLayer, brGrouped(passo, 1)));
}
