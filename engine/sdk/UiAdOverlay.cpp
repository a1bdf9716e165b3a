/*
 * Builds a canvas tree in code and keeps it in step with the state passed in for a full-screen ad,
 * a consent form and banners. Calls that show something go through root() first, which builds the
 * tree when there is none, so the stored references can be used afterwards. Buttons change nothing
 * here: they call AdNetwork, and a panel opens or closes only when the matching Open or Close
 * method is called. Opening remembers the game's selection before taking the focus, and closing
 * hands it back. Tick feeds the automatic player and places the banners again when the safe insets
 * change.
 */
#include "engine/sdk/UiAdOverlay.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Text.h"

namespace engine {

/// Back (Escape, pad B) on the overlay: on a full-screen ad it is the close (or skip) button, as
/// a phone's back does; on the consent form it does nothing (the form wants an answer) but
/// stays with the form instead of reaching the game under it.
class AdOverlayBack : public Behaviour, public ICancelHandler {
  COMPONENT(AdOverlayBack, Behaviour)
public:
  void (*back)() = nullptr;
  void OnCancel(BaseEventData& e) override {
    if (back) back();
    e.Use();
  }
};
REGISTER_COMPONENT(AdOverlayBack)

namespace {

// Pad and key focus among a few buttons only: `links` are (from, up, down, left, right).
void Link(GameObject* from, GameObject* up, GameObject* down, GameObject* left, GameObject* right) {
  auto* s = from ? from->GetComponent<Selectable>() : nullptr;
  if (!s) return;
  auto sel = [](GameObject* go) { return Ref<Selectable>(go ? go->GetComponent<Selectable>() : nullptr); };
  s->navigation.mode = NavigationMode::Explicit;
  s->navigation.selectOnUp = sel(up);
  s->navigation.selectOnDown = sel(down);
  s->navigation.selectOnLeft = sel(left);
  s->navigation.selectOnRight = sel(right);
}


GameObject* Box(const char* name, GameObject* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                Vector2 position, Vector2 size) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetParent(parent->transform(), false);
  RectTransform* rt = RectTransform::Of(go);
  rt->SetAnchors(anchorMin, anchorMax);
  rt->SetPivot(pivot);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(position);
  return go;
}

GameObject* Stretch(const char* name, GameObject* parent) {
  // Anchors at 0 and 1 with no size delta make the rectangle equal to the parent's, so callers can
  // inset it afterwards by moving single edges.
  return Box(name, parent, Vector2(0.0f), Vector2(1.0f), Vector2(0.5f), Vector2(0.0f), Vector2(0.0f));
}

Image* Fill(GameObject* go, Color c) {
  auto* img = go->AddComponent<Image>();
  img->color = c;
  return img;
}

Text* Label(GameObject* parent, const char* name, const std::string& text, int size, Color c,
            TextAnchor align = TextAnchor::MiddleCenter) {
  GameObject* go = Stretch(name, parent);
  auto* t = go->AddComponent<Text>();
  t->text = text;
  t->fontSize = size;
  t->color = c;
  t->alignment = align;
  // Labels span their whole parent. The countdown, made after the ad, would otherwise lie over it
  // and take the taps meant for the ad's button.
  t->raycastTarget = false;
  return t;
}

// The button's colour comes from its tint, so the pad's focus can show as a lighter one.
void FocusColours(GameObject* go, Color fill) {
  Fill(go, Color(1.0f, 1.0f, 1.0f, fill.a));
  // The Button must already be on the object, so callers add it before calling this.
  auto* b = go->GetComponent<Button>();
  const Color c(fill.r, fill.g, fill.b, 1.0f);
  // The image is white and carries the alpha, while the tint carries the colour with alpha 1, so a
  // fill alpha of 0.9 is applied once, not twice.
  b->colors.normalColor = b->colors.highlightedColor = c;
  b->colors.pressedColor = Color(c.r * 0.8f, c.g * 0.8f, c.b * 0.8f, 1.0f);
  // Moves each channel 55% of the way to white: 0.2 becomes 0.2 + 0.8 * 0.55 = 0.64, while pressed
  // gives 0.16. The result cannot pass 1 for a fill within 0..1.
  b->colors.selectedColor = Color(c.r + (1.0f - c.r) * 0.55f, c.g + (1.0f - c.g) * 0.55f, c.b + (1.0f - c.b) * 0.55f, 1.0f);
}

// `tap` is a plain function pointer, so only lambdas without captures fit and no button holds a
// pointer to the overlay.
GameObject* MakeButton(const char* name, GameObject* parent, Vector2 anchor, Vector2 pivot, Vector2 position,
                       Vector2 size, const char* caption, Color fill, void (*tap)()) {
  GameObject* go = Box(name, parent, anchor, anchor, pivot, position, size);
  auto* b = go->AddComponent<Button>();
  FocusColours(go, fill);
  b->onClick.AddListener([tap] { tap(); });
  // The caption scales with the button: a height of 120 gives size 48, a height of 100 gives 40.
  Label(go, "Label", caption, int(size.y * 0.4f), Color::White());
  return go;
}

}  // namespace

