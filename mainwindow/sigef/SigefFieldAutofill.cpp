/*
 * Fills empty identification fields and table cells, marks them as automatic and can take the
 * fills back. Cells and fields are tracked differently: a cell carries its mark as item data under
 * kSigefAutofillRole, while a field has an entry with an undo action in the shared
 * SigefTableParts. undoAutofill walks both, and the forget functions remove a mark so that the
 * text beneath it survives an undo. The rest derives side descriptions and sigma text, and wires
 * the window's reactions once per widget.
 */
#include "mainwindow/sigef/SigefFieldAutofill.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTableWidget>

#include "canvas/ConfrontanteKinds.h"

// Changes the stored values that later marks use and repaints nothing. autofillColor is also what
// dropCellMarks compares with to recognise an automatic background.
void SigefTableParts::setTheme(bool darkTheme) {
  dark = darkTheme;
  fieldStyle = dark ? QStringLiteral("background:#1f3a2a;border:1px solid #3f8f5f;")
                    : QStringLiteral("background:#dff3e5;border:1px solid #66bb6a;");
  sourceLabelColor = QColor(dark ? "#7fd19b" : "#2e7d32");
  autofillColor = QColor(dark ? "#1f3a2a" : "#dff3e5");
  iconColor = QColor(dark ? "#e7edf3" : "#202225");
}

QString autofillTooltip(const QString& source) {
  return QStringLiteral("Preenchido automaticamente — ") + source +
         QStringLiteral(". Confira antes de exportar.");
}

// Matches case-sensitive prefixes, and the result does more than label the count: autofillLineEdit
// compares it to decide whether a field gets the sigefDoBloco flag. For example, a source starting
// with "CCIR" counts as "Bloco de Identificação", and an unrecognised one falls through to "envios
// anteriores".
QString autofillGroup(const QString& source) {
  for (const char* p : {"Bloco", "CCIR", "pelo", "tem "})
    if (source.startsWith(QLatin1String(p))) return QStringLiteral("Bloco de Identificação");
  if (source.startsWith(QLatin1String("Inserir Confrontantes")))
    return QStringLiteral("Inserir Confrontantes");
  if (source.startsWith(QLatin1String("camada"))) return QStringLiteral("camadas do desenho");
  if (source.startsWith(QLatin1String("Confrontante digitado")))
    return QStringLiteral("tabela do perímetro");
  return QStringLiteral("envios anteriores");
}

void markAutofilled(SigefTableParts& parts, QWidget* widget, const QString& source,
                    const std::function<void()>& fieldUndo) {
  if (!widget) return;
  const bool combo = qobject_cast<QComboBox*>(widget) != nullptr;
  // The type selector keeps the colours on the field itself; bare declarations would also apply to
  // its child widgets.
  widget->setStyleSheet(QStringLiteral("%1{%2}").arg(
      combo ? QStringLiteral("QComboBox") : QStringLiteral("QLineEdit"), parts.fieldStyle));
  widget->setToolTip(autofillTooltip(source));

  QWidget* parent = widget->parentWidget();
  auto* form = parent ? qobject_cast<QFormLayout*>(parent->layout()) : nullptr;
  bool wrapped = false;
  // True the first time a form field is marked. Afterwards the field sits in the box with its own
  // horizontal layout, so the cast to QFormLayout fails and the existing label is updated below
  // instead of nesting another box.
  if (form && form->indexOf(widget) >= 0) {
    auto* box = new QWidget(parent);
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    // replaceWidget hands the old layout item to the caller, who must delete it; that does not
    // delete the field. A null result means nothing was replaced, so the unused box is removed.
    QLayoutItem* old = form->replaceWidget(widget, box, Qt::FindChildrenRecursively);
    if (old) {
      delete old;
      h->addWidget(widget, 1);
      auto* label = new QLabel(source, box);
      label->setObjectName(QStringLiteral("sigefAutoOrigem"));
      label->setTextFormat(Qt::PlainText);  // sources name municipalities from the memory
      label->setStyleSheet(
          QStringLiteral("color:%1;font-size:11px;").arg(parts.sourceLabelColor.name()));
      h->addWidget(label, 0);
      parts.sourceLabels.append(QPointer<QLabel>(label));
      wrapped = true;
    } else {
      delete box;
    }
  }
  if (!wrapped && widget->parentWidget()) {
    if (auto* label = widget->parentWidget()->findChild<QLabel*>(QStringLiteral("sigefAutoOrigem"),
                                                                 Qt::FindDirectChildrenOnly))
      label->setText(source);
  }

  QPointer<QWidget> guard(widget);
  // The value is restored first and the mark removed after it. The guard covers a field destroyed
  // before the undo runs.
  parts.undo.append({guard, [guard, fieldUndo] {
                       if (fieldUndo) fieldUndo();
                       if (guard) {
                         guard->setStyleSheet(QString());
                         guard->setToolTip(QString());
                       }
                     }});
  parts.fillCounts[autofillGroup(source)] += 1;
}

