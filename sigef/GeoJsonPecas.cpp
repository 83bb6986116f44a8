#include "sigef/GeoJsonPecas.h"

#include <cctype>
#include <string>

namespace GeoJsonPecas {
namespace {

namespace od = simdjson::ondemand;

// Levels a feature may nest: far above any geometry's, well below what would let one
// feature's check take memory out of proportion to it.
constexpr std::size_t kProfundidadeFeicao = 1 << 16;

constexpr qsizetype kValorRaiz = 1 << 20;

bool espaco(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

qsizetype pularEspacos(QByteArrayView s, qsizetype p) {
  while (p < s.size() && espaco(s[p])) ++p;
  return p;
}

// The end of the string that opens at `p` (after its closing quote), or -1: escapes are
// checked for their form and raw control characters refused, as JSON requires.
qsizetype fimDoTexto(QByteArrayView s, qsizetype p) {
  for (++p; p < s.size(); ++p) {
    const unsigned char c = static_cast<unsigned char>(s[p]);
    if (c == '"') return p + 1;
    if (c < 0x20) return -1;
    if (c != '\\') continue;
    if (++p >= s.size()) return -1;
    switch (s[p]) {
      case '"':
      case '\\':
      case '/':
      case 'b':
      case 'f':
      case 'n':
      case 'r':
      case 't':
        break;
      case 'u':
        for (int k = 0; k < 4; ++k) {
          if (++p >= s.size() || !std::isxdigit(static_cast<unsigned char>(s[p]))) return -1;
        }
        break;
      default:
        return -1;
    }
  }
  return -1;
}

bool atomo(char c) {
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E' ||
         (c >= 'a' && c <= 'z');
}

// The end of the value that starts at `p`, or -1. Nesting is counted, not recursed into;
// what lies inside is checked for its strings and brackets only (scalars are parsed where
// they are read).
qsizetype fimDoValor(QByteArrayView s, qsizetype p) {
  if (p >= s.size()) return -1;
  const char c0 = s[p];
  if (c0 == '"') return fimDoTexto(s, p);
  if (c0 != '[' && c0 != '{') {
    const qsizetype start = p;
    while (p < s.size() && atomo(s[p])) ++p;
    return p > start ? p : -1;
  }
  // A stack of bracket kinds as bits: 1 for '{', 0 for '['.
  std::string pilha;
  for (; p < s.size();) {
    const char c = s[p];
    if (c == '"') {
      p = fimDoTexto(s, p);
      if (p < 0) return -1;
      continue;
    }
    if (c == '[' || c == '{') {
      pilha.push_back(c);
    } else if (c == ']' || c == '}') {
      if (pilha.empty() || pilha.back() != (c == ']' ? '[' : '{')) return -1;
      pilha.pop_back();
      if (pilha.empty()) return p + 1;
    } else if (!espaco(c) && c != ',' && c != ':' && !atomo(c)) {
      return -1;
    }
    ++p;
  }
  return -1;
}

// A small root value parsed alone.
class Avulso {
 public:
  bool ler(QByteArrayView v) {
    if (v.size() > kValorRaiz) return false;
    texto_.assign(v.data(), std::size_t(v.size()));
    texto_.append(simdjson::SIMDJSON_PADDING, ' ');
    return parser_.iterate(texto_.data(), std::size_t(v.size()), texto_.size()).get(doc_) ==
           simdjson::SUCCESS;
  }
  od::document& doc() { return doc_; }

 private:
  std::string texto_;
  od::parser parser_;
  od::document doc_;
};

}  // namespace

Limites& limitesPadrao() {
  static Limites l;
  return l;
}

double numero(od::value v, bool* malformado) {
  double d = 0;
  od::json_type t;
  if (v.type().get(t) != simdjson::SUCCESS || t != od::json_type::number) return 0;
  if (v.get_double().get(d) == simdjson::SUCCESS) return d;
  if (malformado) *malformado = true;
  return 0;
}

bool malformado(simdjson::error_code e) {
  return e != simdjson::SUCCESS && e != simdjson::NO_SUCH_FIELD && e != simdjson::INCORRECT_TYPE;
}

bool posicoesDoAnel(od::value anel, std::vector<QPointF>& out, qint64* posicoes) {
  od::array lista;
  simdjson::error_code e = anel.get_array().get(lista);
  if (e) return !malformado(e);
  for (auto item : lista) {
    od::value pv;
    od::array p;
    if (item.get(pv)) return false;
    if ((e = pv.get_array().get(p))) {
      if (malformado(e)) return false;
      continue;
    }
    double c[2] = {0, 0};
    int n = 0;
    bool mal = false;
    for (auto num : p) {
      od::value nv;
      if (num.get(nv)) return false;
      if (n < 2) c[n] = numero(nv, &mal);
      ++n;
    }
    if (mal) return false;
    if (n < 2) continue;
    out.emplace_back(c[0], c[1]);
    ++*posicoes;
  }
  return true;
}

QString texto(od::value v, bool* ok) {
  std::string_view sv;
  *ok = v.get_string().get(sv) == simdjson::SUCCESS;
  return *ok ? QString::fromUtf8(sv.data(), qsizetype(sv.size())) : QString();
}

Falha ler(QByteArrayView s, const Limites& limites, Raiz* raiz, const LeitorFeicao& feicao) {
  *raiz = Raiz();
  qsizetype p = pularEspacos(s, 0);
  if (p >= s.size()) return Falha::Ilegivel;
  if (s[p] != '{') {
    // Valid JSON of another kind is told apart from text that is no JSON at all.
    const qsizetype fim = fimDoValor(s, p);
    return fim > 0 && pularEspacos(s, fim) == s.size() ? Falha::NaoObjeto : Falha::Ilegivel;
  }
  od::parser parser;
  simdjson::dom::parser validador;
  if (validador.allocate(1 << 16, kProfundidadeFeicao) != simdjson::SUCCESS) return Falha::Ilegivel;
  std::string pedaco;
  Avulso avulso;
  qint64 posicoes = 0;
  p = pularEspacos(s, p + 1);
  bool primeiro = true;
  for (;;) {
    if (p >= s.size()) return Falha::Ilegivel;
    if (s[p] == '}' && primeiro) {
      ++p;
      break;
    }
    if (s[p] != '"') return Falha::Ilegivel;
    const qsizetype fimChave = fimDoTexto(s, p);
    if (fimChave < 0) return Falha::Ilegivel;
    const QByteArrayView chave = s.sliced(p + 1, fimChave - p - 2);
    p = pularEspacos(s, fimChave);
    if (p >= s.size() || s[p] != ':') return Falha::Ilegivel;
    p = pularEspacos(s, p + 1);
    if (chave == "features") {
      raiz->temFeatures = true;
      raiz->featuresArray = p < s.size() && s[p] == '[';
      raiz->feicoes = 0;
    }
    if (chave == "exceptions") raiz->temExceptions = true;
    if (chave == "numberReturned") raiz->temNumberReturned = true;
    if (chave == "features" && raiz->featuresArray) {
      p = pularEspacos(s, p + 1);
      bool primeira = true;
      for (;;) {
        if (p >= s.size()) return Falha::Ilegivel;
        if (s[p] == ']' && primeira) {
          ++p;
          break;
        }
        const qsizetype fim = fimDoValor(s, p);
        if (fim < 0) return Falha::Ilegivel;
        if (++raiz->feicoes > limites.feicoes) return Falha::FeicoesDemais;
        // Only objects can be features; anything else is counted and passed over.
        if (s[p] == '{') {
          if (fim - p > limites.bytesFeicao) return Falha::FeicaoGrande;
          pedaco.assign(s.data() + p, std::size_t(fim - p));
          pedaco.append(simdjson::SIMDJSON_PADDING, ' ');
          // On-Demand trusts the text it walks: a member looked up after a broken one may
          // reach a state it assumes never happens. Each feature is checked whole first.
          const std::size_t tamanho = std::size_t(fim - p);
          if (validador.capacity() < tamanho &&
              validador.allocate(tamanho, kProfundidadeFeicao) != simdjson::SUCCESS)
            return Falha::Ilegivel;
          simdjson::dom::element inteiro;
          if (validador.parse(pedaco.data(), tamanho, false).get(inteiro) != simdjson::SUCCESS)
            return Falha::Ilegivel;
          od::document doc;
          od::value v;
          if (parser.iterate(pedaco.data(), std::size_t(fim - p), pedaco.size()).get(doc) !=
                  simdjson::SUCCESS ||
              doc.get_value().get(v) != simdjson::SUCCESS || !feicao(v, &posicoes))
            return Falha::Ilegivel;
          if (posicoes > limites.posicoes) return Falha::PosicoesDemais;
        }
        p = pularEspacos(s, fim);
        if (p >= s.size()) return Falha::Ilegivel;
        primeira = false;
        if (s[p] == ',') {
          p = pularEspacos(s, p + 1);
          continue;
        }
        if (s[p] != ']') return Falha::Ilegivel;
        ++p;
        break;
      }
    } else {
      const qsizetype fim = fimDoValor(s, p);
      if (fim < 0) return Falha::Ilegivel;
      const QByteArrayView valor = s.sliced(p, fim - p);
      const bool escalar = s[p] != '[' && s[p] != '{';
      // A later member of the same name replaces an earlier one.
      if (chave == "type") raiz->typeTexto = false;
      if (chave == "numberMatched") raiz->numberMatchedNumero = false;
      if (chave == "totalFeatures") raiz->totalFeaturesNumero = false;
      if (chave == "numberReturned") raiz->numberReturnedNumero = false;
      if (escalar) {
        // A string up to the size limit, a number, true, false or null: checked whole.
        if (!avulso.ler(valor)) {
          if (valor.size() <= kValorRaiz) return Falha::Ilegivel;
        } else {
          // A scalar document is read through the document itself, not as a value.
          od::document& v = avulso.doc();
          od::json_type t;
          if (v.type().get(t) != simdjson::SUCCESS) return Falha::Ilegivel;
          double d = 0;
          switch (t) {
            case od::json_type::string: {
              std::string_view sv;
              if (v.get_string().get(sv) != simdjson::SUCCESS) return Falha::Ilegivel;
              if (chave == "type") {
                raiz->type = QString::fromUtf8(sv.data(), qsizetype(sv.size()));
                raiz->typeTexto = true;
              }
              break;
            }
            case od::json_type::number:
              if (v.get_double().get(d) != simdjson::SUCCESS) return Falha::Ilegivel;
              if (chave == "numberMatched") {
                raiz->numberMatched = d;
                raiz->numberMatchedNumero = true;
              } else if (chave == "totalFeatures") {
                raiz->totalFeatures = d;
                raiz->totalFeaturesNumero = true;
              } else if (chave == "numberReturned") {
                raiz->numberReturned = d;
                raiz->numberReturnedNumero = true;
              }
              break;
            case od::json_type::boolean: {
              bool b = false;
              if (v.get_bool().get(b) != simdjson::SUCCESS) return Falha::Ilegivel;
              break;
            }
            case od::json_type::null: {
              bool nulo = false;
              if (v.is_null().get(nulo) != simdjson::SUCCESS || !nulo) return Falha::Ilegivel;
              break;
            }
            default:
              return Falha::Ilegivel;
          }
        }
      }
      p = fim;
    }
    p = pularEspacos(s, p);
    if (p >= s.size()) return Falha::Ilegivel;
    primeiro = false;
    if (s[p] == ',') {
      p = pularEspacos(s, p + 1);
      continue;
    }
    if (s[p] != '}') return Falha::Ilegivel;
    ++p;
    break;
  }
  return pularEspacos(s, p) == s.size() ? Falha::Nenhuma : Falha::Ilegivel;
}

}  // namespace GeoJsonPecas
