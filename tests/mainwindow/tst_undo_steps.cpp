// Each command that changes a drawing, run on a real window as a user runs it over a drawing
// that holds every kind of entity: Ctrl+Z gives back the saved file of before the command
// byte for byte, and Ctrl+Y the saved file of after it, the layers panel counting what each
// of those files holds on every layer. Parts the program keeps out of the
// history (the zone a zone command sets, the layer table's names) are named by their row and
// checked alone.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPluginLoader>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "base/MrvdFile.h"
#include "base/MrvdTestResponder.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/documents/ConfrontantesDialog.h"
#include "tests/common/RunTool.h"
#include "tests/common/TestPaths.h"
#include "tests/imagery/MapStandIn.h"
#include "tests/mainwindow/WindowTestUtil.h"
#include "tests/mainwindow/bases/BasesStandIns.h"
#include "tests/mainwindow/commands/CanvasClicks.h"
#include "tests/mainwindow/modules/sample/SampleProbe.h"
#include "tests/mainwindow/sigefimport/SigefParcelFixture.h"
#include "tests/mainwindow/stamps/TraverseWindowUtil.h"
#include "tests/points/TopconSim.h"

namespace {

QByteArray readAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QByteArray();
  return f.readAll();
}

// The drawing of every row, written once through the canvas's own file and read back, so
// each row starts from a loaded drawing with an empty history.
bool writeFixture(const QString& folder, const QString& path, QString* error) {
  const QString tif = QDir(folder).filePath(QStringLiteral("fundo.tif"));
  const RunTool::Result made =
      RunTool::run(QStringLiteral("gdal_create"),
                   {"-of", "GTiff", "-outsize", "4", "4", "-bands", "1", "-ot", "Byte", "-a_srs",
                    "EPSG:31982", "-a_ullr", "400", "200", "440", "160", tif});
  if (made.exitCode != 0) {
    *error = QString::fromUtf8(made.err);
    return false;
  }
  CadCanvas c;
  c.resize(800, 600);
  c.layerVisible = {{"0", true},      {"Divisas", true}, {"Textos", true},
                    {"Pontos", true}, {"curvas", true},  {"Hachuras", true}};
  c.layerColors = {{"0", QColor(200, 200, 200)},    {"Divisas", QColor(230, 40, 40)},
                   {"Textos", QColor(20, 160, 60)}, {"Pontos", QColor(250, 200, 0)},
                   {"curvas", QColor(150, 90, 30)}, {"Hachuras", QColor(60, 60, 220)}};
  c.layerLocked.insert(QStringLiteral("Hachuras"), false);
  auto line = [&c](std::vector<QPointF> pts, const QString& layer, const QColor& color, int type) {
    c.polylines.push_back(CadCanvas::Vertices(pts.begin(), pts.end()));
    c.polylineColors.push_back(color);
    c.polylineLayers.push_back(layer);
    c.polylineStyles.push_back(CadCanvas::LineStyle{type, 0.35});
  };
  // 0: the perimeter; 1: an open line; 2: a bent open line; 3 and 4: two lines that touch;
  // 5: a crossing line for the trims.
  line({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}, "Divisas", QColor(230, 40, 40), 1);
  line({{120, 0}, {180, 0}}, "0", QColor(200, 200, 200), 2);
  line({{120, 20}, {150, 50}, {180, 20}}, "0", QColor(10, 10, 10), 1);
  line({{120, 80}, {150, 80}}, "0", QColor(200, 200, 200), 1);
  line({{150, 80}, {180, 110}}, "0", QColor(200, 200, 200), 1);
  line({{165, -20}, {165, 10}}, "0", QColor(200, 200, 200), 3);
  CadCanvas::SurveyPoint p;
  p.name = QStringLiteral("ABCD-M-0001");
  p.x = 0;
  p.y = 0;
  p.elevation = 812.5;
  p.layer = QStringLiteral("Pontos");
  p.showElevation = true;
  c.surveyPoints.push_back(p);
  p.name = QStringLiteral("ABCD-M-0002");
  p.x = 100;
  p.y = 0;
  p.markerSize = 0.5;
  p.textHeight = 0.3;
  c.surveyPoints.push_back(p);
  p.name = QStringLiteral("ABCD-M-0003");
  p.y = 100;
  c.surveyPoints.push_back(p);
  p.name = QStringLiteral("ABCD-M-0004");
  p.x = 0;
  c.surveyPoints.push_back(p);
  CadCanvas::TableEntity t;
  t.originX = 250;
  t.originY = 0;
  t.layer = QStringLiteral("Textos");
  t.title = QStringLiteral("Tabela de vértices");
  t.headers = {QStringLiteral("Vértice"), QStringLiteral("E"), QStringLiteral("N")};
  t.rows = {{QStringLiteral("M-0001"), QStringLiteral("0,00"), QStringLiteral("0,00")}};
  c.tables.push_back(t);
  CadCanvas::TextLabel label;
  label.x = 50;
  label.y = 150;
  label.text = QStringLiteral("Gleba Água Branca");
  label.height = 4;
  label.layer = QStringLiteral("Textos");
  label.color = QColor(20, 160, 60);
  c.textLabels.push_back(label);
  CadCanvas::HatchEntity h;
  h.boundary = {{200, 100}, {220, 100}, {220, 120}, {200, 120}, {200, 100}};
  h.layer = QStringLiteral("Hachuras");
  h.color = QColor(60, 60, 220);
  c.hatches.push_back(h);
  QPixmap pix(4, 4);
  pix.fill(QColor(10, 120, 200));
  CadCanvas::ImageEntity img;
  img.pixmap = pix;
  img.centerX = 300;
  img.centerY = 100;
  img.widthMetres = 20;
  img.heightMetres = 20;
  c.images.push_back(img);
  QString info;
  if (!c.addRaster(tif, 31982, error, &info)) return false;
  CadCanvas::PropertyInfoBlock b;
  b.x = 250;
  b.y = 150;
  b.layer = QStringLiteral("Textos");
  b.imovel = QStringLiteral("Fazenda Boa Vista");
  b.matricula = QStringLiteral("12.345");
  CadCanvas::PropertyInfoOwner owner;
  owner.nome = QStringLiteral("Maria da Silva");
  owner.cpfCnpj = QStringLiteral("123.456.789-09");
  b.proprietarios = {owner};
  c.infoBlocks.push_back(b);
  c.requerimentoCri = QJsonObject{{"cartorio", "1º Ofício"}};
  CadCanvas::ConfrontanteEntry e;
  e.perimeterObjectIndex = 0;
  e.vertexStart = 1;
  e.vertexEnd = 2;
  e.trechoVertexPositions = {{0, 0}, {100, 0}};
  e.nome = QStringLiteral("João Pereira");
  c.confrontantes.push_back(e);
  c.extraData = QJsonObject{{"observacao", "desenho de teste"}};
  c.fusoUtm = 0;
  return c.saveToFile(path, error);
}

// The shapefile of the import row: two contour lines in zone 22 with their heights.
bool writeShapefile(const QString& folder, QString* error) {
  const QString json = QDir(folder).filePath(QStringLiteral("curvas.geojson"));
  QFile f(json);
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.write(R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"ELEV":820},"geometry":{"type":"LineString","coordinates":[[-51.1,-23.2],[-51.09,-23.21]]}},
{"type":"Feature","properties":{"ELEV":830.5},"geometry":{"type":"LineString","coordinates":[[-51.2,-23.3],[-51.19,-23.31],[-51.18,-23.3]]}}]})");
  f.close();
  const RunTool::Result made = RunTool::run(
      QStringLiteral("ogr2ogr"), {"-f", "ESRI Shapefile", "-a_srs", "EPSG:4674",
                                  QDir(folder).filePath(QStringLiteral("curvas.shp")), json});
  if (made.exitCode != 0) {
    *error = QString::fromUtf8(made.err);
    return false;
  }
  const RunTool::Result kml =
      RunTool::run(QStringLiteral("ogr2ogr"),
                   {"-f", "KML", QDir(folder).filePath(QStringLiteral("curvas.kml")), json});
  if (kml.exitCode != 0) *error = QString::fromUtf8(kml.err);
  return kml.exitCode == 0;
}

