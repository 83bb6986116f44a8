// Rows of a mapped table into points in UTM metres, with the counts the dialog shows.
#include <QHash>
#include <cmath>

#include "base/CoordConvert.h"
#include "base/ZoneCheck.h"
#include "points/ImportPontos.h"

namespace ImportPontos {
namespace {

// Beyond this the drawing reader drops a coordinate: such rows are not points.
constexpr double kMaxMetres = 1e9;

int colunaDe(const std::vector<Papel>& papeis, Papel p) {
  for (size_t i = 0; i < papeis.size(); ++i)
    if (papeis[i] == p) return int(i);
  return -1;
}

QString celula(const QStringList& row, int col) {
  return col >= 0 && col < row.size() ? row[col] : QString();
}

}  // namespace

Resultado montar(const Tabela& t, const std::vector<Papel>& papeis, int fuso) {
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
  const auto cellAt = [](const QStringList& row, int col, QString* out) {
    if (col < 0 || col >= row.size()) return false;
    *out = row[col];
    return true;
  };

  QVector<QPointF> lonLat;  // of the points given in degrees
  QHash<QString, int> seen;
  seen.reserve(qsizetype(t.linhas.size()));
  r.pontos.reserve(t.linhas.size());
  int eastLong = 0, northLong = 0;
  for (size_t i = 0; i < t.linhas.size(); ++i) {
    const QStringList& row = t.linhas[i];
    Ponto p;
    p.linha = int(i) + 1;
    QString a, b;
    double x = 0, y = 0;
    if (planar) {
      if (!cellAt(row, cE, &a) || !numero(a, t.virgula, &x) || !cellAt(row, cN, &b) ||
          !numero(b, t.virgula, &y) || std::abs(x) > kMaxMetres || std::abs(y) > kMaxMetres) {
        ++r.ignoradas;
        continue;
      }
      p.e = x;
      p.n = y;
    } else {
      double lat = 0, lon = 0;
      if (!cellAt(row, cLat, &a) || !numero(a, t.virgula, &lat) || !cellAt(row, cLon, &b) ||
          !numero(b, t.virgula, &lon) || std::abs(lat) > 90 || std::abs(lon) > 180) {
        ++r.ignoradas;
        continue;
      }
      const CoordConvert::Utm u =
          CoordConvert::geoToUtm({lat, lon}, CoordConvert::Sirgas2000, fuso);
      if (!std::isfinite(u.easting) || !std::isfinite(u.northing) ||
          std::abs(u.easting) > kMaxMetres || std::abs(u.northing) > kMaxMetres) {
        ++r.ignoradas;
        continue;
      }
      p.e = u.easting;
      p.n = u.northing;
      lonLat.push_back(QPointF(lon, lat));
    }
    numero(celula(row, cZ), t.virgula, &p.z);
    numero(celula(row, cSx), t.virgula, &p.sigmaX);
    numero(celula(row, cSy), t.virgula, &p.sigmaY);
    numero(celula(row, cSz), t.virgula, &p.sigmaZ);
    QString nome = celula(row, cNome).trimmed();
    if (nome.size() >= 2 && nome.startsWith(QLatin1Char('"')) && nome.endsWith(QLatin1Char('"')))
      nome = nome.mid(1, nome.size() - 2);
    p.nome = nome.isEmpty() ? QStringLiteral("P%1").arg(r.pontos.size() + 1) : nome;
    p.descricao = celula(row, cDesc).trimmed();
    if (cStatus >= 0 && cStatus < row.size()) {
      p.status = row[cStatus].trimmed();
      p.flutuante = !statusFixo(p.status);
    }
    if (p.flutuante) ++r.flutuantes;
    if (planar) {
      if (std::abs(p.e) >= 1000000) {
        if (std::abs(p.n) < 1000000) ++eastLong;
      } else if (std::abs(p.n) >= 1000000) {
        ++northLong;
      }
    }
    if (++seen[p.nome] == 2) r.repetidos << p.nome;
    r.pontos.push_back(std::move(p));
  }
  r.trocados = planar && eastLong > northLong;
  ZoneCheck::Place off;
  if (!planar && !ZoneCheck::fitsZone(lonLat, fuso, &off))
    r.foraDoFuso = ZoneCheck::outsideZoneText(off, fuso);
  return r;
}

}  // namespace ImportPontos
