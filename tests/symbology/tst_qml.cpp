// Import of QGIS layer styles: real-shaped files, units, colours, messages and hostile input.
#include <QFile>
#include <QtTest>

#include "symbology/Simbologia.h"
#include "tests/common/TestPaths.h"

using namespace Simbologia;

namespace {

// qFatal ends the whole program when a file is missing. Without that, an absent fixture would
// reach deQml as empty bytes, and a row of falhas that expects a read error would pass for the
// wrong reason, as the "vazio" row shows.
QByteArray fixture(const QString& nome) {
  QFile f(TestPaths::data("symbology/qml/" + nome));
  if (!f.open(QIODevice::ReadOnly)) qFatal("sem %s", qPrintable(nome));
  return f.readAll();
}

// A fill symbol with the given layers, as QGIS 3 writes a single-symbol style.
QByteArray estilo(const QByteArray& camadas, const char* tipo = "fill") {
  // camadas is pasted in as it stands, so it must be well-formed XML unless the test wants a read
  // error. The symbol is always named "0" with alpha 1, and tipo decides what poligono should be:
  // "line" gives false.
  return "<!DOCTYPE qgis PUBLIC 'http://mrcc.com/qgis.dtd' 'SYSTEM'>\n<qgis "
         "version=\"3.28.4-Firenze\">"
         "<renderer-v2 type=\"singleSymbol\"><symbols><symbol name=\"0\" type=\"" +
         QByteArray(tipo) + "\" alpha=\"1\">" + camadas +
         "</symbol></symbols></renderer-v2></qgis>";
}

// Gives width and unit alone, so colour and the rest of the result show what deQml fills in for
// missing keys.
QByteArray linhaSimples(const char* largura, const char* unidade) {
  return QByteArray(
             "<layer class=\"SimpleLine\" enabled=\"1\"><Option type=\"Map\">"
             "<Option name=\"line_width\" value=\"") +
         largura +
         "\" type=\"QString\"/>"
         "<Option name=\"line_width_unit\" value=\"" +
         unidade + "\" type=\"QString\"/></Option></layer>";
}

// The expected outline layer. Comparisons cover the whole Camada, so espacamento and tamanho must
// be set to what deQml leaves there, even though an outline is described by width and dash. The
// default traco, 1, is the solid pen.
Camada contorno(const QColor& cor, double esp, int traco = 1) {
  Camada c;
  c.tipo = Contorno;
  c.cor = cor;
  c.espessura = esp;
  c.traco = traco;
  c.espacamento = 4;
  c.tamanho = 1.6;
  return c;
}

bool quase(const Camada& a, const Camada& b) {
  // Copying b's value into x where the two are close leaves operator== to judge the whole struct,
  // so fields need no listing here.
  Camada x = a;
  // Unit conversions are compared to 1e-9 mm; everything else exactly.
  if (qAbs(x.espessura - b.espessura) < 1e-9) x.espessura = b.espessura;
  if (qAbs(x.tamanho - b.tamanho) < 1e-9) x.tamanho = b.tamanho;
  return x == b;
}

}  // namespace

// Hands whole style documents to deQml and checks both the Simbolo it returns and the text it
// writes through the message pointer. Qt Test runs the slots in turn; one ending in _data fills
// the table for its namesake, which then runs once per row. The class has no fields, so no slot
// depends on an earlier one.
class TstQml : public QObject {
  Q_OBJECT
 private slots:
  void arquivosReais_data();
  void arquivosReais();
  void unidades_data();
  void unidades();
  void preenchimentos();
  void propEOptionMesmaChave();
  void camadaDesligadaEDeFora();
  void falhas_data();
  void falhas();
  void aninhamentoProfundo();
};

