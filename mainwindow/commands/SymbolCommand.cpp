// "Inserir Símbolo": a dialog chooses the kind, direction, colour and length of a map
// symbol; it is then placed with one click (at the chosen azimuth) or two (place, then the
// point it aims at) as a solid filled area on the layer "Simbolos".
#include <QButtonGroup>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "base/MrvdDoubleSpinBox.h"
#include "base/MrvdMsg.h"
#include "canvas/CadCanvas.h"
#include "canvas/Symbols.h"
#include "mainwindow/DialogsOverCanvas.h"
#include "mainwindow/MainWindow.h"

namespace {

// A number of the history lines in Brazilian form ("90,0", "4,00", "1.250,00").
QString numeroBr(double v, int decimals) {
  return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', decimals);
}

// Remembered between runs for the life of the process (not a setting).
int lastKind = 0;
// Read when the dialog opens and written only after a confirmed choice, so cancelling keeps the
// earlier colour.
QColor lastColor(0xff, 0x00, 0x00);

struct Swatch {
  QRgb rgb;
  const char* name;
};
// The order is relied on: the dialog pairs buttons with entries by index, and its fallback takes
// entry 1 as the red one.
const Swatch kSwatches[] = {{0xffffff, "Branco/Preto"}, {0xff0000, "Vermelho"},
                            {0xff8c00, "Laranja"},      {0xffff00, "Amarelo"},
                            {0x00c853, "Verde"},        {0x00e5ff, "Ciano"},
                            {0x1e90ff, "Azul"},         {0xff00ff, "Magenta"},
                            {0x8b4513, "Marrom"},       {0x808080, "Cinza"}};

struct Direction {
  const char* label;
  double azimuth;
  int row, column;
};
// Row and column place each direction on a 3 x 3 pad as on a compass, with north at the top. Cell
// 1,1 is left out here because the dialog puts a dot there.
const Direction kDirections[] = {{"NO", 315, 0, 0}, {"N", 0, 0, 1},   {"NE", 45, 0, 2},
                                 {"O", 270, 1, 0},  {"L", 90, 1, 2},  {"SO", 225, 2, 0},
                                 {"S", 180, 2, 1},  {"SE", 135, 2, 2}};

const char kButtonLook[] =
    "QToolButton{background:transparent;border:1px solid #3a4552;border-radius:4px;} "
    "QToolButton:checked{border:2px solid #3794ff;background:rgba(55,148,255,0.15);} "
    "QToolButton:hover{border-color:#5b6671;}";

// The kind's outline filled on a 2s x 2s picture shown at s x s, y up.
QIcon symbolPicture(int kind, double azimuth, const QColor& color, int s) {
  QPixmap pixmap(2 * s, 2 * s);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  // The symbol takes 78 % of the picture's side: for s = 18 that is about 28 of 36 pixels, which
  // leaves a margin in every direction it may point.
  const QList<QPointF> outline =
      Symbols::place(Symbols::Kind(kind), QPointF(0, 0), 2 * s * 0.78, azimuth);
  for (int i = 0; i < outline.size(); ++i) {
    // Moves the origin to the centre and turns y over, since pixmap rows grow downwards: with s =
    // 18 the point (0, 14) lands on (18, 4), near the top.
    const QPointF q(outline[i].x() + s, s - outline[i].y());
    if (i == 0)
      path.moveTo(q);
    else
      path.lineTo(q);
  }
  path.closeSubpath();
  p.setPen(Qt::NoPen);
  p.fillPath(path, color);
  // Painting is ended before the ratio is changed and the pixmap is copied into the icon.
  p.end();
  pixmap.setDevicePixelRatio(2);
  return QIcon(pixmap);
}

// A 40 x 40 picture shown at 20 x 20, for sharp edges on dense screens.
QIcon swatchPicture(const QColor& color) {
  QPixmap pixmap(40, 40);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  if (color == QColor(0xff, 0xff, 0xff)) {
    // White on the screen, black on paper: both halves.
    p.setBrush(Qt::white);
    // The two triangles share the diagonal from top right to bottom left and together fill the
    // square.
    p.drawPolygon(QPolygonF({QPointF(2, 2), QPointF(38, 2), QPointF(2, 38)}));
    p.setBrush(Qt::black);
    p.drawPolygon(QPolygonF({QPointF(38, 2), QPointF(38, 38), QPointF(2, 38)}));
  } else {
    p.setBrush(color);
    p.drawRoundedRect(QRectF(2, 2, 36, 36), 5, 5);
  }
  p.end();
  pixmap.setDevicePixelRatio(2);
  return QIcon(pixmap);
}

// The outline is built around the origin, so the ghost holds offsets from the picked point and not
// map positions. It comes from the same Symbols::place call as the final symbol, so preview and
// result have one shape.
CadCanvas::PointPickGhostTemplate ghostOf(int kind, double length, double azimuth) {
  CadCanvas::PointPickGhostTemplate ghost;
  const QList<QPointF> outline =
      Symbols::place(Symbols::Kind(kind), QPointF(0, 0), length, azimuth);
  ghost.fills.push_back(std::vector<QPointF>(outline.begin(), outline.end()));
  return ghost;
}

QString kindName(int kind) {
  return Symbols::name(Symbols::Kind(kind));
}

// Carries everything out of the dialog by value, so nothing refers to its widgets once it is gone.
struct Choice {
  int result = 0;  // 0 cancelled, 1 "Inserir", 2 "Indicar direção"
  int kind = 0;
  double azimuth = 0;
  double length = 0;
  QColor color;
};

// Builds the dialog, runs it and returns the state of its controls. The direction pad, the spin
// box and the preview hang together through the spin box: it holds the only copy of the azimuth.
// The denominator is that of the map scale and sets the suggested length.
Choice runSymbolDialog(QWidget* parent, bool dark, double azimuth, double denominator) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("insertSymbolDialog"));
  dialog.setWindowTitle(QStringLiteral("Inserir Símbolo"));
  // The button look is appended last, so it adds to the card's own rules instead of being
  // overridden by them.
  dialog.setStyleSheet(MrvdMsg::cardStyleSheet(dark) +
                       (dark ? QStringLiteral("QToolButton{color:#e7edf3;}")
                             : QStringLiteral("QToolButton{color:#202225;}")) +
                       QString::fromLatin1(kButtonLook));
  const QColor ink = dark ? QColor(0xd7, 0xdd, 0xe5) : QColor(0x2b, 0x2f, 0x34);
  auto* layout = new QVBoxLayout(&dialog);
  MrvdMsg::applyCardMargins(layout);
  layout->setSpacing(12);

  auto title = [&dialog](const QString& text) {
    auto* label = new QLabel(text, &dialog);
    label->setObjectName(QStringLiteral("mrvdTitle"));
    return label;
  };
  layout->addWidget(title(QStringLiteral("Símbolo")));

  auto* kinds = new QButtonGroup(&dialog);
  kinds->setExclusive(true);
  auto* kindRow = new QHBoxLayout;
  kindRow->setSpacing(6);
  for (int id = 0; id < 4; ++id) {
    auto* b = new QToolButton(&dialog);
    b->setObjectName(QStringLiteral("symbolKind_%1").arg(id));
    b->setCheckable(true);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setText(kindName(id));
    b->setIcon(symbolPicture(id, 0, ink, 18));
    b->setIconSize(QSize(36, 36));
    b->setMinimumSize(84, 64);
    b->setCursor(Qt::PointingHandCursor);
    b->setChecked(id == lastKind);
    // The button id is the kind number itself, so checkedId() can be used as the kind without a
    // table.
    kinds->addButton(b, id);
    kindRow->addWidget(b);
  }
  kindRow->addStretch();
  layout->addLayout(kindRow);

  auto* middle = new QHBoxLayout;
  middle->setSpacing(16);
  auto* directionColumn = new QVBoxLayout;
  directionColumn->addWidget(title(QStringLiteral("Direção")));
  auto* pad = new QGridLayout;
  pad->setSpacing(4);
  auto* angle = new MrvdDoubleSpinBox(&dialog);
  angle->setObjectName(QStringLiteral("symbolAngle"));
  angle->setRange(0, 359.9);
  angle->setDecimals(1);
  angle->setSuffix(QStringLiteral("°"));
  // Stepping up from the top of the range goes on at 0, and stepping down from 0 goes to the top,
  // as a compass does.
  angle->setWrapping(true);
  angle->setValue(azimuth);
  angle->setToolTip(QStringLiteral(
      "Azimute: 0° = Norte, 90° = Leste, 180° = Sul, 270° = Oeste (qualquer ângulo)"));
  for (const Direction& d : kDirections) {
    auto* b = new QToolButton(&dialog);
    const QString label = QString::fromLatin1(d.label);
    b->setObjectName(QStringLiteral("symbolDir_%1").arg(label));
    b->setToolTip(QStringLiteral("%1 (%2°)").arg(label, QString::number(d.azimuth)));
    b->setIcon(symbolPicture(Symbols::Seta, d.azimuth, ink, 12));
    b->setIconSize(QSize(24, 24));
    b->setFixedSize(38, 38);
    b->setCursor(Qt::PointingHandCursor);
    const double az = d.azimuth;
    // A pad button only sets the spin box; its valueChanged then redraws the preview. The azimuth
    // is captured as a copy, so the handler does not depend on the loop variable.
    QObject::connect(b, &QToolButton::clicked, angle, [angle, az] { angle->setValue(az); });
    pad->addWidget(b, d.row, d.column);
  }
  auto* centre = new QLabel(QStringLiteral("•"), &dialog);
  centre->setAlignment(Qt::AlignCenter);
  pad->addWidget(centre, 1, 1);
  directionColumn->addLayout(pad);
  auto* angleRow = new QHBoxLayout;
  angleRow->addWidget(new QLabel(QStringLiteral("Ângulo:"), &dialog));
  angleRow->addWidget(angle);
  angleRow->addStretch();
  directionColumn->addLayout(angleRow);
  middle->addLayout(directionColumn);
  middle->addStretch();
  auto* preview = new QLabel(&dialog);
  preview->setObjectName(QStringLiteral("symbolPreview"));
  preview->setFixedSize(130, 130);
  preview->setAlignment(Qt::AlignCenter);
  preview->setStyleSheet(
      dark ? QStringLiteral("background:#000000;border:1px solid #3a4552;border-radius:4px;")
           : QStringLiteral("background:#ffffff;border:1px solid #c7c7c7;border-radius:4px;"));
  middle->addWidget(preview, 0, Qt::AlignBottom);
  layout->addLayout(middle);

  layout->addWidget(title(QStringLiteral("Cor")));
  auto* colors = new QButtonGroup(&dialog);
  colors->setExclusive(true);
  auto* colorRow = new QHBoxLayout;
  colorRow->setSpacing(4);
  // Stays invalid until a swatch matches the remembered colour, which is how the fallback below
  // knows that none did.
  QColor chosen;
  for (const Swatch& s : kSwatches) {
    // fromRgb ignores the alpha byte and gives an opaque colour, so the table can leave it out.
    const QColor color = QColor::fromRgb(s.rgb);
    auto* b = new QToolButton(&dialog);
    b->setObjectName(QStringLiteral("symbolColor_%1").arg(color.name().mid(1)));
    b->setToolTip(QString::fromUtf8(s.name));
    b->setCheckable(true);
    b->setFixedSize(30, 30);
    b->setCursor(Qt::PointingHandCursor);
    b->setIconSize(QSize(20, 20));
    b->setIcon(swatchPicture(color));
    if (color == lastColor) {
      b->setChecked(true);
      chosen = color;
    }
    colors->addButton(b);
    colorRow->addWidget(b);
  }
  // With no match the second swatch is ticked, and chosen is set by hand to the same red, because
  // setChecked does not send clicked.
  if (!chosen.isValid()) {
    colors->buttons().at(1)->setChecked(true);
    chosen = QColor(0xff, 0x00, 0x00);
  }
  colorRow->addStretch();
  layout->addLayout(colorRow);

  const QString scaleText = QString::number(qRound64(denominator));
  auto* sizeRow = new QHBoxLayout;
  sizeRow->addWidget(new QLabel(QStringLiteral("Tamanho:"), &dialog));
  auto* size = new MrvdDoubleSpinBox(&dialog);
  size->setObjectName(QStringLiteral("symbolSize"));
  size->setRange(0.01, 100000);
  size->setDecimals(2);
  size->setSuffix(QStringLiteral(" m"));
  // At 1:1000 this gives 10 m, at 1:500 it gives 5 m. The range set above must come first, or a
  // large value would be clamped to the default maximum.
  size->setValue(0.01 * denominator);  // one centimetre on paper
  size->setToolTip(
      QStringLiteral("Comprimento do símbolo no desenho. Padrão: 1 cm no papel na escala 1:%1")
          .arg(scaleText));
  sizeRow->addWidget(size);
  auto* paper = new QLabel(QStringLiteral("(1 cm no papel em 1:%1)").arg(scaleText), &dialog);
  paper->setObjectName(QStringLiteral("mrvdMuted"));
  sizeRow->addWidget(paper);
  sizeRow->addStretch();
  layout->addLayout(sizeRow);

  // chosen is captured by reference so that each redraw sees the latest colour; the widgets are
  // captured as pointers. With s = 52 the picture is 104 px wide and fits the 130 px preview.
  auto redraw = [preview, kinds, angle, &chosen] {
    const int kind = kinds->checkedId() < 0 ? 0 : kinds->checkedId();
    preview->setPixmap(
        symbolPicture(kind, angle->value(), chosen, 52).pixmap(QSize(104, 104), 2.0));
  };
  const QList<QAbstractButton*> swatchButtons = colors->buttons();
  // The n-th button belongs to the n-th swatch because the buttons were added in table order; a
  // button added elsewhere to this group would break the pairing.
  for (int i = 0; i < swatchButtons.size(); ++i) {
    const QColor color = QColor::fromRgb(kSwatches[i].rgb);
    QObject::connect(swatchButtons[i], &QAbstractButton::clicked, &dialog,
                     [&chosen, color, redraw] {
                       // The colour is stored before the redraw, which reads it through the
                       // reference.
                       chosen = color;
                       redraw();
                     });
  }
  QObject::connect(kinds, &QButtonGroup::idClicked, &dialog, [redraw](int) { redraw(); });
  QObject::connect(angle, &QDoubleSpinBox::valueChanged, &dialog, [redraw](double) { redraw(); });
  // Draws the first preview; the values set earlier raised no redraw because nothing was connected
  // yet.
  redraw();

  layout->addSpacing(4);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  buttons->addStretch();
  auto button = [&dialog, buttons](const QString& text) {
    auto* b = new QPushButton(text, &dialog);
    b->setMinimumWidth(84);
    b->setCursor(Qt::PointingHandCursor);
    buttons->addWidget(b);
    return b;
  };
  QPushButton* cancel = button(QStringLiteral("Cancelar"));
  QPushButton* aim = button(QStringLiteral("Indicar direção"));
  aim->setProperty("role", QStringLiteral("symbolAimButton"));
  aim->setToolTip(
      QStringLiteral("1º clique: onde o símbolo fica • 2º clique: para onde ele aponta"));
  QPushButton* insert = button(QStringLiteral("Inserir"));
  insert->setObjectName(QStringLiteral("primaryButton"));
  insert->setDefault(true);
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  QObject::connect(insert, &QPushButton::clicked, &dialog, &QDialog::accept);
  // done(2) ends the dialog with a code of its own, next to 0 for reject and 1 for accept, so the
  // caller can tell the three endings apart.
  QObject::connect(aim, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(2); });
  layout->addLayout(buttons);

  Choice out;
  out.result = execOverCanvas(dialog);
  // The controls are read after a cancel too; the caller looks at the result first and then
  // ignores the rest.
  out.kind = kinds->checkedId() < 0 ? 0 : kinds->checkedId();
  out.azimuth = angle->value();
  out.length = size->value();
  out.color = chosen;
  return out;
}

