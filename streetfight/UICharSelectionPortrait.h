#pragma once
/// One fighter of the character selection: its template, its HUD portrait and, for a fighter
/// that is not free, its price in coins.
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Texture2D.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class UICharSelectionPortrait : public engine::Behaviour {
  COMPONENT(UICharSelectionPortrait, engine::Behaviour)
public:
  bool Selected = false;
  engine::Ref<engine::GameObject> PlayerTemplate;   ///< the fighter's template
  std::shared_ptr<engine::Texture2D> HUDPortrait;   ///< shown on the selection and the HUD
  std::string FighterId;                            ///< file name of the template, the store's key
  std::string FighterName;                          ///< shown when selected
  std::string Description;                          ///< its feel, shown when selected
  int Price = 0;                                    ///< coins; 0 = free [Limit: >= 0]
  engine::Ref<engine::Image> frame;                 ///< lit while selected
  engine::Ref<engine::Text> priceText;              ///< the price, or "OWNED"
  FIELDS(Selected, PlayerTemplate, HUDPortrait, FighterId, FighterName, Description, Price, frame, priceText)

  bool Owned() const;
  /// Selects this fighter (a fighter not yet bought is shown with its price, not chosen).
  void OnClick();
  /// Shows the selection state and the price.
  void Refresh();
  OPERATIONS(OnClick)
};
