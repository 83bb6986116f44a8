#pragma once
// The SIGEF table draft (.mrvdsigef): every cell text and identification field, as indented
// UTF-8 JSON with sorted keys and string values. Read and checked into a record before any
// widget changes; written atomically.
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

struct SigefTableParts;
class MainWindow;
class QWidget;

struct SigefDraft {
  // One per row: header text -> cell text; a value that is not a string reads as empty.
  QList<QJsonObject> vertices;
  QHash<QString, QString> identificacao;  // draft key -> widget text

  QJsonObject toJson() const;
  // Values that are not strings read as empty texts; the shape is checked by the reader.
  static SigefDraft fromJson(const QJsonObject& root);
};

namespace SigefDraftFile {

inline constexpr qint64 kMaxBytes = 64LL * 1024 * 1024;
inline constexpr int kMaxRows = 100000;

// Refuses anything but an object with an array "vertices" and an object (or nothing)
// under "identificacao", and more than kMaxRows rows.
bool parse(const QByteArray& bytes, SigefDraft* out, QString* error);
bool read(const QString& path, SigefDraft* out, QString* error);
QByteArray toBytes(const SigefDraft& draft);
bool write(const QString& path, const SigefDraft& draft, QString* error);

}  // namespace SigefDraftFile

// The identification keys in the order the window writes them.
const QStringList& sigefDraftIdentKeys();
QString suggestedDraftName(const QString& denominacao);
SigefDraft draftFromWindow(const SigefTableParts& parts);
// What it writes is the user's from then on: auto-fill marks go from those cells and fields.
void applySigefDraft(SigefTableParts& parts, const SigefDraft& draft);
// The path a table button reads: the provider's answer when one is set (no dialog), else
// the file dialog's, starting at the desktop or the last folder used.
QString askSigefOpenPath(QWidget* parent, const std::function<QString()>& provider,
                         const QString& title, const QString& filter,
                         const QString& selectedFilter);
// Asks for a path and writes the draft; true when written (the window's edits then count as
// kept). A failed write is shown to the user.
bool saveSigefDraft(SigefTableParts& parts, MainWindow* window);
// "Abrir" and "Salvar"; reports go to the main window's command history when there is one.
void installDraftButtons(const std::shared_ptr<SigefTableParts>& parts, MainWindow* window);
