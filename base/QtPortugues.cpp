#include "base/QtPortugues.h"

#include <QCoreApplication>
#include <QTranslator>

namespace QtPortugues {

bool instalar() {
  // Lives as long as the process: the application keeps only a pointer to it.
  static QTranslator* traducao = nullptr;
  if (traducao) return true;
  auto* t = new QTranslator(QCoreApplication::instance());
  if (!t->load(QStringLiteral(":/translations/qtbase_pt_BR.qm")) ||
      !QCoreApplication::installTranslator(t)) {
    delete t;
    return false;
  }
  traducao = t;
  return true;
}

}  // namespace QtPortugues