// Azimuth from P towards Q (0 north, clockwise), or `fallback` for one and the same point.
double azimuthTowards(const QPointF& p, const QPointF& q, double fallback) {
  const double dx = q.x() - p.x(), dy = q.y() - p.y();
  if (std::hypot(dx, dy) <= 1e-9) return fallback;
  // The arguments are dx, dy and not the usual dy, dx, which puts zero at north and turns
  // clockwise: a point due east (1, 0) gives 90, one due west (-1, 0) gives -90 and so 270 after
  // the correction.
  double a = std::atan2(dx, dy) * 180.0 / M_PI;
  return a < 0 ? a + 360 : a;
}

// Adds the symbol to the drawing as one solid hatch, creating its layer on first use.
void placeSymbolOnCanvas(CadCanvas* canvas, int kind, const QPointF& centre, double length,
                         double azimuth, const QColor& color) {
  // Written as !(length > 0) so that NaN is refused as well as zero and negative lengths.
  if (!canvas || !(length > 0)) return;
  CadCanvas::HatchEntity h;
  h.boundary = Symbols::place(Symbols::Kind(kind), centre, length, azimuth);
  // front() needs at least one point, so this relies on a non-empty outline.
  h.boundary.append(h.boundary.front());  // hatch boundaries are stored closed
  h.pattern = QStringLiteral("SOLIDO");
  h.scale = 1.0;
  h.color = color;
  h.layer = QStringLiteral("Simbolos");
  // The layer must exist before a hatch that names it is added.
  if (!canvas->layerNames().contains(h.layer)) canvas->addLayer(h.layer);
  canvas->addHatches({h}, false);
}

}  // namespace

