// The identification block of a property in UTM coordinates says the plane of the area and
// perimeter the program computed from the clicked outline ("plano UTM", as the memorials and
// the vertex table say), in the editor, in the history and in the stamp's texts, and keeps the
// figures' own texts that modules read; a typed figure names no plane, and a drawing saved
// before the plane was stored reads back as it was. The figures are shapely's.
#include <QtTest>

#include <QFile>
#include <QFormLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "base/MrvdTestResponder.h"
#include "mainwindow/modules/DesenhoHost.h"
#include "mainwindow/stamps/InfoBlockEditor.h"
#include "tests/mainwindow/WindowTestUtil.h"
#include "tests/mainwindow/stamps/InfoBlockOpen.h"

namespace {

using Block = CadCanvas::PropertyInfoBlock;

// A quadrilateral in zone 23S; shapely: Polygon(ring).area = 264315.77990013093 m²,
// .length = 2070.6233977646625 m.
const QList<QPointF> kRing{{612345.67, 7456789.12},
                           {612845.21, 7456801.55},
                           {612910.40, 7457290.03},
                           {612301.88, 7457255.70},
                           {612345.67, 7456789.12}};
const QString kArea = QStringLiteral("26,4316ha | 264.315,78m²");
const QString kPerimetro = QStringLiteral("2.070,62 m");
const QPointF kBlockAt(612600, 7457000);

// The four texts of the stamp's area and perimeter boxes, as the stamp templates place them.
void addStampTexts(CadCanvas* c) {
  const QStringList texts{"Área Total:", "Poli01", "Perímetro:", "Poli02"};
  std::vector<CadCanvas::TextLabel> labels;
  for (int i = 0; i < texts.size(); ++i) {
    CadCanvas::TextLabel t;
    t.text = texts.at(i);
    t.x = kBlockAt.x() + 60 * (i / 2);
    t.y = kBlockAt.y() - 20 - 8 * (i % 2);
    t.height = i % 2 ? 4 : 2;
    labels.push_back(t);
  }
  c->addTextLabels(labels);
}

// The texts of the stamp labels, in the drawing's order.
QStringList stampTexts(const CadCanvas& c) {
  QStringList out;
  for (const CadCanvas::TextLabel& t : c.textLabels) out << t.text;
  return out;
}

InfoBlockEditor* openEditor(CadCanvas* c) {
  return InfoBlockOpen::at(c, kBlockAt);
}

void typeInto(InfoBlockEditor* e, QLineEdit* field, const QString& text) {
  QApplication::setActiveWindow(e);
  field->setFocus();
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Delete);
  QTest::keyClicks(field, text);
}

// The captions the editor's form shows beside the area and perimeter fields.
QStringList captions(const InfoBlockEditor* e) {
  QStringList out;
  for (QLineEdit* field : {e->areaTotal, e->perimetro}) {
    auto* form = qobject_cast<QFormLayout*>(field->parentWidget()->layout());
    auto* label = form ? qobject_cast<QLabel*>(form->labelForField(field)) : nullptr;
    out << (label ? label->text() : QStringLiteral("<sem rótulo>"));
  }
  return out;
}

QJsonObject savedBlock(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(f.readAll())
      .object()
      .value("infoBlocks")
      .toArray()
      .at(0)
      .toObject();
}

}  // namespace

class TstInfoBlockSystem : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void sistema_data();
  void sistema();
  void arquivoAntigo();

 private:
  std::unique_ptr<MainWindow> w;
  CadCanvas* c = nullptr;
};

void TstInfoBlockSystem::init() {
  w = WindowTest::makeWindow();
  QVERIFY(w);
  c = w->canvas();
  QVERIFY(c);
  addStampTexts(c);
  Block b;
  b.x = kBlockAt.x();
  b.y = kBlockAt.y();
  b.layer = "0";
  c->infoBlocks.push_back(b);
  c->addPolylines({std::vector<QPointF>(kRing.begin(), kRing.end())}, "0", true);
}