// A masked line is never truly empty: with the CPF mask, a blank field returns "..-". Removing the
// separators leaves nothing, so it still counts as free to fill.
static bool lineHoldsSomething(const QLineEdit* edit) {
  static const QRegularExpression maskChars(QStringLiteral("[._/\\-\\s]"));
  return !QString(edit->text()).remove(maskChars).isEmpty();
}

static std::function<void()> clearLineUndo(QLineEdit* edit) {
  QPointer<QLineEdit> guard(edit);
  return [guard] {
    if (!guard) return;
    // clear() does not emit textEdited, so the handler that drops this flag on typing would not
    // run; it has to be reset here.
    guard->setProperty("sigefDoBloco", QVariant());
    guard->clear();
  };
}

void autofillLineEdit(SigefTableParts& parts, QLineEdit* edit, const QString& value,
                      const QString& source) {
  if (!edit || value.trimmed().isEmpty() || lineHoldsSomething(edit)) return;
  // The text goes in before the mark because the reaction wired by putCcirWarning clears the style
  // and tooltip on the first real text, and would otherwise wipe the new mark.
  edit->setText(value);
  markAutofilled(parts, edit, source, clearLineUndo(edit));
  if (autofillGroup(source) == QStringLiteral("Bloco de Identificação")) {
    edit->setProperty("sigefDoBloco", true);
    // textEdited fires for typing but not for setText, so the flag survives automatic writes and
    // goes with the user's first keystroke.
    QObject::connect(edit, &QLineEdit::textEdited, edit,
                     [edit] { edit->setProperty("sigefDoBloco", QVariant()); });
  }
}

void autofillComboBox(SigefTableParts& parts, QComboBox* combo, const QString& value,
                      const QString& source) {
  // A combo already showing the value is left unmarked. Unlike a line or a cell, one showing
  // another value is overwritten, and the undo brings that earlier text back.
  if (!combo || value.isEmpty() || combo->currentText() == value) return;
  int found = -1;
  for (int i = 0; i < combo->count() && found < 0; ++i)
    if (combo->itemText(i) == value) found = i;
  if (found < 0) return;
  const QString before = combo->currentText();
  // This can fire the person-type switch, which clears the CPF/CNPJ line. The person type
  // therefore has to be filled before the number, or the number is lost.
  combo->setCurrentIndex(found);
  QPointer<QComboBox> guard(combo);
  markAutofilled(parts, combo, source, [guard, before] {
    if (guard) guard->setCurrentText(before);
  });
}

void markMunicipiosFromBlock(SigefTableParts& parts, const QString& source) {
  if (!parts.municipios) return;
  parts.municipios->setProperty("sigefDoBloco", true);
  markAutofilled(parts, parts.municipios, source, clearLineUndo(parts.municipios));
}

QTableWidgetItem* sigefItemAt(SigefTableParts& parts, int row, int column) {
  QTableWidget* t = parts.table;
  if (!t || column < 0 || row < 0 || row >= t->rowCount() || column >= t->columnCount())
    return nullptr;
  QTableWidgetItem* item = t->item(row, column);
  if (!item) {
    item = new QTableWidgetItem;
    item->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    // setItem would otherwise emit change signals, and handlers would take the creation of an
    // empty cell for an edit.
    const QSignalBlocker block(t);
    t->setItem(row, column, item);
  }
  return item;
}

