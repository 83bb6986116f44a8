// The legs table filled from a typing file in one quiet pass and read back into legs, held
// against the plain work cell by cell (an item set per cell with the model heard each time,
// the angle and distance texts through QString formatting and NumerosColuna::ler with the
// file's point, the cells read through
// parseBearing/parseAngle and NumeroBr::ler): every cell, the painted table and the legs compared.
#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cmath>
#include <cstring>

#include "base/MatriculaAngles.h"
#include "base/MrvdTestResponder.h"
#include "base/NumeroBr.h"
#include "base/NumerosColuna.h"
#include "mainwindow/TypedCells.h"
#include "mainwindow/stamps/TraverseFile.h"
#include "tests/mainwindow/stamps/TraverseWindowUtil.h"

using namespace TraverseTest;

namespace {

// A file's distance by its writer's decimal point ("1e3" and "1,5" are no distance of it).
QString plainDistanceCell(const QString& text) {
  double v = 0;
  if (!NumerosColuna::ler(text, NumerosColuna::Convencao::Ponto, &v)) return text;
  // Every digit it holds, at least two decimals, in the Brazilian form.
  const QString digits = QString::number(v, 'f', QLocale::FloatingPointShortest);
  const qsizetype point = digits.indexOf(QLatin1Char('.'));
  const int decimals =
      point >= 0 && digits.size() - point - 1 > 2 ? int(digits.size() - point - 1) : 2;
  return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', decimals);
}

// The table the file should give, put in one item at a time with the model's signals on.
void plainFill(QTableWidget* t, const TraverseFile::Content& c, bool bearing) {
  const QSignalBlocker block(t);
  t->setRowCount(0);
  t->setRowCount(int(c.legs.size()));
  for (int r = 0; r < c.legs.size(); ++r) {
    const TraverseFile::ReadLeg& l = c.legs[r];
    t->setItem(r, 0, new QTableWidgetItem(l.from));
    t->setItem(r, 1, new QTableWidgetItem(l.to));
    // The numbers read stay beside their rounded display: a leg runs the angle and length read.
    if (bearing) {
      double angle = 0;
      QString q;
      MatriculaAngles::rumoFromAzimuth(l.azimuth, &angle, &q);
      t->setItem(r, 2, new QTableWidgetItem(MatriculaAngles::formatAngle(angle)));
      TypedCells::keep(t->item(r, 2), angle, t->item(r, 2)->text());
      t->setItem(r, 3, new QTableWidgetItem(q));
    } else {
      t->setItem(r, 2, new QTableWidgetItem(MatriculaAngles::formatAzimuth(l.azimuth)));
      TypedCells::keep(t->item(r, 2), l.azimuth, t->item(r, 2)->text());
    }
    t->setItem(r, 4, new QTableWidgetItem(plainDistanceCell(l.distance)));
    double metres = 0;
    if (NumerosColuna::ler(l.distance, NumerosColuna::Convencao::Ponto, &metres))
      TypedCells::keep(t->item(r, 4), metres, t->item(r, 4)->text());
  }
}

QString bits(double v) {
  quint64 b;
  std::memcpy(&b, &v, sizeof b);
  return QString::number(b, 16);
}

// The legs the table reads as, through the general readers; "refused at row N" otherwise.
QString plainLegs(const QTableWidget* t, bool bearing) {
  QStringList out;
  auto text = [t](int r, int c) {
    return t->item(r, c) ? t->item(r, c)->text().trimmed() : QString();
  };
  for (int r = 0; r < t->rowCount(); ++r) {
    if (text(r, 0).isEmpty() && text(r, 1).isEmpty() && text(r, 2).isEmpty() &&
        text(r, 4).isEmpty())
      continue;
    // A bearing angle takes the quadrant cell; any other text is read as a bearing or azimuth.
    bool okAngle = false, bearingAngle = false;
    double az = 0, kept = 0;
    if (t->item(r, 2) && TypedCells::kept(t->item(r, 2), &kept)) {
      bearingAngle = true;
      az = bearing ? MatriculaAngles::azimuthFromRumo(kept, text(r, 3), &okAngle) : kept;
      okAngle = okAngle || !bearing;
    } else if (bearing) {
      const double angle = MatriculaAngles::parseAngle(text(r, 2), &bearingAngle);
      if (bearingAngle) az = MatriculaAngles::azimuthFromRumo(angle, text(r, 3), &okAngle);
    }
    if (!bearingAngle) az = MatriculaAngles::parseBearing(text(r, 2), &okAngle);
    // The cell in the Brazilian form, read as anything typed is.
    double dist = 0;
    const bool ok = t->item(r, 4) && TypedCells::kept(t->item(r, 4), &dist)
                        ? true
                        : NumeroBr::ler(text(r, 4), &dist);
    if (!okAngle || !ok || !std::isfinite(dist) || !(dist > 0.0))
      return QStringLiteral("refused at row %1").arg(r + 1);
    out << text(r, 0) + "|" + text(r, 1) + "|" + bits(az) + "|" + bits(dist);
  }
  return out.size() < 2 ? QStringLiteral("refused: fewer than 2") : out.join(QLatin1Char('\n'));
}

QString windowLegs(TraverseWindow& win, MrvdTestResponder& r) {
  std::vector<Leg> legs;
  r.button(QMessageBox::Ok);
  if (!win.collectLegs(legs)) {
    const QString text = r.calls().isEmpty() ? QString() : r.calls().last().text;
    if (text.startsWith(QStringLiteral("Preencha"))) return QStringLiteral("refused: fewer than 2");
    return QStringLiteral("refused at row %1").arg(text.section(QLatin1Char(':'), 0, 0).mid(6));
  }
  (void)r.pending();
  QStringList out;
  for (const Leg& l : legs)
    out << l.from + "|" + l.to + "|" + bits(l.azimuth) + "|" + bits(l.distance);
  return out.join(QLatin1Char('\n'));
}

// Typing-file lines whose angle and distance fields sit near the written forms.
QByteArray randomFile(quint32 seed, int legs) {
  QRandomGenerator rng(seed);
  const QList<QByteArray> angleNoise = {"",  " ",  ".",   ",",  "60", "9", "\xb0",
                                        "'", "\"", " SW", "N ", "e",  "-"};
  const QList<QByteArray> distanceNoise = {"",   " ",    ".", ",", "0", "00",
                                           "e9", "e999", "-", "+", "x", "\xa0"};
  QByteArray text = "01=AZIMUTE\r\n04=500000.5\r\n05=7000000.25\r\n";
  for (int i = 0; i < legs; ++i) {
    QByteArray angle =
        QByteArray::number(rng.bounded(rng.bounded(4) ? 400 : 100000)) +
        (rng.bounded(2) ? "." : ",") +
        QByteArray::number(rng.bounded(10000)).rightJustified(4, '0').left(rng.bounded(6));
    if (rng.bounded(2) == 0)
      angle = QByteArray::number(rng.bounded(400)) + "\xb0" +
              QByteArray::number(rng.bounded(70)).rightJustified(2, '0') + "'" +
              QByteArray::number(rng.bounded(70)).rightJustified(2, '0') + "\"";
    if (rng.bounded(5) == 0)
      angle.insert(rng.bounded(int(angle.size()) + 1),
                   angleNoise[rng.bounded(int(angleNoise.size()))]);
    QByteArray dist =
        QByteArray::number(rng.bounded(rng.bounded(3) ? 1000 : 2000000000)) +
        (rng.bounded(4)
             ? "." +
                   QByteArray::number(rng.bounded(1000)).rightJustified(3, '0').left(rng.bounded(5))
             : "");
    if (rng.bounded(5) == 0)
      dist.insert(rng.bounded(int(dist.size()) + 1),
                  distanceNoise[rng.bounded(int(distanceNoise.size()))]);
    text += "07=V" + QByteArray::number(i) + ",V" + QByteArray::number(i + 1) + "," + angle + "," +
            dist + "\r\n";
  }
  return text;
}

}  // namespace

