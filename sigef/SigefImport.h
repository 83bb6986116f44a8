#pragma once
// Readers of the three CSV exports of a certified SIGEF parcel (Vértices, Limites, Polígono).
// Forgiving by line (a bad line is skipped with a warning naming it), strict by file.
#include <QString>
#include <QStringList>
#include <QVector>

namespace SigefImport {

struct Vertex {
  QString codigo;
  QString metodoPosicionamento;
  QString tipoVertice;
  double sigmaX = 0;
  double sigmaY = 0;
  double sigmaZ = 0;
  QString lado;
  int indice = 0;
  double longitude = 0;
  double latitude = 0;
  double altitude = 0;
};

struct Edge {
  QString doVertice;
  QString aoVertice;
  QString tipo;
  double azimute = 0;
  double comprimento = 0;
  QString confrontante;
  QString lado;
  int indice = 0;
};

// The readers only append and assign; the caller passes a fresh one and may let all
// three readers fill it in turn.
struct Result {
  QString nome;
  QString qrcode;
  QVector<Vertex> vertices;
  QVector<Edge> limites;
  QStringList avisos;
};

// A CSV export above this is refused unread (a parcel of 5,000 vertices takes about 1 MiB).
inline constexpr qint64 kLimiteCsv = 64LL * 1024 * 1024;

// 0 unknown or unreadable, 1 vertex file, 2 boundary-stretch file, 3 parcel file.
int classifyCsv(const QString& path);

bool parseVerticesCsv(const QString& path, Result& result, QString* error = nullptr);
bool parseLimitesCsv(const QString& path, Result& result, QString* error = nullptr);
bool parsePoligonoCsv(const QString& path, Result& result, QString* error = nullptr);

}  // namespace SigefImport
