#include "engine/prefs/Prefs.h"

#include "engine/core/Engine.h"

#include <sqlite3.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <limits>
#include <memory>
#include <strings.h>
#include <unordered_map>
#include <unordered_set>
#include <variant>

#include "engine/core/Debug.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

using Value = std::variant<int, float, std::string>;
using Values = std::unordered_map<std::string, Value>;

constexpr const char* kFileName = "prefs.sqlite";
constexpr int kSchemaVersion = 1;
// Only this game uses the file; a short wait covers a checkpoint without stalling a frame.
constexpr int kBusyTimeoutMs = 20;

// The type column: which of ivalue/fvalue/svalue holds the value.
enum TypeCode : int { kInt = 1, kFloat = 2, kString = 3 };

int TypeOf(const Value& v) { return int(v.index()) + 1; }

// Floats compare by bits so that -0 after 0 (or a new NaN payload) still counts as a change.
bool SameValue(const Value& a, const Value& b) {
  if (a.index() != b.index()) return false;
  if (auto* f = std::get_if<float>(&a)) {
    return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
  }
  return a == b;
}

// One open file with the statements used while it is open.
struct Connection {
  sqlite3* db = nullptr;
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* rollback = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;
  sqlite3_stmt* removeAll = nullptr;

  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() {
    for (sqlite3_stmt* s : {begin, commit, rollback, upsert, remove, removeAll}) sqlite3_finalize(s);
    sqlite3_close_v2(db);  // checkpoints the WAL into the main file
  }

  std::string Error() const { return db ? sqlite3_errmsg(db) : "out of memory"; }
  int ErrorCode() const { return db ? sqlite3_errcode(db) & 0xff : SQLITE_NOMEM; }
};

struct Store {
  Values values;
  std::unordered_set<std::string> dirty;  // keys changed since the last commit
  bool clearPending = false;              // DeleteAll since the last commit (runs before `dirty`)
  std::unique_ptr<Connection> conn;
  std::string path;
  bool failing = false;  // the last commit failed; its error line has been logged
  int failedCommits = 0;
  unsigned long long commits = 0;  // successful commits to the file since start

  bool HasPending() const { return clearPending || !dirty.empty(); }
  ~Store();
};

// Runs a statement that returns no rows; keeps the error message readable after the reset.
bool Run(sqlite3* db, sqlite3_stmt* stmt, std::string* error) {
  int rc = sqlite3_step(stmt);
  if (rc != SQLITE_DONE && error) *error = sqlite3_errmsg(db);
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return rc == SQLITE_DONE;
}

void BindValue(sqlite3_stmt* stmt, const std::string& key, const Value& value) {
  sqlite3_bind_text(stmt, 1, key.data(), int(key.size()), SQLITE_STATIC);
  sqlite3_bind_int(stmt, 2, TypeOf(value));
  for (int col = 3; col <= 5; ++col) sqlite3_bind_null(stmt, col);
  if (auto* i = std::get_if<int>(&value)) {
    sqlite3_bind_int(stmt, 3, *i);
  } else if (auto* f = std::get_if<float>(&value)) {
    if (!std::isnan(*f)) sqlite3_bind_double(stmt, 4, *f);  // SQLite keeps NaN as NULL anyway
  } else {
    const std::string& s = std::get<std::string>(value);
    sqlite3_bind_text(stmt, 5, s.data(), int(s.size()), SQLITE_STATIC);
  }
}

// Writes every pending change in one transaction. On failure the changes stay pending.
bool Commit(Store& s, bool quiet) {
  if (!s.conn || !s.HasPending()) return true;
  Connection& c = *s.conn;
  std::string error;
  bool ok = Run(c.db, c.begin, &error);
  if (ok && s.clearPending) ok = Run(c.db, c.removeAll, &error);
  for (auto k = s.dirty.begin(); ok && k != s.dirty.end(); ++k) {
    auto v = s.values.find(*k);
    if (v != s.values.end()) {
      BindValue(c.upsert, *k, v->second);
      ok = Run(c.db, c.upsert, &error);
    } else {
      sqlite3_bind_text(c.remove, 1, k->data(), int(k->size()), SQLITE_STATIC);
      ok = Run(c.db, c.remove, &error);
    }
  }
  if (ok) ok = Run(c.db, c.commit, &error);
  if (!ok) {
    if (!sqlite3_get_autocommit(c.db)) Run(c.db, c.rollback, nullptr);
    ++s.failedCommits;
    if (!s.failing && !quiet) {
      Debug::LogError("Preference store " + s.path + " could not save its changes (" + error +
                      "); keeping them to retry");
    }
    s.failing = true;
    return false;
  }
  if (s.failing && !quiet) {
    Debug::Log("Preference store " + s.path + " saved its changes after " +
               std::to_string(s.failedCommits) + " failed attempts");
  }
  s.failing = false;
  s.failedCommits = 0;
  s.dirty.clear();
  s.clearPending = false;
  ++s.commits;
  return true;
}