class TstTraverseWindowFill : public QObject {
  Q_OBJECT
  std::unique_ptr<MainWindow> w;
 private slots:
  void initTestCase();
  void cleanupTestCase();
  void filledAndRead_data();
  void filledAndRead();
};

void TstTraverseWindowFill::initTestCase() {
  w = WindowTest::makeWindow();
  QVERIFY(w);
}

void TstTraverseWindowFill::cleanupTestCase() {
  w.reset();
}

void TstTraverseWindowFill::filledAndRead_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<int>("mode");
  const QByteArray hostile =
      "07=A,B,120.3045,10.50\r\n07=B,C,120\xb0"
      "30'45\",0.50\r\n07=C,D,359.5959,00.50\r\n07=D,E,360.0000,1,5\r\n"
      "07=E,F,12.5,1e3\r\n07=F,G,12.,abc\r\n07=G,H,45 30 15 SW,-2\r\n07=H,I,S 45\xb0 30' "
      "O,9999999999999.99\r\n"
      "07=I,J,0.0000,0.125\r\n07=J,K,90\xb0"
      "00'00\",1e999\r\n07=K,L,1.0000,\r\n07=L,M,2.0000,0\r\n"
      "07=M,N,999999999.0000,5\r\n07=N,O,120\xb0"
      "30'45\",12345678901234.5\r\n07=\xc1,\xff,3.0000, 7.25 \r\n";
  QTest::newRow("hostile cells, azimuths") << hostile << 0;
  QTest::newRow("hostile cells, bearings") << hostile << 1;
  QTest::newRow("written form")
      << QByteArray("07=P1,P2,10.0000,5.00\r\n07=P2,P3,100.3000,5.00\r\n07=P3,P1,250.3000,7.07\r\n")
      << 0;
  for (quint32 seed = 1; seed <= 4; ++seed) {
    QTest::newRow(qPrintable(QStringLiteral("random %1, azimuths").arg(seed)))
        << randomFile(seed, 300) << 0;
    QTest::newRow(qPrintable(QStringLiteral("random %1, bearings").arg(seed)))
        << randomFile(seed + 10, 300) << 1;
  }
}