// The point file of the points import row.
bool writePoints(const QString& folder) {
  QFile f(QDir(folder).filePath(QStringLiteral("pontos.csv")));
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.write(
      "Nome;Este;Norte;Cota;Descrição\nP1;500000;7500000;10,5;CERCA\n"
      "P2;500600;7500800;11;CERCA\n");
  return f.flush();
}

// The coded survey of the smart perimeter row: a fence of five points closing on itself.
bool writeCodedSurvey(const QString& folder) {
  QFile f(QDir(folder).filePath(QStringLiteral("cerca.csv")));
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.write(
      "Nome,E,N,Z\ncerca1,480300.026,8120809.962,700\ncerca2,480420.5,8120809.962,700\n"
      "cerca3,480420.5,8120640.25,700\ncerca4,480300.026,8120640.25,700\n"
      "cerca5,480300.026,8120809.962,700\n");
  return f.flush();
}

// The sample module of the module rows, loaded into the row's window: its test door calls
// the drawing's slots as a module's command would.
SampleProbe* moduleProbe = nullptr;

bool loadSampleModule(MainWindow& w, const QString& folder) {
  const QString modules = QDir(folder).filePath(QStringLiteral("programa/modules"));
  if (!QDir().mkpath(modules)) return false;
  const QString path = modules + QStringLiteral("/ancoris.so");
  if (!QFile::exists(path) &&
      !QFile::copy(
          TestPaths::binaryDir() + QStringLiteral("/sample-modules/sample_ancoris_frozen.so"),
          path))
    return false;
  MainWindow::pastaDoProgramaForTesting = QDir(folder).filePath(QStringLiteral("programa"));
  w.loadModules();
  moduleProbe = qobject_cast<SampleProbe*>(QPluginLoader(path).instance());
  return moduleProbe != nullptr;
}

// The SIGEF exports of one parcel, in a folder of their own (the import takes the other
// files of the folder of the one chosen).
bool copySigefExports(const QString& folder) {
  if (!QDir(folder).mkpath(QStringLiteral("sigef"))) return false;
  for (const char* name : {"vertices_utf8.csv", "limites_latin1.csv", "poligono_utf8.csv"})
    if (!QFile::copy(TestPaths::data(QStringLiteral("sigef/csv/")) + QLatin1String(name),
                     QDir(folder).filePath(QStringLiteral("sigef/")) + QLatin1String(name)))
      return false;
  return true;
}

// The total-station traverse of the raw-file row, as the simulator wrote it.
QJsonObject topconPlan;

// A zone only offered (the last one used, not read from the drawing) is confirmed with its
// box, as a user would.
void confirmOfferedZone(QWidget* dlg) {
  auto* confirm = dlg->findChild<QCheckBox*>(QStringLiteral("utmZoneConfirm"));
  if (confirm && confirm->isVisibleTo(dlg))
    QTest::mouseClick(confirm, Qt::LeftButton, {}, QPoint(6, confirm->height() / 2));
}

// Answers the next total-station dialog: the two known stations typed, lines by code.
void answerTotalStation() {
  WindowTest::onNextModal([](QWidget* m) {
    const QJsonObject pts = topconPlan.value(QStringLiteral("points")).toObject();
    const char* fields[] = {"_Este", "_Norte", "_Cota"};
    for (const QString n : {"E1", "E0"}) {
      const QJsonArray a = pts.value(n).toArray();
      for (int k = 0; k < 3; ++k) {
        auto* e = m->findChild<QLineEdit*>(QStringLiteral("et_") + n + QLatin1String(fields[k]));
        if (!e) return;
        e->clear();
        QTest::keyClicks(e, QString::number(a.at(k).toDouble(), 'f', 4).replace('.', ','));
      }
    }
    m->findChild<QCheckBox*>(QStringLiteral("etReduzir"))->setChecked(false);
    QTest::mouseClick(m->findChild<QCheckBox*>(QStringLiteral("etLigar")), Qt::LeftButton);
    confirmOfferedZone(m);
    QTest::mouseClick(m->findChild<QPushButton*>(QStringLiteral("ipImportar")), Qt::LeftButton);
  });
}

// Answers the next zone dialog with `zone`.
void answerZone(int zone) {
  WindowTest::onNextModal([zone](QWidget* dlg) {
    auto* combo = dlg->findChild<QComboBox*>(QStringLiteral("utmZonePicker"));
    if (combo) combo->setCurrentIndex(combo->findData(zone));
    confirmOfferedZone(dlg);
    if (auto* box = dlg->findChild<QDialogButtonBox*>())
      QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
  });
}

// Answers the next new-text dialog with `text`.
void answerText(const QString& text) {
  WindowTest::onNextDialog(QStringLiteral("Texto — Marvendo v1.0"), [text](QDialog* d) {
    auto* editor = d->findChild<QPlainTextEdit*>(QStringLiteral("textoEditor"));
    auto* ok = d->findChild<QPushButton*>(QStringLiteral("primaryButton"));
    if (!editor || !ok) return;
    editor->setFocus();
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    WindowTest::keyChars(editor, text);
    ok->click();
  });
}

// Presses the buttons of those names or texts in turn on the next dialog of that title,
// leaving its other fields as they are proposed (or types into a field, chooses in a list).
void answerClick(const QString& title, const QStringList& buttons) {
  WindowTest::onNextDialog(title, [buttons](QDialog* dlg) {
    for (const QString& button : buttons) {
      // "NAME=TEXT" types TEXT into the field of that name.
      if (button.contains(QLatin1Char('='))) {
        if (auto* e = dlg->findChild<QLineEdit*>(button.section(QLatin1Char('='), 0, 0))) {
          e->clear();
          QTest::keyClicks(e, button.section(QLatin1Char('='), 1));
        }
        continue;
      }
      // "NAME#N" chooses the item N of the list of that name.
      if (button.contains(QLatin1Char('#'))) {
        if (auto* box = dlg->findChild<QComboBox*>(button.section(QLatin1Char('#'), 0, 0)))
          box->setCurrentIndex(button.section(QLatin1Char('#'), 1).toInt());
        continue;
      }
      // A check box is ticked by its name.
      if (auto* box = dlg->findChild<QCheckBox*>(button)) {
        QTest::mouseClick(box, Qt::LeftButton);
        continue;
      }
      // A name ending in "*" takes a button whose text starts with the rest.
      const bool prefix = button.endsWith(QLatin1Char('*'));
      for (QPushButton* b : dlg->findChildren<QPushButton*>()) {
        if (b->objectName() != button && b->text() != button &&
            !(prefix && b->text().startsWith(button.chopped(1))))
          continue;
        QTest::mouseClick(b, Qt::LeftButton);
        break;
      }
    }
  });
}

// Presses the button of that name on the next dialog of that object name.
void answerNamed(const QString& name, const QString& button) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, name, button] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* d = qobject_cast<QDialog*>(top);
      if (!d || !d->isVisible() || d->objectName() != name) continue;
      auto* b = d->findChild<QPushButton*>(button);
      if (!b) continue;
      timer->stop();
      timer->deleteLater();
      QTest::mouseClick(b, Qt::LeftButton);
      return;
    }
  });
  timer->start();
}

// Presses that key on the next dialog of that title (Escape closes it, Enter accepts what
// it proposes).
void answerKey(const QString& title, Qt::Key key) {
  WindowTest::onNextDialog(title, [key](QDialog* dlg) { QTest::keyClick(dlg, key); });
}

// Answers the next deed traverse window: the legs typed cell by cell ("De|Para|angle|
// distance" each), then drawn with its first vertex clicked at `at` on the drawing.
void answerTraverse(CadCanvas* c, const QStringList& legs, const QPointF& at) {
  WindowTest::onNextDialog(TraverseTest::kWindowTitle, [c, legs, at](QDialog* d) {
    auto* win = dynamic_cast<TraverseWindow*>(d);
    if (!win) return;
    for (const QString& leg : legs)
      for (const QString& text : leg.split(QLatin1Char('|'))) TraverseTest::typeHere(*win, text);
    QTest::mouseClick(win->nextButton, Qt::LeftButton);
    QTest::mouseClick(win->drawButton, Qt::LeftButton);
    CanvasClicks::click(c, at);
  });
}

