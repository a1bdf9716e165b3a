/*
 * Loads and shows the consent form. The failures checked here are decided at once on the calling
 * thread but delivered through AdWorker, so callers get errors and results by the same path. Load
 * builds the form only when no error was found; Show gives a form that passes its checks, with the
 * callback, to AdNetwork.
 */
#include "engine/sdk/ConsentForm.h"

#include "engine/sdk/AdNetwork.h"
#include "engine/sdk/AdWorker.h"

namespace engine {

void ConsentForm::Load(LoadCallback done) {
  const ConsentSettings& s = AdNetwork::settings().consent;
  std::optional<FormError> error;
  if (!AdNetwork::reachable())
    error = FormError{FormError::Network, "The network cannot be reached."};
  else if (!s.loadError.empty())
    error = FormError{FormError::Internal, s.loadError};
  else if (!ConsentInformation::IsConsentFormAvailable())
    error = FormError{FormError::InvalidOperation, "No consent form is available."};
  std::shared_ptr<ConsentForm> form;
  if (!error) form = std::make_shared<ConsentForm>(Token{});
  AdWorker::Post(s.delay, [done = std::move(done), form, error] {
    if (done) done(form, error);
  });
}

void ConsentForm::Show(ShowCallback done) {
  const ConsentSettings& s = AdNetwork::settings().consent;
  std::optional<FormError> error;
  if (!s.showError.empty())
    error = FormError{FormError::Internal, s.showError};
  else if (shown_.exchange(true))
    error = FormError{FormError::InvalidOperation, "The consent form has already been shown."};
  if (error) {
    AdWorker::Post(0, [done = std::move(done), error] {
      if (done) done(error);
    });
    return;
  }
  AdNetwork::RequestConsentForm(shared_from_this(), std::move(done));
}

}  // namespace engine
