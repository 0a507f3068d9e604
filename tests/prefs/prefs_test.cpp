/*
 * Checks the preference store against real files: values coming back after a restart, the
 * automatic flush, and what happens to damaged, blocked or foreign files. A typical test changes
 * values through the process-wide Prefs, then saves, restarts the store or steps the world, and
 * looks at the reopened values, the raw JSON, the folder listing and the log. Prefs and Log are
 * shared state, so tests clear the log just before the step whose messages they look for. The lock
 * test also forks a second process and orders the two with pipes.
 */
#include "engine/prefs/prefs.hpp"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "engine/prefs/impl/prefs_file.hpp"
#include "support/scoped_prefs.hpp"
#include "support/test_world.hpp"

namespace np {
namespace {
namespace fs = std::filesystem;

// Binary mode keeps every byte as stored. A file that cannot be opened also gives an empty string,
// so callers that care check for existence separately.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The temporary stream closes at the end of the statement, so the text is in the file before the
// caller opens it. Existing content is replaced.
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Directory iteration has no defined order; sorting lets tests compare the whole listing with a
// fixed vector.
std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class PrefsTest : public test::WorldTest {
 protected:
  // A member of the derived fixture, so it is destroyed before the world in the base class.
  test::ScopedPrefs store;
  // Asks for the instance at each use rather than keeping a reference, because the tests open,
  // close and restart the store in between.
  Prefs& prefs() { return Prefs::Get(); }
};

// ---- Values and the file -------------------------------------------------------------------

TEST_F(PrefsTest, EveryValueComesBackExactlyAfterARestart) {
  // Three ways of not being UTF-8: bytes that never occur in it (ff, fe), an overlong form (c0 80)
  // and a three-byte sequence cut after two (e2 82). JSON text cannot carry these as they are.
  const std::string invalidUtf8 = "\xff\xfe\xc0\x80 half \xe2\x82";
  // The explicit length matters: built from the bare literal, the string would end at the zero
  // byte and hold just "a".
  const std::string withNul("a\0b", 3);
  struct Case {
    std::string key;
    std::variant<int, float, std::string> value;
  };
  const std::vector<Case> cases = {
      {"saved_day", 3},
      {"min", INT_MIN},
      {"max", INT_MAX},
      {"zero", 0},
      {"half", 0.5f},
      {"whole float", 3.0f},  // stays a float, not an int
      {"negative zero", -0.0f},
      {"tiny", FLT_TRUE_MIN},
      {"huge", FLT_MAX},
      {"nan", std::nanf("")},
      {"inf", HUGE_VALF},
      {"-inf", -HUGE_VALF},
      {"rbl", std::string("k3x9")},
      {"empty text", std::string()},
      {"", std::string("empty key")},
      {"quotes \" and \\ backslash\n\ttabs", std::string("{\"values\": 1}\r\n")},
      {"язык 言語 🐈", std::string("Ünïcödé 🐾")},
      {withNul, withNul},
      {invalidUtf8, invalidUtf8},
      {"int under bad key \xff", 7},
      {"long", std::string(100000, 'x')},
  };
  // The variant's held type picks the setter, so each case is stored as exactly the kind it is
  // compared as later.
  for (const auto& c : cases) std::visit([&](const auto& v) {
      using T = std::decay_t<decltype(v)>;
      // The branches must be if constexpr: with a plain if, every branch would be compiled for
      // every type, and passing a string to SetInt does not compile.
      if constexpr (std::is_same_v<T, int>) prefs().SetInt(c.key, v);
      else if constexpr (std::is_same_v<T, float>) prefs().SetFloat(c.key, v);
      else prefs().SetString(c.key, v);
    }, c.value);
  prefs().Save();
  // A failed save leaves the store dirty, so this also shows that the write went through.
  EXPECT_FALSE(prefs().dirty());

  Prefs& back = store.Restart();
  for (const auto& c : cases) {
    // By default dump throws on invalid UTF-8, which some of these keys contain; the replace
    // handler prints a substitute character instead.
    SCOPED_TRACE("key " + nlohmann::json(c.key).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    ASSERT_TRUE(back.HasKey(c.key));
    if (auto* i = std::get_if<int>(&c.value)) {
      // None of the integers stored above is -1, so a default answered by mistake cannot pass for
      // the value.
      EXPECT_EQ(back.GetInt(c.key, -1), *i);
    }
    if (auto* f = std::get_if<float>(&c.value)) {
      const float got = back.GetFloat(c.key, 42);
      // Compared byte by byte, because == would fail for an intact NaN and would accept 0.0 in
      // place of -0.0.
      EXPECT_EQ(std::memcmp(&got, f, sizeof got), 0) << got << " != " << *f;
    }
    if (auto* s = std::get_if<std::string>(&c.value)) {
      EXPECT_EQ(back.GetString(c.key, "default"), *s);
    }
  }
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(Log::Entries().empty()) << Log::Entries().front().message;

  // Plain keys stay readable in the file itself.
  const auto doc = nlohmann::json::parse(ReadText(store.path()));
  EXPECT_EQ(doc["values"]["saved_day"], 3);
  EXPECT_EQ(doc["values"]["rbl"], "k3x9");
  // The parser calls a number a float only if its text has a fraction or an exponent, so 3.0f must
  // be written as 3.0 and not 3. Otherwise it would come back as an int.
  EXPECT_TRUE(doc["values"]["whole float"].is_number_float());
}

// Kinds are strict in both directions: the int 5 is not widened to 5.0, and the text "7" is not
// parsed as a number.
TEST_F(PrefsTest, AValueOfAnotherKindAnswersTheDefault) {
  prefs().SetInt("i", 5);
  prefs().SetFloat("f", 2.5f);
  prefs().SetString("s", "7");
  EXPECT_EQ(prefs().GetInt("f", -1), -1);
  EXPECT_EQ(prefs().GetInt("s", -1), -1);
  EXPECT_EQ(prefs().GetFloat("i", -1), -1);
  EXPECT_EQ(prefs().GetFloat("s", -1), -1);
  EXPECT_EQ(prefs().GetString("i", "d"), "d");
  EXPECT_EQ(prefs().GetString("f", "d"), "d");
  EXPECT_EQ(prefs().GetInt("absent", 43), 43);
  EXPECT_EQ(prefs().GetInt("absent"), 0);
  EXPECT_EQ(prefs().GetString("absent"), "");
  // Storing another kind replaces the value.
  prefs().SetString("i", "text now");
  // A key holds one value of one kind; the old int must not survive beside the new text.
  EXPECT_EQ(prefs().GetInt("i", -1), -1);
  EXPECT_EQ(prefs().GetString("i"), "text now");
}

TEST_F(PrefsTest, DeletionsLastAcrossARestart) {
  prefs().SetInt("keep", 1);
  prefs().SetInt("drop", 2);
  prefs().Save();
  prefs().DeleteKey("drop");
  EXPECT_FALSE(prefs().HasKey("drop"));
  // No Save comes before this, so the restart itself has to write the pending deletion; the same
  // goes for DeleteAll below.
  Prefs& back = store.Restart();
  EXPECT_TRUE(back.HasKey("keep"));
  EXPECT_FALSE(back.HasKey("drop"));
  back.DeleteAll();
  EXPECT_FALSE(back.HasKey("keep"));
  EXPECT_FALSE(store.Restart().HasKey("keep"));
}

// The file is removed after a save, so its reappearance shows that a later Save wrote something.
TEST_F(PrefsTest, SaveWritesOnlyWhenSomethingChanged) {
  prefs().Save();
  EXPECT_FALSE(fs::exists(store.path())) << "nothing was ever set";
  prefs().SetInt("music_volume", 80);
  EXPECT_TRUE(prefs().dirty());
  prefs().Save();
  fs::remove(store.path());

  prefs().SetInt("music_volume", 80);  // the same value again
  prefs().DeleteKey("absent");
  // The first NaN is a real change, so the Save below writes a file, which is removed again.
  // Storing NaN a second time must count as no change, although NaN compares unequal to itself; a
  // plain != would leave the store dirty for good.
  prefs().SetFloat("nan", std::nanf(""));
  prefs().Save();
  fs::remove(store.path());
  prefs().SetFloat("nan", std::nanf(""));
  EXPECT_FALSE(prefs().dirty());
  prefs().Save();
  EXPECT_FALSE(fs::exists(store.path()));

  prefs().SetInt("music_volume", 81);
  prefs().Save();
  EXPECT_EQ(store.Restart().GetInt("music_volume"), 81);
}

TEST_F(PrefsTest, OpeningAnotherFileSavesThePendingChangesFirst) {
  prefs().SetInt("lang", 30);
  const std::string other = store.dir() + "/other/prefs.json";
  // "lang" has not been saved yet. Opening the other path must write it to the first file, or the
  // last check would answer 0 instead of 30.
  Prefs::Open(other);
  EXPECT_FALSE(prefs().HasKey("lang"));
  EXPECT_EQ(prefs().path(), other);
  Prefs::Open(store.path());
  EXPECT_EQ(prefs().GetInt("lang"), 30);
}

TEST(PrefsPath, DefaultPathFollowsTheDataHome) {
  struct Case {
    const char* xdg;
    const char* home;
    std::string expected;
  };
  // Only an absolute XDG_DATA_HOME is followed. A relative or empty one counts like an unset one,
  // and the path is built from HOME.
  const Case cases[] = {
      {"/data/home", "/home/u", "/data/home/nightpaw/prefs.json"},
      {nullptr, "/home/u", "/home/u/.local/share/nightpaw/prefs.json"},
      {"relative/dir", "/home/u", "/home/u/.local/share/nightpaw/prefs.json"},
      {"", "/home/u", "/home/u/.local/share/nightpaw/prefs.json"},
  };
  // Copies the text, since the pointer from getenv may become invalid once setenv changes the
  // variable.
  auto saved = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  const auto xdg = saved("XDG_DATA_HOME"), home = saved("HOME");
  // A null value unsets the variable, which is a different case from setting it to an empty
  // string.
  auto set = [](const char* name, const char* value) {
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  };
  for (const auto& c : cases) {
    set("XDG_DATA_HOME", c.xdg);
    set("HOME", c.home);
    // EXPECT rather than ASSERT: a fatal failure would return before the environment is restored
    // below, and later tests would run with these paths.
    EXPECT_EQ(Prefs::DefaultPath(), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
  set("XDG_DATA_HOME", xdg ? xdg->c_str() : nullptr);
  set("HOME", home ? home->c_str() : nullptr);
}

// ---- Flushing by itself --------------------------------------------------------------------

TEST_F(PrefsTest, FlushesHalfASecondAfterTheLastChange) {
  // After 0.3 + 0.4 s the first change is 0.7 s old but the second only 0.4 s, so nothing may be
  // written yet. Another 0.2 s makes it 0.6 s, past the half second. No Save is called; stepping
  // the world does it.
  prefs().SetInt("saved_day", 2);
  world.StepSeconds(0.3);
  prefs().SetInt("saved_day", 3);  // restarts the wait
  world.StepSeconds(0.4);
  EXPECT_FALSE(fs::exists(store.path()));
  world.StepSeconds(0.2);
  ASSERT_TRUE(fs::exists(store.path()));
  EXPECT_FALSE(prefs().dirty());
  EXPECT_EQ(nlohmann::json::parse(ReadText(store.path()))["values"]["saved_day"], 3);
}

TEST_F(PrefsTest, ChangesEveryFrameAreStillFlushedWithinTwoSeconds) {
  int frames = 0;
  // Each frame stores a different number, so the quiet half second never comes and only the upper
  // limit on the delay can cause the flush. The 600-frame cap ends the loop if no file ever
  // appears.
  while (!fs::exists(store.path()) && frames < 600) {
    prefs().SetInt("camera_sensivity", frames++);
    world.Step();
  }
  // Simulated time, frames times the fixed step, so the result does not depend on the machine's
  // speed. The 0.05 s margins below leave room for whole frames.
  const double seconds = frames * world.config().frameDelta;
  EXPECT_GE(seconds, Prefs::kMaxDelaySeconds - 0.05);
  EXPECT_LE(seconds, Prefs::kMaxDelaySeconds + 0.05);
}

TEST(PrefsFlush, EveryWorldFlushesAndTheEndOfAWorldSavesWhatIsPending) {
  Log::SetEcho(false);
  // Declared before the worlds, so the store is still there when each of them ends and saves.
  test::ScopedPrefs store;
  for (int round = 1; round <= 3; ++round) {  // worlds one after another, likely at one address
    // A flusher remembered by its world's address alone would be taken as present in the second
    // world, and that world would not flush.
    World world(test::DeterministicConfig());
    Prefs::Get().SetInt("round", round);
    world.StepSeconds(1);
    EXPECT_FALSE(Prefs::Get().dirty()) << "round " << round;
    // Left unsaved on purpose: the world is destroyed right after this, and its end has to write
    // the text.
    Prefs::Get().SetString("left", "at the end of round " + std::to_string(round));
  }
  EXPECT_FALSE(Prefs::Get().dirty());
  Prefs& back = store.Restart();
  EXPECT_EQ(back.GetInt("round"), 3);
  EXPECT_EQ(back.GetString("left"), "at the end of round 3");
  Log::SetEcho(true);
}

// A settings system that stores a value from inside the frame loop, before any flusher exists.
class VolumeSystem : public EngineSystem {
 public:
  explicit VolumeSystem(World&) {}
  // The value differs in every frame, so the flush has to come from the two-second limit and not
  // from a quiet spell.
  void BeginFrame() override { Prefs::Get().SetInt("music_volume", ++frames); }
  int frames = 0;
};
// Does nothing itself; it gives the frame loop a system to go on to after the one that makes the
// first change.
class IdleSystem : public EngineSystem {
 public:
  explicit IdleSystem(World&) {}
};

TEST(PrefsFlush, AFirstChangeFromInsideTheFrameLoopIsFlushedToo) {
  Log::SetEcho(false);
  test::ScopedPrefs store;
  World world(test::DeterministicConfig());
  auto& volume = world.GetSystem<VolumeSystem>();
  world.GetSystem<IdleSystem>();  // runs after it in every phase
  world.StepSeconds(3);
  EXPECT_TRUE(fs::exists(store.path()));
  // The file holds the counter as it was at the last flush. More than 60 shows the writing went on
  // past the first frames, and the bound below allows for the frames counted since then.
  EXPECT_GT(nlohmann::json::parse(ReadText(store.path()))["values"]["music_volume"], 60);
  EXPECT_LE(nlohmann::json::parse(ReadText(store.path()))["values"]["music_volume"], volume.frames);
  Log::SetEcho(true);
}

// ---- Damage and failures -------------------------------------------------------------------

TEST_F(PrefsTest, ADamagedFileIsSetAsideAndTheGameStartsFromDefaults) {
  // From an empty file to valid JSON of the wrong shape. A missing "format" alone is not damage,
  // as the zero-tail test shows. The two zero-byte cases mark the limit of that repair: zeros
  // followed by more text are no tail, and a file of nothing but zeros has no content left to
  // read.
  const std::string cases[] = {
      "",
      "garbage",
      "{\"format\": 1, \"values\": {\"saved_day\": 3",  // cut short
      "[1, 2, 3]",
      "{\"format\": 1}",
      "{\"values\": [1]}",
      "{\"values\": {}, \"encoded\": 5}",
      "{\"values\": {\"bad\": \"\xff\"}}",
      std::string("{\"values\": {\"saved_day\": 3}}") + std::string(1, '\0') + "garbage",
      std::string(5, '\0'),
  };
  for (const auto& text : cases) {
    SCOPED_TRACE(text);
    // Closed before the folder is emptied, so that the previous case's store cannot write into
    // this one.
    Prefs::Close();
    for (const auto& name : FilesIn(store.dir())) fs::remove(store.dir() + "/" + name);
    WriteText(store.path(), text);
    Log::Clear();
    Prefs::Open(store.path());
    EXPECT_FALSE(prefs().HasKey("saved_day"));
    EXPECT_EQ(prefs().GetInt("saved_day", 1), 1);
    EXPECT_TRUE(Log::Contains(store.path() + " is damaged", LogLevel::Warning));

    const auto files = FilesIn(store.dir());
    ASSERT_EQ(files.size(), 1u);
    // rfind with position 0 matches only at the start, so this tests the prefix and leaves the
    // rest of the name open.
    EXPECT_EQ(files[0].rfind("prefs.json.damaged-", 0), 0u) << files[0];
    EXPECT_EQ(ReadText(store.dir() + "/" + files[0]), text) << "the damaged file is kept as it was";

    prefs().SetInt("saved_day", 2);
    prefs().Save();
    Log::Clear();
    // The new file has to load without a warning while the damaged one still lies beside it.
    EXPECT_EQ(store.Restart().GetInt("saved_day"), 2);
    EXPECT_TRUE(Log::Entries().empty());
  }
}

TEST_F(PrefsTest, AZeroFilledTailIsCutOffAndTheRestRead) {
  WriteText(store.path(), std::string("{\"values\": {\"saved_day\": 3}}") + std::string(4096, '\0'));
  Prefs::Open(store.path());
  EXPECT_EQ(prefs().GetInt("saved_day"), 3);
  EXPECT_TRUE(Log::Contains("ends in zero bytes", LogLevel::Warning));
  EXPECT_EQ(FilesIn(store.dir()).size(), 1u);
}

// The second file must not be renamed over the first; with one name for both, a single file would
// be left.
TEST_F(PrefsTest, TwoDamagedFilesInOneSecondAreBothKept) {
  for (int i = 0; i < 2; ++i) {
    WriteText(store.path(), "broken " + std::to_string(i));
    Prefs::Open(store.path());
  }
  EXPECT_EQ(FilesIn(store.dir()).size(), 2u);
}

TEST_F(PrefsTest, EntriesThatAreNotPreferenceValuesAreSkippedOneByOne) {
  // The numbers lie just or far outside their types: -2147483649 is one below INT_MIN and 1e300 is
  // beyond FLT_MAX. Under "encoded" a key is written as hex bytes, so "6b" is "k", "ff0a" is the
  // byte ff and a newline, and "zz" is no hex at all.
  WriteText(store.path(), R"({"format": 1, "values": {
      "flag": true, "nothing": null, "list": [1], "record": {"a": 1},
      "too big": 5000000000, "too negative": -2147483649, "float too big": 1e300,
      "saved_day": 4, "lang": 30, "rbl": "abc", "gamma": 1.25},
    "encoded": [{"key": "zz", "kind": "int", "value": 1}, {"key": "6b", "kind": "int", "value": "x"}, 7,
                {"key": "ff0a", "kind": "float", "value": 1e300}]})");
  Prefs::Open(store.path());
  EXPECT_EQ(prefs().GetInt("saved_day"), 4);
  EXPECT_EQ(prefs().GetInt("lang"), 30);
  EXPECT_EQ(prefs().GetString("rbl"), "abc");
  EXPECT_EQ(prefs().GetFloat("gamma"), 1.25f);
  for (const char* key : {"flag", "nothing", "list", "record", "too big", "too negative", "float too big"}) {
    EXPECT_FALSE(prefs().HasKey(key)) << key;
    EXPECT_TRUE(Log::Contains(std::string("ignored key \"") + key + "\"", LogLevel::Warning)) << key;
  }
  EXPECT_FALSE(prefs().HasKey("k"));
  EXPECT_TRUE(Log::Contains("ignored key \"\ufffd\\n\" (number out of range)", LogLevel::Warning))
      << "a key that is not text is shown escaped";
  EXPECT_TRUE(fs::exists(store.path())) << "a readable file is not set aside";
  EXPECT_EQ(FilesIn(store.dir()).size(), 1u);
}

TEST_F(PrefsTest, AFailedSaveKeepsTheOldFileAndTheChanges) {
  prefs().SetInt("bab", 10);
  prefs().Save();
  const std::string good = ReadText(store.path());

  prefs().SetInt("bab", 99);
  // A folder sits where the temporary file would go, so the save fails before it can touch the
  // real file.
  fs::create_directory(prefs_file::TempPathFor(store.path()));  // blocks the temporary file
  Log::Clear();
  prefs().Save();
  EXPECT_TRUE(Log::Contains("Could not save preferences to " + store.path(), LogLevel::Error));
  EXPECT_TRUE(prefs().dirty());
  EXPECT_EQ(ReadText(store.path()), good);

  // The frame loop does not retry on every frame: once the wait has passed.
  Log::Clear();
  // The two stretches of stepping add up to kRetrySeconds + 1. The first must hold exactly one
  // failed attempt; the second, with the folder gone, must reach the next attempt, which succeeds.
  world.StepSeconds(Prefs::kRetrySeconds - 1);
  EXPECT_EQ(Log::CountErrors(), 1) << "one automatic attempt, then a pause";
  fs::remove(prefs_file::TempPathFor(store.path()));
  world.StepSeconds(2);
  EXPECT_FALSE(prefs().dirty());
  EXPECT_EQ(store.Restart().GetInt("bab"), 99);
}

TEST_F(PrefsTest, SavingCreatesMissingFoldersAndFailsCleanlyUnderAFile) {
  Prefs::Open(store.dir() + "/a/b/c/prefs.json");
  prefs().SetInt("x", 1);
  prefs().Save();
  EXPECT_TRUE(fs::exists(store.dir() + "/a/b/c/prefs.json"));

  // No folder can be made below a regular file, so this save has to fail and keep its changes.
  WriteText(store.dir() + "/plain", "a file, not a folder");
  Prefs::Open(store.dir() + "/plain/prefs.json");
  prefs().SetInt("x", 1);
  prefs().Save();
  EXPECT_TRUE(prefs().dirty());
  EXPECT_TRUE(Log::Contains("Could not save preferences to " + store.dir() + "/plain/prefs.json", LogLevel::Error));
  Prefs::Close();  // gives up the unsaveable changes (logging once more)
}

// A temporary file is a killed writer's when nobody holds the folder's writer lock: the next
// store to take the lock removes it, whatever process id once wrote it. While another live
// process holds the lock, its temporary files are left alone.
TEST_F(PrefsTest, TemporaryFilesOfWritersThatDiedAreRemoved) {
  prefs().SetInt("x", 1);
  prefs().Save();
  EXPECT_EQ(FilesIn(store.dir()), std::vector<std::string>{"prefs.json"}) << "a save leaves no temporary file";
  EXPECT_EQ(fs::path(prefs_file::TempPathFor(store.path())).filename().string().find(std::to_string(::getpid())),
            std::string::npos)
      << "temporary files are not named by the process id";
  // The folder lock must be free before the fork: the child's flock waits for it, and this process
  // then waits for the child.
  Prefs::Close();

  const std::string left = "prefs.json.tmp-0123456789abcdef";
  WriteText(store.dir() + "/" + left, "half a fi");
  // The first pipe tells the parent that the lock is held, the second tells the child to let go.
  // Without them the checks would race with the other process.
  int ready[2], release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t other = ::fork();
  if (other == 0) {  // another running game holding the lock
    // The lock is taken on the folder itself, not on a file in it, so it adds nothing to the
    // listing. The kernel drops it when the child exits.
    const int fd = ::open(store.dir().c_str(), O_RDONLY | O_DIRECTORY);
    const bool locked = fd >= 0 && ::flock(fd, LOCK_EX) == 0;
    char c = locked ? 'y' : 'n';
    (void)!::write(ready[1], &c, 1);
    (void)!::read(release[0], &c, 1);
    ::_exit(0);
  }
  ASSERT_GT(other, 0);
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  // The store opens and reads its values without getting the lock; it merely leaves the other
  // temporary file alone.
  store.Restart();
  EXPECT_EQ(FilesIn(store.dir()), (std::vector<std::string>{"prefs.json", left})) << "kept while its writer may live";
  EXPECT_EQ(prefs().GetInt("x"), 1);
  Prefs::Close();

  (void)!::write(release[1], &c, 1);
  ::waitpid(other, nullptr, 0);
  for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
  // The child has been waited for, so its lock is gone and this restart can take it and clean up.
  store.Restart();
  EXPECT_EQ(FilesIn(store.dir()), std::vector<std::string>{"prefs.json"});
  EXPECT_EQ(prefs().GetInt("x"), 1);
}

// Only a regular file is ever read, renamed or replaced. Anything else at the path (a folder, a
// pipe that would block a reader, a device) is refused with an error and the game plays on with
// defaults in memory; nothing at the path changes, nothing else appears beside it.
TEST_F(PrefsTest, APathThatIsNotARegularFileIsNeitherReadNorReplaced) {
  struct Case {
    const char* name;
    std::function<std::string()> make;  // answers the path
    const char* kind;
  };
  const Case cases[] = {
      {"folder", [&] { fs::create_directory(store.dir() + "/folder.json"); return store.dir() + "/folder.json"; }, "a folder"},
      {"pipe", [&] { ::mkfifo((store.dir() + "/pipe.json").c_str(), 0644); return store.dir() + "/pipe.json"; }, "a pipe"},
      {"device", [] { return std::string("/dev/null"); }, "a device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = c.make();
    // Listed after make, since the folder and the pipe of earlier cases stay in place and belong
    // to the expected listing.
    const auto before = FilesIn(store.dir());
    Log::Clear();
    Prefs::Open(path);  // must not block on the pipe
    EXPECT_TRUE(Log::Contains(std::string(" is ") + c.kind + ", not a regular file", LogLevel::Error));
    EXPECT_FALSE(prefs().writable());
    prefs().SetInt("saved_day", 3);
    EXPECT_EQ(prefs().GetInt("saved_day"), 3) << "values live on in memory";
    prefs().Save();
    // Three seconds outlast both the half-second wait and the two-second limit, so the automatic
    // flush is covered as well as the explicit Save.
    world.StepSeconds(3);
    Prefs::Close();
    EXPECT_EQ(FilesIn(store.dir()), before);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_FALSE(S_ISREG(st.st_mode)) << "the path was not replaced by a file";
  }
  // And a path turned into a folder after the store opened is not replaced either.
  Prefs::Open(store.path());
  prefs().SetInt("x", 1);
  fs::create_directory(store.path());
  Log::Clear();
  prefs().Save();
  EXPECT_TRUE(Log::Contains("is a folder, not a regular file: it is left as it is", LogLevel::Error));
  EXPECT_TRUE(fs::is_directory(store.path()));
  // Closed while the folder still blocks the path, so the pending value is given up and not
  // written once the folder is gone.
  Prefs::Close();
  fs::remove(store.path());
}

// A file written by a newer game is refused without being rewritten in the old format.
TEST_F(PrefsTest, AFileOfAnUnknownFormatIsLeftUntouched) {
  const std::string newer = R"({"format": 2, "values": {"saved_day": 4, "wallet": {"coins": 3}}})";
  WriteText(store.path(), newer);
  Log::Clear();
  Prefs::Open(store.path());
  EXPECT_TRUE(Log::Contains("has format 2, newer than this game reads", LogLevel::Error));
  // Even an entry that looks readable is not taken over from a newer format.
  EXPECT_FALSE(prefs().HasKey("saved_day"));
  prefs().SetInt("saved_day", 1);
  prefs().Save();
  Prefs::Close();
  EXPECT_EQ(ReadText(store.path()), newer);
  EXPECT_EQ(FilesIn(store.dir()), std::vector<std::string>{"prefs.json"});

  // A format that is no format number at all is damage, set aside as usual.
  WriteText(store.path(), R"({"format": "one", "values": {}})");
  Prefs::Open(store.path());
  EXPECT_TRUE(Log::Contains("its \"format\" is not a format number", LogLevel::Warning));
  // In contrast to the newer format, the damaged file has been moved away, so the path is free to
  // be written.
  EXPECT_TRUE(prefs().writable());
}

}  // namespace
}  // namespace np
