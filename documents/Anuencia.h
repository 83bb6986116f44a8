#pragma once
// The neighbour consent letter ("Declaração de Reconhecimento de Limites"): one Word file
// per neighbour, worded for one or several owners, a company or a posse.
#include <QList>
#include <QString>

namespace Anuencia {

struct Owner {
  QString nome, cpf, rg, nacionalidade, profissao, estadoCivil, regimeBens, endereco;
};

struct VertexRow {
  QString codigo, longitude, latitude, altitude, codigoSeguinte, azimute, distancia;
};

struct Data {
  QString aviso;         // red notice at top and bottom; empty for none
  QString interessados;  // owners of the surveyed property
  int tipoPessoa = 0;    // 1 = a company
  QList<Owner> proprietarios;
  QString razaoSocial, cnpj;
  QString representacao;  // printed only when the representative has no name
  Owner representante;
  QString endereco;
  QString imovelConfrontante;
  QString imovel, matricula, bairro, municipioComarca;
  QString rtTitulo, rtNome, rtCrea, rtCodigoIncra;
  QString pontoInicial, pontoFinal;
  QList<VertexRow> vertices;
  QString cidade, data;
  QString timbrado;  // letterhead image path; empty for none
};

struct Segment {
  QString text;
  bool bold = false;
};

// The opening paragraph, one run per segment.
QList<Segment> openingSegments(const Data& data);

bool generateDocx(const QString& path, const Data& data, QString* error = nullptr);

}  // namespace Anuencia
