// The figures that the native program is judged against (wine_reference.h) are Wine's: the test
// prefix reports these colours and draws these texts so. They run under Wine only; a prefix with
// another theme or other fonts than the test desktop's makes them fail, and the figures must be
// measured again.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "e2e/program.h"
#include "e2e/wine_reference.h"

namespace e2e {
namespace {

class WineReferenceTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!UnderWine()) GTEST_SKIP() << "Wine's figures are measured under Wine";
  }
};

TEST_F(WineReferenceTest, PrefixReportsTheReferenceColours) {
  std::istringstream lines(RunHelper("syscolors"));
  std::map<int, std::string> reported;
  int index = 0;
  std::string hex;
  while (lines >> index >> hex) reported[index] = hex;
  for (const auto& colour : wine_reference::kColours) {
    SCOPED_TRACE(colour.registry_name);
    ASSERT_TRUE(reported.count(colour.index)) << "syscolors.exe did not report it";
    char expected[8];
    std::snprintf(expected, sizeof expected, "%06X", colour.rgb);
    EXPECT_EQ(reported[colour.index], expected);
  }
}

TEST_F(WineReferenceTest, PrefixDrawsTheReferenceTextInk) {
  int measured = 0;
  for (const auto& m : wine_reference::kTextInks) {
    if (m.dpi != TestDpi()) continue;
    const std::string face(m.face);
    const std::string text(m.text);
    SCOPED_TRACE(face + " " + std::to_string(m.height) + (m.bold ? " bold" : "") + " \"" + text +
                 "\"");
    const bool fixed_pitch = face == "Lucida Console";
    const int charset = face == "Marlett" ? 2 : (face == "Fixedsys" || fixed_pitch) ? 0 : 1;
    std::istringstream out(
        RunHelper("textink", {face, std::to_string(m.height), m.bold ? "1" : "0",
                              fixed_pitch ? "1" : "0", std::to_string(charset), text}));
    std::ostringstream drawn;
    std::string word;
    while (out >> word) drawn << word << " ";
    std::ostringstream expected;
    expected << m.left << " " << m.top << " " << m.right << " " << m.bottom << " " << m.weight
             << " ";
    EXPECT_EQ(drawn.str(), expected.str()) << "(left top right bottom ink)";
    ++measured;
  }
  EXPECT_GT(measured, 0) << "no figures for " << TestDpi() << " DPI";
}

}  // namespace
}  // namespace e2e
