#pragma once
// Findings of a SIGEF analysis report ([ERRO], [ALERTA], [AVISO]) read from its text,
// with the two kinds that the vertex table repairs by itself recognised.
#include <QList>
#include <QString>

namespace SigefRelatorio {

struct Achado {
  // 0: vertex already in SIGEF's base with an altitude; 1: stretch whose neighbour
  // lacks the CNS; 2: any other finding.
  int tipo = 2;
  QString vertice;
  QString verticeDestino;
  QString altitude;  // kind 0: three decimals, decimal comma
  QString texto;     // "[NIVEL] mensagem"
};

QList<Achado> analisar(const QString& texto);
// The findings of a report printed to PDF: its text read through the fonts' character
// maps, or plainly when that gives no finding (and the other way round).
QList<Achado> analisarPdf(const QString& path);

}  // namespace SigefRelatorio
