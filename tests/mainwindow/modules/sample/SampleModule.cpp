// A sample plug-in module, built by CMake into several variants by compile definitions:
// the product key of its metadata (in the sample.json CMake writes for it), SAMPLE_PRODUCT (the id
// it answers), SAMPLE_API (the interface version it claims), SAMPLE_NAME, SAMPLE_VERSION,
// SAMPLE_IID (the plug-in's interface id), SAMPLE_FULL (registers menus, a bar, commands,
// icons, buttons), SAMPLE_MENU_ONLY (registers its menu only), SAMPLE_MENU (its menu title),
// SAMPLE_THROWS (its initialisation throws), SAMPLE_NO_INTERFACE (the root object lacks the module
// interface).
//
// Every variant writes its file name to the file named by MRVD_SAMPLE_MARKER as soon as
// its code is mapped (a static initialiser), so a test sees whether code ran at all.
#include <QAction>
#include <QDialog>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMainWindow>
#include <QMenu>
#include <QObject>
#include <QPainter>
#include <QPointer>
#include <QToolBar>
#include <QtPlugin>

#include <stdexcept>

#include "MarvModulo.h"
#include "SampleProbe.h"

namespace {

// All the work sits in the constructor, so merely creating the object below leaves the trace,
// before a method of the module can be called.
struct Marker {
  Marker() {
    // qgetenv gives an empty array for an unset variable as for an empty one; in both cases the
    // library loads without writing anything.
    const QByteArray path = qgetenv("MRVD_SAMPLE_MARKER");
    if (path.isEmpty()) return;
    QFile f(QString::fromLocal8Bit(path));
    // Append keeps the lines of variants loaded earlier in the same run. SAMPLE_NAME must be a
    // string literal, since it is joined to the newline at compile time. A file that cannot be
    // opened is passed over without a message.
    if (f.open(QIODevice::Append)) f.write(SAMPLE_NAME "\n");
  }
};
const Marker marker;

// Points cross the JSON border as [x, y], the shape ptOf reads back: (700000.5, 7400000) becomes
// [700000.5, 7400000].
QJsonArray pt(const QPointF& p) {
  return QJsonArray{p.x(), p.y()};
}
// Lenient on purpose of the JSON API: a missing value, a non-array or a short array gives zeros,
// so [5] becomes (5, 0) and no error is raised.
QPointF ptOf(const QJsonValue& v) {
  const QJsonArray a = v.toArray();
  return QPointF(a.at(0).toDouble(), a.at(1).toDouble());
}
QJsonArray pts(const std::vector<QPointF>& v) {
  QJsonArray a;
  for (const QPointF& p : v) a.append(pt(p));
  return a;
}
std::vector<QPointF> ptsOf(const QJsonValue& v) {
  std::vector<QPointF> out;
  for (const QJsonValue& p : v.toArray()) out.push_back(ptOf(p));
  return out;
}
// Three levels of arrays: [[[0,0],[1,0]],[[5,5]]] gives one ring of two points and one of a single
// point. Rings are neither closed nor checked, so degenerate ones reach the host as sent.
std::vector<std::vector<QPointF>> ringsOf(const QJsonValue& v) {
  std::vector<std::vector<QPointF>> out;
  for (const QJsonValue& r : v.toArray()) out.push_back(ptsOf(r));
  return out;
}
QJsonArray ints(const std::vector<int>& v) {
  QJsonArray a;
  for (int i : v) a.append(i);
  return a;
}
// An element that is not a string becomes an empty one instead of being dropped, so columns keep
// their places: ["a", 3, "b"] gives "a", "", "b".
QStringList strs(const QJsonValue& v) {
  QStringList out;
  for (const QJsonValue& s : v.toArray()) out << s.toString();
  return out;
}
std::vector<QList<QString>> rowsOf(const QJsonValue& v) {
  std::vector<QList<QString>> out;
  for (const QJsonValue& r : v.toArray()) out.push_back(strs(r));
  return out;
}
// A missing or non-string value gives an invalid QColor, which is how a test sends "no colour" to
// the drawing.
QColor colorOf(const QJsonValue& v) {
  return v.isString() ? QColor(v.toString()) : QColor();
}
// The alpha comes first, so opaque #336699 reads "#ff336699". An invalid colour gives an empty
// string, because QColor::name would return black for it and the two could not be told apart.
QString colorText(const QColor& c) {
  return c.isValid() ? c.name(QColor::HexArgb) : QString();
}

}  // namespace

