// A writer killed at any moment of a save leaves the old or the new file, never a torn one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "engine/core/log.hpp"
#include "engine/prefs/prefs.hpp"
#include "support/scoped_prefs.hpp"

namespace np {
namespace {

constexpr int kKills = 200;
constexpr int kKeys = 8;

// What the writer stores in generation `gen`: every key changes, and the file's length too.
int KeyValue(int gen, int key) { return gen * 1000 + key; }
std::string TextValue(int gen) { return std::string(64 + (gen * 7919) % 30000, static_cast<char>('a' + gen % 26)); }

void Report(int fd, int gen) {
  if (::write(fd, &gen, sizeof gen) != sizeof gen) ::_exit(2);
}

// Answers the next report, or -1 once the writer is gone and the pipe is empty.
int NextReport(int fd) {
  int gen = 0;
  size_t got = 0;
  while (got < sizeof gen) {
    const ssize_t n = ::read(fd, reinterpret_cast<char*>(&gen) + got, sizeof gen - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    got += static_cast<size_t>(n);
  }
  return gen;
}

// The writer process: reports the generation it found, then saves one generation after another,
// reporting each after its save returned.
[[noreturn]] void RunWriter(const std::string& path, int fd) {
  Prefs::Open(path);
  Prefs& p = Prefs::Get();
  int gen = p.GetInt("gen", 0);
  Report(fd, gen);
  for (int i = 0; i < 100000; ++i) {
    ++gen;
    p.SetInt("gen", gen);
    for (int k = 0; k < kKeys; ++k) p.SetInt("k" + std::to_string(k), KeyValue(gen, k));
    p.SetString("text", TextValue(gen));
    p.Save();
    if (p.dirty()) ::_exit(3);
    Report(fd, gen);
  }
  ::_exit(0);
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(PrefsCrash, AWriterKilledAtRandomMomentsLeavesEveryKeyOldOrNew) {
  Log::SetEcho(false);
  Log::Clear();
  test::ScopedPrefs store;
  std::mt19937 rng(0x9a5);
  using Clock = std::chrono::steady_clock;
  double saveMicros = 2000;  // running estimate of one save, to spread the kills over it
  int fileGen = 0;
  int killedWhileSaving = 0;

  for (int round = 0; round < kKills; ++round) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      ::close(fds[0]);
      RunWriter(store.path(), fds[1]);
    }
    ::close(fds[1]);

    ASSERT_EQ(NextReport(fds[0]), fileGen) << "the writer reads what the last one left, round " << round;
    // Let it finish a few saves, then kill it somewhere inside one of the next.
    const int waitFor = 1 + static_cast<int>(rng() % 3);
    int last = fileGen;
    auto previous = Clock::now();
    while (last < fileGen + waitFor) {
      last = NextReport(fds[0]);
      ASSERT_GT(last, 0) << "the writer stopped by itself, round " << round;
      const auto now = Clock::now();
      saveMicros = 0.8 * saveMicros + 0.2 * std::chrono::duration<double, std::micro>(now - previous).count();
      previous = now;
    }
    const auto killAt = Clock::now() + std::chrono::microseconds(
                                           static_cast<long>(std::uniform_real_distribution<>(0, 1.5)(rng) * saveMicros));
    while (Clock::now() < killAt) {
    }
    ::kill(writer, SIGKILL);
    int status = 0;
    ::waitpid(writer, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed with status " << WEXITSTATUS(status);
    for (int r; (r = NextReport(fds[0])) >= 0;) last = r;  // saves it finished before dying
    ::close(fds[0]);

    const bool tempLeft = std::filesystem::exists(store.path() + ".tmp-" + std::to_string(writer));
    const std::string text = ReadText(store.path());
    ASSERT_TRUE(nlohmann::json::accept(text)) << "round " << round << ": the file does not parse";
    Prefs::Open(store.path());
    Prefs& p = Prefs::Get();
    const int gen = p.GetInt("gen", -1);
    ASSERT_TRUE(gen == last || gen == last + 1) << "round " << round << ": file holds " << gen << ", writer saved " << last;
    killedWhileSaving += gen == last + 1 || tempLeft;
    for (int k = 0; k < kKeys; ++k)
      ASSERT_EQ(p.GetInt("k" + std::to_string(k), -1), KeyValue(gen, k)) << "round " << round << ", key " << k;
    ASSERT_EQ(p.GetString("text"), TextValue(gen)) << "round " << round;
    fileGen = gen;
  }
  EXPECT_EQ(Log::Entries().size(), 0u) << Log::Entries().front().message;
  // The kills must have landed inside saves for the test to mean anything.
  EXPECT_GT(killedWhileSaving, kKills / 10);
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(store.dir())) files.push_back(e.path().filename().string());
  EXPECT_EQ(files, std::vector<std::string>{"prefs.json"}) << "stale temporary files are cleaned up";
  Log::SetEcho(true);
}

}  // namespace
}  // namespace np
