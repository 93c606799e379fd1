// The FreeType calls of the text renderer, bound to libfreetype.so.6 when
// the first of them is made. FreeType and the libraries it loads (libpng,
// zlib, brotli) draw only the scalable faces and the faces fontconfig
// finds; the main window's first paint at the usual scale draws with Wine's
// bitmap faces, which the renderer reads itself (linux_bitmap_font.h), and
// loading the five at every start cost about two milliseconds of it. The
// Debian package depends on the library all the same
// (cmake/linux_package.cmake).
#include <dlfcn.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include FT_WINFONTS_H

namespace {

// The library, loaded once; null where it is missing, and then
// FT_Init_FreeType fails and the renderer makes no other call.
void* Library() {
  static void* const library = dlopen("libfreetype.so.6", RTLD_LAZY | RTLD_LOCAL);
  return library;
}

// The library's own definition of `name` (not these forwarders, which the
// program does not export), as the header declares it.
template <typename Function>
Function* Bound(const char* name) {
  void* const library = Library();
  return library != nullptr ? reinterpret_cast<Function*>(dlsym(library, name)) : nullptr;
}

constexpr FT_Error kUnavailable = FT_Err_Unimplemented_Feature;

}  // namespace

FT_Error FT_Init_FreeType(FT_Library* library) {
  const auto f = Bound<decltype(FT_Init_FreeType)>("FT_Init_FreeType");
  return f != nullptr ? f(library) : kUnavailable;
}

FT_Error FT_Done_FreeType(FT_Library library) {
  const auto f = Bound<decltype(FT_Done_FreeType)>("FT_Done_FreeType");
  return f != nullptr ? f(library) : kUnavailable;
}

FT_Error FT_New_Face(FT_Library library, const char* path, FT_Long index, FT_Face* face) {
  const auto f = Bound<decltype(FT_New_Face)>("FT_New_Face");
  return f != nullptr ? f(library, path, index, face) : kUnavailable;
}

FT_Error FT_Done_Face(FT_Face face) {
  const auto f = Bound<decltype(FT_Done_Face)>("FT_Done_Face");
  return f != nullptr ? f(face) : kUnavailable;
}

FT_Error FT_Select_Size(FT_Face face, FT_Int strike) {
  const auto f = Bound<decltype(FT_Select_Size)>("FT_Select_Size");
  return f != nullptr ? f(face, strike) : kUnavailable;
}

FT_Error FT_Set_Pixel_Sizes(FT_Face face, FT_UInt width, FT_UInt height) {
  const auto f = Bound<decltype(FT_Set_Pixel_Sizes)>("FT_Set_Pixel_Sizes");
  return f != nullptr ? f(face, width, height) : kUnavailable;
}

FT_Error FT_Set_Charmap(FT_Face face, FT_CharMap charmap) {
  const auto f = Bound<decltype(FT_Set_Charmap)>("FT_Set_Charmap");
  return f != nullptr ? f(face, charmap) : kUnavailable;
}

FT_Error FT_Get_WinFNT_Header(FT_Face face, FT_WinFNT_HeaderRec* header) {
  const auto f = Bound<decltype(FT_Get_WinFNT_Header)>("FT_Get_WinFNT_Header");
  return f != nullptr ? f(face, header) : kUnavailable;
}

void* FT_Get_Sfnt_Table(FT_Face face, FT_Sfnt_Tag tag) {
  const auto f = Bound<decltype(FT_Get_Sfnt_Table)>("FT_Get_Sfnt_Table");
  return f != nullptr ? f(face, tag) : nullptr;
}

FT_UInt FT_Get_Char_Index(FT_Face face, FT_ULong code) {
  const auto f = Bound<decltype(FT_Get_Char_Index)>("FT_Get_Char_Index");
  return f != nullptr ? f(face, code) : 0;
}

FT_Error FT_Load_Glyph(FT_Face face, FT_UInt index, FT_Int32 flags) {
  const auto f = Bound<decltype(FT_Load_Glyph)>("FT_Load_Glyph");
  return f != nullptr ? f(face, index, flags) : kUnavailable;
}

FT_Error FT_Render_Glyph(FT_GlyphSlot slot, FT_Render_Mode mode) {
  const auto f = Bound<decltype(FT_Render_Glyph)>("FT_Render_Glyph");
  return f != nullptr ? f(slot, mode) : kUnavailable;
}

void FT_GlyphSlot_Embolden(FT_GlyphSlot slot) {
  if (const auto f = Bound<decltype(FT_GlyphSlot_Embolden)>("FT_GlyphSlot_Embolden")) f(slot);
}

FT_Error FT_Outline_EmboldenXY(FT_Outline* outline, FT_Pos x, FT_Pos y) {
  const auto f = Bound<decltype(FT_Outline_EmboldenXY)>("FT_Outline_EmboldenXY");
  return f != nullptr ? f(outline, x, y) : kUnavailable;
}
