// Lean replacements for pieces of the C++ run-time that would otherwise pull the demangler, printf,
// <stdexcept> and string instantiations into the runtime (about 170 KB). Linked into the runtime
// only, never into the tests.
#include <stdlib.h>

#include <new>

#include "framework/exceptions.h"

namespace __gnu_cxx {
// An uncaught exception ends the program at once, without printing its name.
void __verbose_terminate_handler() { abort(); }
}  // namespace __gnu_cxx

// The container helpers: a size beyond what a container can hold is an out-of-memory condition,
// which the payload reader turns into a failed load; everything else is a fault of ours.
namespace std {
void __throw_bad_alloc() { throw CMemoryException(); }
void __throw_length_error(const char*) { throw CMemoryException(); }
void __throw_bad_array_new_length() { throw CMemoryException(); }
void __throw_logic_error(const char*) { abort(); }
void __throw_out_of_range(const char*) { abort(); }
void __throw_out_of_range_fmt(const char*, ...) { abort(); }
void __throw_invalid_argument(const char*) { abort(); }
void __throw_bad_function_call() { abort(); }
}  // namespace std

// As in the framework this program is written against, a failed allocation raises CMemoryException.
void* operator new(size_t size) {
  void* p = malloc(size ? size : 1);
  if (!p) throw CMemoryException();
  return p;
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return malloc(size ? size : 1); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return malloc(size ? size : 1); }
void operator delete(void* p) noexcept { free(p); }
void operator delete[](void* p) noexcept { free(p); }
void operator delete(void* p, size_t) noexcept { free(p); }
void operator delete[](void* p, size_t) noexcept { free(p); }
