#pragma once
/// The fighters a player owns and the one they fight with, kept in the preference store with
/// the coin balance ("Cash"). A purchase takes the coins and gives the fighter in one durable
/// commit: after a crash the store holds both or neither.
#include <string>

class FighterShop {
public:
  static constexpr const char* kCashKey = "Cash";
  static constexpr const char* kSelectedKey = "SelectedFighter";

  enum class Result { Bought, AlreadyOwned, NotEnoughCoins };

  /// The store key marking `fighterId` as bought ("Fighter" + id).
  static std::string OwnedKey(const std::string& fighterId);
  /// Free fighters (price 0 or less) are always owned.
  static bool IsOwned(const std::string& fighterId, int price);
  /// Buys `fighterId` for `price` coins when the balance covers it; the balance never goes
  /// below zero.
  static Result Buy(const std::string& fighterId, int price);
  /// Remembers the chosen fighter (durably).
  static void Select(const std::string& fighterId);
  /// The remembered fighter, "" when none.
  static std::string Selected();
  /// True for an id that names a fighter file: letters, digits and '_' only.
  static bool ValidId(const std::string& fighterId);
};
