// Reading the scale box: the project's one scale-text reader, for texts that name a ratio.
#include "base/EscalaTexto.h"
#include "mainwindow/printing/PrintDialog.h"

double PrintDialog::scaleDenominator(const QString& text, QString* error) {
  const QString t = text.trimmed();
  // "500" alone, or the fit-to-page entry: no ratio, fit to the page.
  if (!t.contains(QLatin1Char(':')) && !t.contains(QLatin1Char('/'))) return 0;
  return denominadorDaEscalaTexto(t, error);
}
