#pragma once
/// The consent information of the local ad network: an update that finds out whether this player
/// must be asked (from the consent region, the stored answer and the settings), the consent
/// status and whether a form is available. The answer given in the form is kept in
/// consent.json in the preference folder (in memory when the preference store is).
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// The consent statuses, numbered as the ad manager's documents number them.
enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };

enum class DebugGeography { Disabled = 0, EEA = 1, NotEEA = 2 };

/// Settings that apply only on listed test devices.
struct ConsentDebugSettings {
  DebugGeography debugGeography = DebugGeography::Disabled;
  std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
  ConsentDebugSettings debugSettings;
};

/// A failed consent step.
struct FormError {
  enum Code { Internal = 1, Network = 2, InvalidOperation = 3, Timeout = 4 };
  int errorCode = Internal;
  std::string message;
};

class ConsentInformation {
public:
  using UpdateCallback = std::function<void(std::optional<FormError> error)>;
  /// Updates the status and form availability; `done` runs on the worker with an error or
  /// nothing once the consent delay has passed. Main thread.
  static void Update(const ConsentRequestParameters& parameters, UpdateCallback done);
  /// The status as of the last update or answer. Any thread.
  static ConsentStatus GetConsentStatus();
  /// A form can be loaded (known after an update). Any thread.
  static bool IsConsentFormAvailable();
  /// Ads may be requested: consent obtained or not required.
  static bool CanRequestAds();
  /// Data from this device may be used for ads and their measurement: consent is not required,
  /// or the player accepted the form (a decline answers the form too, but allows only ads chosen
  /// without such data). Main thread.
  static bool HasPersonalisationConsent();
  /// Forgets the stored answer (memory and file); the next update asks again.
  static void Reset();

  // ---- the network's side ----
  /// The player answered the form: status obtained, the answer stored. Main thread.
  static void RecordAnswer(bool accepted);
  /// "accept", "decline" or "" (never answered). Main thread.
  static std::string storedAnswer();
  /// The parameters of the last update (tests check what the game asked for).
  static ConsentRequestParameters lastRequest();
  /// Back to the start of a run (status unknown, nothing read from disk yet).
  static void ResetMemory();
};

}  // namespace engine
