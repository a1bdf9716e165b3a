#pragma once
/// The preference store: small typed key/value settings and progress (unlocked levels, coins,
/// options) kept in <folder>/prefs.sqlite.
///
/// Reads come from an in-memory copy loaded at Open. Writes change that copy at once and are
/// committed to the file in one transaction per frame by EndFrame(), or immediately by Save().
/// Without Open the store lives in memory only. Main thread only.
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class Prefs {
public:
  /// Opens (creating if needed) the store file <folder>/prefs.sqlite, creating the folder too.
  /// Values set in memory before Open are replaced by the file's contents.
  /// A corrupt or unreadable file is moved aside to prefs.sqlite.corrupt-<unix time> (with its
  /// -wal/-shm files), one error line is logged and a fresh store is created. Returns false only
  /// if no store can be made at all; the store then runs in memory.
  static bool Open(const std::string& folder);
  /// Commits pending changes and closes. Afterwards the store runs in memory (empty) until Open.
  static void Close();
  static bool IsOpen();
  /// File path of the open store, "" when running in memory.
  static std::string Path();

  /// Typed reads: a key that is missing or holds another type gives the default.
  static int GetInt(const std::string& key, int defaultValue = 0);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  /// Typed writes: a key holding another type is replaced together with its type.
  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();

  /// Commits every pending change now, durably.
  static void Save();
  /// Called by the frame loop at the end of every frame: commits what changed this frame.
  /// A failed commit logs one error line (once until a commit succeeds again) and keeps the
  /// changes pending for the next EndFrame/Save.
  static void EndFrame();
  /// How many commits have reached the file since start (a browser page copies the file to
  /// its lasting storage after each).
  static unsigned long long CommitCount();

  /// The whole store as one JSON object {key: value}; ints as integers, floats as numbers
  /// (written with the shortest digits that read back as the same float), strings as strings.
  /// Keys are sorted.
  static nlohmann::json ToJson();
};

}  // namespace engine
