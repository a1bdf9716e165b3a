/*
 * Takes the consent flow through its three steps, update, load and show, and checks the status,
 * error and stored answer after each. The helpers turn the callback style of the first two steps
 * into plain return values by running one frame and reading what the callback left. The order
 * matters: a form is loaded after an update and shown after a load, and its callback waits for an
 * answer or an error. Settings are global, so the tests that loop over cases reset the network
 * before each row.
 */
#include <fstream>
#include <optional>

#include "SdkFixture.h"
#include "engine/sdk/ConsentForm.h"
#include "engine/sdk/ConsentInformation.h"

using namespace engine;

namespace {

class ConsentTest : public sdk_testing::SdkTest {
protected:
  // Runs an update to its end; returns its error.
  std::optional<FormError> Update(ConsentRequestParameters p = {}) {
    // The outer optional tells whether the callback ran, the inner one carries the error. An
    // engaged outer with an empty inner means success.
    std::optional<std::optional<FormError>> result;
    std::mutex m;
    ConsentInformation::Update(p, [&](std::optional<FormError> e) {
      std::lock_guard lock(m);
      result = e;
    });
    // The callback refers to locals of this function, so it must have run by the end of this
    // frame.
    Frames(1);
    std::lock_guard lock(m);
    EXPECT_TRUE(result.has_value()) << "the update ended";
    // A callback that never came also returns nullopt, which looks like success to the caller.
    // Only the expectation above records that failure.
    return result ? *result : std::nullopt;
  }
  std::shared_ptr<ConsentForm> LoadForm(std::optional<FormError>* errorOut = nullptr) {
    std::shared_ptr<ConsentForm> form;
    std::optional<FormError> error;
    std::mutex m;
    ConsentForm::Load([&](std::shared_ptr<ConsentForm> f, std::optional<FormError> e) {
      std::lock_guard lock(m);
      form = f;
      error = e;
    });
    Frames(1);
    std::lock_guard lock(m);
    // Written on success too, where it becomes empty, so a caller can pass in a variable that
    // still holds an older result.
    if (errorOut) *errorOut = error;
    return form;
  }
};

TEST_F(ConsentTest, StatusFollowsRegionStoredAnswerAndSettings) {
  ConsentRequestParameters onTestDevice;
  onTestDevice.debugSettings.debugGeography = DebugGeography::EEA;
  // The debug geography counts only when the device's own hash is in this list. With the same
  // geography and another hash, the region setting decides, as the two debug rows below show.
  onTestDevice.debugSettings.testDeviceHashedIds = {AdNetwork::settings().consent.deviceHashedId};
  ConsentRequestParameters onOtherDevice = onTestDevice;
  onOtherDevice.debugSettings.testDeviceHashedIds = {"00000000000000000000000000000000"};
  struct Case {
    const char* name;
    std::string region;
    // -1 leaves the status to the region and the stored answer. Other values override both: 2
    // gives Required even after an answer, and 0 gives Unknown in the EEA.
    int forced;
    bool answered;
    ConsentRequestParameters request;
    ConsentStatus expect;
  } cases[] = {
      {"EEA, never asked", "EEA", -1, false, {}, ConsentStatus::Required},
      {"EEA, answered before", "EEA", -1, true, {}, ConsentStatus::Obtained},
      {"elsewhere", "other", -1, false, {}, ConsentStatus::NotRequired},
      {"debug geography on this test device", "other", -1, false, onTestDevice, ConsentStatus::Required},
      {"debug geography on another device", "other", -1, false, onOtherDevice, ConsentStatus::NotRequired},
      {"forced undetermined", "EEA", 0, false, {}, ConsentStatus::Unknown},
      {"forced required after an answer", "EEA", 2, true, {}, ConsentStatus::Required},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Must also clear the recorded answer: the second row stores one, and the fourth expects
    // Required, which an answer left over would turn into Obtained.
    AdNetwork::Reset();
    AdNetwork::settings().consent.region = c.region;
    AdNetwork::settings().consent.status = c.forced;
    // Recorded after the reset, which would wipe it, and before the update, which works out the
    // status from it.
    if (c.answered) ConsentInformation::RecordAnswer(true);
    EXPECT_FALSE(Update(c.request));
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), c.expect);
    EXPECT_TRUE(ConsentInformation::IsConsentFormAvailable());
  }
}

