/*
 * Shows message boxes as cards: Qt's own icon and text labels are hidden, and a header with a
 * painted badge, title and body takes their place in the box's grid. showBox builds a box, passes
 * it to style and then to exec. style records the caller's texts and icon kind as properties,
 * prepares buttons and sheet, builds the header and installs a HeaderKeeper that calls
 * attachHeader again when Qt shows the box or requests a layout. Both exec overloads ask the
 * installed test responder first and click the button it picks. Colours follow darkTheme, read
 * when the box is styled.
 */
#include "base/MrvdMsg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSettings>
#include <QTextDocument>
#include <QVBoxLayout>

#include "base/AppTheme.h"
#include "base/MrvdTestResponder.h"
#include "base/SettingsFile.h"

namespace {

// Re-attaches the header whenever Qt rebuilds the box's layout or shows it.
class HeaderKeeper : public QObject {
 public:
  // The box is also the QObject parent, so the filter dies with it and box_ cannot dangle.
  explicit HeaderKeeper(QMessageBox* box) : QObject(box), box_(box) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == box_ &&
        (event->type() == QEvent::Show || event->type() == QEvent::LayoutRequest))
      MrvdMsg::attachHeader(box_);
    // False lets the box handle the event itself afterwards; the header is already in place by
    // then.
    return false;
  }

 private:
  QMessageBox* box_;
};

const char* portugueseText(QMessageBox::StandardButton b) {
  switch (b) {
    case QMessageBox::Ok:
      return "OK";
    case QMessageBox::Save:
      return "Salvar";
    case QMessageBox::Open:
      return "Abrir";
    case QMessageBox::Yes:
      return "Sim";
    case QMessageBox::YesToAll:
      return "Sim para todos";
    case QMessageBox::No:
      return "Não";
    case QMessageBox::NoToAll:
      return "Não para todos";
    case QMessageBox::Abort:
      return "Interromper";
    case QMessageBox::Retry:
      return "Tentar de novo";
    case QMessageBox::Ignore:
      return "Ignorar";
    case QMessageBox::Close:
      return "Fechar";
    case QMessageBox::Cancel:
      return "Cancelar";
    case QMessageBox::Discard:
      return "Não salvar";
    case QMessageBox::Help:
      return "Ajuda";
    case QMessageBox::Apply:
      return "Aplicar";
    case QMessageBox::Reset:
      return "Redefinir";
    default:
      // No word for this button: style leaves its text alone. Buttons added with their own text
      // end here too, since standardButton reports NoButton for them.
      return nullptr;
  }
}

QColor kindColor(QMessageBox::Icon icon, bool dark) {
  switch (icon) {
    case QMessageBox::Warning:
      return QColor(dark ? "#f2b84b" : "#b7791f");
    case QMessageBox::Critical:
      return QColor(dark ? "#ff6b61" : "#c62828");
    default:
      return QColor(dark ? "#3794ff" : "#0e639c");
  }
}

// Paints the tinted plate and leaves the painter with a 6-pixel round pen and no brush, so callers
// draw outlines unless they set a brush. The tint is the same colour at alpha 46 of 255 (about
// 18%) on dark, 34 (about 13%) on light.
void beginBadge(QPainter& p, const QColor& color, bool dark) {
  p.setRenderHint(QPainter::Antialiasing);
  QColor back = color;
  back.setAlpha(dark ? 46 : 34);
  p.setPen(Qt::NoPen);
  p.setBrush(back);
  p.drawRoundedRect(QRectF(0, 0, 88, 88), 20, 20);
  QPen pen(color, 6);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
}

// Plain text shown in a rich-text label: literal "<" and "&", line breaks kept.
QString plainToHtml(const QString& s) {
  // Escaping comes first, or the inserted <br> would itself be escaped. "\r\n" is replaced before
  // "\n", so no stray "\r" remains: "a<b\r\nc" becomes "a&lt;b<br>c".
  QString out = s.toHtmlEscaped();
  out.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
  out.replace(QLatin1Char('\n'), QLatin1String("<br>"));
  return out;
}

