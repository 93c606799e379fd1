// The fontconfig calls of the text renderer, bound to libfontconfig.so.1
// when the first of them is made. Fontconfig (and expat, which it loads)
// finds only faces that are not among Wine's font files, which at the
// usual scale is none: loading and relocating both at every start cost
// more than a millisecond of it. The Debian package depends on the library
// all the same (cmake/linux_package.cmake).
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>

namespace {

// The library, loaded once; null where it is missing, and then fontconfig
// finds nothing (FcInitLoadConfigAndFonts gives no configuration, and the
// renderer makes no other call without one).
void* Library() {
  static void* const library = dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_LOCAL);
  return library;
}

// The library's own definition of `name` (not these forwarders, which the
// program does not export), as the header declares it.
template <typename Function>
Function* Bound(const char* name) {
  void* const library = Library();
  return library != nullptr ? reinterpret_cast<Function*>(dlsym(library, name)) : nullptr;
}

}  // namespace

FcConfig* FcInitLoadConfigAndFonts() {
  const auto f = Bound<decltype(FcInitLoadConfigAndFonts)>("FcInitLoadConfigAndFonts");
  return f != nullptr ? f() : nullptr;
}

void FcConfigDestroy(FcConfig* config) {
  if (const auto f = Bound<decltype(FcConfigDestroy)>("FcConfigDestroy")) f(config);
}

FcBool FcConfigSubstitute(FcConfig* config, FcPattern* pattern, FcMatchKind kind) {
  const auto f = Bound<decltype(FcConfigSubstitute)>("FcConfigSubstitute");
  return f != nullptr ? f(config, pattern, kind) : FcFalse;
}

void FcDefaultSubstitute(FcPattern* pattern) {
  if (const auto f = Bound<decltype(FcDefaultSubstitute)>("FcDefaultSubstitute")) f(pattern);
}

FcPattern* FcFontMatch(FcConfig* config, FcPattern* pattern, FcResult* result) {
  const auto f = Bound<decltype(FcFontMatch)>("FcFontMatch");
  return f != nullptr ? f(config, pattern, result) : nullptr;
}

FcPattern* FcPatternCreate() {
  const auto f = Bound<decltype(FcPatternCreate)>("FcPatternCreate");
  return f != nullptr ? f() : nullptr;
}

void FcPatternDestroy(FcPattern* pattern) {
  if (const auto f = Bound<decltype(FcPatternDestroy)>("FcPatternDestroy")) f(pattern);
}

FcBool FcPatternAddString(FcPattern* pattern, const char* object, const FcChar8* value) {
  const auto f = Bound<decltype(FcPatternAddString)>("FcPatternAddString");
  return f != nullptr ? f(pattern, object, value) : FcFalse;
}

FcBool FcPatternAddInteger(FcPattern* pattern, const char* object, int value) {
  const auto f = Bound<decltype(FcPatternAddInteger)>("FcPatternAddInteger");
  return f != nullptr ? f(pattern, object, value) : FcFalse;
}

FcBool FcPatternAddDouble(FcPattern* pattern, const char* object, double value) {
  const auto f = Bound<decltype(FcPatternAddDouble)>("FcPatternAddDouble");
  return f != nullptr ? f(pattern, object, value) : FcFalse;
}

FcResult FcPatternGetString(const FcPattern* pattern, const char* object, int id, FcChar8** s) {
  const auto f = Bound<decltype(FcPatternGetString)>("FcPatternGetString");
  return f != nullptr ? f(pattern, object, id, s) : FcResultNoMatch;
}

FcResult FcPatternGetInteger(const FcPattern* pattern, const char* object, int id, int* i) {
  const auto f = Bound<decltype(FcPatternGetInteger)>("FcPatternGetInteger");
  return f != nullptr ? f(pattern, object, id, i) : FcResultNoMatch;
}

FcResult FcPatternGetBool(const FcPattern* pattern, const char* object, int id, FcBool* b) {
  const auto f = Bound<decltype(FcPatternGetBool)>("FcPatternGetBool");
  return f != nullptr ? f(pattern, object, id, b) : FcResultNoMatch;
}
