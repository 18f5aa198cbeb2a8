// Whether two paths, as typed into the boxes, name one file for FFmpeg.
#pragma once

#include "text/Text.h"

// The path that FFmpeg opens for a box's text: without its double quotes (FFmpeg's
// argument parsing takes them for grouping, and no file name holds one), resolved
// against `childFolder` when relative, since FFmpeg starts in the folder of its
// executable rather than in ours. Empty for an empty text.
Text PathAsChildSees(const Text& path, const Text& childFolder);

// True when both texts name the same file: by volume and file index when both
// exist, else by their full paths, ignoring case. Empty texts name no file.
bool NameSameFile(const Text& source, const Text& output, const Text& childFolder);

// What the user is told, in a box owned by the main window, when the job stops there.
extern const char kSameFileTitle[];
extern const char kSameFileMessage[];
void TellSameFile();