QMessageBox::StandardButton showBox(QMessageBox::Icon icon, QWidget* parent, const QString& title,
                                    const QString& text, QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton) {
  // No buttons named: a question asks Yes/No, the others show OK (as Qt's own calls do).
  if (buttons == QMessageBox::NoButton)
    buttons = icon == QMessageBox::Question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok;
  QMessageBox box(icon, title, text, buttons, parent,
                  Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  // Set before style, which reads the format to decide whether the texts are markup.
  box.setTextFormat(Qt::PlainText);
  if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
  // Esc or the window's close button counts as Cancel when there is one, otherwise as No. With
  // neither, Qt's own choice of escape button applies.
  if (buttons.testFlag(QMessageBox::Cancel))
    box.setEscapeButton(QMessageBox::Cancel);
  else if (buttons.testFlag(QMessageBox::No))
    box.setEscapeButton(QMessageBox::No);
  MrvdMsg::style(&box, icon);
  // -1 is exec's sign that the responder chose no button; it is reported as Cancel even when the
  // box has no such button.
  if (MrvdMsg::exec(&box) == -1) return QMessageBox::Cancel;
  QAbstractButton* clicked = box.clickedButton();
  return clicked ? box.standardButton(clicked) : QMessageBox::NoButton;
}

}  // namespace

