/*
 * Turns the user's choices into a split job and passes each outcome through showResult(), which
 * stores it in state_, feeds the preview callback and switches the apply button. Edits to numbers
 * and unit wait for the debounce_ timer, while radio buttons recompute at once. Small jobs run in
 * place and larger ones on the worker pool, where generation_ lets just the latest one report. The
 * constructor computes nothing: whoever opens the dialog sets the callbacks and then calls
 * recompute().
 */
#include "mainwindow/perimeter/DesmembrarAreaDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QFutureWatcher>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent>

#include <cmath>

#include "base/AppTheme.h"
#include "base/MrvdDoubleSpinBox.h"
#include "base/MrvdSpinBox.h"
#include "base/SemExcecao.h"
#include "base/WorkerPool.h"
#include "mainwindow/perimeter/AreaText.h"
#include "perimeter/PolygonSplitRings.h"

namespace {

// Caps the count field and also the number of parcels that a desired area may lead to.
constexpr int kMostParcels = 9999;

PolygonSplit::Result failure(const QString& message) {
  PolygonSplit::Result r;
  r.message = message;
  return r;
}

}  // namespace

DesmembrarAreaDialog::DesmembrarAreaDialog(const std::vector<QPointF>& ring, bool dark,
                                           QWidget* parent)
    : QDialog(parent), ring_(ring) {
  // Counted without the repeated closing point; recompute() uses it to estimate the work.
  vertices_ = PolygonSplit::stripClosingDuplicate(ring_).size();
  totalArea_ = PolygonSplit::polygonArea(ring_);
  setWindowTitle(QStringLiteral("Desmembrar Área"));
  setMinimumWidth(480);
  setAttribute(Qt::WA_DeleteOnClose);
  setStyleSheet(panelDialogStyleSheet(dark));
  auto* lay = new QVBoxLayout(this);

  auto* total = new QLabel(
      QStringLiteral("Área total da poligonal selecionada: %1").arg(fmtAreaHaM2(totalArea_)), this);
  total->setWordWrap(true);
  lay->addWidget(total);

  auto* kind = new QGroupBox(QStringLiteral("Tipo de divisão"), this);
  auto* kindLay = new QVBoxLayout(kind);
  equalParts = new QRadioButton(QStringLiteral("Dividir em número de partes iguais"), kind);
  byArea = new QRadioButton(QStringLiteral("Dividir por área desejada"), kind);
  equalParts->setChecked(true);
  kindLay->addWidget(equalParts);
  kindLay->addWidget(byArea);
  lay->addWidget(kind);

  auto* form = new QFormLayout;
  count = new MrvdSpinBox(this);
  count->setRange(2, kMostParcels);
  count->setValue(2);
  form->addRow(QStringLiteral("Quantidade de lotes/divisões:"), count);
  auto* areaRow = new QWidget(this);
  auto* areaLay = new QHBoxLayout(areaRow);
  areaLay->setContentsMargins(0, 0, 0, 0);
  area = new MrvdDoubleSpinBox(areaRow);
  area->setDecimals(4);
  area->setRange(0.0001, 1e12);
  // Half of the total, in hectares: 50000 m² / 20000 = 2.5 ha. A ring without area starts at 1.
  area->setValue(totalArea_ > 0 ? totalArea_ / 20000 : 1);
  area->setEnabled(false);
  unit = new QComboBox(areaRow);
  unit->addItem(QStringLiteral("ha"), QStringLiteral("ha"));
  unit->addItem(QStringLiteral("m²"), QStringLiteral("m2"));
  unit->setEnabled(false);
  areaLay->addWidget(area, 1);
  areaLay->addWidget(unit);
  form->addRow(QStringLiteral("Área desejada por parcela:"), areaRow);
  lay->addLayout(form);

  auto* sense = new QGroupBox(QStringLiteral("Sentido da divisão"), this);
  auto* senseLay = new QVBoxLayout(sense);
  horizontal = new QRadioButton(QStringLiteral("Horizontal"), sense);
  vertical = new QRadioButton(QStringLiteral("Vertical"), sense);
  manual = new QRadioButton(QStringLiteral("Informar ângulo manualmente"), sense);
  horizontal->setChecked(true);
  angle = new MrvdDoubleSpinBox(sense);
  angle->setDecimals(2);
  angle->setRange(0, 179.999);
  angle->setSuffix(QStringLiteral("°"));
  angle->setValue(0);
  angle->setEnabled(false);
  twoPoints =
      new QPushButton(QStringLiteral("Definir sentido clicando 2 pontos no desenho <<"), sense);
  twoPoints->setEnabled(false);
  for (QWidget* w : {static_cast<QWidget*>(horizontal), static_cast<QWidget*>(vertical),
                     static_cast<QWidget*>(manual), static_cast<QWidget*>(angle),
                     static_cast<QWidget*>(twoPoints)})
    senseLay->addWidget(w);
  lay->addWidget(sense);

  message = new QLabel(this);
  message->setWordWrap(true);
  message->setStyleSheet(QStringLiteral("color:#ff6b6b;"));
  lay->addWidget(message);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  applyButton = buttons->button(QDialogButtonBox::Ok);
  applyButton->setText(QStringLiteral("Aplicar"));
  lay->addWidget(buttons);

  debounce_ = new QTimer(this);
  debounce_->setSingleShot(true);
  connect(debounce_, &QTimer::timeout, this, [this] { recompute(); });
  // One connection covers both kinds, since the two buttons exclude each other and choosing the
  // other one toggles this one off.
  connect(equalParts, &QRadioButton::toggled, this, [this](bool on) {
    count->setEnabled(on);
    area->setEnabled(!on);
    unit->setEnabled(!on);
    optionsChanged();
  });
  connect(count, &QSpinBox::valueChanged, this, [this] { changed(); });
  connect(area, &QDoubleSpinBox::valueChanged, this, [this] { changed(); });
  connect(unit, &QComboBox::currentIndexChanged, this, [this] { changed(); });
  connect(angle, &QDoubleSpinBox::valueChanged, this, [this] { changed(); });
  for (QRadioButton* fixed : {horizontal, vertical})
    connect(fixed, &QRadioButton::toggled, this, [this](bool on) {
      // A switch toggles two buttons; ignoring the one going off leaves one recompute per switch.
      if (!on) return;
      angle->setEnabled(false);
      twoPoints->setEnabled(false);
      optionsChanged();
    });
  connect(manual, &QRadioButton::toggled, this, [this](bool on) {
    if (!on) return;
    angle->setEnabled(true);
    twoPoints->setEnabled(true);
    optionsChanged();
  });
  connect(twoPoints, &QPushButton::clicked, this, [this] {
    if (pickDirection) pickDirection();
  });
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { applyClicked(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Whatever is still pending or running stays unseen once the dialog is done.
  connect(this, &QDialog::finished, this, [this] {
    debounce_->stop();
    // A job still running in the pool then fails the generation test in recompute(), and its
    // result is dropped.
    ++generation_;
    computing_ = false;
    applyWhenReady_ = false;
  });
}

// Each edit restarts the timer, so a burst of typing leads to one calculation. It also withdraws a
// waiting "Aplicar", which was meant for the earlier values.
void DesmembrarAreaDialog::changed() {
  applyWhenReady_ = false;
  debounce_->start(recomputeDelayMs);
}

// A radio button is a single deliberate change, so there is no delay to wait out.
void DesmembrarAreaDialog::optionsChanged() {
  applyWhenReady_ = false;
  recompute();
}

// Degrees for the split functions. The angle field keeps its value while a fixed direction is
// chosen and counts again when manual is checked.
double DesmembrarAreaDialog::direction() const {
  if (horizontal->isChecked()) return 0;
  if (vertical->isChecked()) return 90;
  return angle->value();
}

void DesmembrarAreaDialog::setClickedDirection(double degrees) {
  {
    // With both signals blocked, neither the manual handler nor the timer starts a calculation of
    // its own; the recompute() below is the single one. The two setEnabled() calls stand in for
    // the blocked handler.
    const QSignalBlocker a(manual), b(angle);
    manual->setChecked(true);
    angle->setValue(degrees);
  }
  angle->setEnabled(true);
  twoPoints->setEnabled(true);
  recompute();
}

// Reads the fields, builds the job and runs it here or on the pool. Input that cannot be split
// ends in a failed result, which clears the preview and disables "Aplicar".
void DesmembrarAreaDialog::recompute() {
  debounce_->stop();
  ++recomputeCount;
  // Taken before the early returns, so that an invalid entry also outdates a job still running.
  const int generation = ++generation_;
  computing_ = false;
  const double dir = direction();
  // The job works on copies, so the worker thread touches no member or widget of the dialog.
  const std::vector<QPointF> ring = ring_;
  std::function<PolygonSplit::Result()> job;
  std::size_t parts = 0;
  if (equalParts->isChecked()) {
    const int n = count->value();
    parts = std::size_t(n);
    job = [ring, dir, n] {
      return PolygonSplitRings::oneRingPerPart(PolygonSplit::splitEqualParts(ring, dir, n), dir);
    };
  } else {
    // The splitter works in square metres: 1.5 ha becomes 15000.
    const double d =
        area->value() * (unit->currentData().toString() == QLatin1String("ha") ? 10000.0 : 1.0);
    if (d <= 1e-6) {
      showResult(failure(QStringLiteral("Informe uma área desejada maior que zero.")));
      return;
    }
    // The count of whole parcels is taken as a double: a tiny area on a large perimeter
    // would overflow an int.
    const double whole = std::floor(totalArea_ / d + 1e-9);
    std::vector<double> targets;
    if (whole > kMostParcels) {
      // Marks the count as too high without building the list of targets; the check below turns it
      // into the message.
      parts = kMostParcels + 1;
    } else if (whole < 1) {
      // A desired area larger than the perimeter gives a single parcel with the whole area.
      targets.push_back(totalArea_);
    } else {
      // The 1e-9 in the quotient keeps a division that should give 3 but yields 2.9999999999 from
      // losing a parcel. The rest can then be slightly negative, and the next test absorbs that.
      const int k = int(whole);
      const double rest = totalArea_ - k * d;
      targets.assign(std::size_t(k), d);
      // A rest of up to 1% of a parcel joins the last one instead of becoming a sliver. With d =
      // 3000, a total of 9020 gives 3000, 3000 and 3020, while 10500 gives three of 3000 and one
      // of 1500.
      if (rest <= 0.01 * d)
        targets.back() = d + rest;
      else
        targets.push_back(rest);
    }
    if (parts == 0) parts = targets.size();
    // Also catches 9999 whole parcels plus a rest, which makes 10000.
    if (parts > std::size_t(kMostParcels)) {
      showResult(failure(
          QStringLiteral("A área desejada daria mais de 9.999 parcelas; informe uma área maior.")));
      return;
    }
    job = [ring, dir, targets] {
      return PolygonSplitRings::oneRingPerPart(PolygonSplit::splitByDirection(ring, dir, targets),
                                               dir);
    };
  }
  // Parts times vertices stands for the cost. Up to the limit the result is there before this
  // method returns, so computing_ stays false.
  if (double(parts) * double(vertices_) <= kPoolWork) {
    showResult(job());
    return;
  }
  // state_ still holds the previous result from here on; this flag keeps applyClicked() from using
  // it.
  computing_ = true;
  message->setText(QStringLiteral("Calculando a divisão…"));
  applyButton->setEnabled(false);
  auto* watcher = new QFutureWatcher<PolygonSplit::Result>(this);
  // The watcher is released before the generation test, so outdated jobs free theirs too.
  connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
    watcher->deleteLater();
    if (generation != generation_) return;
    computing_ = false;
    showResult(watcher->result());
    // The click that had to wait is carried out now, with the flag cleared first so that it acts
    // once.
    if (applyWhenReady_) {
      applyWhenReady_ = false;
      applyClicked();
    }
  });
  // The future is set after the connection, so a job that ends quickly still reports. An error
  // text handed over by valorOu() becomes a failed result and is displayed like the others.
  watcher->setFuture(QtConcurrent::run(WorkerPool::shared(), [job] {
    return SemExcecao::valorOu(job, [](const QString& why) {
      return failure(QStringLiteral("Não foi possível calcular a divisão: %1.").arg(why));
    });
  }));
}

// Stores the result and brings message, preview and button in line with it. A failure sends an
// empty preview, so no division of earlier values stays on the drawing.
void DesmembrarAreaDialog::showResult(const PolygonSplit::Result& result) {
  state_ = result;
  if (result.ok) {
    // Parcels that a cut leaves in separate pieces are said before "Aplicar".
    message->setText(PolygonSplitRings::note(result));
    if (preview) preview(result.parts);
  } else {
    message->setText(result.message.isEmpty()
                         ? QStringLiteral("Não foi possível calcular a divisão com esses valores.")
                         : result.message);
    if (preview) preview({});
  }
  applyButton->setEnabled(result.ok);
}

void DesmembrarAreaDialog::applyClicked() {
  // A click within the delay after an edit would otherwise apply the result of the old values.
  if (debounce_->isActive()) recompute();
  // The recompute just above may have gone to the pool; the finished handler then calls this
  // method again.
  if (computing_) {
    applyWhenReady_ = true;
    return;
  }
  // The button can still be clicked after an edit whose recompute fails, so the result is tested
  // here too.
  if (!state_.ok || state_.parts.empty()) return;
  if (apply) apply(state_);
}
