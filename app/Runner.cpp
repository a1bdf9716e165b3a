#include "app/Runner.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "app/Bot.h"
#include "app/InputTimeline.h"
#include "app/ObjectPaths.h"
#include "app/ScenarioCheck.h"
#include "app/Windowed.h"
#include "engine/content/Content.h"
#include "engine/content/SceneManager.h"
#include "engine/content/JsonFields.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/prefs/GameOptions.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/UI.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/sdk/UiAdOverlay.h"
#include "engine/audio/Audio.h"
#include "engine/platform/Application.h"

namespace app {

using namespace engine;
using nlohmann::json;
using nlohmann::ordered_json;

namespace {
InputTimeline g_timeline;

bool IsIntLiteral(const std::string& s) {
  if (s.empty()) return false;
  size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
  if (i == s.size()) return false;
  for (; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return s.size() < 11;
}
bool IsFloatLiteral(const std::string& s) {
  if (s.find('.') == std::string::npos) return false;
  char* end = nullptr;
  std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size();
}
bool SameValue(const json& a, const json& b) {
  if (a.is_number() && b.is_number()) return std::fabs(a.get<double>() - b.get<double>()) < 1e-6;
  return a == b;
}
}  // namespace

Runner::Runner(Options options) : o_(std::move(options)) {}
Runner::~Runner() = default;

void Runner::SetScenario(std::string name, std::vector<std::string> timeline, int firstLine,
                         std::vector<json> checks) {
  scenarioName_ = std::move(name);
  scenarioTimeline_ = std::move(timeline);
  scenarioFirstLine_ = firstLine;
  checks_ = std::move(checks);
}

void Runner::TraceLine(ordered_json body) {
  ordered_json line;
  line["frame"] = Time::frameCount;
  line["t"] = FloatJson(Time::time);
  for (auto it = body.begin(); it != body.end(); ++it) line[it.key()] = it.value();
  traceLines_.push_back(line.dump());
}

bool Runner::Setup(std::string& error) {
  if (!o_.contentDir.empty()) Content::SetRoot(o_.contentDir);
  // Going to the background saves the store and holds the sound, as on a phone.
  Application::AddPauseHook([](bool paused) {
    if (paused) Prefs::Save();
  });
  Application::AddPauseHook(&Audio::SetApplicationPaused);
  if (o_.headless) Audio::SetSilent(true);
  if (o_.headless) UI::buildDrawList = false;  // nothing draws it
  if (o_.offline) Application::SetOffline(true);
  // The local ad network: its settings file, then the switches; full-screen ads are drawn
  // with the user interface (tappable by path in scripted runs too).
  std::string adError;
  if (!AdNetwork::Configure(o_.extra, &adError)) {
    error = adError;
    return false;
  }
  // The overlay waits for the player's taps (a scenario taps by path) unless the command line asks
  // for the stand-in player (`--ads-autoclose`, `--consent-answer`), headless or in a window.
  const AdNetworkSettings& ads = AdNetwork::settings();
  auto asked = [&](const char* flag) { return std::find(o_.extra.begin(), o_.extra.end(), flag) != o_.extra.end(); };
  float autoClose = asked("--ads-autoclose") ? ads.overlay.autoClose : -1.0f;
  std::string answer = asked("--consent-answer") ? ads.consent.answer : std::string();
  AdNetwork::SetOverlayView(std::make_unique<UiAdOverlay>(ads.overlay.screenWidthDp,
                                                          AdAutoPlayer(autoClose, answer, ads.consent.answerAfter)));
  Random::InitState(o_.seed);
  Debug::SetEchoLevel(LogLevel::Warning);
  sink_ = Debug::AddSink([this](LogLevel l, std::string_view text) {
    logs_.push_back({LogLevelName(l), std::string(text)});
    // The same line TraceLine would write, without building a JSON tree for it.
    std::string& line = traceLines_.emplace_back();
    line.reserve(text.size() + 80);
    line += "{\"frame\":";
    line += std::to_string(Time::frameCount);
    line += ",\"t\":";
    line += FloatJson(Time::time).dump();
    line += ",\"log\":{\"level\":\"";
    line += LogLevelName(l);
    line += "\",\"text\":";
    line += ordered_json(text).dump();
    line += "}}";
  });
  SceneManager::sceneLoaded.AddListener([this](Scene* s) {
    ordered_json body;
    body["scene"] = {{"name", s->name}, {"index", s->buildIndex}};
    TraceLine(body);
  });
  // Preferences: the folder asked for, the platform's folder when windowed, else memory.
  std::string dir = o_.prefsDir;
  if (dir.empty() && !o_.headless) dir = PlatformPrefsFolder();
  if (!dir.empty()) Prefs::Open(dir);
  for (auto& [k, v] : o_.prefs) {
    if (IsIntLiteral(v)) Prefs::SetInt(k, std::stoi(v));
    else if (IsFloatLiteral(v)) Prefs::SetFloat(k, std::stof(v));
    else Prefs::SetString(k, v);
  }
  for (auto& [k, v] : o_.prefStrings) Prefs::SetString(k, v);
  Prefs::Save();
  GameOptions::Apply();  // the player's volumes on the mixer before the first sound

  for (auto& w : o_.watches) watches_.push_back(Watch{w, nullptr, false, {}, {}});
  for (auto& c : checks_)
    if (c.contains("watch") && c["watch"].is_string()) {
      bool have = false;
      for (auto& w : watches_) have |= w.expr == c["watch"].get<std::string>();
      if (!have) watches_.push_back(Watch{c["watch"].get<std::string>(), nullptr, false, {}, {}});
    }

  if (!scenarioTimeline_.empty()) {
    if (!g_timeline.Parse(scenarioTimeline_, scenarioFirstLine_, scenarioName_, error)) return false;
  } else if (!o_.inputFile.empty()) {
    if (!g_timeline.Load(o_.inputFile, error)) return false;
  }

  if (o_.bot) bot_ = std::make_unique<Bot>(o_);
  SceneManager::deterministic = o_.headless;
  std::string scene = o_.scene.empty() ? "0" : o_.scene;
  if (scene == "dev") return SceneManager::LoadScenePathNow("dev", "scenes/dev/Dev.json", error);
  // dev/NAME: a developer scene of content/scenes/dev/ by its plain name (no path in it).
  if (scene.rfind("dev/", 0) == 0) {
    std::string name = scene.substr(4);
    bool plain = !name.empty();
    for (char ch : name) plain &= std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-';
    if (!plain) {
      error = "--scene dev/NAME takes a plain name of content/scenes/dev/ (letters, digits, _ and -), got \"" + name + "\"";
      return false;
    }
    return SceneManager::LoadScenePathNow(scene, "scenes/dev/" + name + ".json", error);
  }
  return SceneManager::LoadSceneNow(scene, error);
}

void Runner::AfterFrame() {
  for (auto& w : watches_) {
    ordered_json v = EvaluateWatch(w.expr);
    if (!w.seen || v != w.last) {
      w.seen = true;
      w.last = v;
      w.values.push_back(v);
      w.frames.push_back(Time::frameCount);
      ordered_json body;
      body["watch"] = {{"expr", w.expr}, {"value", v}};
      TraceLine(body);
    }
  }
}

int Runner::RunHeadless() {
  long frames = bot_ ? LONG_MAX : 600;  // ten seconds (or the bot's whole run) unless told
  if (o_.frames) frames = *o_.frames;
  else if (o_.seconds) frames = long(std::ceil(*o_.seconds / o_.dt - 1e-9));
  AfterFrame();
  for (long i = 0; i < frames && !Engine::quitRequested; ++i) {
    g_timeline.ApplyDue(double(i + 1) * o_.dt);
    if (bot_) bot_->BeforeFrame(o_.dt);
    Engine::Frame(float(o_.dt));
    AfterFrame();
  }
  return 0;
}

int Runner::RunWindowed() {
  WindowedLoop loop;
  std::string error;
  if (!loop.Open(o_, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  double last = 0.0;
  int code = loop.Run(
      o_,
      [this, &last](double t) {
        g_timeline.ApplyDue(t);
        if (bot_) bot_->BeforeFrame(t - last);
        last = t;
      },
      [this] { AfterFrame(); });
  loop.Close();
  return code;
}

int Runner::Finish(int code) {
  Engine::Quit();
  if (bot_) {
    if (code == 0) code = bot_->ExitCode();
    bot_.reset();
  }
  if (o_.printPrefs) std::cout << Prefs::ToJson().dump() << std::endl;
  json store = Prefs::ToJson();
  Prefs::Close();
  // What a later launch would find: the store as it is on disk.
  if (!o_.prefsDir.empty() && Prefs::Open(o_.prefsDir)) {
    store = Prefs::ToJson();
    Prefs::Close();
  }
  if (sink_ >= 0) Debug::RemoveSink(sink_);
  if (!o_.traceFile.empty()) {
    std::ofstream out(o_.traceFile, std::ios::binary);
    for (auto& l : traceLines_) out << l << '\n';
  }
  if (checks_.empty()) return code;
  // Scenario checks.
  int failed = 0;
  auto fail = [&](const json& c, const std::string& why) {
    ++failed;
    std::printf("FAILED %s: %s\n", c.dump().c_str(), why.c_str());
  };
  for (auto& c : checks_) {
    if (c.contains("watch")) {
      const Watch* w = nullptr;
      if (c["watch"].is_string())
        for (auto& x : watches_)
          if (x.expr == c["watch"].get<std::string>()) w = &x;
      if (c.contains("steady")) {
        // No change between two moments of the run (seconds of frames, so a pause counts).
        if (!c["steady"].is_array() || c["steady"].size() != 2 || !c["steady"][0].is_number() ||
            !c["steady"][1].is_number()) {
          fail(c, "\"steady\" needs [from, to] in seconds");
          continue;
        }
        double from = c["steady"][0].get<double>(), to = c["steady"][1].get<double>();
        if (w)
          for (size_t i = 0; i < w->frames.size(); ++i) {
            double at = w->frames[i] * o_.dt;
            if (at > from + 1e-9 && at <= to + 1e-9) {
              fail(c, "changed to " + w->values[i].dump() + " at " + std::to_string(at) + " s");
              break;
            }
          }
        continue;
      }
      static const std::vector<ordered_json> kNone;
      std::string why;
      if (!CheckWatch(c, w ? w->values : kNone, why)) fail(c, why);
    } else if (c.contains("log")) {
      std::string text = c["log"].get<std::string>();
      std::string level = c.value("level", "");
      bool found = false;
      for (auto& l : logs_) found |= l.text.find(text) != std::string::npos && (level.empty() || l.level == level);
      if (!found) fail(c, "no such log line");
    } else if (c.contains("no_log")) {
      std::string text = c["no_log"].get<std::string>();
      for (auto& l : logs_)
        if (l.text.find(text) != std::string::npos) {
          fail(c, "logged: " + l.text);
          break;
        }
    } else if (c.contains("no_log_level")) {
      std::string level = c["no_log_level"].get<std::string>();
      for (auto& l : logs_)
        if (l.level == level) {
          fail(c, "logged: " + l.text);
          break;
        }
    } else if (c.contains("pref")) {
      std::string key = c["pref"].get<std::string>();
      json got = store.contains(key) ? store[key] : json();
      if (!SameValue(got, c["equals"])) fail(c, "store has " + got.dump());
    } else {
      fail(c, "unknown check");
    }
  }
  if (failed) std::printf("scenario %s: %d check(s) failed\n", scenarioName_.c_str(), failed);
  else std::printf("scenario %s: all %zu checks hold\n", scenarioName_.c_str(), checks_.size());
  return failed ? 1 : code;
}

int Runner::Run() {
  std::string error;
  if (!Setup(error)) {
    std::fprintf(stderr, "brawler: %s\n", error.c_str());
    Finish(1);
    return 1;
  }
  int code = o_.headless ? RunHeadless() : RunWindowed();
  return Finish(code);
}

int RunScenario(const std::string& file) {
  std::ifstream in(file);
  if (!in) {
    std::fprintf(stderr, "brawler: cannot open scenario %s\n", file.c_str());
    return 1;
  }
  std::string header;
  std::getline(in, header);
  json h = json::parse(header, nullptr, false);
  if (h.is_discarded() || !h.is_object() || !h.contains("scenario") || !h.contains("args") || !h["args"].is_array()) {
    std::fprintf(stderr, "brawler: %s:1: expected {\"scenario\": name, \"args\": [...], \"expect\": [...]}\n",
                 file.c_str());
    return 1;
  }
  // "{tmp}" in an argument is a fresh folder for this run (empty preferences, traces).
  std::string tmp;
  std::vector<std::string> args;
  for (auto& a : h["args"]) {
    std::string s = a.is_string() ? a.get<std::string>() : a.dump();
    if (size_t at = s.find("{tmp}"); at != std::string::npos) {
      if (tmp.empty()) {
        char pattern[] = "/tmp/brawler-scenario-XXXXXX";
        if (char* d = mkdtemp(pattern)) tmp = d;
      }
      s.replace(at, 5, tmp);
    }
    args.push_back(s);
  }
  Options o;
  std::string error;
  if (!ParseCommandLine(args, o, error) || !o.scenarioFile.empty()) {
    std::fprintf(stderr, "brawler: %s:1: %s\n", file.c_str(), error.empty() ? "a scenario cannot nest" : error.c_str());
    return 2;
  }
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  std::vector<json> checks;
  if (h.contains("expect") && h["expect"].is_array())
    for (auto& c : h["expect"]) checks.push_back(c);
  Runner r(o);
  r.SetScenario(h["scenario"].get<std::string>(), lines, 2, checks);
  return r.Run();
}

}  // namespace app
