/*
 * Exercises the static Prefs store both in memory mode and against real SQLite files. Prefs is
 * shared by the whole process, so the fixture gives each test its own temporary folder and closes
 * the store before deleting it. The usual path is to change keys, commit with EndFrame or Save,
 * open the file again and compare what the typed getters or ToJson return. Crash and full-disk
 * cases run in a forked child, and the parent then opens the file the child left. Damaged files
 * are prepared with raw bytes or direct SQLite calls before Prefs::Open sees them.
 */
#include "engine/prefs/Prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Debug.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// A file that cannot be opened gives an empty string, not an error, so callers notice it only by
// comparing with known bytes.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const fs::path& p, const std::string& bytes) {
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before Prefs or SQLite opens it.
  std::ofstream(p, std::ios::binary) << bytes;
}

// The same seed gives the same bytes on every run, so a failure with random content can be
// repeated.
std::string RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = char(rng() & 0xff);
  return s;
}

// Builds a SQLite file from `sql` the way another program (or an old build) might have left it.
void MakeDatabase(const fs::path& p, const char* sql) {
  sqlite3* db = nullptr;
  // ASSERT_EQ returns only from this helper; the calling test carries on.
  ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  // SQLite allocates the message, so it must be released with sqlite3_free, which also accepts the
  // null left by a successful exec.
  sqlite3_free(error);
  sqlite3_close(db);
}

// Runs `body` in a child process that then kills itself with SIGKILL, as a crash or the OS would.
// The child exits with a non-zero code instead if `body` returns one.
void RunAndKill(const std::function<int()>& body) {
  // The child gets a copy of the parent's memory, and SQLite connections must not be carried
  // across a fork. Callers therefore keep Prefs closed in the parent and open it only inside the
  // body.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    int code = body();
    // _exit skips destructors and exit handlers, so the child cannot flush anything late or go on
    // running the remaining tests.
    if (code != 0) _exit(code);
    raise(SIGKILL);
    _exit(100);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // A body that returns 3 makes WIFSIGNALED false and the message reads "child exited with code
  // 3", which points to the step that failed.
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with code " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
}

class PrefsTest : public ::testing::Test {
protected:
  void SetUp() override {
    Debug::SetEcho(false);
    std::string pattern = testing::TempDir() + "prefs-XXXXXX";
    // mkdtemp overwrites the X characters in place, so the string must be writable, and afterwards
    // it holds the real folder name.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // Closing comes first so that no database is open while its folder is deleted, and so that the
    // next test starts with an empty memory store.
    Prefs::Close();
    fs::remove_all(dir_);
  }

  fs::path File() const { return dir_ / "prefs.sqlite"; }
  // Closing drops the values held in memory, so whatever is read after this call came from the
  // file.
  void Reopen() {
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(dir_.string()));
  }
  // Files moved aside by Open, without their -wal/-shm companions.
  std::vector<fs::path> MovedAside() const {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir_)) {
      const std::string prefix = "prefs.sqlite.corrupt-";
      std::string name = e.path().filename().string();
      // For "prefs.sqlite.corrupt-1700" the stamp is "1700" and the file counts. For
      // "prefs.sqlite.corrupt-1700-wal" it is "1700-wal", which the digit check rejects. Names
      // without the prefix give an empty stamp.
      std::string stamp = name.substr(0, prefix.size()) == prefix ? name.substr(prefix.size()) : "";
      if (!stamp.empty() && stamp.find_first_not_of("0123456789") == std::string::npos) out.push_back(e.path());
    }
    return out;
  }

  fs::path dir_;
};

using Value = std::variant<int, float, std::string>;

// The alternative held by the variant picks the setter, so 2.0f is stored as a float and 2 as an
// int.
void SetValue(const std::string& key, const Value& v) {
  if (auto* i = std::get_if<int>(&v)) Prefs::SetInt(key, *i);
  else if (auto* f = std::get_if<float>(&v)) Prefs::SetFloat(key, *f);
  else Prefs::SetString(key, std::get<std::string>(v));
}

