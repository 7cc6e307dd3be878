// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The classic 16-bit key codes the handlers receive (27 Esc, 32 Space, 37-40 arrows, ...).
namespace KeyCode {
constexpr int Return = 13;
constexpr int Escape = 27;
constexpr int Space = 32;
} // namespace KeyCode

// The classic key code of a Qt key, or 0 for keys without one.
int KeyCodeOf(int qtKey);
