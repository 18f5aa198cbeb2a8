/*
 * Keeps the settings of an open or save dialog in a unit and shows the dialog on request.
 * CreateElement copies the settings at load time; ShowFileDialog turns them into the form Windows
 * expects, and writes the chosen path back into the unit only when the user confirms.
 */
#include "base/Win32.h"

#include <commdlg.h>

#include "toolkit/Controls.h"
#include "toolkit/Units.h"

namespace toolkit {
namespace {
// Large enough for any path the dialog hands back without multiple selection.
constexpr size_t kFileNameBuffer = 32768;
}

// No window is made here, so this cannot fail. A record without file dialog settings leaves the
// unit's own defaults in place.
bool FileDialog::CreateElement(const UnitRecord& record, HWND parent, int /*id*/) {
  owner_ = parent;
  if (auto* settings = std::get_if<FileDialogSettings>(&record.settings)) {
    kind_ = settings->kind;
    title_ = Text(settings->title);
    fileName_ = Text(settings->fileName);
    initialFolder_ = Text(settings->initialFolder);
    filter_ = Text(settings->filter);
    defaultExtension_ = Text(settings->defaultExtension);
    flags_ = settings->flags;
  }
  return true;
}

std::string DialogFilter(const Text& filter) {
  Text listed = filter;
  // The list must end in two zero bytes, so "MP4|*.mp4" is extended by two bars and becomes MP4,
  // zero, *.mp4, zero, zero. The size test comes first because size() - 2 would wrap for a shorter
  // text.
  if (listed.size() < 2 || listed.compare(listed.size() - 2, 2, "||") != 0) listed += "||";
  std::string result;
  result.reserve(listed.size());
  for (size_t i = 0; i < listed.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(listed[i]);
    // The second byte of a double-byte character may be 0x7C and is no separator.
    if (byte >= 0x80 && i + 1 < listed.size()) {
      result += listed[i];
      result += listed[++i];
    } else {
      result += byte == '|' ? '\0' : listed[i];
    }
  }
  return result;
}

unsigned long DialogFlags(const FileDialog& unit) {
  unsigned long flags = unit.Flags();
  // A save dialog asks for a new name: "the file must exist" would refuse every one.
  if (unit.DialogKind() == 1) flags &= ~static_cast<unsigned long>(OFN_FILEMUSTEXIST);
  return flags;
}

bool ShowFileDialog(FileDialog& unit) {
  std::string filter = DialogFilter(unit.Filter());
  Text extension = unit.DefaultExtension();
  // Windows adds the dot itself, so ".mp4" is passed as "mp4".
  if (!extension.empty() && extension[0] == '.') extension.erase(0, 1);
  // Filled with zeros, so the preset name copied in is already terminated; a longer preset
  // enlarges the buffer.
  std::string file(std::max(kFileNameBuffer, unit.FileName().size() + 1), '\0');
  unit.FileName().copy(file.data(), unit.FileName().size());

  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof(ofn);
  // A destroyed owner would make the dialog fail, so it is shown without one.
  ofn.hwndOwner = unit.Owner() && ::IsWindow(unit.Owner()) ? unit.Owner() : nullptr;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrInitialDir = unit.InitialFolder().empty() ? nullptr : unit.InitialFolder().c_str();
  ofn.lpstrTitle = unit.Title().empty() ? nullptr : unit.Title().c_str();
  ofn.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
  ofn.Flags = DialogFlags(unit);

  BOOL confirmed = unit.DialogKind() == 1 ? ::GetSaveFileNameA(&ofn) : ::GetOpenFileNameA(&ofn);
  if (!confirmed) return false;
  unit.SetFileName(Text(file.c_str()));
  return true;
}

}  // namespace toolkit