// Logging may already be gone when statics are destroyed, so the last save is silent.
Store::~Store() { Commit(*this, true); }

Store& S() {
  static Store store;
  return store;
}

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Runs a query and hands each row to `row`; false if the query fails.
template <typename Row>
bool Query(sqlite3* db, const char* sql, Row&& row) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) return false;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) row(stmt);
  sqlite3_finalize(stmt);  // keeps the step's error for sqlite3_errmsg
  return rc == SQLITE_DONE;
}

std::string ColumnText(sqlite3_stmt* stmt, int col) {
  auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
  return text ? std::string(text, std::size_t(sqlite3_column_bytes(stmt, col))) : std::string();
}

bool Prepare(Connection& c, const char* sql, sqlite3_stmt** stmt) {
  return sqlite3_prepare_v3(c.db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) == SQLITE_OK;
}

// What a readable store's table looks like, column by column.
struct ColumnShape {
  const char* name;
  const char* type;
  bool notNull;
  int pk;
};
constexpr ColumnShape kColumns[] = {
    {"key", "TEXT", false, 1},     {"type", "INTEGER", true, 0}, {"ivalue", "INTEGER", false, 0},
    {"fvalue", "REAL", false, 0},  {"svalue", "TEXT", false, 0},
};

bool HasExpectedColumns(sqlite3* db, std::string& error) {
  std::size_t n = 0;
  bool match = true;
  bool ok = Query(db, "PRAGMA table_info(prefs)", [&](sqlite3_stmt* st) {
    if (n < std::size(kColumns)) {
      const ColumnShape& want = kColumns[n];
      match = match && strcasecmp(ColumnText(st, 1).c_str(), want.name) == 0 &&
              strcasecmp(ColumnText(st, 2).c_str(), want.type) == 0 &&
              (sqlite3_column_int(st, 3) != 0) == want.notNull && sqlite3_column_int(st, 5) == want.pk;
    }
    ++n;
  });
  if (!ok) {
    error = sqlite3_errmsg(db);
    return false;
  }
  if (n == 0) error = "it has no prefs table";
  else if (!match || n != std::size(kColumns)) error = "its prefs table has the wrong columns";
  return n != 0 && match && n == std::size(kColumns);
}

// Reads one row into `out`; false if the row does not hold a value of its stated type.
bool ReadRow(sqlite3_stmt* st, Values& out) {
  std::string key = ColumnText(st, 0);
  switch (sqlite3_column_int(st, 1)) {
    case kInt: {
      if (sqlite3_column_type(st, 2) != SQLITE_INTEGER) return false;
      sqlite3_int64 i = sqlite3_column_int64(st, 2);
      if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
      out.insert_or_assign(std::move(key), Value(int(i)));
      return true;
    }
    case kFloat: {
      int t = sqlite3_column_type(st, 3);
      if (t == SQLITE_NULL) {
        out.insert_or_assign(std::move(key), Value(std::numeric_limits<float>::quiet_NaN()));
        return true;
      }
      if (t != SQLITE_FLOAT && t != SQLITE_INTEGER) return false;
      out.insert_or_assign(std::move(key), Value(float(sqlite3_column_double(st, 3))));
      return true;
    }
    case kString:
      if (sqlite3_column_type(st, 4) != SQLITE_TEXT) return false;
      out.insert_or_assign(std::move(key), Value(ColumnText(st, 4)));
      return true;
    default:
      return false;
  }
}