#ifdef SAMPLE_NO_INTERFACE
#define SAMPLE_OVERRIDE
#else
// Without the MarvModulo base the methods below override nothing, and the keyword would stop that
// variant from compiling.
#define SAMPLE_OVERRIDE override
#endif

// Joins the two ends of a test: the loader hands over the host through inicializar, then the test
// drives that host through run. QObject must stay the first base for moc. Q_INTERFACES decides
// what qobject_cast finds, so the variant without MarvModulo still loads as a plug-in and still
// answers as SampleProbe. Host callbacks arrive outside run and are kept in events_ until asked
// for.
class SampleModule : public QObject,
#ifndef SAMPLE_NO_INTERFACE
                     public MarvModulo,
#endif
                     public SampleProbe {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID SAMPLE_IID FILE "sample.json")
#ifdef SAMPLE_NO_INTERFACE
  Q_INTERFACES(SampleProbe)
#else
  Q_INTERFACES(MarvModulo SampleProbe)
#endif

 public:
  int versaoDaApi() const SAMPLE_OVERRIDE {
    return SAMPLE_API;
  }
  // Set apart from the product key in the metadata, so a variant can be built whose answer and
  // metadata disagree.
  int idDoProduto() const SAMPLE_OVERRIDE {
    return SAMPLE_PRODUCT;
  }
  QString nomeDoModulo() const SAMPLE_OVERRIDE {
    return QStringLiteral(SAMPLE_NAME);
  }
  QString textoDaVersao() const SAMPLE_OVERRIDE {
    return QStringLiteral(SAMPLE_VERSION);
  }
  // Keeps the host before anything can fail, so host_ is set even in the variant that throws. The
  // pointer is not owned and must outlive every later run and callback.
  void inicializar(MarvHost* host) SAMPLE_OVERRIDE {
    host_ = host;
#ifdef SAMPLE_THROWS
    // Thrown before the registrations below, so the host receives no menu, command or button from
    // this variant.
    throw std::runtime_error("tabela de licenças ausente");
#endif
#ifdef SAMPLE_FULL
    registerAll();
#endif
#ifdef SAMPLE_MENU_ONLY
    host->addModuleMenu(QStringLiteral(SAMPLE_MENU));
#endif
  }

  // Plain override, not the macro: SampleProbe is a base in every variant.
  QJsonObject run(const QString& op, const QJsonObject& a) override;

 private:
  void registerAll();
  // The known flag is needed because an empty object is a normal answer of operations that return
  // nothing.
  QJsonObject hostOp(const QString& op, const QJsonObject& a, bool* known);
  QJsonObject drawingOp(MarvDesenho* d, const QString& op, const QJsonObject& a);
  // Picks and button clicks call this later than the run that set them up, so the test collects
  // them with "eventos".
  void record(const QJsonObject& e) {
    events_.append(e);
  }

  MarvHost* host_ = nullptr;
  // Not owned, and changed only by "guardarDesenho", so it stays the same when the host's current
  // drawing becomes another one.
  MarvDesenho* kept_ = nullptr;
  QJsonArray events_;
  QJsonObject buttonAnswer_;
  // QPointer turns null when the action is destroyed, whether by its tool bar or by "apagarAcao".
  QPointer<QAction> themed_;
};

