#pragma once
/// The bot's street-fight player: from what is on the screen (StreetFightView) to what its thumbs
/// do this frame (StreetFightControls). Knows nothing of the scene; its tests feed it small views.
///
/// Positions are in metres as the screen shows them: `x` grows to the screen's right (the way
/// on), `z` is depth (larger is nearer the camera, lower on the screen). Facing is +1 to the
/// right, -1 to the left.
#include <array>
#include <vector>

#include "app/BotRandom.h"
#include "engine/core/Math.h"
#include "streetfight/UNITSTATE.h"

namespace app {

struct SeenFighter {
  int id = 0;                 ///< stable per enemy within a level
  float x = 0, z = 0;
  int facing = 1;
  UNITSTATE state = UNITSTATE::IDLE;
  float health = 1;           ///< 0..1 of its bar
};

struct SeenItem {
  float x = 0, z = 0;
  bool weapon = false;        ///< a weapon to carry; else a health item
};

struct StreetFightView {
  float time = 0;             ///< s of play in this level
  float x = 0, z = 0;
  int facing = 1;
  UNITSTATE state = UNITSTATE::IDLE;
  int health = 0, maxHealth = 1;
  bool carriesWeapon = false;
  bool arrow = false;         ///< the onward arrow has blinked lately
  std::vector<SeenFighter> enemies;  ///< alive and on the screen
  std::vector<SeenItem> items;       ///< on the screen
};

struct StreetFightControls {
  engine::Vector2 stick{0.0f};  ///< unit direction (x right, y up the screen) or zero
  bool punch = false, kick = false, jump = false;  ///< taps this frame
  bool defend = false;          ///< held
};

class StreetFightBrain {
public:
  /// `skill` 0 (clumsy) .. 1 (good).
  StreetFightBrain(float skill, uint64_t seed);
  StreetFightControls Decide(const StreetFightView& v);

  float skill() const { return skill_; }

  // Reach of the player's punches and kicks along x, and the depth within which they land.
  static constexpr float kReachNear = 0.25f, kReachFar = 1.55f, kReachDepth = 0.8f;
  /// m from the middle of the street to where its back wall and its kerb stop a fighter.
  static constexpr float kStreetDepth = 1.9f;

  /// s after an enemy's swing starts, or after it is hurt, in which it does not start another.
  static constexpr float kSwingGap = 1.0f;
  /// s the guard stays up after a swing it met.
  static constexpr float kGuardAfterSwing = 0.05f;
  /// s the guard stays down before a blow: a gap between two enemies' swings shorter than this
  /// is no time to strike into.
  static constexpr float kGuardDown = 0.15f;
  /// How far from the player an enemy on its feet can start a swing that lands.
  static constexpr float kTheirReach = 1.6f, kTheirDepth = 1.05f;
  /// m an enemy walking up covers while one of the player's blows is under way.
  static constexpr float kClosing = 0.8f;
  /// s after its last hurt that an enemy hit on the ground gets up.
  static constexpr float kGettingUp = 0.6f;
  /// m within which enemies on both sides hem the player in.
  static constexpr float kHemmedIn = 2.0f;
  /// m an enemy must be off for a jump to clear it.
  static constexpr float kJumpClear = 0.9f;

private:
  /// Keeps track of each enemy's last swing and last hurt (every frame, whatever the bot does).
  void Observe(const StreetFightView& v);
  /// Swinging, or on its feet and able to swing now (no swing or hurt of late), and near enough
  /// for the swing to land.
  bool Ready(const StreetFightView& v, const SeenFighter& e) const;
  /// The nearest enemy that could start a swing at the player now, or nullptr.
  const SeenFighter* Danger(const StreetFightView& v) const;
  /// Enemies on their feet close on both sides: the stick for a jump out from between them
  /// (over one of them, +-1 along), else zero.
  engine::Vector2 Sandwiched(const StreetFightView& v) const;
  /// A button press now starts a blow (or a pick-up).
  bool Pressable(const StreetFightView& v) const;
  const SeenFighter* PickTarget(const StreetFightView& v);
  /// The side (+1 right, -1 left) of a swing to block now, or 0.
  int Threat(const StreetFightView& v);
  bool Crowded(const StreetFightView& v, const SeenFighter& t) const;
  void Attack(const StreetFightView& v, const SeenFighter& t, StreetFightControls& c);
  /// Call while pushing the stick somewhere: s for which the fighter has not moved.
  float BlockedFor(const StreetFightView& v);
  /// Something in the way on `side`: kick it, then step round it.
  void Unblock(const StreetFightView& v, int side, StreetFightControls& c);
  /// The stick towards a point dx, dz away (zero inside the dead zones).
  static engine::Vector2 Towards(const StreetFightView& v, float dx, float dz, float deadX, float deadZ);

  float skill_;
  BotRandom rng_;
  float reaction_;      ///< s from an enemy's swing starting to the bot noticing it
  float defendOdds_;    ///< chance to block a swing it noticed
  float pressGap_;      ///< s between presses in a chain
  float mistakeOdds_;   ///< chance per decision to press something useless
  float aimSlack_;      ///< m of slack in lining up with a target

  // Memory of the swings it has seen: per enemy id, when the swing started (<0: not swinging)
  // and whether the bot will block it.
  static constexpr int kMemory = 32;
  std::array<float, kMemory> swingSeen_{};
  std::array<bool, kMemory> willBlock_{};
  // Per slot: whose it is, when it last started a swing or was hurt, what it was doing and its
  // health bar last frame.
  std::array<int, kMemory> slotId_{};
  std::array<float, kMemory> busyAt_{};
  std::array<UNITSTATE, kMemory> lastState_{};
  std::array<float, kMemory> lastHealth_{};
  float guardSeenAt_ = -100;  ///< last time the fighter was seen guarding
  float bluntUntil_ = -1;   ///< end of a spell of blows whoever is ready to swing
  float guardSince_ = -1;   ///< start of a guard held against an enemy that may swing (<0: none)
  int target_ = -1;
  int misses_ = 0;          ///< blows at the target in a row that did not reach it
  float pressedAt_ = -1;    ///< time of the first blow not yet seen to land (<0: none)
  float aimOffset_ = 0;  ///< m, how far off the clumsy bot lines up with this target
  float defendUntil_ = -1;
  float defendingSince_ = -1;  ///< start of the block under way (<0: none)
  float strikeUntil_ = -1;     ///< end of a strike back between blocks
  float lastThreatAt_ = -100;  ///< last time a swing was being blocked
  static constexpr float kSwingBreak = 0.6f;  ///< s without a swing that end a spell of blocking
  static constexpr float kLongestBlock = 2.0f;  ///< s of blocking before striking back
  static constexpr float kLongestGuard = 1.5f;  ///< s of guarding against a swing that does not come
  static constexpr float kHeedless = 5.0f;      ///< s of blows after such a guard, whoever is ready
  int defendSide_ = 0;
  float nextPress_ = 0;
  int chainLeft_ = 0;
  bool chainKicks_ = false;
  float kickAt_ = -1;    ///< time of the kick that follows a jump
  engine::Vector2 jumpSteer_{0.0f};  ///< the stick through the jump under way (zero: where it faces)
  // Pushing the stick without getting anywhere (something in the way).
  float blockedSince_ = -1;
  float lastPush_ = -1;
  float itemsIgnoredUntil_ = -1;
  float searchUntil_ = -1;
  static constexpr float kLongestSearch = 20.0f;  ///< s of walking back to look for someone left
  engine::Vector2 blockedAt_{0.0f};
};

}  // namespace app
