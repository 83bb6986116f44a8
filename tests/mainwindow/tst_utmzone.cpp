// The drawing's UTM zone: the zone in use, the CRS cell, the last zone used, the zone
// dialog and the FUSO command, and the perimeter's state check.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "base/MrvdTestResponder.h"
#include "mainwindow/NumberTexts.h"
#include "mainwindow/UtmZone.h"
#include "tests/common/RunTool.h"
#include "tests/mainwindow/WindowTestUtil.h"

namespace {
using WindowTest::settings;
void setLastZone(const QVariant& v) {
  QSettings s = settings();
  if (v.isValid())
    s.setValue(QStringLiteral("Fuso/ultimo"), v);
  else
    s.remove(QStringLiteral("Fuso/ultimo"));
  s.sync();
}
QVariant lastZone() {
  return settings().value(QStringLiteral("Fuso/ultimo"));
}

QComboBox* zoneCombo(QWidget* dlg) {
  return dlg->findChild<QComboBox*>(QStringLiteral("utmZonePicker"));
}
QPushButton* okButton(QWidget* dlg) {
  return dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
}

std::vector<QPointF> squareAround(const QPointF& c) {
  return {c + QPointF(-50, -50), c + QPointF(50, -50), c + QPointF(50, 50), c + QPointF(-50, 50)};
}

// The point's longitude and latitude by cs2cs, written by Python's decimal to the
// thousandth of a second, halves up: "46 38 00,000 W, 23 33 00,000 S".
const char* kGeographicText = R"(
import subprocess, sys
from decimal import Decimal, ROUND_HALF_UP
zone = int(sys.argv[1])
epsg = 5396 if zone == 26 else 31960 + zone
lat, lon = subprocess.run(['cs2cs', '-f', '%.12f', 'EPSG:%d' % epsg, 'EPSG:4674'],
                          input='%s %s\n' % (sys.argv[2], sys.argv[3]), capture_output=True,
                          text=True, check=True).stdout.split()[:2]
def dms(x, pos, neg):
    v = Decimal(x)
    t = int((abs(v) * 3600000).quantize(Decimal(1), rounding=ROUND_HALF_UP))
    d, r = divmod(t, 3600000)
    m, ms = divmod(r, 60000)
    return '%d %02d %02d,%03d %s' % (d, m, ms // 1000, ms % 1000, pos if v >= 0 else neg)
print(dms(lon, 'E', 'W') + ', ' + dms(lat, 'N', 'S'))
)";

QString geographicText(int zone, const QPointF& utm) {
  const RunTool::Result r = RunTool::python(
      kGeographicText,
      {QString::number(zone), QString::number(utm.x(), 'f', 6), QString::number(utm.y(), 'f', 6)});
  return r.exitCode == 0 ? QString::fromUtf8(r.out.trimmed()) : QString::fromUtf8(r.err);
}

// The UTM coordinates of a longitude and latitude by cs2cs.
QPointF utmByCs2cs(int zone, double lon, double lat) {
  const RunTool::Result r = RunTool::run(
      QStringLiteral("cs2cs"),
      {QStringLiteral("-f"), QStringLiteral("%.6f"), QStringLiteral("EPSG:4674"),
       QStringLiteral("EPSG:%1").arg(31960 + zone)},
      QByteArray::number(lat, 'f', 12) + ' ' + QByteArray::number(lon, 'f', 12) + '\n');
  const QList<QByteArray> f = r.out.simplified().split(' ');
  return f.size() >= 2 ? QPointF(f[0].toDouble(), f[1].toDouble()) : QPointF();
}
}  // namespace

class TstUtmZone : public QObject {
  Q_OBJECT
 private slots:
  void init() { setLastZone({}); }
  void zoneTable();
  void zoneFromText_data();
  void zoneFromText();
  void currentZoneFallbacks();
  void settingTheZone();
  void dialogPlaceholderAndOk();
  void dialogPreselectedAndCancel();
  void fusoCommandProposesTheDrawingsZone_data();
  void fusoCommandProposesTheDrawingsZone();
  void importPointsProposesTheDrawingsZone_data();
  void importPointsProposesTheDrawingsZone();
  void stateWarning();
  void confirmationPreselectsFittingZone();
  void offeredZoneIsMarked_data();
  void offeredZoneIsMarked();
};

