// A 32-bit memory DC to draw into and read back, for the drawing tests.
#pragma once

#include <cstdint>

#include "base/Scoped.h"

struct MemoryDcTraits {
  using Handle = HDC;
  static Handle Invalid() { return nullptr; }
  static bool IsValid(Handle h) { return h != nullptr; }
  static void Close(Handle h) { ::DeleteDC(h); }
};
using ScopedMemoryDc = base::ScopedHandle<MemoryDcTraits>;

class Canvas {
 public:
  Canvas(int width, int height, std::uint32_t fill) : width_(width), height_(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the rows run top-down, so row 0 comes first in memory and At can
    // index with y * width_ + x; 32-bit rows need no padding.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    bits_ = static_cast<std::uint32_t*>(bits);
    dc_.Reset(CreateCompatibleDC(nullptr));
    if (dc_ && bitmap_) old_ = SelectObject(dc_.Get(), bitmap_.Get());
    if (bits_) {
      for (int i = 0; i < width * height; ++i) bits_[i] = fill;
    }
  }
  ~Canvas() {
    // The DC's first bitmap goes back in before the members are destroyed, because GDI does not
    // delete a bitmap that is still selected.
    if (old_) SelectObject(dc_.Get(), old_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // old_ is set only when both DC and bitmap exist and the selection worked; At needs bits_ to be
  // non-null.
  bool Ok() const { return bits_ && old_; }
  HDC Dc() const { return dc_.Get(); }
  // 0x00RRGGBB; GDI has finished drawing once this is called.
  std::uint32_t At(int x, int y) const {
    GdiFlush();
    // The top byte of a BI_RGB pixel has no defined content, so it is masked off before colours
    // are compared.
    return bits_[y * width_ + x] & 0xFFFFFF;
  }

 private:
  int width_, height_;
  base::ScopedGdiObject bitmap_;
  ScopedMemoryDc dc_;
  HGDIOBJ old_ = nullptr;
  std::uint32_t* bits_ = nullptr;
};
