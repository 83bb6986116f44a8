/*
 * Builds the framed sections and divider lines of the import dialogs, setting object names and
 * leaving colours and line height to the dialog's style sheet.
 */
#include "mainwindow/points/CartaoNumerado.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace CartaoNumerado {

// `corpo` must point to a variable, as it is written without a check. The frame belongs to
// `parent`.
QFrame* criar(QWidget* parent, int numero, const QString& titulo, const QString& dica,
              QVBoxLayout** corpo) {
  auto* c = new QFrame(parent);
  c->setObjectName(QStringLiteral("ipCard"));
  auto* v = new QVBoxLayout(c);
  v->setContentsMargins(12, 10, 12, 12);
  v->setSpacing(8);
  auto* topo = new QHBoxLayout;
  topo->setSpacing(7);
  auto* n = new QLabel(QString::number(numero), c);
  n->setObjectName(QStringLiteral("ipNumero"));
  n->setFixedSize(18, 18);
  n->setAlignment(Qt::AlignCenter);
  topo->addWidget(n);
  topo->addWidget(new QLabel(QStringLiteral("<b>%1</b>").arg(titulo), c));
  if (!dica.isEmpty()) {
    auto* d = new QLabel(dica, c);
    d->setObjectName(QStringLiteral("ipDica"));
    topo->addWidget(d);
  }
  // The stretch keeps number, title and hint together at the left.
  topo->addStretch();
  v->addLayout(topo);
  *corpo = v;
  return c;
}

QFrame* separador(QWidget* parent) {
  auto* f = new QFrame(parent);
  f->setObjectName(QStringLiteral("ipLinha"));
  return f;
}

}  // namespace CartaoNumerado
