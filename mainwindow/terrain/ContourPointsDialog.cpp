// The contour points dialog: the layer likely to hold the contours checked first, and the
// summary recounted after each change.
#include "mainwindow/terrain/ContourPointsDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "base/MrvdDoubleSpinBox.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/NumberTexts.h"

namespace {

const QString kTitle = QStringLiteral("Pontos com Cota das Curvas de Nível");

// Copies the vertices into the type the CotasCurvas functions take; the result is independent of
// the canvas and can be moved into a Contour.
CotasCurvas::Linha lineOf(const CadCanvas& c, std::size_t i) {
  const CadCanvas::Vertices& v = c.polylines[i];
  return CotasCurvas::Linha(v.begin(), v.end());
}

}  // namespace

// Elevation texts bucketed by position, so a line looks only at the texts near its box; the
// texts it gets keep the drawing's order, so the nearest-text winner is unchanged.
class ContourPointsDialog::TextGrid {
 public:
  // The reach is settled over all texts before any is bucketed, because cellOf divides by the cell
  // size taken from it. It is the largest of 3 and three times each height: heights 0.5 and 2 give
  // a reach and a cell of 6.
  explicit TextGrid(const QList<CotasCurvas::Texto>& t) : texts_(t) {
    for (const auto& x : t) reach_ = std::max(reach_, std::max(3.0, 3.0 * x.altura));
    cell_ = std::max(reach_, 1.0);
    for (int i = 0; i < t.size(); ++i)
      cells_[key(cellOf(t[i].posicao.x()), cellOf(t[i].posicao.y()))].append(i);
  }
  // Widens the line's box by the reach and returns the texts of every cell it touches. This is a
  // coarse filter that may include texts beyond the reach; the distance itself is left to
  // cotaPeloTexto.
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
    // Takes the cheaper walk: a box of 100 by 100 cells over 40 occupied buckets tests those 40
    // instead of looking up 10,000 keys. A very long line therefore costs no more than the number
    // of occupied buckets.
    if ((c1 - c0 + 1) * (r1 - r0 + 1) > cells_.size()) {
      for (auto it = cells_.begin(); it != cells_.end(); ++it) {
        // Undoes key(): the shift brings back the signed column, and the cast to qint32 restores
        // the sign of the row, so a low half of 0xffffffff reads as row -1.
        const qint64 c = it.key() >> 32, r = static_cast<qint32>(it.key() & 0xffffffff);
        if (c >= c0 && c <= c1 && r >= r0 && r <= r1) idx += it.value();
      }
    } else {
      for (qint64 c = c0; c <= c1; ++c)
        for (qint64 r = r0; r <= r1; ++r) idx += cells_.value(key(c, r));
    }
    // Indices were gathered bucket by bucket, in no useful order; ascending order is the order of
    // texts_.
    std::sort(idx.begin(), idx.end());
    for (int i : idx) out.append(texts_[i]);
    return out;
  }

 private:
  qint64 cellOf(double v) const {
    // floor, not truncation, so -0.5 falls in cell -1 and not in 0 together with 0.5. The clamp
    // keeps each index within 32 bits, as key() needs, and the cell count in near() within 64: at
    // most about 4e18.
    return static_cast<qint64>(std::floor(std::clamp(v / cell_, -1e9, 1e9)));
  }
  // Column in the high half, row in the low half. The row goes through quint32 so that a negative
  // one doesn't spread its sign bits over the column.
  static qint64 key(qint64 c, qint64 r) { return (c << 32) ^ static_cast<quint32>(r); }
  QList<CotasCurvas::Texto> texts_;
  QHash<qint64, QList<int>> cells_;
  double reach_ = 3.0, cell_ = 3.0;
};