void TstQml::arquivosReais_data() {
  // Column names and types must match what QFETCH and QTEST ask for in arquivosReais; a mismatch
  // shows up at run time, not when compiling.
  QTest::addColumn<QString>("arquivo");
  QTest::addColumn<QString>("nome");
  QTest::addColumn<bool>("poligono");
  QTest::addColumn<QList<Camada>>("camadas");
  QTest::addColumn<QString>("mensagem");

  // Fields not set here keep Camada's defaults, so each row also checks that deQml leaves those
  // alone. One SimpleFill can give several entries: the fill or its pattern first, then the
  // outline.
  Camada fill;
  fill.cor = QColor(133, 182, 111, 180);
  QTest::newRow("SimpleFill sólido com contorno tracejado")
      << "vegetacao-simplefill.qml"
      << "0" << true << QList<Camada>{fill, contorno(QColor(46, 125, 50), 0.5, 2)} << QString();

  Camada hachura;
  hachura.tipo = PadraoLinhas;
  // A point is 1/72 inch, so this is 21.59 / 72, about 0.29986 mm.
  hachura.espessura = 0.85 * 25.4 / 72;  // points
  hachura.espacamento = 4;
  hachura.angulo = 30;
  hachura.cor = QColor(165, 42, 42);  // the nested line's colour wins over the fill's
  hachura.deslocamento = 0.5;
  Camada desligada = contorno(QColor(35, 35, 35), 2, 4);
  // Map-unit widths are not converted: the 2 stays 2 and the flag says how to read it. A layer
  // switched off in the style is kept with visivel false, not dropped.
  desligada.espessuraMetros = true;
  desligada.visivel = false;
  QTest::newRow("LinePatternFill e SimpleLine desligada")
      << "hachura-linepattern.qml"
      << "0" << true << QList<Camada>{hachura, desligada} << QString();

  Camada pontos;
  pontos.tipo = PadraoSimbolos;
  // Comes to 10.8 / 3.78, about 2.857 mm. Size and spacing carry separate units: here the size has
  // been converted to millimetres while the spacing stays in metres.
  pontos.tamanho = 1.8 * 6 / 3.78;  // pixels
  pontos.espacamento = 12;
  pontos.espacamentoMetros = true;
  pontos.cor = QColor(141, 110, 0, 200);
  pontos.marca = Cruz;
  Camada diagonal;
  diagonal.tipo = PadraoLinhas;
  diagonal.cor = Qt::white;
  diagonal.espessura = 0.2;
  diagonal.espacamento = 2;
  diagonal.angulo = 135;
  // A message does not mean failure: the layers that could be read are returned, and the text
  // names the one left out.
  QTest::newRow("categorizado: o primeiro símbolo de área")
      << "pontos-categorizado.qml"
      << "Pasto sujo" << true << QList<Camada>{pontos, diagonal}
      << "Ficaram de fora (o Marvendo ainda não desenha): GradientFill";

  // One style per QGIS layout, each with its colour, width and unit, dash and opacity.
  auto opaco = [](Camada c, double o) {
    // c is a copy, so the Camada passed in keeps its own opacity and can be reused.
    c.opacidade = o;
    return c;
  };
  Camada legadoFill;
  legadoFill.cor = QColor(120, 200, 60);
  // 153 of 255 is 0.6, and the 255.0 matters: an integer division would give 0. The opacity is
  // expected on the fill and on the outline alike.
  QTest::newRow("QGIS 1.8, renderizador antigo")
      << "qgis18-legado.qml"
      << "Reserva legal" << true
      << QList<Camada>{opaco(legadoFill, 153 / 255.0),
                       opaco(contorno(QColor(20, 90, 40), 0.5, 2), 153 / 255.0)}
      << QString();

  Camada amarelo;
  amarelo.cor = QColor(255, 215, 0);
  QTest::newRow("QGIS 1.8, nomes antigos das propriedades")
      << "qgis18-v2.qml"
      << "0" << true
      << QList<Camada>{opaco(amarelo, 0.6), opaco(contorno(QColor(128, 0, 128), 0.6, 2), 0.6)}
      << QString();

  Camada diagonal2;
  diagonal2.tipo = PadraoLinhas;
  diagonal2.cor = QColor(0, 128, 0, 200);
  diagonal2.espessura = 0.2;
  diagonal2.espacamento = 2;
  diagonal2.angulo = 45;
  Camada vermelhoMetros = contorno(QColor(255, 0, 0), 1.5, 3);
  vermelhoMetros.espessuraMetros = true;
  QTest::newRow("QGIS 2.18, prop")
      << "qgis2-props.qml"
      << "0" << true << QList<Camada>{opaco(diagonal2, 0.8), opaco(vermelhoMetros, 0.8)}
      << QString();

  Camada cruzes;
  cruzes.tipo = PadraoSimbolos;
  cruzes.tamanho = 1.8 * 2;
  cruzes.espacamento = 5;
  cruzes.cor = QColor(0, 100, 0);
  cruzes.marca = Cruz;  // the empty "name" of the data-defined section is not the marker's
  QTest::newRow("QGIS 3.4, prop e propriedades definidas por dados")
      << "qgis34-prop.qml"
      << "0" << true << QList<Camada>{cruzes, contorno(QColor(0, 100, 0), 0.4, 4)} << QString();

  // The one line symbol in this table, hence poligono false. Its width is 3 points, about 1.0583
  // mm.
  QTest::newRow("QGIS 3.16, Option")
      << "qgis310-option.qml"
      << "0" << false << QList<Camada>{opaco(contorno(QColor(0, 0, 255), 3 * 25.4 / 72, 2), 0.75)}
      << QString();

  Camada roxo;
  // The colour's alpha and the layer's opacity stay apart: 204 remains in cor and 0.5 goes to
  // opacidade, with no multiplying of one into the other.
  roxo.cor = QColor(141, 90, 153, 204);
  QTest::newRow("QGIS 3.34, elevação e efeito desligado")
      << "qgis328-elevacao-efeito.qml"
      << "0" << true
      << QList<Camada>{opaco(roxo, 0.5), opaco(contorno(QColor(35, 35, 35), 0.66), 0.5)}
      << QString();
}

