// Names of the main window's units that the program's code looks up, as the
// window definition gives them.
#pragma once

inline constexpr char kSourceBoxName[] = "编辑框_原文件";
inline constexpr char kOutputBoxName[] = "编辑框_生成文件";
inline constexpr char kProgressBarName[] = "进度条1";
inline constexpr char kFileDialogName[] = "通用对话框1";
inline constexpr char kDropTargetName[] = "拖放对象1";