// Each typed getter returns the stored value for its own type and the default for any other.
void ExpectReads(const std::string& key, const Value* stored) {
  SCOPED_TRACE("key '" + key + "'");
  // The defaults differ from every value the tests store, so a getter that falls back cannot be
  // mistaken for one that found the key.
  const int intDefault = -7;
  const float floatDefault = -1.5f;
  const std::string stringDefault = "fallback";
  EXPECT_EQ(Prefs::HasKey(key), stored != nullptr);
  // At most one of these three pointers is set, and none when the key should be missing. With 250
  // stored, GetInt must give 250 while GetFloat gives -1.5 and GetString gives "fallback".
  auto* i = stored ? std::get_if<int>(stored) : nullptr;
  auto* f = stored ? std::get_if<float>(stored) : nullptr;
  auto* s = stored ? std::get_if<std::string>(stored) : nullptr;
  EXPECT_EQ(Prefs::GetInt(key, intDefault), i ? *i : intDefault);
  EXPECT_EQ(Prefs::GetFloat(key, floatDefault), f ? *f : floatDefault);
  EXPECT_EQ(Prefs::GetString(key, stringDefault), s ? *s : stringDefault);
}

TEST_F(PrefsTest, TypedValuesReadBackSurviveReopenAndDelete) {
  // The cases sit at the edges of each type: integer limits, a subnormal and an infinite float,
  // empty and non-ASCII text. The s suffix keeps the zero byte inside "binary", which is four
  // bytes long. The key with quotes would break any SQL built by pasting keys into the statement.
  const std::vector<std::pair<std::string, Value>> cases = {
      {"coins", 250},
      {"zero", 0},  // a stored zero is a value, not a missing key
      {"lowest", INT_MIN},
      {"highest", INT_MAX},
      {"volume", 0.1f},
      {"negative", -3.25f},
      {"huge", std::numeric_limits<float>::max()},
      {"tiny", std::numeric_limits<float>::denorm_min()},
      {"infinite", std::numeric_limits<float>::infinity()},
      {"name", "Ryo"s},
      {"empty", ""s},
      {"binary", "a\0b\xff"s},
      {"o'neil\"; DROP TABLE prefs; --", "quoted key"s},
      {"", "empty key"s},
      {"ключ", "значение 🥊"s},
  };

  // The memory pass must come first, while nothing has been opened yet.
  for (bool onFile : {false, true}) {
    SCOPED_TRACE(onFile ? "file store" : "memory store");
    if (onFile) {
      ASSERT_TRUE(Prefs::Open(dir_.string()));
    }
    EXPECT_EQ(Prefs::IsOpen(), onFile);

    for (auto& [key, value] : cases) ExpectReads(key, nullptr);
    for (auto& [key, value] : cases) SetValue(key, value);
    Prefs::EndFrame();
    for (auto& [key, value] : cases) ExpectReads(key, &value);
    if (!onFile) {
      Prefs::Close();  // memory stores start empty again
      for (auto& [key, value] : cases) ExpectReads(key, nullptr);
      continue;
    }

    Reopen();
    for (auto& [key, value] : cases) ExpectReads(key, &value);

    // Deletions show in reads at once, before EndFrame; the second Reopen then checks that the
    // rows have left the file too.
    for (auto& [key, value] : cases) Prefs::DeleteKey(key);
    for (auto& [key, value] : cases) ExpectReads(key, nullptr);
    Prefs::EndFrame();
    Reopen();
    for (auto& [key, value] : cases) ExpectReads(key, nullptr);
    // The loop above asks only about known keys, while this also catches a stray key left in the
    // store.
    EXPECT_EQ(Prefs::ToJson(), nlohmann::json::object());
  }
}

TEST_F(PrefsTest, NanSurvivesReopen) {
  // SQLite keeps NaN as NULL; the store must still read the key back as a float.
  ASSERT_TRUE(Prefs::Open(dir_.string()));
  Prefs::SetFloat("aim", std::numeric_limits<float>::quiet_NaN());
  // A second key shows that the NaN row does not keep other rows from being saved or loaded.
  Prefs::SetInt("after", 1);
  Prefs::Save();
  LogCapture log;
  Reopen();
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  EXPECT_TRUE(Prefs::HasKey("aim"));
  // NaN is not equal to itself, so isnan is needed, and the default of 1.0 makes a fallback
  // visible.
  EXPECT_TRUE(std::isnan(Prefs::GetFloat("aim", 1.0f)));
  EXPECT_EQ(Prefs::GetInt("after"), 1);
}

