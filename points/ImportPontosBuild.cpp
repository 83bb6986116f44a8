// Rows of a mapped table into points in UTM metres, with the counts the dialog shows. The
// columns the roles name are read once each (numbers parsed, texts decoded, repeated texts
// such as codes and status words made once and shared) and kept in `ColunasLidas`, so a
// change of roles reads only the columns it brings in.
#include <QHash>
#include <cmath>
#include <limits>
#include <string_view>
#include <unordered_map>

#include "base/CoordConvert.h"
#include "base/ZoneCheck.h"
#include "points/ImportPontosCelulas.h"

namespace ImportPontos {

struct ColunasLidas::Dados {
  std::shared_ptr<const Celulas> c;
  bool virgula = false;
  size_t linhas = 0;
  int colunas = 0;
  std::vector<std::vector<double>> numeros;  // per column; NaN: no number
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
      for (size_t r = 0; r < linhas; ++r) {
        double x = 0;
        v[r] = numero(c->vista(r, col), c->latin1, virgula, &x)
                   ? x
                   : std::numeric_limits<double>::quiet_NaN();
      }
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
  d_->virgula = t.virgula;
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
// occurrence: one probe of an open table of point indices per point.
QStringList repetidos(const std::vector<Ponto>& pontos) {
  QStringList out;
  const size_t n = pontos.size();
  if (n < 2) return out;
  size_t cap = 16;
  while (cap < 2 * n) cap <<= 1;
  std::vector<quint32> ponto(cap, 0);  // index + 1
  std::vector<quint32> hash(cap);
  std::vector<quint8> vezes(cap);
  for (size_t i = 0; i < n; ++i) {
    const QString& nome = pontos[i].nome;
    const quint32 h = quint32(qHash(nome));
    size_t k = h & (cap - 1);
    while (ponto[k] && !(hash[k] == h && pontos[ponto[k] - 1].nome == nome))
      k = (k + 1) & (cap - 1);
    if (!ponto[k]) {
      ponto[k] = quint32(i + 1);
      hash[k] = h;
      vezes[k] = 1;
    } else if (vezes[k] == 1) {
      vezes[k] = 2;
      out << nome;
    }
  }
  return out;
}

}  // namespace

Resultado montar(const Tabela& t, const std::vector<Papel>& papeis, int fuso, ColunasLidas* lidas) {
  Resultado r;
  const int cNome = colunaDe(papeis, Nome), cE = colunaDe(papeis, Este),
            cN = colunaDe(papeis, Norte);
  const int cZ = colunaDe(papeis, Cota), cSx = colunaDe(papeis, SigmaX),
            cSy = colunaDe(papeis, SigmaY);
  const int cSz = colunaDe(papeis, SigmaZ), cDesc = colunaDe(papeis, Descricao);
  const int cLat = colunaDe(papeis, Latitude), cLon = colunaDe(papeis, Longitude);
  int cStatus = colunaDe(papeis, Status);
  if (cStatus < 0) cStatus = colunaStatus(t);

  const bool planar = cE >= 0 && cN >= 0;
  if (!planar) {
    if (cLon < 0 || cLat < 0) {
      r.erro =
          QStringLiteral("Escolha as colunas de Este (X) e Norte (Y) — ou Latitude e Longitude.");
      return r;
    }
    if (fuso < 18 || fuso > 26) {
      r.erro = QStringLiteral("Coordenadas em graus: escolha o fuso para converter.");
      return r;
    }
  }

  // Columns past the table's hold no cell: a coordinate there drops every row.
  std::unique_ptr<ColunasLidas> propria;
  if (!lidas || lidas->d_->c != Leitor::de(t.linhas) || lidas->d_->virgula != t.virgula) {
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
    semCoordenadas = !dentro(cE) || !dentro(cN);
    if (!semCoordenadas) {
      xe = numeros(cE).data();
      yn = numeros(cN).data();
    }
  } else if (!dentro(cLat) || !dentro(cLon)) {
    semCoordenadas = true;
  } else {
    if (d.gLat != cLat || d.gLon != cLon || d.gFuso != fuso) {
      const std::vector<double>& lat = numeros(cLat);
      const std::vector<double>& lon = numeros(cLon);
      d.ge.assign(linhas, std::numeric_limits<double>::quiet_NaN());
      d.gn.assign(linhas, std::numeric_limits<double>::quiet_NaN());
      for (size_t i = 0; i < linhas; ++i) {
        if (std::isnan(lat[i]) || std::isnan(lon[i]) || std::abs(lat[i]) > 90 ||
            std::abs(lon[i]) > 180)
          continue;
        const CoordConvert::Utm u =
            CoordConvert::geoToUtm({lat[i], lon[i]}, CoordConvert::Sirgas2000, fuso);
        if (!std::isfinite(u.easting) || !std::isfinite(u.northing) ||
            std::abs(u.easting) > kMaxMetres || std::abs(u.northing) > kMaxMetres)
          continue;
        d.ge[i] = u.easting;
        d.gn[i] = u.northing;
      }
      d.gLat = cLat;
      d.gLon = cLon;
      d.gFuso = fuso;
    }
    xe = d.ge.data();
    yn = d.gn.data();
  }
  if (semCoordenadas) {
    r.ignoradas = int(linhas);
    return r;
  }

  const std::vector<double>& z = numeros(cZ);
  const std::vector<double>& sx = numeros(cSx);
  const std::vector<double>& sy = numeros(cSy);
  const std::vector<double>& sz = numeros(cSz);
  const std::vector<QString>& nomes = textos(cNome);
  const std::vector<QString>& descricoes = textos(cDesc);
  const std::vector<QString>& status = textos(cStatus);
  const std::vector<char>* fixos = dentro(cStatus) ? &d.fixosDe(cStatus) : nullptr;
  const auto valor = [](const std::vector<double>& v, size_t i) {
    return v.empty() || std::isnan(v[i]) ? 0.0 : v[i];
  };

  r.pontos.reserve(linhas);
  int eastLong = 0, northLong = 0;
  // Points given in degrees, kept to check that they lie in the chosen zone's strip.
  QVector<QPointF> lonLat;
  const std::vector<double>* lats = planar ? nullptr : &numeros(cLat);
  const std::vector<double>* lons = planar ? nullptr : &numeros(cLon);
  for (size_t i = 0; i < linhas; ++i) {
    const double x = xe[i], y = yn[i];
    if (std::isnan(x) || std::isnan(y) ||
        (planar && (std::abs(x) > kMaxMetres || std::abs(y) > kMaxMetres))) {
      ++r.ignoradas;
      continue;
    }
    Ponto p;
    p.linha = int(i) + 1;
    p.e = x;
    p.n = y;
    p.z = valor(z, i);
    p.sigmaX = valor(sx, i);
    p.sigmaY = valor(sy, i);
    p.sigmaZ = valor(sz, i);
    if (!nomes.empty()) {
      const QString& nome = nomes[i];
      if (nome.size() >= 2 && nome.front() == QLatin1Char('"') && nome.back() == QLatin1Char('"'))
        p.nome = nome.mid(1, nome.size() - 2);
      else
        p.nome = nome;
    }
    if (p.nome.isEmpty()) p.nome = QStringLiteral("P%1").arg(r.pontos.size() + 1);
    if (!descricoes.empty()) p.descricao = descricoes[i];
    if (fixos) {
      p.status = status[i];
      p.flutuante = !(*fixos)[i];
    }
    if (p.flutuante) ++r.flutuantes;
    if (planar) {
      if (std::abs(p.e) >= 1000000) {
        if (std::abs(p.n) < 1000000) ++eastLong;
      } else if (std::abs(p.n) >= 1000000) {
        ++northLong;
      }
    }
    if (!planar) lonLat.push_back(QPointF((*lons)[i], (*lats)[i]));
    r.pontos.push_back(std::move(p));
  }
  ZoneCheck::Place off;
  if (!planar && !ZoneCheck::fitsZone(lonLat, fuso, &off))
    r.foraDoFuso = ZoneCheck::outsideZoneText(off, fuso);
  r.repetidos = repetidos(r.pontos);
  r.trocados = planar && eastLong > northLong;
  r.pontos.shrink_to_fit();
  return r;
}

}  // namespace ImportPontos