// Reads the texts first, then picks the layer to check, builds the widgets and ends with one
// refresh(). That call needs grid_, convencao_ and all the widgets in place, so it stays last.
ContourPointsDialog::ContourPointsDialog(const CadCanvas& canvas, const QStringList& layers,
                                         const QHash<QString, int>& lineCount, QWidget* parent)
    : QDialog(parent), canvas_(canvas) {
  const CadCanvas* c = &canvas;
  QList<CotasCurvas::Texto> texts;
  for (std::size_t i = 0; i < c->textLabels.size(); ++i) {
    const CadCanvas::TextLabel& t = c->textLabels[i];
    // Texts that don't read as an elevation label are left out here, so they influence neither the
    // number convention nor the search beside a line.
    if (CotasCurvas::rotuloDeCota(t.text)) texts.append({t.text, QPointF(t.x, t.y), t.height});
  }
  // One reading for every label of the drawing, decided from all of them.
  convencao_ = CotasCurvas::convencaoDosTextos(texts);
  grid_ = std::make_unique<TextGrid>(texts);
  QString pre;
  {
    QHash<QString, int> withStored;
    for (std::size_t i = 0; i < c->polylines.size(); ++i)
      if (c->polylines[i].size() >= 2 && std::isfinite(LineRecords::elevation(*c, i)))
        ++withStored[c->objectLayer(static_cast<int>(i))];
    // Starting at 0 with a strict comparison, a layer without stored elevations is never picked
    // and a tie stays with the earlier layer: counts of 12, 40 and 40 choose the second.
    int best = 0;
    for (const QString& l : layers)
      if (withStored.value(l) > best) {
        best = withStored.value(l);
        pre = l;
      }
    // No line has a stored elevation in these layers, so the name decides: the first layer that
    // matches wins. The word boundaries around "cn" keep it from matching inside a longer word.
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

  setObjectName(QStringLiteral("curvasPontosDialog"));
  setWindowTitle(kTitle);
  setMinimumWidth(560);
  auto* v = new QVBoxLayout(this);
  auto* intro = new QLabel(
      QStringLiteral(
          "As Curvas de Nível e o MDT (Ferramentas › Curvas de Nível...) usam <b>pontos com "
          "cota</b>. Aqui as curvas de nível do desenho viram esses pontos."),
      this);
  intro->setWordWrap(true);
  intro->setTextFormat(Qt::RichText);
  v->addWidget(intro);
  auto* form = new QFormLayout;
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("curvasCamadas"));
  list_->setMaximumHeight(130);
  for (const QString& l : layers) {
    auto* it = new QListWidgetItem(QStringLiteral("%1  (%2 linhas)").arg(l).arg(lineCount.value(l)),
                                   list_);
    // The bare layer name travels with the item because its visible text also carries the line
    // count; refresh() compares this value with the canvas layers.
    it->setData(Qt::UserRole, l);
    it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
    it->setCheckState(l == pre ? Qt::Checked : Qt::Unchecked);
  }
  form->addRow(QStringLiteral("Camadas das curvas:"), list_);
  useTexts_ = new QCheckBox(
      QStringLiteral("Sem cota no arquivo: usar o texto de cota escrito junto da curva"), this);
  useTexts_->setObjectName(QStringLiteral("curvasUsarTextos"));
  useTexts_->setChecked(true);
  form->addRow(QString(), useTexts_);
  step_ = new MrvdDoubleSpinBox(this);
  step_->setObjectName(QStringLiteral("curvasPasso"));
  // The lower limit keeps the step that reaches the sampling above zero.
  step_->setRange(0.5, 200);
  step_->setDecimals(1);
  step_->setSuffix(QStringLiteral(" m"));
  step_->setValue(5);
  step_->setToolTip(QStringLiteral("Um ponto a cada X metros ao longo de cada curva"));
  form->addRow(QStringLiteral("Um ponto a cada:"), step_);
  v->addLayout(form);
  info_ = new QLabel(this);
  info_->setObjectName(QStringLiteral("curvasInfo"));
  info_->setWordWrap(true);
  info_->setTextFormat(Qt::RichText);
  v->addWidget(info_);
  auto* box = new QDialogButtonBox(this);
  generate_ = box->addButton(QStringLiteral("Gerar pontos"), QDialogButtonBox::AcceptRole);
  generate_->setObjectName(QStringLiteral("curvasGerar"));
  box->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
  v->addWidget(box);
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // Connected after the list is filled and the defaults are set, so building the dialog doesn't
  // trigger a recount for each item.
  connect(list_, &QListWidget::itemChanged, this, [this] { refresh(); });
  connect(useTexts_, &QCheckBox::toggled, this, [this] { refresh(); });
  connect(step_, &QDoubleSpinBox::valueChanged, this, [this] { refresh(); });
  refresh();
}