TEST_F(PrefsTest, SettingAnotherTypeReplacesTheValueAndItsType) {
  ASSERT_TRUE(Prefs::Open(dir_.string()));
  // Neighbouring steps differ in type, so each pass after the first replaces a value of another
  // type: int, float, string, then int again.
  const Value steps[] = {3, 2.5f, "three"s, 4};
  for (const Value& v : steps) {
    SetValue("level", v);
    ExpectReads("level", &v);
    Prefs::EndFrame();
    Reopen();
    ExpectReads("level", &v);
  }
  // Several type changes within one frame: only the last one reaches the file.
  Prefs::SetString("level", "x");
  Prefs::SetFloat("level", 9.0f);
  Prefs::EndFrame();
  Reopen();
  const Value last = 9.0f;
  ExpectReads("level", &last);
}

TEST_F(PrefsTest, ChangesInOneFrameReachTheFileInOrder) {
  ASSERT_TRUE(Prefs::Open(dir_.string()));
  Prefs::SetInt("old", 1);
  Prefs::SetString("kept", "no");
  Prefs::EndFrame();

  // Order decides the result: "a" is set and dropped, "b" becomes 2, DeleteAll clears everything,
  // then "b" becomes 7 and "c" is added. Were DeleteAll applied last, the file would end up empty.
  Prefs::SetInt("a", 1);
  Prefs::DeleteKey("a");
  Prefs::SetInt("b", 2);
  Prefs::DeleteAll();  // drops "old" and "kept" from the file as well
  Prefs::SetInt("b", 7);
  Prefs::SetString("c", "after");
  Prefs::DeleteKey("never-set");
  Prefs::EndFrame();

  Reopen();
  // The extra parentheses keep the macro from splitting its argument at the commas inside the
  // braces.
  EXPECT_EQ(Prefs::ToJson(), (nlohmann::json{{"b", 7}, {"c", "after"}}));

  // A key deleted and set again in the same frame is stored.
  Prefs::DeleteKey("b");
  Prefs::SetInt("b", 8);
  Prefs::EndFrame();
  Reopen();
  EXPECT_EQ(Prefs::GetInt("b"), 8);
}

TEST_F(PrefsTest, OpenCreatesTheFolderAndCloseReturnsToAnEmptyMemoryStore) {
  EXPECT_FALSE(Prefs::IsOpen());
  EXPECT_EQ(Prefs::Path(), "");
  Prefs::SetInt("before-open", 1);

  // Neither level exists yet, so Open has to create the parent folder as well.
  fs::path nested = dir_ / "save" / "profile";
  ASSERT_TRUE(Prefs::Open(nested.string()));
  EXPECT_TRUE(Prefs::IsOpen());
  EXPECT_EQ(Prefs::Path(), (nested / "prefs.sqlite").string());
  EXPECT_TRUE(fs::exists(nested / "prefs.sqlite"));
  EXPECT_FALSE(Prefs::HasKey("before-open"));  // the file's contents replace memory

  Prefs::SetInt("coins", 5);
  Prefs::Close();  // commits without an EndFrame
  EXPECT_FALSE(Prefs::IsOpen());
  EXPECT_EQ(Prefs::Path(), "");
  EXPECT_FALSE(Prefs::HasKey("coins"));

  Prefs::SetInt("memory-only", 1);  // never reaches the file
  Prefs::EndFrame();
  ASSERT_TRUE(Prefs::Open(nested.string()));
  EXPECT_EQ(Prefs::ToJson(), (nlohmann::json{{"coins", 5}}));
}

TEST_F(PrefsTest, FolderThatCannotBeMadeRunsInMemory) {
  // A regular file in the middle of the path makes creating the folder fail whatever permissions
  // the test runs with.
  WriteFile(dir_ / "blocker", "a file, not a folder");
  LogCapture log;
  EXPECT_FALSE(Prefs::Open((dir_ / "blocker" / "prefs").string()));
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_FALSE(Prefs::IsOpen());
  EXPECT_EQ(Prefs::Path(), "");
  Prefs::SetInt("coins", 3);
  Prefs::EndFrame();
  EXPECT_EQ(Prefs::GetInt("coins"), 3);
}