void TstUtmZone::zoneTable() {
  QList<int> epsg;
  for (const UtmZoneInfo& z : brazilUtmZones()) epsg << z.epsg;
  QCOMPARE(epsg, (QList<int>{31978, 31979, 31980, 31981, 31982, 31983, 31984, 31985, 5396}));
  QCOMPARE(utmZoneLabel(26), QStringLiteral("SIRGAS 2000 / UTM 26S (EPSG:5396)"));
  QCOMPARE(utmZoneLabel(17), QStringLiteral("SIRGAS 2000 / UTM 17S"));
  rememberUtmZone(27);
  QVERIFY(!lastZone().isValid());
  rememberUtmZone(24);
  QCOMPARE(lastZone().toInt(), 24);
  QCOMPARE(savedUtmZone(), 24);
  setLastZone(17);
  QCOMPARE(savedUtmZone(), 0);
}

void TstUtmZone::zoneFromText_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("zone");
  QTest::newRow("label") << utmZoneLabel(23) << 23;
  QTest::newRow("cell") << "SIRGAS 2000 / UTM 25S" << 25;
  QTest::newRow("no zone") << "SIRGAS 2000 / escolher fuso" << 22;
  QTest::newRow("first invalid") << "17S depois 23S" << 22;
  QTest::newRow("lower case") << "UTM 23s" << 22;
  QTest::newRow("glued to a word") << "X23S" << 22;
}

void TstUtmZone::zoneFromText() {
  QFETCH(QString, text);
  QFETCH(int, zone);
  QCOMPARE(utmZoneFromText(text, 22), zone);
}

void TstUtmZone::currentZoneFallbacks() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  // No drawing, no CRS cell, no last zone.
  WindowTest::drawings(*w).first()->close();
  QTRY_VERIFY(!w->canvas());
  QCOMPARE(w->currentUtmZone(), 22);
  setLastZone(17);
  QCOMPARE(w->currentUtmZone(), 22);
  setLastZone(25);
  QCOMPARE(w->currentUtmZone(), 25);
  // A CRS cell naming a zone wins over the last zone.
  QLabel cell(QStringLiteral("SIRGAS 2000 / UTM 19S"));
  w->crsLabel = &cell;
  QCOMPARE(w->currentUtmZone(), 19);
  w->newDrawing();
  CadCanvas* c = w->canvas();
  // The new drawing has no zone, and the cell says so.
  QCOMPARE(cell.text(), QStringLiteral("SIRGAS 2000 / escolher fuso"));
  QCOMPARE(w->currentUtmZone(), 25);
  cell.setText(QStringLiteral("SIRGAS 2000 / UTM 19S"));
  for (int stored : {0, 27}) {
    c->fusoUtm = stored;
    QCOMPARE(w->currentUtmZone(), 19);
  }
  c->fusoUtm = 24;
  QCOMPARE(w->currentUtmZone(), 24);
  // Activating a drawing with a zone shows it; one without shows none: the zone shown
  // before is another drawing's, which no command takes unasked.
  w->syncCrsLabelFromCanvas();
  QCOMPARE(cell.text(), QStringLiteral("SIRGAS 2000 / UTM 24S"));
  c->fusoUtm = 0;
  w->syncCrsLabelFromCanvas();
  QCOMPARE(cell.text(), QStringLiteral("SIRGAS 2000 / escolher fuso"));
  w->crsLabel = nullptr;
}

void TstUtmZone::settingTheZone() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  QLabel cell(QStringLiteral("SIRGAS 2000 / escolher fuso"));
  w->crsLabel = &cell;
  CadCanvas* c = w->canvas();
  c->modified = false;
  w->setDrawingUtmZone(27);
  QCOMPARE(cell.text(), QStringLiteral("SIRGAS 2000 / escolher fuso"));
  QVERIFY(!lastZone().isValid());
  QCOMPARE(c->fusoUtm, 0);
  QVERIFY(!c->modified);
  w->setDrawingUtmZone(23);
  QCOMPARE(c->fusoUtm, 23);
  QVERIFY(c->modified);
  QCOMPARE(cell.text(), QStringLiteral("SIRGAS 2000 / UTM 23S"));
  QCOMPARE(lastZone().toInt(), 23);
  c->modified = false;
  w->setDrawingUtmZone(23);
  QVERIFY(!c->modified);
  QCOMPARE(w->currentUtmZone(), 23);
  w->crsLabel = nullptr;
}

