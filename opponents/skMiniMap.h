#pragma once
/// The open mode's map display: a round radar of the player's surroundings drawn on the screen,
/// centred on the player and turned with the camera (up is where the camera looks). The player is
/// an arrow at the centre pointing where the player faces; every living enemy of the target
/// registry is a red dot, the locked one larger and gold; enemies beyond the range sit on the rim.
/// The dots are worked out after every frame into a fixed set made when the map is created, so a
/// frame allocates nothing and reads no more than the registry's enemy list. The map never takes
/// touches: what lies under it stays usable.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"

namespace com::skelmor::games {

class skTargetManager;

class skMiniMap : public engine::Graphic {
  COMPONENT(skMiniMap, engine::Graphic)
public:
  skMiniMap() { raycastTarget = false; }

  float range = 30;          ///< m from the player to the rim [Limit: > 0; less counts as 1]
  int maxDots = 32;          ///< enemy dots made at creation; further enemies are not shown [Limit: >= 0]
  float dotSize = 16;        ///< canvas units across an enemy dot
  float lockedDotSize = 24;  ///< canvas units across the locked enemy's dot
  float arrowSize = 30;      ///< canvas units, tip to tail, of the player's arrow
  float rimWidth = 3;        ///< canvas units of the rim and the half-range ring
  engine::Color enemyColor{0.95f, 0.22f, 0.18f, 1.0f};
  engine::Color lockedColor{1.0f, 0.82f, 0.2f, 1.0f};
  engine::Color playerColor{1.0f, 1.0f, 1.0f, 1.0f};
  engine::Color rimColor{1.0f, 1.0f, 1.0f, 0.35f};
  /// The heading's camera; none: the target registry's camera, else the main camera.
  engine::Ref<engine::Camera> mapCamera;
  /// The map's centre; none: the player the target registry knows.
  engine::Ref<engine::GameObject> player;
  FIELDS(range, maxDots, dotSize, lockedDotSize, arrowSize, rimWidth, enemyColor, lockedColor, playerColor, rimColor,
         mapCamera, player)

  /// One enemy on the map.
  struct Dot {
    engine::Vector2 position{0.0f};  ///< on the unit disc of the map: x right, y up (the camera's heading)
    bool locked = false;             ///< the player's lock-on holds this enemy
    bool atRim = false;              ///< beyond the range, put on the rim in its direction
  };

  int DotCount() const { return dotCount_; }
  const Dot& GetDot(int i) const { return dots_[size_t(i)]; }
  /// Degrees, clockwise seen from above, from the camera's heading to the player's facing.
  float PlayerArrowAngle() const { return arrowAngle_; }
  /// The map shows something: a centre and a heading were found at the last refresh.
  bool HasView() const { return hasView_; }

  /// Works out the dots and the arrow for the scene as it is now (after every frame).
  void Refresh();

  void Awake() override;
  void LateUpdate() override;
  void Populate(engine::UIMeshWriter& out, const engine::GraphicContext& ctx) override;

private:
  skTargetManager* Manager();
  engine::Camera* HeadingCamera(skTargetManager* manager);
  std::vector<Dot> dots_;  // made at creation, maxDots long
  int dotCount_ = 0;
  float arrowAngle_ = 0;
  bool hasView_ = false;
  engine::Ref<skTargetManager> manager_;
  int lastLookup_ = -1000;  // frame of the last failed registry lookup
};

}  // namespace com::skelmor::games
