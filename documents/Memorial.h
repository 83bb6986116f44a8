#pragma once
// The descriptive memorial of a property: one record, six models of text, written as a Word
// document and as a PDF with the same page and letterhead.
#include <QList>
#include <QString>
#include <QStringList>

namespace Memorial {

struct Vertex {
  QString codigo, confrontante, azimute, distancia, longitude, latitude, altitude;
};

struct Owner {
  QString nome, cpfCnpj;
};

struct Data {
  QString imovel, proprietario, matricula, municipioComarca, cep, ccir, bairro, estado, area,
      perimetro, meridianoCentral, fuso, cidadeUf, data, responsavelTecnico;
  QStringList credenciais;
  QString timbrado;  // letterhead image path; empty for plain paper
  QList<Vertex> vertices;
  int modelo = 0;  // 0 corrido SIGEF, 4 sem altitude, 1 corrido simples, 2 tabela SIGEF, 5 sem
                   // altitude, 3 tabela simples
  QList<Owner> proprietarios;
  // The area in square metres when `area` is the figure the program computed (the SGL area
  // of the SIGEF models), so the area table gives its square metres to the centimetre;
  // 0: the area table reads `area`.
  double areaM2 = 0;
};

// The neighbour text ready to follow "deste, segue " in a running memorial.
QString withConfrontandoCom(const QString& text);

// The area text in hectares ("12,5 ha", "1.234,5678 ha", "12.5 ha"): with a comma, points
// group thousands; without one, points group thousands only when three digits follow each,
// else one point is the decimal mark. Anything else does not read: 0 and ok false.
double areaHectares(const QString& text, bool* ok = nullptr);

bool generateDocx(const QString& path, const Data& data, QString* error = nullptr);
bool generatePdf(const QString& path, const Data& data, QString* error = nullptr);

}  // namespace Memorial
