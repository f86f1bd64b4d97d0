// The main window's description: its size and every control with its place, size and text,
// as laid out at 96 DPI. Texts are UTF-8 here; the window converts them into the code page.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/report/window_ops.h"

namespace sw {

enum class ControlKind { kEdit, kPushButton, kCheckBox, kLabel, kProgressBar, kSmallButton };

// The controls' identifiers.
enum ControlId : int {
  kReportBox = 100,     // 编辑框1
  kBrowseButton = 101,  // 按钮1 .. 按钮5
  kClearButton = 102,
  kCopyButton = 103,
  kSaveButton = 104,
  kStopButton = 105,
  kVersionBox = 111,  // 选择框1 .. 选择框6
  kTimeBox = 112,
  kMd5Box = 113,
  kSha1Box = 114,
  kCrc32Box = 115,
  kUpperCaseBox = 116,
  kFileLabel = 121,  // 标签1, 标签2: the bars' labels
  kOverallLabel = 122,
  kFileBar = 131,  // 多功能条1, 多功能条2
  kOverallBar = 132,
  kAboutButton = 141,  // 超级按钮1, 超级按钮2
  kUpdateButton = 142,
};

// The controls of the job's buttons, bars and option boxes, in the order of their enumerations.
inline constexpr int kButtonControls[] = {kBrowseButton, kClearButton, kCopyButton, kSaveButton,
                                          kStopButton};
inline constexpr int kBarControls[] = {kFileBar, kOverallBar};
inline constexpr int kOptionBoxControls[] = {kVersionBox, kTimeBox,  kMd5Box,
                                             kSha1Box,    kCrc32Box, kUpperCaseBox};

// The entry of controls for value, whose enumeration counts from 1; 0 (no control) for a value
// outside it, as a number carried to the window may be.
template <typename Enum, size_t count>
constexpr int controlIn(const int (&controls)[count], Enum value) {
  const auto number = static_cast<size_t>(value);
  return number >= 1 && number <= count ? controls[number - 1] : 0;
}

// The control of each button, bar and option box the job names.
constexpr int controlOf(Button button) {
  return controlIn(kButtonControls, button);
}
constexpr int controlOf(Bar bar) {
  return controlIn(kBarControls, bar);
}
constexpr int controlOf(OptionBox box) {
  return controlIn(kOptionBoxControls, box);
}
static_assert(controlOf(Button::kStop) == kStopButton && controlOf(Bar::kOverall) == kOverallBar &&
              controlOf(OptionBox::kUpperCase) == kUpperCaseBox);

struct ControlSpec {
  const char* name;
  ControlKind kind;
  int id;
  int x, y, width, height;  // client-area pixels at 96 DPI
  const char* text;         // UTF-8
};

inline constexpr int kWindowWidth = 500;  // outer size, frame and title bar included
inline constexpr int kWindowHeight = 335;
inline constexpr int kReportFontHeight = 12;  // pixels at 96 DPI, for the report box and the
                                              // two small buttons

inline constexpr ControlSpec kControls[] = {
    {"编辑框1", ControlKind::kEdit, kReportBox, 8, 8, 478, 208, ""},
    {"按钮1", ControlKind::kPushButton, kBrowseButton, 8, 224, 70, 22, "浏览(&L)..."},
    {"按钮2", ControlKind::kPushButton, kClearButton, 85, 224, 70, 22, "清除(&D)"},
    {"按钮3", ControlKind::kPushButton, kCopyButton, 162, 224, 70, 22, "复制(&F)"},
    {"按钮4", ControlKind::kPushButton, kSaveButton, 239, 224, 70, 22, "保存(&B)"},
    {"按钮5", ControlKind::kPushButton, kStopButton, 316, 224, 70, 22, "停止(&T)"},
    {"选择框1", ControlKind::kCheckBox, kVersionBox, 393, 224, 50, 16, "版本"},
    {"选择框2", ControlKind::kCheckBox, kTimeBox, 393, 240, 50, 16, "时间"},
    {"选择框3", ControlKind::kCheckBox, kMd5Box, 393, 256, 50, 16, "MD5"},
    {"选择框4", ControlKind::kCheckBox, kSha1Box, 393, 272, 50, 16, "SHA1"},
    {"选择框5", ControlKind::kCheckBox, kCrc32Box, 393, 288, 50, 16, "CRC32"},
    {"选择框6", ControlKind::kCheckBox, kUpperCaseBox, 448, 224, 50, 16, "大写"},
    {"标签1", ControlKind::kLabel, kFileLabel, 15, 256, 40, 16, "进度："},
    {"多功能条1", ControlKind::kProgressBar, kFileBar, 56, 256, 328, 16, ""},
    {"标签2", ControlKind::kLabel, kOverallLabel, 15, 280, 40, 16, "完成："},
    {"多功能条2", ControlKind::kProgressBar, kOverallBar, 56, 280, 328, 16, ""},
    {"超级按钮1", ControlKind::kSmallButton, kAboutButton, 455, 265, 30, 16, "关于"},
    {"超级按钮2", ControlKind::kSmallButton, kUpdateButton, 455, 285, 30, 16, "更新"},
};

// True when id is the id of a control of the description, and of that kind.
constexpr bool isControlOfKind(int id, ControlKind kind) {
  for (const ControlSpec& c : kControls) {
    if (c.id == id) return c.kind == kind;
  }
  return false;
}

}  // namespace sw