void TstTraverseWindowFill::filledAndRead() {
  QFETCH(QByteArray, bytes);
  QFETCH(int, mode);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Digitacao.txt"));
  {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  TraverseFile::Content content;
  QVERIFY(TraverseFile::read(path, &content, nullptr));

  auto quick = open(*w);
  QVERIFY(quick);
  quick->modeCombo->setCurrentIndex(mode);
  fill(quick->table, {"X|Y|1||1", "Y|Z|2||2"});  // a table to replace
  MrvdTestResponder r;
  r.path(path);
  QTest::mouseClick(quick->importButton, Qt::LeftButton);
  QCOMPARE(r.pending(), 0);

  auto plain = open(*w);
  QVERIFY(plain);
  plain->modeCombo->setCurrentIndex(mode);
  plainFill(plain->table, content, mode == 1);

  QCOMPARE(rows(quick->table), rows(plain->table));
  // The table as painted: the view heard of every new cell.
  plain->hint->setText(quick->hint->text());
  plain->layerEdit->setText(quick->layerEdit->text());
  plain->resize(quick->size());
  settle();
  const QImage a = quick->table->viewport()->grab().toImage();
  const QImage b = plain->table->viewport()->grab().toImage();
  QCOMPARE(a.size(), b.size());
  QVERIFY(a == b);
  // Read back into legs, both tables alike and as the general readers read them.
  MrvdTestResponder r2;
  const QString legs = windowLegs(*quick, r2);
  QCOMPARE(legs, windowLegs(*plain, r2));
  QCOMPARE(legs, plainLegs(plain->table, mode == 1));
}

QTEST_MAIN(TstTraverseWindowFill)
#include "tst_traverse_window_fill.moc"
