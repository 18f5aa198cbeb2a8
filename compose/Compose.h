// The Windows-free half of the composition job: clock arithmetic, the progress
// percentage, path quoting and the two FFmpeg command lines.
#pragma once

#include <cstdint>

#include "text/Text.h"

// Whole seconds of an HH:MM:SS text, read at fixed byte positions: hours from bytes
// 1-2, minutes from bytes 4-5, seconds from the last two bytes.
std::int32_t ClockToSeconds(const Text& clock);

// The bar position for a play position against a duration: the whole number of
// hundredths of their ratio rounded to two decimals, or 0 when the ratio is not finite.
// Not held within the bar's range; the bar does that.
int ProgressPosition(const Text& playPosition, const Text& duration);

// The path made safe for a command line, so that it reaches FFmpeg as one argument,
// itself: every run of blanks (and tabs) between double quotes, with the backslashes
// right before it doubled; a double quote escaped. Nothing else changes, so a path
// without these bytes comes back as it was. The empty path stays empty, and so gives
// no argument at all. Meant for what a box gives: whole characters of code page 936.
Text QuoteBlanks(const Text& path);

// The duration cut out of the probe's collected output: the text between the first
// "Duration: " and the next ".", with the CR LF pairs the runner put between pieces
// removed. Empty when either marker is missing.
Text DurationFromProbeOutput(const Text& collectedOutput);

// " -i " followed by the (already shortened) quoted source path.
Text ProbeCommandLine(const Text& probeSource);

// The command line that stacks three copies of the source into the output.
Text StackingCommandLine(const Text& quotedSource, const Text& outputPiece);

// The fixed filter piece of the stacking command line, with its quotes and the blank
// that separates it from the output.
extern const char kStackFilterPiece[];
