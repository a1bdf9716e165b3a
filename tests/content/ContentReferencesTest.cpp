// Everything the content names exists: every prefab, resource and scene loads (the loader
// fails on a missing prefab, sprite, clip or controller), every sound a component names is in
// the sound player's list, and every touch button's action has its history icon.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/content/Assets.h"
#include "engine/content/Content.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "streetfight/AudioPlayer.h"
#include "streetfight/LevelInit.h"
#include "streetfight/UIButton.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

const std::string kContent = std::string(BRAWLER_SOURCE_DIR) + "/content";

// Judges a field by its name alone, with a substring match that ignores case: "pickupSFX" becomes
// "pickupsfx", which holds "sfx". A sound field whose name holds none of the four words is not
// checked, so a new naming style needs its word added here.
bool NamesASound(std::string_view field) {
  std::string f(field);
  // std::tolower is undefined for negative values, which a plain char may hold, hence the cast to
  // unsigned char.
  for (char& c : f) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (const char* word : {"sfx", "sound", "voice", "music"})
    if (f.find(word) != std::string::npos) return true;
  return false;
}

// Collects the sound names of every string field (in records and lists too) that names a sound.
class SoundNames final : public NullFieldVisitor {
public:
  // Keeps a reference to the caller's list, which must outlive the visitor. `where` becomes the
  // prefix of each entry, as in "BadNames HealthPickup" + ".pickupSFX".
  explicit SoundNames(std::vector<std::pair<std::string, std::string>>& out, std::string where)
      : out_(out), where_(std::move(where)) {}
  // An empty string counts as no sound chosen, not as a missing one.
  void Visit(const char* name, std::string& v) override {
    if (!v.empty() && NamesASound(name)) out_.push_back({where_ + "." + name, v});
  }
  // Elements are visited under the list's own name, so a list of strings is judged by what the
  // list is called.
  void VisitArray(const char* name, ArrayAccess& a) override {
    for (size_t i = 0; i < a.Size(); ++i) a.VisitElement(i, *this, name);
  }
  // The record's own name is not used: its fields are judged, and reported, by their own names.
  void VisitStruct(const char*, StructAccess& s) override { s.Visit(*this); }

private:
  std::vector<std::pair<std::string, std::string>>& out_;
  std::string where_;
};

// Climbs from the object to its root and puts each parent's name in front, giving
// "Root/Child/Leaf"; a root gives just its name.
std::string PathOf(GameObject* go) {
  std::string p = go->name;
  for (Transform* t = go->transform()->parent(); t; t = t->parent()) p = t->gameObject()->name + "/" + p;
  return p;
}

// The faults under `root` (its whole tree): sounds missing from `sounds`, button actions
// without an icon.
std::vector<std::string> MissingReferences(GameObject* root, const std::set<std::string>& sounds) {
  std::vector<std::string> faults;
  // An explicit stack instead of recursion. The child pushed last is taken first, so siblings are
  // checked in reverse order, and the faults come out in that order too.
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* go = stack.back();
    stack.pop_back();
    for (Transform* ch : go->transform()->children()) stack.push_back(ch->gameObject());
    for (size_t i = 0; i < go->componentCount(); ++i) {
      Component* c = go->componentAt(i);
      std::vector<std::pair<std::string, std::string>> named;
      SoundNames visitor(named, PathOf(go) + " " + c->type().name);
      c->VisitFields(visitor);
      for (auto& [where, sound] : named)
        if (!sounds.count(sound)) faults.push_back(where + ": no sound \"" + sound + "\"");
      // Both actions are looked up, so "Fly" needs the resource "Icons/IconFly". An empty action
      // needs no icon.
      if (auto* button = dynamic_cast<UIButton*>(c))
        for (const std::string& action : {button->actionDown, button->actionUp})
          if (!action.empty() && Resources::Find("Icons/Icon" + action).empty())
            faults.push_back(PathOf(go) + " UIButton: no icon \"Icons/Icon" + action + "\"");
      // Names of resources that are fixed here rather than held in a string field. Only those
      // whose flag is on must load.
      if (auto* init = dynamic_cast<LevelInit*>(c)) {
        const std::pair<bool, const char*> made[] = {{init->createAudioPlayer, "AudioPlayer"},
                                                     {init->createInputManager, "InputManager"},
                                                     {init->createUI, "UI"},
                                                     {init->createGameCamera, "GameCamera"}};
        for (auto& [on, resource] : made)
          if (on && !Resources::LoadPrefab(resource)) faults.push_back(PathOf(go) + " LevelInit: no resource " + resource);
      }
    }
  }
  return faults;
}

