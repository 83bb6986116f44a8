// The site of a drawing in the point-code register: carried by the drawing itself and
// remembered per drawing file for this user; and the recognition of the coded points of a
// drawing just opened, registered in that site.
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QSettings>

#include "base/LastFolder.h"
#include "base/MrvdFile.h"
#include "base/MrvdInput.h"
#include "base/MrvdTestResponder.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"
#include "points/PointControl.h"

namespace {

const QString kMapKey = QStringLiteral("Pontuacao/sitioPorArquivo");
const QString kTitle = QStringLiteral("Controle de Pontuação");

// Relative and absolute paths to one file, and spellings that differ only in case, give the same
// key, so a drawing finds its site however it was opened.
QString fileKey(const QString& path) {
  return QFileInfo(path).absoluteFilePath().toLower();
}

QString mappedSite(const QString& path) {
  if (path.isEmpty()) return {};
  return MrvdFile::settings()->value(kMapKey).toMap().value(fileKey(path)).toString();
}

// The reason of a load or save error without its leading sentence.
QString reasonOf(const QString& error) {
  // Takes everything after the first ": ". Example: "a: b: c" gives "b: c"; a text without the
  // separator gives an empty result and is returned whole.
  const QString reason = error.section(QStringLiteral(": "), 1);
  return reason.isEmpty() ? error : reason;
}

}  // namespace

// The site stored in the drawing wins over this user's map. `path` comes before the canvas's own
// file path, and a null canvas is accepted as long as a path is given.
QString MainWindow::sitioDoDesenho(CadCanvas* c, const QString& path) {
  if (c && !c->pontuacaoSitio.isEmpty()) return c->pontuacaoSitio;
  const QString chosen = !path.isEmpty() ? path : c ? c->filePath : QString();
  return mappedSite(chosen);
}

void MainWindow::guardarSitioDoDesenho(CadCanvas* c, const QString& site) {
  const QString name = site.trimmed();
  // A blank name is ignored, so this method cannot be used to clear a site.
  if (!c || name.isEmpty()) return;
  // The drawing is marked as edited only when its site really changes; storing the same name again
  // just refreshes the map.
  if (c->pontuacaoSitio != name) {
    c->pontuacaoSitio = name;
    c->documentEdited();
  }
  // A drawing with no file yet has no key for the map and carries the site only in itself.
  if (c->filePath.isEmpty()) return;
  QSettings* s = MrvdFile::settings();
  // The map holds the sites of all files under one settings key, so it is read, extended and
  // written back whole.
  QVariantMap map = s->value(kMapKey).toMap();
  map.insert(fileKey(c->filePath), name);
  s->setValue(kMapKey, map);
}