void TstQml::arquivosReais() {
  QFETCH(QString, arquivo);
  QFETCH(QList<Camada>, camadas);
  // Starts with text that no row expects, so a successful import must really clear the message;
  // leaving it untouched fails the rows that want an empty string.
  QString msg = "não tocada";
  const Simbolo s = deQml(fixture(arquivo), &msg);
  QTEST(s.nome, "nome");
  QTEST(s.poligono, "poligono");
  QTEST(msg, "mensagem");
  // Must come before the loop: QCOMPARE returns from the test on a mismatch, which keeps
  // s.camadas[i] within bounds.
  QCOMPARE(s.camadas.size(), camadas.size());
  for (int i = 0; i < camadas.size(); ++i)
    QVERIFY2(quase(s.camadas[i], camadas[i]), qPrintable(QStringLiteral("camada %1").arg(i)));
}

void TstQml::unidades_data() {
  // Values for these columns are wrapped in QByteArray because a bare literal would be stored as a
  // QString and not fit the column.
  QTest::addColumn<QByteArray>("largura");
  QTest::addColumn<QByteArray>("unidade");
  QTest::addColumn<double>("mm");
  QTest::addColumn<bool>("metros");
  // 2 × 25.4 / 72 = 0.70556 mm. The next row repeats it in lower case, since unit names must match
  // whatever their case.
  QTest::newRow("Point") << QByteArray("2") << QByteArray("Point") << 0.7055555555555555 << false;
  QTest::newRow("point") << QByteArray("2") << QByteArray("point") << 0.7055555555555555 << false;
  QTest::newRow("Pixel") << QByteArray("2") << QByteArray("Pixel") << 2 / 3.78 << false;
  QTest::newRow("Inch") << QByteArray("0.5") << QByteArray("Inch") << 12.7 << false;
  QTest::newRow("MapUnit") << QByteArray("2") << QByteArray("MapUnit") << 2.0 << true;
  QTest::newRow("RenderMetersInMapUnits")
      << QByteArray("1.5") << QByteArray("rendermetersinmapunits") << 1.5 << true;
  QTest::newRow("MM") << QByteArray("2") << QByteArray("MM") << 2.0 << false;
  // An unknown unit leaves the number as millimetres.
  QTest::newRow("desconhecida") << QByteArray("2") << QByteArray("Furlong") << 2.0 << false;
  // An unreadable width falls back to 0.26 mm, and the unit is not applied to that fallback: as
  // points it would have come out near 0.092.
  QTest::newRow("vírgula decimal não é número")
      << QByteArray("0,5") << QByteArray("Point") << 0.26 << false;
  QTest::newRow("infinito não é número") << QByteArray("inf") << QByteArray("MM") << 0.26 << false;
}

void TstQml::unidades() {
  QFETCH(QByteArray, largura);
  QFETCH(QByteArray, unidade);
  const Simbolo s = deQml(estilo(linhaSimples(largura, unidade), "line"));
  QCOMPARE(s.poligono, false);
  QCOMPARE(s.camadas.size(), 1);
  QFETCH(double, mm);
  // Prints 17 digits on failure, enough to tell any two doubles apart.
  QVERIFY2(qAbs(s.camadas[0].espessura - mm) < 1e-12,
           qPrintable(QString::number(s.camadas[0].espessura, 'g', 17)));
  QTEST(s.camadas[0].espessuraMetros, "metros");
  QCOMPARE(s.camadas[0].cor, QColor(35, 35, 35));
}

