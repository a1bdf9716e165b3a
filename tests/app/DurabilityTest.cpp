// The preference store against the worst a phone does to a game: killed (SIGKILL) at any frame
// while it writes coins and the level choice, then started again. Every change the game showed
// the player must still be there, and the two values written in one frame travel together.
// BRAWLER_KILLS sets the number of kills (default 24; scripts/durability runs more).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tests/app/RunBinary.h"

using apptest::RunBrawler;
using nlohmann::json;

namespace {

constexpr int kFrames = 3000;
const char* kCashLabel = "MenuUI/CoinBox/CashText:Text.text";

// Frame j adds 100 coins and chooses level j % 5: one frame, one commit.
std::string WriteTimeline(const std::string& dir) {
  std::string path = dir + "/writes.jsonl";
  std::ofstream out(path);
  for (int j = 1; j <= kFrames; ++j) {
    char t[32];
    std::snprintf(t, sizeof t, "%.10f", j / 60.0);  // exact enough to fall in frame j
    out << "{\"t\": " << t << ", \"invoke\": \"MainMenuManager:MainMenuManager.AddCoins\"}\n";
    out << "{\"t\": " << t << ", \"invoke\": \"MainMenuManager:MainMenuManager.SelectLevel\", \"arg\": " << j % 5 << "}\n";
  }
  return path;
}

// The last coin balance the trace shows (what the player saw at the end of the last frame), or -1.
long long LastShownCash(const std::string& trace) {
  std::ifstream in(trace);
  long long cash = -1;
  for (std::string l; std::getline(in, l);) {
    json j = json::parse(l, nullptr, false);  // a kill may cut the last line short
    if (j.is_object() && j.contains("watch") && j["watch"]["expr"] == kCashLabel && j["watch"]["value"].is_string())
      cash = std::atoll(j["watch"]["value"].get<std::string>().c_str());
  }
  return cash;
}

json Stored(const std::string& prefs, std::string* err = nullptr) {
  apptest::Run r = RunBrawler({"--headless", "--frames", "1", "--prefs", prefs, "--print-prefs"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  if (err) *err = r.err;
  json j = json::parse(r.out, nullptr, false);
  return j.is_object() ? j : json::object();
}

TEST(PreferenceDurability, KilledAtRandomFramesTheStoreKeepsEveryShownWriteUntorn) {
  int kills = 24;
  if (const char* k = std::getenv("BRAWLER_KILLS")) kills = std::max(1, std::atoi(k));
  std::string dir = apptest::FreshFolder("durability");
  std::string timeline = WriteTimeline(dir), prefs = dir + "/prefs", trace = dir + "/trace.jsonl";
  std::mt19937 rng(std::random_device{}());
  std::uniform_real_distribution<double> killAfter(0.02, 0.6);  // seconds of wall time: mid-run
  long long cash = 0;
  int level = 0, killedMidRun = 0;
  for (int k = 0; k < kills; ++k) {
    double after = killAfter(rng);
    apptest::Run r = RunBrawler({"--headless", "--scene", "MainMenu", "--prefs", prefs, "--frames", std::to_string(kFrames),
                                 "--input", timeline, "--trace", trace, "--watch", kCashLabel},
                                {}, after);
    killedMidRun += r.timedOut;
    if (!r.timedOut) {
      ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    long long shown = LastShownCash(trace);
    std::string err;
    json store = Stored(prefs, &err);
    SCOPED_TRACE("kill " + std::to_string(k) + " after " + std::to_string(after) + " s: store " + store.dump());
    EXPECT_EQ(err.find("[error]"), std::string::npos) << "a killed store opens cleanly: " << err;
    long long now = store.value("Cash", 0LL);
    int nowLevel = store.value("SelectedLevel", 0);
    EXPECT_GE(now, shown) << "a balance the player saw was lost";
    EXPECT_LE(now, std::max(shown, cash) + 100) << "more than the frame after the last shown one";
    EXPECT_EQ(now % 100, 0) << "a torn balance";
    if (now > cash) {
      EXPECT_EQ(nowLevel, int((now - cash) / 100 % 5)) << "coins and level of one frame go together";
    } else {
      EXPECT_EQ(nowLevel, level);
    }
    cash = now;
    level = nowLevel;
  }
  EXPECT_GT(killedMidRun, 0) << "no run was killed before its end: the kill window is too late";
  std::filesystem::remove_all(dir);
}

TEST(PreferenceDurability, ADamagedStoreIsMovedAsideWithOneErrorLineAndPlayGoesOn) {
  struct Case {
    const char* what;
    void (*damage)(const std::string& file);
  } cases[] = {
      {"truncated", [](const std::string& f) { std::filesystem::resize_file(f, 1000); }},
      {"garbage", [](const std::string& f) { std::ofstream(f, std::ios::binary | std::ios::trunc) << std::string(8192, '\x5a'); }},
      {"a folder in its place", [](const std::string& f) {
         std::filesystem::remove(f);
         std::filesystem::create_directories(f + "/inside");
       }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string prefs = apptest::FreshFolder("damaged");
    ASSERT_EQ(RunBrawler({"--headless", "--frames", "1", "--prefs", prefs, "--pref", "Cash=700"}).exitCode, 0);
    std::filesystem::remove(prefs + "/prefs.sqlite-wal");
    std::filesystem::remove(prefs + "/prefs.sqlite-shm");
    c.damage(prefs + "/prefs.sqlite");
    apptest::Run r = RunBrawler({"--headless", "--frames", "1", "--prefs", prefs, "--pref", "SelectedLevel=2", "--print-prefs"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    size_t errors = 0;
    for (size_t at = r.err.find("[error]"); at != std::string::npos; at = r.err.find("[error]", at + 1)) ++errors;
    EXPECT_EQ(errors, 1u) << r.err;
    EXPECT_NE(r.err.find("moved"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("\"SelectedLevel\":2"), std::string::npos) << "a fresh store takes new values: " << r.out;
    int asides = 0;
    for (auto& e : std::filesystem::directory_iterator(prefs))
      asides += e.path().filename().string().rfind("prefs.sqlite.corrupt-", 0) == 0;
    EXPECT_GE(asides, 1) << "the damaged store is kept aside, not deleted";
    std::filesystem::remove_all(prefs);
  }
}

}  // namespace