void TstUtmZone::dialogPlaceholderAndOk() {
  QStringList items;
  bool okAtStart = true, okAfterChoice = false;
  WindowTest::onNextModal([&](QWidget* dlg) {
    QComboBox* combo = zoneCombo(dlg);
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    okAtStart = okButton(dlg)->isEnabled();
    combo->setCurrentIndex(combo->findData(21));
    okAfterChoice = okButton(dlg)->isEnabled();
    QTest::mouseClick(okButton(dlg), Qt::LeftButton);
  });
  const int z = pickUtmZone(nullptr, QStringLiteral("Fuso"), QStringLiteral("Escolha:"), 0);
  QCOMPARE(z, 21);
  QCOMPARE(items.size(), 10);
  QCOMPARE(items.first(), QStringLiteral("Selecione o fuso UTM..."));
  QCOMPARE(items.at(1), utmZoneLabel(18));
  QVERIFY(!okAtStart);
  QVERIFY(okAfterChoice);
  QCOMPARE(lastZone().toInt(), 21);
}

void TstUtmZone::dialogPreselectedAndCancel() {
  setLastZone(20);
  int count = 0;
  QString current;
  bool ok = false;
  WindowTest::onNextModal([&](QWidget* dlg) {
    count = zoneCombo(dlg)->count();
    current = zoneCombo(dlg)->currentText();
    ok = okButton(dlg)->isEnabled();
    QTest::keyClick(dlg, Qt::Key_Escape);
  });
  QCOMPARE(pickUtmZone(nullptr, QStringLiteral("Fuso"), QStringLiteral("Escolha:"), 24), 0);
  QCOMPARE(count, 9);
  QCOMPARE(current, utmZoneLabel(24));
  QVERIFY(ok);
  QCOMPARE(lastZone().toInt(), 20);
}

// FUSO proposes the drawing's zone, the last zone used only for a drawing without one.
void TstUtmZone::fusoCommandProposesTheDrawingsZone_data() {
  QTest::addColumn<int>("drawing");
  QTest::addColumn<int>("proposed");
  QTest::newRow("drawing in 24S, 20S used last") << 24 << 24;
  QTest::newRow("drawing without a zone") << 0 << 20;
}

void TstUtmZone::fusoCommandProposesTheDrawingsZone() {
  QFETCH(int, drawing);
  QFETCH(int, proposed);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  setLastZone(20);
  w->canvas()->fusoUtm = drawing;
  QString shown, title, shownLine;
  WindowTest::onNextModal([&](QWidget* dlg) {
    title = dlg->windowTitle();
    shownLine = WindowTest::history(*w).last();  // the echo shows while the dialog is open
    shown = zoneCombo(dlg)->currentText();
    QComboBox* combo = zoneCombo(dlg);
    QTest::keyClick(combo, Qt::Key_Down);  // the next zone, as a user would pick it
    QTest::mouseClick(okButton(dlg), Qt::LeftButton);
  });
  const int before = int(WindowTest::history(*w).size());
  WindowTest::type(*w, QStringLiteral("fuso"));
  QCOMPARE(title, QStringLiteral("Fuso UTM do desenho"));
  QCOMPARE(shownLine, QStringLiteral("Comando: FUSO"));
  QCOMPARE(shown, utmZoneLabel(proposed));
  const int picked = proposed + 1;
  QCOMPARE(WindowTest::newLines(*w, before),
           (QStringList{QStringLiteral("Comando: FUSO"),
                        QStringLiteral("Fuso do desenho: SIRGAS 2000 / UTM %1S (EPSG:%2) — usado "
                                       "em longitude/latitude, memorial, SIGEF, KML e croqui")
                            .arg(picked)
                            .arg(epsgOfUtmZone(picked))}));
  QCOMPARE(w->canvas()->fusoUtm, picked);
  QCOMPARE(lastZone().toInt(), picked);
  QCOMPARE(w->focusWidget(), w->commandLine);
}