void TstQml::preenchimentos() {
  QString msg = "x";
  const Simbolo vermelho = deQml(
      estilo("<layer class=\"SimpleFill\"><prop k=\"style\" v=\"solid\"/>"
             "<prop k=\"color\" v=\"255,0,0,128\"/><prop k=\"outline_style\" v=\"no\"/></layer>"),
      &msg);
  // outline_style "no" suppresses the outline, so the fill stands alone and there is nothing to
  // report.
  QCOMPARE(msg, QString());
  QCOMPARE(vermelho.camadas.size(), 1);
  QCOMPARE(vermelho.camadas[0].tipo, Preenchimento);
  QCOMPARE(vermelho.camadas[0].cor, QColor(255, 0, 0, 128));

  // A crossed hatch has no single counterpart: it becomes two line patterns, at 45 and 135
  // degrees, plus the outline. With no colour given, the hatch is black and the outline takes its
  // own defaults.
  const Simbolo x =
      deQml(estilo("<layer class=\"SimpleFill\"><prop k=\"style\" v=\"diagonal_x\"/></layer>"));
  QCOMPARE(x.camadas.size(), 3);
  QCOMPARE(x.camadas[0].angulo, 45.0);
  QCOMPARE(x.camadas[1].angulo, 135.0);
  for (int i = 0; i < 2; ++i) {
    QCOMPARE(x.camadas[i].tipo, PadraoLinhas);
    QCOMPARE(x.camadas[i].espessura, 0.2);
    QCOMPARE(x.camadas[i].espacamento, 2.0);
    QCOMPARE(x.camadas[i].cor, QColor(Qt::black));
  }
  QVERIFY(x.camadas[2] == contorno(QColor(35, 35, 35), 0.26));

  // Dense styles become a symbol pattern with fixed spacing and size. The colour also shows that
  // the #rrggbb form is read, beside the comma list.
  const Simbolo denso = deQml(
      estilo("<layer class=\"SimpleFill\"><prop k=\"style\" v=\"dense4\"/>"
             "<prop k=\"color\" v=\"#00ff00\"/><prop k=\"outline_style\" v=\"no\"/></layer>"));
  QCOMPARE(denso.camadas.size(), 1);
  QCOMPARE(denso.camadas[0].tipo, PadraoSimbolos);
  QCOMPARE(denso.camadas[0].espacamento, 1.5);
  QCOMPARE(denso.camadas[0].tamanho, 0.8);
  QCOMPARE(denso.camadas[0].cor, QColor(0, 255, 0));

  // Colours out of range or unreadable: invalid or zero parts, never a failure.
  const Simbolo ruim =
      deQml(estilo("<layer class=\"SimpleFill\"><prop k=\"color\" v=\"300,0,0,255\"/>"
                   "<prop k=\"outline_color\" v=\"a,20,30,999,rgb:1,2,3\"/></layer>"));
  // Red 300 makes the whole colour invalid, yet its layer is kept.
  QCOMPARE(ruim.camadas.size(), 2);
  QVERIFY(!ruim.camadas[0].cor.isValid());
  // "a" reads as 0, alpha 999 ends up as 255, and what follows the fourth part is ignored.
  QCOMPARE(ruim.camadas[1].cor, QColor(0, 20, 30, 255));
}

void TstQml::propEOptionMesmaChave() {
  // Both notations may sit in one layer. For line_width the Option's 3 replaces the earlier prop's
  // 1, and the prop after the Option is still read.
  const Simbolo s =
      deQml(estilo("<layer class=\"SimpleLine\"><prop k=\"line_width\" v=\"1\"/>"
                   "<Option type=\"Map\"><Option name=\"line_width\" value=\"3\"/></Option>"
                   "<prop k=\"line_color\" v=\"10,20,30,255\"/></layer>",
                   "line"));
  QCOMPARE(s.camadas.size(), 1);
  QCOMPARE(s.camadas[0].espessura, 3.0);
  QCOMPARE(s.camadas[0].cor, QColor(10, 20, 30));
}

void TstQml::camadaDesligadaEDeFora() {
  QString msg;
  // Three outcomes in one symbol: the marker is skipped and named in the message, the disabled
  // line is kept but hidden, and the layer without a class leaves no trace in either place.
  const Simbolo s =
      deQml(estilo("<layer class=\"SimpleMarker\"/><layer class=\"SimpleLine\" enabled=\"0\">"
                   "<prop k=\"use_custom_dash\" v=\"1\"/></layer><layer/>",
                   "line"),
            &msg);
  QCOMPARE(msg, QStringLiteral("Ficaram de fora (o Marvendo ainda não desenha): SimpleMarker"));
  QCOMPARE(s.camadas.size(), 1);
  QCOMPARE(s.camadas[0].visivel, false);
  // The custom dash flag alone selects traco 6; with no pattern in the file, tracoMm stays empty.
  QCOMPARE(s.camadas[0].traco, 6);
  QVERIFY(s.camadas[0].tracoMm.isEmpty());
}

