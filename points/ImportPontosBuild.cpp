// Rows of a mapped table into points in UTM metres, with the counts the dialog shows. The
// columns the roles name are read once each (numbers parsed, texts decoded, repeated texts
// such as codes and status words made once and shared) and kept in `ColunasLidas`, so a
// change of roles reads only the columns it brings in.
#include <QHash>
#include <cmath>
#include <functional>
#include <limits>
#include <string_view>
#include <unordered_map>

#include "base/CoordConvert.h"
#include "base/ZoneCheck.h"
#include "points/ImportPontosCelulas.h"

namespace ImportPontos {

namespace {
// A cell as a number: NaN where it is empty, infinity where it holds a value no double
// holds (nan, inf, 1e999) and minus infinity where its text is no number by the file's
// convention ("1e3", "abc"); both refuse their row, never read as 0.
constexpr double kRecusada = -std::numeric_limits<double>::infinity();
double valorDe(Vista v, bool latin1, Convencao c) {
  double x = 0;
  switch (lerNumero(v, latin1, c, &x)) {
    case Leitura::Numero:
      return x;
    case Leitura::NaoFinito:
      return std::numeric_limits<double>::infinity();
    case Leitura::Recusada:
      return kRecusada;
    case Leitura::Vazia:
      break;
  }
  return std::numeric_limits<double>::quiet_NaN();
}
}  // namespace

struct ColunasLidas::Dados {
  std::shared_ptr<const Celulas> c;
  Convencao convencao = Convencao::Indefinida;
  size_t linhas = 0;
  int colunas = 0;
  std::vector<std::vector<double>> numeros;  // per column; NaN: no number; inf: nan, inf, 1e999
  std::vector<char> numerosLidos;
  std::vector<std::vector<QString>> textos;  // per column, the cells' texts
  std::vector<char> textosLidos;
  std::vector<std::vector<char>> fixos;  // per status column: statusFixo of each cell
  std::vector<char> fixosLidos;
  // Degrees converted for one pair of columns and one zone; NaN where the row is dropped.
  int gLat = -1, gLon = -1, gFuso = 0;
  std::vector<double> ge, gn;

  const std::vector<double>& numerosDe(int col) {
    if (!numerosLidos[size_t(col)]) {
      std::vector<double>& v = numeros[size_t(col)];
      v.resize(linhas);
      for (size_t r = 0; r < linhas; ++r) v[r] = valorDe(c->vista(r, col), c->latin1, convencao);
      numerosLidos[size_t(col)] = 1;
    }
    return numeros[size_t(col)];
  }

  // Equal cells share one string while few texts repeat (codes, layers, status words);
  // mostly different texts (names) are decoded one by one.
  const std::vector<QString>& textosDe(int col) {
    if (!textosLidos[size_t(col)]) {
      std::vector<QString>& v = textos[size_t(col)];
      v.resize(linhas);
      std::unordered_map<std::string_view, QString> vistos;
      bool repetindo = true;
      for (size_t r = 0; r < linhas; ++r) {
        const Vista k = c->vista(r, col);
        if (k.n == 0) continue;
        if (repetindo) {
          const std::string_view chave(k.p, size_t(k.n));
          auto it = vistos.find(chave);
          if (it == vistos.end()) it = vistos.emplace(chave, c->texto(k)).first;
          v[r] = it->second;
          if (r == 4095 && vistos.size() > 1024) {
            repetindo = false;
            vistos.clear();
          }
        } else {
          v[r] = c->texto(k);
        }
      }
      textosLidos[size_t(col)] = 1;
    }
    return textos[size_t(col)];
  }