void TstInfoBlockSystem::cleanup() {
  w.reset();
}

void TstInfoBlockSystem::sistema_data() {
  QTest::addColumn<bool>("pick");
  QTest::addColumn<QString>("typedArea");       // typed after the pick; empty: none
  QTest::addColumn<QString>("typedPerimetro");  // the same
  QTest::addColumn<QStringList>("captions");    // the editor's two labels
  QTest::addColumn<QStringList>("drawn");       // the stamp's four texts after OK
  QTest::addColumn<QStringList>("saved");       // areaSistema, perimetroSistema in the file

  const QString a = QStringLiteral("24,4761 ha"), p = QStringLiteral("2.070,90 m");
  QTest::newRow("computed from the outline")
      << true << QString() << QString()
      << QStringList{"Área Total (plano UTM):", "Perímetro (plano UTM):"}
      << QStringList{"Área Total (plano UTM):", kArea, "Perímetro (plano UTM):", kPerimetro}
      << QStringList{"plano UTM", "plano UTM"};
  QTest::newRow("area typed over the computed one")
      << true << a << QString() << QStringList{"Área Total:", "Perímetro (plano UTM):"}
      << QStringList{"Área Total:", a, "Perímetro (plano UTM):", kPerimetro}
      << QStringList{"", "plano UTM"};
  QTest::newRow("both typed, no pick")
      << false << a << p << QStringList{"Área Total:", "Perímetro:"}
      << QStringList{"Área Total:", a, "Perímetro:", p} << QStringList{"", ""};
}

void TstInfoBlockSystem::sistema() {
  QFETCH(bool, pick);
  QFETCH(QString, typedArea);
  QFETCH(QString, typedPerimetro);
  QFETCH(QStringList, captions);
  QFETCH(QStringList, drawn);
  QFETCH(QStringList, saved);

  InfoBlockEditor* e = openEditor(c);
  QVERIFY(e);
  const int before = int(WindowTest::history(*w).size());
  if (pick) {
    QTest::mouseClick(e->selecionarPerimetro, Qt::LeftButton);
    QVERIFY(!e->isVisible());
    const QPointF mid = (kRing.at(0) + kRing.at(1)) / 2;
    QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, c->toScreen(mid).toPoint());
    QTRY_VERIFY(e->isVisible());
    QCOMPARE(WindowTest::newLines(*w, before),
             (QStringList{"Bloco de Identificação — clique numa polilinha do desenho pra calcular "
                          "Área/Perímetro; Esc cancela",
                          "Bloco de Identificação — Área e Perímetro calculados no plano UTM a "
                          "partir da polilinha clicada."}));
    QCOMPARE(e->areaTotal->text(), kArea);
    QCOMPARE(e->perimetro->text(), kPerimetro);
  }
  if (!typedArea.isEmpty()) typeInto(e, e->areaTotal, typedArea);
  if (!typedPerimetro.isEmpty()) typeInto(e, e->perimetro, typedPerimetro);
  QCOMPARE(::captions(e), captions);
  QTest::mouseClick(e->ok, Qt::LeftButton);
  QTRY_VERIFY(!e->isVisible());

  QCOMPARE(stampTexts(*c), drawn);
  // The fields modules read keep the figure's own text.
  const QString area = drawn.at(1), perimetro = drawn.at(3);
  QCOMPARE(c->infoBlockAt(0).areaTotal, area);
  QCOMPARE(c->infoBlockAt(0).perimetro, perimetro);
  DesenhoHost host;
  host.bind(w.get(), c);
  QCOMPARE(host.bloco().value("areaTotal").toString(), area);
  QCOMPARE(host.areasDosCarimbos(), QStringList{area});

  // The drawing file keeps the plane and reads it back.
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString path = dir.filePath("imovel.mrvd");
  QString error;
  QVERIFY2(c->saveToFile(path, &error), qPrintable(error));
  const QJsonObject o = savedBlock(path);
  QCOMPARE(o.value("areaTotal").toString(), area);
  QCOMPARE(o.value("perimetro").toString(), perimetro);
  QCOMPARE((QStringList{o.value("areaSistema").toString(), o.value("perimetroSistema").toString()}),
           saved);
  QCOMPARE(o.contains("areaSistema"), !saved.at(0).isEmpty());
  QVERIFY2(c->loadFromFile(path, &error), qPrintable(error));
  QCOMPARE(stampTexts(*c), drawn);
  InfoBlockEditor* again = openEditor(c);
  QVERIFY(again);
  QCOMPARE(::captions(again), captions);
  QCOMPARE(again->areaTotal->text(), area);

  // The block file (.mrvdinfo) keeps the plane too: saved, another area typed over it, and
  // imported again, the figures come back with their plane.
  const QString info = dir.filePath("imovel.mrvdinfo");
  {
    MrvdTestResponder r;
    r.path(info);
    QTest::mouseClick(again->salvarComo, Qt::LeftButton);
  }
  QFile file(info);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QJsonObject model = QJsonDocument::fromJson(file.readAll()).object();
  QCOMPARE((QStringList{model.value("areaSistema").toString(),
                        model.value("perimetroSistema").toString()}),
           saved);
  QCOMPARE(model.contains("areaSistema"), !saved.at(0).isEmpty());
  typeInto(again, again->areaTotal, QStringLiteral("1,0000 ha"));
  typeInto(again, again->perimetro, QStringLiteral("400,00 m"));
  QCOMPARE(::captions(again), (QStringList{"Área Total:", "Perímetro:"}));
  {
    MrvdTestResponder r;
    r.path(info);
    QTest::mouseClick(again->importar, Qt::LeftButton);
  }
  QCOMPARE(again->areaTotal->text(), area);
  QCOMPARE(again->perimetro->text(), perimetro);
  QCOMPARE(::captions(again), captions);
}

