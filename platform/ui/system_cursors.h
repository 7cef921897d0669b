#pragma once
// The ids of the system's cursors, with the host platform's values, as a
// tool answers them from ITool::Cursor.

inline constexpr long IDC_ARROW = 32512;
inline constexpr long IDC_IBEAM = 32513;
inline constexpr long IDC_WAIT = 32514;
inline constexpr long IDC_CROSS = 32515;
inline constexpr long IDC_UPARROW = 32516;
inline constexpr long IDC_SIZENWSE = 32642;
inline constexpr long IDC_SIZENESW = 32643;
inline constexpr long IDC_SIZEWE = 32644;
inline constexpr long IDC_SIZENS = 32645;
inline constexpr long IDC_SIZEALL = 32646;
inline constexpr long IDC_NO = 32648;
inline constexpr long IDC_HAND = 32649;
inline constexpr long IDC_APPSTARTING = 32650;
inline constexpr long IDC_HELP = 32651;
