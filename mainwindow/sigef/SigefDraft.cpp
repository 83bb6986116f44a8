/*
 * Converts the SIGEF table window to a JSON draft and back. Saving runs from the widgets to a
 * SigefDraft, then to bytes and a file; opening runs the other way and fills a separate SigefDraft
 * first, so the window changes only after the file has been accepted. Vertex cells are matched by
 * column header, and identification fields by the keys of sigefDraftIdentKeys. That key list and
 * identWidgets are paired by index in both directions, so their order must be changed together.
 */
#include "mainwindow/sigef/SigefDraft.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>

#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTableWidget>
#include "base/AtomicFile.h"

#include "base/MrvdFile.h"
#include "base/MrvdMsg.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/sigef/SigefFieldAutofill.h"
#include "mainwindow/sigef/SigefTableParts.h"

// Both members are written even when empty. The vertices array has to be there, since parse
// refuses a file without it, and so a draft of an empty table can be read again.
QJsonObject SigefDraft::toJson() const {
  QJsonArray rows;
  for (const QJsonObject& v : vertices) rows.append(v);
  QJsonObject ident;
  for (auto it = identificacao.constBegin(); it != identificacao.constEnd(); ++it)
    ident.insert(it.key(), it.value());
  QJsonObject root;
  root.insert(QStringLiteral("identificacao"), ident);
  root.insert(QStringLiteral("vertices"), rows);
  return root;
}

// Tolerant by design of its calls: absent or mistyped members become empty ones. Refusing a
// malformed file is left to parse, which runs before this.
SigefDraft SigefDraft::fromJson(const QJsonObject& root) {
  SigefDraft d;
  const QJsonArray rows = root.value(QStringLiteral("vertices")).toArray();
  d.vertices.reserve(rows.size());
  // Kept as read: the cells are looked up by header when applied, values not strings
  // then read as empty texts, so the draft written back holds strings only.
  for (const QJsonValue& row : rows) d.vertices.append(row.toObject());
  const QJsonObject ident = root.value(QStringLiteral("identificacao")).toObject();
  // A value that is not a JSON string, such as a number, becomes an empty text.
  for (auto it = ident.constBegin(); it != ident.constEnd(); ++it)
    d.identificacao.insert(it.key(), it.value().toString());
  return d;
}

namespace SigefDraftFile {

static QString notADraft() {
  return QStringLiteral("Não é um rascunho de Tabela SIGEF: ");
}

// Accepts an object with a vertices array of at most kMaxRows entries; identificacao may be absent
// but, if present, must be an object. The draft in out is replaced only on success, and both
// pointers may be null.
bool parse(const QByteArray& bytes, SigefDraft* out, QString* error) {
  QJsonParseError pe{};
  const QJsonDocument doc = QJsonDocument::fromJson(bytes, &pe);
  const QJsonObject root = doc.object();
  const QJsonValue rows = root.value(QStringLiteral("vertices"));
  const QJsonValue ident = root.value(QStringLiteral("identificacao"));
  const bool shaped = pe.error == QJsonParseError::NoError && doc.isObject() && rows.isArray() &&
                      (ident.isUndefined() || ident.isObject());
  if (!shaped || rows.toArray().size() > kMaxRows) {
    if (error) *error = notADraft();
    return false;
  }
  if (out) *out = SigefDraft::fromJson(root);
  return true;
}

bool read(const QString& path, SigefDraft* out, QString* error) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("Não foi possível abrir o arquivo:\n") + path;
    return false;
  }
  // Turns away an oversized file before any of it is loaded.
  if (f.size() > kMaxBytes) {
    if (error) *error = notADraft() + path;
    return false;
  }
  // One byte more than the limit is requested because the file may have grown since its size was
  // taken; receiving that extra byte shows the limit was passed.
  const QByteArray bytes = f.read(kMaxBytes + 1);
  if (bytes.size() > kMaxBytes || !parse(bytes, out, error)) {
    // Replaces the text parse may have left here with one that also names the file.
    if (error) *error = notADraft() + path;
    return false;
  }
  return true;
}

QByteArray toBytes(const SigefDraft& draft) {
  return QJsonDocument(draft.toJson()).toJson(QJsonDocument::Indented);
}

bool write(const QString& path, const SigefDraft& draft, QString* error) {
  QSaveFile f(path);
  const QByteArray bytes = toBytes(draft);
  // QSaveFile writes to a temporary file that takes the target's place at commit, so the commit
  // belongs to the success test: without it the bytes do not reach path.
  if (!AtomicFile::open(f, QIODevice::WriteOnly) || !AtomicFile::write(f, bytes) ||
      !AtomicFile::commit(f)) {
    if (error)
      *error = QStringLiteral("Não foi possível salvar o arquivo:\n") + path +
               QStringLiteral("\n") + AtomicFile::errorText(f);
    return false;
  }
  return true;
}

}  // namespace SigefDraftFile