// The entry of that text in the menu bar's menu of that title.
QAction* menuEntry(MainWindow& w, const QString& menu, const QString& text) {
  for (QAction* top : w.menuBar()->actions()) {
    if (!top->menu() || top->text().remove(QLatin1Char('&')) != menu) continue;
    for (QAction* a : top->menu()->actions())
      if (a->text() == text) return a;
  }
  return nullptr;
}

// The steps of the rows over web services (below).
bool webStep(MainWindow& w, const QString& folder, const QString& step);

// Steps of a user: "w:WORD" typed and Enter, "menu:MENU/ENTRY" a menu entry, "ctrl:K" the key
// K with Ctrl on the drawing, "t:TEXT" typed on the command line, "c:x,y"
// a click on the drawing, "s:x,y" a Shift+click, "d:x,y,x,y" a drag, "enter", "space", "esc" and
// "del" keys on the drawing, "drop:FILE" a file of the row's folder dropped on the window,
// "wait:TEXT" until a history line starts with TEXT, "layer:LAYER/ENTRY[/SWATCH]" an entry
// of the layer's menu in the layers panel (and the colour it offers).
bool run(MainWindow& w, const QString& folder, const QStringList& steps) {
  CadCanvas* c = w.canvas();
  for (const QString& s : steps) {
    const QString arg = s.section(QLatin1Char(':'), 1);
    const QStringList n = arg.split(QLatin1Char(','));
    if (s.startsWith(QLatin1String("w:")) || s.startsWith(QLatin1String("t:"))) {
      WindowTest::type(w, arg);
    } else if (s.startsWith(QLatin1String("c:")) || s.startsWith(QLatin1String("s:"))) {
      CanvasClicks::click(c, QPointF(n.at(0).toDouble(), n.at(1).toDouble()),
                          s.startsWith(QLatin1Char('s')) ? Qt::ShiftModifier : Qt::NoModifier);
    } else if (s.startsWith(QLatin1String("d:"))) {
      CanvasClicks::dragRectangle(c, QPointF(n.at(0).toDouble(), n.at(1).toDouble()),
                                  QPointF(n.at(2).toDouble(), n.at(3).toDouble()));
    } else if (s.startsWith(QLatin1String("menu:"))) {
      // Menu and entry texts may hold "/" themselves: each split is tried.
      QAction* entry = nullptr;
      for (int k = 0; !entry && k < arg.count(QLatin1Char('/')); ++k)
        entry =
            menuEntry(w, arg.section(QLatin1Char('/'), 0, k), arg.section(QLatin1Char('/'), k + 1));
      if (!entry) return false;
      entry->trigger();
    } else if (s.startsWith(QLatin1String("ctrl:"))) {
      c->setFocus();
      QTest::keyClick(c, arg.at(0).toLatin1(), Qt::ControlModifier);
    } else if (s == QLatin1String("enter")) {
      QTest::keyClick(c, Qt::Key_Return);
    } else if (s == QLatin1String("space")) {
      QTest::keyClick(c, Qt::Key_Space);
    } else if (s == QLatin1String("esc")) {
      QTest::keyClick(c, Qt::Key_Escape);
    } else if (s == QLatin1String("del")) {
      c->setFocus();
      QTest::keyClick(c, Qt::Key_Delete);
    } else if (s.startsWith(QLatin1String("drop:"))) {
      w.importDroppedFiles({QDir(folder).filePath(arg)});
    } else if (s.startsWith(QLatin1String("module:"))) {
      // "module:OP {JSON}": the module's call of that drawing slot.
      if (!moduleProbe) return false;
      const QString call = s.mid(7);
      moduleProbe->run(
          call.section(QLatin1Char(' '), 0, 0),
          QJsonDocument::fromJson(call.section(QLatin1Char(' '), 1).toUtf8()).object());
    } else if (s.startsWith(QLatin1String("confrontantes:"))) {
      // "confrontantes:NAME;NAME...": the neighbours form of the stretches just marked, each
      // stretch chosen in its list and its neighbour's name typed, then saved.
      if (!QTest::qWaitFor(
              [&w] { return w.dialogoConfrontantes && w.dialogoConfrontantes->isVisible(); },
              TimeScale::timeout(20000)))
        return false;
      QPointer<ConfrontantesDialog> d = w.dialogoConfrontantes;
      const QStringList names = arg.split(QLatin1Char(';'));
      for (int i = 0; i < names.size(); ++i) {
        if (!d || i >= d->trechoList->count()) return false;
        const QRect row = d->trechoList->visualItemRect(d->trechoList->item(i));
        QTest::mouseClick(d->trechoList->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
        if (!QTest::qWaitFor([&d, i] { return d && d->currentTrecho == i; },
                             TimeScale::timeout(5000)))
          return false;
        QLineEdit* name = d->personCards.value(0).nome;
        if (!name) return false;
        name->setFocus();
        WindowTest::keyChars(name, names.at(i));
      }
      for (QPushButton* b : d->findChildren<QPushButton*>())
        if (b->objectName() == QLatin1String("primaryButton") &&
            b->text() == QLatin1String("Salvar")) {
          QTest::mouseClick(b, Qt::LeftButton);
          break;
        }
      if (!QTest::qWaitFor([&d] { return !d || !d->isVisible(); }, TimeScale::timeout(20000)))
        return false;
    } else if (s.startsWith(QLatin1String("layer:"))) {
      // The entry of the layer's menu in the layers panel ("@raster": the image's layer).
      QString name = arg.section(QLatin1Char('/'), 0, 0);
      if (name == QLatin1String("@raster"))
        name = c->rasters.empty() ? QString() : c->rasters.at(0).layer;
      const QString entry = arg.section(QLatin1Char('/'), 1, 1);
      // A third part names the swatch of the colour picker the entry opens.
      const QString swatch = arg.section(QLatin1Char('/'), 2);
      auto* timer = new QTimer;
      timer->setInterval(10);
      QObject::connect(timer, &QTimer::timeout, timer, [timer, entry, swatch] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        if (!swatch.isEmpty() && menu->objectName() == QLatin1String("colorPickerMenu")) {
          timer->stop();
          timer->deleteLater();
          for (QToolButton* b : menu->findChildren<QToolButton*>())
            if (b->toolTip() == swatch) {
              QTest::mouseClick(b, Qt::LeftButton);
              break;
            }
          return;
        }
        if (menu->property("answered").toBool()) return;
        menu->setProperty("answered", true);
        if (swatch.isEmpty()) {
          timer->stop();
          timer->deleteLater();
        }
        QAction* chosen = nullptr;
        for (QAction* a : menu->actions())
          if (a->text() == entry) chosen = a;
        menu->close();
        if (chosen) chosen->trigger();
      });
      timer->start();
      w.showLayerMenu(name, w.mapToGlobal(QPoint(100, 100)));
    } else if (s.startsWith(QLatin1String("wait:"))) {
      const bool seen = QTest::qWaitFor(
          [&w, arg] {
            for (const QString& l : WindowTest::history(w))
              if (l.startsWith(arg)) return true;
            return false;
          },
          TimeScale::timeout(20000));
      if (!seen) {
        qWarning().noquote() << "not seen:" << arg << "in" << WindowTest::history(w);
        return false;
      }
    } else if (!webStep(w, folder, s)) {
      return false;
    }
  }
  return true;
}

// The lines that differ, for the failure message.
QByteArray difference(const QString& expected, const QString& actual) {
  return RunTool::run(QStringLiteral("diff"), {"-u", expected, actual}).out.left(4000);
}

QJsonObject rootOf(const QByteArray& bytes) {
  return QJsonDocument::fromJson(bytes).object();
}