// At 960 dp one dp is 1920 / 960 = 2 canvas units. A zero or negative width counts as 960, which
// also keeps the division valid.
UiAdOverlay::UiAdOverlay(int screenWidthDp, AdAutoPlayer player)
    : unitsPerDp_(1920.0f / float(screenWidthDp > 0 ? screenWidthDp : 960)), player_(std::move(player)) {}

void UiAdOverlay::Tick(float realSeconds) {
  GameObject* fs = fullScreen_.get();
  GameObject* form = form_.get();
  GameObject* close = closeButton_.get();
  // activeSelf reads an object's own flag, so the close button can report true while its panel is
  // hidden; the player therefore gets the panel's state as well.
  player_.Tick(realSeconds, fs && fs->activeSelf(), close && close->activeSelf(), form && form->activeSelf());
  // Banners sit inside the phone's safe area, as the ad network places them.
  if (!(Screen::safeInsets == placedFor_)) {
    placedFor_ = Screen::safeInsets;
    // BannerChanged writes to bannerStates_, so the loop walks a copy and passes references that
    // do not point into the map being changed.
    auto states = bannerStates_;
    for (auto& [id, state] : states) BannerChanged(state);
  }
}

GameObject* UiAdOverlay::root() {
  if (!root_) Build();
  return root_.get();
}

void UiAdOverlay::Build() {
  // The old boxes belonged to the previous tree. bannerStates_ is kept, and BannerChanged makes a
  // new box for any id that has none.
  bannerBoxes_.clear();
  GameObject* root = GameObject::Create("AdOverlay");
  RectTransform::Of(root);
  root->AddComponent<Canvas>()->sortingOrder = kSortingOrder;
  root_ = root;

  banners_ = Stretch("Banners", root);

  // The full-screen ad.
  GameObject* fs = Stretch("FullScreen", root);
  Fill(fs, Color(0.05f, 0.06f, 0.09f, 1.0f));  // opaque: nothing of the game or a banner shows through; takes every tap
  // Cancel climbs from the selected object to the nearest live handler, so this one on the panel
  // serves the ad, Close and Skip alike.
  fs->AddComponent<AdOverlayBack>()->back = &AdNetwork::TapClose;
  GameObject* ad = Box("Ad", fs, Vector2(0.5f), Vector2(0.5f), Vector2(0.5f), Vector2(0.0f, 40.0f), Vector2(1100.0f, 620.0f));
  ad->AddComponent<Button>()->onClick.AddListener([] { AdNetwork::TapAd(); });
  FocusColours(ad, Color(0.16f, 0.42f, 0.78f, 1.0f));
  headline_ = Label(ad, "Headline", "Test ad", 72, Color::White());
  countdown_ = Label(fs, "Countdown", "", 44, Color(0.9f, 0.9f, 0.9f, 1.0f), TextAnchor::LowerCenter);
  // Raises the lower edge by 60 units; the text is aligned to that edge and moves up with it.
  countdown_->rectTransform()->SetOffsetMin(Vector2(0.0f, 60.0f));
  // Anchor and pivot are both the top right corner, so -40, -40 leaves a gap of 40 units to each
  // edge.
  closeButton_ = MakeButton("Close", fs, Vector2(1.0f, 1.0f), Vector2(1.0f, 1.0f), Vector2(-40.0f, -40.0f),
                            Vector2(120.0f, 120.0f), "X", Color(0.2f, 0.2f, 0.2f, 0.9f), &AdNetwork::TapClose);
  skipButton_ = MakeButton("Skip", fs, Vector2(1.0f, 0.0f), Vector2(1.0f, 0.0f), Vector2(-40.0f, 40.0f),
                           Vector2(260.0f, 100.0f), "Skip", Color(0.3f, 0.3f, 0.3f, 0.9f), &AdNetwork::TapClose);
  fs->SetActive(false);
  fullScreen_ = fs;
  adButton_ = ad;

  // The consent form.
  GameObject* form = Stretch("ConsentForm", root);
  Fill(form, Color(0.0f, 0.0f, 0.0f, 0.6f));
  GameObject* card = Box("Card", form, Vector2(0.5f), Vector2(0.5f), Vector2(0.5f), Vector2(0.0f), Vector2(1200.0f, 700.0f));
  Fill(card, Color(0.97f, 0.97f, 0.97f, 1.0f));
  formTitle_ = Label(card, "Title", "", 64, Color(0.1f, 0.1f, 0.1f, 1.0f), TextAnchor::UpperCenter);
  formTitle_->rectTransform()->SetOffsetMax(Vector2(0.0f, -50.0f));
  formMessage_ = Label(card, "Message", "", 40, Color(0.2f, 0.2f, 0.2f, 1.0f), TextAnchor::MiddleCenter);
  // With both insets the message keeps 1200 - 160 = 1040 by 700 - 320 = 380 units of the card.
  formMessage_->rectTransform()->SetOffsetMin(Vector2(80.0f, 160.0f));
  formMessage_->rectTransform()->SetOffsetMax(Vector2(-80.0f, -160.0f));
  form->AddComponent<AdOverlayBack>();
  // The answers are children of the form, not of the card, so their offsets count from the form's
  // centre: Accept spans x 40 to 440 and Decline -440 to -40, both inside the card's lower part.
  GameObject* accept = MakeButton("Accept", form, Vector2(0.5f), Vector2(0.5f), Vector2(240.0f, -260.0f), Vector2(400.0f, 120.0f), "Accept",
             Color(0.15f, 0.55f, 0.25f, 1.0f), [] { AdNetwork::TapConsent(true); });
  GameObject* decline = MakeButton("Decline", form, Vector2(0.5f), Vector2(0.5f), Vector2(-240.0f, -260.0f), Vector2(400.0f, 120.0f),
             "Decline", Color(0.45f, 0.45f, 0.45f, 1.0f), [] { AdNetwork::TapConsent(false); });
  Link(decline, nullptr, nullptr, nullptr, accept);
  Link(accept, nullptr, nullptr, decline, nullptr);
  form->SetActive(false);
  form_ = form;
  decline_ = decline;
  World::DontDestroyOnLoad(root);  // the overlay outlives every scene
}

