#pragma once
/// The splash scene's controller: the privacy notice on the first launch, then the splash panel
/// for `splashDelay` seconds, then the main menu. Survives scene loads (one instance only).
#include <string>

#include "engine/core/GameObject.h"

class SplashScript : public engine::Behaviour {
  COMPONENT(SplashScript, engine::Behaviour)
public:
  /// The one living splash controller, or nullptr.
  static SplashScript* Instance() { return instance_; }

  engine::Ref<engine::GameObject> privacyPanel;  ///< privacy notice with accept and policy buttons
  engine::Ref<engine::GameObject> splashPanel;   ///< artwork shown before the menu loads
  float splashDelay = 10.0f;                     ///< s from the splash panel to the menu [Limit: >= 0]
  static constexpr const char* PrivacyAcceptedKey = "PrivacyAccepted";
  FIELDS(privacyPanel, splashPanel, splashDelay)

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  /// Stores the acceptance at once, then starts the splash.
  void OnAcceptPrivacy();
  /// Opens the privacy policy (http or https only).
  void OnPrivacyPolicyClicked(std::string privacyURL);
  OPERATIONS(OnAcceptPrivacy, OnPrivacyPolicyClicked, LoadNextScene)

private:
  void ShowPrivacyPanel();
  void StartSplashScreen();
  void LoadNextScene();
  static inline SplashScript* instance_ = nullptr;
};
