// How the text of a path box becomes what FFmpeg opens, without Windows: the quotes
// of a pasted path, the characters no file name may hold, and FFmpeg's own reading of
// a file argument (its protocol prefixes).
#pragma once

#include <optional>

#include "text/Text.h"

// The box's text without the pair of double quotes that encloses it whole, as
// Explorer's "Copy as path" gives it; any other text as it stands.
Text PathFromBox(const Text& boxContent);

// Whether the path holds a double quote or a control byte (1 to 31, the tab among
// them): no file name may hold one, and a quote or a tab would also change how the
// command line splits.
bool HoldsCharacterNoFileNameMayHold(const Text& path);

// The file name that FFmpeg's file protocol opens for one of its file arguments: the
// argument itself, or what follows a leading "file:". None when FFmpeg reads the
// argument as something else than one file: another protocol ("tee:", "concat:",
// "subfile,...:", "md5:", ...), or "-", its standard input or output.
std::optional<Text> FileFfmpegOpens(const Text& argument);

// Whether FFmpeg, told to write this file, also writes files of other names beside
// it, which the user never named and which may already exist: the segments of an
// HLS (.m3u8) or DASH (.mpd) playlist, or a numbered image sequence ("%d", "%03d").
bool OutputWritesFurtherFiles(const Text& outputFile);
