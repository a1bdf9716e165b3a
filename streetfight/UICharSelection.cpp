/*
 * Keeps one portrait shown and turns it into the fighter for the coming levels, either directly or
 * after a purchase. Arrow presses and taps both end in a portrait's OnClick, which marks the
 * portrait and calls Selected here; that clears the other marks, stores an owned fighter and
 * redraws. The Selected flags of the portraits are the only record of what is shown, and Shown,
 * SelectedIndex and Refresh all read them. The portraits are gathered in Start, so nothing is
 * drawn before that.
 */
#include "streetfight/UICharSelection.h"

#include "engine/prefs/Prefs.h"
#include "streetfight/FighterShop.h"
#include "streetfight/GlobalAudioPlayer.h"
#include "streetfight/GlobalGameSettings.h"
#include "streetfight/InputManager.h"

using namespace engine;

REGISTER_COMPONENT(UICharSelection)

void UICharSelection::OnEnable() {
  listener_ = InputManager::onInputEvent.AddListener(
      [this](const std::string& action, BUTTONSTATE state) { OnInputEvent(action, state); });
  SetText(messageText, "");
  // On the first enable the portraits are not gathered yet; Start does the first refresh itself.
  if (started_) Refresh();  // the balance may have changed since
}

void UICharSelection::OnDisable() { InputManager::onInputEvent.RemoveListener(listener_); }

void UICharSelection::Start() {
  std::vector<UICharSelectionPortrait*> found;
  GetComponentsInChildren<UICharSelectionPortrait>(found);
  portraits.assign(found.begin(), found.end());
  started_ = true;
  // The fighter chosen last time is shown again; the first one otherwise.
  UICharSelectionPortrait* first = portraits.empty() ? nullptr : portraits.front().get();
  std::string remembered = FighterShop::Selected();
  // A remembered fighter counts only while it is owned. Without a match the first portrait stays,
  // and if that one is not owned it is merely shown.
  for (const auto& p : portraits)
    if (p && p->FighterId == remembered && p->Owned()) first = p.get();
  if (first) first->OnClick();
  Refresh();
}

void UICharSelection::OnInputEvent(const std::string& action, BUTTONSTATE state) {
  if (state != BUTTONSTATE::PRESS) return;
  if (action == "Left") OnLeftButtonDown();
  else if (action == "Right") OnRightButtonDown();
}

int UICharSelection::SelectedIndex() const {
  for (size_t i = 0; i < portraits.size(); ++i)
    if (portraits[i] && portraits[i]->Selected) return int(i);
  return 0;
}

// With portrait 2 selected, its mark is cleared and portrait 1 gets the click. An empty list also
// yields index 0, hence the bounds check before the mark is cleared.
void UICharSelection::OnLeftButtonDown() {
  int index = SelectedIndex();
  if (index < int(portraits.size()) && portraits[size_t(index)]) portraits[size_t(index)]->Selected = false;
  if (index - 1 >= 0 && portraits[size_t(index - 1)]) portraits[size_t(index - 1)]->OnClick();
  else Refresh();  // at the end: none selected, the chosen fighter unchanged
}

void UICharSelection::OnRightButtonDown() {
  int index = SelectedIndex();
  if (index < int(portraits.size()) && portraits[size_t(index)]) portraits[size_t(index)]->Selected = false;
  if (index + 1 < int(portraits.size()) && portraits[size_t(index + 1)]) portraits[size_t(index + 1)]->OnClick();
  else Refresh();
}

void UICharSelection::SelectPlayer(GameObject* playerTemplate) { GlobalGameSettings::Player1Template = playerTemplate; }

// Expects the portrait to have set its own mark already, since only the others are cleared here. A
// fighter not owned changes what is shown but leaves the stored template and the shop's choice as
// they were.
void UICharSelection::Selected(UICharSelectionPortrait* portrait) {
  for (const auto& p : portraits)
    if (p && p.get() != portrait) p->Selected = false;
  if (portrait->Owned()) {
    SelectPlayer(portrait->PlayerTemplate.get());
    FighterShop::Select(portrait->FighterId);
  }
  if (started_) GlobalAudioPlayer::PlaySFX(SFXOnSelect);
  SetText(messageText, "");
  Refresh();
}

UICharSelectionPortrait* UICharSelection::Shown() const {
  for (const auto& p : portraits)
    if (p && p->Selected) return p.get();
  return nullptr;
}

void UICharSelection::Confirm() {
  UICharSelectionPortrait* p = Shown();
  if (!p) return;
  if (!p->Owned()) {
    // Only NotEnoughCoins is a refusal; any other result goes on as a purchase.
    if (FighterShop::Buy(p->FighterId, p->Price) == FighterShop::Result::NotEnoughCoins) {
      GlobalAudioPlayer::PlaySFX(SFXOnRefuse);
      SetText(messageText, TextNotEnough);
      return;
    }
    GlobalAudioPlayer::PlaySFX(SFXOnBuy);
    p->OnClick();  // owned now: chosen
    // Set after OnClick, because Selected empties the message on its way. Buying also returns
    // here, so the fight needs a second press of the button.
    SetText(messageText, TextBought);
    return;
  }
  // The choice is stored before the listeners of onConfirm run, so they already find the fighter
  // in place.
  SelectPlayer(p->PlayerTemplate.get());
  FighterShop::Select(p->FighterId);
  onConfirm.Invoke();
  Close();
}

void UICharSelection::Open() { gameObject()->SetActive(true); }
void UICharSelection::Close() { gameObject()->SetActive(false); }

void UICharSelection::SetText(const Ref<Text>& t, const std::string& s) {
  if (Text* text = t.get(); text && text->text != s) text->text = s;
}

void UICharSelection::Refresh() {
  for (const auto& p : portraits)
    if (p) p->Refresh();
  // The balance is read anew on each refresh, so a purchase shows up without a notification.
  SetText(cashText, std::to_string(Prefs::GetInt(FighterShop::kCashKey)));
  UICharSelectionPortrait* p = Shown();
  if (!p) {
    SetText(infoText, "");
    SetText(buttonText, "");
    return;
  }
  SetText(infoText, p->FighterName + "\n" + p->Description);
  // An unowned fighter priced 300 gives "BUY  300".
  SetText(buttonText, p->Owned() ? "FIGHT" : "BUY  " + std::to_string(p->Price));
}
