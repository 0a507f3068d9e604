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
#include "engine/prefs/impl/prefs_file.hpp"
#include "engine/prefs/prefs.hpp"
#include "support/scoped_prefs.hpp"

namespace np {
namespace {
namespace fs = std::filesystem;
using Stage = prefs_file::Stage;

constexpr int kRandomKills = 200;
constexpr int kKillsPerStage = 10;
constexpr int kKeys = 8;
constexpr int kStageReport = 1 << 30;  // reports from here up: "stopped at stage (report - kStageReport)"

// What the writer stores in generation `gen`: every key changes, and the file's length too.
int KeyValue(int gen, int key) { return gen * 1000 + key; }
std::string TextValue(int gen) { return std::string(64 + (gen * 7919) % 2000, static_cast<char>('a' + gen % 26)); }

void Report(int fd, int value) {
  if (::write(fd, &value, sizeof value) != sizeof value) ::_exit(2);
}

// Answers the next report, or -1 once the writer is gone and the pipe is empty.
int NextReport(int fd) {
  int value = 0;
  size_t got = 0;
  while (got < sizeof value) {
    const ssize_t n = ::read(fd, reinterpret_cast<char*>(&value) + got, sizeof value - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    got += static_cast<size_t>(n);
  }
  return value;
}

// ---- The writer process ----

int gReportFd = -1, gGen = 0, gStopGen = -1, gStopStage = -1;

void StopAtStage(Stage stage) {
  if (gGen != gStopGen || static_cast<int>(stage) != gStopStage) return;
  Report(gReportFd, kStageReport + gStopStage);
  for (;;) ::pause();  // until killed
}

// Reports the generation it found, then saves one generation after another, reporting each after
// its save returned. With a stage, it stops there inside its (stopAfter + 1)-th save.
[[noreturn]] void RunWriter(const std::string& path, int fd, int stopAfter, int stopStage) {
  gReportFd = fd;
  Prefs::Open(path);
  Prefs& p = Prefs::Get();
  gGen = p.GetInt("gen", 0);
  Report(fd, gGen);
  if (stopStage >= 0) {
    gStopGen = gGen + stopAfter + 1;
    gStopStage = stopStage;
    prefs_file::SetStageHook(StopAtStage);
  }
  for (int i = 0; i < 100000; ++i) {
    ++gGen;
    p.SetInt("gen", gGen);
    for (int k = 0; k < kKeys; ++k) p.SetInt("k" + std::to_string(k), KeyValue(gGen, k));
    p.SetString("text", TextValue(gGen));
    p.Save();
    if (p.dirty()) ::_exit(3);
    Report(fd, gGen);
  }
  ::_exit(0);
}

// ---- The test ----

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class PrefsCrash : public ::testing::Test {
 protected:
  PrefsCrash() {
    Log::SetEcho(false);
    Log::Clear();
  }
  ~PrefsCrash() override { Log::SetEcho(true); }

  void Start(int stopAfter = 0, int stopStage = -1) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    writer_ = ::fork();
    ASSERT_GE(writer_, 0);
    if (writer_ == 0) {
      ::close(fds[0]);
      RunWriter(store_.path(), fds[1], stopAfter, stopStage);
    }
    ::close(fds[1]);
    fd_ = fds[0];
    last_ = NextReport(fd_);
    ASSERT_EQ(last_, fileGen_) << "the writer reads what the last one left";
  }

  // Kills the writer and drains the saves it reported before dying.
  void Kill() {
    ::kill(writer_, SIGKILL);
    int status = 0;
    ::waitpid(writer_, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed with status " << WEXITSTATUS(status);
    for (int r; (r = NextReport(fd_)) >= 0;)
      if (r < kStageReport) last_ = r;
    ::close(fd_);
  }

  // The file must parse and hold one whole generation, among those allowed.
  void CheckFile(int lowest, int highest) {
    ASSERT_TRUE(nlohmann::json::accept(ReadText(store_.path()))) << "the file does not parse";
    Prefs::Open(store_.path());
    Prefs& p = Prefs::Get();
    const int gen = p.GetInt("gen", -1);
    ASSERT_TRUE(gen >= lowest && gen <= highest) << "file holds " << gen << ", expected " << lowest << ".." << highest;
    for (int k = 0; k < kKeys; ++k) ASSERT_EQ(p.GetInt("k" + std::to_string(k), -1), KeyValue(gen, k)) << "key " << k;
    ASSERT_EQ(p.GetString("text"), TextValue(gen));
    fileGen_ = gen;
  }

  // The kills test what a process leaves behind, not the disk; a memory file system keeps the
  // hundreds of fsyncs from making the test as slow as the busiest disk.
  test::ScopedPrefs store_{::access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm") : fs::temp_directory_path()};
  std::mt19937 rng_{0x9a5};
  pid_t writer_ = -1;
  int fd_ = -1;
  int last_ = 0;     // the last generation the writer reported saved
  int fileGen_ = 0;  // the generation the file holds
};

TEST_F(PrefsCrash, AWriterKilledAtAnyMomentLeavesEveryKeyOldOrNew) {
  Prefs& p = Prefs::Get();  // generation 0, so that there is an old file from the first kill on
  p.SetInt("gen", 0);
  for (int k = 0; k < kKeys; ++k) p.SetInt("k" + std::to_string(k), KeyValue(0, k));
  p.SetString("text", TextValue(0));
  p.Save();

  // First at each step of a save, stopped there: before the rename the old file stays whole,
  // after it the new one is complete.
  for (Stage stage : {Stage::TempOpened, Stage::TempWritten, Stage::TempSynced, Stage::Renamed}) {
    for (int i = 0; i < kKillsPerStage; ++i) {
      SCOPED_TRACE("stage " + std::to_string(static_cast<int>(stage)) + ", kill " + std::to_string(i));
      ASSERT_NO_FATAL_FAILURE(Start(static_cast<int>(rng_() % 3), static_cast<int>(stage)));
      int report;
      while ((report = NextReport(fd_)) >= 0 && report < kStageReport) last_ = report;
      ASSERT_EQ(report, kStageReport + static_cast<int>(stage)) << "the writer did not reach the stage";
      ASSERT_NO_FATAL_FAILURE(Kill());
      const int expected = stage == Stage::Renamed ? last_ + 1 : last_;
      ASSERT_NO_FATAL_FAILURE(CheckFile(expected, expected));
    }
  }

  // Then at random moments of a running writer, spread over the length of one save.
  using Clock = std::chrono::steady_clock;
  double saveMicros = 500;  // running estimate of one save
  for (int round = 0; round < kRandomKills; ++round) {
    SCOPED_TRACE("random kill " + std::to_string(round));
    ASSERT_NO_FATAL_FAILURE(Start());
    const int waitFor = 1 + static_cast<int>(rng_() % 3);
    auto previous = Clock::now();
    for (int saves = 0; saves < waitFor; ++saves) {
      last_ = NextReport(fd_);
      ASSERT_GT(last_, 0) << "the writer stopped by itself";
      const auto now = Clock::now();
      if (saves > 0)
        saveMicros = 0.8 * saveMicros + 0.2 * std::chrono::duration<double, std::micro>(now - previous).count();
      previous = now;
    }
    const auto delay = std::uniform_real_distribution<>(0, 1.5)(rng_) * saveMicros;
    const auto killAt = Clock::now() + std::chrono::microseconds(static_cast<long>(delay));
    while (Clock::now() < killAt) {
    }
    ASSERT_NO_FATAL_FAILURE(Kill());
    ASSERT_NO_FATAL_FAILURE(CheckFile(last_, last_ + 1));
  }

  EXPECT_TRUE(Log::Entries().empty()) << Log::Entries().front().message;
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(store_.dir())) files.push_back(e.path().filename().string());
  EXPECT_EQ(files, std::vector<std::string>{"prefs.json"}) << "no damaged file, and stale temporary files are gone";
}

}  // namespace
}  // namespace np
