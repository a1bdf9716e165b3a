// The fighter selection: moving along the portraits, buying a fighter with coins, and the
// purchase surviving a crash together with the balance.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "streetfight/FighterShop.h"
#include "streetfight/GlobalGameSettings.h"
#include "streetfight/InputManager.h"
#include "streetfight/UICharSelection.h"

using namespace engine;

namespace {

// Coins, owned fighters and the chosen template live in static stores, so they are cleared before
// and after each test.
class Shop : public ::testing::Test {
protected:
  void SetUp() override {
    Engine::Reset();
    Prefs::DeleteAll();
    GlobalGameSettings::Reset();
    InputManager::onInputEvent.Clear();
    Debug::SetEcho(false);
  }
  void TearDown() override {
    Prefs::Close();
    Prefs::DeleteAll();
    GlobalGameSettings::Reset();
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Frame(1.0f / 60.0f);
  }
  // A selection of three fighters: free "A", "B" for 150 and "C" for 300.
  UICharSelection* Panel() {
    // Coins and the remembered fighter must be in Prefs before this is called: the texts and the
    // starting index are settled by the time it returns.
    GameObject* panel = GameObject::Create("Fighters");
    panel->SetActive(false);
    auto* sel = panel->AddComponent<UICharSelection>();
    auto text = [panel](const char* n) {
      GameObject* go = GameObject::Create(n);
      go->transform()->SetParent(panel->transform());
      return go->AddComponent<Text>();
    };
    sel->infoText = text("Info");
    sel->buttonText = text("Button");
    sel->cashText = text("Cash");
    sel->messageText = text("Message");
    const char* ids[] = {"A", "B", "C"};
    const int prices[] = {0, 150, 300};
    for (int i = 0; i < 3; ++i) {
      GameObject* go = GameObject::Create(ids[i]);
      go->transform()->SetParent(panel->transform());
      // sel->portraits is not filled here: the panel collects its portraits itself, and the tests
      // rely on the order A, B, C matching templates[0] to templates[2].
      auto* p = go->AddComponent<UICharSelectionPortrait>();
      p->FighterId = p->FighterName = ids[i];
      p->Price = prices[i];
      GameObject* tpl = GameObject::Create(std::string("Template") + ids[i]);
      tpl->SetActive(false);
      p->PlayerTemplate = tpl;
      templates.push_back(tpl);
    }
    panel->SetActive(true);
    Frames(1);
    return sel;
  }
  static void Press(const char* action) { InputManager::onInputEvent.Invoke(action, BUTTONSTATE::PRESS); }
  std::vector<GameObject*> templates;
};

// Stepping past an end leaves no portrait selected while the index stays where it was: after Left
// at 0, Right goes to 1, not to 0. The third Right then passes C, and the button text is emptied.
TEST_F(Shop, LeftAndRightMoveAlongThePortraitsAndStopAtTheEnds) {
  UICharSelection* sel = Panel();
  EXPECT_EQ(sel->SelectedIndex(), 0);
  EXPECT_EQ(GlobalGameSettings::Player1Template.get(), templates[0]) << "the first, free fighter is chosen";
  Press("Left");
  for (const auto& p : sel->portraits) EXPECT_FALSE(p->Selected) << "at the end none is selected";
  EXPECT_EQ(GlobalGameSettings::Player1Template.get(), templates[0]) << "and the chosen fighter is unchanged";
  Press("Right");
  EXPECT_EQ(sel->SelectedIndex(), 1) << "from index 0 again";
  EXPECT_EQ(sel->buttonText->text, "BUY  150");
  EXPECT_EQ(GlobalGameSettings::Player1Template.get(), templates[0]) << "a fighter not bought is shown, not chosen";
  Press("Right");
  Press("Right");
  for (const auto& p : sel->portraits) EXPECT_FALSE(p->Selected);
  EXPECT_EQ(sel->buttonText->text, "");
}

// C at 300 is more than the 200 coins, so nothing changes; B at 150 fits and leaves 50. The first
// Confirm on B buys and chooses it; the next one, on a fighter now owned, raises onConfirm and
// closes the panel.
TEST_F(Shop, EnoughCoinsBuyAndChooseTooFewAreRefused) {
  Prefs::SetInt("Cash", 200);
  UICharSelection* sel = Panel();
  EXPECT_EQ(sel->cashText->text, "200");
  Press("Right");
  Press("Right");  // C, 300
  sel->Confirm();
  EXPECT_EQ(sel->messageText->text, "Not enough coins");
  EXPECT_EQ(Prefs::GetInt("Cash"), 200);
  EXPECT_FALSE(FighterShop::IsOwned("C", 300));
  EXPECT_EQ(GlobalGameSettings::Player1Template.get(), templates[0]);

  Press("Left");  // B, 150
  sel->Confirm();
  EXPECT_EQ(Prefs::GetInt("Cash"), 50);
  EXPECT_TRUE(FighterShop::IsOwned("B", 150));
  EXPECT_EQ(GlobalGameSettings::Player1Template.get(), templates[1]) << "bought and chosen";
  EXPECT_EQ(FighterShop::Selected(), "B") << "remembered";
  EXPECT_EQ(sel->buttonText->text, "FIGHT");
  EXPECT_EQ(sel->cashText->text, "50");

  int confirmed = 0;
  sel->onConfirm.AddListener([&] { ++confirmed; });
  sel->Confirm();
  EXPECT_EQ(confirmed, 1) << "an owned fighter goes to fight";
  EXPECT_EQ(Prefs::GetInt("Cash"), 50) << "and costs nothing more";
  EXPECT_FALSE(sel->gameObject()->activeSelf());

  Prefs::SetInt("Cash", -20);  // a damaged store never buys on credit
  // Called directly, as the panel is closed by now. The refusal leaves the balance at -20.
  EXPECT_EQ(FighterShop::Buy("C", 300), FighterShop::Result::NotEnoughCoins);
  EXPECT_EQ(Prefs::GetInt("Cash"), -20);
}

TEST_F(Shop, TheRememberedFighterIsShownAgain) {
  Prefs::SetInt("FighterC", 1);
  FighterShop::Select("C");
  UICharSelection* sel = Panel();
  EXPECT_EQ(sel->SelectedIndex(), 2);
  EXPECT_EQ(GlobalGameSettings::Player1Template.get(), templates[2]);
}

// The child buys and dies by SIGKILL, which cannot be caught, so no exit handler or destructor
// gets to save anything. What the parent reads back is what Buy itself had stored.
TEST_F(Shop, AKillRightAfterAPurchaseKeepsTheFighterAndTheLowerBalanceTogether) {
  // A writable array, because mkdtemp replaces the X's in place.
  char pattern[] = "/tmp/brawler-shop-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  std::string dir = pattern;
  ASSERT_TRUE(Prefs::Open(dir));
  Prefs::SetInt("Cash", 500);
  // Saved and closed before the fork, so the 500 coins are on disk and the child opens a store of
  // its own instead of sharing the parent's.
  Prefs::Save();
  Prefs::Close();
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    Prefs::Open(dir);
    bool bought = FighterShop::Buy("B", 150) == FighterShop::Result::Bought;
    // _exit and not exit: the child must not run the exit handlers it inherited. The 3 shows up in
    // the failure message below.
    if (!bought) _exit(3);
    raise(SIGKILL);  // no end of frame, no close: the process is simply gone
    _exit(100);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
  ASSERT_TRUE(Prefs::Open(dir));
  bool owned = FighterShop::IsOwned("B", 150);
  int cash = Prefs::GetInt("Cash");
  // 500 - 150 = 350. What this rules out is half a purchase: the fighter owned with 500 still
  // there, or 350 left without the fighter.
  EXPECT_TRUE((owned && cash == 350) || (!owned && cash == 500)) << "owned " << owned << ", cash " << cash;
  EXPECT_TRUE(owned) << "the purchase is durable once Buy returns";
  Prefs::Close();
  std::system(("rm -rf " + dir).c_str());
}

}  // namespace