#ifdef SAMPLE_FULL
// The order of the calls matters: several names are registered twice, and each handler writes its
// own text to the command history, which shows the one the host kept. Most handlers capture only
// the host pointer, the button handlers capture this; both must stay alive as long as the host may
// call them.
void SampleModule::registerAll() {
  MarvHost* h = host_;
  QMenu* menu = h->addModuleMenu(QStringLiteral(SAMPLE_MENU));
  QAction* menuAction = menu->addAction(QStringLiteral("Ação de %1").arg(SAMPLE_NAME));
  // The menu is the context object, so the connection ends when the menu is destroyed.
  QObject::connect(menuAction, &QAction::triggered, menu,
                   [h] { h->appendCommand(QStringLiteral(SAMPLE_NAME " — ação do menu")); });
#ifdef SAMPLE_SECOND_MENU
  h->addModuleMenu(QStringLiteral(SAMPLE_SECOND_MENU));
#endif
  QToolBar* bar = h->addModuleToolBar(QStringLiteral("Amostra"), QStringLiteral("amostraBar"));
  // QRect(10, 10, 20, 20) covers pixels 10 to 29 on both axes, so in untransformed coordinates
  // pixel (20, 20) takes the theme colour and (5, 5) stays untouched.
  h->registrarIcone(QStringLiteral("amostra_icone"),
                    [](QPainter& p, const QColor& c) { p.fillRect(QRect(10, 10, 20, 20), c); });
  themed_ = bar->addAction(QStringLiteral("Amostra"));
  h->registerThemedAction(themed_, QStringLiteral("amostra_icone"));
  // A null action with a valid icon name: the registrations below are reached only if the host
  // gets past it.
  h->registerThemedAction(nullptr, QStringLiteral("amostra_icone"));
  // These names differ from those of the next call only in case and in the spaces around the
  // first, so they collide only if the host trims and folds case.
  h->registrarComando({QStringLiteral(" amostra "), QStringLiteral("amo")},
                      QStringLiteral("Amostra velha"), QStringLiteral("substituído"),
                      [h] { h->appendCommand(QStringLiteral("Amostra — versão velha")); });
  h->registrarComando({QStringLiteral("AMOSTRA"), QStringLiteral("AMO")}, QStringLiteral("Amostra"),
                      QStringLiteral("Comando da amostra"),
                      [h] { h->appendCommand(QStringLiteral("Amostra — comando executado")); });
  // Shares one name with the next command, which also brings a name of its own, SEGUNDO.
  h->registrarComando({QStringLiteral("PARTILHADO")}, QStringLiteral("Primeiro"), QString(),
                      [h] { h->appendCommand(QStringLiteral("Amostra — primeiro")); });
  h->registrarComando({QStringLiteral("PARTILHADO"), QStringLiteral("SEGUNDO")},
                      QStringLiteral("Segundo"), QString(),
                      [h] { h->appendCommand(QStringLiteral("Amostra — segundo")); });
  h->registrarComando({QStringLiteral("IMPORTARCAR")}, QStringLiteral("Importar CAR velho"),
                      QString(), [h] { h->appendCommand(QStringLiteral("Amostra — CAR velho")); });
  h->registrarComando({QStringLiteral("IMPORTARCAR"), QStringLiteral("ICAR")},
                      QStringLiteral("Importar CAR"), QString(), [h] {
                        // The property is read when the command runs, not when it is registered,
                        // so each run sees the current value. An unset property gives an empty
                        // text after "CAR: ".
                        h->appendCommand(QStringLiteral("Amostra — CAR: ") +
                                         h->mainWindow()->property("arquivoSolto").toString());
                      });
  // An empty handler, followed by a real one whose line in the history shows that the host went on
  // to it.
  h->registrarAntesDoChecklist({});
  h->registrarAntesDoChecklist(
      [h] { h->appendCommand(QStringLiteral("Amostra — antes do checklist")); });
  // Builds one handler per button. The returned lambda holds its own copy of the name and of this,
  // so it stays valid after registerAll returns and its events tell the buttons apart.
  const auto button = [this](const QString& name) {
    return [this, name](QWidget* dialog, const QJsonObject& in) {
      // A click on the second button records kind "botao", botao "2", the dialog's class name and
      // the data it passed in; a null dialog gives an empty class name.
      record(QJsonObject{{"kind", "botao"},
                         {"botao", name},
                         {"janela", dialog ? dialog->metaObject()->className() : ""},
                         {"dados", in}});
      // Read at the click, so a "respostaDoBotao" sent after registration still takes effect.
      return buttonAnswer_;
    };
  };
  h->registrarBotaoNaJanela(QStringLiteral("inserirProprietarios"), QStringLiteral("Amostra 1"),
                            QStringLiteral("Primeiro botão"), button(QStringLiteral("1")));
  h->registrarBotaoNaJanela(QStringLiteral("inserirProprietarios"), QStringLiteral("Amostra 2"),
                            QStringLiteral("Segundo botão"), button(QStringLiteral("2")));
  h->registrarBotaoNaJanela(QStringLiteral("inserirConfrontantes"), QStringLiteral("Amostra C"),
                            QStringLiteral("Botão dos confrontantes"), button(QStringLiteral("C")));
  // Uses another window name; an event with botao "X" would show that this button was offered and
  // clicked after all.
  h->registrarBotaoNaJanela(QStringLiteral("outraJanela"), QStringLiteral("Nunca"), QString(),
                            button(QStringLiteral("X")));
  h->registrarBotaoNaJanela(QStringLiteral("inserirProprietarios"), QStringLiteral("Vazio"),
                            QString(), {});
}
#else
// Gives the declared method a body in the other variants, where inicializar does not call it.
void SampleModule::registerAll() {}
#endif

