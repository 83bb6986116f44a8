#include "base/QtPortugues.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace QtPortugues {

bool instalar() {
  // A system set to C or English would have every spin box write "1.50": numbers are
  // Brazilian whatever the system says (the program's own texts name the locale anyway).
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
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
