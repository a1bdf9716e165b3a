#include "shell/SplashScript.h"

#include "engine/content/SceneManager.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/prefs/Prefs.h"

using namespace engine;

REGISTER_COMPONENT(SplashScript)

void SplashScript::Awake() {
  if (instance_ && instance_.get() != this) {
    World::Destroy(gameObject());
    return;
  }
  instance_ = this;
  World::DontDestroyOnLoad(gameObject());
}

void SplashScript::OnDestroy() {
  if (instance_.get() == this) instance_ = engine::Ref<SplashScript>();
}

void SplashScript::Start() {
  if (instance_.get() != this) return;  // a second controller on its way out
  Application::SetKeepScreenOn(true);
  if (!privacyPanel || !splashPanel) {
    Debug::LogError("PrivacyPanel or SplashPanel is not assigned in the Inspector.");
    return;
  }
  if (Prefs::GetInt(PrivacyAcceptedKey, 0) != 0)
    StartSplashScreen();
  else
    ShowPrivacyPanel();
}

void SplashScript::ShowPrivacyPanel() {
  waitingForPrivacy_ = true;
  privacyPanel->SetActive(!consentFormShown_);  // one privacy question on screen at a time
  splashPanel->SetActive(false);
}

void SplashScript::OnConsentFormShown() {
  consentFormShown_ = true;
  if (privacyPanel) privacyPanel->SetActive(false);
}

void SplashScript::OnConsentFormClosed() {
  consentFormShown_ = false;
  if (waitingForPrivacy_ && privacyPanel) privacyPanel->SetActive(true);
}

void SplashScript::OnAcceptPrivacy() {
  Prefs::SetInt(PrivacyAcceptedKey, 1);
  Prefs::Save();
  StartSplashScreen();
}

void SplashScript::StartSplashScreen() {
  waitingForPrivacy_ = false;
  // Once per launch, and only while the splash is on screen: a late acceptance (a slow consent
  // answer) must not pull the player out of the menu or a level.
  Scene* active = SceneManager::GetActiveScene();
  if (menuScheduled_ || (active && active->buildIndex > 0)) return;
  menuScheduled_ = true;
  if (privacyPanel) privacyPanel->SetActive(false);
  if (splashPanel) splashPanel->SetActive(true);
  Invoke("LoadNextScene", splashDelay);
}

void SplashScript::LoadNextScene() {
  Scene* active = SceneManager::GetActiveScene();
  if (active && active->buildIndex > 0) return;
  SceneManager::LoadScene(1);
}

void SplashScript::OnPrivacyPolicyClicked(std::string privacyURL) {
  // Empty and whitespace-only strings both end here, since neither holds any other character.
  if (privacyURL.find_first_not_of(" \t\r\n") == std::string::npos) {
    Debug::LogWarning("Privacy URL is not set.");
    return;
  }
  Application::OpenURL(privacyURL);
}