// Tries the module's own operations, then those of the host, then those of the drawing; a name
// taken by an earlier stage never reaches a later one.
QJsonObject SampleModule::run(const QString& op, const QJsonObject& a) {
  // Before inicializar has run, every operation is refused here, even "eventos".
  if (!host_) return QJsonObject{{"erro", "sem host"}};
  if (op == QLatin1String("eventos")) {
    // Copied before the list is cleared, so each event is handed out once; asking again with
    // nothing new gives an empty array.
    const QJsonArray e = events_;
    events_ = QJsonArray();
    return QJsonObject{{"eventos", e}};
  }
  if (op == QLatin1String("respostaDoBotao")) {
    // A missing or non-object value becomes an empty object, which resets the answer.
    buttonAnswer_ = a.value("resposta").toObject();
    return {};
  }
  if (op == QLatin1String("apagarAcao")) {
    // Deletes an action the host was given in registerAll, without telling the host. If it is
    // already gone, or was never created, the pointer is null and delete does nothing.
    delete themed_.data();
    return {};
  }
  if (op == QLatin1String("guardarDesenho")) {
    kept_ = host_->desenho();
    return QJsonObject{{"temDesenho", kept_ != nullptr}};
  }
  bool known = false;
  // Comes before the drawing is looked up, so host operations also work with no drawing open.
  const QJsonObject hostAnswer = hostOp(op, a, &known);
  if (known) return hostAnswer;
  // With "guardado" the call goes to the pointer kept earlier, even if the host now has another
  // current drawing.
  MarvDesenho* d = a.value("guardado").toBool() ? kept_ : host_->desenho();
  if (!d) return QJsonObject{{"semDesenho", true}};
  return drawingOp(d, op, a);
}

