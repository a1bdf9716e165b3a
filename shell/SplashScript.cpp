/*
 * Leads from the privacy notice, skipped once acceptance is stored, through the timed splash panel
 * to the scene at index 1. Awake settles which instance lives, and Start relies on that result, so
 * a duplicate does nothing.
 */
#include "shell/SplashScript.h"

#include "engine/content/SceneManager.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/prefs/Prefs.h"

using namespace engine;

REGISTER_COMPONENT(SplashScript)

void SplashScript::Awake() {
  if (instance_ && instance_ != this) {
    World::Destroy(gameObject());
    return;
  }
  instance_ = this;
  World::DontDestroyOnLoad(gameObject());
}

void SplashScript::OnDestroy() {
  // A duplicate destroyed by Awake must not clear the pointer to the surviving instance.
  if (instance_ == this) instance_ = nullptr;
}

void SplashScript::Start() {
  if (instance_ != this) return;  // a second controller on its way out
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
  privacyPanel->SetActive(true);
  splashPanel->SetActive(false);
}

void SplashScript::OnAcceptPrivacy() {
  Prefs::SetInt(PrivacyAcceptedKey, 1);
  Prefs::Save();
  StartSplashScreen();
}

void SplashScript::StartSplashScreen() {
  if (privacyPanel) privacyPanel->SetActive(false);
  if (splashPanel) splashPanel->SetActive(true);
  // The method is named by a string, so renaming LoadNextScene means changing this text too.
  Invoke("LoadNextScene", splashDelay);
}

void SplashScript::LoadNextScene() { SceneManager::LoadScene(1); }

void SplashScript::OnPrivacyPolicyClicked(std::string privacyURL) {
  // Empty and whitespace-only strings both end here, since neither holds any other character.
  if (privacyURL.find_first_not_of(" \t\r\n") == std::string::npos) {
    Debug::LogWarning("Privacy URL is not set.");
    return;
  }
  Application::OpenURL(privacyURL);
}
