#include "app/Runner.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <thread>

#include "app/Bot.h"
#include "app/InputTimeline.h"
#include "app/ObjectPaths.h"
#include "app/ScenarioCheck.h"
#include "app/Soak.h"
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
// Shared by both loops: Setup fills it and ApplyDue uses it up.
InputTimeline g_timeline;

bool SameValue(const json& a, const json& b) {
  if (a.is_number() && b.is_number()) return std::fabs(a.get<double>() - b.get<double>()) < 1e-6;
  return a == b;
}
}  // namespace

Runner::Runner(Options options) : o_(std::move(options)) {}
Runner::~Runner() = default;

// Call it before Run, as Setup reads both the timeline and the checks.
void Runner::SetScenario(std::string name, std::vector<std::string> timeline, int firstLine,
                         std::vector<json> checks) {
  scenarioName_ = std::move(name);
  scenarioTimeline_ = std::move(timeline);
  scenarioFirstLine_ = firstLine;
  checks_ = std::move(checks);
}

void Runner::TraceLine(ordered_json body) {
  if (!trace_.is_open()) return;  // nothing piles up in a long run without --trace
  ordered_json line;
  line["frame"] = Time::frameCount;
  line["t"] = FloatJson(Time::time);
  for (auto it = body.begin(); it != body.end(); ++it) line[it.key()] = it.value();
  traceLines_.push_back(line.dump(-1, ' ', false, json::error_handler_t::replace));
}