// Collects the coded points, settles the site, registers the codes and reports in the command log.
// Each early return comes before save(), so it leaves the stored register as it was.
void MainWindow::reconhecerPontosIncra(CadCanvas* canvas, const QString& path) {
  if (!canvas) return;
  QList<PointControl::ParsedPoint> coded;
  QStringList examples;
  for (const CadCanvas::SurveyPoint& p : canvas->surveyPoints) {
    if (const auto code = PointControl::parsePoint(p.name)) {
      coded.append(*code);
      // Up to three names are kept, as samples for the question.
      if (examples.size() < 3) examples << p.name.trimmed().toUpper();
    }
  }
  if (coded.isEmpty()) return;
  bool unreadable = false;
  QString loadError;
  QList<PointControl::Site> sites = PointControl::load(&unreadable, &loadError);
  if (unreadable) {
    // Saving now would replace every site of the register by this drawing's.
    appendCommand(QStringLiteral("Controle de Pontuação — o cadastro de pontos não pôde ser lido; "
                                 "nada foi registrado (%1)")
                      .arg(reasonOf(loadError)));
    return;
  }

  // A site only the drawing carries may come from another user's register: it is asked,
  // pre-filled, unless this user's map holds it for this file.
  const QString carried = canvas->pontuacaoSitio.trimmed();
  const QString mapped = mappedSite(!path.isEmpty() ? path : canvas->filePath).trimmed();
  QString site;
  bool fromDrawing = false;
  // When both names exist and agree after normalisation, the drawing's spelling is used without
  // asking. Example: carried "A" with mapped "B" leaves `site` empty, and the question opens with
  // "A" selected.
  if (!carried.isEmpty()) {
    if (!mapped.isEmpty() &&
        PointControl::normalizeSiteName(mapped) == PointControl::normalizeSiteName(carried)) {
      site = carried;
      fromDrawing = true;
    }
  } else {
    site = mapped;
  }
  if (site.isEmpty()) {
    // On the offscreen platform without a test responder nobody could answer the question, so the
    // points are only reported.
    if (QGuiApplication::platformName() == QLatin1String("offscreen") &&
        !MrvdTestResponder::current()) {
      appendCommand(
          QStringLiteral(
              "Controle de Pontuação — %1 ponto(s) INCRA neste desenho, sem sítio definido")
              .arg(coded.size()));
      return;
    }
    QStringList names;
    for (const PointControl::Site& s : sites) names << s.name;
    // -1 means no entry is preselected. A carried site the register does not know is appended to
    // the choices, and its index is then the last one.
    int current = -1;
    if (!carried.isEmpty()) {
      current = PointControl::findSiteByName(sites, carried);
      if (current < 0) {
        names << carried;
        current = int(names.size()) - 1;
      }
    }
    // The question runs its own event loop, during which the canvas can be destroyed; the guard
    // turns null in that case.
    QPointer<CadCanvas> guard(canvas);
    bool ok = false;
    const QString answer = MrvdInput::getItem(
        this, kTitle,
        QStringLiteral("Este desenho tem %1 ponto(s) com código INCRA (%2…).\nEm qual sítio do "
                       "Controle de Pontuação eles "
                       "ficam?\n(digite um nome novo ou escolha um já cadastrado)")
            .arg(coded.size())
            .arg(examples.join(QStringLiteral(", "))),
        names, current, true, &ok);
    if (!guard) return;  // the drawing closed while the question was open
    if (!ok || answer.trimmed().isEmpty()) {
      appendCommand(
          QStringLiteral("Controle de Pontuação — pontos INCRA deste desenho não registrados (sem "
                         "sítio). Defina o "
                         "sítio na Pontuação Automática ou Individual."));
      return;
    }
    site = answer.trimmed();
    // The register may have changed while the question was open.
    sites = PointControl::load(&unreadable, &loadError);
    if (unreadable) {
      appendCommand(QStringLiteral("Controle de Pontuação — o cadastro de pontos não pôde ser "
                                   "lido; nada foi registrado (%1)")
                        .arg(reasonOf(loadError)));
      return;
    }
  }

  // Conflicts are looked up before registerPoints() works on `sites`, so the warning describes the
  // register as it was before these codes.
  const QList<PointControl::PointConflict> conflicts =
      PointControl::conflictsWithOtherSites(sites, site, coded);
  const PointControl::RegisterResult r =
      PointControl::registerPoints(sites, site, coded, QStringLiteral("nao-materializado"));
  // A negative index means no site took the points, so there is nothing to save and nothing to
  // index below.
  if (r.siteIndex < 0) return;
  QString saveError;
  if (!PointControl::save(sites, &saveError)) {
    appendCommand(QStringLiteral("Controle de Pontuação — não foi possível gravar o cadastro: %1")
                      .arg(reasonOf(saveError)));
    return;
  }
  // The name is read back from the register, so the drawing stores the spelling used there and not
  // the one typed.
  const QString name = sites[r.siteIndex].name;
  // Storing the site can mark the drawing as modified. That mark is undone for a drawing that was
  // unmodified if the site came from the drawing itself or the file is not a .mrvd; an unmodified
  // .mrvd that gains a site stays marked, so the user is led to save it.
  const bool wasModified = canvas->modified;
  guardarSitioDoDesenho(canvas, name);
  const bool mrvd = canvas->filePath.endsWith(QLatin1String(".mrvd"), Qt::CaseInsensitive);
  if (!wasModified && (fromDrawing || !mrvd)) canvas->modified = false;

  // Example: 10 coded points with 4 already registered report 6 new ones; with all 10 registered
  // the other message is used.
  const qint64 fresh = qint64(coded.size()) - r.alreadyRegistered;
  if (fresh > 0)
    appendCommand(QStringLiteral("Controle de Pontuação — sítio \"%1\": %2 ponto(s) INCRA deste "
                                 "desenho registrados (%3 já estavam)")
                      .arg(name)
                      .arg(fresh)
                      .arg(r.alreadyRegistered));
  else
    appendCommand(QStringLiteral("Controle de Pontuação — sítio \"%1\": os %2 ponto(s) INCRA deste "
                                 "desenho já estavam no controle")
                      .arg(name)
                      .arg(coded.size()));
  if (!conflicts.isEmpty()) {
    QStringList entries;
    // Five conflicts are spelled out; beyond that the list ends with " …", while the count in
    // front covers them all.
    for (qsizetype i = 0; i < conflicts.size() && i < 5; ++i)
      entries << QStringLiteral("%1 (sítio \"%2\")").arg(conflicts[i].code, conflicts[i].siteName);
    appendCommand(
        QStringLiteral("ATENÇÃO — %1 código(s) deste desenho também estão em outro sítio: %2%3")
            .arg(conflicts.size())
            .arg(entries.join(QStringLiteral(", ")),
                 conflicts.size() > 5 ? QStringLiteral(" …") : QString()));
  }
}