TEST_F(PrefsTest, ProgressSurvivesAKill) {
  struct Case {
    const char* name;
    bool saveNow;  // Save() instead of EndFrame()
  };
  for (const Case& c : {Case{"committed by EndFrame", false}, Case{"committed by Save", true}}) {
    SCOPED_TRACE(c.name);
    // Removing the folder keeps the first case's file from satisfying the second; Open in the
    // child creates it again.
    fs::remove_all(dir_);
    RunAndKill([&] {
      if (!Prefs::Open(dir_.string())) return 1;
      Prefs::SetInt("unlockedLevel", 12);
      Prefs::SetInt("coins", 4031);
      Prefs::SetString("fighter", "Mara");
      if (c.saveNow) Prefs::Save();
      else Prefs::EndFrame();
      return 0;
    });
    // The killed child never reached Close, so the values read here were committed by EndFrame or
    // Save alone.
    ASSERT_TRUE(Prefs::Open(dir_.string()));
    EXPECT_EQ(Prefs::ToJson(), (nlohmann::json{{"coins", 4031}, {"fighter", "Mara"}, {"unlockedLevel", 12}}));
    Prefs::Close();
  }
}

TEST_F(PrefsTest, UnreadableFileIsMovedAsideAndReplaced) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    bool withWal;  // a garbage -wal file lies beside it
  };
  const std::string garbage = RandomBytes(8192, 7);
  // Each case gives Open a different reason to reject the file: not a database, a header cut to 17
  // bytes, foreign tables, wrong columns, a wrong version or a bad row.
  const Case cases[] = {
      {"random bytes", [&](const fs::path& p) { WriteFile(p, garbage); }, true},
      {"random bytes without journal", [&](const fs::path& p) { WriteFile(p, garbage); }, false},
      {"truncated header", [&](const fs::path& p) { WriteFile(p, "SQLite format 3"s + '\0' + "\x10"); }, false},
      {"another program's database",
       [](const fs::path& p) { MakeDatabase(p, "CREATE TABLE scores(name TEXT, points INTEGER);"); }, false},
      {"prefs table with other columns",
       [](const fs::path& p) {
         MakeDatabase(p, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value BLOB); PRAGMA user_version = 1;");
       },
       false},
      {"prefs table with an extra required column",  // it would load, then refuse every write
       [](const fs::path& p) {
         MakeDatabase(p,
                      "CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER NOT NULL, ivalue INTEGER,"
                      " fvalue REAL, svalue TEXT, owner TEXT NOT NULL); PRAGMA user_version = 1;");
       },
       false},
      {"newer store version",
       [](const fs::path& p) {
         // The columns match those of the unknown-type case below, so only user_version 2 instead
         // of 1 can cause the rejection.
         MakeDatabase(p,
                      "CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER NOT NULL, ivalue INTEGER,"
                      " fvalue REAL, svalue TEXT); PRAGMA user_version = 2;");
       },
       false},
      {"row with an unknown type",
       [](const fs::path& p) {
         // Table and version are as expected here; a single row of type 9 is enough to send the
         // whole file aside.
         MakeDatabase(p,
                      "CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER NOT NULL, ivalue INTEGER,"
                      " fvalue REAL, svalue TEXT); PRAGMA user_version = 1;"
                      "INSERT INTO prefs VALUES('coins', 9, 10, NULL, NULL);");
       },
       false},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prefs::Close();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    c.make(File());
    // The bytes must be read before Open, which moves the file away from this path.
    const std::string original = ReadFile(File());
    // A different seed and length from the main file's garbage means that swapping the two files
    // would be noticed.
    const std::string wal = RandomBytes(4096, 11);
    if (c.withWal) WriteFile(File().string() + "-wal", wal);

    LogCapture log;
    ASSERT_TRUE(Prefs::Open(dir_.string()));
    EXPECT_TRUE(Prefs::IsOpen());

    std::vector<fs::path> moved = MovedAside();
    ASSERT_EQ(moved.size(), 1u);
    // Comparing inside EXPECT_TRUE keeps a failure from printing kilobytes of binary data.
    EXPECT_TRUE(ReadFile(moved[0]) == original) << "the moved file differs from the original";
    if (c.withWal) {
      EXPECT_TRUE(ReadFile(moved[0].string() + "-wal") == wal) << "the moved journal differs";
    }

    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    // The reason inside the parentheses depends on the case, so the message is matched in two
    // pieces around it.
    EXPECT_EQ(log.Count(LogLevel::Error, "Preference store " + File().string() + " is unreadable ("), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "); moved it to " + moved[0].string() + " and started with defaults"), 1);

    EXPECT_EQ(Prefs::ToJson(), nlohmann::json::object());
    Prefs::SetInt("coins", 10);
    Prefs::EndFrame();
    log.Clear();
    Reopen();
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(Prefs::GetInt("coins"), 10);
    // Still one file: the replacement was accepted on the second Open and not moved aside in its
    // turn.
    EXPECT_EQ(MovedAside().size(), 1u);
  }
}