bool Runner::Setup(std::string& error) {
  // Faults in what the command line names are bad arguments (exit 2); content faults exit 1.
  setupCode_ = 2;
  if (!o_.traceFile.empty()) {
    trace_.open(o_.traceFile, std::ios::binary | std::ios::trunc);
    if (!trace_) {
      error = "cannot write the trace file " + o_.traceFile + " (does its folder exist?)";
      return false;
    }
  }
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
  // Lines logged on an SDK worker thread wait for the main thread (the frame counter, the trace
  // and the log list are the main thread's); they are written at the end of the frame.
  mainThread_ = std::this_thread::get_id();
  sink_ = Debug::AddSink([this](LogLevel l, std::string_view text) {
    if (std::this_thread::get_id() != mainThread_) {
      std::lock_guard lock(offThreadMutex_);
      offThread_.emplace_back(l, std::string(text));
      return;
    }
    Logged(l, text);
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
    PrefValue p;
    std::string why;
    if (!ParsePrefValue(v, p, why)) {  // the command line checked it already
      error = "--pref " + k + "=" + v + ": " + why;
      return false;
    }
    if (p.kind == PrefValue::Int) Prefs::SetInt(k, p.i);
    else if (p.kind == PrefValue::Float) Prefs::SetFloat(k, p.f);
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
  if (scene != "dev" && scene.rfind("dev/", 0) != 0 && SceneManager::BuildIndexOf(scene) < 0 &&
      !(scene.find_first_not_of("0123456789") == std::string::npos && scene.size() < 4 &&
        std::stoi(scene) < SceneManager::sceneCountInBuildSettings())) {
    error = "--scene: unknown scene \"" + scene + "\" (Splash, MainMenu, GamePlay, dev, or 0.." +
            std::to_string(SceneManager::sceneCountInBuildSettings() - 1) + ")";
    return false;
  }
  if (scene == "dev") {
    setupCode_ = 1;
    return SceneManager::LoadScenePathNow("dev", "scenes/dev/Dev.json", error);
  }
  // dev/NAME: a developer scene of content/scenes/dev/ by its plain name (no path in it).
  if (scene.rfind("dev/", 0) == 0) {
    std::string name = scene.substr(4);
    bool plain = !name.empty();
    for (char ch : name) plain &= std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-';
    if (!plain) {
      error = "--scene dev/NAME takes a plain name of content/scenes/dev/ (letters, digits, _ and -), got \"" + name + "\"";
      return false;
    }
    setupCode_ = 1;
    return SceneManager::LoadScenePathNow(scene, "scenes/dev/" + name + ".json", error);
  }
  setupCode_ = 1;
  return SceneManager::LoadSceneNow(scene, error);
}

void Runner::Logged(LogLevel l, std::string_view text) {
  if (!checks_.empty()) logs_.push_back({LogLevelName(l), std::string(text)});  // only scenarios read them
  if (!trace_.is_open()) return;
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
  line += ordered_json(std::string(text)).dump(-1, ' ', false, json::error_handler_t::replace);
  line += "}}";
}

void Runner::TakeOffThreadLines() {
  std::vector<std::pair<LogLevel, std::string>> lines;
  {
    std::lock_guard lock(offThreadMutex_);
    lines.swap(offThread_);
  }
  for (auto& [l, text] : lines) Logged(l, text);
}

// The trace goes to its file frame by frame: after a crash or a kill it holds every frame up
// to the last one that ended (and whose preference changes were committed).
void Runner::FlushTrace() {
  if (!trace_.is_open()) return;
  for (auto& l : traceLines_) trace_ << l << '\n';
  trace_.flush();
  traceLines_.clear();
}

void Runner::AfterFrame() {
  TakeOffThreadLines();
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
  FlushTrace();
}

int Runner::RunHeadless() {
  if (o_.soakMinutes > 0) return RunSoak({o_.soakMinutes, o_.dt, o_.seed}, [this] { AfterFrame(); });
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
  if (o_.printPrefs) std::cout << Prefs::ToJson().dump(-1, ' ', false, json::error_handler_t::replace) << std::endl;
  json store = Prefs::ToJson();
  Prefs::Close();
  // What a later launch would find: the store as it is on disk.
  if (!o_.prefsDir.empty() && Prefs::Open(o_.prefsDir)) {
    store = Prefs::ToJson();
    Prefs::Close();
  }
  if (sink_ >= 0) Debug::RemoveSink(sink_);
  sink_ = -1;
  TakeOffThreadLines();
  FlushTrace();
  trace_.close();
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
    Finish(setupCode_);
    return setupCode_;
  }
  int code = o_.headless ? RunHeadless() : RunWindowed();
  return Finish(code);
}

namespace {
// Why an expectation of a kind the runner reads has the wrong types ("" when fine). Kinds it
// does not know are left to the checks at exit, which report them.
std::string ExpectationFault(const json& c) {
  if (!c.is_object()) return "each expectation is an object, got " + c.dump().substr(0, 60);
  auto str = [&](const char* k) { return c[k].is_string(); };
  if (c.contains("watch") && !str("watch")) return "a watch expectation needs \"watch\": EXPR";  // CheckWatch judges the rest
  if (c.contains("log") && (!str("log") || (c.contains("level") && !str("level"))))
    return "a log expectation needs \"log\": TEXT and an optional \"level\": NAME";
  if (c.contains("no_log_level") && !str("no_log_level")) return "\"no_log_level\" needs a level name";
  if (c.contains("pref") && (!str("pref") || !c.contains("equals")))
    return "a pref expectation needs \"pref\": KEY and \"equals\": VALUE";
  return "";
}
}  // namespace

bool ParseScenario(std::istream& in, const std::string& file, const std::function<std::string()>& tmpFolder,
                   Scenario& out, std::string& error) {
  std::string header;
  std::getline(in, header);
  json h = Content::NestingDepth(header) > Content::kMaxDepth ? json(json::value_t::discarded)
                                                              : json::parse(header, nullptr, false);
  if (h.is_discarded() || !h.is_object() || !h.contains("scenario") || !h["scenario"].is_string() || !h.contains("args") ||
      !h["args"].is_array() || (h.contains("expect") && !h["expect"].is_array())) {
    error = file + ":1: expected {\"scenario\": name, \"args\": [...], \"expect\": [...]}";
    return false;
  }
  out.name = h["scenario"].get<std::string>();
  // "{tmp}" in an argument is a fresh folder for this run (empty preferences, traces).
  std::string tmp;
  std::vector<std::string> args;
  for (auto& a : h["args"]) {
    std::string s = a.is_string() ? a.get<std::string>() : a.dump();
    if (size_t at = s.find("{tmp}"); at != std::string::npos) {
      if (tmp.empty()) tmp = tmpFolder();
      s.replace(at, 5, tmp);
    }
    args.push_back(s);
  }
  std::string why;
  if (!ParseCommandLine(args, out.options, why) || !out.options.scenarioFile.empty()) {
    error = file + ":1: " + (why.empty() ? "a scenario cannot nest" : why);
    return false;
  }
  if (h.contains("expect"))
    for (auto& c : h["expect"]) {
      if (std::string fault = ExpectationFault(c); !fault.empty()) {
        error = file + ":1: " + fault;
        return false;
      }
      out.checks.push_back(c);
    }
  for (std::string l; std::getline(in, l);) out.timeline.push_back(l);
  return true;
}

int RunScenario(const std::string& file) {
  std::ifstream in(file);
  if (!in) {
    std::fprintf(stderr, "brawler: cannot open scenario %s\n", file.c_str());
    return 2;
  }
  auto freshFolder = [] {
    char pattern[] = "/tmp/brawler-scenario-XXXXXX";
    char* d = mkdtemp(pattern);
    return std::string(d ? d : "");
  };
  Scenario sc;
  std::string error;
  if (!ParseScenario(in, file, freshFolder, sc, error)) {
    std::fprintf(stderr, "brawler: %s\n", error.c_str());
    return 2;
  }
  Runner r(sc.options);
  r.SetScenario(sc.name, sc.timeline, 2, sc.checks);
  return r.Run();
}

}  // namespace app
