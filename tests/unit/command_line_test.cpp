// The native program's command line: what each argument list asks for, and
// where the answer goes with which exit status.
#include "window/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using tintova::Request;

// One row of the parse table: the arguments after the program name, and the request
// ParseCommandLine must return for them.
struct ParseCase {
  std::vector<std::string_view> arguments;
  Request expected;
};

// The table has the first argument decide, by exact match only: a different case, an attached
// value, a prefix, a lone dash, an empty string or a file name give kUnknown. Later arguments
// never change the answer, so {"--help", "--bogus"} is kHelp.
TEST(CommandLine, TheFirstArgumentDecides) {
  const ParseCase cases[] = {
      {{}, Request::kRun},
      {{"--help"}, Request::kHelp},
      {{"-h"}, Request::kHelp},
      {{"--version"}, Request::kVersion},
      {{"--version", "--help"}, Request::kVersion},
      {{"--help", "--bogus"}, Request::kHelp},
      {{"--bogus", "--help"}, Request::kUnknown},
      {{"--Help"}, Request::kUnknown},
      {{"--help=yes"}, Request::kUnknown},
      {{"--vers"}, Request::kUnknown},
      {{"-"}, Request::kUnknown},
      {{""}, Request::kUnknown},
      {{"picture.png"}, Request::kUnknown},
  };
  for (const auto& c : cases) {
    std::string shown;
    // Brackets each argument, so an empty one still shows as [] in a failure message.
    for (const auto argument : c.arguments) shown += "[" + std::string(argument) + "]";
    EXPECT_EQ(tintova::ParseCommandLine(c.arguments), c.expected) << shown;
  }
}

// A stream in a temporary file, read back whole.
struct Capture {
  std::unique_ptr<std::FILE, decltype(&std::fclose)> file{std::tmpfile(), &std::fclose};
  std::string Text() {
    std::string text;
    // AnswerCommandLine's writes leave the position at the end, so reading must start over from
    // the beginning.
    std::rewind(file.get());
    for (int c; (c = std::fgetc(file.get())) != EOF;) text += static_cast<char>(c);
    return text;
  }
};

struct AnswerCase {
  std::vector<std::string_view> arguments;
  // nullopt expects no exit status, as for an empty list, which asks to run.
  std::optional<int> status;
  std::string out_starts;  // empty: nothing written
  std::string err_starts;
};

TEST(CommandLine, AnswersOnTheRightStreamWithItsStatus) {
  // The --help answer on out is this line; on err it follows the unknown-option message and a
  // blank line.
  const std::string usage = "Usage: tintova [--help | --version]\n";
  const AnswerCase cases[] = {
      {{}, std::nullopt, "", ""},
      {{"--version"}, 0, "tintova 1.", ""},
      {{"--help"}, 0, usage, ""},
      {{"--colour"}, tintova::kUsageError, "", "tintova: unknown option '--colour'\n\n" + usage},
  };
  for (const auto& c : cases) {
    Capture out, err;
    ASSERT_TRUE(out.file && err.file);
    // Failures are labelled by the first argument, or "(none)" when the list is empty.
    const std::string first(c.arguments.empty() ? "(none)" : c.arguments.front());
    EXPECT_EQ(tintova::AnswerCommandLine(c.arguments, out.file.get(), err.file.get()), c.status)
        << first;
    const std::string out_text = out.Text(), err_text = err.Text();
    EXPECT_EQ(out_text.substr(0, c.out_starts.size()), c.out_starts) << first;
    // A prefix of "" matches any text, so this check is what makes an empty expectation mean
    // nothing was written.
    EXPECT_EQ(out_text.empty(), c.out_starts.empty()) << first << ": " << out_text;
    EXPECT_EQ(err_text.substr(0, c.err_starts.size()), c.err_starts) << first;
    EXPECT_EQ(err_text.empty(), c.err_starts.empty()) << first << ": " << err_text;
  }
}

TEST(CommandLine, AnAnswerThatCannotBeWrittenFails) {
  // Every write to /dev/full fails, so the help text cannot be written and the answer must be
  // status 1.
  std::unique_ptr<std::FILE, decltype(&std::fclose)> full(std::fopen("/dev/full", "w"),
                                                          &std::fclose);
  ASSERT_TRUE(full);
  const std::vector<std::string_view> help = {"--help"};
  EXPECT_EQ(tintova::AnswerCommandLine(help, full.get(), stderr), 1);
}

}  // namespace
