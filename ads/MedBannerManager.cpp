/*
 * Ties banner display to a component being enabled and disabled. Enabling asks the ad manager for
 * both banners and, with PauseInter set, looks through the world's objects for a GameManager and
 * activates the panel its AdLoadingPanel field refers to. Without an ad manager, both directions
 * do nothing.
 */
#include "ads/MedBannerManager.h"

#include <string_view>

#include "ads/AdmobAdsManager.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// Reads one scene-object reference field by name.
class RefFieldReader final : public NullFieldVisitor {
public:
  explicit RefFieldReader(std::string_view name) : name_(name) {}
  Object* found = nullptr;
  void VisitRef(const char* name, RefBase& ref, const RefType& type) override {
    // The type test keeps out a field of the same name that refers to something other than a
    // GameObject.
    if (name_ == name && type.isGameObject) found = ref.object();
  }

private:
  std::string_view name_;
};

}  // namespace

GameObject* MedBannerManager::GamePlayAdLoadingPanel() {
  for (auto& go : World::objects()) {
    // Templates and objects being destroyed may carry a GameManager too, but theirs is not the
    // live one.
    if (go->isTemplate() || go->IsDestroying()) continue;
    Component* gm = go->GetComponent("GameManager");
    if (!gm) continue;
    RefFieldReader reader("AdLoadingPanel");
    gm->VisitFields(reader);
    // The search ends at the first live GameManager, even if its field is empty or absent; the
    // cast then yields nullptr.
    return dynamic_cast<GameObject*>(reader.found);
  }
  return nullptr;
}

void MedBannerManager::OnEnable() { ShowBanner(AdPosition::Top, AdPosition::BottomLeft); }

void MedBannerManager::ShowBanner(AdPosition smallBannerPosition, AdPosition mediumBannerPosition) {
  AdmobAdsManager* ads = AdmobAdsManager::Instance;
  if (!ads) return;
  ads->ShowSmallBanner(smallBannerPosition);
  ads->ShowMediumBanner(mediumBannerPosition);
  if (PauseInter) {
    if (GameObject* panel = GamePlayAdLoadingPanel()) panel->SetActive(true);
  }
}

void MedBannerManager::OnDisable() {
  // Only the medium banner is hidden; the small one is left as it is.
  if (AdmobAdsManager* ads = AdmobAdsManager::Instance) ads->HideMediumBannerEvent();
}

REGISTER_COMPONENT(MedBannerManager)