TEST_F(ConsentTest, FormWaitsForTheAnswerWhichIsKeptForTheNextLaunch) {
  ASSERT_TRUE(Prefs::Open(TempFolder()));
  AdNetwork::settings().consent.region = "EEA";
  ASSERT_FALSE(Update());
  ASSERT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Required);
  auto form = LoadForm();
  ASSERT_TRUE(form);

  std::atomic<int> answered{0};
  std::atomic<bool> withError{false};
  form->Show([&](std::optional<FormError> e) {
    withError = e.has_value();
    // Counted last, so whoever sees the count at 1 also sees the error flag already set.
    ++answered;
  });
  Frames(1);
  EXPECT_TRUE(AdNetwork::consentFormShowing());
  EXPECT_TRUE(View().consentFormOpen());
  // Five seconds in frames of 0.1 s, to show that the form has no timeout unless an automatic
  // answer is configured.
  Frames(50);
  EXPECT_EQ(answered, 0) << "nobody answered";
  EXPECT_FALSE(Application::isPaused()) << "the form does not pause the game";
  AdNetwork::TapConsent(false);
  Frames(1);
  EXPECT_EQ(answered, 1);
  EXPECT_FALSE(withError);
  EXPECT_FALSE(AdNetwork::consentFormShowing());
  EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained) << "either answer is a choice made";

  // The next launch: memory gone, the answer read back from the preference folder.
  std::ifstream file(std::filesystem::path(Prefs::Path()).parent_path() / "consent.json");
  ASSERT_TRUE(file);
  // Drops what is held in memory but leaves consent.json, as a restart would. The status stays
  // Unknown until the next update reads the file; Reset further down forgets the stored answer as
  // well.
  ConsentInformation::ResetMemory();
  EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Unknown);
  ASSERT_FALSE(Update());
  EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained);
  EXPECT_EQ(ConsentInformation::storedAnswer(), "decline");

  ConsentInformation::Reset();
  ASSERT_FALSE(Update());
  EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Required) << "reset asks again";
}

TEST_F(ConsentTest, HeadlessPlayerAnswersTheFormWhenConfigured) {
  AdNetwork::settings().consent.answer = "accept";
  AdNetwork::settings().consent.answerAfter = 0.5f;
  // Follows the answer settings it is meant to apply. The region set afterwards needs no such
  // call, as the other tests show.
  AdNetwork::ApplySettings();
  AdNetwork::settings().consent.region = "EEA";
  ASSERT_FALSE(Update());
  auto form = LoadForm();
  ASSERT_TRUE(form);
  std::atomic<int> answered{0};
  form->Show([&](std::optional<FormError>) { ++answered; });
  // Counting starts at Show, so the frames spent in Update and LoadForm do not matter. Five frames
  // add up to the 0.5 s, yet the answer is expected on the sixth.
  Frames(5);
  EXPECT_EQ(answered, 0);
  Frames(1);
  EXPECT_EQ(answered, 1);
  EXPECT_EQ(ConsentInformation::storedAnswer(), "accept");
}

TEST_F(ConsentTest, EachStepFailsWithItsError) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* failingStep;  // "update", "load" or "show"
    int code;
  } cases[] = {
      {"update error", [] { AdNetwork::settings().consent.updateError = "boom"; }, "update", FormError::Internal},
      {"offline update", [] { AdNetwork::settings().offline = true; }, "update", FormError::Network},
      {"load error", [] { AdNetwork::settings().consent.loadError = "boom"; }, "load", FormError::Internal},
      {"no form", [] { AdNetwork::settings().consent.formAvailable = false; }, "load", FormError::InvalidOperation},
      {"show error", [] { AdNetwork::settings().consent.showError = "boom"; }, "show", FormError::Internal},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    AdNetwork::Reset();
    AdNetwork::settings().consent.region = "EEA";
    // Runs after the reset, which would otherwise undo the failure being set up.
    c.arrange();
    std::optional<FormError> error = Update();
    if (std::string(c.failingStep) == "update") {
      ASSERT_TRUE(error);
      EXPECT_EQ(error->errorCode, c.code);
      EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Unknown) << "a failed update changes nothing";
      continue;
    }
    // From here on the row fails at a later step, so the update has to succeed first.
    ASSERT_FALSE(error);
    auto form = LoadForm(&error);
    if (std::string(c.failingStep) == "load") {
      EXPECT_FALSE(form);
      ASSERT_TRUE(error);
      EXPECT_EQ(error->errorCode, c.code);
      continue;
    }
    ASSERT_TRUE(form);
    std::optional<FormError> showError;
    std::atomic<int> calls{0};
    form->Show([&](std::optional<FormError> e) {
      showError = e;
      ++calls;
    });
    Frames(1);
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(showError);
    EXPECT_EQ(showError->errorCode, c.code);
    EXPECT_FALSE(AdNetwork::consentFormShowing());
  }
}

TEST_F(ConsentTest, AFormIsShownOnce) {
  AdNetwork::settings().consent.region = "EEA";
  ASSERT_FALSE(Update());
  auto form = LoadForm();
  ASSERT_TRUE(form);
  // A null callback is accepted. This show uses up the form even before a frame has run, so the
  // next one reports InvalidOperation to its own callback and leaves the first on screen.
  form->Show(nullptr);
  std::optional<FormError> second;
  std::atomic<int> calls{0};
  form->Show([&](std::optional<FormError> e) {
    second = e;
    ++calls;
  });
  Frames(1);
  ASSERT_EQ(calls, 1);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->errorCode, FormError::InvalidOperation);
  EXPECT_TRUE(AdNetwork::consentFormShowing()) << "the first show is still on screen";
}

}  // namespace
