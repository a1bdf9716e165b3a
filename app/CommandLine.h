#pragma once
/// The `brawler` command line. It is a contract tests and outside checks use: keep the names.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

struct Options {
  bool headless = false;
  std::string scene;                 ///< name or build index; "" = the first scene
  std::optional<int> frames;
  std::optional<double> seconds;
  double dt = 1.0 / 60.0;            ///< s per frame in headless runs
  uint64_t seed = 1;
  std::string prefsDir;              ///< "" = the platform's folder (windowed) or memory (headless)
  std::vector<std::pair<std::string, std::string>> prefs;         ///< --pref KEY=VALUE
  std::vector<std::pair<std::string, std::string>> prefStrings;   ///< --pref-string KEY=VALUE
  bool printPrefs = false;
  std::string inputFile;
  std::string traceFile;
  std::vector<std::string> watches;
  std::string screenshotFile;
  double screenshotAt = 0.0;
  std::string scenarioFile;
  bool offline = false;
  std::string contentDir;
  int width = 1280, height = 720;
  bool fullscreen = false;
  bool bot = false;                  ///< --bot: the bot plays from the splash screen
  std::string botMode = "StreetFight";
  int botFirstLevel = 0, botLastLevel = 4;
  double botSkill = 1.0;             ///< 0 clumsy .. 1 good
  std::string botRecord;             ///< --bot-record FILE: the bot's touches as an input timeline
  std::vector<std::string> extra;  ///< switches for subsystems (e.g. --ads-fill), passed through
  bool help = false;
  double soakMinutes = 0;          ///< --soak MINUTES: random play for that long (headless)
};

/// A --pref value: digits are an int (which must fit), a number with '.' a float (which must
/// fit), anything else a string.
struct PrefValue {
  enum Kind { Int, Float, String } kind = String;
  int i = 0;
  float f = 0.0f;
  std::string text;
};
bool ParsePrefValue(const std::string& text, PrefValue& out, std::string& error);

/// Parses arguments (without the program name). False with a message on a bad argument.
bool ParseCommandLine(const std::vector<std::string>& args, Options& out, std::string& error);
const char* Usage();

}  // namespace app
