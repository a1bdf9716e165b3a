/*
 * Plays the game unattended with synthetic touches and prints one "bot-level" result line per
 * level. Once per frame BeforeFrame either taps through the menus or hands the fight to the mode's
 * bot; the phase goes from menu to level when the play controls appear, then to after-level on a
 * win, and back to level for the next one. A win before the last level carries on, while a logged
 * error, a death, a stall or a timeout ends the run and quits the engine.
 */
#include "app/Bot.h"

#include <cstdio>
#include <fstream>

#include "app/OpenModeBot.h"
#include "app/StreetFightBot.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "shell/GameManager.h"

namespace app {

using namespace engine;

namespace {
constexpr int kMenuFinger = 7;
// A player takes a moment to read a panel before tapping it.
constexpr double kReadTime = 0.3, kTapGap = 0.5;
// Menus that lead nowhere for this long count as stuck.
constexpr double kMenuLimit = 120.0;
// A level still going after this much play is stopped.
constexpr float kLevelLimit = 900.0f;

// Whether the button is interactable is left to the caller, because MenuButton must tell a locked
// level button from an absent one.
Button* ActiveButton(GameObject* go) {
  if (!go->activeInHierarchy() || go->isTemplate() || go->IsDestroying()) return nullptr;
  return go->GetComponent<Button>();
}
}  // namespace

std::unique_ptr<ModeBot> MakeModeBot(const std::string& mode, float skill, uint64_t seed, BotFingers& fingers) {
  if (mode == "StreetFight") return std::make_unique<StreetFightBot>(skill, seed, fingers);
  if (mode == "OpenMode") return std::make_unique<OpenModeBot>(skill, seed, fingers);
  return nullptr;
}

Bot::Bot(const Options& o)
    : mode_(o.botMode), firstLevel_(o.botFirstLevel), lastLevel_(o.botLastLevel) {
  play_ = MakeModeBot(mode_, float(o.botSkill), o.seed, fingers_);
  if (!o.botRecord.empty()) {
    record_.open(o.botRecord, std::ios::binary);
    // Logged before the sink below exists, so a failed open does not become firstError_ and the
    // run goes on unrecorded.
    if (!record_) Debug::LogError("bot: cannot write " + o.botRecord);
    // Each touch at the time of the frame it goes into, as a timeline replays it.
    fingers_.SetRecorder([this](int id, const char* phase, float x, float y) {
      // snprintf cuts anything past 159 characters, newline included, so a longer format needs a
      // larger buffer.
      char line[160];
      std::snprintf(line, sizeof line,
                    "{\"t\": %.9f, \"touch\": {\"id\": %d, \"phase\": \"%s\", \"x\": %.3f, \"y\": %.3f}}\n", clock_,
                    id, phase, double(x), double(y));
      record_ << line;
    });
  }
  // Only stores the first error, as a copy; BeforeFrame acts on it at the next frame. The sink
  // captures this, so the destructor has to remove it.
  sink_ = Debug::AddSink([this](LogLevel level, std::string_view text) {
    if (level == LogLevel::Error && firstError_.empty()) firstError_ = std::string(text);
  });
  if (!play_) {
    std::printf("bot-level %s %d stopped 0.00 0/0 the bot cannot play %s\n", mode_.c_str(), firstLevel_,
                mode_.c_str());
    // Done makes BeforeFrame return early, which is why the later code uses play_ without a null
    // check.
    phase_ = Phase::Done;
  }
}

Bot::~Bot() {
  if (sink_ >= 0) Debug::RemoveSink(sink_);
}

void Bot::BeforeFrame(double dt) {
  // Advanced before any touch is made, so recorded touches carry this frame's time.
  clock_ += dt;
  if (phase_ == Phase::Done) {
    Engine::Quit();  // also when there was nothing to play
    return;
  }
  fingers_.BeginFrame();
  if (!firstError_.empty()) {
    // Between levels the error is charged to the level to come: after level 3 that is 4, before
    // any level the first.
    if (phase_ != Phase::Level) level_ = level_ < 0 ? firstLevel_ : level_ + 1;
    EndLevel(false, "error: " + firstError_);
    return;
  }
  GameManager* gm = GameManager::Instance;
  // Comparing with levelRun_ keeps a level that has just ended from being started again while its
  // GameManager still lives.
  if (phase_ != Phase::Level && play_->ControlsShown() && gm && gm != levelRun_.get() &&
      !(gm->CompletePanel && gm->CompletePanel->activeInHierarchy())) {
    // A level has begun.
    levelRun_ = gm;
    level_ = gm->currentLevel;
    levelTime_ = lastProgress_ = 0.0f;
    menuTime_ = 0.0;
    candidate_ = nullptr;
    play_->BeginLevel(level_);
    phase_ = Phase::Level;
  }
  if (phase_ == Phase::Level) PlayLevel();
  else WorkMenus(dt);
}

void Bot::PlayLevel() {
  GameManager* gm = GameManager::Instance;
  if (!gm || gm != levelRun_.get()) {
    EndLevel(false, "the level went away");
    return;
  }
  if (gm->CompletePanel && gm->CompletePanel->activeInHierarchy()) {
    EndLevel(true, "complete");
    return;
  }
  if (gm->FailPanel && gm->FailPanel->activeInHierarchy()) {
    EndLevel(false, "died");
    return;
  }
  if (gm->PausePanel && gm->PausePanel->activeInHierarchy()) {
    fingers_.LiftAll();
    WorkMenus(Time::unscaledDeltaTime);  // not ours: resume
    return;
  }
  // Not reached while paused, so a pause uses up neither the progress limit nor the level limit.
  levelTime_ += Time::deltaTime;
  if (play_->Play(levelTime_)) lastProgress_ = levelTime_;
  if (levelTime_ - lastProgress_ > kNoProgressLimit) {
    char why[32];
    std::snprintf(why, sizeof why, "no progress for %.0f s: ", double(kNoProgressLimit));
    EndLevel(false, why + play_->Describe());
  } else if (levelTime_ > kLevelLimit) {
    EndLevel(false, "still fighting after " + std::to_string(int(kLevelLimit)) + " s");
  }
}

void Bot::EndLevel(bool finished, const std::string& why) {
  int hp = 0, max = 0;
  if (phase_ == Phase::Level) play_->Health(hp, max);
  std::printf("bot-level %s %d %s %.2f %d/%d %s\n", mode_.c_str(), level_ < 0 ? firstLevel_ : level_,
              finished ? "finished" : "stopped", double(levelTime_), hp, max, why.c_str());
  std::fflush(stdout);
  fingers_.LiftAll();
  if (finished) ++finished_;
  // With lastLevel_ 3, winning level 2 goes on to the menus and winning level 3 stops.
  if (!finished || level_ >= lastLevel_) {
    Stop();
    return;
  }
  phase_ = Phase::AfterLevel;
  menuTime_ = 0.0;
  levelTime_ = 0.0f;
}

void Bot::Stop() {
  phase_ = Phase::Done;
  fingers_.LiftAll();
  Engine::Quit();
}

GameObject* Bot::MenuButton(bool& locked) {
  // What a player taps, most pressing first: an ad's close, the privacy acceptance, Next after
  // a won level, Resume on a pause, the level, a panel's Action (the fighter choice: the first
  // fighter, which is free, then Action), the mode, Play.
  const std::string levelName = "Level" + std::to_string(firstLevel_);
  const bool wantLevel = phase_ == Phase::Menu;
  const bool wantNext = phase_ == Phase::AfterLevel;
  // One slot per rank, filled in a single pass over the world; the lowest filled rank wins, so an
  // Action is tapped before a Play that is visible too.
  GameObject* found[8] = {};
  for (auto& o : World::objects()) {
    GameObject* go = o.get();
    const std::string& n = go->name;
    int rank = n == "Close"                     ? 0
               : n == "Accept"                  ? 1
               : n == "Next" && wantNext        ? 2
               : n == "Resume"                  ? 3
               : n == levelName && wantLevel    ? 4
               : n == "Action" && wantLevel     ? 5
               : n == mode_ && wantLevel        ? 6
               : n == "Play" && wantLevel       ? 7
                                                : -1;
    if (rank < 0 || found[rank]) continue;
    if (Button* b = ActiveButton(go)) {
      if (b->IsInteractable()) found[rank] = go;
      else if (rank == 4) locked = true;
    }
  }
  choosing_ = false;
  // With no Action button left, the choice is forgotten and the next panel gets its own.
  if (!found[5]) choiceMade_ = false;
  for (int rank = 0; rank < 8; ++rank) {
    GameObject* go = found[rank];
    if (!go) continue;
    // The first choice is returned until a tap on it succeeds; after that, or when there is no
    // choice, Action itself is returned.
    if (rank == 5 && !choiceMade_)
      if (GameObject* first = FirstChoiceBeside(go)) {
        choosing_ = true;
        return first;
      }
    return go;
  }
  return nullptr;
}

GameObject* Bot::FirstChoiceBeside(GameObject* action) {
  // The choices of a panel are its other buttons, in their order; Back and Close are no choice.
  Transform* panel = action->transform()->parent();
  if (!panel) return nullptr;
  for (Transform* t : panel->children()) {
    GameObject* go = t->gameObject();
    if (go == action || go->name == "Back" || go->name == "Close") continue;
    if (Button* b = ActiveButton(go); b && b->IsInteractable()) return go;
  }
  return nullptr;
}

void Bot::WorkMenus(double dt) {
  menuTime_ += dt;
  tapCooldown_ -= dt;
  if (menuTime_ > kMenuLimit) {
    level_ = phase_ == Phase::Menu ? firstLevel_ : level_ + 1;
    EndLevel(false, "menu: no way into level " + std::to_string(level_) + " in " + std::to_string(int(kMenuLimit)) +
                        " s");
    return;
  }
  if (tapCooldown_ > 0.0) return;
  bool locked = false;
  GameObject* go = MenuButton(locked);
  if (!go && locked) {
    level_ = firstLevel_;
    EndLevel(false, "menu: level " + std::to_string(firstLevel_) + " is locked");
    return;
  }
  // A button must stay the candidate for kReadTime: first seen at 2.0 s, it is tapped from 2.3 s
  // on. Any change restarts the wait.
  if (go != candidate_) {
    candidate_ = go;
    candidateSince_ = menuTime_;
    return;
  }
  // A failed Tap leaves the candidate in place, so it is tried again next frame.
  if (go && menuTime_ - candidateSince_ >= kReadTime && fingers_.Tap(go, kMenuFinger)) {
    tapCooldown_ = kTapGap;
    candidate_ = nullptr;
    if (choosing_) choiceMade_ = true;
  }
}

}  // namespace app
