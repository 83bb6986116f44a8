#include "mainwindow/documents/ConfrontantesFora.h"

#include "base/MrvdMsg.h"
#include "canvas/CadCanvas.h"

namespace ConfrontantesFora {

QStringList nomeados(const CadCanvas& canvas, const std::vector<QPointF>& ring, int perimeterIndex,
                     const QStringList& codes) {
  QStringList out;
  for (const CadCanvas::ConfrontanteEntry& e :
       canvas.confrontantesOffPerimeter(ring, perimeterIndex))
    out << QStringLiteral("%1 (trecho %2 → %3)")
               .arg(e.nome.trimmed().isEmpty() ? QStringLiteral("sem nome") : e.nome.trimmed(),
                    codes.value(e.vertexStart - 1, QString::number(e.vertexStart)),
                    codes.value(e.vertexEnd - 1, QString::number(e.vertexEnd)));
  return out;
}

bool continuarSem(QWidget* parent, const QString& title, const QStringList& named,
                  const QString& whatTheyMiss) {
  if (named.isEmpty()) return true;
  QStringList bullets;
  for (const QString& n : named) bullets << QStringLiteral("• ") + n;
  const auto answer = MrvdMsg::question(
      parent, title,
      QStringLiteral("%1 confrontante(s) cadastrado(s) para este perímetro não está(ão) mais "
                     "sobre ele (o trecho guardado não coincide com os vértices) e fica(m) %2:"
                     "\n\n%3\n\nRefaça o trecho em Inserir Confrontantes. Continuar mesmo assim?")
          .arg(named.size())
          .arg(whatTheyMiss, bullets.join(QLatin1Char('\n'))),
      QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
  return answer == QMessageBox::Yes;
}

}  // namespace ConfrontantesFora