// The flag starts true so that every matching branch can simply return; only falling past the last
// one clears it.
QJsonObject SampleModule::hostOp(const QString& op, const QJsonObject& a, bool* known) {
  MarvHost* h = host_;
  *known = true;
  const QString title = a.value("titulo").toString();
  const QString text = a.value("texto").toString();
  if (op == QLatin1String("apiVersion")) return {{"r", h->apiVersion()}};
  if (op == QLatin1String("mainWindow"))
    return {{"r", h->mainWindow() ? h->mainWindow()->windowTitle() : QString()}};
  if (op == QLatin1String("appendCommand")) {
    h->appendCommand(text);
    return {};
  }
  // toInt gives 0 for a missing, non-numeric or fractional value, and the zone is passed on
  // unchecked, so 0 or 99 reach the host as they are.
  if (op == QLatin1String("epsgDoFuso")) return {{"r", h->epsgDoFuso(a.value("fuso").toInt())}};
  if (op == QLatin1String("pergunta")) return {{"r", h->pergunta(nullptr, title, text)}};
  if (op == QLatin1String("perguntaSimNaoCancelar"))
    return {{"r", h->perguntaSimNaoCancelar(nullptr, title, text)}};
  if (op == QLatin1String("aviso")) {
    h->aviso(nullptr, title, text);
    return {};
  }
  if (op == QLatin1String("informacao")) {
    h->informacao(nullptr, title, text);
    return {};
  }
  if (op == QLatin1String("escolherFuso"))
    return {{"r", h->escolherFuso(nullptr, title, text, a.value("fuso").toInt())}};
  if (op == QLatin1String("fusoDoDesenho")) return {{"r", h->fusoDoDesenho()}};
  if (op == QLatin1String("caminhoParaSalvar"))
    return {{"r", h->caminhoParaSalvar(nullptr, title, a.value("nome").toString(),
                                       a.value("filtro").toString())}};
  if (op == QLatin1String("caminhoParaAbrir"))
    return {{"r", h->caminhoParaAbrir(nullptr, title, a.value("filtro").toString())}};
  if (op == QLatin1String("avisosAntigos")) {
    // None of these takes arguments or gives an answer, so a test has to look for their effect in
    // the host.
    h->exportCarShapefile();
    h->usageTable();
    h->exportLandUse();
    h->insertRoad();
    h->insertApp();
    return {};
  }
  if (op == QLatin1String("utmParaGeo"))
    return {{"r", pt(h->utmParaGeo(ptOf(a.value("p")), a.value("fuso").toInt()))}};
  if (op == QLatin1String("geoParaUtm"))
    return {{"r", pt(h->geoParaUtm(ptOf(a.value("p")), a.value("fuso").toInt()))}};
  if (op == QLatin1String("infoImagem")) {
    // The -1 values show whether the host filled the outputs: if it leaves them alone, the answer
    // carries -1 for both.
    int bands = -1;
    double pixel = -1;
    QString system, error;
    const bool ok = h->infoImagem(a.value("caminho").toString(), a.value("epsg").toInt(), &bands,
                                  &pixel, &system, &error);
    return {{"ok", ok}, {"bandas", bands}, {"pixel", pixel}, {"sistema", system}, {"erro", error}};
  }
  if (op == QLatin1String("lerBandas")) {
    // The area is [x, y, width, height], not two corners: [100, 200, 50, 30] spans x 100 to 150
    // and y 200 to 230. Missing numbers count as 0.
    const QJsonArray r = a.value("area").toArray();
    std::vector<int> bands;
    for (const QJsonValue& b : a.value("bandas").toArray()) bands.push_back(b.toInt());
    std::vector<std::vector<float>> values;
    QString error;
    const bool ok = h->lerBandas(
        a.value("caminho").toString(), a.value("epsg").toInt(),
        QRectF(r.at(0).toDouble(), r.at(1).toDouble(), r.at(2).toDouble(), r.at(3).toDouble()),
        QSize(a.value("largura").toInt(), a.value("altura").toInt()), bands, &values, &error);
    QJsonArray out;
    for (const auto& band : values) {
      QJsonArray b;
      // Widening float to double is exact, so 0.1f comes out as about 0.100000001; expected values
      // must be compared as floats or with a tolerance.
      for (float v : band) b.append(double(v));
      out.append(b);
    }
    return {{"ok", ok}, {"valores", out}, {"erro", error}};
  }
  // Answered here because run stops before drawingOp when there is no drawing.
  if (op == QLatin1String("desenhoNulo")) return {{"r", h->desenho() == nullptr}};
  // Sent as decimal text, since a JSON number is a double and holds integers exactly only up to
  // 2^53. It serves to compare one answer with another.
  if (op == QLatin1String("desenhoPonteiro"))
    return {{"r", QString::number(quintptr(h->desenho()))}};
  if (op == QLatin1String("atualizarCamadas")) {
    h->atualizarCamadas();
    return {};
  }
  if (op == QLatin1String("focoNoComando")) {
    h->focoNoComando();
    return {};
  }
  if (op == QLatin1String("reservados")) {
    h->reservado1();
    h->reservado2();
    return {};
  }
  *known = false;
  return {};
}

