#pragma once
// Work handed to another thread (the pool, QtConcurrent, a QThread, a std::thread) never lets
// an exception out: from QtConcurrent the future would throw it again on the GUI thread, from
// a thread of its own it would end the program. These run the work and turn what it throws
// into a failure said in Portuguese, carried by the work's own result.
#include <QString>

#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace SemExcecao {

// "memória insuficiente" for std::bad_alloc, "falha interna" for anything else.
QString texto(bool memoria);

template <class T, class = void>
struct ComError : std::false_type {};
template <class T>
struct ComError<T, std::void_t<decltype(std::declval<T&>().error = QString())>> : std::true_type {};
template <class T, class = void>
struct ComErro : std::false_type {};
template <class T>
struct ComErro<T, std::void_t<decltype(std::declval<T&>().erro = QString())>> : std::true_type {};
template <class T, class = void>
struct ComResultado : std::false_type {};
template <class T>
struct ComResultado<T, std::void_t<decltype(std::declval<T&>().result.error = QString())>>
    : std::true_type {};

// A failed T: its `error`, `erro` or `result.error` holding `texto`, else T's default.
template <class T>
T comoFalha(const QString& texto) {
  T t{};
  if constexpr (ComError<T>::value)
    t.error = texto;
  else if constexpr (ComErro<T>::value)
    t.erro = texto;
  else if constexpr (ComResultado<T>::value)
    t.result.error = texto;
  return t;
}

// `trabalho`'s value, or a failed one (comoFalha) when it throws; `palavras` gives the text
// (memory or not). Work without a value just stops.
template <class F>
auto valor(F&& trabalho, QString (*palavras)(bool) = texto) -> std::invoke_result_t<F&> {
  using T = std::invoke_result_t<F&>;
  try {
    return trabalho();
  } catch (const std::bad_alloc&) {
    if constexpr (!std::is_void_v<T>) return comoFalha<T>(palavras(true));
  } catch (...) {
    if constexpr (!std::is_void_v<T>) return comoFalha<T>(palavras(false));
  }
}

// `trabalho`'s value, or `falha(texto)` when it throws: for a result whose failure has
// fields of its own.
template <class F, class G>
auto valorOu(F&& trabalho, G&& falha) -> std::invoke_result_t<F&> {
  try {
    return trabalho();
  } catch (const std::bad_alloc&) {
    return falha(texto(true));
  } catch (...) {
    return falha(texto(false));
  }
}

// Runs `trabalho`: true, or false with the sentence of texto() in `erro` when it throws.
bool executar(const std::function<void()>& trabalho, QString* erro = nullptr);

// Runs `trabalho(k)` for k = 0 .. fios-1 at once, k = 0 on this thread, and waits for all.
// What a helper thread throws is thrown again here once every thread is done: the work fails
// as it would on one thread, and no exception ends a thread of its own.
void emFios(int fios, const std::function<void(int)>& trabalho);

}  // namespace SemExcecao