void autofillCell(SigefTableParts& parts, int row, const QString& header, const QString& value,
                  const QString& source) {
  const int col = parts.column(header);
  if (col < 0 || value.trimmed().isEmpty()) return;
  QTableWidgetItem* item = sigefItemAt(parts, row, col);
  if (!item || !item->text().trimmed().isEmpty()) return;
  const QSignalBlocker block(parts.table);
  item->setText(value);
  // The presence of this data, not the colour, is what makes a cell automatic for the undo and for
  // forgetCellAutofill.
  item->setData(kSigefAutofillRole, value);
  item->setBackground(QBrush(parts.autofillColor));
  item->setToolTip(autofillTooltip(source));
  parts.fillCounts[autofillGroup(source)] += 1;
}

// The marks of one cell, without touching its text; a user's row colour stays.
static void dropCellMarks(const SigefTableParts& parts, QTableWidgetItem* item) {
  // Each setter here can emit itemChanged, so callers block the table's signals first.
  item->setData(kSigefAutofillRole, QVariant());
  if (item->background().style() != Qt::NoBrush &&
      item->background().color() == parts.autofillColor)
    item->setBackground(QBrush());
  item->setToolTip(QString());
}

void forgetCellAutofill(SigefTableParts& parts, QTableWidgetItem* item) {
  if (!item || !item->data(kSigefAutofillRole).isValid()) return;
  QTableWidget* t = item->tableWidget();
  const QSignalBlocker block(t);
  dropCellMarks(parts, item);
}

void forgetFieldAutofill(SigefTableParts& parts, QWidget* widget) {
  if (!widget) return;
  bool had = false;
  // Walking backwards keeps the remaining indexes valid while entries are removed, and a field
  // marked several times has several entries.
  for (int i = parts.undo.size() - 1; i >= 0; --i) {
    if (parts.undo[i].widget == widget) {
      parts.undo.removeAt(i);
      had = true;
    }
  }
  // A field without an undo entry keeps its look, so a style set by other means, such as the CCIR
  // warning, is not wiped.
  if (!had) return;
  widget->setStyleSheet(QString());
  widget->setToolTip(QString());
  widget->setProperty("sigefDoBloco", QVariant());
  if (QWidget* box = widget->parentWidget()) {
    if (auto* label =
            box->findChild<QLabel*>(QStringLiteral("sigefAutoOrigem"), Qt::FindDirectChildrenOnly))
      label->hide();
  }
}

static bool anyAutofilledCell(const QTableWidget* t) {
  if (!t) return false;
  for (int r = 0; r < t->rowCount(); ++r)
    for (int c = 0; c < t->columnCount(); ++c)
      if (const QTableWidgetItem* it = t->item(r, c); it && it->data(kSigefAutofillRole).isValid())
        return true;
  return false;
}

void refreshAutofillUndoButton(SigefTableParts& parts) {
  if (parts.undoButton)
    parts.undoButton->setEnabled(!parts.undo.isEmpty() || anyAutofilledCell(parts.table));
}

void undoAutofill(SigefTableParts& parts) {
  if (QTableWidget* t = parts.table) {
    const QSignalBlocker block(t);
    for (int r = 0; r < t->rowCount(); ++r) {
      for (int c = 0; c < t->columnCount(); ++c) {
        QTableWidgetItem* it = t->item(r, c);
        if (!it || !it->data(kSigefAutofillRole).isValid()) continue;
        // Any cell still carrying the mark is blanked, whatever its text now is. Code that writes
        // user data over such a cell must call forgetCellAutofill first.
        it->setText(QString());
        dropCellMarks(parts, it);
      }
    }
  }
  // The list is copied and emptied before the actions run, because they change widgets and emit
  // signals; a handler that alters parts.undo then cannot disturb this loop.
  const QList<SigefTableParts::UndoEntry> actions = parts.undo;
  parts.undo.clear();
  // Newest first, so repeated fills unwind properly: a combo taken from A to B and then to C goes
  // back to B and ends at A.
  for (int i = actions.size() - 1; i >= 0; --i)
    if (actions[i].action) actions[i].action();
  for (const QPointer<QLabel>& label : parts.sourceLabels)
    if (label) label->hide();
  if (parts.summary) {
    parts.summary->setTextFormat(Qt::PlainText);
    parts.summary->setText(QStringLiteral(
        "Preenchimento automático desfeito — os campos voltaram a ficar em branco."));
  }
  if (parts.undoButton) parts.undoButton->setEnabled(false);
}