// Importar Pontos preselects the drawing's zone over the last one used (26S). For a drawing
// without a zone the last one is only offered: marked as not read from the file, the import
// waits until the user confirms it or picks one; in a fresh home the placeholder asks; a
// zone the file names is read. What is imported goes in the zone the user answered.
void TstUtmZone::importPointsProposesTheDrawingsZone_data() {
  QTest::addColumn<int>("drawing");
  QTest::addColumn<int>("last");
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<QString>("shown");    // the zone box, " | importar" when enabled
  QTest::addColumn<QString>("mark");     // the check list's line about the zone
  QTest::addColumn<QString>("summary");  // the footer's line
  QTest::addColumn<QString>("answer");   // "confirm", "pick:N" or "" (Esc)
  QTest::addColumn<QString>("line");     // the history's last line
  const QByteArray metres = "Nome;Este;Norte\nM1;480300,026;8120809,962\nM2;480420,5;8120640,25\n";
  const QString offered = QStringLiteral(
      "<span style='color:#d08a10'>! <b>Fuso não lido do arquivo:</b> UTM 26S é o último usado — "
      "confira e marque \"Os pontos estão neste fuso\"</span>");
  const QString toConfirm = QStringLiteral(
      "<span style='color:#b06a00'>Confirme o fuso (Sistema) para importar: o arquivo não diz o "
      "fuso</span>");
  QTest::newRow("drawing in 23S, 26S used last")
      << 23 << 26 << metres << "SIRGAS 2000 / UTM 23S (EPSG:31983) | importar"
      << ""
      << "Pronto para importar <b>2 ponto(s)</b>"
      << ""
      << "Importar Pontos — cancelado; nenhum ponto importado.";
  QTest::newRow("no zone, 26S used last, 23S picked")
      << 0 << 26 << metres << "SIRGAS 2000 / UTM 26S (EPSG:5396)" << offered << toConfirm
      << "pick:23"
      << "Importar Pontos: 2 ponto(s), SIRGAS 2000 / UTM 23S, camada Pontos_Importados";
  QTest::newRow("no zone, 26S used last, confirmed")
      << 0 << 26 << metres << "SIRGAS 2000 / UTM 26S (EPSG:5396)" << offered << toConfirm
      << "confirm"
      << "Importar Pontos: 2 ponto(s), SIRGAS 2000 / UTM 26S, camada Pontos_Importados";
  QTest::newRow("no zone, fresh home")
      << 0 << 0 << metres << "Selecione o fuso UTM..."
      << ""
      << "<span style='color:#b06a00'>Escolha o fuso (Sistema) para importar</span>"
      << ""
      << "Importar Pontos — cancelado; nenhum ponto importado.";
  QTest::newRow("no zone, the file names 23S")
      << 0 << 26 << QByteArray("Nome;Este;Norte;Sistema\nM1;480300,026;8120809,962;UTM 23S\n")
      << "SIRGAS 2000 / UTM 23S (EPSG:31983) | importar"
      << "<span style='color:#5f9a2a'>✓ Fuso lido do arquivo: <b>UTM 23S</b></span>"
      << "Pronto para importar <b>1 ponto(s)</b>"
      << ""
      << "Importar Pontos — cancelado; nenhum ponto importado.";
}

