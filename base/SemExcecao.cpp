#include "base/SemExcecao.h"

namespace SemExcecao {

QString texto(bool memoria) {
  return memoria ? QStringLiteral("memória insuficiente") : QStringLiteral("falha interna");
}

bool executar(const std::function<void()>& trabalho, QString* erro) {
  try {
    trabalho();
    return true;
  } catch (const std::bad_alloc&) {
    if (erro) *erro = texto(true);
  } catch (...) {
    if (erro) *erro = texto(false);
  }
  return false;
}

}  // namespace SemExcecao