// The neighbour's kind takes precedence over the limit code: possession first, then watercourse,
// then road, and only then the table. Possession parts "A" and " B" give "Posse | A, B"; with no
// usable name the result is empty and does not fall through to the other rules.
QString stretchDescritivo(const CadCanvas::ConfrontanteEntry& neighbour,
                          const QString& tipoLimite) {
  if (neighbour.imovelTipo == ConfrontanteKinds::Posse) {
    QStringList names;
    for (const QString& part : CadCanvas::ConfrontanteEntry::splitSemicolon(neighbour.nome))
      if (!part.trimmed().isEmpty()) names << part.trimmed();
    if (names.isEmpty()) return QString();
    return QStringLiteral("Posse | ") + names.join(QStringLiteral(", "));
  }
  if (neighbour.divisaTipo == ConfrontanteKinds::CursoDagua) {
    // Any watercourse type other than Rio or Ribeirao reads as "Por Córrego", and a blank name
    // leaves the prefix alone.
    const QString prefix =
        neighbour.cursoTipo == ConfrontanteKinds::Rio        ? QStringLiteral("Pelo Rio")
        : neighbour.cursoTipo == ConfrontanteKinds::Ribeirao ? QStringLiteral("Por Ribeirão")
                                                             : QStringLiteral("Por Córrego");
    const QString name = neighbour.cursoNome.trimmed();
    return name.isEmpty() ? prefix : prefix + QLatin1Char(' ') + name;
  }
  if (neighbour.divisaTipo == ConfrontanteKinds::EstradaRodovia)
    return QStringLiteral("Pela ") + neighbour.viaTitulo();
  static const QHash<QString, QString> byCode = {
      {QStringLiteral("LA1"), QStringLiteral("Por Cerca")},
      {QStringLiteral("LA2"), QStringLiteral("Por Muro")},
      {QStringLiteral("LA3"), QStringLiteral("Por Estrada")},
      {QStringLiteral("LA4"), QStringLiteral("Por Vala")},
      {QStringLiteral("LA5"), QStringLiteral("Por Canal")},
      {QStringLiteral("LA6"), QStringLiteral("Por Linha Ideal")},
      {QStringLiteral("LA7"), QStringLiteral("Por Limite Artificial")},
      {QStringLiteral("LN1"), QStringLiteral("Por Curso d'Água")},
      {QStringLiteral("LN2"), QStringLiteral("Pela Linha de Cumeada")},
      {QStringLiteral("LN3"), QStringLiteral("Pela Grota")},
      {QStringLiteral("LN4"), QStringLiteral("Pela Crista de Encosta")},
      {QStringLiteral("LN5"), QStringLiteral("Pelo Pé de Encosta")},
      {QStringLiteral("LN6"), QStringLiteral("Por Limite Natural")},
  };
  // Spaces and case are ignored, so " la1 " gives "Por Cerca". An unknown code gives an empty
  // text, which autofillCell does not write.
  return byCode.value(tipoLimite.trimmed().toUpper());
}

