// Tintova's two cursors as the X server shows them (through XFixes), checked at the test scale:
// at 96 DPI pixel by pixel against their figures, at other scales by what they must do.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "e2e/x_desktop.h"

namespace e2e {

enum class CursorKind {
  kPick,  // over the swatch and the magnifier: a ring with four arms, centred on the hotspot
  kDrag,  // during a drag: a frame around exactly the square that the magnifier shows
};

const char* NameOf(CursorKind kind);

// The side of the cursors the system shows at the test scale: Wine's SM_CXCURSOR, 32 at 96 and
// 120 DPI, 48 at 144, 64 at 192.
int SystemCursorSize();

// Faults of an X cursor against Tintova's cursor of that kind at the test scale; empty when it
// is that cursor. Black and white pixels must be exact, transparent ones have alpha 0.
// - At 96 DPI: the figure, pixel for pixel, and its hotspot.
// - The pick cursor at any scale: the system's size, a figure symmetric about its hotspot (left
//   and right, up and down, across the diagonal), so its ring is centred there, with the hotspot
//   and its four neighbours transparent and black on each side of it.
// - The drag cursor at any scale: the system's size, a fully transparent square of exactly N x N
//   pixels (black all round it) with the hotspot on its pixel (c, c).
std::string CursorFaults(const CursorImage& cursor, CursorKind kind);

// Waits, for a bounded time, until the X cursor is a figure of `kind`.
testing::AssertionResult CursorBecomes(XDesktop& desktop, CursorKind kind);

}  // namespace e2e