  const std::vector<char>& fixosDe(int col) {
    if (!fixosLidos[size_t(col)]) {
      const std::vector<QString>& s = textosDe(col);
      std::vector<char>& v = fixos[size_t(col)];
      v.resize(linhas);
      QHash<QString, char> memo;
      for (size_t r = 0; r < linhas; ++r) {
        auto it = memo.constFind(s[r]);
        if (it == memo.constEnd()) it = memo.insert(s[r], statusFixo(s[r]) ? 1 : 0);
        v[r] = *it;
      }
      fixosLidos[size_t(col)] = 1;
    }
    return fixos[size_t(col)];
  }
};

ColunasLidas::ColunasLidas(const Tabela& t) : d_(std::make_unique<Dados>()) {
  d_->c = Leitor::de(t.linhas);
  d_->convencao = t.convencao;
  d_->linhas = t.linhas.size();
  d_->colunas = d_->c ? t.colunas : 0;
  const size_t n = size_t(std::max(d_->colunas, 0));
  d_->numeros.resize(n);
  d_->numerosLidos.assign(n, 0);
  d_->textos.resize(n);
  d_->textosLidos.assign(n, 0);
  d_->fixos.resize(n);
  d_->fixosLidos.assign(n, 0);
}

ColunasLidas::~ColunasLidas() = default;

namespace {

// Beyond this the drawing reader drops a coordinate: such rows are not points.
constexpr double kMaxMetres = 1e9;

int colunaDe(const std::vector<Papel>& papeis, Papel p) {
  for (size_t i = 0; i < papeis.size(); ++i)
    if (papeis[i] == p) return int(i);
  return -1;
}

// Every name that occurs more than once, listed once, in the order of its second
// occurrence: one probe of an open table per point, two thirds full at most, 4 bytes a slot:
// the point's index + 1 (rows stay below 2^25: kMaxCelulas), a seen-twice bit and 6 bits of
// the hash that pass most other names unread. `nomeDe(i)` is the name of point i.
template <class NomeDe>
QStringList repetidos(size_t n, const NomeDe& nomeDe) {
  QStringList out;
  if (n < 2) return out;
  constexpr quint32 kIndice = (1u << 25) - 1, kDuas = 1u << 25;
  static_assert(kMaxCelulas < kIndice, "a row index must fit its slot");
  const size_t cap = n + n / 2 + 16;
  std::vector<quint32> slot(cap, 0);
  for (size_t i = 0; i < n; ++i) {
    const QString nome = nomeDe(i);
    const quint32 h = quint32(qHash(nome));
    const quint32 marca = (h & 0x3Fu) << 26;
    size_t k = size_t((quint64(h) * cap) >> 32);
    while (slot[k] &&
           !((slot[k] & ~(kIndice | kDuas)) == marca && nomeDe((slot[k] & kIndice) - 1) == nome))
      k = k + 1 == cap ? 0 : k + 1;
    if (!slot[k]) {
      slot[k] = quint32(i + 1) | marca;
    } else if (!(slot[k] & kDuas)) {
      slot[k] |= kDuas;
      out << nome;
    }
  }
  return out;
}

// The cells of a row as the columns read once hold them (kept for the next building).
struct DasColunas {
  const std::vector<double>&z, &sx, &sy, &sz;
  const std::vector<QString>&nomes, &descricoes, &status;
  const std::vector<char>* fixos;
  static double valor(const std::vector<double>& v, size_t i) {
    return v.empty() || std::isnan(v[i]) ? 0.0 : v[i];
  }
  double cota(size_t i) const { return valor(z, i); }
  double sigmaX(size_t i) const { return valor(sx, i); }
  double sigmaY(size_t i) const { return valor(sy, i); }
  double sigmaZ(size_t i) const { return valor(sz, i); }
  bool temNome() const { return !nomes.empty(); }
  QString nome(size_t i) const { return nomes[i]; }
  bool temDescricao() const { return !descricoes.empty(); }
  QString descricao(size_t i) const { return descricoes[i]; }
  bool temStatus() const { return fixos; }
  QString statusDe(size_t i) const { return status[i]; }
  bool fixo(size_t i, const QString&) const { return (*fixos)[i]; }
};

// The same cells read straight from the table, row by row, nothing kept.
struct DasCelulas {
  const Celulas& c;
  Convencao convencao;
  int cZ, cSx, cSy, cSz, cNome, cDesc, cStatus;
  mutable QHash<QString, char> fixos;  // status words repeat: each judged once
  double num(int col, size_t i) const {
    if (col < 0 || col >= c.colunas) return 0.0;
    const double x = valorDe(c.vista(i, col), c.latin1, convencao);
    return std::isnan(x) ? 0.0 : x;
  }
  QString txt(int col, size_t i) const {
    const Vista k = c.vista(i, col);
    return k.n == 0 ? QString() : c.texto(k);
  }
  bool dentro(int col) const { return col >= 0 && col < c.colunas; }
  double cota(size_t i) const { return num(cZ, i); }
  double sigmaX(size_t i) const { return num(cSx, i); }
  double sigmaY(size_t i) const { return num(cSy, i); }
  double sigmaZ(size_t i) const { return num(cSz, i); }
  bool temNome() const { return dentro(cNome); }
  QString nome(size_t i) const { return txt(cNome, i); }
  bool temDescricao() const { return dentro(cDesc); }
  QString descricao(size_t i) const { return txt(cDesc, i); }
  bool temStatus() const { return dentro(cStatus); }
  QString statusDe(size_t i) const { return txt(cStatus, i); }
  bool fixo(size_t, const QString& s) const {
    auto it = fixos.constFind(s);
    if (it == fixos.constEnd()) {
      if (fixos.size() > 4096) return statusFixo(s);
      it = fixos.insert(s, statusFixo(s) ? 1 : 0);
    }
    return *it;
  }
};

// The columns of the roles; an error when they leave no coordinates to build from.
struct Colunas {
  int nome, e, n, z, sx, sy, sz, desc, lat, lon, status;
  bool planar;
};

Colunas colunas(const Tabela& t, const std::vector<Papel>& papeis, int fuso, QString* erro) {
  Colunas c{};
  c.nome = colunaDe(papeis, Nome);
  c.e = colunaDe(papeis, Este);
  c.n = colunaDe(papeis, Norte);
  c.z = colunaDe(papeis, Cota);
  c.sx = colunaDe(papeis, SigmaX);
  c.sy = colunaDe(papeis, SigmaY);
  c.sz = colunaDe(papeis, SigmaZ);
  c.desc = colunaDe(papeis, Descricao);
  c.lat = colunaDe(papeis, Latitude);
  c.lon = colunaDe(papeis, Longitude);
  c.status = colunaDe(papeis, Status);
  if (c.status < 0) c.status = colunaStatus(t);
  c.planar = c.e >= 0 && c.n >= 0;
  if (!c.planar) {
    if (c.lon < 0 || c.lat < 0)
      *erro =
          QStringLiteral("Escolha as colunas de Este (X) e Norte (Y) — ou Latitude e Longitude.");
    else if (fuso < 18 || fuso > 26)
      *erro = QStringLiteral("Coordenadas em graus: escolha o fuso para converter.");
  }
  return c;
}

// Degrees to UTM metres on SIRGAS 2000; false where the row is dropped.
bool utmDe(double lat, double lon, int fuso, double* e, double* n) {
  if (std::isnan(lat) || std::isnan(lon) || std::abs(lat) > 90 || std::abs(lon) > 180) return false;
  const CoordConvert::Utm u = CoordConvert::geoToUtm({lat, lon}, CoordConvert::Sirgas2000, fuso);
  if (!std::isfinite(u.easting) || !std::isfinite(u.northing) || std::abs(u.easting) > kMaxMetres ||
      std::abs(u.northing) > kMaxMetres)
    return false;
  *e = u.easting;
  *n = u.northing;
  return true;
}

// What `coordenadas` says of a row beside a refused column: it has its place, or none.
constexpr int kTem = -1, kSem = -2;

// Row i refused for the text of column `col`, in words.
QString recusa(const Tabela& t, size_t i, int col) {
  const Celulas& c = *Leitor::de(t.linhas);
  QString porque;
  numero(c.texto(c.vista(i, col)), t.convencao, nullptr, &porque);
  return QStringLiteral("Linha %1 dos dados, coluna %2 (%3): %4")
      .arg(i + 1)
      .arg(col + 1)
      .arg(t.cabecalho.value(col), porque);
}

// Refusals said in words; the rest only counted.
constexpr int kRecusasDitas = 20;

// Row i left out without coordinates, named by its line and its text as the file has it.
void semCoordenadas(Resultado& r, const Tabela& t, size_t i) {
  ++r.ignoradas;
  if (r.semCoordenadas.size() >= kRecusasDitas) return;
  const Celulas& c = *Leitor::de(t.linhas);
  QStringList cells;
  for (int k = 0; k < t.colunas && k < 8; ++k) cells << c.texto(c.vista(i, k));
  while (!cells.isEmpty() && cells.last().isEmpty()) cells.removeLast();
  // Joined by the file's own separator, so an empty cell shows where it stands.
  QString text = cells.join(t.separador.isNull() ? QLatin1Char(' ') : t.separador).trimmed();
  if (text.size() > 40) text = text.left(40) + QStringLiteral("…");
  r.semCoordenadas << QStringLiteral("Linha %1 dos dados: %2")
                          .arg(i + 1)
                          .arg(text.isEmpty() ? QStringLiteral("vazia")
                                              : QStringLiteral("“%1”").arg(text));
}

void recusar(Resultado& r, const Tabela& t, size_t i, int col) {
  ++r.ignoradas;
  ++r.recusadas;
  if (r.recusas.size() < kRecusasDitas) r.recusas << recusa(t, i, col);
}

// Every row with coordinates into a point handed to `receber`, in file order; the counts
// into `r`. `coordenadas(i, &x, &y, &lon, &lat)` gives row i's place (kTem), kSem to drop it,
// or the column of a coordinate whose text is refused. `falsoNorte` is added to planar
// northings (those of a file naming a northern zone).
template <class Fonte, class Coordenadas, class Receber>
void construir(Resultado& r, const Tabela& t, const Colunas& c, size_t linhas, int fuso,
               double falsoNorte, const Fonte& f, const Coordenadas& coordenadas,
               const Receber& receber) {
  const bool planar = c.planar;
  int eastLong = 0, northLong = 0;
  size_t feitos = 0;
  // Points given in degrees, kept to check that they lie in the chosen zone's strip.
  QVector<QPointF> lonLat;
  for (size_t i = 0; i < linhas; ++i) {
    double x = 0, y = 0, lon = 0, lat = 0;
    const int onde = coordenadas(i, &x, &y, &lon, &lat);
    if (onde >= 0) {
      recusar(r, t, i, onde);
      continue;
    }
    if (onde == kSem || std::isnan(x) || std::isnan(y) ||
        (planar && (std::abs(x) > kMaxMetres || std::abs(y + falsoNorte) > kMaxMetres))) {
      semCoordenadas(r, t, i);
      continue;
    }
    Ponto p;
    p.z = f.cota(i);
    p.sigmaX = f.sigmaX(i);
    p.sigmaY = f.sigmaY(i);
    p.sigmaZ = f.sigmaZ(i);
    // An elevation or sigma whose text is no number refuses its row, named.
    const int colunasZ[] = {c.z, c.sx, c.sy, c.sz};
    const double valoresZ[] = {p.z, p.sigmaX, p.sigmaY, p.sigmaZ};
    int recusada = -1;
    for (int k = 0; k < 4 && recusada < 0; ++k)
      if (valoresZ[k] == kRecusada) recusada = colunasZ[k];
    if (recusada >= 0) {
      recusar(r, t, i, recusada);
      continue;
    }
    // An elevation or sigma of nan, inf or 1e999 is no value the point can carry: the row is
    // refused and counted, never taken with a 0 in its place.
    if (!std::isfinite(p.z) || !std::isfinite(p.sigmaX) || !std::isfinite(p.sigmaY) ||
        !std::isfinite(p.sigmaZ)) {
      ++r.naoFinitas;
      continue;
    }
    p.linha = int(i) + 1;
    p.e = x;
    p.n = planar ? y + falsoNorte : y;
    if (f.temNome()) {
      QString nome = f.nome(i);
      if (nome.size() >= 2 && nome.front() == QLatin1Char('"') && nome.back() == QLatin1Char('"'))
        p.nome = nome.mid(1, nome.size() - 2);
      else
        p.nome = std::move(nome);
    }
    if (p.nome.isEmpty()) p.nome = QStringLiteral("P%1").arg(feitos + 1);
    if (f.temDescricao()) p.descricao = f.descricao(i);
    if (f.temStatus()) {
      p.status = f.statusDe(i);
      p.flutuante = !f.fixo(i, p.status);
    }
    if (p.flutuante) ++r.flutuantes;
    if (planar) {
      if (std::abs(p.e) >= 1000000) {
        if (std::abs(p.n) < 1000000) ++eastLong;
      } else if (std::abs(p.n) >= 1000000) {
        ++northLong;
      }
    }
    if (!planar) lonLat.push_back(QPointF(lon, lat));
    ++feitos;
    receber(p);
  }
  ZoneCheck::Place off;
  if (!planar && !ZoneCheck::fitsZone(lonLat, fuso, &off))
    r.foraDoFuso = ZoneCheck::outsideZoneText(off, fuso);
  r.trocados = planar && eastLong > northLong;
}

// A file that names a northern zone ("SIRGAS 2000 / UTM zone 22N") gives northings from the
// equator: the drawing holds them in the southern convention, N + 10 000 000.
double falsoNorteDe(const Tabela& t, bool planar) {
  bool norte = false;
  return planar && fusoDoArquivo(t, &norte) > 0 && norte ? 10000000.0 : 0.0;
}

}  // namespace

Resultado montar(const Tabela& t, const std::vector<Papel>& papeis, int fuso, ColunasLidas* lidas) {
  Resultado r;
  const Colunas c = colunas(t, papeis, fuso, &r.erro);
  if (!r.erro.isEmpty()) return r;
  const bool planar = c.planar;

  // Columns past the table's hold no cell: a coordinate there drops every row.
  std::unique_ptr<ColunasLidas> propria;
  if (!lidas || lidas->d_->c != Leitor::de(t.linhas) || lidas->d_->convencao != t.convencao) {
    propria = std::make_unique<ColunasLidas>(t);
    lidas = propria.get();
  }
  ColunasLidas::Dados& d = *lidas->d_;
  const size_t linhas = d.linhas;
  const auto dentro = [&d](int col) { return col >= 0 && col < d.colunas; };
  static const std::vector<double> semNumeros;
  static const std::vector<QString> semTextos;
  const auto numeros = [&](int col) -> const std::vector<double>& {
    return dentro(col) ? d.numerosDe(col) : semNumeros;
  };
  const auto textos = [&](int col) -> const std::vector<QString>& {
    return dentro(col) ? d.textosDe(col) : semTextos;
  };

  const double* xe = nullptr;
  const double* yn = nullptr;
  bool semCoordenadas = false;
  if (planar) {
    semCoordenadas = !dentro(c.e) || !dentro(c.n);
    if (!semCoordenadas) {
      xe = numeros(c.e).data();
      yn = numeros(c.n).data();
    }
  } else if (!dentro(c.lat) || !dentro(c.lon)) {
    semCoordenadas = true;
  } else {
    if (d.gLat != c.lat || d.gLon != c.lon || d.gFuso != fuso) {
      const std::vector<double>& lat = numeros(c.lat);
      const std::vector<double>& lon = numeros(c.lon);
      d.ge.assign(linhas, std::numeric_limits<double>::quiet_NaN());
      d.gn.assign(linhas, std::numeric_limits<double>::quiet_NaN());
      for (size_t i = 0; i < linhas; ++i) utmDe(lat[i], lon[i], fuso, &d.ge[i], &d.gn[i]);
      d.gLat = c.lat;
      d.gLon = c.lon;
      d.gFuso = fuso;
    }
    xe = d.ge.data();
    yn = d.gn.data();
  }
  if (semCoordenadas) {
    r.ignoradas = int(linhas);
    return r;
  }

  const DasColunas fonte{numeros(c.z),     numeros(c.sx),
                         numeros(c.sy),    numeros(c.sz),
                         textos(c.nome),   textos(c.desc),
                         textos(c.status), dentro(c.status) ? &d.fixosDe(c.status) : nullptr};
  const std::vector<double>* lats = planar ? nullptr : &numeros(c.lat);
  const std::vector<double>* lons = planar ? nullptr : &numeros(c.lon);
  r.pontos.reserve(linhas);
  construir(
      r, t, c, linhas, fuso, falsoNorteDe(t, planar), fonte,
      [&](size_t i, double* x, double* y, double* lon, double* lat) {
        if (planar) {
          if (xe[i] == kRecusada) return c.e;
          if (yn[i] == kRecusada) return c.n;
        } else {
          *lon = (*lons)[i];
          *lat = (*lats)[i];
          if (*lat == kRecusada) return c.lat;
          if (*lon == kRecusada) return c.lon;
        }
        *x = xe[i];
        *y = yn[i];
        return kTem;
      },
      [&](Ponto& p) { r.pontos.push_back(std::move(p)); });
  r.repetidos = repetidos(r.pontos.size(), [&](size_t i) { return r.pontos[i].nome; });
  r.pontos.shrink_to_fit();
  return r;
}

Resultado montar(const Tabela& t, const std::vector<Papel>& papeis, int fuso,
                 const std::function<void(Ponto&)>& receber,
                 const std::function<QString(size_t)>& nomeDe) {
  Resultado r;
  const Colunas c = colunas(t, papeis, fuso, &r.erro);
  if (!r.erro.isEmpty()) return r;
  const std::shared_ptr<const Celulas>& cel = Leitor::de(t.linhas);
  const size_t linhas = t.linhas.size();
  const int largura = cel ? t.colunas : 0;
  const auto dentro = [&](int col) { return col >= 0 && col < largura; };
  if (c.planar ? !dentro(c.e) || !dentro(c.n) : !dentro(c.lat) || !dentro(c.lon)) {
    r.ignoradas = int(linhas);
    return r;
  }
  const Convencao convencao = t.convencao;
  // A coordinate as a number: NaN for an empty cell or a value no double holds.
  const auto num = [&](int col, size_t i) {
    const double x = valorDe(cel->vista(i, col), cel->latin1, convencao);
    return std::isinf(x) && x > 0 ? std::numeric_limits<double>::quiet_NaN() : x;
  };
  const DasCelulas fonte{*cel, convencao, c.z, c.sx, c.sy, c.sz, c.nome, c.desc, c.status, {}};
  size_t feitos = 0;
  construir(
      r, t, c, linhas, fuso, falsoNorteDe(t, c.planar), fonte,
      [&](size_t i, double* x, double* y, double* lon, double* lat) {
        if (c.planar) {
          *x = num(c.e, i);
          if (*x == kRecusada) return c.e;
          *y = num(c.n, i);
          if (*y == kRecusada) return c.n;
          return kTem;
        }
        *lat = num(c.lat, i);
        if (*lat == kRecusada) return c.lat;
        *lon = num(c.lon, i);
        if (*lon == kRecusada) return c.lon;
        return utmDe(*lat, *lon, fuso, x, y) ? kTem : kSem;
      },
      [&](Ponto& p) {
        ++feitos;
        receber(p);
      });
  if (nomeDe) r.repetidos = repetidos(feitos, nomeDe);
  return r;
}

}  // namespace ImportPontos
