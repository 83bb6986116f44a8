#pragma once
// The GeoJSON answers of the public bases read a piece at a time: the root object is walked
// by a scanner that checks the whole JSON grammar, each element of "features" is parsed alone
// by simdjson's On-Demand parser, and no tree of the whole answer is ever built. Memory
// stays within the answer plus a few times the largest feature (and the parsed parcels);
// limits on the number of features, polygons and positions, counted as they are read,
// refuse an answer made to exhaust it before what is over them is built.
#include <QByteArrayView>
#include <QPointF>
#include <QString>

#include <simdjson.h>
#include <functional>
#include <vector>

namespace GeoJsonPecas {

struct Limites {
  qint64 feicoes = 200000;           // elements of "features"
  qint64 posicoes = 20000000;        // positions kept over the whole answer
  qint64 partes = 200000;            // polygons read over the whole answer
  qsizetype bytesFeicao = 64 << 20;  // one feature's JSON text
};

// The limits the bases' readers apply (tests lower them to show each at work).
Limites& limitesPadrao();

enum class Falha {
  Nenhuma,
  Ilegivel,        // not JSON (or not the JSON this reader can tell)
  NaoObjeto,       // valid, but the root is not an object
  FeicoesDemais,   // more features than the limit
  PosicoesDemais,  // more positions than the limit (counted by the caller's reader)
  PartesDemais,    // more polygons than the limit (counted by the caller's reader)
  FeicaoGrande,    // one feature above the byte limit
  Memoria,         // the parser could not get the memory for a feature (not a fault of the text)
};

// What the walk found at the root, besides the features.
struct Raiz {
  bool temFeatures = false;    // a "features" member, of any type
  bool featuresArray = false;  // ... which is an array
  qint64 feicoes = 0;          // its elements, of any type (of the last such member)
  bool temExceptions = false;  // an "exceptions" member
  bool temNumberReturned = false;
  // Members read as values (JSON text of at most 1 MiB; absent or longer: null).
  QString type;
  bool typeTexto = false;
  double numberMatched = 0;
  bool numberMatchedNumero = false;
  double totalFeatures = 0;
  bool totalFeaturesNumero = false;
  double numberReturned = 0;
  bool numberReturnedNumero = false;
  // Falha::Ilegivel or NaoObjeto: what is wrong and where, in the user's words.
  QString erro;
};

// What the element readers have kept so far over the whole answer, and how much they may.
struct Contagem {
  qint64 posicoes = 0;
  qint64 partes = 0;
  qint64 maxPosicoes = 0;
  qint64 maxPartes = 0;
  bool passou() const { return posicoes > maxPosicoes || partes > maxPartes; }
};

// One element of "features", parsed alone; `contagem` is the running count the element's
// reader adds to as it goes, stopping (false) as soon as a limit is passed. A false return
// stops the walk: over a limit when the count has passed one, else as unreadable.
using LeitorFeicao = std::function<bool(simdjson::ondemand::value& feicao, Contagem* contagem)>;

// Walks `bytes`; Falha::Nenhuma when the whole answer was read.
Falha ler(QByteArrayView bytes, const Limites& limites, Raiz* raiz, const LeitorFeicao& feicao);

// A number member as QJsonValue::toDouble would give it: the number, or 0 for anything else;
// `malformado` (optional) is set when the value looks like a number but is none.
double numero(simdjson::ondemand::value v, bool* malformado = nullptr);
// The value's text when it is a string; `ok` false otherwise.
QString texto(simdjson::ondemand::value v, bool* ok);

// An error that means the text is broken, not merely a member missing or of another type.
bool malformado(simdjson::error_code e);

// The positions of one ring appended to `out` (at least two numbers each; positions of
// fewer are left out, other members count 0), each counted in `contagem`; false when the
// text is malformed or the positions' limit is passed. A ring that is no array adds nothing.
bool posicoesDoAnel(simdjson::ondemand::value anel, std::vector<QPointF>& out, Contagem* contagem);

}  // namespace GeoJsonPecas
