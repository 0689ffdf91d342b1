// The replaceable global allocation functions, each block carrying its
// size in a header in front of it.
#include "allocation_counter.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace kalvo_bench {
namespace {

struct alignas(std::max_align_t) Header {
  void* Base;
  std::size_t Size;
};

std::size_t gLive = 0;
std::size_t gBaseline = 0;
std::size_t gPeak = 0;

void* Allocate(std::size_t size, std::size_t alignment) noexcept {
  alignment = std::max(alignment, alignof(Header));
  if (size > SIZE_MAX - sizeof(Header) - alignment) return nullptr;
  void* base = std::malloc(size + sizeof(Header) + alignment);
  if (base == nullptr) return nullptr;
  std::uintptr_t address = reinterpret_cast<std::uintptr_t>(base) + sizeof(Header);
  address = (address + alignment - 1) & ~(static_cast<std::uintptr_t>(alignment) - 1);
  Header* header = reinterpret_cast<Header*>(address) - 1;
  header->Base = base;
  header->Size = size;
  gLive += size;
  gPeak = std::max(gPeak, gLive);
  return reinterpret_cast<void*>(address);
}

void* AllocateOrThrow(std::size_t size, std::size_t alignment) {
  void* block = Allocate(size, alignment);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void Release(void* block) noexcept {
  if (block == nullptr) return;
  const Header* header = static_cast<Header*>(block) - 1;
  gLive -= header->Size;
  std::free(header->Base);
}

constexpr std::size_t kDefaultAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

}  // namespace

std::size_t LiveBytes() { return gLive; }

void ResetPeak() {
  gBaseline = gLive;
  gPeak = gLive;
}

std::size_t PeakBytesSinceReset() { return gPeak - gBaseline; }

}  // namespace kalvo_bench

using kalvo_bench::AllocateOrThrow;
using kalvo_bench::Release;

void* operator new(std::size_t size) { return AllocateOrThrow(size, kalvo_bench::kDefaultAlignment); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size, kalvo_bench::kDefaultAlignment); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  return AllocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return AllocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return kalvo_bench::Allocate(size, kalvo_bench::kDefaultAlignment);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return kalvo_bench::Allocate(size, kalvo_bench::kDefaultAlignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return kalvo_bench::Allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return kalvo_bench::Allocate(size, static_cast<std::size_t>(alignment));
}

void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, std::size_t) noexcept { Release(block); }
void operator delete[](void* block, std::size_t) noexcept { Release(block); }
void operator delete(void* block, std::align_val_t) noexcept { Release(block); }
void operator delete[](void* block, std::align_val_t) noexcept { Release(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { Release(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { Release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Release(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { Release(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { Release(block); }
