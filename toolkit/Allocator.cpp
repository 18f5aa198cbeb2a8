// The program's allocator. Texts and buffers are values that no caller checks, so
// memory that cannot be had is a fatal error, reported with the size asked for,
// instead of an exception that nothing catches.
#include <cstdio>
#include <cstdlib>
#include <new>

#include "toolkit/Program.h"

namespace {

constexpr char kAllocationFailed[] = "分配 %u 字节内存失败!";

[[noreturn]] void ReportAllocationFailure(std::size_t size) {
  // Formatted without allocating: the heap has just said no.
  char message[sizeof(kAllocationFailed) + 24];
  std::snprintf(message, sizeof(message), kAllocationFailed, static_cast<unsigned>(size));
  toolkit::FatalError(message);
}

void* Allocate(std::size_t size) {
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  ReportAllocationFailure(size);
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