// What the saved file holds on each drawing layer, as the layers panel writes its count
// ("1.234"): polylines, points, tables, texts, hatches, identification blocks and images.
QStringList countsOfFile(const QByteArray& bytes) {
  const QJsonObject root = rootOf(bytes);
  QSet<QString> images;
  for (const QJsonValue& r : root.value(QStringLiteral("rasters")).toArray())
    images.insert(r[QStringLiteral("layer")].toString());
  QMap<QString, int> n;
  for (const QJsonValue& l : root.value(QStringLiteral("layers")).toArray())
    if (!images.contains(l[QStringLiteral("name")].toString()))
      n.insert(l[QStringLiteral("name")].toString(), 0);
  for (const char* list :
       {"polylines", "points", "tables", "textLabels", "hatches", "infoBlocks", "images"})
    for (const QJsonValue& e : root.value(QLatin1String(list)).toArray())
      if (n.contains(e[QStringLiteral("layer")].toString()))
        ++n[e[QStringLiteral("layer")].toString()];
  QStringList out;
  const QLocale br(QLocale::Portuguese, QLocale::Brazil);
  for (auto it = n.cbegin(); it != n.cend(); ++it)
    out << it.key() + QLatin1Char(' ') + br.toString(it.value());
  return out;
}

// The counts the layers panel shows once the event loop has had its turn, row by row as
// each comes into view; a drawing layer without a count shows "?".
QStringList countsOfPanel(MainWindow& w) {
  QCoreApplication::processEvents();
  QTableWidget* t = w.layersTable;
  QMap<QString, QString> n;
  for (int r = 0; t && r < t->rowCount(); ++r) {
    const QString name = t->item(r, 0) ? t->item(r, 0)->data(Qt::UserRole).toString() : QString();
    if (name.isEmpty() || (t->cellWidget(r, 0) && t->cellWidget(r, 0)->findChild<QLabel*>(
                                                      QStringLiteral("layerThumbnail"))))
      continue;
    t->scrollToItem(t->item(r, 0));
    QCoreApplication::processEvents();
    QWidget* row = t->cellWidget(r, 0);
    if (row && row->findChild<QLabel*>(QStringLiteral("layerThumbnail"))) continue;
    const QLabel* count = row ? row->findChild<QLabel*>(QStringLiteral("layerCount")) : nullptr;
    n.insert(name, count ? count->text() : QStringLiteral("?"));
  }
  QStringList out;
  for (auto it = n.cbegin(); it != n.cend(); ++it) out << it.key() + QLatin1Char(' ') + it.value();
  return out;
}

// ---- The commands over web services, against their stand-ins on 127.0.0.1 ----

// A perimeter in zone 23 where the stand-ins serve (cs2cs of 47.50 to 47.49 W, 22.91 to
// 22.90 S); the parcel base holds its east neighbour.
const std::vector<QPointF> kWebPerimeter{{243569.5421, 7464264.3780},
                                         {244595.7181, 7464281.7847},
                                         {244576.9698, 7465389.5025},
                                         {243550.7183, 7465372.1017},
                                         {243569.5421, 7464264.3780}};

MapStandIn* mapStandIn = nullptr;
BasesTest::StandIn* basesStandIn = nullptr;

QDialog* shownDialog(const QString& title) {
  QDialog* found = nullptr;
  (void)QTest::qWaitFor(
      [&found, title] {
        for (QWidget* t : QApplication::topLevelWidgets())
          if (auto* d = qobject_cast<QDialog*>(t); d && d->isVisible() && d->windowTitle() == title)
            found = d;
        return found != nullptr;
      },
      TimeScale::timeout(20000));
  return found;
}

// Steps of the web rows: "web:perimeter" the perimeter above on layer 0, in view (what the
// command is run on); "web:maps" and "web:bases" their stand-ins started and the program
// pointed at them; "croqui:insert" the sketch dialog's "Inserir no Desenho" once its image
// came; "bases:zone:ZONE" the next bases dialog answered with that zone (its state found by
// the position); "bases:insert:BASE" that base loaded in the bases window, every parcel it
// gave marked and inserted.
bool webStep(MainWindow& w, const QString& folder, const QString& step) {
  CadCanvas* c = w.canvas();
  if (step == QLatin1String("web:perimeter")) {
    c->addPolylines({kWebPerimeter}, QStringLiteral("0"), false);
    c->zoomToWorldRect(QRectF(243300, 7464000, 1600, 1600));
    return true;
  }
  if (step == QLatin1String("web:maps") || step == QLatin1String("web:bases")) {
    if (!mapStandIn) {
      mapStandIn = new MapStandIn;
      mapStandIn->setParent(qApp);
      if (!mapStandIn->listen(QHostAddress::LocalHost)) return false;
    }
    const QString maps = QStringLiteral("http://127.0.0.1:%1").arg(mapStandIn->serverPort());
    MrvdFile::settings()->setValue(QStringLiteral("Imagens/arcgisBase"), maps);
    MrvdFile::settings()->setValue(QStringLiteral("Imagens/datageoBase"), maps);
    if (step == QLatin1String("web:maps")) return true;
    const QString root = QDir(folder).filePath(QStringLiteral("bases"));
    const QJsonObject leste =
        BasesStandIns::feature(QStringLiteral("sigef_geo.0000abcd-54aa-4bbb-8ccc-000000000001"),
                               {{"parcela_codigo", "0000abcd-54aa-4bbb-8ccc-000000000001"},
                                {"nome_area", "Fazenda Leste"},
                                {"natureza", "Particular"},
                                {"registro_matricula", "12.345"},
                                {"status", "CERTIFICADA"}},
                               BasesStandIns::box(-47.49, -22.91, -47.48, -22.90));
    if (!QDir().mkpath(root) ||
        !BasesTest::writeAll(root + QStringLiteral("/source.geojson"),
                             QJsonDocument(QJsonObject{{"type", "FeatureCollection"},
                                                       {"features", QJsonArray{QJsonValue(leste)}}})
                                 .toJson()))
      return false;
    if (!basesStandIn) {
      basesStandIn = new BasesTest::StandIn(root);
      // Its server process ends with the test program.
      qAddPostRoutine([] {
        delete basesStandIn;
        basesStandIn = nullptr;
      });
    }
    return basesStandIn->port() > 0 &&
           BasesStandIns::pointAt(*basesStandIn, mapStandIn->serverPort(),
                                  root + QStringLiteral("/cache"));
  }
  if (step == QLatin1String("croqui:insert")) {
    QDialog* d = shownDialog(QStringLiteral("Croqui de Localização — Marvendo v1.0"));
    if (!d) return false;
    QPushButton* insert = nullptr;
    for (auto* b : d->findChildren<QPushButton*>())
      if (b->text() == QLatin1String("Inserir no Desenho")) insert = b;
    if (!insert ||
        !QTest::qWaitFor([insert] { return insert->isEnabled(); }, TimeScale::timeout(20000)))
      return false;
    QPointer<QDialog> open(d);
    QTest::mouseClick(insert, Qt::LeftButton);
    return QTest::qWaitFor([open] { return !open; }, TimeScale::timeout(5000));
  }
  if (step.startsWith(QLatin1String("bases:insert:"))) {
    QDialog* d = shownDialog(QStringLiteral("Importar Base SIGEF"));
    if (!d) return false;
    QPointer<QDialog> open(d);
    // The background's answer first: nothing of the window still asks once it is in.
    if (!QTest::qWaitFor([d] { return d->findChildren<QToolButton*>().value(0)->isEnabled(); },
                         TimeScale::timeout(20000)))
      return false;
    const QString base = step.mid(13);
    for (auto* b :
         d->findChild<QWidget*>(QStringLiteral("basesCamadas"))->findChildren<QPushButton*>())
      if (b->isChecked() != (b->text() == base)) QTest::mouseClick(b, Qt::LeftButton);
    auto* load = d->findChild<QPushButton*>(QStringLiteral("basesCarregar"));
    QTest::mouseClick(load, Qt::LeftButton);
    if (!QTest::qWaitFor([load] { return load->isEnabled(); }, TimeScale::timeout(60000)))
      return false;
    auto* list = d->findChild<QTableWidget*>(QStringLiteral("basesLista"));
    if (list->rowCount() == 0) return false;
    for (int r = 0; r < list->rowCount(); ++r) list->item(r, 0)->setCheckState(Qt::Checked);
    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("basesPrimario")), Qt::LeftButton);
    return QTest::qWaitFor([open] { return !open || !open->isVisible(); },
                           TimeScale::timeout(5000));
  }
  if (step.startsWith(QLatin1String("bases:zone:"))) {
    const int zone = step.mid(11).toInt();
    WindowTest::onNextModal([zone](QWidget* dlg) {
      auto* uf = dlg->findChild<QComboBox*>(QStringLiteral("basesUfCombo"));
      for (auto* box : dlg->findChildren<QComboBox*>())
        if (box != uf) box->setCurrentIndex(box->findData(zone));
      for (auto* b : dlg->findChildren<QPushButton*>())
        if (b->text() == QLatin1String("Continuar")) QTest::mouseClick(b, Qt::LeftButton);
    });
    return true;
  }
  return false;
}

}  // namespace

