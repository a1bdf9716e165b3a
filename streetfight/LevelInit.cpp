#include "streetfight/LevelInit.h"

#include "engine/content/Assets.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "streetfight/AudioPlayer.h"
#include "streetfight/InputManager.h"

using namespace engine;

REGISTER_COMPONENT(LevelInit)

namespace {
// A live component of that type (or a subtype) in any scene; the level's glue names the
// menus and the side camera only by type.
Component* FindByTypeName(std::string_view typeName) {
  for (auto& go : World::objects())
    if (go && go->activeInHierarchy())
      if (Component* c = go->GetComponent(typeName)) return c;
  return nullptr;
}

GameObject* CreateFromResource(std::string_view name) {
  GameObject* model = Resources::LoadPrefab(name);
  return model ? Instantiate(model, Vector3(0.0f), Quat::identity()) : nullptr;
}
}  // namespace

void LevelInit::Awake() {
  // 1. the settings: time scale and frame rate
  settings = GameSettings::Load();
  if (settings) {
    Time::timeScale = settings->timeScale;
    Application::targetFrameRate = settings->framerate;
  }
  // 2-5. the shared objects the scene lacks
  if (!World::FindObjectOfType<Kelbrawl::AudioPlayer>() && createAudioPlayer)
    audioplayer = Ref<GameObject>(CreateFromResource("AudioPlayer"));
  if (!World::FindObjectOfType<InputManager>() && createInputManager) CreateFromResource("InputManager");
  if (!FindByTypeName("UIManager") && createUI) CreateFromResource("UI");
  if (!FindByTypeName("CameraFollow") && createGameCamera) CreateFromResource("GameCamera");
  // 6. the music, a second later
  if (playMusic && createAudioPlayer) Invoke("PlayMusic", 1.0f);
  // 7. the first menu
  if (!showMenuAtStart.empty())
    if (Component* menus = FindByTypeName("UIManager"))
      if (const Operation* op = menus->type().FindOperation("ShowMenu")) op->call(menus, Value(showMenuAtStart));
}

void LevelInit::PlayMusic() {
  GameObject* go = audioplayer.get();
  if (!go) return;
  if (auto* player = go->GetComponent<Kelbrawl::AudioPlayer>()) player->playMusic(LevelMusic);
}