void TstUtmZone::importPointsProposesTheDrawingsZone() {
  QFETCH(int, drawing);
  QFETCH(int, last);
  QFETCH(QByteArray, file);
  QFETCH(QString, shown);
  QFETCH(QString, mark);
  QFETCH(QString, summary);
  QFETCH(QString, answer);
  QFETCH(QString, line);
  QTemporaryDir dir;
  const QString csv = dir.filePath(QStringLiteral("pontos.csv"));
  QFile f(csv);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(file);
  f.close();
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  setLastZone(last ? QVariant(last) : QVariant());
  w->canvas()->fusoUtm = drawing;
  QString seen, seenMark, seenSummary;
  bool enabledAfter = false;
  WindowTest::onNextModal([&](QWidget* dlg) {
    auto* combo = dlg->findChild<QComboBox*>(QStringLiteral("ipFuso"));
    auto* import = dlg->findChild<QPushButton*>(QStringLiteral("ipImportar"));
    auto* confirm = dlg->findChild<QCheckBox*>(QStringLiteral("ipConfirmarFuso"));
    QVERIFY(combo && import && confirm);
    seen = combo->currentText() + (import->isEnabled() ? QStringLiteral(" | importar") : QString());
    for (const QString& l :
         dlg->findChild<QLabel*>(QStringLiteral("ipConferencia"))->text().split("<br>"))
      if (l.contains(QStringLiteral("Fuso"))) seenMark = l;
    seenSummary = dlg->findChild<QLabel*>(QStringLiteral("ipResumo"))->text();
    // The box to confirm shows only for a zone the file does not give.
    QCOMPARE(confirm->isVisibleTo(dlg),
             !mark.isEmpty() && !mark.contains(QStringLiteral("Fuso lido do arquivo")));
    if (answer == QLatin1String("confirm")) {
      QTest::mouseClick(confirm, Qt::LeftButton);
    } else if (answer.startsWith(QLatin1String("pick:"))) {
      combo->setCurrentIndex(combo->findData(answer.mid(5).toInt()));
    } else {
      QTest::keyClick(dlg, Qt::Key_Escape);
      return;
    }
    enabledAfter = import->isEnabled();
    QTest::mouseClick(import, Qt::LeftButton);
  });
  MrvdTestResponder responder;
  responder.path(csv);
  w->importPoints();
  QCOMPARE(seen, shown);
  QCOMPARE(seenMark, mark);
  QCOMPARE(seenSummary, summary);
  QCOMPARE(enabledAfter, !answer.isEmpty());
  const QStringList history = WindowTest::history(*w);
  QStringList tail = history.mid(history.size() - (answer.isEmpty() ? 1 : 2));
  QCOMPARE(tail.value(0), line);
  const int expected = answer.isEmpty() ? drawing : answer == QLatin1String("confirm") ? 26 : 23;
  QCOMPARE(w->canvas()->fusoUtm, expected);
  QCOMPARE(int(w->canvas()->surveyPoints.size()), answer.isEmpty() ? 0 : 2);
}

void TstUtmZone::stateWarning() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  // No identification block: nothing can be checked.
  const QPointF saoPaulo = geographicToUtmSouth(QPointF(-46.633, -23.55), 23);
  QCOMPARE(w->avisoFusoForaDoEstado(19, squareAround(saoPaulo)), QString());
  CadCanvas::PropertyInfoBlock block;
  block.estado = QStringLiteral("São Paulo");
  c->infoBlocks.push_back(block);
  QCOMPARE(w->avisoFusoForaDoEstado(23, squareAround(saoPaulo)), QString());
  QCOMPARE(w->avisoFusoForaDoEstado(23, {}), QString());
  QCOMPARE(w->avisoFusoForaDoEstado(27, squareAround(saoPaulo)), QString());
  auto expected = [](int zone, const QPointF& mean, const QString& place) {
    return QStringLiteral("O carimbo diz SP, mas no fuso %1 o perímetro cai %2 (%3).")
        .arg(zone)
        .arg(place, geographicText(zone, mean));
  };
  // Read six degrees too far west, São Paulo falls in no state box.
  QCOMPARE(w->avisoFusoForaDoEstado(19, squareAround(saoPaulo)),
           expected(19, saoPaulo, QStringLiteral("fora do Brasil")));
  // Rio de Janeiro read in its own zone with a São Paulo stamp.
  const QPointF rio = geographicToUtmSouth(QPointF(-43.2, -22.9), 23);
  QCOMPARE(w->avisoFusoForaDoEstado(23, squareAround(rio)),
           expected(23, rio, QStringLiteral("em RJ")));
  // The mean counts a repeated closing vertex twice.
  std::vector<QPointF> closed = squareAround(rio);
  closed.push_back(closed.front());
  double sx = 0, sy = 0;
  for (const QPointF& p : closed) sx += p.x(), sy += p.y();
  QCOMPARE(w->avisoFusoForaDoEstado(23, closed),
           expected(23, QPointF(sx / 5, sy / 5), QStringLiteral("em RJ")));
  // Seconds of 59.9996 round up into the next minute, never down to 59,999.
  const QPointF edge =
      utmByCs2cs(23, -(43 + 11 / 60.0 + 59.9996 / 3600), -(22 + 53 / 60.0 + 59.9996 / 3600));
  QCOMPARE(geographicText(23, edge), QStringLiteral("43 12 00,000 W, 22 54 00,000 S"));
  QCOMPARE(w->avisoFusoForaDoEstado(23, squareAround(edge)),
           QStringLiteral("O carimbo diz SP, mas no fuso 23 o perímetro cai em RJ (43 12 00,000 W, "
                          "22 54 00,000 S)."));
  const QPointF half =
      utmByCs2cs(23, -(43 + 11 / 60.0 + 24.4446 / 3600), -(22 + 53 / 60.0 + 7.2226 / 3600));
  QCOMPARE(w->avisoFusoForaDoEstado(23, squareAround(half)),
           QStringLiteral("O carimbo diz SP, mas no fuso 23 o perímetro cai em RJ (43 11 24,445 W, "
                          "22 53 07,223 S)."));
  // A stamp state that is no known abbreviation never warns.
  c->infoBlocks.clear();
  block.estado = QStringLiteral("Xanadu");
  c->infoBlocks.push_back(block);
  QCOMPARE(w->avisoFusoForaDoEstado(19, squareAround(saoPaulo)), QString());
}