class TestUndoSteps : public QObject {
  Q_OBJECT
  QTemporaryDir dir;
  QString fixture;

 private slots:
  void initTestCase();
  void stepBackAndForth_data();
  void stepBackAndForth();
};

void TestUndoSteps::initTestCase() {
  QVERIFY(dir.isValid());
  fixture = dir.filePath(QStringLiteral("fixture.mrvd"));
  QString error;
  QVERIFY2(writeFixture(dir.path(), fixture, &error), qPrintable(error));
  QVERIFY2(writeShapefile(dir.path(), &error), qPrintable(error));
  QVERIFY(writePoints(dir.path()));
  QVERIFY(writeCodedSurvey(dir.path()));
  QVERIFY(copySigefExports(dir.path()));
  // A parcel's memorial as SIGEF returns it, for the return map row.
  const QString retorno = dir.filePath(QStringLiteral("retorno"));
  QVERIFY(QDir().mkpath(retorno));
  QVERIFY(!SigefParcelFixture::make(retorno, {"--vertices", "5"}).isEmpty());
  QVERIFY(!SigefParcelFixture::memorialPdf(retorno, QStringLiteral("reportlab")).isEmpty());
  topconPlan = TopconSim::poligonal(false);
  QVERIFY(!TopconSim::simular(dir.path(), topconPlan, QStringLiteral("campo.m21")).isEmpty());
}

