#pragma once
// The box a number typed into a Lumbrasi table gives when it is refused: one warning with the
// whole text, or none at all when the number was taken.
#include <QtTest>

#include "base/MrvdTestResponder.h"

// `texto` empty: nothing was said.
inline void conferirRecusa(const MrvdTestResponder& r, const QString& texto) {
  if (texto.isEmpty()) {
    QCOMPARE(r.calls().size(), 0);
    return;
  }
  QTRY_COMPARE(r.calls().size(), 1);
  QCOMPARE(r.calls().at(0).icon, QMessageBox::Warning);
  QCOMPARE(r.calls().at(0).text, texto);
}

// The sentence of a refusal: where, why, and the value kept.
inline QString recusa(const QString& onde, const QString& motivo, const QString& fica) {
  return QStringLiteral("Valor recusado — %1: %2. Fica o valor anterior: %3.")
      .arg(onde, motivo, fica);
}