// QString::number ignores the system locale and writes a point, so the replacement is reliable:
// 0.5 becomes "0,50".
QString sigefSigmaText(double value) {
  return QString::number(value, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

// The flag is a dynamic property on the sender, so the same key can serve different widgets, but
// two reactions on one widget need different keys. A null sender returns false, which lets callers
// skip the null check before connecting.
bool sigefWireOnce(QObject* sender, const char* key) {
  if (!sender || sender->property(key).toBool()) return false;
  sender->setProperty(key, true);
  return true;
}

void installAutofillHandlers(const std::shared_ptr<SigefTableParts>& parts) {
  installAutofillUndo(parts);
  installIdentificationSwitches(parts);
}

void installAutofillUndo(const std::shared_ptr<SigefTableParts>& parts) {
  std::weak_ptr<SigefTableParts> weak = parts;
  if (sigefWireOnce(parts->undoButton, "sigefWiredUndo"))
    QObject::connect(parts->undoButton, &QPushButton::clicked, parts->undoButton, [weak] {
      if (auto p = weak.lock()) undoAutofill(*p);
    });
}

void installIdentificationSwitches(const std::shared_ptr<SigefTableParts>& parts) {
  std::weak_ptr<SigefTableParts> weak = parts;
  if (sigefWireOnce(parts->tipoPessoa, "sigefWiredSwitch"))
    QObject::connect(
        parts->tipoPessoa, &QComboBox::currentTextChanged, parts->tipoPessoa,
        [weak](const QString& t) {
          auto p = weak.lock();
          if (!p) return;
          const bool juridica = t == QStringLiteral("Jurídica");
          if (p->nomeLabel)
            p->nomeLabel->setText(juridica ? QStringLiteral("Razão Social:")
                                           : QStringLiteral("Nome:"));
          if (p->cpfLabel)
            p->cpfLabel->setText(juridica ? QStringLiteral("CNPJ:") : QStringLiteral("CPF:"));
          if (p->cpfCnpj) {
            // The old number goes before the mask changes, so CPF digits are not squeezed into the
            // CNPJ pattern. This happens on any change of the combo's text, including one made by
            // a fill or an undo.
            p->cpfCnpj->clear();
            p->cpfCnpj->setInputMask(juridica ? QStringLiteral("00.000.000/0000-00;_")
                                              : QStringLiteral("000.000.000-00;_"));
          }
        });
  if (sigefWireOnce(parts->tipoIdentificacao, "sigefWiredSwitch"))
    QObject::connect(parts->tipoIdentificacao, &QComboBox::currentTextChanged,
                     parts->tipoIdentificacao, [weak](const QString& t) {
                       auto p = weak.lock();
                       if (p && p->valorIdentificacaoLabel) p->valorIdentificacaoLabel->setText(t);
                     });
}

// Adds no undo entry, so undoAutofill does not remove this warning. The placeholder shows only
// while the line is empty, and the line's value is not touched.
void putCcirWarning(SigefTableParts& parts, const QString& ccir, int digitCount) {
  QLineEdit* edit = parts.codigoImovel;
  if (!edit) return;
  edit->setStyleSheet(
      parts.dark ? QStringLiteral("QLineEdit{background:#3a2a12;border:1px solid #c77c1e;}")
                 : QStringLiteral("QLineEdit{background:#fff3e0;border:1px solid #fb8c00;}"));
  const QString c = ccir.trimmed();
  edit->setPlaceholderText(
      QStringLiteral("CCIR do Bloco: %1 — %2 dígitos; o código do imóvel (SNCR) tem 13")
          .arg(c)
          .arg(digitCount));
  // Tooltips render rich text; the CCIR comes from the drawing.
  edit->setToolTip(
      QStringLiteral("<p>%1</p>")
          .arg(QStringLiteral(
                   "O CCIR do Bloco de Identificação (%1) tem %2 dígitos. O Código do Imóvel "
                   "(SNCR/INCRA) tem 13 dígitos (000.000.000.000-0): confira no CCIR e "
                   "corrija no Bloco ou digite aqui.")
                   .arg(c.toHtmlEscaped())
                   .arg(digitCount)));
  QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString& t) {
    // Once the style is gone, further typing does nothing here; blank text keeps the warning up.
    if (!t.trimmed().isEmpty() && !edit->styleSheet().isEmpty()) {
      edit->setStyleSheet(QString());
      edit->setToolTip(QString());
    }
  });
}
