/*
 * Works out the next vertex code from the register, the settings and a reference code, and carries
 * scale and label sizes between a drawing and the size card. proximoDoSitio only picks a prefix
 * and leaves the number to proximoIncraConferido, which loads the register itself.
 * guardarPrefixoPontuacao stores the prefix that proximoIncraConferido uses when its reference is
 * not a code. The two size functions work in opposite directions on the same canvas fields and
 * share one range test for the scale.
 */
#include "mainwindow/points/PointCodes.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QRegularExpression>
#include <QSettings>

#include <cmath>

#include "base/EscalaTexto.h"
#include "base/LastFolder.h"
#include "base/MrvdFile.h"
#include "canvas/CadCanvas.h"
#include "documents/ProjectDocuments.h"
#include "mainwindow/points/PointDialogUi.h"
#include "points/PointControl.h"

namespace {
// Scales outside this are typing slips or damaged files, never a map's scale.
bool usableScale(double s) {
  return std::isfinite(s) && s > 0 && s <= 1e9;
}
}  // namespace

QString proximoIncraConferido(QChar letra, const QString& referencia) {
  QSettings* s = MrvdFile::settings();
  QString prefixo = s->value(QStringLiteral("Pontuacao/ultimoCodigo")).toString().trimmed();
  if (prefixo.isEmpty())
    prefixo = codigoIncraLimpo(s->value(QStringLiteral("Profissional/codigoIncra")).toString());
  int largura = 4;
  qint64 piso = 0;
  static const QRegularExpression codigo(QStringLiteral("^(.*?)-([PVMpvm])-(\\d+)$"));
  // A reference code overrides the stored prefix and also sets the padding: "RRRR-V-000012" gives
  // RRRR, six digits and a floor of 12. Digits too long for 64 bits drop the floor to 0 but keep
  // the width.
  if (const QRegularExpressionMatch m = codigo.match(referencia.trimmed()); m.hasMatch()) {
    prefixo = m.captured(1);
    largura = int(m.captured(3).size());
    bool ok = false;
    piso = m.captured(3).toLongLong(&ok);
    if (!ok) piso = 0;
  }
  if (prefixo.isEmpty()) prefixo = QStringLiteral("PREFIXO");
  const QString status =
      s->value(QStringLiteral("Pontuacao/statusMarco"), QStringLiteral("materializado")).toString();
  bool unreadable = false;
  const QList<PointControl::Site> sites = PointControl::load(&unreadable);
  const qint64 sugerido =
      PointControl::suggestedStart(sites, prefixo.toUpper(), QString(letra).toUpper(), status);
  // The larger one wins: a suggestion of 8 with reference 0003 gives 0008, a suggestion of 5 with
  // reference 0012 gives 0012.
  qint64 n = std::max(sugerido, piso);
  // The first code is padded like every other one: RRRR-M-0001, not RRRR-M-1.
  if (n < 1) n = 1;
  // The width is a minimum, so 12345 stays whole at width 4.
  return prefixo + QLatin1Char('-') + letra + QLatin1Char('-') +
         QStringLiteral("%1").arg(n, largura, 10, QLatin1Char('0'));
}

QString proximoDoSitio(const QList<PointControl::Site>& sites, const QString& site, QChar letra,
                       const QString& status) {
  const int i = PointControl::findSiteByName(sites, site);
  if (i < 0) return QString();
  const QString letter = QString(letra).toUpper();
  QString ofLetter, any;
  // Later ranges overwrite earlier ones. With ranges A-V and then B-M, letter V gives A, while P,
  // which has no range, gives B.
  for (const PointControl::Range& r : sites[i].ranges) {
    if (r.prefix.trimmed().isEmpty()) continue;
    any = r.prefix;
    if (r.letter.compare(letter, Qt::CaseInsensitive) == 0 &&
        (letter != QLatin1String("M") || r.status == status))
      ofLetter = r.prefix;
  }
  const QString prefix = !ofLetter.isEmpty() ? ofLetter : any;
  // The number 1 below only completes the reference code; as a floor it changes nothing, since 1
  // is the lowest number given anyway.
  if (prefix.isEmpty()) return QString();
  // The register decides the number: the highest of that prefix and letter, in any site.
  return proximoIncraConferido(letra, PointControl::pointCode(prefix, letter, 1));
}

void guardarPrefixoPontuacao(const QString& texto) {
  static const QRegularExpression codigo(QStringLiteral("^(.+?)-[PVM]-\\d+$"));
  const QRegularExpressionMatch m = codigo.match(texto.trimmed());
  if (!m.hasMatch()) return;
  // Cleaning may leave nothing, in which case the prefix stored before is kept.
  const QString prefixo = codigoIncraLimpo(m.captured(1));
  if (!prefixo.isEmpty())
    MrvdFile::settings()->setValue(QStringLiteral("Pontuacao/ultimoCodigo"), prefixo);
}

void aplicarTamanhoDoDesenho(const PointDialogUi& ui, CadCanvas* c) {
  if (!c || !usableScale(c->pontuacaoEscala)) return;
  // The denominator is shown whole: 2500.4 appears as 1:2500.
  ui.scaleCombo->setEditText(QStringLiteral("1:%1").arg(qint64(std::round(c->pontuacaoEscala))));
  if (c->pontuacaoPonto > 0 && std::isfinite(c->pontuacaoPonto))
    ui.pointSizeSpin->setValue(c->pontuacaoPonto);
  if (c->pontuacaoTexto > 0 && std::isfinite(c->pontuacaoTexto))
    ui.textSizeSpin->setValue(c->pontuacaoTexto);
}

void gravarTamanhoNoDesenho(const PointDialogUi& ui, CadCanvas* c) {
  if (!c) return;
  const double escala = denominadorDaEscalaTexto(ui.scaleCombo->currentText());
  if (!usableScale(escala)) return;
  const double ponto = ui.pointSizeSpin->value(), texto = ui.textSizeSpin->value();
  // Exact comparison is intended: values equal to the stored ones return before documentEdited(),
  // so the drawing is not marked modified for nothing.
  if (escala == c->pontuacaoEscala && ponto == c->pontuacaoPonto && texto == c->pontuacaoTexto)
    return;
  c->pontuacaoEscala = escala;
  c->pontuacaoPonto = ponto;
  c->pontuacaoTexto = texto;
  c->documentEdited();
}
