// The short (8.3) form of a path that holds a blank. When only a folder holds the
// blank, only the folder part is shortened, so the file itself need not exist yet.
#include <array>
#include <cstring>

#include "compose/Job.h"

namespace {

constexpr int kShortFormBufferSize = 256;

}  // namespace

Text ShortPathIfBlank(const Text& path) {
  if (FindText(path, " ") == -1) return path;

  // Windows writes nothing when it has no short form, so the blanks stay and tell us so.
  std::array<char, kShortFormBufferSize> buffer{};
  const Text blanks = BlankText(kShortFormBufferSize - 1);
  std::memcpy(buffer.data(), blanks.data(), blanks.size());

  const int lastBackslash = FindTextReverse(path, "\\");
  const Text folderPart = TextLeft(path, lastBackslash);
  const Text namePart = TextRight(path, TextLength(path) - lastBackslash);
  const bool wholePath = FindText(namePart, " ") != -1;

  ::GetShortPathNameA(wholePath ? path.c_str() : folderPart.c_str(), buffer.data(),
                      kShortFormBufferSize);

  const Text shortForm(buffer.data());
  if (CompareTexts(TrimBlanks(shortForm), "") == 0) return path;
  return wholePath ? shortForm : JoinTexts({shortForm, namePart});
}