void UiAdOverlay::Show(const FullScreenAdState& ad) {
  if (Text* h = headline_.get()) h->text = ad.headline;
  if (Text* c = countdown_.get()) {
    // Rounding up means 4.2 seconds left reads "5 s", and 0 appears only once the countdown has
    // run out. Other formats clear the text, which may remain from an earlier ad.
    if (ad.format == AdFormat::Rewarded)
      c->text = ad.rewarded ? "Reward granted" : "Reward in " + std::to_string(int(std::ceil(ad.countdown))) + " s";
    else
      c->text = "";
  }
  GameObject* close = closeButton_.get();
  GameObject* skip = skipButton_.get();
  // Visibility is set before the focus check below, which reads activeInHierarchy of these
  // buttons.
  if (close) close->SetActive(ad.closeVisible);
  if (skip) skip->SetActive(ad.skipVisible);
  // The pad moves between the ad and the way out that shows (close top right, skip bottom right).
  GameObject* out = ad.closeVisible ? close : ad.skipVisible ? skip : nullptr;
  GameObject* adButton = adButton_.get();
  // With Skip showing, down and right lead from the ad to it and up is empty; with Close, up and
  // right do. With neither, the ad has no neighbours.
  Link(adButton, out == close ? out : nullptr, out == skip ? out : nullptr, nullptr, out);
  Link(close, nullptr, adButton, adButton, nullptr);
  Link(skip, adButton, nullptr, adButton, nullptr);
  // The focus starts on the way out as soon as there is one (never on the ad: a confirm there
  // would count a click); until then it rests on the ad's panel, so it cannot reach the game.
  EventSystem& es = EventSystem::current();
  GameObject* sel = es.currentSelectedGameObject();
  GameObject* fs = fullScreen_.get();
  bool onOverlay = sel && fs && sel->transform()->IsChildOf(fs->transform());
  bool onAWayOut = sel && (sel == close || sel == skip) && sel->activeInHierarchy();
  // A focus the player moved onto the ad stays there, since this runs on every update. When Skip
  // gives way to Close, the selected Skip is inactive and the focus passes to Close. During
  // another selection the event system would refuse the call, so the next update tries again.
  if (!es.alreadySelecting() && fs && !onAWayOut && (!onOverlay || sel == fs || !sel->activeInHierarchy()))
    es.SetSelectedGameObject(out ? out : fs);
}

void UiAdOverlay::TakeFocus() {
  EventSystem& es = EventSystem::current();
  GameObject* sel = es.currentSelectedGameObject();
  GameObject* root = root_.get();
  // Only a selection outside the overlay is remembered, so a form opened over an ad does not
  // replace the game's object with one of the ad's buttons.
  if (root && sel && !sel->transform()->IsChildOf(root->transform())) focusBefore_ = sel;
}

