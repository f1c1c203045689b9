#pragma once

#include <QtGlobal>

// The house colours as ARGB values, without any widget code, so that code that never touches a
// widget names the same colours as the windows.
namespace house_style {

inline constexpr quint32 kSteelBlue = 0xFF4682B4;       // house colour; active input, output on
inline constexpr quint32 kLightSteelBlue = 0xFFB0C4DE;  // inactive input, output off
inline constexpr quint32 kGreen = 0xFF008000;           // second colour of the last-frame line

}  // namespace house_style
