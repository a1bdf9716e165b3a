/*
 * Decides whether the player must be asked for consent and keeps the answer. Update works out a
 * result from the settings, the region and the stored answer, then publishes it from a delayed
 * worker task; the status queries read what was last published. RecordAnswer bypasses that path
 * and sets the status directly. The answer is read from disk on first need and afterwards served
 * from memory, all in one shared state object.
 */
#include "engine/sdk/ConsentInformation.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/prefs/Prefs.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/sdk/AdWorker.h"

namespace engine {
namespace {

// Status and form availability are atomic because the worker writes them while other threads may
// read them. The last request is a structure with a vector, so it needs the mutex.
struct ConsentState {
  std::atomic<int> status{int(ConsentStatus::Unknown)};
  std::atomic<bool> formAvailable{false};
  // Main thread only:
  bool answerRead = false;
  std::string answer;  // "accept", "decline" or ""
  std::mutex requestMutex;
  ConsentRequestParameters lastRequest;
};

ConsentState& C() {
  static ConsentState c;
  return c;
}

// consent.json next to the preference store, or "" when the store runs in memory.
std::filesystem::path AnswerFile() {
  std::string prefs = Prefs::Path();
  if (prefs.empty()) return {};
  return std::filesystem::path(prefs).parent_path() / "consent.json";
}

void ReadAnswer() {
  auto& c = C();
  if (c.answerRead) return;
  // Set before the file is looked at, so a missing or unreadable file is tried, and warned about,
  // just once.
  c.answerRead = true;
  auto file = AnswerFile();
  std::error_code ec;
  if (file.empty() || !std::filesystem::exists(file, ec)) return;
  std::ifstream in(file);
  // With exceptions turned off, bad JSON gives a discarded value that fails the is_object test
  // below and ends in the warning.
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_object() && j.contains("answer") && j["answer"].is_string()) {
    std::string a = j["answer"].get<std::string>();
    if (a == "accept" || a == "decline") {
      c.answer = a;
      return;
    }
  }
  Debug::LogWarning("Ignoring unreadable consent answer in " + file.string());
}

void WriteAnswer() {
  auto file = AnswerFile();
  if (file.empty()) return;
  std::filesystem::path tmp = file;
  // The text goes to a temporary file first, so a failed write leaves the previous answer in
  // place. The inner block closes the stream before the rename.
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << nlohmann::json{{"answer", C().answer}}.dump() << "\n";
    if (!out) {
      Debug::LogError("Could not store the consent answer in " + file.string());
      return;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, file, ec);  // all or nothing
  if (ec) Debug::LogError("Could not store the consent answer in " + file.string() + ": " + ec.message());
}

}  // namespace

// The result is fixed when the call is made and published after the delay. An unreachable network
// takes precedence over a configured update error, and either one leaves the published status and
// availability as they were.
void ConsentInformation::Update(const ConsentRequestParameters& parameters, UpdateCallback done) {
  auto& c = C();
  const ConsentSettings& s = AdNetwork::settings().consent;
  {
    std::lock_guard lock(c.requestMutex);
    c.lastRequest = parameters;
  }
  ReadAnswer();
  std::optional<FormError> error;
  if (!AdNetwork::reachable())
    error = FormError{FormError::Network, "The network cannot be reached."};
  else if (!s.updateError.empty())
    error = FormError{FormError::Internal, s.updateError};

  // Region: the settings', unless this is a listed test device with a debug geography.
  std::string region = s.region;
  const auto& ids = parameters.debugSettings.testDeviceHashedIds;
  // The override needs both a debug geography and this device's id in the list. With region "EEA",
  // a listed device set to NotEEA gets "other" and so NotRequired.
  if (parameters.debugSettings.debugGeography != DebugGeography::Disabled &&
      std::find(ids.begin(), ids.end(), s.deviceHashedId) != ids.end())
    region = parameters.debugSettings.debugGeography == DebugGeography::EEA ? "EEA" : "other";

  ConsentStatus status;
  // A status of 0 or more in the settings overrides region and answer.
  if (s.status >= 0)
    status = ConsentStatus(s.status);
  else if (region == "EEA")
    status = c.answer.empty() ? ConsentStatus::Required : ConsentStatus::Obtained;
  else
    status = ConsentStatus::NotRequired;
  bool available = s.formAvailable;
  AdWorker::Post(s.delay, [done = std::move(done), error, status, available] {
    // Stored before the callback runs, so `done` already sees the new status.
    if (!error) {
      C().status.store(int(status));
      C().formAvailable.store(available);
    }
    if (done) done(error);
  });
}

ConsentStatus ConsentInformation::GetConsentStatus() { return ConsentStatus(C().status.load()); }

bool ConsentInformation::IsConsentFormAvailable() { return C().formAvailable.load(); }

bool ConsentInformation::CanRequestAds() {
  auto s = GetConsentStatus();
  return s == ConsentStatus::Obtained || s == ConsentStatus::NotRequired;
}

// A decline also gives Obtained, so CanRequestAds is true while this is false. The same holds when
// Obtained comes from the settings and no answer is stored.
bool ConsentInformation::HasPersonalisationConsent() {
  ConsentStatus s = GetConsentStatus();
  if (s == ConsentStatus::NotRequired) return true;
  return s == ConsentStatus::Obtained && storedAnswer() == "accept";
}

void ConsentInformation::Reset() {
  auto& c = C();
  c.answer.clear();
  // Marks the empty answer as already read, so a file that could not be removed is not read back
  // in this run. ResetMemory clears the flag instead, so the file is read again.
  c.answerRead = true;
  c.status.store(int(ConsentStatus::Unknown));
  c.formAvailable.store(false);
  auto file = AnswerFile();
  std::error_code ec;
  if (!file.empty()) std::filesystem::remove(file, ec);
}

void ConsentInformation::RecordAnswer(bool accepted) {
  auto& c = C();
  // Keeps a later ReadAnswer from replacing the new answer with the file's content, even if
  // writing it fails.
  c.answerRead = true;
  c.answer = accepted ? "accept" : "decline";
  c.status.store(int(ConsentStatus::Obtained));
  WriteAnswer();
}

std::string ConsentInformation::storedAnswer() {
  ReadAnswer();
  return C().answer;
}

ConsentRequestParameters ConsentInformation::lastRequest() {
  auto& c = C();
  std::lock_guard lock(c.requestMutex);
  return c.lastRequest;
}

void ConsentInformation::ResetMemory() {
  auto& c = C();
  c.answerRead = false;
  c.answer.clear();
  c.status.store(int(ConsentStatus::Unknown));
  c.formAvailable.store(false);
  std::lock_guard lock(c.requestMutex);
  c.lastRequest = {};
}

}  // namespace engine
