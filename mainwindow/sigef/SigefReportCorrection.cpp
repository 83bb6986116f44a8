/*
 * Reads a SIGEF report from a PDF, applies its findings to the perimeter table and tells the user
 * what was changed and what is left to do. A click on the button asks for a path,
 * correctFromSigefReport() extracts the text and parses it into findings, and applySigefReport()
 * edits the cells and builds the summary. Each finding is corrected in place, marked red for
 * completion, or listed as something else to resolve. The summary's first line doubles as the
 * entry in the command log.
 */
#include "mainwindow/sigef/SigefReportCorrection.h"

#include <QScopeGuard>

#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>

#include "base/MrvdFile.h"
#include "base/MrvdMsg.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/sigef/GapFill.h"
#include "mainwindow/sigef/SigefColar.h"
#include "mainwindow/sigef/SigefDraft.h"
#include "mainwindow/sigef/SigefFieldAutofill.h"
#include "mainwindow/sigef/SigefTableParts.h"
#include "pdf/PdfText.h"

namespace {

// A column of -1 (title not found) and a cell without an item both read as empty text, so callers
// need no check of their own.
QString trimmedText(QTableWidget* t, int row, int col) {
  const QTableWidgetItem* it = col >= 0 ? t->item(row, col) : nullptr;
  return it ? it->text().trimmed() : QString();
}

// The cell is trimmed but the code is compared exactly as given, including case. If a code appears
// twice, the topmost row wins.
int rowOfVertex(QTableWidget* t, int col, const QString& code) {
  for (int r = 0; r < t->rowCount(); ++r)
    if (trimmedText(t, r, col) == code) return r;
  return -1;
}

// Only the separators carry a bullet, so the caller writes the one before the first item. With max
// 15, seventeen items give fifteen lines and a closing "…".
QString bulletList(const QStringList& items, int max) {
  QString s = items.mid(0, max).join(QStringLiteral("\n• "));
  if (items.size() > max) s += QStringLiteral("\n…");
  return s;
}

}  // namespace

// Findings are handled in order against the live table, so a CNS filled for one finding can serve
// as the source for a later one. A finding whose row or cell cannot be found is kept in the
// "others" list rather than dropped.
QString applySigefReport(SigefTableParts& parts, const QList<SigefRelatorio::Achado>& findings) {
  QTableWidget* t = parts.table;
  const int vCol = parts.column(QStringLiteral("Vértice"));
  const int hCol = parts.column(QStringLiteral("h"));
  const int cnsCol = parts.column(QStringLiteral("CNS"));
  const int matCol = parts.column(QStringLiteral("Matrícula"));
  const QColor tint = SigefColar::corColado(t);
  int altitudes = 0, cnsFilled = 0;
  QStringList toComplete, others;
  const int n = t->rowCount();
  // Two sides given the same CNS are no run the user typed: nothing between them is filled.
  pauseGapFill(t, true);
  // The guard resumes gap filling on whichever way the function is left, so the pause cannot
  // outlast this call.
  const auto resume = qScopeGuard([t] { pauseGapFill(t, false); });
  for (const SigefRelatorio::Achado& f : findings) {
    if (f.tipo == 0) {
      const int row = rowOfVertex(t, vCol, f.vertice);
      QTableWidgetItem* h = row >= 0 ? sigefItemAt(parts, row, hCol) : nullptr;
      if (!h) {
        others << f.texto + QStringLiteral(" (vértice não está nesta tabela)");
        continue;
      }
      // Signals on: the table's own handlers see this as typing.
      h->setText(f.altitude);
      h->setBackground(QBrush(tint));
      h->setToolTip(
          QStringLiteral("Altitude do vértice que já existe no SIGEF (relatório da submissão)"));
      ++altitudes;
    } else if (f.tipo == 1) {
      const int a = rowOfVertex(t, vCol, f.vertice);
      const int b = rowOfVertex(t, vCol, f.verticeDestino);
      // A row holds the side from its own vertex to the next, and the last row closes the ring
      // back to the first. With n = 5, vertices in rows 4 and 0 give side 4, since (4 + 1) % 5 is
      // 0; the reverse order gives the same side. Rows 1 and 3 are not neighbours, so side stays
      // -1 and the finding goes to the "others" list.
      int side = -1;
      if (a >= 0 && b >= 0 && n > 0) {
        if (b == (a + 1) % n)
          side = a;
        else if (a == (b + 1) % n)
          side = b;
      }
      QTableWidgetItem* cns = side >= 0 ? sigefItemAt(parts, side, cnsCol) : nullptr;
      if (!cns) {
        others << f.texto;
        continue;
      }
      // An empty registration skips the search, because otherwise unrelated rows with a blank
      // Matrícula would match each other. The search passes over matching rows whose own CNS is
      // blank and stops at the first one that has a value.
      const QString registration = trimmedText(t, side, matCol);
      QString found;
      if (!registration.isEmpty())
        for (int r = 0; r < n && found.isEmpty(); ++r)
          if (r != side && trimmedText(t, r, matCol) == registration)
            found = trimmedText(t, r, cnsCol);
      if (!found.isEmpty()) {
        cns->setText(found);
        cns->setBackground(QBrush(tint));
        cns->setToolTip(
            QStringLiteral("CNS da mesma matrícula %1 em outra linha — confira").arg(registration));
        ++cnsFilled;
      } else {
        // With no CNS to copy, the text is left alone; only the colour and the tooltip tell the
        // user what to enter.
        cns->setBackground(QBrush(QColor(QStringLiteral("#e57373"))));
        cns->setToolTip(QStringLiteral(
            "SIGEF: confrontante malformado (CNS vazio). Imóvel registrado: CNS (ex.: "
            "12.096-4) + Matrícula. Posse/estrada/rio: CNS e Matrícula vazios, nome no "
            "Descritivo."));
        toComplete << QStringLiteral("%1 -> %2").arg(f.vertice, f.verticeDestino);
      }
    } else {
      others << f.texto;
    }
  }
  // This part must stay on a single line: correctFromSigefReport() cuts the summary at the first
  // line break for the command log.
  QString s = QStringLiteral(
                  "%1 altitude(s) corrigida(s) · %2 CNS preenchido(s) pela mesma matrícula · %3 "
                  "confrontante(s) para completar · %4 outro(s)")
                  .arg(altitudes)
                  .arg(cnsFilled)
                  .arg(toComplete.size())
                  .arg(others.size());
  if (!toComplete.isEmpty())
    s += QStringLiteral("\n\nCNS a completar (células em vermelho):\n• ") +
         bulletList(toComplete, 15) +
         QStringLiteral(
             "\nImóvel registrado: CNS + Matrícula. Posse/estrada/rio: deixe CNS e Matrícula "
             "vazios e "
             "escreva no Descritivo.");
  if (!others.isEmpty())
    s += QStringLiteral("\n\nOutros erros para resolver:\n• ") + bulletList(others, 10);
  s += QStringLiteral("\n\nConfira e exporte o ODS de novo.");
  return s;
}

