/*
 * Turns JSON test fixtures into filled document records and draws a letterhead picture for tests
 * that need one. The Memorial reader opens one JSON file per fixture, while the Anuencia and
 * Requerimento readers pick one named case out of a file that holds several. A fixture that can't
 * be opened ends the test process through qFatal; a missing key only leaves its field empty. No
 * state is shared, so the functions can be called in any order.
 */
#include "tests/common/DocumentFixtures.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "tests/common/RunTool.h"
#include "tests/common/TestPaths.h"

namespace DocumentFixtures {

// `name` is the file name under documents/, extension included, because nothing is appended to it.
Memorial::Data memorial(const QString& name) {
  QFile f(TestPaths::data(QStringLiteral("documents/") + name));
  if (!f.open(QIODevice::ReadOnly)) qFatal("fixture %s", qPrintable(name));
  const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
  // QJsonValue::toString gives an empty string for a missing key and also for a number, so the
  // fixture must quote its values: "area": 12 would arrive as empty text.
  auto s = [&](const char* k) { return o.value(QLatin1String(k)).toString(); };
  Memorial::Data d;
  d.imovel = s("imovel");
  d.proprietario = s("proprietario");
  d.matricula = s("matricula");
  d.municipioComarca = s("municipioComarca");
  d.cep = s("cep");
  d.ccir = s("ccir");
  d.bairro = s("bairro");
  d.estado = s("estado");
  d.area = s("area");
  d.perimetro = s("perimetro");
  d.meridianoCentral = s("meridianoCentral");
  d.fuso = s("fuso");
  d.cidadeUf = s("cidadeUf");
  d.data = s("data");
  d.responsavelTecnico = s("responsavelTecnico");
  for (const QJsonValue& c : o.value(QStringLiteral("credenciais")).toArray())
    d.credenciais << c.toString();
  for (const QJsonValue& v : o.value(QStringLiteral("vertices")).toArray()) {
    const QJsonObject x = v.toObject();
    // The braces fill the record by position and every value here is a string, so swapping two
    // lines, say longitude and latitude, would still compile and put the texts in the wrong
    // fields.
    d.vertices << Memorial::Vertex{x.value(QStringLiteral("codigo")).toString(),
                                   x.value(QStringLiteral("confrontante")).toString(),
                                   x.value(QStringLiteral("azimute")).toString(),
                                   x.value(QStringLiteral("distancia")).toString(),
                                   x.value(QStringLiteral("longitude")).toString(),
                                   x.value(QStringLiteral("latitude")).toString(),
                                   x.value(QStringLiteral("altitude")).toString()};
  }
  for (const QJsonValue& v : o.value(QStringLiteral("proprietarios")).toArray())
    d.proprietarios << Memorial::Owner{v[QStringLiteral("nome")].toString(),
                                       v[QStringLiteral("cpfCnpj")].toString()};
  return d;
}

namespace {

// Only a file that can't be opened is fatal. Malformed JSON or an unknown case name gives an empty
// object, which the callers turn into a record with empty texts, so a mistyped name shows up as
// blank fields.
QJsonObject fixtureCase(const QString& file, const QString& name) {
  QFile f(TestPaths::data(QStringLiteral("documents/") + file));
  if (!f.open(QIODevice::ReadOnly)) qFatal("fixture %s", qPrintable(file));
  return QJsonDocument::fromJson(f.readAll()).object().value(name).toObject();
}

Anuencia::Owner owner(const QJsonObject& o) {
  auto s = [&](const char* k) { return o.value(QLatin1String(k)).toString(); };
  return Anuencia::Owner{s("nome"),      s("cpf"),         s("rg"),         s("nacionalidade"),
                         s("profissao"), s("estadoCivil"), s("regimeBens"), s("endereco")};
}

}  // namespace

Anuencia::Data anuencia(const QString& name) {
  const QJsonObject o = fixtureCase(QStringLiteral("anuencias.json"), name);
  auto s = [&](const char* k) { return o.value(QLatin1String(k)).toString(); };
  Anuencia::Data d;
  d.aviso = s("aviso");
  d.interessados = s("interessados");
  // The one number among these fields; an absent or non-numeric value becomes 0.
  d.tipoPessoa = o.value(QStringLiteral("tipoPessoa")).toInt();
  for (const QJsonValue& v : o.value(QStringLiteral("proprietarios")).toArray())
    d.proprietarios << owner(v.toObject());
  d.razaoSocial = s("razaoSocial");
  d.cnpj = s("cnpj");
  d.representacao = s("representacao");
  // Without a "representante" key, toObject gives an empty object and owner() returns a record of
  // empty strings.
  d.representante = owner(o.value(QStringLiteral("representante")).toObject());
  d.endereco = s("endereco");
  d.imovelConfrontante = s("imovelConfrontante");
  d.imovel = s("imovel");
  d.matricula = s("matricula");
  d.bairro = s("bairro");
  d.municipioComarca = s("municipioComarca");
  d.rtTitulo = s("rtTitulo");
  d.rtNome = s("rtNome");
  d.rtCrea = s("rtCrea");
  d.rtCodigoIncra = s("rtCodigoIncra");
  d.pontoInicial = s("pontoInicial");
  d.pontoFinal = s("pontoFinal");
  for (const QJsonValue& v : o.value(QStringLiteral("vertices")).toArray()) {
    const QJsonObject r = v.toObject();
    auto t = [&](const char* k) { return r.value(QLatin1String(k)).toString(); };
    // Filled by position: codigoSeguinte comes before azimute and distancia, so the row reads
    // point, next point, then the line between them.
    d.vertices << Anuencia::VertexRow{t("codigo"),   t("longitude"),      t("latitude"),
                                      t("altitude"), t("codigoSeguinte"), t("azimute"),
                                      t("distancia")};
  }
  d.cidade = s("cidade");
  d.data = s("data");
  return d;
}

Requerimento::Data requerimento(const QString& name) {
  const QJsonObject o = fixtureCase(QStringLiteral("requerimentos.json"), name);
  auto s = [&](const char* k) { return o.value(QLatin1String(k)).toString(); };
  // This has to come first, since it assigns the whole record; the assignments below then add to
  // it and would be lost if it ran after them.
  Requerimento::Data d = Requerimento::fromJson(o);
  d.aviso = s("aviso");
  d.imovel = s("imovel");
  d.matricula = s("matricula");
  d.rtTitulo = s("rtTitulo");
  d.rtNome = s("rtNome");
  d.rtCrea = s("rtCrea");
  d.rtCodigoIncra = s("rtCodigoIncra");
  d.rtEmail = s("rtEmail");
  for (const QJsonValue& v : o.value(QStringLiteral("rtCredenciais")).toArray())
    d.rtCredenciais << v.toString();
  d.cidade = s("cidade");
  d.data = s("data");
  return d;
}

// The height follows A4 at 600 pixels wide: 600 × 297 / 210 is about 848. PIL counts both corners
// of a rectangle as inside, so 30 to 569 fills 540 columns and 30 to 817 fills 788 rows, leaving
// 30 white pixels on each side. JPEG is lossy, so pixels read back should be compared with a
// tolerance.
QString letterheadJpeg(const QString& folder) {
  const QString path = folder + QStringLiteral("/timbrado.jpg");
  // The path travels as an argument instead of being pasted into the script, so quotes or
  // backslashes in the folder name need no escaping.
  const RunTool::Result r = RunTool::python(
      QStringLiteral("import sys\nfrom PIL import Image, ImageDraw\n"
                     "im = Image.new('RGB', (600, 848), (255, 255, 255))\n"
                     "ImageDraw.Draw(im).rectangle([30, 30, 569, 817], fill=(20, 120, 200))\n"
                     "im.save(sys.argv[1], 'JPEG', quality=95)\n"),
      {path});
  return r.exitCode == 0 ? path : QString();
}

}  // namespace DocumentFixtures
