// What Wine shows for the colours and texts of Tintova's window, measured once from Wine itself
// in a fresh prefix of the test desktop: the system colours as syscolors.exe reports them and
// the ink of each text as textink.exe draws it. The native program is judged against these
// figures, not against its own palette and renderer; the end-to-end tests under Wine check
// that Wine still reports them (WineReferenceTest).
#pragma once

#include <cstdint>
#include <string_view>

namespace e2e::wine_reference {

// A system colour of a fresh prefix: its GetSysColor index, its name in the registry's
// "Control Panel\Colors", and its value as 0xRRGGBB.
struct Colour {
  int index;
  std::string_view registry_name;
  std::uint32_t rgb;
};

inline constexpr Colour kColours[] = {
    {2, "ActiveTitle", 0x3296FA},        {3, "InactiveTitle", 0x808080},
    {8, "WindowText", 0x000000},         {9, "TitleText", 0x000000},
    {15, "ButtonFace", 0xF5F5F5},        {16, "ButtonShadow", 0xA6A6A6},
    {19, "InactiveTitleText", 0xC8C8C8}, {20, "ButtonHilight", 0xFFFFFF},
};

// Where the ink of a text falls when Wine's GDI draws it black on white at (0, 0), as textink.exe
// prints it: the inclusive pixel box and the amount of ink in 255ths of a fully inked pixel.
struct TextInk {
  int dpi;  // the scale whose layout uses this font
  std::string_view face;
  int height;
  bool bold;
  std::string_view text;
  int left, top, right, bottom;
  long weight;
};

// The fonts of each scale as the window uses them (charset and pitch follow from the face: the
// form's face with the default charset, the hex face fixed-pitch with ANSI, Marlett symbols);
// the prompt also in the smaller sizes that the window tries when it does not fit.
inline constexpr TextInk kTextInks[] = {
    {96, "MS Sans Serif", -11, true, "Tintova", 1, 2, 42, 10, 37485},
    {96, "MS Sans Serif", -11, false, "Tintova", 1, 2, 35, 10, 21165},
    {96, "Fixedsys", -12, false, "000000", 1, 3, 46, 11, 61200},
    {96, "MS Sans Serif", -11, false, "0, 0, 0", 1, 2, 29, 11, 16830},
    {96, "Marlett", -9, false, "s", 1, 3, 6, 7, 814},
    {96, "Marlett", -9, false, "n", 1, 1, 7, 7, 6506},
    {96, "Marlett", -9, false, "0", 1, 6, 5, 7, 788},
    {96, "Marlett", -9, false, "r", 1, 1, 7, 7, 3351},
    {96, "MS Sans Serif", -11, false, "Drag! ->", 1, 2, 36, 12, 20655},
    {120, "Tahoma", -14, true, "Tintova", 0, 2, 54, 13, 44393},
    {120, "Tahoma", -14, false, "Tintova", 0, 3, 47, 13, 31110},
    {120, "Lucida Console", -15, false, "000000", 1, 3, 52, 13, 42336},
    {120, "Tahoma", -14, false, "0, 0, 0", 1, 4, 38, 15, 20655},
    {120, "Marlett", -11, false, "s", 2, 4, 7, 9, 1412},
    {120, "Marlett", -11, false, "n", 1, 2, 9, 8, 10233},
    {120, "Marlett", -11, false, "0", 1, 8, 6, 9, 1093},
    {120, "Marlett", -11, false, "r", 2, 2, 8, 8, 5071},
    {120, "Tahoma", -14, false, "Drag! ->", 1, 4, 54, 16, 31875},
    {120, "Tahoma", -13, false, "Drag! ->", 0, 4, 47, 15, 26520},
    {144, "Tahoma", -17, true, "Tintova", 1, 2, 65, 16, 73423},
    {144, "Tahoma", -17, false, "Tintova", 1, 3, 58, 16, 45009},
    {144, "Lucida Console", -18, false, "000000", 1, 4, 64, 16, 72588},
    {144, "Tahoma", -17, false, "0, 0, 0", 1, 4, 46, 18, 28235},
    {144, "Marlett", -14, false, "s", 2, 5, 10, 12, 2539},
    {144, "Marlett", -14, false, "n", 2, 2, 11, 11, 16756},
    {144, "Marlett", -14, false, "0", 1, 10, 8, 12, 2335},
    {144, "Marlett", -14, false, "r", 2, 2, 11, 11, 7992},
    {144, "Tahoma", -17, false, "Drag! ->", 1, 4, 65, 20, 43990},
    {144, "Tahoma", -16, false, "Drag! ->", 0, 4, 58, 18, 34935},
    {192, "Tahoma", -22, true, "Tintova", 1, 5, 80, 21, 123119},
    {192, "Tahoma", -22, false, "Tintova", 1, 6, 73, 21, 78321},
    {192, "Lucida Console", -24, false, "000000", 1, 4, 82, 21, 125082},
    {192, "Tahoma", -22, false, "0, 0, 0", 1, 6, 62, 24, 50325},
    {192, "Marlett", -18, false, "s", 3, 6, 13, 15, 4793},
    {192, "Marlett", -18, false, "n", 2, 3, 15, 14, 27870},
    {192, "Marlett", -18, false, "0", 2, 13, 11, 15, 3794},
    {192, "Marlett", -18, false, "r", 3, 3, 14, 14, 16114},
    {192, "Tahoma", -22, false, "Drag! ->", 2, 6, 83, 25, 74759},
    {192, "Tahoma", -21, false, "Drag! ->", 2, 5, 80, 24, 72439},
    {192, "Tahoma", -20, false, "Drag! ->", 1, 6, 74, 23, 58577},
};

}  // namespace e2e::wine_reference
