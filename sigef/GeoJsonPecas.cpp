#include "sigef/GeoJsonPecas.h"

#include <QLocale>

#include <cctype>
#include <string>

namespace GeoJsonPecas {
namespace {

namespace od = simdjson::ondemand;

constexpr qsizetype kValorRaiz = 1 << 20;

bool espaco(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

qsizetype pularEspacos(QByteArrayView s, qsizetype p) {
  while (p < s.size() && espaco(s[p])) ++p;
  return p;
}

// Where the walk found the text broken, and why (for the reader's message).
struct Defeito {
  const char* motivo = nullptr;
  qsizetype onde = 0;
};

qsizetype falhar(Defeito* d, const char* motivo, qsizetype onde) {
  if (d && !d->motivo) *d = {motivo, onde};
  return -1;
}

// The end of the string that opens at `p` (after its closing quote), or -1: escapes are
// checked for their form and raw control characters refused, as JSON requires.
qsizetype fimDoTexto(QByteArrayView s, qsizetype p, Defeito* d = nullptr) {
  const qsizetype abre = p;
  for (++p; p < s.size(); ++p) {
    const unsigned char c = static_cast<unsigned char>(s[p]);
    if (c == '"') return p + 1;
    if (c < 0x20) return falhar(d, "caractere de controle dentro de um texto", p);
    if (c != '\\') continue;
    if (++p >= s.size()) break;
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
          if (++p >= s.size() || !std::isxdigit(static_cast<unsigned char>(s[p])))
            return falhar(d, "escape \\u malformado", p);
        }
        break;
      default:
        return falhar(d, "escape malformado", p);
    }
  }
  return falhar(d, "texto entre aspas sem fim", abre);
}

bool digito(char c) {
  return c >= '0' && c <= '9';
}

// The end of the number that starts at `p`, or -1: JSON's grammar, no more.
qsizetype fimDoNumero(QByteArrayView s, qsizetype p, Defeito* d) {
  const qsizetype inicio = p;
  const auto digitos = [&] {
    const qsizetype a = p;
    while (p < s.size() && digito(s[p])) ++p;
    return p > a;
  };
  if (p < s.size() && s[p] == '-') ++p;
  if (p < s.size() && s[p] == '0')
    ++p;
  else if (!digitos())
    return falhar(d, "número malformado", inicio);
  if (p < s.size() && s[p] == '.') {
    ++p;
    if (!digitos()) return falhar(d, "número malformado", inicio);
  }
  if (p < s.size() && (s[p] == 'e' || s[p] == 'E')) {
    ++p;
    if (p < s.size() && (s[p] == '+' || s[p] == '-')) ++p;
    if (!digitos()) return falhar(d, "número malformado", inicio);
  }
  return p;
}

// The end of the scalar that starts at `p`, or -1.
qsizetype fimDoEscalar(QByteArrayView s, qsizetype p, Defeito* d) {
  if (p >= s.size()) return falhar(d, "documento incompleto", p);
  const char c = s[p];
  if (c == '"') return fimDoTexto(s, p, d);
  if (c == '-' || digito(c)) return fimDoNumero(s, p, d);
  for (const QByteArrayView w :
       {QByteArrayView("true"), QByteArrayView("false"), QByteArrayView("null")}) {
    if (s.sliced(p).startsWith(w)) return p + w.size();
  }
  return falhar(d, "valor inválido", p);
}

// The end of the value that starts at `p`, or -1, checked against the whole JSON grammar
// (commas, colons, member names, numbers and literals as well as strings and brackets), so
// that the On-Demand parser, which trusts the text it walks, is only given valid JSON.
// Nesting is kept as one byte a level, never recursed into.
qsizetype fimDoValor(QByteArrayView s, qsizetype p, Defeito* d = nullptr) {
  if (p >= s.size()) return falhar(d, "documento incompleto", p);
  if (s[p] != '[' && s[p] != '{') return fimDoEscalar(s, p, d);
  enum class Espera { Valor, ValorOuFim, Chave, ChaveOuFim, DoisPontos, VirgulaOuFim };
  std::string pilha;
  Espera espera = Espera::Valor;
  for (;;) {
    p = pularEspacos(s, p);
    if (p >= s.size()) return falhar(d, "documento incompleto", p);
    const char c = s[p];
    bool fecha = false;
    switch (espera) {
      case Espera::ValorOuFim:
        if (c == ']') {
          fecha = true;
          break;
        }
        [[fallthrough]];
      case Espera::Valor:
        if (c == '[' || c == '{') {
          pilha.push_back(c);
          espera = c == '[' ? Espera::ValorOuFim : Espera::ChaveOuFim;
          ++p;
          continue;
        }
        p = fimDoEscalar(s, p, d);
        if (p < 0) return -1;
        espera = Espera::VirgulaOuFim;
        continue;
      case Espera::ChaveOuFim:
        if (c == '}') {
          fecha = true;
          break;
        }
        [[fallthrough]];
      case Espera::Chave:
        if (c != '"') return falhar(d, "esperava o nome de um membro", p);
        p = fimDoTexto(s, p, d);
        if (p < 0) return -1;
        espera = Espera::DoisPontos;
        continue;
      case Espera::DoisPontos:
        if (c != ':') return falhar(d, "faltam dois-pontos depois do nome de um membro", p);
        ++p;
        espera = Espera::Valor;
        continue;
      case Espera::VirgulaOuFim:
        if (c == ',') {
          ++p;
          espera = pilha.back() == '[' ? Espera::Valor : Espera::Chave;
          continue;
        }
        if (c != (pilha.back() == '[' ? ']' : '}'))
          return falhar(d, "falta vírgula ou fechamento", p);
        fecha = true;
        break;
    }
    if (!fecha) continue;
    pilha.pop_back();
    ++p;
    if (pilha.empty()) return p;
    espera = Espera::VirgulaOuFim;
  }
}

// A small root value parsed alone.
class Avulso {
 public:
  // SUCCESS, MEMALLOC when the parser's memory could not be had, else the text's fault
  // (CAPACITY for a value over the size limit).
  simdjson::error_code ler(QByteArrayView v) {
    if (v.size() > kValorRaiz) return simdjson::CAPACITY;
    texto_.clear();
    texto_.reserve(std::size_t(v.size()) + simdjson::SIMDJSON_PADDING);
    texto_.assign(v.data(), std::size_t(v.size()));
    texto_.append(simdjson::SIMDJSON_PADDING, ' ');
    return parser_.iterate(texto_.data(), std::size_t(v.size()), texto_.size()).get(doc_);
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

bool posicoesDoAnel(od::value anel, std::vector<QPointF>& out, Contagem* contagem) {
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
    // Stopped before the position past the limit is kept.
    if (++contagem->posicoes > contagem->maxPosicoes) return false;
    out.emplace_back(c[0], c[1]);
  }
  return true;
}

QString texto(od::value v, bool* ok) {
  std::string_view sv;
  *ok = v.get_string().get(sv) == simdjson::SUCCESS;
  return *ok ? QString::fromUtf8(sv.data(), qsizetype(sv.size())) : QString();
}

namespace {

Falha ilegivel(Defeito* d, const char* motivo, qsizetype onde) {
  falhar(d, motivo, onde);
  return Falha::Ilegivel;
}

Falha lerTudo(QByteArrayView s, const Limites& limites, Raiz* raiz, const LeitorFeicao& feicao,
              Defeito* d) {
  qsizetype p = pularEspacos(s, 0);
  if (p >= s.size()) return ilegivel(d, "documento vazio", p);
  if (s[p] != '{') {
    // Valid JSON of another kind is told apart from text that is no JSON at all.
    const qsizetype fim = fimDoValor(s, p, d);
    if (fim < 0) return Falha::Ilegivel;
    return pularEspacos(s, fim) == s.size() ? Falha::NaoObjeto
                                            : ilegivel(d, "texto depois do fim do documento", fim);
  }
  if (!simdjson::validate_utf8(s.data(), std::size_t(s.size())))
    return ilegivel(d, "texto que não é UTF-8", -1);
  od::parser parser;
  std::string pedaco;
  Avulso avulso;
  Contagem contagem;
  contagem.maxPosicoes = limites.posicoes;
  contagem.maxPartes = limites.partes;
  // Every element of every "features" member, for the limit: a repeated member adds to it.
  qint64 elementos = 0;
  p = pularEspacos(s, p + 1);
  bool primeiro = true;
  for (;;) {
    if (p >= s.size()) return ilegivel(d, "documento incompleto", p);
    if (s[p] == '}' && primeiro) {
      ++p;
      break;
    }
    if (s[p] != '"') return ilegivel(d, "esperava o nome de um membro", p);
    const qsizetype fimChave = fimDoTexto(s, p, d);
    if (fimChave < 0) return Falha::Ilegivel;
    const QByteArrayView chave = s.sliced(p + 1, fimChave - p - 2);
    p = pularEspacos(s, fimChave);
    if (p >= s.size() || s[p] != ':')
      return ilegivel(d, "faltam dois-pontos depois do nome de um membro", p);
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
        if (p >= s.size()) return ilegivel(d, "documento incompleto", p);
        if (s[p] == ']' && primeira) {
          ++p;
          break;
        }
        const qsizetype fim = fimDoValor(s, p, d);
        if (fim < 0) return Falha::Ilegivel;
        ++raiz->feicoes;
        if (++elementos > limites.feicoes) return Falha::FeicoesDemais;
        // Only objects can be features; anything else is counted and passed over.
        if (s[p] == '{') {
          if (fim - p > limites.bytesFeicao) return Falha::FeicaoGrande;
          // The scanner has checked the element's grammar and the answer's UTF-8, so the
          // On-Demand walk, which trusts its text, never meets a broken one.
          // The padding reserved with the text: an append would double the buffer.
          pedaco.clear();
          pedaco.reserve(std::size_t(fim - p) + simdjson::SIMDJSON_PADDING);
          pedaco.assign(s.data() + p, std::size_t(fim - p));
          pedaco.append(simdjson::SIMDJSON_PADDING, ' ');
          od::document doc;
          od::value v;
          const simdjson::error_code e =
              parser.iterate(pedaco.data(), std::size_t(fim - p), pedaco.size()).get(doc);
          // The parser's buffers (several times the feature) out of reach: memory, never a
          // text said to be malformed.
          if (e == simdjson::MEMALLOC) return Falha::Memoria;
          const bool lida = e == simdjson::SUCCESS && doc.get_value().get(v) == simdjson::SUCCESS &&
                            feicao(v, &contagem);
          if (contagem.posicoes > contagem.maxPosicoes) return Falha::PosicoesDemais;
          if (contagem.partes > contagem.maxPartes) return Falha::PartesDemais;
          if (!lida) return ilegivel(d, "feição malformada", p);
        }
        p = pularEspacos(s, fim);
        if (p >= s.size()) return ilegivel(d, "documento incompleto", p);
        primeira = false;
        if (s[p] == ',') {
          p = pularEspacos(s, p + 1);
          continue;
        }
        if (s[p] != ']') return ilegivel(d, "falta vírgula ou fechamento", p);
        ++p;
        break;
      }
    } else {
      const qsizetype fim = fimDoValor(s, p, d);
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
        const simdjson::error_code e = avulso.ler(valor);
        if (e == simdjson::MEMALLOC) return Falha::Memoria;
        if (e != simdjson::SUCCESS) {
          if (valor.size() <= kValorRaiz) return ilegivel(d, "valor malformado", p);
        } else {
          // A scalar document is read through the document itself, not as a value.
          od::document& v = avulso.doc();
          od::json_type t;
          if (v.type().get(t) != simdjson::SUCCESS) return ilegivel(d, "valor malformado", p);
          double n = 0;
          switch (t) {
            case od::json_type::string: {
              std::string_view sv;
              if (v.get_string().get(sv) != simdjson::SUCCESS)
                return ilegivel(d, "valor malformado", p);
              if (chave == "type") {
                raiz->type = QString::fromUtf8(sv.data(), qsizetype(sv.size()));
                raiz->typeTexto = true;
              }
              break;
            }
            case od::json_type::number:
              if (v.get_double().get(n) != simdjson::SUCCESS)
                return ilegivel(d, "valor malformado", p);
              if (chave == "numberMatched") {
                raiz->numberMatched = n;
                raiz->numberMatchedNumero = true;
              } else if (chave == "totalFeatures") {
                raiz->totalFeatures = n;
                raiz->totalFeaturesNumero = true;
              } else if (chave == "numberReturned") {
                raiz->numberReturned = n;
                raiz->numberReturnedNumero = true;
              }
              break;
            case od::json_type::boolean: {
              bool b = false;
              if (v.get_bool().get(b) != simdjson::SUCCESS)
                return ilegivel(d, "valor malformado", p);
              break;
            }
            case od::json_type::null: {
              bool nulo = false;
              if (v.is_null().get(nulo) != simdjson::SUCCESS || !nulo)
                return ilegivel(d, "valor malformado", p);
              break;
            }
            default:
              return ilegivel(d, "valor malformado", p);
          }
        }
      }
      p = fim;
    }
    p = pularEspacos(s, p);
    if (p >= s.size()) return ilegivel(d, "documento incompleto", p);
    primeiro = false;
    if (s[p] == ',') {
      p = pularEspacos(s, p + 1);
      continue;
    }
    if (s[p] != '}') return ilegivel(d, "falta vírgula ou fechamento", p);
    ++p;
    break;
  }
  return pularEspacos(s, p) == s.size() ? Falha::Nenhuma
                                        : ilegivel(d, "texto depois do fim do documento", p);
}

}  // namespace

Falha ler(QByteArrayView s, const Limites& limites, Raiz* raiz, const LeitorFeicao& feicao) {
  *raiz = Raiz();
  Defeito defeito;
  const Falha falha = lerTudo(s, limites, raiz, feicao, &defeito);
  if (falha == Falha::NaoObjeto) raiz->erro = QStringLiteral("o documento não é um objeto");
  if (falha == Falha::Ilegivel) {
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    raiz->erro = s.trimmed().isEmpty() ? QStringLiteral("documento vazio")
                 : !defeito.motivo     ? QStringLiteral("texto malformado")
                 : defeito.onde < 0
                     ? QString::fromUtf8(defeito.motivo)
                     : QString::fromUtf8(defeito.motivo) +
                           QStringLiteral(" (byte %1)").arg(br.toString(qint64(defeito.onde) + 1));
  }
  return falha;
}

}  // namespace GeoJsonPecas