void TstInfoBlockSystem::arquivoAntigo() {
  // A drawing as the program wrote it before the plane was stored: the stamp's texts and the
  // block's figures, no plane.
  const QString area = QStringLiteral("24,4482ha | 244.481,99m²"),
                perimetro = QStringLiteral("3.073,32 m");
  const QStringList drawn{"Área Total:", area, "Perímetro:", perimetro};
  for (int i = 0; i < 4; ++i) c->textLabels[std::size_t(i)].text = drawn.at(i);
  c->textLabels[1].infoRole = "areaTotal";
  c->textLabels[3].infoRole = "perimetro";
  c->infoBlocks[0].areaTotal = area;
  c->infoBlocks[0].perimetro = perimetro;
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString path = dir.filePath("antigo.mrvd");
  QString error;
  QVERIFY2(c->saveToFile(path, &error), qPrintable(error));
  QFile f(path);
  QVERIFY(f.open(QIODevice::ReadOnly));
  const QByteArray old = f.readAll();
  f.close();
  QVERIFY(!old.contains("areaSistema"));

  QVERIFY2(c->loadFromFile(path, &error), qPrintable(error));
  QCOMPARE(stampTexts(*c), drawn);
  QCOMPARE(c->infoBlockAt(0).areaTotal, area);
  QCOMPARE(c->infoBlockAt(0).perimetro, perimetro);
  // Opened and accepted unchanged, its typed figures are not claimed for a plane.
  InfoBlockEditor* e = openEditor(c);
  QVERIFY(e);
  QCOMPARE(captions(e), (QStringList{"Área Total:", "Perímetro:"}));
  QTest::mouseClick(e->ok, Qt::LeftButton);
  QTRY_VERIFY(!e->isVisible());
  QCOMPARE(stampTexts(*c), drawn);
  QVERIFY2(c->saveToFile(path, &error), qPrintable(error));
  QCOMPARE(savedBlock(path).contains("areaSistema"), false);
  QCOMPARE(savedBlock(path).value("areaTotal").toString(), area);
}

QTEST_MAIN(TstInfoBlockSystem)
#include "tst_info_block_system.moc"
