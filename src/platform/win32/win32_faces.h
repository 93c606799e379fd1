// The Windows faces of the program's face roles, and the symbol font's
// letters of the title buttons' pictograms. Plain values, so that the native
// unit tests check the same table that the Windows program draws with.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace platform::win32 {

enum class FaceCharset : std::uint8_t { kAnsi, kDefault, kSymbol };

// A font as CreateFont takes it, less the height.
struct WindowsFace {
  const char* name;
  FaceCharset charset;
  bool bold;
  // Asks for a fixed-pitch face: where the face is missing, the system then
  // falls back to a monospace one.
  bool fixed_pitch;
};

// At the layout's scale the layout's own faces, among them the bitmap faces
// "MS Sans Serif" (13, 16 and 20-pixel cells) and "Fixedsys" (15); at other
// scales scalable faces of the same look, present on every Windows 10 and
// 11 and in Wine's own fonts, or with a fallback of the same kind there.
constexpr WindowsFace FaceFor(const FontDescription& font) {
  switch (font.role) {
    case FaceRole::kBody:
    case FaceRole::kTitle: {
      // Tahoma drew the system's dialogs after MS Sans Serif, in its spirit;
      // Wine ships a metric-compatible Tahoma, so tests see what users see.
      const bool bold = font.role == FaceRole::kTitle;
      if (font.layout_scale) return {"MS Sans Serif", FaceCharset::kDefault, bold, false};
      return {"Tahoma", FaceCharset::kDefault, bold, false};
    }
    case FaceRole::kHex:
      // A plain sans-serif monospace like Fixedsys. NOTE: Wine has no Lucida
      // Console; the fixed pitch makes it fall back to another sans-serif
      // monospace (DejaVu Sans Mono) rather than to a proportional face.
      if (font.layout_scale) return {"Fixedsys", FaceCharset::kAnsi, false, false};
      return {"Lucida Console", FaceCharset::kAnsi, false, true};
    case FaceRole::kSymbol:
      return {"Marlett", FaceCharset::kSymbol, false, false};
    case FaceRole::kMessage:
      break;
  }
  return {"Tahoma", FaceCharset::kDefault, false, false};
}

// The letter of the symbol face ("Marlett") that draws a title button's
// pictogram.
constexpr char SymbolLetter(TitleSymbol symbol) {
  switch (symbol) {
    case TitleSymbol::kClose:
      return 'r';
    case TitleSymbol::kAbout:
      return 's';
    case TitleSymbol::kMinimize:
      return '0';
    case TitleSymbol::kTopmost:
      return 'n';
  }
  return ' ';
}

}  // namespace platform::win32