void TstUtmZone::confirmationPreselectsFittingZone() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  CadCanvas::PropertyInfoBlock block;
  block.estado = QStringLiteral("SP");
  c->infoBlocks.push_back(block);
  const QPointF rio = geographicToUtmSouth(QPointF(-43.2, -22.9), 23);
  QString title, prompt, preselected;
  bool fixed = true;
  WindowTest::onNextModal([&](QWidget* dlg) {
    title = dlg->windowTitle();
    prompt = dlg->findChild<QLabel*>()->text();
    preselected = zoneCombo(dlg)->currentText();
    fixed = !zoneCombo(dlg)->isEnabled();
    QTest::mouseClick(okButton(dlg), Qt::LeftButton);
  });
  // A drawing without a zone, 23S used last: the zone the state check found is preselected
  // and taken.
  setLastZone(23);
  QCOMPARE(w->confirmarFusoDoPerimetro(QStringLiteral("Gerar Tabela"), squareAround(rio)), 22);
  QCOMPARE(title, QStringLiteral("Gerar Tabela — confirmar fuso"));
  QCOMPARE(preselected, utmZoneLabel(22));
  QVERIFY(!fixed);
  QCOMPARE(prompt,
           QStringLiteral("⚠ ") + w->avisoFusoForaDoEstado(23, squareAround(rio)) +
               QStringLiteral("\nNo fuso 22 ele cai em SP — já deixei marcado o 22. Confira.\n\n"
                              "Fuso do perímetro (SIRGAS 2000):"));
  QCOMPARE(c->fusoUtm, 22);
  // A drawing filled in 23S: its zone is the answer, shown and not changeable; the prompt
  // sends a survey of another zone to FUSO, and nothing is relabelled.
  c->infoBlocks.clear();
  c->fusoUtm = 23;
  c->infoBlocks.push_back(block);
  WindowTest::onNextModal([&](QWidget* dlg) {
    prompt = dlg->findChild<QLabel*>()->text();
    preselected = zoneCombo(dlg)->currentText();
    fixed = !zoneCombo(dlg)->isEnabled();
    QTest::keyClick(zoneCombo(dlg), Qt::Key_Up);  // a user trying another zone
    QTest::mouseClick(okButton(dlg), Qt::LeftButton);
  });
  QCOMPARE(w->confirmarFusoDoPerimetro(QStringLiteral("Gerar Tabela"), squareAround(rio)), 23);
  QCOMPARE(preselected, utmZoneLabel(23));
  QVERIFY(fixed);
  QCOMPARE(prompt, QStringLiteral("⚠ ") + w->avisoFusoForaDoEstado(23, squareAround(rio)) +
                       QStringLiteral("\nNo fuso 22 ele cai em SP: se o levantamento é do fuso 22, "
                                      "cancele e declare-o com o comando FUSO.\n\n"
                                      "Fuso do perímetro (SIRGAS 2000):"));
  QCOMPARE(c->fusoUtm, 23);
  // Nowhere in SP whatever the zone: the current zone stays and the prompt says to check.
  c->fusoUtm = 23;
  const QPointF sea = geographicToUtmSouth(QPointF(-30.0, -10.0), 23);
  WindowTest::onNextModal([&](QWidget* dlg) {
    prompt = dlg->findChild<QLabel*>()->text();
    preselected = zoneCombo(dlg)->currentText();
    QTest::keyClick(dlg, Qt::Key_Escape);
  });
  QCOMPARE(w->confirmarFusoDoPerimetro(QStringLiteral("Gerar Tabela"), squareAround(sea)), 0);
  QVERIFY(prompt.contains(QStringLiteral("\nConfira o fuso.\n\n")));
  QCOMPARE(preselected, utmZoneLabel(23));
  QCOMPARE(c->fusoUtm, 23);
}