void TestUndoSteps::stepBackAndForth_data() {
  QTest::addColumn<QStringList>("answers");
  QTest::addColumn<QStringList>("steps");
  // Root members of the file the row's command changes outside the history: after Ctrl+Z
  // they keep the command's value, every other member is the one of before ("layerNames":
  // the layer table's names alone; "renamed:A>B": the file of before with layer A named B).
  QTest::addColumn<QStringList>("kept");
  const QStringList none;

  // Lines in degrees and a drawing without a zone: the import asks for it (the lines lie in
  // zone 22) and sets it outside the history.
  QTest::newRow("Importar Shapefile (arquivo solto)")
      << QStringList{"zone:22"}
      << QStringList{"drop:curvas.shp", "wait:Importar Shapefile — curvas"}
      << QStringList{"fusoUtm"};
  // The zone an import sets goes back with the imported entities.
  QTest::newRow("Importar KML") << QStringList{"path:curvas.kml", "zone:22"}
                                << QStringList{"w:IKML", "wait:Importar KML: curvas.kml"} << none;
  QTest::newRow("Importar Pontos")
      << QStringList{"path:pontos.csv", "click:Importar Pontos>ipConfirmarFuso>ipImportar"}
      << QStringList{"menu:Ferramentas/Importar Pontos"} << QStringList{"layerNames"};
  // Points with the zone they were read in, perimeter, texts: a step each.
  QTest::newRow("Importar SIGEF")
      << QStringList{"path:sigef/vertices_utf8.csv",
                     "click:Importar SIGEF>sigefVerticesProcurar>primaryButton", "zone:23",
                     "esc:Dados Importados — SIGEF_Importados", "undos:3"}
      << QStringList{"menu:Georreferenciamento/Importar SIGEF"} << QStringList{"layerNames"};
  // The points with the zone they were computed in, then each line by code: a step each.
  QTest::newRow("Importar Estação Total")
      << QStringList{"path:campo.m21", "estacao", "undos:2"}
      << QStringList{"menu:Importar/Exportar/Importar Estação Total"} << QStringList{"layerNames"};
  QTest::newRow("Retorno Mapa SIGEF")
      << QStringList{"path:retorno/Memorial.pdf", "zone:22", "undos:4"}
      << QStringList{"menu:Georreferenciamento/Retorno Mapa SIGEF"} << QStringList{"layerNames"};
  // The coded points and the lines they make are a step each; the zone they were read in
  // joins the points' step. The run is kept in the drawing for later, outside the history.
  QTest::newRow("Perímetro Inteligente")
      << QStringList{"path:cerca.csv", "click:Importar Pontos>ipConfirmarFuso>ipImportar",
                     "named:dialogoPerimetroInteligente>inserirPerimetroInteligente", "undos:2"}
      << QStringList{"menu:Georreferenciamento/Perímetro Inteligente"}
      << QStringList{"layerNames", "extra"};
  QTest::newRow("Pincel Objetos") << QStringList{"click:Pincel Objetos>pincelOk"}
                                  << QStringList{"w:PO", "c:150,0", "c:135,35", "esc"} << none;
  QTest::newRow("Estilo do Ponto")
      << QStringList{"click:Estilo do Ponto — Marvendo v1.0>Sugerir pelo tamanho*>primaryButton"}
      << QStringList{"menu:Formatar/Estilo do Ponto..."} << none;
  // An image enters the drawing without an undo step, with the zone it asks for.
  QTest::newRow("Importar GeoTIFF (arquivo solto)")
      << QStringList{"zone:22"} << QStringList{"drop:fundo.tif", "wait:Importar GeoTIFF/DEM:"}
      << QStringList{"rasters", "fusoUtm", "layers"};
  QTest::newRow("Desmembrar Área") << QStringList{"click:Desmembrar Área>Aplicar"}
                                   << QStringList{"menu:Ferramentas/Desmembrar Área", "c:50,0",
                                                  "wait:Desmembrar Área — 2 parcela(s)"}
                                   << QStringList{"layerNames"};
  QTest::newRow("Bloco de Identificação")
      << none << QStringList{"menu:Ferramentas/Bloco de Identificação", "c:60,200", "esc"} << none;
  // A stamp's lines, texts and hatches are a step each.
  QTest::newRow("Inserir Carimbo")
      << QStringList{"enter:Inserir Carimbo", "undos:3"}
      << QStringList{"menu:Inserir/Inserir Carimbo", "wait:Inserir Carimbo — clique", "c:200,-100"}
      << QStringList{"layerNames"};
  // The grid's lines and its labels are a step each; the geographic labels ask the zone,
  // which a question sets outside the history.
  QTest::newRow("Inserir Malha") << QStringList{"enter:Inserir Malha", "zone:22", "undos:2"}
                                 << QStringList{"menu:Inserir/Inserir Malha",
                                                "wait:Inserir Malha — clique numa", "c:50,0",
                                                "enter"}
                                 << QStringList{"layerNames", "fusoUtm"};
  QTest::newRow("Memorial Descritivo")
      << QStringList{"enter:Ponto de Início da Tabela",
                     "click:Tabela do perímetro — Marvendo v1.0>primaryButton"}
      << QStringList{"menu:Georreferenciamento/Memorial Descritivo", "c:50,0",
                     "wait:Gerar Tabela — clique no desenho", "c:250,-80"}
      << QStringList{"layerNames"};
  // The memorial's data read back is module data of the drawing, kept out of the history.
  QTest::newRow("Retorno Tabela SIGEF")
      << QStringList{"path:retorno/Memorial.pdf",
                     "click:Retorno SIGEF — Marvendo v1.0>primaryButton"}
      << QStringList{"menu:Georreferenciamento/Retorno Tabela SIGEF",
                     "wait:Retorno SIGEF — clique no desenho", "c:250,-80"}
      << QStringList{"layerNames", "extra"};
  // A point plotted from the converter, in the zone chosen before.
  QTest::newRow("Conversor de Coordenadas")
      << QStringList{"zone:22",
                     "click:Conversor de Coordenadas — Marvendo v1.0>convInE=500000>"
                     "convInN=7500000>convOutType#0>convConvert>convPlot>Fechar"}
      << QStringList{"w:FUSO", "mark", "w:CC", "wait:Conversor de Coordenadas — P"} << none;
  // Points with the heights the shapefile gave its contour lines.
  QTest::newRow("Pontos com Cota das Curvas de Nível")
      << QStringList{"zone:22", "click:Pontos com Cota das Curvas de Nível>curvasGerar"}
      << QStringList{"drop:curvas.shp", "wait:Importar Shapefile — curvas", "mark",
                     "menu:Ferramentas/Pontos com Cota das Curvas de Nível...",
                     "wait:Curvas de nível →"}
      << QStringList{"layerNames"};
  // Contours of the points the shapefile's heights gave: the lines and their height labels
  // are a step each.
  QTest::newRow("Curvas de Nível")
      << QStringList{"zone:22", "click:Pontos com Cota das Curvas de Nível>curvasGerar",
                     "click:Curvas de Nível>mdtGerar", "undos:2"}
      << QStringList{"drop:curvas.shp",
                     "wait:Importar Shapefile — curvas",
                     "menu:Ferramentas/Pontos com Cota das Curvas de Nível...",
                     "wait:Curvas de nível →",
                     "mark",
                     "w:CN",
                     "wait:Curvas de Nível — "}
      << QStringList{"layerNames"};
  // Points with the heights of the drawing's image.
  QTest::newRow("Pontos com Cota do MDE / DEM")
      << QStringList{"click:Pontos com Cota do MDE / DEM>mdeGerar"}
      << QStringList{"menu:Ferramentas/Pontos com Cota do MDE / DEM...", "wait:MDE →"}
      << QStringList{"layerNames"};
  QTest::newRow("Colar") << QStringList{"yes"} << QStringList{"c:150,0", "ctrl:C", "ctrl:V"}
                         << none;
  QTest::newRow("H") << QStringList{"click:Hachura — Marvendo v1.0>primaryButton"}
                     << QStringList{"w:H", "c:50,50", "esc"} << none;
  QTest::newRow("BO") << QStringList{"click:Contorno (BO)>Selecionar Centro das Polilinhas"}
                      << QStringList{"w:BO", "c:50,50", "enter"} << none;
  QTest::newRow("COT") << QStringList{"click:Cotar perímetro>Cotar"}
                       << QStringList{"w:COT", "c:50,50"} << QStringList{"layerNames"};
  QTest::newRow("SIM") << QStringList{"click:Inserir Símbolo>primaryButton"}
                       << QStringList{"w:SIM", "c:60,170"} << QStringList{"layerNames"};
  QTest::newRow("PROP")
      << QStringList{"click:Inserir Proprietários — Fazenda Boa Vista>primaryButton"}
      << QStringList{"w:PROP", "wait:Inserir Proprietários —"} << none;
  // The dialog promises that Ctrl+Z brings back all the purge removed: the empty layers too.
  QTest::newRow("PU") << QStringList{"click:Limpar Desenho (Purge)>Limpar"} << QStringList{"w:PU"}
                      << none;
  QTest::newRow("I") << QStringList{"Poste", "Poste"}
                     << QStringList{"c:150,0", "w:B", "c:150,0", "mark", "w:I", "c:60,200", "esc"}
                     << none;
  // The point tools give the dialog's sizes to the points already there as a step of their
  // own, before the points they place: two Ctrl+Z. The next name of the individual tool
  // and the sizes remembered for the drawing are kept outside the history.
  QTest::newRow("PI") << QStringList{"click:Pontuação Individual — Marvendo v1.0>ptGo", "undos:2"}
                      << QStringList{"w:PI", "c:60,200", "esc"}
                      << QStringList{"layerNames", "individualProximo", "pontuacaoTamanho"};
  QTest::newRow("PA") << QStringList{"click:Pontuação Automática — Marvendo v1.0>ptGo", "undos:2"}
                      << QStringList{"w:PA", "c:50,0", "wait:Pontuação Automática — 4 ponto(s)"}
                      << QStringList{"layerNames", "pontuacaoTamanho"};
  // A module's calls (through the plug-in interface).
  QTest::newRow("módulo: adicionarPoligonos")
      << QStringList{"module"}
      << QStringList{"module:adicionarPoligonos {\"poligonos\":[[[0,200],[40,200],[40,240],"
                     "[0,200]]],\"camada\":\"Lotes\",\"linhas\":[[[0,250],[40,250]]],"
                     "\"camadaLinhas\":\"Divisas\"}"}
      << QStringList{"layerNames"};
  QTest::newRow("módulo: adicionarTextos")
      << QStringList{"module"}
      << QStringList{"module:adicionarTextos {\"textos\":[{\"texto\":\"Lote 1\",\"p\":[10,210],"
                     "\"camada\":\"Textos\",\"cor\":\"#112233\"}]}"}
      << none;
  QTest::newRow("módulo: apagarCamada")
      << QStringList{"module"} << QStringList{"module:apagarCamada {\"camada\":\"Hachuras\"}"}
      << QStringList{"layers"};
  // A perimeter in local coordinates has no longitude or latitude: the table asks for no
  // zone and leaves the drawing without one.
  QTest::newRow("GT") << QStringList{"enter:Ponto de Início da Tabela",
                                     "click:Tabela do perímetro — Marvendo v1.0>primaryButton"}
                      << QStringList{"w:GT", "c:50,0", "wait:Gerar Tabela — clique no desenho",
                                     "c:250,-80"}
                      << QStringList{"layerNames"};
  // The SIGEF table changes the drawing by the zone it confirms alone, outside the history.
  QTest::newRow("GTS") << QStringList{"enter:Ponto de Início da Tabela", "zone:23",
                                      "esc:Tabela Perímetro - SIGEF — Marvendo v1.0"}
                       << QStringList{"w:GTS", "c:50,0"} << QStringList{"fusoUtm"};
  // The wall's points and its line are a step each.
  QTest::newRow("PS") << QStringList{"enter:Parede SIGEF — escala dos pontos", "undos:2"}
                      << QStringList{"w:PS", "c:0,0", "c:100,0", "space"}
                      << QStringList{"layerNames"};
  // The zone a module asks for is the drawing's, set outside the history.
  QTest::newRow("módulo: escolherFuso")
      << QStringList{"module", "zone:23"}
      << QStringList{"module:escolherFuso {\"titulo\":\"Fuso\",\"texto\":\"Fuso:\"}"}
      << QStringList{"fusoUtm"};
  // The drawing has no zone: the first point asks for it, set outside the history.
  QTest::newRow("CP") << QStringList{"zone:22"} << QStringList{"w:CP", "t:30,-40", "t:"}
                      << QStringList{"fusoUtm"};
  QTest::newRow("Checklist Peças Técnicas")
      << QStringList{"click:Checklist Peças Técnicas — Marvendo v1.0>ckEstado>primaryButton"}
      << QStringList{"menu:Georreferenciamento/Checklist Peças Técnicas"}
      << QStringList{"checklistPecas"};
  QTest::newRow("Gerar Requerimento CRI")
      << QStringList{"click:Gerar Requerimento CRI — Fazenda Boa Vista>reqSalvar>Cancelar"}
      << QStringList{"menu:Georreferenciamento/Gerar Requerimento CRI", "c:50,0"} << none;
  // The layers panel's menu.
  // The objects of a deleted layer come back with their step, its entry in the layer table
  // does not.
  QTest::newRow("Camada: Deletar imagem")
      << QStringList{"yes"} << QStringList{"layer:@raster/Deletar imagem"} << QStringList{"layers"};
  QTest::newRow("Camada: Deletar camada")
      << QStringList{"yes"} << QStringList{"layer:curvas/Deletar camada"} << QStringList{"layers"};
  // Undoing a step of before the rename gives its objects the layer's new name.
  QTest::newRow("E, depois Camada: Renomear")
      << QStringList{"Cercas"} << QStringList{"c:150,0", "w:E", "layer:Divisas/✎ Renomear"}
      << QStringList{"renamed:Divisas>Cercas"};
  QTest::newRow("Camada: Cor") << none
                               << QStringList{"layer:Divisas/◐ Cor…/#FF0000",
                                              "wait:Camada \"Divisas\" — cor"}
                               << none;
  // An image's opacity is a raster setting, kept out of the history.
  QTest::newRow("Camada: Opacidade")
      << QStringList{"50"} << QStringList{"layer:@raster/Opacidade…"} << QStringList{"rasters"};
  QTest::newRow("E, depois Camada: Opacidade")
      << QStringList{"50"} << QStringList{"c:150,0", "w:E", "layer:@raster/Opacidade…"}
      << QStringList{"rasters"};
  // A layer's new name is the layer table's: no step.
  QTest::newRow("Camada: Renomear")
      << QStringList{"Cercas"} << QStringList{"layer:Divisas/✎ Renomear"}
      << QStringList{"layers", "polylines"};
  QTest::newRow("FUSO") << QStringList{"zone:23"} << QStringList{"w:FUSO"}
                        << QStringList{"fusoUtm"};
  // A step keeps the zone it was taken in: the zone given after it goes when it is undone,
  // and comes back with its redo.
  QTest::newRow("E, depois FUSO") << QStringList{"zone:23"}
                                  << QStringList{"c:150,0", "w:E", "w:FUSO"} << none;
  QTest::newRow("E") << none << QStringList{"c:150,0", "w:E"} << none;
  QTest::newRow("Delete") << none << QStringList{"c:50,0", "del"} << none;
  QTest::newRow("M") << none << QStringList{"c:150,0", "w:M", "c:150,0", "c:150,-30"} << none;
  QTest::newRow("CO") << none << QStringList{"c:150,0", "w:CO", "c:150,0", "c:150,-30", "esc"}
                      << none;
  QTest::newRow("RO") << none << QStringList{"c:150,0", "w:RO", "c:120,0", "c:120,60"} << none;
  QTest::newRow("SC") << none << QStringList{"c:150,0", "w:SC", "c:120,0", "t:2"} << none;
  QTest::newRow("PL") << none << QStringList{"w:PL", "c:0,200", "c:60,200", "c:60,230", "enter"}
                      << none;
  QTest::newRow("REC") << none << QStringList{"w:REC", "d:0,-50,40,-20"} << none;
  QTest::newRow("FP") << none << QStringList{"w:FP", "c:135,35"} << none;
  QTest::newRow("EX") << none << QStringList{"w:EX", "c:135,35", "enter", "c:165,8"} << none;
  QTest::newRow("TR") << none << QStringList{"w:TR", "c:165,-10", "enter", "c:172,0"} << none;
  QTest::newRow("RT") << none << QStringList{"w:RT", "c:179,21"} << none;
  QTest::newRow("AL") << none << QStringList{"w:AL", "t:5", "c:178,0", "enter"} << none;
  QTest::newRow("IV") << none << QStringList{"w:IV", "c:140,0", "esc"} << none;
  QTest::newRow("RV") << none << QStringList{"w:RV", "c:150,50", "esc"} << none;
  QTest::newRow("O") << QStringList{"5"} << QStringList{"w:O", "c:140,0", "c:140,-20", "esc"}
                     << none;
  QTest::newRow("J") << none << QStringList{"c:135,80", "s:165,95", "w:J"} << none;
  QTest::newRow("X") << none << QStringList{"c:135,35", "w:X"} << none;
  // Images enter the drawing outside the history: undoing an edit made before them takes the
  // edit back and leaves them; the zone their question gave goes back to the step's own.
  QTest::newRow("E, depois Importar GeoTIFF")
      << QStringList{"zone:22"}
      << QStringList{"c:150,0", "w:E", "drop:fundo.tif", "wait:Importar GeoTIFF/DEM:"}
      << QStringList{"rasters", "layers"};
  // The converted image is opened in the drawing as an imported one, in the zone of its
  // coordinate system.
  QTest::newRow("Converter imagem")
      << QStringList{"path:fundo.tif",
                     "click:Converter imagem para GeoTIFF — Marvendo v1.0>convEscolher>"
                     "convConverter"}
      << QStringList{"menu:Importar/Exportar/Converter imagem para GeoTIFF...",
                     "wait:Importar GeoTIFF/DEM:"}
      << QStringList{"rasters", "fusoUtm", "layers"};
  // The deed's polyline and its named points are a step each.
  QTest::newRow("Matrícula…")
      << QStringList{"traverse:A|B|0|30;B|C|90|30;C|D|180|30;D|A|270|30@20,190", "undos:2"}
      << QStringList{"menu:Importar/Exportar/Matrícula...", "wait:Matrícula — poligonal com"}
      << QStringList{"layerNames"};
  // The neighbours of two stretches marked on the perimeter, with their labels: one step.
  QTest::newRow("Inserir Confrontantes")
      << none
      << QStringList{"menu:Georreferenciamento/Inserir Confrontantes",
                     "c:50,0",
                     "c:0,0",
                     "c:100,100",
                     "enter",
                     "confrontantes:Ana Souza;Rio Claro Ltda",
                     "wait:Inserir Confrontantes — 2 trecho(s) salvo(s)"}
      << QStringList{"layerNames"};
  // A perimeter moved half a metre carries its neighbours' stretches with it: the letters'
  // command finds them as they are and takes no undo step, so Ctrl+Z after it never undoes
  // only a binding. The drawing's figures are local ones: no letter is written (no vertex
  // has a place).
  QTest::newRow("M, depois Gerar Anuências")
      << QStringList{"undos:0",
                     "click:Gerar Anuências — 1 confrontante(s) — dados comuns>"
                     "anuenciasBairro=Centro>anuenciasMunicipio=Itu>anuenciasCidade=Itu>"
                     "anuenciasTitulo=Engenheiro Agrimensor>anuenciasNome=Beto Lima>"
                     "anuenciasCrea=123/D>anuenciasIncra=XPTO>Gerar",
                     "path:retorno", "zone:22", "button:OK"}
      << QStringList{"c:50,0", "w:M",
                     "c:0,0",  "t:0.5,0",
                     "mark",   "menu:Georreferenciamento/Gerar Anuências",
                     "c:50,0", "wait:Gerar Anuência(s) — Vértice"}
      // The property data typed for the letters is kept in the drawing outside the history,
      // and so is the zone it asked for.
      << QStringList{"extra", "fusoUtm"};
  // The stretches moved with the perimeter: the pick rebuilds nothing, the entries saved are
  // the one step.
  QTest::newRow("M, depois Inserir Confrontantes")
      << none
      << QStringList{"c:50,0",
                     "w:M",
                     "c:0,0",
                     "t:0.5,0",
                     "mark",
                     "menu:Georreferenciamento/Inserir Confrontantes",
                     "c:50,0",
                     "c:0.5,0",
                     "c:100.5,100",
                     "enter",
                     "confrontantes:Ana Souza;Rio Claro Ltda",
                     "wait:Inserir Confrontantes — 2 trecho(s) salvo(s)"}
      << QStringList{"layerNames"};
  QTest::newRow("MA") << none << QStringList{"w:MA", "c:0,0", "c:100,0", "esc"} << none;
  QTest::newRow("T") << QStringList{"text:Marco 1"} << QStringList{"w:T", "c:60,170"} << none;
  QTest::newRow("DRF") << none << QStringList{"c:150,0", "w:DRF"} << none;
  QTest::newRow("DRB") << none << QStringList{"c:135,35", "w:DRB"} << none;
  // The commands over web services, against their stand-ins. The sketch's zone question sets
  // the drawing's zone outside the history; the image is one step.
  QTest::newRow("Inserir Croqui") << QStringList{"zone:23"}
                                  << QStringList{"web:perimeter",
                                                 "web:maps",
                                                 "mark",
                                                 "menu:Inserir/Inserir Croqui",
                                                 "c:244082.63,7464273.08",
                                                 "croqui:insert",
                                                 "wait:Inserir Croqui — clique no limite",
                                                 "c:244082.63,7464273.08",
                                                 "wait:Inserir Croqui — imagem inserida"}
                                  << QStringList{"fusoUtm"};
  // The neighbour's polyline, its label and its confrontation text are a step each; the zone
  // of the command's dialog is set outside the history.
  QTest::newRow("Importar Bases") << QStringList{"undos:3"}
                                  << QStringList{"web:perimeter",
                                                 "web:bases",
                                                 "mark",
                                                 "bases:zone:23",
                                                 "menu:Importar/Exportar/Importar Bases",
                                                 "wait:Importar Base SIGEF — clique no perímetro",
                                                 "c:244082.63,7464273.08",
                                                 "bases:insert:SIGEF Particular",
                                                 "wait:Importar Base SIGEF — 1 item"}
                                  << QStringList{"layerNames", "fusoUtm"};
}

