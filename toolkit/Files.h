// File-system operations of the window toolkit, on texts in the ANSI code page.
#pragma once

#include "text/Text.h"

namespace toolkit {

// True when a directory search finds an entry for the path, a file or a folder.
// False for the empty text.
bool PathExists(const Text& path);

// The folder that holds the program file, without a trailing backslash
// (a program in the root of a drive gives the drive alone, such as D:).
Text ProgramDirectory();

// The whole content of the file; empty when it cannot be opened or read.
ByteBuffer ReadWholeFile(const Text& path);

// Creates the file, or empties it when it exists, and writes the bytes.
// True when all of that succeeded.
bool WriteWholeFile(const Text& path, const ByteBuffer& bytes);

}  // namespace toolkit
