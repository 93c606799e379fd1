// Runs the text probes (text_probe.h) in turns, RUNS starts each, the
// order rotating every round so that drift on a busy machine hits all
// alike, and prints for each the median and p90 of the time from spawn to
// painted window, the median time of the paint itself (from the first
// exposure; the text's share of the start), the median RSS and PSS at that
// moment, the shared objects it maps and the size of its binary.
// Usage: text_probe_run RUNS PROBE...
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "stats.h"

extern char** environ;

namespace {

struct Sample {
  double paint_ms = 0;
  double draw_ms = 0;
  double rss_mb = 0;
  double pss_mb = 0;
  int objects = 0;
};

long long NowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

// One start of a probe, or nothing when it failed.
bool RunOnce(const std::string& probe, Sample& sample) {
  int out[2];
  if (pipe(out) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<std::string> env_strings;
  for (char** e = environ; *e != nullptr; ++e) env_strings.emplace_back(*e);
  const long long t0 = NowNs();
  env_strings.push_back("TINTOVA_PROBE_T0_NS=" + std::to_string(t0));
  std::vector<char*> env;
  for (auto& s : env_strings) env.push_back(s.data());
  env.push_back(nullptr);
  std::string path = probe;
  char* argv[] = {path.data(), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, probe.c_str(), &actions, nullptr, argv, env.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  char buffer[256];
  ssize_t n = 0;
  while (spawned == 0 && (n = read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, n);
  close(out[0]);
  if (spawned != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  long long paint_us = 0;
  long long draw_us = 0;
  long rss = 0, pss = 0;
  if (std::sscanf(text.c_str(), "paint_us=%lld draw_us=%lld rss_kb=%ld pss_kb=%ld objects=%d",
                  &paint_us, &draw_us, &rss, &pss, &sample.objects) != 5) {
    return false;
  }
  sample.paint_ms = paint_us / 1000.0;
  sample.draw_ms = draw_us / 1000.0;
  sample.rss_mb = rss / 1024.0;
  sample.pss_mb = pss / 1024.0;
  return true;
}

std::string NameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: text_probe_run RUNS PROBE...\n");
    return 2;
  }
  const int runs = std::max(1, std::atoi(argv[1]));
  const std::vector<std::string> probes(argv + 2, argv + argc);
  std::map<std::string, std::vector<Sample>> samples;
  for (const auto& probe : probes) {
    Sample warm;
    if (!RunOnce(probe, warm)) {
      std::fprintf(stderr, "%s did not run\n", probe.c_str());
      return 1;
    }
  }
  for (int round = 0; round < runs; ++round) {
    for (std::size_t k = 0; k < probes.size(); ++k) {
      const auto& probe = probes[(k + static_cast<std::size_t>(round)) % probes.size()];
      Sample sample;
      if (!RunOnce(probe, sample)) {
        std::fprintf(stderr, "%s failed\n", probe.c_str());
        return 1;
      }
      samples[probe].push_back(sample);
    }
  }
  std::printf("%d starts each, after one warm-up start\n", runs);
  std::printf("%-20s %9s %9s %9s %8s %8s %8s %8s\n", "probe", "start ms", "p90 ms", "paint ms",
              "RSS MB", "PSS MB", "objects", "size KB");
  for (const auto& probe : probes) {
    std::vector<double> paint, draw, rss, pss;
    for (const Sample& s : samples[probe]) {
      paint.push_back(s.paint_ms);
      draw.push_back(s.draw_ms);
      rss.push_back(s.rss_mb);
      pss.push_back(s.pss_mb);
    }
    struct stat info {};
    stat(probe.c_str(), &info);
    std::printf("%-20s %9.2f %9.2f %9.2f %8.2f %8.2f %8d %8.1f\n", NameOf(probe).c_str(),
                bench::Median(paint), bench::Quantile(paint, 0.9), bench::Median(draw),
                bench::Median(rss), bench::Median(pss), samples[probe].front().objects,
                info.st_size / 1024.0);
  }
  return 0;
}
