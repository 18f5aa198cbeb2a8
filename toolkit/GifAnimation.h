// An animated GIF decoded once, its frames kept as bitmaps so that any number of
// picture boxes can draw them stretched, each at its own pace.
//
//   auto gif = toolkit::GifAnimation::FromResource(MIRABELT_ANIMATION_NAME);
//   if (gif) gif->DrawFrame(dc, frame, clientRect);   // then wait gif->FrameDelayMs(frame)
#pragma once

#include <memory>

#include "base/Win32.h"
#include "text/Text.h"

namespace toolkit {

class GifAnimation {
 public:
  virtual ~GifAnimation() = default;

  // Null when the resource is missing or cannot be decoded. Starts GDI+ once per process.
  // While one caller holds the picture of a resource, every other one gets the same.
  static std::shared_ptr<const GifAnimation> FromResource(const char* rcdataName);
  static std::shared_ptr<const GifAnimation> FromBytes(const ByteBuffer& gifBytes);

  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual int FrameCount() const = 0;
  // The frame's delay in milliseconds, as the file gives it.
  virtual int FrameDelayMs(int frame) const = 0;
  // Draws the frame stretched to fill `into`, aspect ratio not kept.
  virtual void DrawFrame(HDC dc, int frame, const RECT& into) const = 0;
};

}  // namespace toolkit