// These strings are the member names in saved files. Renaming one makes the value in existing
// drafts unreachable, and it then reads as empty.
const QStringList& sigefDraftIdentKeys() {
  static const QStringList keys = {
      QStringLiteral("naturezaServico"),   QStringLiteral("tipoPessoa"),
      QStringLiteral("detentorNome"),      QStringLiteral("cpfCnpj"),
      QStringLiteral("denominacao"),       QStringLiteral("situacao"),
      QStringLiteral("naturezaArea"),      QStringLiteral("codigoImovel"),
      QStringLiteral("codigoCartorioCns"), QStringLiteral("tipoIdentificacao"),
      QStringLiteral("matricula"),         QStringLiteral("municipios"),
      QStringLiteral("parcelaNumero"),     QStringLiteral("lado")};
  return keys;
}

// The widgets in the order of the keys above.
static QList<QWidget*> identWidgets(const SigefTableParts& p) {
  return {p.naturezaServico,    p.tipoPessoa,   p.nome,          p.cpfCnpj, p.denominacao,
          p.situacao,           p.naturezaArea, p.codigoImovel,  p.cns,     p.tipoIdentificacao,
          p.valorIdentificacao, p.municipios,   p.parcelaNumero, p.lado};
}

// Makes a file name from the property's name, replacing other characters one for one with "_":
// "Sítio 12/A" becomes "Sítio 12_A". A blank name gives "TabelaSIGEF".
QString suggestedDraftName(const QString& denominacao) {
  QString name = denominacao.trimmed();
  if (name.isEmpty()) name = QStringLiteral("TabelaSIGEF");
  // Kept: ASCII letters, digits, "_", space, "-" and U+00C0 to U+00FF.
  QString out;
  for (const QChar c : name) {
    const bool ascii = c.unicode() < 0x80;
    const bool keep = (ascii && (c.isLetterOrNumber() || c == QLatin1Char('_') ||
                                 c == QLatin1Char(' ') || c == QLatin1Char('-'))) ||
                      (c.unicode() >= 0xC0 && c.unicode() <= 0xFF);
    out += keep ? c : QLatin1Char('_');
  }
  return out;
}

// Reads the window without changing it. A null widget, or one that is neither a combo box nor a
// line edit, leaves its key out of the draft.
SigefDraft draftFromWindow(const SigefTableParts& p) {
  SigefDraft d;
  if (QTableWidget* t = p.table) {
    d.vertices.reserve(t->rowCount());
    for (int r = 0; r < t->rowCount(); ++r) {
      QJsonObject cells;
      for (int c = 0; c < p.headers.size() && c < t->columnCount(); ++c) {
        const QTableWidgetItem* it = t->item(r, c);
        // A missing item is stored as an empty text, so each row lists all the headers it covers.
        cells.insert(p.headers[c], it ? it->text() : QString());
      }
      d.vertices.append(cells);
    }
  }
  const QStringList& keys = sigefDraftIdentKeys();
  const QList<QWidget*> widgets = identWidgets(p);
  for (int i = 0; i < keys.size(); ++i) {
    if (auto* combo = qobject_cast<QComboBox*>(widgets[i]))
      d.identificacao.insert(keys[i], combo->currentText());
    else if (auto* line = qobject_cast<QLineEdit*>(widgets[i]))
      d.identificacao.insert(keys[i], line->text());
  }
  return d;
}

// Overwrites the table with the draft, but the identification fields only where the conditions
// below allow it.
void applySigefDraft(SigefTableParts& p, const SigefDraft& d) {
  if (QTableWidget* t = p.table) {
    // Filling the cells would otherwise emit the table's change signals for each one, as though
    // the user had typed them.
    const QSignalBlocker block(t);
    // Makes the table exactly as long as the draft, dropping surplus rows or adding new ones,
    // whose missing items are created below.
    t->setRowCount(int(d.vertices.size()));
    QStringList keys;
    for (int c = 0; c < t->columnCount(); ++c) {
      const QTableWidgetItem* header = t->horizontalHeaderItem(c);
      // The caption on the table decides which draft value a column gets; p.headers only steps in
      // for a column without a header item.
      keys << (header ? header->text() : (c < p.headers.size() ? p.headers[c] : QString()));
    }
    for (int r = 0; r < t->rowCount(); ++r) {
      const QJsonObject& cells = d.vertices[r];
      for (int c = 0; c < t->columnCount(); ++c) {
        const QString& key = keys[c];
        QTableWidgetItem* it = t->item(r, c);
        if (!it) {
          it = new QTableWidgetItem;
          it->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
          t->setItem(r, c, it);
        }
        // A column the draft does not know is emptied, so no text of the previous table remains
        // beside the loaded rows.
        it->setText(cells.value(key).toString());
        forgetCellAutofill(p, it);
      }
    }
  }
  const QStringList& keys = sigefDraftIdentKeys();
  const QList<QWidget*> widgets = identWidgets(p);
  for (int i = 0; i < keys.size(); ++i) {
    const QString value = d.identificacao.value(keys[i]);
    if (auto* combo = qobject_cast<QComboBox*>(widgets[i])) {
      // A choice the combo box does not offer, including the empty text of a missing key, is
      // skipped: the current selection stays, and so does its autofill record.
      if (combo->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) continue;
      combo->setCurrentText(value);
      forgetFieldAutofill(p, combo);
    } else if (auto* line = qobject_cast<QLineEdit*>(widgets[i])) {
      const bool parcel = line == p.parcelaNumero;
      // Line edits carrying this property keep their present text, except the parcel number, which
      // the draft always sets.
      if (!parcel && line->property("sigefDoBloco").toBool()) continue;
      line->setText(value);
      forgetFieldAutofill(p, line);
    }
  }
  // Done once at the end, after the autofill records of all the written cells and fields are gone.
  refreshAutofillUndoButton(p);
}