// Runs the dialog and then hands over to the canvas, which calls back at each click. "Inserir"
// needs one pick; "Indicar direção" starts a second pick from the callback of the first. The
// symbol is added only in the last callback, so cancelling earlier leaves the drawing unchanged.
void MainWindow::activateInsertSymbol() {
  CadCanvas* c = canvas();
  if (!c) return;
  lastCommand = QStringLiteral("SIM");
  const double scale = mapScaleDenominatorFromInfoBlock();
  QPointer<CadCanvas> target(c);
  // Without a usable map scale 1:1000 is assumed, which suggests a length of 10 m. The azimuth
  // starts from the last one used.
  const Choice choice =
      runSymbolDialog(this, darkTheme, simboloUltimoValor, scale > 0 ? scale : 1000);
  if (!target) return;  // the drawing was closed while the dialog was open
  const QString cancelled = QStringLiteral("Inserir Símbolo — cancelado");
  if (choice.result != 1 && choice.result != 2) {
    appendCommand(cancelled);
    focusCommandLine();
    return;
  }
  // Remembered only past the cancel check, so a cancelled dialog does not alter the next one's
  // defaults.
  lastKind = choice.kind;
  lastColor = choice.color;
  simboloUltimoValor = choice.azimuth;
  const QString name = kindName(choice.kind);
  const QSizeF ghostSize(choice.length, choice.length);
  // Shared by both ways of placing, and by both picks of the second one; it stays silent if the
  // drawing is gone.
  auto onCancel = [this, target, cancelled] {
    if (target) appendCommand(cancelled);
  };
  if (choice.result == 1) {
    appendCommand(
        QStringLiteral(
            "Inserir Símbolo — %1 a %2°, %3 m: clique no mapa onde ele vai ficar (Esc cancela)")
            .arg(name, numeroBr(choice.azimuth, 1), numeroBr(choice.length, 2)));
    // The callback captures its values as copies because it runs on a later click, when the locals
    // of this method no longer exist.
    target->startPointPick(
        [this, target, choice, name](const QPointF& at) {
          // The drawing can be closed between starting the pick and the click, so the pointer is
          // tested again here.
          if (!target) return;
          placeSymbolOnCanvas(target, choice.kind, at, choice.length, choice.azimuth, choice.color);
          // The first symbol may have added the layer "Simbolos", which the layer list does not
          // show yet.
          refreshLayers();
          appendCommand(
              QStringLiteral("Inserir Símbolo — %1 inserido na camada \"Simbolos\" (Ctrl+Z desfaz)")
                  .arg(name));
          focusCommandLine();
        },
        onCancel, ghostSize, ghostOf(choice.kind, choice.length, choice.azimuth));
    // The focus was in the dialog or the window; the canvas needs it to receive the Esc that
    // cancels the pick.
    target->setFocus(Qt::OtherFocusReason);
    return;
  }
  appendCommand(
      QStringLiteral(
          "Inserir Símbolo — Indicar direção: 1º clique onde o %1 vai ficar (Esc cancela)")
          .arg(name.toLower()));
  // Until the first click the ghost shows the azimuth from the dialog, which also serves as the
  // fallback for the second click.
  target->startPointPick(
      [this, target, choice, name, onCancel](const QPointF& place) {
        if (!target) return;
        appendCommand(QStringLiteral("Inserir Símbolo — 2º clique: para onde ele aponta"));
        // Built at azimuth 0, unlike the first ghost: the direction is not known yet and is to
        // come from the second point. The pivot is the place of the first click, where the symbol
        // will stand.
        CadCanvas::PointPickGhostTemplate aimed = ghostOf(choice.kind, choice.length, 0);
        aimed.aimed = true;
        aimed.pivotX = place.x();
        aimed.pivotY = place.y();
        target->startPointPick(
            [this, target, choice, name, place](const QPointF& towards) {
              if (!target) return;
              // A second click on the very same point gives no direction, so the dialog's azimuth
              // is used.
              const double azimuth = azimuthTowards(place, towards, choice.azimuth);
              placeSymbolOnCanvas(target, choice.kind, place, choice.length, azimuth, choice.color);
              // The direction that was really drawn replaces the one remembered from the dialog,
              // so the next run starts with it.
              simboloUltimoValor = azimuth;
              refreshLayers();
              appendCommand(
                  QStringLiteral(
                      "Inserir Símbolo — %1 apontando %2° inserido na camada \"Simbolos\" "
                      "(Ctrl+Z desfaz)")
                      .arg(name, numeroBr(azimuth, 1)));
              focusCommandLine();
            },
            onCancel, QSizeF(-1, -1), aimed);
      },
      onCancel, ghostSize, ghostOf(choice.kind, choice.length, choice.azimuth));
  // Gives the canvas the keyboard for the first pick, as in the one-click branch.
  target->setFocus(Qt::OtherFocusReason);
}
