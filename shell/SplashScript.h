#pragma once
/// The splash scene's controller: the privacy notice on the first launch, then the splash panel
/// for `splashDelay` seconds, then the main menu. Survives scene loads (one instance only).
/// The menu is loaded once per launch and only from the splash scene, however many acceptances
/// arrive (the player's tap, the ad consent result, a stored acceptance). While the ad consent
/// form is on screen it takes the privacy panel's place.
#include <string>

#include "engine/core/GameObject.h"

class SplashScript : public engine::Behaviour {
  COMPONENT(SplashScript, engine::Behaviour)
public:
  /// The one living splash controller, or nullptr.
  static SplashScript* Instance() { return instance_.get(); }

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
  /// The ad consent form covers the screen: the privacy panel steps aside.
  void OnConsentFormShown();
  /// The form was answered: the privacy panel returns if it is still waiting for its answer.
  void OnConsentFormClosed();
  OPERATIONS(OnAcceptPrivacy, OnPrivacyPolicyClicked, LoadNextScene, OnConsentFormShown, OnConsentFormClosed)

private:
  void ShowPrivacyPanel();
  void StartSplashScreen();
  void LoadNextScene();
  // A handle, not a pointer: a world torn down without callbacks (a fresh run) leaves no
  // dangling controller behind.
  static inline engine::Ref<SplashScript> instance_;
  bool waitingForPrivacy_ = false;  // the privacy panel waits for its answer
  bool consentFormShown_ = false;   // the ad consent form covers the screen
  bool menuScheduled_ = false;      // the menu load of this launch is on its way
};