// A question about a drawing without a zone, in the home of a surveyor whose last survey was
// in 22S: that zone is preselected, marked as not read from the drawing, and the button waits
// until the box confirms it. A zone found from the perimeter's own state is no such offer.
void TstUtmZone::offeredZoneIsMarked_data() {
  QTest::addColumn<QString>("question");
  QTest::addColumn<QString>("mark");  // empty: no mark, the button on at once
  QTest::addColumn<int>("preselected");
  const QString offered = QStringLiteral("UTM 22S — o último usado, não lido do desenho: confira");
  QTest::newRow("FUSO") << "fuso" << offered << 22;
  QTest::newRow("Gerar Tabela, sem carimbo") << "tabela" << offered << 22;
  QTest::newRow("Gerar Tabela, carimbo RJ") << "tabela RJ"
                                            << "" << 23;
  QTest::newRow("Importar Bases") << "bases" << offered << 22;
}

void TstUtmZone::offeredZoneIsMarked() {
  QFETCH(QString, question);
  QFETCH(QString, mark);
  QFETCH(int, preselected);
  setLastZone(22);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  QCOMPARE(c->fusoUtm, 0);
  QString seenMark;
  int seenZone = 0;
  bool okAtOnce = true, okConfirmed = false, boxShown = false;
  const auto look = [&](QWidget* dlg, QPushButton* ok) {
    for (QComboBox* combo : dlg->findChildren<QComboBox*>())
      if (combo->findData(23) >= 0) seenZone = combo->currentData().toInt();
    auto* m = dlg->findChild<QLabel*>(QStringLiteral("utmZoneMark"));
    seenMark = m && m->isVisibleTo(dlg) ? m->text() : QString();
    okAtOnce = ok->isEnabled();
    auto* confirm = dlg->findChild<QCheckBox*>(QStringLiteral("utmZoneConfirm"));
    boxShown = confirm && confirm->isVisibleTo(dlg);
    // On the box itself, as a user clicks it.
    if (boxShown) QTest::mouseClick(confirm, Qt::LeftButton, {}, QPoint(6, confirm->height() / 2));
    okConfirmed = ok->isEnabled();
  };
  if (question == QLatin1String("bases")) {
    w->importBaseSigef();
    QDialog* dlg = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QDialog*>(t);
          d && d->isVisible() && d->windowTitle() == "Importar Bases")
        dlg = d;
    QVERIFY(dlg);
    QPushButton* go = nullptr;
    for (QPushButton* b : dlg->findChildren<QPushButton*>())
      if (b->text() == QStringLiteral("Continuar")) go = b;
    QVERIFY(go);
    look(dlg, go);
    dlg->close();
  } else {
    WindowTest::onNextModal([&](QWidget* dlg) {
      look(dlg, okButton(dlg));
      QTest::keyClick(dlg, Qt::Key_Escape);
    });
    if (question == QLatin1String("fuso")) {
      w->chooseUtmZone();
    } else {
      if (question.endsWith(QLatin1String("RJ"))) {
        CadCanvas::PropertyInfoBlock block;
        block.estado = QStringLiteral("RJ");
        c->infoBlocks.push_back(block);
      }
      const QPointF rio = geographicToUtmSouth(QPointF(-43.2, -22.9), 23);
      QCOMPARE(w->confirmarFusoDoPerimetro(QStringLiteral("Gerar Tabela"), squareAround(rio)), 0);
    }
  }
  QCOMPARE(seenZone, preselected);
  QCOMPARE(seenMark, mark);
  QCOMPARE(okAtOnce, mark.isEmpty());
  QCOMPARE(boxShown, !mark.isEmpty());
  QVERIFY(okConfirmed);
  QCOMPARE(c->fusoUtm, 0);
  QCOMPARE(lastZone().toInt(), 22);
}

QTEST_MAIN(TstUtmZone)
#include "tst_utmzone.moc"