void TstQml::falhas_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("mensagem");
  QTest::addColumn<QString>("nome");
  QTest::newRow("não é XML") << QByteArray("isto não é xml") << "Arquivo ilegível: "
                             << "";
  QTest::newRow("vazio") << QByteArray() << "Arquivo ilegível: "
                         << "";
  // The cut at 150 bytes falls inside the symbol's start tag, before any layer.
  QTest::newRow("truncado") << estilo(linhaSimples("1", "MM")).left(150) << "Arquivo ilegível: "
                            << "";
  QTest::newRow("entidades em cascata") << fixture("hostil-entidades.qml") << "Arquivo ilegível: "
                                        << "";
  QTest::newRow("arquivo cortado") << fixture("hostil-truncado.qml") << "Arquivo ilegível: "
                                   << "";
  // No symbol is taken here, so the name stays empty. Further down, a fill symbol is found but
  // none of its layers can be read, and there the name "0" survives.
  QTest::newRow("só marcadores")
      << QByteArray(
             "<qgis><symbols><symbol type=\"marker\" name=\"a\"><layer "
             "class=\"SimpleMarker\"/></symbol></symbols></qgis>")
      << "O arquivo não tem símbolo de polígono ou de linha (estilo de camada com um símbolo só)."
      << "";
  const QString semSimbolo =
      "O arquivo não tem símbolo de polígono ou de linha (estilo de camada com um símbolo só).";
  QTest::newRow("só rótulos (com fundo de área)") << fixture("so-rotulos.qml") << semSimbolo << "";
  QTest::newRow("estilo de imagem") << fixture("raster.qml") << semSimbolo << "";
  QTest::newRow("pontos com rótulos de fundo") << fixture("so-pontos.qml") << semSimbolo << "";
  QTest::newRow("nenhuma camada lida")
      << estilo("<layer class=\"GradientFill\"/><layer class=\"ShapeburstFill\"/>")
      << "Nenhuma camada do símbolo pôde ser lida (GradientFill, ShapeburstFill)."
      << "0";
  QTest::newRow("camadas sem classe")
      << estilo("<layer/>") << "Nenhuma camada do símbolo pôde ser lida ()."
      << "0";
}

void TstQml::falhas() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, mensagem);
  QString msg;
  const Simbolo s = deQml(bytes, &msg);
  QVERIFY(s.camadas.isEmpty());
  QVERIFY2(msg.startsWith(mensagem), qPrintable(msg));
  // A trailing ": " marks the rows where the table holds just the beginning of the message.
  if (mensagem.endsWith(": "))
    QVERIFY(msg.size() > mensagem.size());  // the reader's own text follows
  QTEST(s.nome, "nome");
  // poligono stays true, its default, when nothing is imported.
  QVERIFY(s.poligono);
  deQml(bytes, nullptr);  // no message wanted: must not crash
}

void TstQml::aninhamentoProfundo() {
  QByteArray fundo;
  const int n = 100000;
  // Seven bytes per level, three to open and four to close, plus room for the root.
  fundo.reserve(n * 7 + 40);
  fundo += "<qgis>";
  for (int i = 0; i < n; ++i) fundo += "<a>";
  for (int i = 0; i < n; ++i) fundo += "</a>";
  fundo += "</qgis>";
  QString msg;
  const Simbolo s = deQml(fundo, &msg);
  QVERIFY(s.camadas.isEmpty());
  // The document is well formed, so the word "níveis" proves that the depth limit stopped it and
  // not some syntax error.
  QVERIFY2(msg.startsWith("Arquivo ilegível: ") && msg.contains("níveis"), qPrintable(msg));

  // Shallow but with too many elements.
  QByteArray largo = "<qgis>";
  // Siblings stay at one level, so the depth limit cannot trigger and the element count must. msg
  // still holds the previous text, which lacks "elementos", so it has to be overwritten.
  largo.reserve(1100000 * 4 + 20);
  for (int i = 0; i < 1100000; ++i) largo += "<a/>";
  largo += "</qgis>";
  const Simbolo t = deQml(largo, &msg);
  QVERIFY(t.camadas.isEmpty());
  QVERIFY2(msg.startsWith("Arquivo ilegível: ") && msg.contains("elementos"), qPrintable(msg));
}

// Runs on QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TstQml)
#include "tst_qml.moc"