void correctFromSigefReport(SigefTableParts& parts, MainWindow* window, const QString& path) {
  QList<SigefRelatorio::Achado> findings =
      SigefRelatorio::analisar(PdfText::extractTextToUnicode(path));
  // The second extraction is tried only when the first yields no findings, so results from the two
  // are never mixed.
  if (findings.isEmpty()) findings = SigefRelatorio::analisar(PdfText::extractText(path));
  // When a path provider is set on the window, no message box is opened and the text is found only
  // in lastSigefReportNotice.
  const bool quiet = window && window->sigefReportPathProvider;
  if (findings.isEmpty()) {
    const QString text = QStringLiteral(
        "Não achei nenhuma mensagem [ERRO] do SIGEF neste PDF.\n\nImprima em PDF a "
        "página da submissão com o \"Relatório de Análise\" aberto (Com erros).");
    if (window) window->lastSigefReportNotice = text;
    if (!quiet)
      MrvdMsg::information(parts.dialog, QStringLiteral("Corrigir pelo relatório SIGEF"), text);
    return;
  }
  const QString summary = applySigefReport(parts, findings);
  if (window) window->lastSigefReportNotice = summary;
  if (!quiet)
    MrvdMsg::information(parts.dialog, QStringLiteral("Corrigir pelo relatório SIGEF"), summary);
  if (window)
    window->appendCommand(QStringLiteral("Relatório SIGEF — ") +
                          summary.section(QLatin1Char('\n'), 0, 0));
}

void installReportCorrection(const std::shared_ptr<SigefTableParts>& parts, MainWindow* window) {
  if (!parts->corrigirRelatorio) return;
  // The connection lives as long as the button, so a shared pointer captured here would keep the
  // parts alive with it. The weak pointer lets them go, and a click after that does nothing. The
  // window is tracked by QPointer for the same reason and may be null by then.
  std::weak_ptr<SigefTableParts> weak = parts;
  QPointer<MainWindow> mw(window);
  QObject::connect(
      parts->corrigirRelatorio, &QPushButton::clicked, parts->corrigirRelatorio, [weak, mw] {
        auto p = weak.lock();
        if (!p) return;
        const QString path = askSigefOpenPath(
            p->dialog, mw ? mw->sigefReportPathProvider : nullptr,
            QStringLiteral("Corrigir pelo relatório SIGEF (PDF)"),
            QStringLiteral("PDF (*.pdf);;Todos os arquivos (*.*)"), QStringLiteral("PDF (*.pdf)"));
        if (path.isEmpty()) return;
        correctFromSigefReport(*p, mw, path);
      });
}
