/*
 * Keeps exceptions from escaping where nothing could catch them: one function turns them into a
 * short text, the other carries the first from several threads to the caller.
 */
#include "base/SemExcecao.h"

#include <exception>
#include <mutex>
#include <thread>
#include <vector>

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

void emFios(int fios, const std::function<void(int)>& trabalho) {
  std::mutex trava;
  std::exception_ptr primeira;
  const auto guardar = [&] {
    const std::lock_guard<std::mutex> l(trava);
    if (!primeira) primeira = std::current_exception();
  };
  std::vector<std::thread> ajudantes;
  try {
    // The calling thread does share 0 itself: with `fios` 4, three helpers take 1 to 3.
    for (int k = 1; k < fios; ++k)
      ajudantes.emplace_back([&, k] {
        // An exception leaving a thread's function would end the process.
        try {
          trabalho(k);
        } catch (...) {
          guardar();
        }
      });
  } catch (...) {
    guardar();  // no thread to be had: the ones started still run
  }
  try {
    trabalho(0);
  } catch (...) {
    guardar();
  }
  // Joined before rethrowing: the helpers use this function's locals, and destroying a joinable
  // thread terminates the program.
  for (std::thread& t : ajudantes) t.join();
  if (primeira) std::rethrow_exception(primeira);
}

}  // namespace SemExcecao
