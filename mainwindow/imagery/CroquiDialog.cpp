// The location sketch dialog: its rows, the loader of imagery and the buttons that use it.
#include "mainwindow/imagery/CroquiDialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <memory>

#include "base/AppInfo.h"
#include "base/AppTheme.h"
#include "base/MrvdMsg.h"
#include "base/MrvdSpinBox.h"
#include "imagery/Croqui.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/NumberTexts.h"
#include "mainwindow/imagery/CroquiPreviewWidget.h"

namespace {

// Copied by value into the callbacks. Each pointer turns null when its widget is destroyed, so a
// callback that runs late tests the ones it needs.
struct SketchWidgets {
  QPointer<CroquiPreviewWidget> preview;
  QPointer<QLabel> status;
  QPointer<QPushButton> insert;
  QPointer<QProgressBar> progress;
  QPointer<QPushButton> more;
  QPointer<QPushButton> sharper;
};

// Degrees of longitude per pixel of the sharpest layer covering at least a quarter of v.
double sharpestCovering(const CroquiPreviewWidget& p, const QRectF& v) {
  // Stays 0 while no layer qualifies; viewChanged reads that as no reason to highlight the button.
  double best = 0;
  const double area = v.width() * v.height();
  for (const auto& l : p.layers) {
    const QRectF common = l.bounds.intersected(v);
    // With an empty view the coverage cannot be judged, so the test is skipped and each layer
    // counts.
    if (area > 0 && common.width() * common.height() < 0.25 * area) continue;
    const double r = l.bounds.width() / std::max(1, l.image.width());
    if (best <= 0 || r < best) best = r;
  }
  return best;
}

// Enter in the label field adds the label and goes no further: the dialog's default button
// would otherwise insert the sketch and close the dialog at the same keystroke.
class EnterAddsLabel : public QObject {
 public:
  // The field it watches is given as parent, so the filter is destroyed together with it.
  EnterAddsLabel(QObject* parent, std::function<void()> add)
      : QObject(parent), add_(std::move(add)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        add_();
        // Returning true ends the event here, so neither the field nor the dialog sees the key.
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> add_;
};

}  // namespace

// Builds the rows, hands the preview its loader and wires the buttons. Nothing is fetched before
// start() runs that loader.
CroquiDialog::CroquiDialog(const std::vector<QPointF>& perimeter, int zone, bool darkTheme,
                           QNetworkAccessManager* network, QWidget* parent)
    : QDialog(parent) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Croqui de Localização — ") + AppInfo::nomeVersao());
  setMinimumSize(700, 660);
  setStyleSheet(panelDialogStyleSheet(darkTheme));
  auto* layout = new QVBoxLayout(this);
  auto* preview = new CroquiPreviewWidget;
  preview_ = preview;
  layout->addWidget(preview, 1);

  auto* row2 = new QHBoxLayout;
  row2->addWidget(new QLabel(QStringLiteral("Tipo de mapa:")));
  auto* mapType = new QComboBox;
  mapType->addItems({QStringLiteral("Satélite"), QStringLiteral("Mapa (ruas)")});
  row2->addWidget(mapType);
  auto* more = new QPushButton(QStringLiteral("Mostrar Mais Ao Redor"));
  more->setToolTip(
      QStringLiteral("Amplia a área buscada ao redor do imóvel — útil para incluir a cidade "
                     "mais próxima como referência"));
  // This button, the sharper one and the insert button start disabled. The first two come back
  // after a fetch of either outcome, the insert button after the first success.
  more->setEnabled(false);
  auto* sharper = new QPushButton(QStringLiteral("Carregar Nitidez"));
  sharper->setToolTip(
      QStringLiteral("Baixa uma imagem mais nítida só da área visível agora (zoom e arrasto "
                     "não baixam nada sozinhos)"));
  sharper->setEnabled(false);
  row2->addWidget(more);
  row2->addWidget(sharper);
  row2->addStretch();
  layout->addLayout(row2);

  auto* status = new QLabel(QStringLiteral("SIRGAS 2000 / UTM %1S — buscando imagem...").arg(zone));
  status->setTextFormat(Qt::PlainText);  // the service's error sentences land here
  status->setStyleSheet(QStringLiteral("color:%1;").arg(mutedCaptionColor(darkTheme)));
  status->setWordWrap(true);
  layout->addWidget(status);

  auto* progress = new QProgressBar;
  // An equal minimum and maximum make the bar a moving busy sign, as the share already downloaded
  // is not known.
  progress->setRange(0, 0);
  progress->setTextVisible(false);
  progress->setFixedHeight(4);
  progress->setStyleSheet(
      (MrvdMsg::darkTheme() ? QStringLiteral("QProgressBar{background:#1a1f24;")
                            : QStringLiteral("QProgressBar{background:#d6d6d6;")) +
      QStringLiteral("border:none;border-radius:2px;} "
                     "QProgressBar::chunk{background:#3794ff;border-radius:2px;}"));
  layout->addWidget(progress);