static QString desktop() {
  return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

// A provider takes the place of the dialog and its answer is returned as it is. The selected
// filter is a local copy, so a filter changed in the dialog does not get back to the caller.
QString askSigefOpenPath(QWidget* parent, const std::function<QString()>& provider,
                         const QString& title, const QString& filter,
                         const QString& selectedFilter) {
  if (provider) return provider();
  QString selected = selectedFilter;
  return MrvdFile::getOpenFileName(parent, title, desktop(), filter, &selected);
}

// Returns true only when the file was written; cancelling and a failed write both give false, the
// latter after a warning.
bool saveSigefDraft(SigefTableParts& p, MainWindow* window) {
  const QString name = suggestedDraftName(p.denominacao ? p.denominacao->text() : QString());
  QString path =
      MrvdFile::getSaveFileName(p.dialog, QStringLiteral("Salvar Tabela SIGEF"),
                                desktop() + QLatin1Char('/') + name + QStringLiteral(".mrvdsigef"),
                                QStringLiteral("Tabela SIGEF (*.mrvdsigef)"));
  if (path.isEmpty()) return false;
  // The ending is compared without regard to case: "lote.MRVDSIGEF" stays as it is, while
  // "lote.txt" becomes "lote.txt.mrvdsigef".
  if (!path.endsWith(QStringLiteral(".mrvdsigef"), Qt::CaseInsensitive))
    path += QStringLiteral(".mrvdsigef");
  QString error;
  if (!SigefDraftFile::write(path, draftFromWindow(p), &error)) {
    MrvdMsg::warning(p.dialog, QStringLiteral("Salvar Tabela SIGEF"), error);
    return false;
  }
  // Cleared only after a successful write, so a cancelled or failed save still leaves the table
  // marked as edited.
  p.userEdited = false;
  if (window) window->appendCommand(QStringLiteral("Tabela SIGEF — rascunho salvo em ") + path);
  return true;
}

void installDraftButtons(const std::shared_ptr<SigefTableParts>& parts, MainWindow* window) {
  // The handlers live as long as the buttons, and a shared pointer captured in them would keep the
  // parts alive for that long. The QPointer likewise turns null once the main window is destroyed.
  std::weak_ptr<SigefTableParts> weak = parts;
  QPointer<MainWindow> mw(window);
  if (parts->salvar)
    QObject::connect(parts->salvar, &QPushButton::clicked, parts->salvar, [weak, mw] {
      if (auto p = weak.lock()) saveSigefDraft(*p, mw);
    });
  if (parts->abrir)
    QObject::connect(parts->abrir, &QPushButton::clicked, parts->abrir, [weak, mw] {
      // The locked pointer holds the parts for the whole handler, including the time the file
      // dialog and the warning are open.
      auto p = weak.lock();
      if (!p) return;
      const QString path =
          askSigefOpenPath(p->dialog, nullptr, QStringLiteral("Abrir Tabela SIGEF"),
                           QStringLiteral("Tabela SIGEF (*.mrvdsigef);;Todos os arquivos (*.*)"),
                           QStringLiteral("Todos os arquivos (*.*)"));
      if (path.isEmpty()) return;
      // Reading goes into a local draft, so a file that cannot be read leaves the window as it
      // was.
      SigefDraft draft;
      QString error;
      if (!SigefDraftFile::read(path, &draft, &error)) {
        MrvdMsg::warning(p->dialog, QStringLiteral("Abrir Tabela SIGEF"), error);
        return;
      }
      applySigefDraft(*p, draft);
      if (mw) mw->appendCommand(QStringLiteral("Tabela SIGEF — rascunho aberto de ") + path);
    });
}
