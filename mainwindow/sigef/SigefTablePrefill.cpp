/*
 * Fills the table and the identification tab in advance, then reports the result in a banner.
 * run() loads the memory into the shared parts, lets the column and identification prefills work
 * on them, and wires the handlers between those steps so that the fills do not set off the wrong
 * reactions. The counts per source gathered in fillCounts then feed the banner text and decide
 * whether undo is enabled.
 */
#include "mainwindow/sigef/SigefTablePrefill.h"

#include <QLabel>
#include <QPushButton>

#include "mainwindow/MainWindow.h"
#include "mainwindow/sigef/SigefColumnPrefill.h"
#include "mainwindow/sigef/SigefFieldAutofill.h"
#include "mainwindow/sigef/SigefIdentificationPrefill.h"
#include "mainwindow/sigef/SigefTableHandlers.h"

namespace SigefTablePrefill {

static QString bannerStyle(bool dark) {
  return dark ? QStringLiteral(
                    "background:#163024;border:1px solid "
                    "#2e7d4f;border-radius:4px;padding:8px;color:#d7f5e1;")
              : QStringLiteral(
                    "background:#e8f5e9;border:1px solid "
                    "#66bb6a;border-radius:4px;padding:8px;color:#1b5e20;");
}

// The label belongs to its Qt parent; parts->summary only points to it, so that run() can find it
// later.
QWidget* createBanner(const std::shared_ptr<SigefTableParts>& parts, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(QStringLiteral("sigefAutoFaixa"));
  label->setWordWrap(true);
  label->setStyleSheet(bannerStyle(parts->dark));
  parts->summary = label;
  return label;
}

// Counts only the sources listed here, in this order; a new category must join the list to appear.
// Counts of 3 and 2 read as "5 campos" followed by both groups, a total of 1 as "1 campo".
static QString bannerText(const QMap<QString, int>& counts, bool temBloco, const QStringList& notas,
                          bool dark) {
  int total = 0;
  QStringList groups;
  for (const char* g : {"Bloco de Identificação", "Inserir Confrontantes", "camadas do desenho",
                        "tabela do perímetro", "envios anteriores"}) {
    const int n = counts.value(QString::fromUtf8(g));
    total += n;
    if (n > 0) groups << QStringLiteral("%1 (%2)").arg(QString::fromUtf8(g)).arg(n);
  }
  QString text =
      total == 0
          ? QStringLiteral(
                "<b>Preenchimento automático:</b> nada para preencher ainda. Ao exportar, o "
                "Marvendo aprende "
                "o que você digitou (detentor, cartório, confrontantes, método, tipo de limite) e "
                "preenche "
                "da próxima vez.")
          : QStringLiteral(
                "<b>✓ Preenchimento automático:</b> %1 campo%2 — %3. Campos em verde vieram "
                "sozinhos: "
                "confira antes de exportar. Ao exportar, o Marvendo aprende o que você corrigiu.")
                .arg(total)
                .arg(total == 1 ? QString() : QStringLiteral("s"))
                .arg(groups.join(QStringLiteral(", ")));
  const QString warn = dark ? QStringLiteral("#ffb74d") : QStringLiteral("#e65100");
  // Only one warning appears: missing notes matter only when a block exists. The two-argument
  // arg() substitutes in one pass, so a "%1" quoted inside a note is left as it is.
  if (!temBloco)
    text += QStringLiteral(
                "<br><span style='color:%1'>⚠ Nenhum Bloco de Identificação no desenho — nome, "
                "CPF, imóvel, "
                "matrícula, CCIR, município e CNS não vieram de lá.</span>")
                .arg(warn);
  else if (!notas.isEmpty())
    // The notes quote the drawing's text: escaped, it stays text.
    text += QStringLiteral(
                "<br><span style='color:%1'>⚠ Bloco de Identificação sem: %2. Preencha no Bloco "
                "para vir "
                "sozinho da próxima vez.</span>")
                .arg(warn, notas.join(QStringLiteral(", ")).toHtmlEscaped());
  return text;
}

void run(MainWindow& window, const std::shared_ptr<SigefTableParts>& parts,
         const SigefPrefillInput& input) {
  SigefTableParts& p = *parts;
  p.memoria = SigefAutofill::Memoria::carregar();
  p.setTheme(p.dark);
  // Starts from zero, so a repeated run would not add to earlier counts.
  p.fillCounts.clear();

  SigefIdentificationPrefill::Resultado ident;
  if (CadCanvas* canvas = window.canvas()) {
    // Runs before installCellHandlers, so that its writes to the table do not pass through the
    // handlers meant for the user's edits.
    SigefColumnPrefill::run(p, *canvas, input.rowPositions, input.outline, input.editedNeighbours,
                            input.rowVertex);
    installCellHandlers(parts);
    ident = SigefIdentificationPrefill::run(p, *canvas, input.rowPositions);
  } else {
    // Without a canvas nothing is prefilled, but typed cells still need their handlers.
    installCellHandlers(parts);
  }
  // Wired after the identification prefill: its writes to the municipality line would otherwise
  // trigger the CNS completion from the memory.
  installLateFieldHandlers(parts);

  if (p.summary) {
    // The text carries HTML tags, so the format is set outright and not left to detection.
    p.summary->setTextFormat(Qt::RichText);
    p.summary->setStyleSheet(bannerStyle(p.dark));
    p.summary->setText(bannerText(p.fillCounts, ident.temBloco, ident.notas, p.dark));
  }
  installAutofillUndo(parts);
  // Sums every category, also those the banner does not list.
  int total = 0;
  for (int n : p.fillCounts) total += n;
  if (p.undoButton) p.undoButton->setEnabled(total > 0);
}

}  // namespace SigefTablePrefill