  auto* row5 = new QHBoxLayout;
  auto* text = new QLineEdit;
  text->setPlaceholderText(QStringLiteral("Texto da anotação (ex.: nome da rodovia, cidade...)"));
  text->setToolTip(
      QStringLiteral("Depois de adicionado: arraste com o botão esquerdo para reposicionar, "
                     "clique com o botão direito para apagar"));
  auto* size = new MrvdSpinBox;
  size->setRange(6, 72);
  size->setValue(14);
  size->setSuffix(QStringLiteral(" pt"));
  size->setToolTip(QStringLiteral("Tamanho da fonte"));
  auto* addText = new QPushButton(QStringLiteral("Adicionar Texto"));
  row5->addWidget(text, 1);
  row5->addWidget(size);
  row5->addWidget(addText);
  layout->addLayout(row5);

  auto* row6 = new QHBoxLayout;
  row6->addStretch();
  auto* close = new QPushButton(QStringLiteral("Fechar"));
  auto* insert = new QPushButton(QStringLiteral("Inserir no Desenho"));
  // Enter elsewhere in the dialog may trigger this button, which is why the label field needs its
  // own key filter.
  insert->setDefault(true);
  insert->setEnabled(false);
  row6->addWidget(close);
  row6->addWidget(insert);
  layout->addLayout(row6);

  // Kept in degrees; the preview works out its place on screen at each paint, once a base image
  // exists.
  preview->perimeter = perimeter;
  preview->update();

  const SketchWidgets widgets{preview, status, insert, progress, more, sharper};
  QPointer<QNetworkAccessManager> net(network);
  // The preview owns the loader and the loader holds just a guarded pointer back, so there is no
  // cycle of ownership that would keep either alive.
  preview->loader = std::make_shared<CroquiPreviewWidget::Loader>(
      [widgets, zone, net](const QRectF& box, CroquiPreviewWidget::LoadMode mode,
                           Croqui::MapType type) {
        // Both fetch buttons are off while a request is out, so a second click cannot queue
        // another one.
        if (widgets.progress) widgets.progress->show();
        if (widgets.more) widgets.more->setEnabled(false);
        if (widgets.sharper) widgets.sharper->setEnabled(false);
        Croqui::fetchSatelliteImage(
            net.data(), box, {}, type, [widgets, zone, box, mode](Croqui::Result r) {
              // Done before the outcome is looked at, so that the buttons also return after a
              // failed fetch.
              if (widgets.progress) widgets.progress->hide();
              if (widgets.more) widgets.more->setEnabled(true);
              if (widgets.sharper) widgets.sharper->setEnabled(true);
              // The answer may arrive after the dialog was closed; there is then nothing left to
              // update.
              if (!widgets.preview || !widgets.status) return;
              // A failure changes the status text and leaves the layers already shown as they
              // were.
              if (!r.ok) {
                widgets.status->setText(r.error);
                // Without a first picture nothing is loading any more: the area says so.
                if (widgets.preview->baseImage.isNull()) {
                  widgets.preview->emptyText = QStringLiteral(
                      "Não foi possível baixar a imagem de satélite (o motivo está abaixo). "
                      "Feche e rode o comando de novo para tentar outra vez.");
                  widgets.preview->update();
                }
                return;
              }
              // The picture is placed at the requested box, which is taken as its exact geographic
              // extent.
              if (!r.image.isNull() && box.width() > 0 && box.height() > 0)
                widgets.preview->setImage(r.image, box, mode);
              if (widgets.insert) widgets.insert->setEnabled(true);
              widgets.status->setText(
                  QStringLiteral("SIRGAS 2000 / UTM %1S — resolução aproximada %2 m/pixel (imagem: "
                                 "%3%4) — zoom e "
                                 "arrasto não baixam nada; use os botões acima para buscar mais")
                      .arg(zone)
                      .arg(brGrouped(r.metersPerPixel, 2), r.provider,
                           r.fromCache ? QStringLiteral(", do cache") : QString()));
            });
      });