// Opens `path`, creating an empty store if the file is new, checks it and loads every value.
// Returns "" on success, otherwise why the file cannot be used; `code` gets SQLite's result code.
std::string Load(const std::string& path, Connection& c, Values& values, int& code) {
  code = SQLITE_OK;
  auto fail = [&](std::string why = {}) {
    code = c.ErrorCode();
    return why.empty() ? c.Error() : why;
  };
  if (sqlite3_open_v2(path.c_str(), &c.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    return fail();
  }
  sqlite3_extended_result_codes(c.db, 1);
  sqlite3_busy_timeout(c.db, kBusyTimeoutMs);
  // Closing the last connection would checkpoint the WAL into the main file and delete it;
  // until the file is known to be ours, closing must leave both as they were.
  sqlite3_db_config(c.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  // Every check reads only: a file that turns out not to be ours is moved aside untouched.
  int version = -1;
  if (!Query(c.db, "PRAGMA user_version", [&](sqlite3_stmt* st) { version = sqlite3_column_int(st, 0); })) {
    return fail();
  }
  const bool fresh = version == 0;
  if (fresh) {
    int tables = 0;
    if (!Query(c.db, "SELECT count(*) FROM sqlite_schema", [&](sqlite3_stmt* st) { tables = sqlite3_column_int(st, 0); })) {
      return fail();
    }
    if (tables != 0) return fail("it is a database of another kind");
  } else if (version != kSchemaVersion) {
    return fail("unknown store version " + std::to_string(version));
  } else {
    std::string why;
    if (!HasExpectedColumns(c.db, why)) return fail(why);

    std::string check;
    if (!Query(c.db, "PRAGMA quick_check", [&](sqlite3_stmt* st) { if (check.empty()) check = ColumnText(st, 0); })) {
      return fail();
    }
    if (check != "ok") return fail("integrity check failed: " + check);

    std::string badKey;
    bool badRow = false;
    bool read = Query(c.db, "SELECT key, type, ivalue, fvalue, svalue FROM prefs", [&](sqlite3_stmt* st) {
      if (!badRow && !ReadRow(st, values)) {
        badRow = true;
        badKey = ColumnText(st, 0);
      }
    });
    if (!read) return fail();
    if (badRow) return fail("key '" + badKey + "' does not hold a value of its type");
  }

  std::string journal;
  if (!Query(c.db, "PRAGMA journal_mode=WAL", [&](sqlite3_stmt* st) { journal = ColumnText(st, 0); })) return fail();
  if (!Exec(c.db, "PRAGMA synchronous=FULL")) return fail();
  if (fresh) {
    bool created = Exec(c.db,
                        "BEGIN IMMEDIATE;"
                        "CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER NOT NULL,"
                        " ivalue INTEGER, fvalue REAL, svalue TEXT);"
                        "PRAGMA user_version = 1;"
                        "COMMIT;");
    if (!created) {
      std::string why = c.Error();
      code = c.ErrorCode();
      if (!sqlite3_get_autocommit(c.db)) Exec(c.db, "ROLLBACK");
      return why;
    }
  }

  bool prepared = Prepare(c, "BEGIN IMMEDIATE", &c.begin) && Prepare(c, "COMMIT", &c.commit) &&
                  Prepare(c, "ROLLBACK", &c.rollback) &&
                  Prepare(c,
                          "INSERT INTO prefs(key, type, ivalue, fvalue, svalue) VALUES(?1, ?2, ?3, ?4, ?5)"
                          " ON CONFLICT(key) DO UPDATE SET type = excluded.type, ivalue = excluded.ivalue,"
                          " fvalue = excluded.fvalue, svalue = excluded.svalue",
                          &c.upsert) &&
                  Prepare(c, "DELETE FROM prefs WHERE key = ?1", &c.remove) &&
                  Prepare(c, "DELETE FROM prefs", &c.removeAll);
  if (!prepared) return fail();
  sqlite3_db_config(c.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

  if (journal != "wal") {
    Debug::LogWarning("Preference store " + path + " cannot use write-ahead logging (journal mode '" + journal +
                      "'); saving is slower");
  }
  return {};
}

bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

// Renames `from` to `to`, or removes `from` if it cannot be renamed; a missing `from` is fine.
bool MoveOrRemove(const fs::path& from, const fs::path& to, std::error_code& ec) {
  if (!Exists(from)) return true;
  fs::rename(from, to, ec);
  if (!ec) return true;
  std::error_code removeError;
  return fs::remove(from, removeError);
}

// Moves an unusable store and its journal files out of the way; returns the new path or "".
std::string MoveAside(const std::string& path, std::error_code& ec) {
  const std::string base = path + ".corrupt-" + std::to_string(std::time(nullptr));
  std::string target = base;
  for (int n = 2; Exists(target) || Exists(target + "-wal"); ++n) {
    target = base + "-" + std::to_string(n);
  }
  fs::rename(path, target, ec);
  if (ec) return {};
  // A journal left beside the fresh store would be replayed into it.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    if (!MoveOrRemove(path + suffix, target + suffix, ec)) return {};
  }
  return target;
}

// The float's shortest decimal form, as the double JSON writes: 0.1f shows as 0.1.
double ShortestDouble(float f) {
  if (!std::isfinite(f)) return f;
  char buf[32];
  auto end = std::to_chars(buf, buf + sizeof buf, f).ptr;
  double d = f;
  std::from_chars(buf, end, d);
  return d;
}

void Set(const std::string& key, Value value) {
  Store& s = S();
  auto [it, inserted] = s.values.try_emplace(key, value);
  if (!inserted) {
    if (SameValue(it->second, value)) return;  // no write for a value set again unchanged
    it->second = std::move(value);
  }
  if (s.conn) s.dirty.insert(key);
}

template <typename T>
T Get(const std::string& key, const T& defaultValue) {
  const Store& s = S();
  auto it = s.values.find(key);
  if (it == s.values.end()) return defaultValue;
  const T* v = std::get_if<T>(&it->second);
  return v ? *v : defaultValue;
}

}  // namespace

bool Prefs::Open(const std::string& folder) {
  Close();
  Store& s = S();
  const fs::path dir = folder.empty() ? fs::path(".") : fs::path(folder);
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    Debug::LogError("Preference folder " + dir.string() + " cannot be created (" + ec.message() +
                    "); preferences are kept in memory only");
    return false;
  }
  const std::string path = (dir / kFileName).string();

  const bool existed = Exists(path);
  auto conn = std::make_unique<Connection>();
  Values values;
  int code = SQLITE_OK;
  std::string error = Load(path, *conn, values, code);
  if (!error.empty()) {
    conn.reset();
    values.clear();
    if (!existed) {
      Debug::LogError("Preference store " + path + " cannot be created (" + error +
                      "); preferences are kept in memory only");
      return false;
    }
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
      // Another program holds the file: it is not broken, so leave it alone.
      Debug::LogError("Preference store " + path + " is in use (" + error + "); preferences are kept in memory only");
      return false;
    }
    std::string moved = MoveAside(path, ec);
    if (moved.empty()) {
      Debug::LogError("Preference store " + path + " is unreadable (" + error + ") and cannot be moved aside (" +
                      ec.message() + "); preferences are kept in memory only");
      return false;
    }
    Debug::LogError("Preference store " + path + " is unreadable (" + error + "); moved it to " + moved +
                    " and started with defaults");
    conn = std::make_unique<Connection>();
    error = Load(path, *conn, values, code);
    if (!error.empty()) {
      Debug::LogError("Preference store " + path + " cannot be created (" + error +
                      "); preferences are kept in memory only");
      return false;
    }
  }
  s.conn = std::move(conn);
  s.values = std::move(values);
  s.path = path;
  Debug::Log("Preference store " + path + " opened with " + std::to_string(s.values.size()) + " keys");
  return true;
}

