// Decoding goes through GDI+ once; drawing never touches GDI+ again. Each frame is
// kept as a 32-bit top-down pixel block that is never written after decoding, and
// every box that shows the picture draws from that one copy.
#include "toolkit/GifAnimation.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "base/Scoped.h"
#include <objidl.h>
#include <shlwapi.h>
#include <gdiplus.h>

namespace toolkit {
namespace {

// Started once and never shut down: the decoded frames need nothing of GDI+, and a
// shutdown from a static destructor would hang on the order in which statics go.
bool StartGdiplus() {
  static const bool started = [] {
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    return Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
  }();
  return started;
}

class DecodedGif final : public GifAnimation {
 public:
  DecodedGif(int width, int height) : width_(width), height_(height) {
    std::memset(&info_, 0, sizeof info_);
    info_.bmiHeader.biSize = sizeof info_.bmiHeader;
    info_.bmiHeader.biWidth = width;
    info_.bmiHeader.biHeight = -height;  // top-down, as GDI+ hands the rows out
    info_.bmiHeader.biPlanes = 1;
    info_.bmiHeader.biBitCount = 32;
    info_.bmiHeader.biCompression = BI_RGB;
  }

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  int FrameCount() const override { return static_cast<int>(frames_.size()); }

  int FrameDelayMs(int frame) const override {
    if (frame < 0 || frame >= FrameCount()) return 0;
    return delaysMs_[frame];
  }

  void DrawFrame(HDC dc, int frame, const RECT& into) const override {
    if (!dc || frame < 0 || frame >= FrameCount()) return;
    const int oldMode = SetStretchBltMode(dc, HALFTONE);
    // HALFTONE needs the brush origin reset after the mode is set.
    POINT oldOrigin{};
    SetBrushOrgEx(dc, 0, 0, &oldOrigin);
    StretchDIBits(dc, into.left, into.top, into.right - into.left, into.bottom - into.top,
                  0, 0, width_, height_, frames_[frame].data(), &info_, DIB_RGB_COLORS,
                  SRCCOPY);
    SetBrushOrgEx(dc, oldOrigin.x, oldOrigin.y, nullptr);
    if (oldMode) SetStretchBltMode(dc, oldMode);
  }

  // The active frame of `image`, whole, as 32-bit BGRA rows.
  bool AddFrame(Gdiplus::Bitmap& image, int delayMs) {
    Gdiplus::Rect whole(0, 0, width_, height_);
    Gdiplus::BitmapData data{};
    if (image.LockBits(&whole, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) !=
        Gdiplus::Ok) {
      return false;
    }
    std::vector<std::uint32_t> pixels(static_cast<size_t>(width_) * height_);
    const auto* row = static_cast<const std::uint8_t*>(data.Scan0);
    for (int y = 0; y < height_; ++y, row += data.Stride) {
      std::memcpy(&pixels[static_cast<size_t>(y) * width_], row, width_ * sizeof(std::uint32_t));
    }
    image.UnlockBits(&data);
    frames_.push_back(std::move(pixels));
    delaysMs_.push_back(delayMs);
    return true;
  }

 private:
  int width_;
  int height_;
  BITMAPINFO info_;
  std::vector<std::vector<std::uint32_t>> frames_;
  std::vector<int> delaysMs_;
};

// The delay of every frame in hundredths of a second, as the file stores them;
// empty when the picture has none (a still picture).
std::vector<long> FrameDelays(Gdiplus::Bitmap& image) {
  const UINT size = image.GetPropertyItemSize(PropertyTagFrameDelay);
  if (size < sizeof(Gdiplus::PropertyItem)) return {};
  std::vector<std::uint8_t> buffer(size);
  auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(buffer.data());
  if (image.GetPropertyItem(PropertyTagFrameDelay, size, item) != Gdiplus::Ok || !item->value) {
    return {};
  }
  const size_t count = item->length / sizeof(LONG);
  // The value points inside the same buffer; keep it from reading past the end.
  const auto* first = static_cast<const std::uint8_t*>(item->value);
  if (first < buffer.data() || first + count * sizeof(LONG) > buffer.data() + buffer.size()) {
    return {};
  }
  std::vector<long> delays(count);
  for (size_t i = 0; i < count; ++i) {
    LONG value;
    std::memcpy(&value, first + i * sizeof(LONG), sizeof value);
    delays[i] = value;
  }
  return delays;
}

}  // namespace

std::shared_ptr<const GifAnimation> GifAnimation::FromBytes(const ByteBuffer& gifBytes) {
  if (gifBytes.empty() || gifBytes.size() > UINT_MAX || !StartGdiplus()) return nullptr;
  // GDI+ reads from the stream for as long as the image lives; both end here.
  base::ComPtr<IStream> stream(
      SHCreateMemStream(gifBytes.data(), static_cast<UINT>(gifBytes.size())));
  if (!stream) return nullptr;
  std::unique_ptr<Gdiplus::Bitmap> image(Gdiplus::Bitmap::FromStream(stream.Get()));
  if (!image || image->GetLastStatus() != Gdiplus::Ok) return nullptr;

  const int width = static_cast<int>(image->GetWidth());
  const int height = static_cast<int>(image->GetHeight());
  if (width <= 0 || height <= 0) return nullptr;

  UINT frames = image->GetFrameCount(&Gdiplus::FrameDimensionTime);
  if (frames == 0) frames = 1;  // no time dimension: a still picture
  const std::vector<long> delays = FrameDelays(*image);

  auto gif = std::make_shared<DecodedGif>(width, height);
  for (UINT i = 0; i < frames; ++i) {
    if (frames > 1 && image->SelectActiveFrame(&Gdiplus::FrameDimensionTime, i) != Gdiplus::Ok) {
      return nullptr;
    }
    const long hundredths = i < delays.size() && delays[i] > 0 ? delays[i] : 0;
    const int delayMs = hundredths > INT_MAX / 10 ? INT_MAX : static_cast<int>(hundredths * 10);
    if (!gif->AddFrame(*image, delayMs)) return nullptr;
  }
  return gif;
}

std::shared_ptr<const GifAnimation> GifAnimation::FromResource(const char* rcdataName) {
  if (!rcdataName) return nullptr;
  // The picture boxes all ask for the same picture, on the window's thread: decode it
  // once and share it for as long as one of them holds it.
  static std::map<std::string, std::weak_ptr<const GifAnimation>> cache;
  const std::string key = IS_INTRESOURCE(rcdataName)
                              ? "#" + std::to_string(reinterpret_cast<ULONG_PTR>(rcdataName))
                              : std::string(rcdataName);
  if (auto shared = cache[key].lock()) return shared;

  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC found = FindResourceA(module, rcdataName, RT_RCDATA);
  if (!found) return nullptr;
  HGLOBAL loaded = LoadResource(module, found);
  const DWORD size = SizeofResource(module, found);
  const auto* bytes = loaded ? static_cast<const std::uint8_t*>(LockResource(loaded)) : nullptr;
  if (!bytes || size == 0) return nullptr;

  auto gif = FromBytes(ByteBuffer(bytes, bytes + size));
  if (gif) cache[key] = gif;
  return gif;
}

}  // namespace toolkit