void UiAdOverlay::GiveFocusBack() {
  EventSystem& es = EventSystem::current();
  GameObject* sel = es.currentSelectedGameObject();
  GameObject* root = root_.get();
  // A selection outside the overlay means the game has already chosen a new focus, which must not
  // be overwritten.
  if (es.alreadySelecting() || (sel && root && !sel->transform()->IsChildOf(root->transform()))) return;
  GameObject* before = focusBefore_.get();
  // If the remembered object is gone or hidden, nothing is selected, and the next direction or
  // submit press picks a start.
  es.SetSelectedGameObject(before && before->activeInHierarchy() ? before : nullptr);
  focusBefore_ = Ref<GameObject>();
}

void UiAdOverlay::OpenFullScreen(const FullScreenAdState& ad) {
  root();
  // Must come before Show, which may move the selection into the overlay.
  TakeFocus();
  // The panel is activated before Show because the event system sends no select event to an object
  // that is inactive in the hierarchy.
  if (GameObject* fs = fullScreen_.get()) fs->SetActive(true);
  Show(ad);
  player_.FullScreenOpened();
}

void UiAdOverlay::UpdateFullScreen(const FullScreenAdState& ad) {
  root();
  Show(ad);
}

void UiAdOverlay::CloseFullScreen() {
  if (GameObject* fs = fullScreen_.get()) fs->SetActive(false);
  GiveFocusBack();
}

void UiAdOverlay::OpenConsentForm(const ConsentFormState& state) {
  root();
  if (Text* t = formTitle_.get()) t->text = state.title;
  if (Text* t = formMessage_.get()) t->text = state.message;
  TakeFocus();
  if (GameObject* f = form_.get()) f->SetActive(true);
  // The pad starts on the first answer in reading order.
  EventSystem& es = EventSystem::current();
  if (GameObject* d = decline_.get(); d && !es.alreadySelecting()) es.SetSelectedGameObject(d);
  player_.FormOpened();
}

void UiAdOverlay::CloseConsentForm() {
  if (GameObject* f = form_.get()) f->SetActive(false);
  GiveFocusBack();
}

void UiAdOverlay::BannerChanged(const BannerState& banner) {
  root();
  // Looked up after root(), because a rebuild clears this map and would leave an earlier iterator
  // invalid.
  auto it = bannerBoxes_.find(banner.id);
  if (banner.destroyed)
    bannerStates_.erase(banner.id);
  else
    bannerStates_[banner.id] = banner;
  if (banner.destroyed) {
    if (it != bannerBoxes_.end()) {
      if (GameObject* go = it->second.get()) Destroy(go);
      bannerBoxes_.erase(it);
    }
    return;
  }
  GameObject* box = it != bannerBoxes_.end() ? it->second.get() : nullptr;
  // True for a new id and also for a known one whose object no longer exists.
  if (!box) {
    box = Box("Banner", banners_.get(), Vector2(0.5f), Vector2(0.5f), Vector2(0.5f), Vector2(0.0f), Vector2(100.0f));
    Fill(box, Color(0.93f, 0.75f, 0.2f, 1.0f));
    // The caption is chosen when the box is made: a height of 250 gets the long one, a height of
    // 50 the short one.
    Label(box, "Label", banner.size.height >= 200 ? "Test Ad 300x250" : "Test Ad", 36, Color(0.1f, 0.1f, 0.1f, 1.0f));
    World::DontDestroyOnLoad(root_.get());  // the new box joins the kept tree
    bannerBoxes_[banner.id] = box;
  }
  Vector2 anchor(0.5f, 1.0f);
  switch (banner.position) {
    case AdPosition::Top: anchor = Vector2(0.5f, 1.0f); break;
    case AdPosition::Bottom: anchor = Vector2(0.5f, 0.0f); break;
    case AdPosition::TopLeft: anchor = Vector2(0.0f, 1.0f); break;
    case AdPosition::TopRight: anchor = Vector2(1.0f, 1.0f); break;
    case AdPosition::BottomLeft: anchor = Vector2(0.0f, 0.0f); break;
    case AdPosition::BottomRight: anchor = Vector2(1.0f, 0.0f); break;
    case AdPosition::Center: anchor = Vector2(0.5f, 0.5f); break;
  }
  RectTransform* rt = RectTransform::Of(box);
  rt->SetAnchors(anchor, anchor);
  // Using the anchor as pivot keeps the box inside the screen edge: for Bottom, its lower edge
  // sits on the anchor, centred, before the safe area shift.
  rt->SetPivot(anchor);
  rt->SetAnchoredPosition(SafeArea::Shift(anchor, anchor, SafeArea::CanvasInsets(rt, false)));
  // At 2 units per dp a 300x250 banner becomes 600 by 500 units.
  rt->SetSizeDelta(Vector2(float(banner.size.width), float(banner.size.height)) * unitsPerDp_);
  // A hidden banner keeps its box and is still placed, so showing it later needs no rebuild.
  box->SetActive(banner.visible);
}

}  // namespace engine
