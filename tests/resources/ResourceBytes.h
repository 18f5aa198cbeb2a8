// The bytes of one resource of `module`, by default this test program (which carries
// the executable's resources); empty when there is no such resource.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Win32.h"

inline std::vector<std::uint8_t> ResourceBytes(LPCSTR name, LPCSTR type,
                                               HMODULE module = GetModuleHandleA(nullptr)) {
  HRSRC found = FindResourceA(module, name, type);
  if (!found) return {};
  HGLOBAL loaded = LoadResource(module, found);
  const auto* bytes = loaded ? static_cast<const std::uint8_t*>(LockResource(loaded)) : nullptr;
  if (!bytes) return {};
  return std::vector<std::uint8_t>(bytes, bytes + SizeofResource(module, found));
}