void Prefs::Close() {
  Store& s = S();
  if (s.conn && !Commit(s, false)) {
    Debug::LogError("Preference store " + s.path + " closed with unsaved changes; they are lost");
  }
  s.conn.reset();
  s.values.clear();
  s.dirty.clear();
  s.clearPending = false;
  s.path.clear();
  s.failing = false;
  s.failedCommits = 0;
}

bool Prefs::IsOpen() { return S().conn != nullptr; }
std::string Prefs::Path() { return S().path; }

int Prefs::GetInt(const std::string& key, int defaultValue) { return Get<int>(key, defaultValue); }
float Prefs::GetFloat(const std::string& key, float defaultValue) { return Get<float>(key, defaultValue); }
std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
  return Get<std::string>(key, defaultValue);
}

void Prefs::SetInt(const std::string& key, int value) { Set(key, value); }
void Prefs::SetFloat(const std::string& key, float value) { Set(key, value); }
void Prefs::SetString(const std::string& key, const std::string& value) { Set(key, value); }

bool Prefs::HasKey(const std::string& key) { return S().values.contains(key); }

void Prefs::DeleteKey(const std::string& key) {
  Store& s = S();
  if (s.values.erase(key) && s.conn) s.dirty.insert(key);
}

void Prefs::DeleteAll() {
  Store& s = S();
  s.values.clear();
  s.dirty.clear();
  if (s.conn) s.clearPending = true;
}

void Prefs::Save() { Commit(S(), false); }
void Prefs::EndFrame() { Commit(S(), false); }
unsigned long long Prefs::CommitCount() { return S().commits; }

nlohmann::json Prefs::ToJson() {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [key, value] : S().values) {
    if (auto* i = std::get_if<int>(&value)) out[key] = *i;
    else if (auto* f = std::get_if<float>(&value)) out[key] = ShortestDouble(*f);
    else out[key] = std::get<std::string>(value);
  }
  return out;
}

}  // namespace engine

namespace engine {
namespace {
// Every frame ends with a commit of what changed in it.
[[maybe_unused]] const bool g_prefsHook = [] {
  Engine::AddHook(FrameHook::FrameEnd, &Prefs::EndFrame);
  return true;
}();
}  // namespace
}  // namespace engine
