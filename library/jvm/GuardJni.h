#ifndef QUENDRA_JVM_GUARDJNI_H
#define QUENDRA_JVM_GUARDJNI_H

// The guard of a native method that Java calls: the launcher library's user option
// methods and the installer library's methods. Header-only, so that the installer
// library uses it without linking anything of the launcher library.

#include <type_traits>

// Runs the work of one native method so that nothing thrown unwinds into the VM's
// frames, which would end the Java program. Whatever is thrown, `failed` is called
// inside the handler, where it may throw it again to see what it was; it writes
// the failure's log line, throws nothing, and gives the method's answer for a
// failure. When it gives none, the answer is the result type's nothing: null, or
// no value for a void method.
//   return GuardJni([&] { return SendMessageFromJava(env, ...); }, SendFailed);
template <typename Work, typename Failed>
auto GuardJni(Work&& work, Failed&& failed) noexcept -> decltype(work()) {
  using Result = decltype(work());
  try {
    return work();
  } catch (...) {
    if constexpr (std::is_void_v<decltype(failed())>) {
      failed();
      return Result();
    } else {
      return failed();
    }
  }
}

#endif
