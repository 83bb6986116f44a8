// GC: the location sketch. The user clicks the property's perimeter, confirms the zone,
// refines and labels the imagery around it in a dialog that does not block the window,
// then clicks the frame the sketch fills; it is also saved as a 300-DPI PNG beside the
// drawing. Requests run on the window's network manager; every handler reaches the dialog
// only through guarded pointers, since the user may close it while a request is out.
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "base/AppInfo.h"
#include "base/AppTheme.h"
#include "base/MrvdMsg.h"
#include "canvas/CadCanvas.h"
#include "imagery/Croqui.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/NumberTexts.h"
#include "mainwindow/UtmZone.h"
#include "mainwindow/imagery/CroquiPreviewWidget.h"

namespace {

constexpr double kSketchAspect = 1.4315371542548538;

struct SketchWidgets {
  QPointer<CroquiPreviewWidget> preview;
  QPointer<QLabel> status;
  QPointer<QPushButton> insert;
  QPointer<QProgressBar> progress;
  QPointer<QPushButton> more;
  QPointer<QPushButton> sharper;
};

QRectF boundingBoxOf(const std::vector<QPointF>& points) {
  double x0 = points.front().x(), x1 = x0, y0 = points.front().y(), y1 = y0;
  for (const QPointF& p : points) {
    x0 = std::min(x0, p.x());
    x1 = std::max(x1, p.x());
    y0 = std::min(y0, p.y());
    y1 = std::max(y1, p.y());
  }
  return QRectF(x0, y0, x1 - x0, y1 - y0);
}

// Degrees of longitude per pixel of the sharpest layer covering at least a quarter of v.
double sharpestCovering(const CroquiPreviewWidget& p, const QRectF& v) {
  double best = 0;
  const double area = v.width() * v.height();
  for (const auto& l : p.layers) {
    const QRectF common = l.bounds.intersected(v);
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
  EnterAddsLabel(QObject* parent, std::function<void()> add)
      : QObject(parent), add_(std::move(add)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        add_();
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> add_;
};

}  // namespace

void MainWindow::activateCroqui() {
  CadCanvas* c = canvas();
  if (!c) return;
  lastCommand = QStringLiteral("CROQUI");
  appendCommand(QStringLiteral("Gerar Croqui — clique no perímetro do imóvel"));
  QPointer<MainWindow> self(this);
  c->startPolylinePick(
      [self](const std::vector<QPointF>& vertices, const QPointF&) {
        if (!self) return;
        MainWindow* w = self;
        if (vertices.size() < 3) {
          w->appendCommand(QStringLiteral(
              "Gerar Croqui — o perímetro clicado precisa ter pelo menos 3 vértices"));
          w->focusCommandLine();
          return;
        }
        const int zone =
            pickUtmZone(w, QStringLiteral("Gerar Croqui — confirmar fuso"),
                        QStringLiteral("Fuso do perímetro selecionado:"), savedUtmZone());
        if (!self) return;
        if (zone <= 0) {
          w->focusCommandLine();
          return;
        }
        w->setDrawingUtmZone(zone);
        std::vector<QPointF> geo;
        geo.reserve(vertices.size());
        for (const QPointF& v : vertices) geo.push_back(utmSouthToGeographic(v, zone));
        const QRectF search = computeCroquiSearchBounds(boundingBoxOf(geo), kSketchAspect);

        auto* dialog = new QDialog(w);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowTitle(QStringLiteral("Croqui de Localização — ") + AppInfo::nomeVersao());
        dialog->setMinimumSize(700, 660);
        dialog->setStyleSheet(panelDialogStyleSheet(w->darkTheme));
        auto* layout = new QVBoxLayout(dialog);
        auto* preview = new CroquiPreviewWidget;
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

        auto* status =
            new QLabel(QStringLiteral("SIRGAS 2000 / UTM %1S — buscando imagem...").arg(zone));
        status->setTextFormat(Qt::PlainText);  // the service's error sentences land here
        status->setStyleSheet(QStringLiteral("color:%1;").arg(mutedCaptionColor(w->darkTheme)));
        status->setWordWrap(true);
        layout->addWidget(status);

        auto* progress = new QProgressBar;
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
        text->setPlaceholderText(
            QStringLiteral("Texto da anotação (ex.: nome da rodovia, cidade...)"));
        text->setToolTip(
            QStringLiteral("Depois de adicionado: arraste com o botão esquerdo para reposicionar, "
                           "clique com o botão direito para apagar"));
        auto* size = new QSpinBox;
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
        insert->setDefault(true);
        insert->setEnabled(false);
        row6->addWidget(close);
        row6->addWidget(insert);
        layout->addLayout(row6);

        preview->perimeter = geo;
        preview->update();
        dialog->show();

        const SketchWidgets widgets{preview, status, insert, progress, more, sharper};
        QPointer<QNetworkAccessManager> net(w->networkManager);
        preview->loader = std::make_shared<CroquiPreviewWidget::Loader>(
            [self, widgets, zone, net](const QRectF& box, CroquiPreviewWidget::LoadMode mode,
                                       Croqui::MapType type) {
              if (widgets.progress) widgets.progress->show();
              if (widgets.more) widgets.more->setEnabled(false);
              if (widgets.sharper) widgets.sharper->setEnabled(false);
              Croqui::fetchSatelliteImage(
                  net.data(), box, {}, type, [widgets, zone, box, mode](Croqui::Result r) {
                    if (widgets.progress) widgets.progress->hide();
                    if (widgets.more) widgets.more->setEnabled(true);
                    if (widgets.sharper) widgets.sharper->setEnabled(true);
                    if (!widgets.preview || !widgets.status) return;
                    if (!r.ok) {
                      widgets.status->setText(r.error);
                      return;
                    }
                    if (!r.image.isNull() && box.width() > 0 && box.height() > 0)
                      widgets.preview->setImage(r.image, box, mode);
                    if (widgets.insert) widgets.insert->setEnabled(true);
                    widgets.status->setText(
                        QStringLiteral(
                            "SIRGAS 2000 / UTM %1S — resolução aproximada %2 m/pixel (imagem: "
                            "%3%4) — zoom e "
                            "arrasto não baixam nada; use os botões acima para buscar mais")
                            .arg(zone)
                            .arg(QString::number(r.metersPerPixel, 'f', 2), r.provider,
                                 r.fromCache ? QStringLiteral(", do cache") : QString()));
                  });
            });
        (*preview->loader)(search, CroquiPreviewWidget::Reset, Croqui::EsriImagery);

        std::weak_ptr<CroquiPreviewWidget::Loader> weakLoader = preview->loader;
        QPointer<QComboBox> typeBox(mapType);
        auto selectedType = [typeBox] {
          return typeBox && typeBox->currentIndex() == 1 ? Croqui::EsriStreets
                                                         : Croqui::EsriImagery;
        };
        QObject::connect(mapType, &QComboBox::currentIndexChanged, dialog,
                         [widgets, weakLoader](int i) {
                           auto load = weakLoader.lock();
                           if (!load || !widgets.preview || widgets.preview->baseImage.isNull())
                             return;
                           if (widgets.status)
                             widgets.status->setText(QStringLiteral("Buscando imagem..."));
                           (*load)(widgets.preview->baseBounds, CroquiPreviewWidget::Replace,
                                   i == 1 ? Croqui::EsriStreets : Croqui::EsriImagery);
                         });
        QObject::connect(more, &QPushButton::clicked, dialog, [widgets, weakLoader, selectedType] {
          auto load = weakLoader.lock();
          if (!load || !widgets.preview || widgets.preview->baseImage.isNull()) return;
          const QPointF centre = widgets.preview->viewCentre();
          const QRectF v = widgets.preview->visibleBounds();
          const QRectF b = widgets.preview->baseBounds;
          const double bw = std::max(3 * v.width(), 1.5 * b.width());
          const double bh = std::max(3 * v.height(), 1.5 * b.height());
          const QRectF box = fitGeographicBoundsToAspect(
              QRectF(centre.x() - bw / 2, centre.y() - bh / 2, bw, bh), kSketchAspect);
          if (widgets.status) widgets.status->setText(QStringLiteral("Buscando imagem..."));
          (*load)(box, CroquiPreviewWidget::Add, selectedType());
        });
        QObject::connect(sharper, &QPushButton::clicked, dialog,
                         [widgets, weakLoader, selectedType] {
                           auto load = weakLoader.lock();
                           if (!load || !widgets.preview || widgets.preview->baseImage.isNull())
                             return;
                           const QRectF v = widgets.preview->visibleBounds();
                           if (!(v.width() > 0) || !(v.height() > 0)) return;
                           const QRectF grown = v.adjusted(-0.15 * v.width(), -0.15 * v.height(),
                                                           0.15 * v.width(), 0.15 * v.height());
                           const QRectF box = fitGeographicBoundsToAspect(grown, kSketchAspect);
                           if (widgets.status)
                             widgets.status->setText(
                                 QStringLiteral("Buscando imagem mais nítida da área visível..."));
                           (*load)(box, CroquiPreviewWidget::Add, selectedType());
                         });
        preview->viewChanged = [widgets] {
          if (!widgets.sharper || !widgets.preview) return;
          const CroquiPreviewWidget& p = *widgets.preview;
          QString style;
          if (!p.layers.empty()) {
            const double o = sharpestCovering(p, p.visibleBounds());
            if (o > 0 && p.currentDegreesPerPixel() < o / 1.5)
              style = QStringLiteral("QPushButton{border:1px solid #3794ff;}");
          }
          widgets.sharper->setStyleSheet(style);
        };

        QPointer<QLineEdit> textField(text);
        QPointer<QSpinBox> sizeBox(size);
        auto addLabel = [widgets, textField, sizeBox] {
          if (!widgets.preview || !textField || !sizeBox) return;
          const std::size_t before = widgets.preview->annotations.size();
          widgets.preview->addAnnotation(textField->text(), sizeBox->value());
          if (widgets.preview->annotations.size() > before) textField->clear();
        };
        QObject::connect(addText, &QPushButton::clicked, dialog, addLabel);
        text->installEventFilter(new EnterAddsLabel(text, addLabel));
        QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
        QPointer<QDialog> guard(dialog);
        QObject::connect(insert, &QPushButton::clicked, dialog, [self, guard, widgets] {
          if (!self || !guard || !widgets.preview || widgets.preview->baseImage.isNull()) return;
          const QPixmap sketch = widgets.preview->flattenedImage();
          guard->close();
          self->insertCroquiSketch(sketch);
        });

        w->appendCommand(QStringLiteral("Gerar Croqui — buscando imagem de satélite (SIRGAS 2000 / "
                                        "UTM %1S, perímetro escolhido: %2 "
                                        "ponto(s))")
                             .arg(zone)
                             .arg(vertices.size()));
        w->focusCommandLine();
      },
      nullptr, false, false);
}

void MainWindow::insertCroquiSketch(const QPixmap& sketch) {
  CadCanvas* c = canvas();
  // The dialog does not block the window: every drawing may have been closed meanwhile.
  if (!c) {
    appendCommand(
        QStringLiteral("Inserir Croqui — nenhum desenho aberto; o croqui não foi inserido."));
    focusCommandLine();
    return;
  }
  appendCommand(QStringLiteral("Inserir Croqui — clique no limite (quadro) do croqui no desenho"));
  QPointer<MainWindow> self(this);
  QPointer<CadCanvas> drawing(c);
  c->startPolylinePick(
      [self, drawing, sketch](const std::vector<QPointF>& vertices, const QPointF&) {
        if (!self || !drawing) return;
        if (vertices.size() < 3) {
          self->appendCommand(QStringLiteral(
              "Inserir Croqui — o limite clicado precisa ter pelo menos 3 vértices"));
          self->focusCommandLine();
          return;
        }
        const QRectF frame = boundingBoxOf(vertices);
        drawing->addImage(sketch, frame.center(), std::max(frame.width(), 0.01),
                          std::max(frame.height(), 0.01));
        if (drawing->filePath.isEmpty()) {
          self->appendCommand(QStringLiteral(
              "Inserir Croqui — imagem inserida no desenho (salve o desenho ao menos uma "
              "vez para o croqui também ser salvo em PNG na mesma pasta)"));
        } else {
          const QFileInfo info(drawing->filePath);
          const QString path =
              info.absolutePath() + QLatin1Char('/') + info.completeBaseName() +
              QStringLiteral("_croqui_") +
              QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")) +
              QStringLiteral(".png");
          QImage image = sketch.toImage();
          image.setDotsPerMeterX(11811);
          image.setDotsPerMeterY(11811);
          QSaveFile file(path);
          const bool ok =
              file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit();
          self->appendCommand(
              ok ? QStringLiteral("Inserir Croqui — imagem inserida no desenho e salva em ") +
                       path + QStringLiteral(" (300 DPI)")
                 : QStringLiteral(
                       "Inserir Croqui — imagem inserida no desenho, mas não consegui salvar "
                       "o PNG em ") +
                       path);
        }
        self->focusCommandLine();
      },
      nullptr, false, true);
}