  // The handlers lock this for the time of one call, so the preview stays the loader's lasting
  // owner.
  std::weak_ptr<CroquiPreviewWidget::Loader> weakLoader = preview->loader;
  QPointer<QComboBox> typeBox(mapType);
  auto selectedType = [typeBox] {
    return typeBox && typeBox->currentIndex() == 1 ? Croqui::EsriStreets : Croqui::EsriImagery;
  };
  connect(mapType, &QComboBox::currentIndexChanged, this, [widgets, weakLoader](int i) {
    auto load = weakLoader.lock();
    // Without a base image there is no box to fetch again, so the change of type starts nothing by
    // itself.
    if (!load || !widgets.preview || widgets.preview->baseImage.isNull()) return;
    if (widgets.status) widgets.status->setText(QStringLiteral("Buscando imagem..."));
    (*load)(widgets.preview->baseBounds, CroquiPreviewWidget::Replace,
            i == 1 ? Croqui::EsriStreets : Croqui::EsriImagery);
  });
  connect(more, &QPushButton::clicked, this, [widgets, weakLoader, selectedType] {
    auto load = weakLoader.lock();
    if (!load || !widgets.preview || widgets.preview->baseImage.isNull()) return;
    const QPointF centre = widgets.preview->viewCentre();
    const QRectF v = widgets.preview->visibleBounds();
    const QRectF b = widgets.preview->baseBounds;
    // Three times the view, but at least one and a half times the base, so the new box outgrows
    // the base even when zoomed far in. With a base 0.02 wide and a view of 0.004 the result is
    // 0.03, not 0.012. The larger box then becomes the base in setImage().
    const double bw = std::max(3 * v.width(), 1.5 * b.width());
    const double bh = std::max(3 * v.height(), 1.5 * b.height());
    const QRectF box = MainWindow::fitGeographicBoundsToAspect(
        QRectF(centre.x() - bw / 2, centre.y() - bh / 2, bw, bh), kSketchAspect);
    if (widgets.status) widgets.status->setText(QStringLiteral("Buscando imagem..."));
    (*load)(box, CroquiPreviewWidget::Add, selectedType());
  });
  connect(sharper, &QPushButton::clicked, this, [widgets, weakLoader, selectedType] {
    auto load = weakLoader.lock();
    if (!load || !widgets.preview || widgets.preview->baseImage.isNull()) return;
    const QRectF v = widgets.preview->visibleBounds();
    // The view has no area when the user has dragged the base image fully off screen.
    if (!(v.width() > 0) || !(v.height() > 0)) return;
    // 15% more on each side makes the box 1.3 times the view, so a short drag still stays on the
    // sharper picture.
    const QRectF grown =
        v.adjusted(-0.15 * v.width(), -0.15 * v.height(), 0.15 * v.width(), 0.15 * v.height());
    const QRectF box = MainWindow::fitGeographicBoundsToAspect(grown, kSketchAspect);
    if (widgets.status)
      widgets.status->setText(QStringLiteral("Buscando imagem mais nítida da área visível..."));
    (*load)(box, CroquiPreviewWidget::Add, selectedType());
  });
  // Called after a wheel step and at the end of a pan. It outlines the button when one pixel of
  // the sharpest covering layer spreads over more than 1.5 screen pixels: for a layer of 0.000015
  // degrees per pixel, once the screen goes below 0.00001.
  preview->viewChanged = [widgets] {
    if (!widgets.sharper || !widgets.preview) return;
    const CroquiPreviewWidget& p = *widgets.preview;
    QString style;
    if (!p.layers.empty()) {
      const double o = sharpestCovering(p, p.visibleBounds());
      if (o > 0 && p.currentDegreesPerPixel() < o / 1.5)
        style = QStringLiteral("QPushButton{border:1px solid #3794ff;}");
    }
    // An empty style takes the outline away again.
    widgets.sharper->setStyleSheet(style);
  };

  QPointer<QLineEdit> textField(text);
  QPointer<QSpinBox> sizeBox(size);
  auto addLabel = [widgets, textField, sizeBox] {
    if (!widgets.preview || !textField || !sizeBox) return;
    // addAnnotation() ignores blank text and an absent picture without a word. The count shows
    // whether a label was really added, and the typed text is cleared just in that case.
    const std::size_t before = widgets.preview->annotations.size();
    widgets.preview->addAnnotation(textField->text(), sizeBox->value());
    if (widgets.preview->annotations.size() > before) textField->clear();
  };
  connect(addText, &QPushButton::clicked, this, addLabel);
  text->installEventFilter(new EnterAddsLabel(text, addLabel));
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  connect(insert, &QPushButton::clicked, this, [this, widgets] {
    if (!widgets.preview || widgets.preview->baseImage.isNull()) return;
    // Composed before closing, while the preview still has its layers and its view.
    const QPixmap sketch = widgets.preview->flattenedImage();
    // Closing only schedules the deletion, so the signal can still be emitted from this object.
    // The dialog is out of the way when the receiver asks for the frame.
    this->close();
    emit insertRequested(sketch);
  });
}

void CroquiDialog::start(const QRectF& search) {
  // Shown first, then loaded in Reset mode, which keeps no earlier view. The satellite type
  // matches the first entry of the map type box.
  show();
  (*preview_->loader)(search, CroquiPreviewWidget::Reset, Croqui::EsriImagery);
}
