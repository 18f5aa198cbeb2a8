// The one place that includes <windows.h>, with the version macros set once.
// Everything else includes this header instead.
#pragma once

#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0601
#endif
#ifndef WINVER
#define WINVER _WIN32_WINNT
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef STRICT
#define STRICT
#endif

#include <windows.h>
#include <commdlg.h>

// The common-dialog header maps these names onto its Find and Replace dialogs,
// which the program never uses; the text operations of the same names must win.
#undef FindText
#undef ReplaceText
