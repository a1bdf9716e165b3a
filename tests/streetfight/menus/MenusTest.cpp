// The street-fight menu layer: screens and the fader, the game-over screen's repeat or continue,
// the level list, menu buttons and the help text.
#include <gtest/gtest.h>

#include "engine/content/Content.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "streetfight/AudioPlayer.h"
#include "streetfight/GameOverScrn.h"
#include "streetfight/GlobalGameSettings.h"
#include "streetfight/InputManager.h"
#include "streetfight/UIButtonEvents.h"
#include "streetfight/UIHelpText.h"
#include "streetfight/UILevelItem.h"
#include "streetfight/UILevelSelection.h"
#include "streetfight/UIManager.h"

using namespace engine;

namespace {

// Resets the engine, scenes, event system and settings around each test, since they are
// process-wide and would carry over. The helpers build the UI by hand.
class Menus : public ::testing::Test {
protected:
  void SetUp() override {
    Engine::Reset();
    SceneManager::Reset();
    EventSystem::current().Reset();
    GlobalGameSettings::Reset();
    InputManager::onInputEvent.Clear();
    Debug::SetEcho(false);
    // An empty sound player: every sound asked for is logged as missing, which counts them.
    GameObject::Create("Sounds")->AddComponent<Kelbrawl::AudioPlayer>();
  }
  void TearDown() override {
    GlobalGameSettings::Reset();
    SceneManager::Reset();
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Frame(1.0f / 60.0f);
  }
  static GameObject* Ui(const char* name, GameObject* parent = nullptr) {
    GameObject* go = GameObject::Create(name);
    if (parent) go->transform()->SetParent(parent->transform(), false);
    RectTransform::Of(go);
    return go;
  }
  // A menu root with a fader and the screens `names` ("" leaves a screen without its object).
  UIManager* Root(std::initializer_list<const char*> names) {
    GameObject* root = Ui("UI");
    // Assembled while inactive and switched on last, so that the manager wakes with its fader and
    // its list of screens already filled in.
    root->SetActive(false);
    root->AddComponent<Canvas>();
    auto* menus = root->AddComponent<UIManager>();
    GameObject* overlay = Ui("Fader", root);
    auto* image = overlay->AddComponent<Image>();
    image->color = Color::Black();
    auto* fader = overlay->AddComponent<UIFader>();
    fader->img = image;
    menus->UI_fader = fader;
    for (const char* n : names) {
      UI_Screen s;
      // An empty name gives an entry called "Lost" whose UI_Gameobject stays unset, for the tests
      // of that path.
      s.UI_Name = n[0] ? n : "Lost";
      if (n[0]) {
        GameObject* screen = Ui(n, root);
        s.UI_Gameobject = screen;
      }
      menus->UIMenus.push_back(s);
    }
    root->SetActive(true);
    return menus;
  }
  // i is the position in the list given to Root. Not for a "Lost" entry, which has no object to
  // ask.
  static bool Shown(UIManager* m, size_t i) { return m->UIMenus[i].UI_Gameobject->activeSelf(); }
};

TEST_F(Menus, ScreensSwitchByNameAndEachShowFadesTheOverlayIn) {
  LogCapture log;
  UIManager* menus = Root({"Start", "GameOver", ""});
  EXPECT_EQ(log.Count(LogLevel::Info, "Null ref found in UI with name: Lost"), 1) << "at creation, all hidden";
  EXPECT_FALSE(Shown(menus, 0));
  Image* overlay = menus->UI_fader->img.get();

  struct Case {
    const char* name;
    bool start, gameOver;
  } cases[] = {{"GameOver", false, true}, {"Start", true, false}, {"Nothing", false, false}, {"start", false, false}};
  // The rows share one manager, so each starts from the screens the row before left open: "Start"
  // has to close "GameOver". A name that matches no entry still closes both screens, and "start"
  // shows that case matters.
  for (const Case& c : cases) {
    log.Clear();
    menus->ShowMenu(c.name);
    EXPECT_EQ(Shown(menus, 0), c.start) << c.name;
    EXPECT_EQ(Shown(menus, 1), c.gameOver) << c.name;
    EXPECT_EQ(log.Count(LogLevel::Info, "no menu found"), 0) << c.name << ": an unknown name logs nothing";
    Frames(40);  // 0.67 s: 0.3 s of delay, then half way
    EXPECT_TRUE(overlay->enabled()) << c.name;
    EXPECT_GT(overlay->color.a, 0.2f) << c.name;
    EXPECT_LT(overlay->color.a, 0.8f) << c.name;
    Frames(20);
    EXPECT_FALSE(overlay->enabled()) << c.name << ": cleared and hidden";
  }
  menus->ShowMenu("GameOver", false);
  menus->ShowMenu("Start", false);
  EXPECT_TRUE(Shown(menus, 0) && Shown(menus, 1)) << "shown on top of each other";
  menus->CloseMenu("GameOver");
  EXPECT_FALSE(Shown(menus, 1));
  log.Clear();
  // Unlike "Nothing" above, this name is in the list but has no object, and that is what gets
  // logged.
  menus->ShowMenu("Lost");
  EXPECT_EQ(log.Count(LogLevel::Info, "no menu found with name: Lost"), 1);
}

TEST_F(Menus, AFadeOutReachesOpaqueAfterItsDelayAndStaysShown) {
  UIManager* menus = Root({});
  Image* overlay = menus->UI_fader->img.get();
  // Disabled by hand first, so the check after 20 frames (0.33 s, inside the 0.4 s delay) can tell
  // that the fader has not touched it yet.
  overlay->SetEnabled(false);
  menus->UI_fader->Fade(UIFader::FADE::FadeOut, 1.3f, 0.4f);
  Frames(20);
  EXPECT_FALSE(overlay->enabled()) << "nothing during the delay";
  Frames(40);  // 1.0 s: 0.6 s into the fade
  EXPECT_TRUE(overlay->enabled());
  EXPECT_NEAR(overlay->color.a, 0.6f / 1.3f, 0.05f);
  // 2.0 s in all, past the end of the fade at 0.4 + 1.3 = 1.7 s. Unlike a fade in, this one has to
  // leave the overlay enabled, or the scene would show again.
  Frames(60);
  EXPECT_TRUE(overlay->enabled());
  EXPECT_FLOAT_EQ(overlay->color.a, 1.0f);
}

// Adds a loaded scene and a build list. Both entries point at the same scene file, so the tests
// tell the levels apart by the active scene's name.
class GameOver : public Menus {
protected:
  void SetUp() override {
    Menus::SetUp();
    Content::SetRoot(std::string(BRAWLER_SOURCE_DIR) + "/tests/streetfight/enemy/data");
    SceneManager::SetBuildList({{"Street", "scenes/Street.json"}, {"Docks", "scenes/Street.json"}});
    std::string error;
    ASSERT_TRUE(SceneManager::LoadSceneNow("Street", error)) << error;
    GameObject::Create("Sounds")->AddComponent<Kelbrawl::AudioPlayer>();
  }
  // The prompt is chosen as the object is switched on: the tests read subtext right after this
  // returns, without a frame. Level data and the current id must therefore be set before the call.
  GameOverScrn* Screen() {
    GameObject* go = Ui("GameOver");
    go->SetActive(false);
    auto* screen = go->AddComponent<GameOverScrn>();
    screen->text = Ui("Prompt", go)->AddComponent<Text>();
    screen->subtext = Ui("Sub", go)->AddComponent<Text>();
    go->SetActive(true);
    return screen;
  }
  // Appends without clearing the list first. Levels(3) gives ids 0 and 1 on Street and id 2 on
  // Docks, each id equal to its place in the list.
  static void Levels(int count) {
    const char* scenes[] = {"Street", "Street", "Docks"};
    for (int i = 0; i < count; ++i) {
      LevelData d;
      d.levelTitle = "Level " + std::to_string(i);
      d.sceneToLoad = scenes[i % 3];
      d.levelId = i;
      GlobalGameSettings::LevelData.push_back(d);
    }
  }
};

// With 3 levels, id 1 has a successor, so the press moves to 2 and loads Docks. Id 2 is the last:
// it stays, and the scene already active is loaded again, which is why Street is expected although
// level 2 names Docks.
TEST_F(GameOver, RepeatsTheLevelOrGoesOnToTheNext) {
  struct Case {
    int levels, current;
    const char* subtext;
    const char* scene;
    int id;
  } cases[] = {{3, 1, "Press any key to continue", "Docks", 2},
               {3, 2, "Press any key to restart", "Street", 2},
               {0, 0, "Press any key to restart", "Street", 0},
               {3, 7, "Press any key to restart", "Street", 7}};  // an id past the list repeats
  for (const Case& c : cases) {
    std::string error;
    ASSERT_TRUE(SceneManager::LoadSceneNow("Street", error)) << error;
    GlobalGameSettings::Reset();
    Levels(c.levels);
    GlobalGameSettings::currentLevelId = c.current;
    GameOverScrn* screen = Screen();
    EXPECT_EQ(screen->subtext->text, c.subtext) << c.levels << "/" << c.current;
    InputManager::onInputEvent.Invoke("Kick", BUTTONSTATE::RELEASE);
    Frames(2);
    EXPECT_FALSE(screen->restartInProgress) << "only a press counts";
    InputManager::onInputEvent.Invoke("Kick", BUTTONSTATE::PRESS);
    // The id moves on at the press itself, before the new scene is loaded.
    EXPECT_EQ(GlobalGameSettings::currentLevelId, c.id);
    Frames(70);  // the fade and the 1 s wait
    ASSERT_NE(SceneManager::GetActiveScene(), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->name, c.scene) << c.levels << "/" << c.current;
  }
}

TEST_F(GameOver, TwoPressesLoadOnceAndSoundOnce) {
  LogCapture log;
  GameOverScrn* screen = Screen();
  // The handle turns false when the scene's object is destroyed, which is how the test sees the
  // reload.
  Ref<GameObject> marker(GameObject::Find("StreetStart"));
  ASSERT_TRUE(marker);
  InputManager::onInputEvent.Invoke("Punch", BUTTONSTATE::PRESS);
  Frames(10);
  // Called directly, 10 frames into the 1 s wait, so it reaches the handler even if the screen has
  // stopped listening to the event.
  screen->OnInputEvent("AnyKey", BUTTONSTATE::PRESS);
  EXPECT_EQ(log.Count(LogLevel::Info, "no sfx found with name: ButtonStart"), 1);
  Frames(60);
  EXPECT_FALSE(marker) << "the scene was reloaded";
  Ref<GameObject> second(GameObject::Find("StreetStart"));
  // 1.5 s more, longer than a second wait would take: a load started by the second press would
  // have destroyed this marker too.
  Frames(90);
  EXPECT_TRUE(second) << "and only once";
}

TEST_F(Menus, TheLevelListHoldsEachLevelOnceHoweverOftenItIsEntered) {
  LogCapture log;
  // Builds a whole new panel on each call, as entering the menu again would. What carries over
  // between the calls is the static GlobalGameSettings::LevelData.
  auto enter = [this] {
    GameObject* panel = Ui("Levels");
    panel->SetActive(false);
    GameObject* grid = Ui("Grid", panel);
    GameObject* item = Ui("Item", panel);
    item->AddComponent<Image>();
    item->AddComponent<Button>();
    item->AddComponent<UILevelItem>();
    Ui("Label", item)->AddComponent<Text>();
    item->SetActive(false);
    auto* list = panel->AddComponent<UILevelSelection>();
    list->LevelItemTemplate = item;
    list->UIGrid = grid;
    for (const char* title : {"Street", "Market", "Docks"}) {
      LevelData d;
      d.levelTitle = title;
      d.sceneToLoad = "GamePlay";
      // levelId is not set here. The list numbers the levels by position, which gives Docks, the
      // third, id 2.
      list->levelData.push_back(d);
    }
    panel->SetActive(true);
    Frames(1);
    return grid;
  };
  GameObject* grid = enter();
  ASSERT_EQ(grid->transform()->childCount(), 3u);
  EXPECT_EQ(grid->transform()->GetChild(1)->gameObject()->name, "Market");
  EXPECT_EQ(grid->transform()->GetChild(1)->gameObject()->GetComponentInChildren<Text>()->text, "Market");
  EXPECT_EQ(grid->transform()->GetChild(2)->gameObject()->GetComponent<UILevelItem>()->levelData.levelId, 2);
  EXPECT_EQ(EventSystem::current().currentSelectedGameObject(), grid->transform()->GetChild(0)->gameObject());
  EXPECT_EQ(log.Count(LogLevel::Info, "No level sprite assigned for Docks"), 1);
  enter();
  ASSERT_EQ(GlobalGameSettings::LevelData.size(), 3u) << "entered twice, listed once";
  // Three entries make id 2 the last, so the prompt is to restart. Had the second visit doubled
  // the list to six, id 2 would have a successor and the prompt would say continue.
  GlobalGameSettings::currentLevelId = 2;
  GameObject* go = Ui("GameOver");
  go->SetActive(false);
  auto* screen = go->AddComponent<GameOverScrn>();
  screen->subtext = Ui("Sub", go)->AddComponent<Text>();
  go->SetActive(true);
  EXPECT_EQ(screen->subtext->text, "Press any key to restart") << "the third level is the last one";
}

TEST_F(Menus, MenuButtonsMoveTheSelectionAndSoundOnlyOnceTheMenuIsOpen) {
  LogCapture log;
  GameObject* canvas = Ui("Canvas");
  canvas->AddComponent<Canvas>();
  auto button = [&](const char* name, float x) {
    GameObject* go = Ui(name, canvas);
    go->SetActive(false);
    RectTransform::Of(go)->SetSizeDelta({100, 50});
    // Position decides where "Right" leads: B at 200 lies right of A at -200, and nothing lies
    // right of B.
    RectTransform::Of(go)->SetAnchoredPosition({x, 0});
    go->AddComponent<Image>();
    go->AddComponent<Button>();
    auto* b = go->AddComponent<UIButtonEvents>();
    b->SFXOnButtonSelect = std::string("Select") + name;
    b->SFXOnButtonPress = std::string("Press") + name;
    return b;
  };
  UIButtonEvents* a = button("A", -200);
  UIButtonEvents* b = button("B", 200);
  a->selectOnStart = true;
  a->gameObject()->SetActive(true);
  b->gameObject()->SetActive(true);
  Frames(1);
  EXPECT_EQ(EventSystem::current().currentSelectedGameObject(), a->gameObject());
  EXPECT_EQ(log.Count(LogLevel::Info, "SelectA"), 0) << "the button selected as the menu opens stays silent";
  Frames(10);
  InputManager::onInputEvent.Invoke("Right", BUTTONSTATE::PRESS);
  EXPECT_EQ(EventSystem::current().currentSelectedGameObject(), a->gameObject()) << "one frame later";
  Frames(1);
  EXPECT_EQ(EventSystem::current().currentSelectedGameObject(), b->gameObject());
  EXPECT_EQ(log.Count(LogLevel::Info, "SelectB"), 1);
  InputManager::onInputEvent.Invoke("Right", BUTTONSTATE::PRESS);
  Frames(2);
  EXPECT_EQ(EventSystem::current().currentSelectedGameObject(), b->gameObject()) << "nothing further right";
  PointerEventData press;
  b->OnPointerDown(press);
  EXPECT_EQ(log.Count(LogLevel::Info, "PressB"), 1);
}

TEST_F(Menus, TheHelpTextShowsTheDeviceInUseThenSlidesUpByItsHeight) {
  GameObject* canvas = Ui("Canvas");
  canvas->AddComponent<Canvas>();
  GameObject* panel = Ui("Help", canvas);
  panel->SetActive(false);
  RectTransform* rt = RectTransform::Of(panel);
  // The height is the distance of the slide: half way is near y 100, hence the limits of 80 and
  // 120 below.
  rt->SetSizeDelta({800, 200});
  auto* help = panel->AddComponent<UIHelpText>();
  help->helpText = Ui("Text", panel)->AddComponent<Text>();
  help->TouchText = "stick";
  help->KeyboardText = "keys";
  help->DestroyOnFinish = true;
  // DestroyOnFinish removes the panel, so its end is read through this handle; help and rt dangle
  // by then.
  Ref<GameObject> ref(panel);
  panel->SetActive(true);
  Frames(1);
  EXPECT_EQ(help->helpText->text, "stick");
  Input::InjectKey(KeyCode::J, true);
  Frames(1);
  Input::InjectKey(KeyCode::J, false);
  EXPECT_EQ(help->helpText->text, "keys") << "a key press shows the keyboard's controls";
  // Two frames have run already, so this makes 419, one short of 7 s.
  Frames(7 * 60 - 3);
  EXPECT_FLOAT_EQ(rt->anchoredPosition().y, 0.0f) << "shown for 7 s";
  Frames(60);
  EXPECT_GT(rt->anchoredPosition().y, 80.0f) << "about half way after 1 of 2 s (eased in and out)";
  EXPECT_LT(rt->anchoredPosition().y, 120.0f);
  // 419 + 60 + 63 = 542 frames, 9.03 s: just past the 7 s shown and the 2 s of sliding.
  Frames(63);
  EXPECT_FALSE(ref) << "gone once out of view";
}

}  // namespace
