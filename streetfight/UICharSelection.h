#pragma once
/// The fighter selection: "Left"/"Right" (or a tap on a portrait) picks a fighter; the action
/// button fights with an owned fighter or buys the shown one with coins.
#include <string>
#include <vector>

#include "engine/core/EventList.h"
#include "engine/ui/Text.h"
#include "streetfight/BUTTONSTATE.h"
#include "streetfight/UICharSelectionPortrait.h"
#include "streetfight/UISceneLoader.h"

class UICharSelection : public UISceneLoader {
  COMPONENT(UICharSelection, UISceneLoader)
public:
  std::vector<engine::Ref<UICharSelectionPortrait>> portraits;  ///< found among the children at first frame
  engine::Ref<engine::Text> infoText;     ///< name and feel of the shown fighter
  engine::Ref<engine::Text> buttonText;   ///< "FIGHT", or "BUY" and the price
  engine::Ref<engine::Text> cashText;     ///< the coin balance
  engine::Ref<engine::Text> messageText;  ///< the outcome of a purchase
  std::string TextNotEnough = "Not enough coins";
  std::string TextBought = "Yours now!";
  std::string SFXOnBuy = "Coin";
  std::string SFXOnRefuse = "Refuse";
  std::string SFXOnSelect = "ButtonSelect";
  engine::EventList<> onConfirm;          ///< the chosen fighter goes to fight (the level list)
  FIELDS(portraits, infoText, buttonText, cashText, messageText, TextNotEnough, TextBought, SFXOnBuy, SFXOnRefuse,
         SFXOnSelect, onConfirm)

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnInputEvent(const std::string& action, BUTTONSTATE state);
  void OnLeftButtonDown();
  void OnRightButtonDown();
  /// The chosen fighter for the levels to come.
  void SelectPlayer(engine::GameObject* playerTemplate);
  /// A portrait was clicked.
  void Selected(UICharSelectionPortrait* portrait);
  /// The action button: fight with the shown fighter when owned, else buy it.
  void Confirm();
  void Open();
  void Close();
  /// Index of the first selected portrait, 0 when none is.
  int SelectedIndex() const;
  OPERATIONS(OnLeftButtonDown, OnRightButtonDown, Confirm, Open, Close)

private:
  UICharSelectionPortrait* Shown() const;
  void Refresh();
  void SetText(const engine::Ref<engine::Text>& t, const std::string& s);
  engine::ListenerId listener_{};
  bool started_ = false;
};