void TestUndoSteps::stepBackAndForth() {
  QFETCH(QStringList, answers);
  QFETCH(QStringList, steps);
  QFETCH(QStringList, kept);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  QString error;
  QVERIFY2(c->loadFromFile(fixture, &error), qPrintable(error));
  w->refreshLayers();
  c->zoomToWorldRect(QRectF(-30, -60, 480, 320));
  // The points import offers the zone used last, which the user confirms.
  WindowTest::settings().setValue(QStringLiteral("Fuso/ultimo"), 22);
  MrvdTestResponder responder;
  int undos = 1;  // the command's steps
  for (const QString& a : answers) {
    if (a.startsWith(QLatin1String("zone:")))
      answerZone(a.mid(5).toInt());
    else if (a.startsWith(QLatin1String("text:")))
      answerText(a.mid(5));
    else if (a.startsWith(QLatin1String("path:")))
      responder.path(dir.filePath(a.mid(5)));
    else if (a == QLatin1String("estacao"))
      answerTotalStation();
    else if (a == QLatin1String("module"))
      QVERIFY(loadSampleModule(*w, dir.path()));
    else if (a.startsWith(QLatin1String("undos:")))
      undos = a.mid(6).toInt();
    else if (a == QLatin1String("yes"))
      responder.button(QMessageBox::Yes);
    else if (a.startsWith(QLatin1String("click:")))
      answerClick(a.mid(6).section(QLatin1Char('>'), 0, 0),
                  a.section(QLatin1Char('>'), 1).split(QLatin1Char('>')));
    else if (a.startsWith(QLatin1String("named:")))
      answerNamed(a.mid(6).section(QLatin1Char('>'), 0, 0), a.section(QLatin1Char('>'), 1));
    else if (a.startsWith(QLatin1String("button:")))
      responder.buttonText(a.mid(7));
    else if (a.startsWith(QLatin1String("traverse:")))
      // "traverse:LEG;LEG...@x,y": the deed traverse window's legs and first vertex.
      answerTraverse(
          c, a.mid(9).section(QLatin1Char('@'), 0, 0).split(QLatin1Char(';')),
          QPointF(a.section(QLatin1Char('@'), 1).section(QLatin1Char(','), 0, 0).toDouble(),
                  a.section(QLatin1Char('@'), 1).section(QLatin1Char(','), 1).toDouble()));
    else if (a.startsWith(QLatin1String("esc:")))
      answerKey(a.mid(4), Qt::Key_Escape);
    else if (a.startsWith(QLatin1String("enter:")))
      answerKey(a.mid(6), Qt::Key_Return);
    else
      responder.text(a);
  }
  // Steps before "mark" make what the command needs (a block in the library): the command
  // starts after them.
  const qsizetype mark = steps.indexOf(QStringLiteral("mark"));
  if (mark >= 0) QVERIFY(run(*w, dir.path(), steps.mid(0, mark)));
  const QString before = dir.filePath(QStringLiteral("antes.mrvd"));
  QVERIFY2(c->saveToFile(before, &error), qPrintable(error));
  const QByteArray saved0 = readAll(before);
  QVERIFY(run(*w, dir.path(), steps.mid(mark + 1)));
  QCOMPARE(responder.pending(), 0);
  QTest::keyClick(c, Qt::Key_Escape);
  const QString after = dir.filePath(QStringLiteral("depois.mrvd"));
  QVERIFY2(c->saveToFile(after, &error), qPrintable(error));
  const QByteArray saved1 = readAll(after);
  QVERIFY2(saved1 != saved0, qPrintable(QStringLiteral("the command left the drawing as it was: ") +
                                        WindowTest::history(*w).join(QLatin1Char('\n'))));

  // A dialog the command closed goes, as the event loop would take it away after the
  // command, and may have left another window active: the keys go to this one.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  w->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(w.get(), TimeScale::timeout(5000)));
  c->setFocus();
  for (int k = 0; k < undos; ++k) QTest::keyClick(c, Qt::Key_Z, Qt::ControlModifier);
  const QString undone = dir.filePath(QStringLiteral("desfeito.mrvd"));
  QVERIFY2(c->saveToFile(undone, &error), qPrintable(error));
  const QByteArray saved2 = readAll(undone);
  // The layers panel counts what the step gave back, not what the command had made.
  QCOMPARE(countsOfPanel(*w), countsOfFile(saved2));
  if (kept.isEmpty()) {
    QVERIFY2(saved2 == saved0, difference(before, undone).constData());
  } else if (kept.first().startsWith(QLatin1String("renamed:"))) {
    // A layer renamed after the step keeps its new name in the drawing of before.
    const QString names = kept.first().mid(8);
    QByteArray expected = saved0;
    expected.replace('"' + names.section(QLatin1Char('>'), 0, 0).toUtf8() + '"',
                     '"' + names.section(QLatin1Char('>'), 1).toUtf8() + '"');
    QVERIFY(expected != saved0);
    const QString wanted = dir.filePath(QStringLiteral("esperado.mrvd"));
    QFile out(wanted);
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write(expected) == expected.size());
    out.close();
    QVERIFY2(saved2 == expected, difference(wanted, undone).constData());
  } else {
    QJsonObject back = rootOf(saved2);
    const QJsonObject then = rootOf(saved1);
    const QJsonObject first = rootOf(saved0);
    for (const QString& key : kept) {
      if (key == QLatin1String("layerNames")) {
        // The layer table keeps a layer the command made, by name alone: its colour goes
        // back with the step, the other layers are as they were.
        QStringList names, before, after;
        for (const QJsonValue& l : first.value(QStringLiteral("layers")).toArray())
          before << l[QStringLiteral("name")].toString();
        for (const QJsonValue& l : then.value(QStringLiteral("layers")).toArray())
          after << l[QStringLiteral("name")].toString();
        QJsonArray rest;
        for (const QJsonValue& l : back.value(QStringLiteral("layers")).toArray()) {
          const QString name = l[QStringLiteral("name")].toString();
          names << name;
          if (before.contains(name))
            rest.append(l);
          else
            QCOMPARE(l.toObject(), (QJsonObject{{"name", name}, {"visible", true}}));
        }
        QCOMPARE(names, after);
        QVERIFY(names != before);
        back.insert(QStringLiteral("layers"), rest);
        continue;
      }
      QVERIFY2(back.value(key) != first.value(key), qPrintable(key));
      QCOMPARE(back.value(key), then.value(key));
      if (first.contains(key))
        back.insert(key, first.value(key));
      else
        back.remove(key);
    }
    if (back != first) {
      QFile a(dir.filePath(QStringLiteral("a.json"))), b(dir.filePath(QStringLiteral("b.json")));
      QVERIFY(a.open(QIODevice::WriteOnly) && b.open(QIODevice::WriteOnly));
      a.write(QJsonDocument(first).toJson());
      b.write(QJsonDocument(back).toJson());
      a.close();
      b.close();
      QVERIFY2(false, difference(a.fileName(), b.fileName()).constData());
    }
  }

  c->setFocus();
  for (int k = 0; k < undos; ++k) QTest::keyClick(c, Qt::Key_Y, Qt::ControlModifier);
  const QString redone = dir.filePath(QStringLiteral("refeito.mrvd"));
  QVERIFY2(c->saveToFile(redone, &error), qPrintable(error));
  QVERIFY2(readAll(redone) == saved1, difference(after, redone).constData());
  QCOMPARE(countsOfPanel(*w), countsOfFile(saved1));
}

QTEST_MAIN(TestUndoSteps)
#include "tst_undo_steps.moc"
