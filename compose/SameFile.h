// Whether the stacking run would write over its own source: decided on the files that
// FFmpeg will open for its two path arguments, the way the file system tells files
// apart, in any spelling (case, "/" or "\", 8.3 names, "." and "..", relative paths,
// paths longer than MAX_PATH, hard links).
#pragma once

#include <optional>
#include <string>

#include "text/Text.h"

enum class SameFileAnswer {
  Different,   // FFmpeg cannot write over the source through this output
  Same,        // the output is the source file itself
  CannotTell,  // no safe answer: the job must not start
};

// `sourceArgument` and `outputArgument` are the two paths as FFmpeg receives them;
// `childFolder` is the folder FFmpeg works in (empty: ours). An empty argument names
// no file. An output that does not exist yet, or a source that does not exist (FFmpeg
// stops at an input it cannot open before it opens its output), cannot be the source.
SameFileAnswer CompareWithSource(const Text& sourceArgument, const Text& outputArgument,
                                 const Text& childFolder);

// The file that FFmpeg writes for `outputArgument`, as the \\?\ form of its full path
// (\\?\UNC\ for a share), which the wide file functions take at any length. None when
// the argument names no file that FFmpeg's file protocol would open, or when Windows
// cannot make a full path of it.
std::optional<std::wstring> OutputFileFfmpegWrites(const Text& outputArgument,
                                                   const Text& childFolder);