namespace MrvdMsg {

// The four calls differ in the icon alone, which selects badge, colour and the buttons used when
// NoButton is passed: Yes and No here, OK in the other three.
QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
                                     QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton defaultButton) {
  return showBox(QMessageBox::Question, parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton information(QWidget* parent, const QString& title, const QString& text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) {
  return showBox(QMessageBox::Information, parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton warning(QWidget* parent, const QString& title, const QString& text,
                                    QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton) {
  return showBox(QMessageBox::Warning, parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton critical(QWidget* parent, const QString& title, const QString& text,
                                     QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton defaultButton) {
  return showBox(QMessageBox::Critical, parent, title, text, buttons, defaultButton);
}

int exec(QMessageBox* box) {
  if (!box) return -1;
  if (MrvdTestResponder* r = MrvdTestResponder::current()) {
    // A styled box shows its kind as a badge; the kind it was given is kept for the record.
    const QVariant kind = box->property("mrvdIcone");
    QAbstractButton* b =
        r->answerBox(box, kind.isValid() ? QMessageBox::Icon(kind.toInt()) : box->icon());
    // No button chosen: the box is left unclicked and the caller gets -1.
    if (!b) return -1;
    b->click();  // the same path as a user's click: clickedButton() and result() are set
    return box->clickedButton() ? box->result() : -1;
  }
  return box->exec();
}

// The overload follows the pointer's declared type: a QMessageBox held as a QDialog* lands here
// and is answered through answerCardDialog, not answerBox.
int exec(QDialog* dialog) {
  if (!dialog) return QDialog::Rejected;
  if (MrvdTestResponder* r = MrvdTestResponder::current()) {
    if (QAbstractButton* b = r->answerCardDialog(dialog))
      b->click();  // the dialog's own reaction to the button decides the result
    else
      dialog->reject();
    // A click that does not close the dialog leaves result() as it was, which is 0 (Rejected) for
    // a fresh dialog.
    return dialog->result();
  }
  return dialog->exec();
}

void style(QMessageBox* box, QMessageBox::Icon icon) {
  if (!box) return;
  const bool dark = darkTheme();
  if (box->objectName().isEmpty()) box->setObjectName(QStringLiteral("mrvdMessageBox"));
  box->setProperty("mrvdIcone", int(icon));

  // Keep the caller's texts for the test responder's record.
  if (!box->property("mrvdTexto").isValid()) {
    // Must come before the split below, which rewrites both texts. The validity check keeps the
    // first record if the box is styled again.
    box->setProperty("mrvdTexto", box->text());
    box->setProperty("mrvdInformativo", box->informativeText());
  }

  // Markup only on explicit request: AutoText is treated as plain.
  const bool rich = box->textFormat() == Qt::RichText;
  if (box->informativeText().isEmpty() && !rich) {
    // A plain text with no informative text is split at its first line break: "Salvar?\n\nO
    // arquivo mudou." gives the title "Salvar?" and the body "O arquivo mudou.". A text that
    // starts with a break, or has none, stays whole. Rich text is not split, as the cut could fall
    // inside a tag.
    const QString text = box->text();
    const int nl = text.indexOf(QLatin1Char('\n'));
    if (nl > 0) {
      QString rest = text.mid(nl + 1);
      while (rest.startsWith(QLatin1Char('\n')) || rest.startsWith(QLatin1Char('\r')))
        rest.remove(0, 1);
      box->setText(text.left(nl).trimmed());
      box->setInformativeText(rest.trimmed());
    }
  }

  for (QAbstractButton* b : box->buttons()) {
    if (const char* pt = portugueseText(box->standardButton(b))) b->setText(QString::fromUtf8(pt));
    b->setCursor(Qt::PointingHandCursor);
  }

  // The caller's default wins. Otherwise the order of the list below decides, not the order in the
  // box: Save, Discard and Cancel without a default give Save.
  QPushButton* primary = box->defaultButton();
  if (!primary) {
    for (QMessageBox::StandardButton sb :
         {QMessageBox::Save, QMessageBox::Yes, QMessageBox::Ok, QMessageBox::Open,
          QMessageBox::Apply, QMessageBox::Retry}) {
      if ((primary = qobject_cast<QPushButton*>(box->button(sb)))) break;
    }
  }
  // Reached by boxes whose buttons carry their own texts; the first push button with an accepting
  // role is taken. Discard with Cancel finds none, and then no button is marked.
  if (!primary) {
    for (QAbstractButton* b : box->buttons()) {
      const QMessageBox::ButtonRole role = box->buttonRole(b);
      if (role == QMessageBox::AcceptRole || role == QMessageBox::YesRole) {
        if ((primary = qobject_cast<QPushButton*>(b))) break;
      }
    }
  }
  if (primary) {
    // Named before the sheet is set, so that selectors by object name match when it is applied.
    // This replaces any name the button had.
    primary->setObjectName(QStringLiteral("primaryButton"));
    box->setDefaultButton(primary);
  }

  box->setStyleSheet(cardStyleSheet(dark));

  QString body = box->informativeText();
  QString title = box->text();
  // The header is always given rich text, so plain texts are escaped here and show "<" literally;
  // rich ones pass unchanged.
  if (!rich) {
    body = plainToHtml(body);
    title = plainToHtml(title);
  }
  Header h = header(badge(icon, dark), title, body, Qt::RichText);
  // header() returns a widget without a parent. This gives it to the box and makes it the direct
  // child that attachHeader looks up by name, so it must precede that call.
  h.widget->setParent(box);
  h.widget->setMinimumWidth(380);
  h.widget->setMaximumWidth(460);

  attachHeader(box);
  box->installEventFilter(new HeaderKeeper(box));
}

// Runs many times for one box, so each step must be harmless when repeated. Without a header or a
// grid layout it changes nothing.
void attachHeader(QMessageBox* box) {
  if (!box) return;
  QWidget* head =
      box->findChild<QWidget*>(QStringLiteral("mrvdHeader"), Qt::FindDirectChildrenOnly);
  auto* grid = qobject_cast<QGridLayout*>(box->layout());
  if (!head || !grid) return;
  for (const char* name :
       {"qt_msgboxex_icon_label", "qt_msgbox_label", "qt_msgbox_informativelabel"}) {
    if (QLabel* l = box->findChild<QLabel*>(QLatin1String(name))) {
      l->hide();
      // The zero size keeps these labels from taking room even if Qt shows them again.
      l->setFixedSize(0, 0);
    }
  }
  // Added just when the current grid lacks it. The check also stops a loop: adding a widget
  // triggers a LayoutRequest, which leads back here through HeaderKeeper.
  if (grid->indexOf(head) < 0) {
    grid->addWidget(head, 0, 0, 1, qMax(1, grid->columnCount()));
    grid->setContentsMargins(16, 14, 16, 12);
    // setSpacing sets both directions, so it has to come before the two calls that refine them.
    grid->setSpacing(10);
    grid->setVerticalSpacing(14);
    grid->setHorizontalSpacing(0);
  }
  head->show();
  // The sheet's min-width is a button's fixed minimum, below which the box squeezed long texts
  // ("onverter para o 24S"): each button keeps room for its whole text, and the box widens.
  for (QAbstractButton* b : box->buttons()) {
    // Polishing applies the sheet's font and padding, without which sizeHint would measure an
    // unstyled button.
    b->ensurePolished();
    const int whole = b->sizeHint().width();
    if (b->minimumWidth() < whole) b->setMinimumWidth(whole);
  }
}

// The caller owns the returned widget until it gives it a parent; the labels belong to that widget
// through its layouts.
Header header(const QPixmap& badgePixmap, const QString& title, const QString& body,
              Qt::TextFormat format) {
  Header h;
  h.widget = new QWidget;
  h.widget->setObjectName(QStringLiteral("mrvdHeader"));
  auto* row = new QHBoxLayout(h.widget);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);

  h.badge = new QLabel;
  h.badge->setObjectName(QStringLiteral("mrvdBadge"));
  QPixmap shown = badgePixmap;
  // Scales any badge to 32 units wide: 88 pixels / 32 gives a ratio of 2.75, replacing the 2 set
  // by badge(). An empty pixmap is skipped, as its ratio would be 0.
  if (shown.width() > 0) shown.setDevicePixelRatio(shown.width() / 32.0);
  h.badge->setPixmap(shown);
  h.badge->setFixedSize(32, 32);

  auto* texts = new QVBoxLayout;
  texts->setContentsMargins(0, 0, 0, 0);
  texts->setSpacing(4);

  h.title = new QLabel;
  h.title->setObjectName(QStringLiteral("mrvdTitle"));
  h.title->setTextFormat(format);
  h.title->setText(title);
  h.title->setWordWrap(true);
  h.title->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // As tall as the badge, so a one-line title sits level with its middle.
  h.title->setMinimumHeight(32);
  h.title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  h.body = new QLabel;
  h.body->setObjectName(QStringLiteral("mrvdBody"));
  h.body->setTextFormat(format);
  h.body->setText(body);
  h.body->setWordWrap(true);
  h.body->setTextInteractionFlags(Qt::TextBrowserInteraction);
  h.body->setOpenExternalLinks(format == Qt::RichText);
  h.body->setVisible(!body.isEmpty());

  texts->addWidget(h.title);
  texts->addWidget(h.body);
  // With a body the badge stays beside the title at the top; without one it is centred.
  row->addWidget(h.badge, 0, body.isEmpty() ? Qt::AlignVCenter : Qt::AlignTop);
  row->addLayout(texts, 1);
  return h;
}

QPixmap badge(QMessageBox::Icon icon, bool dark) {
  const QColor color = kindColor(icon, dark);
  QPixmap pm(88, 88);
  pm.fill(Qt::transparent);
  {
    // The inner block ends the painter before the pixmap is touched again. Shapes use raw pixels
    // from 0 to 88, so the ratio of 2 is set after painting; set earlier, it would double every
    // coordinate.
    QPainter p(&pm);
    beginBadge(p, color, dark);
    const QRectF ring(18, 18, 52, 52);
    switch (icon) {
      case QMessageBox::Warning: {
        const QPointF tri[3] = {{44, 18}, {70, 66}, {18, 66}};
        p.drawPolygon(tri, 3);
        p.drawLine(QPointF(44, 35), QPointF(44, 50));
        // Filled for the dot alone, after the triangle has been drawn as an outline.
        p.setBrush(color);
        p.drawEllipse(QRectF(40.8, 54.8, 6.4, 6.4));
        break;
      }
      case QMessageBox::Critical:
        p.drawEllipse(ring);
        p.drawLine(QPointF(34, 34), QPointF(54, 54));
        p.drawLine(QPointF(54, 34), QPointF(34, 54));
        break;
      case QMessageBox::Question: {
        p.drawEllipse(ring);
        QFont f = p.font();
        f.setPixelSize(34);
        f.setWeight(QFont::Bold);
        p.setFont(f);
        p.drawText(QRectF(18, 16, 52, 56), Qt::AlignCenter, QStringLiteral("?"));
        break;
      }
      // Information and a box without an icon get the "i". The pen is turned off for its dot, or
      // the 6-pixel stroke would swell it.
      default:
        p.drawEllipse(ring);
        p.drawLine(QPointF(44, 40), QPointF(44, 58));
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QRectF(40.4, 26.4, 7.2, 7.2));
        break;
    }
  }
  pm.setDevicePixelRatio(2);
  return pm;
}

// Same canvas and order as badge(), in the blue of an information box, for cards that are not
// message boxes with an icon.
QPixmap saveBadge(bool dark) {
  const QColor color(dark ? "#3794ff" : "#0e639c");
  QPixmap pm(88, 88);
  pm.fill(Qt::transparent);
  {
    QPainter p(&pm);
    beginBadge(p, color, dark);
    p.drawRoundedRect(QRectF(23, 21, 42, 46), 6, 6);
    p.drawRect(QRectF(33, 22, 21, 13));
    p.drawRoundedRect(QRectF(32, 48, 24, 19), 2, 2);
  }
  pm.setDevicePixelRatio(2);
  return pm;
}

QString cardStyleSheet(bool dark) {
  const char* card = dark ? "QDialog,QMessageBox{background:#111417;} "
                            "QLabel#mrvdTitle{color:#f4f6f8;font-size:14px;font-weight:600;} "
                            "QLabel#mrvdBody{color:#9aa4ae;font-size:12px;} "
                            "QLabel#mrvdBody a{color:#4fc3f7;} "
                            "QLabel#mrvdMuted{color:#8b95a1;font-size:11px;} "
                          : "QDialog,QMessageBox{background:#cbcbcb;} "
                            "QLabel#mrvdTitle{color:#1d2125;font-size:14px;font-weight:600;} "
                            "QLabel#mrvdBody{color:#33383d;font-size:12px;} "
                            "QLabel#mrvdMuted{color:#4e555c;font-size:11px;} ";
  // The card rules follow the panel sheet, so at equal specificity they win. The 60-pixel minimum
  // is a floor that attachHeader raises for longer button texts.
  return panelDialogStyleSheet(dark) + QString::fromUtf8(card) +
         QStringLiteral("QPushButton{min-width:60px;min-height:16px;padding:5px 14px;}");
}

void applyCardMargins(QLayout* layout) {
  if (!layout) return;
  // The same margins and spacing that attachHeader gives a message box; change both together to
  // keep the cards alike.
  layout->setContentsMargins(16, 14, 16, 12);
  layout->setSpacing(10);
}

bool darkTheme() {
  if (QCoreApplication* app = QCoreApplication::instance()) {
    const QVariant v = app->property("marvendoEscuro");
    // A valid property wins even when it is false, and the settings are then not read.
    if (v.isValid()) return v.toBool();
  }
  const SettingsFile::Settings s;
  // Anything but "classic" counts as dark, including a missing key.
  return s.value(QStringLiteral("Aparencia/tema"), QStringLiteral("dark")).toString() !=
         QLatin1String("classic");
}

}  // namespace MrvdMsg