TEST_F(PrefsTest, FailedCommitIsLoggedOnceAndRetried) {
  ASSERT_TRUE(Prefs::Open(dir_.string()));
  Prefs::SetInt("coins", 1);
  Prefs::EndFrame();

  // Another connection holds the write lock, so commits fail with "database is locked".
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
  // IMMEDIATE takes the write lock now; a plain BEGIN would wait for the first write and leave
  // commits free to succeed.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  LogCapture log;
  Prefs::SetInt("coins", 2);
  Prefs::EndFrame();
  Prefs::SetString("fighter", "Mara");
  Prefs::EndFrame();
  Prefs::Save();
  // Three commits failed, two by EndFrame and one by Save, yet one message is expected for the
  // whole run of failures.
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "could not save"), 1);
  EXPECT_EQ(Prefs::GetInt("coins"), 2);  // reads still see the change

  ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  // Nothing changed since the failures, so this call has to write the changes still pending from
  // both earlier frames.
  Prefs::EndFrame();
  EXPECT_EQ(log.Count(LogLevel::Error), 1);

  Reopen();
  EXPECT_EQ(Prefs::ToJson(), (nlohmann::json{{"coins", 2}, {"fighter", "Mara"}}));
}

TEST_F(PrefsTest, WriteFailingPartWayIsRetriedAfterTheDiskRecovers) {
  // The file size limit makes the journal write fail inside the commit, as a full disk would.
  const std::string big(1 << 20, 'x');
  // File size limits and signal handling belong to the whole process, so they are changed only in
  // the child.
  RunAndKill([&] {
    if (!Prefs::Open(dir_.string())) return 1;
    Prefs::SetInt("coins", 1);
    Prefs::EndFrame();

    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ ends the process when a write passes the limit; ignored, it lets the
    // write fail with an error that SQLite can report.
    signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // The limit of 262144 bytes is a quarter of the 1048576-byte value. Only the soft limit drops,
    // so it can be raised again without privileges.
    small.rlim_cur = 256 * 1024;
    if (setrlimit(RLIMIT_FSIZE, &small) != 0) return 2;

    LogCapture log;
    Prefs::SetString("replay", big);
    Prefs::SetInt("coins", 2);
    Prefs::EndFrame();
    Prefs::EndFrame();
    if (log.Count(LogLevel::Error, "could not save") != 1 || log.Count(LogLevel::Error) != 1) return 3;

    if (setrlimit(RLIMIT_FSIZE, &saved) != 0) return 4;
    // With the limit restored, this retry must store both values; the child is killed right after
    // it, so no later commit can help.
    Prefs::EndFrame();
    if (log.Count(LogLevel::Error) != 1) return 5;
    return 0;
  });
  ASSERT_TRUE(Prefs::Open(dir_.string()));
  EXPECT_EQ(Prefs::GetInt("coins"), 2);
  EXPECT_TRUE(Prefs::GetString("replay") == big);
}

TEST_F(PrefsTest, ToJsonWritesEachTypeAsItsJsonKind) {
  EXPECT_EQ(Prefs::ToJson().dump(), "{}");
  Prefs::SetString("name", "Ryo \"Kid\"");
  Prefs::SetInt("coins", 250);
  Prefs::SetFloat("volume", 0.1f);
  Prefs::SetFloat("whole", 2.0f);
  Prefs::SetInt("debt", -3);
  nlohmann::json j = Prefs::ToJson();
  // The JSON object sorts its keys, so the order of the Set calls does not matter. Widening 0.1f
  // to double directly would print 0.10000000149011612, so "0.1" requires a shorter number that
  // still narrows to the same float.
  EXPECT_EQ(j.dump(), R"({"coins":250,"debt":-3,"name":"Ryo \"Kid\"","volume":0.1,"whole":2.0})");
  EXPECT_TRUE(j["coins"].is_number_integer());
  EXPECT_TRUE(j["whole"].is_number_float());
  EXPECT_EQ(float(j["volume"].get<double>()), 0.1f);
}

}  // namespace
}  // namespace engine