// Needs a non-null drawing, which run has checked. Operations with a result return at once; the
// others fall through the remaining tests to the empty answer at the end. The pick callbacks
// capture this and not the drawing.
QJsonObject SampleModule::drawingOp(MarvDesenho* d, const QString& op, const QJsonObject& a) {
  const QString layer = a.value("camada").toString();
  if (op == QLatin1String("ler")) {
    QJsonArray points, texts, images, geometry, layers;
    // The items are arrays without keys, so the order of their fields is part of the contract with
    // the tests; a new field belongs at the end.
    for (const MarvPonto& p : d->pontos())
      points.append(QJsonArray{p.nome, p.posicao.x(), p.posicao.y(), p.cota, p.camada});
    for (const MarvTexto& t : d->textos())
      texts.append(QJsonArray{t.texto, t.posicao.x(), t.posicao.y(), t.altura, t.rotacao, t.camada,
                              colorText(t.cor), t.alinhamentoHorizontal, t.alinhamentoVertical});
    for (const MarvImagem& i : d->imagens())
      images.append(QJsonArray{i.titulo, i.caminho, i.epsg, i.deslocamento.x(), i.deslocamento.y(),
                               i.online});
    const int n = d->numObjetos();
    // Runs one step past both ends to query invalid indices too. With n = 2 it asks for -1, 0, 1
    // and 2, so the answer has four entries and object k stands at position k + 1.
    for (int i = -1; i <= n; ++i)
      geometry.append(QJsonArray{pts(d->geometria(i)), d->camadaDoObjeto(i)});
    for (const QString& l : d->camadas()) layers.append(QJsonArray{l, d->camadaVisivel(l)});
    return {{"pontos", points},
            {"textos", texts},
            {"imagens", images},
            {"numObjetos", n},
            {"objetos", geometry},
            {"camadas", layers},
            {"invisivelDesconhecida", d->camadaVisivel(QStringLiteral("nenhuma-assim"))},
            {"camadaAtual", d->camadaAtual()},
            {"selecionados", ints(d->selecionados())},
            {"quadros", QJsonArray::fromStringList(d->titulosDosQuadros())},
            {"carimbos", QJsonArray::fromStringList(d->areasDosCarimbos())},
            {"dados", d->dados(a.value("chave").toString())}};
  }
  if (op == QLatin1String("setCamadaAtual")) d->setCamadaAtual(layer);
  if (op == QLatin1String("setDados"))
    d->setDados(a.value("chave").toString(), a.value("valor").toObject());
  if (op == QLatin1String("apagarCamada")) d->apagarCamada(layer);
  if (op == QLatin1String("garantirCamada")) d->garantirCamada(layer, colorOf(a.value("cor")));
  if (op == QLatin1String("adicionarLinhas")) {
    std::vector<MarvLinha> lines;
    for (const QJsonValue& v : a.value("linhas").toArray()) {
      const QJsonObject o = v.toObject();
      MarvLinha l;
      l.vertices = ptsOf(o.value("v"));
      l.camada = o.value("camada").toString();
      l.cor = colorOf(o.value("cor"));
      // Defaults to 1, so a test that wants 0 must send it.
      l.tipoLinha = o.value("tipo").toInt(1);
      lines.push_back(l);
    }
    d->adicionarLinhas(lines);
  }
  if (op == QLatin1String("adicionarTextos")) {
    std::vector<MarvTexto> texts;
    for (const QJsonValue& v : a.value("textos").toArray()) {
      const QJsonObject o = v.toObject();
      MarvTexto t;
      t.texto = o.value("texto").toString();
      t.posicao = ptOf(o.value("p"));
      t.altura = o.value("altura").toDouble(1);
      t.rotacao = o.value("rotacao").toDouble();
      t.camada = o.value("camada").toString();
      t.cor = colorOf(o.value("cor"));
      t.alinhamentoHorizontal = o.value("h").toInt();
      // Here "v" is the vertical alignment, while in lines and hatches the same key holds the
      // vertices.
      t.alinhamentoVertical = o.value("v").toInt();
      texts.push_back(t);
    }
    d->adicionarTextos(texts);
  }
  if (op == QLatin1String("adicionarHachuras")) {
    std::vector<MarvHachura> list;
    for (const QJsonValue& v : a.value("hachuras").toArray()) {
      const QJsonObject o = v.toObject();
      MarvHachura h;
      h.contorno = ptsOf(o.value("v"));
      h.camada = o.value("camada").toString();
      h.cor = colorOf(o.value("cor"));
      list.push_back(h);
    }
    d->adicionarHachuras(list);
  }
  if (op == QLatin1String("adicionarPontos")) {
    std::vector<MarvPontoNovo> list;
    for (const QJsonValue& v : a.value("pontos").toArray()) {
      const QJsonObject o = v.toObject();
      MarvPontoNovo p;
      p.nome = o.value("nome").toString();
      p.posicao = ptOf(o.value("p"));
      p.cota = o.value("cota").toDouble();
      p.camada = o.value("camada").toString();
      p.cor = colorOf(o.value("cor"));
      // The defaults give a small marker and text, with the name shown and the cota hidden, so a
      // test needs to send only what it checks.
      p.tamanhoMarcador = o.value("marcador").toDouble(0.1);
      p.alturaTexto = o.value("alturaTexto").toDouble(0.1);
      p.mostrarNome = o.value("mostrarNome").toBool(true);
      p.mostrarCota = o.value("mostrarCota").toBool(false);
      list.push_back(p);
    }
    d->adicionarPontos(list);
  }
  if (op == QLatin1String("adicionarImagem")) {
    QImage image(8, 4, QImage::Format_ARGB32);
    image.fill(QColor(a.value("cor").toString("#336699")));
    // Replaces the filled 8 by 4 image with a null one, to pass an image without pixels through
    // the same call.
    if (a.value("nula").toBool()) image = QImage();
    d->adicionarImagem(image, ptOf(a.value("centro")), a.value("largura").toDouble(),
                       a.value("altura").toDouble(), layer);
  }
  if (op == QLatin1String("adicionarPoligonos"))
    return {{"r", ints(d->adicionarPoligonos(ringsOf(a.value("poligonos")), layer,
                                             ringsOf(a.value("linhas")),
                                             a.value("camadaLinhas").toString()))}};
  if (op == QLatin1String("inserirQuadro"))
    d->inserirQuadro(a.value("titulo").toString(), strs(a.value("cabecalhos")),
                     rowsOf(a.value("linhas")), a.value("alturaTexto").toDouble());
  if (op == QLatin1String("atualizarQuadro"))
    return {{"r", d->atualizarQuadro(a.value("titulo").toString(), strs(a.value("cabecalhos")),
                                     rowsOf(a.value("linhas")))}};
  // Only starts the pick and answers with an empty object; the outcome comes as an event. A click
  // at (3, 4) records kind "ponto" with p [3, 4], a cancel records kind "cancelado" with the
  // pick's name.
  if (op == QLatin1String("clicarPonto"))
    d->clicarPonto(
        [this](const QPointF& p) {
          record({{"kind", "ponto"}, {"p", pt(p)}});
        },
        [this] {
          record({{"kind", "cancelado"}, {"pick", "ponto"}});
        });
  if (op == QLatin1String("clicarPoligono"))
    d->clicarPoligono(
        [this](const std::vector<QPointF>& v) {
          record({{"kind", "poligono"}, {"v", pts(v)}});
        },
        [this] {
          record({{"kind", "cancelado"}, {"pick", "poligono"}});
        });
  if (op == QLatin1String("clicarPolilinha"))
    d->clicarPolilinha(
        [this](const std::vector<QPointF>& v) {
          record({{"kind", "polilinha"}, {"v", pts(v)}});
        },
        [this] {
          record({{"kind", "cancelado"}, {"pick", "polilinha"}});
        });
  // Records both the polygon found and the point clicked, so a test can check one against the
  // other.
  if (op == QLatin1String("clicarPoligonoNoPonto"))
    d->clicarPoligonoNoPonto(
        [this](const std::vector<QPointF>& v, const QPointF& p) {
          record({{"kind", "poligonoNoPonto"}, {"v", pts(v)}, {"p", pt(p)}});
        },
        [this] {
          record({{"kind", "cancelado"}, {"pick", "poligonoNoPonto"}});
        });
  // No cancel handler is passed here, so an event appears only if the drawing calls this one
  // callback.
  if (op == QLatin1String("desenharTracado"))
    d->desenharTracado(
        [this](const std::vector<QPointF>& v) {
          record({{"kind", "tracado"}, {"v", pts(v)}});
        },
        colorOf(a.value("cor")), a.value("aviso").toString(), a.value("largura").toDouble(),
        a.value("opcao1").toBool(), a.value("opcao2").toBool());
  // The vertices and the integer list are recorded side by side, as received, with no check that
  // their lengths match.
  if (op == QLatin1String("desenharEstrada"))
    d->desenharEstrada([this](const std::vector<QPointF>& v, const std::vector<int>& s) {
      record({{"kind", "estrada"}, {"v", pts(v)}, {"lados", ints(s)}});
    });
  if (op == QLatin1String("referenciaDoTracado"))
    d->referenciaDoTracado(ringsOf(a.value("linhas")), ptsOf(a.value("tracado")),
                           a.value("distancia").toDouble());
  if (op == QLatin1String("destacar"))
    d->destacar(ringsOf(a.value("contornos")), colorOf(a.value("cor")),
                a.value("enquadrar").toBool());
  if (op == QLatin1String("limparDestaque")) d->limparDestaque();
  if (op == QLatin1String("selecionar")) {
    std::vector<int> list;
    // Indices go through unchecked, so -1 or one past the end reaches the drawing; an element that
    // is not a whole number becomes 0, which may be a real object.
    for (const QJsonValue& v : a.value("indices").toArray()) list.push_back(v.toInt());
    d->selecionar(list, a.value("enquadrar").toBool());
  }
  if (op == QLatin1String("previaDeLotes")) {
    // The lots, flags, labels and label positions are filled independently and may differ in
    // length. Missing arrow ends become (0, 0).
    MarvPreviaLotes p;
    p.lotes = ringsOf(a.value("lotes"));
    for (const QJsonValue& v : a.value("destacados").toArray()) p.destacados.push_back(v.toBool());
    for (const QJsonValue& v : a.value("rotulos").toArray()) p.rotulos.push_back(v.toString());
    p.posicoesRotulos = ptsOf(a.value("posicoes"));
    p.setaInicio = ptOf(a.value("setaInicio"));
    p.setaFim = ptOf(a.value("setaFim"));
    d->previaDeLotes(p);
  }
  if (op == QLatin1String("limparPrevia")) d->limparPrevia();
  if (op == QLatin1String("proprietarios")) return {{"r", d->proprietarios()}};
  if (op == QLatin1String("gravarProprietarios"))
    d->gravarProprietarios(a.value("detentores").toArray());
  if (op == QLatin1String("confrontantes")) return {{"r", d->confrontantes()}};
  // The index and the fields go through as sent; a missing index becomes 0, the first entry, not
  // an error.
  if (op == QLatin1String("atualizarConfrontante"))
    return {
        {"r", d->atualizarConfrontante(a.value("indice").toInt(), a.value("dados").toObject())}};
  if (op == QLatin1String("bloco")) return {{"r", d->bloco()}};
  if (op == QLatin1String("atualizarBloco"))
    return {{"r", d->atualizarBloco(a.value("dados").toObject())}};
  if (op == QLatin1String("checklistPecas")) return {{"r", d->checklistPecas()}};
  if (op == QLatin1String("gravarChecklistPecas"))
    d->gravarChecklistPecas(a.value("itens").toArray());
  // Reached by operations without a result and also by unknown names, so a misspelt operation
  // looks like one that succeeded quietly.
  return {};
}

#include "SampleModule.moc"
