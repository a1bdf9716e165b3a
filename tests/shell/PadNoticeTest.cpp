// A controller plugged in or pulled out shows a short note on every screen (the splash, the
// menu, a level); pulling it out pauses only a level in play.
#include <gtest/gtest.h>

#include "tests/shell/FreshGame.h"

#include <string>

#include "engine/content/SceneManager.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GamePause.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/sdk/AdNetwork.h"
#include "shell/GameManager.h"
#include "shell/PadNotice.h"

using namespace engine;

namespace {

// One screen to test. The mode is stored before the scene loads and stays empty for screens that
// have no level.
struct NoticeCase {
  const char* scene;
  const char* mode;  // "SelectedMode"
  bool pausesOnDisconnect;
};

class PadNoticeTest : public ::testing::TestWithParam<NoticeCase> {
protected:
  void SetUp() override {
    Debug::SetEcho(false);
    StartFreshGame();
  }
  void TearDown() override {
    AdNetwork::Reset();
    Prefs::DeleteAll();
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Frame(1.0f / 60.0f);
  }
  // Returns null for several notices as well as for none, so a non-null result proves there is
  // exactly one.
  static PadNotice* Notice() {
    std::vector<PadNotice*> all;
    World::FindObjectsOfType(all);
    return all.size() == 1 ? all.front() : nullptr;
  }
  // A missing label, a hidden one and an empty one all give "", so the test can compare text
  // without checking visibility separately.
  static std::string Shown(PadNotice* n) {
    Text* label = n->label.get();
    return label && label->gameObject()->activeInHierarchy() ? label->text : "";
  }
  // Without a game manager or a pause panel the answer is false, so the same check works on the
  // splash and the menu.
  static bool Paused() {
    GameManager* gm = GameManager::Instance;
    return gm && gm->PausePanel && gm->PausePanel->activeSelf();
  }
};

TEST_P(PadNoticeTest, ConnectAndDisconnectShowANoteAndADisconnectPausesOnlyALevel) {
  const NoticeCase& c = GetParam();
  Prefs::SetString("SelectedMode", c.mode);
  std::string error;
  ASSERT_TRUE(SceneManager::LoadSceneNow(c.scene, error)) << error;
  Frames(5);
  PadNotice* notice = Notice();
  ASSERT_NE(notice, nullptr) << "one pad note on the " << c.scene << " screen";
  EXPECT_EQ(Shown(notice), "");

  // The injected change is looked for one frame later, once the engine has stepped.
  Input::InjectPadConnection(true);
  Frames(1);
  EXPECT_EQ(Shown(notice), PadNotice::kConnected);
  EXPECT_FALSE(Paused());
  // Turns the show time into frames and adds two to get past its end: a time of 3 s would give 182
  // frames.
  Frames(int(notice->showTime * 60) + 2);
  EXPECT_EQ(Shown(notice), "") << "gone after its time";

  Input::InjectPadConnection(false);
  Frames(1);
  EXPECT_EQ(Shown(notice), PadNotice::kDisconnected);
  EXPECT_EQ(Paused(), c.pausesOnDisconnect);
  // The panel and the pause state are checked separately, since either could change without the
  // other.
  EXPECT_EQ(GamePause::paused(), c.pausesOnDisconnect) << "the game runs on unless a level was in play";
  Frames(int(notice->showTime * 60) + 2);
  EXPECT_EQ(Shown(notice), "") << "gone after its time, on real time while paused too";
}

INSTANTIATE_TEST_SUITE_P(Screens, PadNoticeTest,
                         ::testing::Values(NoticeCase{"Splash", "", false}, NoticeCase{"MainMenu", "", false},
                                           NoticeCase{"GamePlay", "StreetFight", true},
                                           NoticeCase{"GamePlay", "OpenMode", true}),
                         [](const ::testing::TestParamInfo<NoticeCase>& info) {
                           // Parameter names must be unique and may not contain spaces or
                           // punctuation. The scene alone would give GamePlay twice; with the mode
                           // added, the rows become GamePlayStreetFight and GamePlayOpenMode.
                           return std::string(info.param.scene) + info.param.mode;
                         });

}  // namespace