class ContentReferences : public ::testing::Test {
protected:
  void SetUp() override {
    Engine::Reset();
    Assets::Clear();
    SceneManager::Reset();
    SceneManager::deterministic = true;
    Debug::SetEcho(false);
    Content::SetRoot(kContent);
    // Needs the content root set above. If this prefab is missing, the fatal assertion ends SetUp
    // and gtest skips the test body, since every sound would then look missing.
    GameObject* player = Resources::LoadPrefab("AudioPlayer");
    ASSERT_NE(player, nullptr);
    for (const Kelbrawl::AudioItem& item : player->GetComponent<Kelbrawl::AudioPlayer>()->AudioList) {
      // An item without a clip still enters the set, so it is reported once below and not again by
      // each component that names it.
      sounds.insert(item.name);
      EXPECT_FALSE(item.clip.empty()) << item.name << " has no clip";
    }
  }
  void TearDown() override {
    // Clears the "SelectedMode" that the scene test stores, so that it does not reach later tests.
    Prefs::DeleteAll();
    SceneManager::Reset();
  }
  std::set<std::string> sounds;
};

TEST_F(ContentReferences, TheCheckFindsAMissingSoundAndAMissingIcon) {
  Content::SetRoot(std::string(BRAWLER_SOURCE_DIR) + "/tests/content/data");
  std::string error;
  GameObject* bad = Assets::LoadPrefab("BadNames.json", error);
  ASSERT_NE(bad, nullptr) << error;
  // Only the faulty prefab comes from the test data. The root goes back to the real content before
  // the check makes its resource lookups, and `sounds` was already filled from there in SetUp.
  Content::SetRoot(kContent);
  std::vector<std::string> faults = MissingReferences(bad, sounds);
  // Fatal, because the lines below index both entries.
  ASSERT_EQ(faults.size(), 2u);
  EXPECT_NE(faults[0].find("BadNames HealthPickup.pickupSFX: no sound \"NoSuchSound\""), std::string::npos) << faults[0];
  EXPECT_NE(faults[1].find("no icon \"Icons/IconFly\""), std::string::npos) << faults[1];
}

TEST_F(ContentReferences, EveryPrefabAndResourceLoadsAndNamesOnlyWhatExists) {
  size_t files = 0;
  for (const char* folder : {"prefabs", "resources"}) {
    for (const auto& entry : fs::recursive_directory_iterator(kContent + "/" + folder)) {
      if (entry.path().extension() != ".json") continue;
      std::string rel = fs::relative(entry.path(), kContent).string();
      // A prefab, or else an asset (settings, texts).
      std::string prefabError, assetError;
      GameObject* tpl = Assets::LoadPrefab(rel, prefabError);
      // A file that is no prefab must still load as an asset. One that loads as neither stops the
      // test with both errors, whereas bad references are only added as failures and the walk goes
      // on.
      if (!tpl) {
        ASSERT_TRUE(Assets::Load(rel, assetError)) << rel << ": " << prefabError << " / " << assetError;
        continue;
      }
      for (const std::string& f : MissingReferences(tpl, sounds)) ADD_FAILURE() << rel << ": " << f;
      // Counts prefabs only, as assets have left the loop above. Without the lower limit below, an
      // empty folder would pass unnoticed.
      ++files;
    }
  }
  EXPECT_GT(files, 20u) << "the content folders were found";
}

TEST_F(ContentReferences, EveryBuiltSceneLoadsAndNamesOnlyWhatExists) {
  Prefs::SetString("SelectedMode", "StreetFight");
  for (const char* scene : {"Splash", "MainMenu", "GamePlay"}) {
    std::string error;
    ASSERT_TRUE(SceneManager::LoadSceneNow(scene, error)) << scene << ": " << error;
    for (const auto& go : World::objects()) {
      // MissingReferences walks the whole tree itself, so only roots are handed to it. Passing
      // children as well would report a fault again for each of its ancestors.
      if (!go || go->transform()->parent()) continue;
      for (const std::string& f : MissingReferences(go.get(), sounds)) ADD_FAILURE() << scene << ": " << f;
    }
  }
}

}  // namespace
