#ifndef QUENDRA_SHELL_GUARDCOM_H
#define QUENDRA_SHELL_GUARDCOM_H

#include <windows.h>

#include <new>

// Runs one COM method body so that nothing thrown inside reaches the caller, which
// is Explorer or COM itself: anything thrown becomes an HRESULT, E_OUTOFMEMORY for
// memory that ran out and E_UNEXPECTED for the rest.
//   return GuardCom([&] { return Invoke(info); });
template <typename Body>
HRESULT GuardCom(Body&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

#endif
