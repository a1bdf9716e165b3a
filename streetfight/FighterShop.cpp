/*
 * Keeps purchases, coins and the chosen fighter directly in the preference store, with no state of
 * its own.
 */
#include "streetfight/FighterShop.h"

#include <cctype>

#include "engine/prefs/Prefs.h"

using engine::Prefs;

std::string FighterShop::OwnedKey(const std::string& fighterId) { return "Fighter" + fighterId; }

bool FighterShop::IsOwned(const std::string& fighterId, int price) {
  return price <= 0 || Prefs::GetInt(OwnedKey(fighterId)) == 1;
}

// Past the IsOwned check the price is above 0, so a purchase can only lower the balance: 100 coins
// at a price of 30 leave 70.
FighterShop::Result FighterShop::Buy(const std::string& fighterId, int price) {
  if (IsOwned(fighterId, price)) return Result::AlreadyOwned;
  int cash = Prefs::GetInt(kCashKey);
  if (cash < price) return Result::NotEnoughCoins;
  Prefs::SetInt(kCashKey, cash - price);
  Prefs::SetInt(OwnedKey(fighterId), 1);
  Prefs::Save();  // both changes in one commit
  return Result::Bought;
}

void FighterShop::Select(const std::string& fighterId) {
  Prefs::SetString(kSelectedKey, fighterId);
  Prefs::Save();
}

std::string FighterShop::Selected() { return Prefs::GetString(kSelectedKey); }

bool FighterShop::ValidId(const std::string& fighterId) {
  if (fighterId.empty() || fighterId.size() > 64) return false;
  // The cast is needed because isalnum is undefined for negative char values, which non-ASCII
  // bytes can produce.
  for (char c : fighterId)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}
