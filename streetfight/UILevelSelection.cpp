/*
 * Builds the level list once at Start by cloning a template under the grid for each entry, and
 * copies the numbered entry both into the item and into the list in GlobalGameSettings. The item
 * later uses its own copy when pressed, so the id must be set before either copy is made.
 */
#include "streetfight/UILevelSelection.h"

#include <algorithm>

#include "engine/content/SceneLoader.h"
#include "engine/core/Debug.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "streetfight/GlobalGameSettings.h"
#include "streetfight/UILevelItem.h"

using namespace engine;

REGISTER_COMPONENT(UILevelSelection)

void UILevelSelection::Start() {
  auto& all = GlobalGameSettings::LevelData;
  int id = 0;
  for (LevelData& entry : levelData) {
    GameObject* item = LevelItemTemplate
                           ? Instantiate(LevelItemTemplate.get(), UIGrid ? UIGrid->transform() : nullptr)
                           : nullptr;
    if (!item) break;
    item->name = entry.levelTitle;
    item->SetActive(true);
    if (auto* levelItem = item->GetComponent<UILevelItem>()) {
      // Numbers follow list order, so three entries get 0, 1 and 2. As entry is a reference, the
      // id also reaches the search further down.
      entry.levelId = id++;
      levelItem->levelData = entry;
      levelItem->hasLevelData = true;
    }
    // The flag is cleared after the first item, so later items leave the selection alone.
    if (selectFirstLevel) {
      EventSystem::current().SetSelectedGameObject(item);
      selectFirstLevel = false;
    }
    if (auto* label = item->GetComponentInChildren<Text>()) label->text = entry.levelTitle;
    // Listed once: an entry already known (by its scene and id) is updated, not appended.
    auto known = std::find_if(all.begin(), all.end(), [&](const LevelData& d) {
      return d.sceneToLoad == entry.sceneToLoad && d.levelId == entry.levelId && d.levelTitle == entry.levelTitle;
    });
    if (known == all.end()) all.push_back(entry);
    else *known = entry;
    auto* image = item->GetComponent<Image>();
    if (!image) break;
    if (!entry.levelSprite) {
      image->SetEnabled(false);
      Debug::Log("No level sprite assigned for " + entry.levelTitle);
    } else {
      image->sprite = entry.levelSprite;
    }
  }
}