// Defined here, where TextGrid is a complete type; the unique_ptr in the header couldn't destroy
// it from the forward declaration alone.
ContourPointsDialog::~ContourPointsDialog() = default;

double ContourPointsDialog::step() const {
  return step_->value();
}

// Rebuilds contours_ from nothing on every change, and the summary and the button state come from
// the same pass. What the caller reads after accepting is thus the last choice shown.
void ContourPointsDialog::refresh() {
  const CadCanvas* c = &canvas_;
  QSet<QString> checked;
  for (int i = 0; i < list_->count(); ++i)
    if (list_->item(i)->checkState() == Qt::Checked)
      checked.insert(list_->item(i)->data(Qt::UserRole).toString());
  contours_.clear();
  int lines = 0, fromFile = 0, fromText = 0;
  long long samples = 0;
  // Sentinels that the first contour replaces; the text below shows them only when contours_ isn't
  // empty.
  double lo = 1e300, hi = -1e300;
  for (std::size_t i = 0; i < c->polylines.size(); ++i) {
    if (c->polylines[i].size() < 2 || !checked.contains(c->objectLayer(static_cast<int>(i))))
      continue;
    ++lines;
    Contour k;
    k.vertices = lineOf(*c, i);
    // A stored elevation wins over any text nearby; a non-finite value means the line has none,
    // and the text is tried if the box is checked.
    if (std::isfinite(LineRecords::elevation(*c, i))) {
      k.elevation = LineRecords::elevation(*c, i);
      k.source = 1;
      ++fromFile;
    } else if (useTexts_->isChecked() &&
               CotasCurvas::cotaPeloTexto(k.vertices, grid_->near(k.vertices), 3.0, &k.elevation,
                                          convencao_)) {
      k.source = 2;
      ++fromText;
    } else {
      // The line is already in `lines` but gets no contour, which is how it ends up in the "sem
      // cota" count.
      continue;
    }
    // Runs the same sampling at the same step as the command that creates the points, so the total
    // shown is the number it will generate. Done before the move below empties the vertices.
    samples += static_cast<long long>(CotasCurvas::amostrar(k.vertices, step_->value()).size());
    lo = std::min(lo, k.elevation);
    hi = std::max(hi, k.elevation);
    contours_.push_back(std::move(k));
  }
  QString s = QStringLiteral(
                  "<b>%1 curva(s)</b> nas camadas marcadas · <b>%2</b> com cota do arquivo · "
                  "<b>%3</b> pelo "
                  "texto de cota")
                  .arg(lines)
                  .arg(fromFile)
                  .arg(fromText);
  // For example, 10 lines with 6 elevations from the file and 3 from texts leave 1 out.
  const int left = lines - fromFile - fromText;
  if (left >= 1)
    s += QStringLiteral(" · <span style='color:#ffb84d'>%1 sem cota (ficam de fora)</span>")
             .arg(left);
  if (contours_.empty() && lines >= 1)
    s += QStringLiteral(
        "<br><span style='color:#ff6b6b'>Nenhuma curva com cota. Abra o arquivo original das "
        "curvas (DXF com "
        "elevação ou SHP com o campo COTA/ELEV) ou escreva as cotas como texto junto das "
        "curvas.</span>");
  if (!contours_.empty())
    s += QStringLiteral("<br>Cotas de %1 a %2 m → <b>%3 pontos</b>")
             .arg(brGrouped(lo, 2), brGrouped(hi, 2))
             .arg(samples);
  info_->setText(s);
  // With nothing to generate the accept button is off, so the user can't confirm an empty choice.
  generate_->setEnabled(!contours_.empty());
}
