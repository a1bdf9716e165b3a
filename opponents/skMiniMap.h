#pragma once
/// The open mode's map display: a round radar of the player's surroundings drawn on the screen,
/// centred on the player and turned with the camera (up is where the camera looks). The player is
/// an arrow at the centre pointing where the player faces; every living enemy of the target
/// registry is a red dot, the locked one in a gold ring; enemies beyond the range sit on the rim.
/// Under them lies the level seen from above: once the player is in the level, the static
/// colliders around it are read by rays straight down, a few rows a frame, into a small picture
/// (floor at the player's height, what stands higher, what lies lower), which the map then shows
/// turned and moved with the player. The dots are worked out after every frame into a fixed set
/// made when the map is created, so a frame allocates nothing and reads no more than the
/// registry's enemy list. The map never takes touches: what lies under it stays usable.
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Texture2D.h"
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
  bool showGround = true;         ///< the level's picture under the dots
  float groundExtent = 90;        ///< m from the player's start the picture reaches at most [Limit: > 0]
  int groundResolution = 128;     ///< texels along the picture's longer side [Limit: 16..512]
  int groundRowsPerFrame = 8;     ///< rows of rays cast each frame while the picture is made [Limit: >= 1]
  float groundStep = 0.6f;        ///< m above or below the player's floor that counts as higher or lower
  engine::Color floorColor{0.34f, 0.42f, 0.5f, 0.55f};
  engine::Color higherColor{0.7f, 0.75f, 0.8f, 0.6f};
  engine::Color lowerColor{0.02f, 0.03f, 0.05f, 0.45f};
  FIELDS(range, maxDots, dotSize, lockedDotSize, arrowSize, rimWidth, enemyColor, lockedColor, playerColor, rimColor,
         mapCamera, player, showGround, groundExtent, groundResolution, groundRowsPerFrame, groundStep, floorColor,
         higherColor, lowerColor)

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
  /// Casts the next rows of the level's picture. It starts when the player is first seen in a
  /// level (without static colliders yet, the level is looked for again once a second).
  void BakeGroundStep();
  /// The level's picture (empty until started).
  const engine::Texture2D& GroundTexture() const { return *ground_; }
  bool GroundBaked() const { return groundState_ == GroundState::Done; }
  /// Where a world point lies on the picture: 0..1 right and down (north up, +x right).
  engine::Vector2 GroundUV(float x, float z) const;

  void Awake() override;
  void LateUpdate() override;
  void Populate(engine::UIMeshWriter& out, const engine::GraphicContext& ctx) override;

private:
  skTargetManager* Manager();
  engine::Camera* HeadingCamera(skTargetManager* manager);
  void StartGround(const engine::Vector3& start);
  std::vector<Dot> dots_;  // made at creation, maxDots long
  engine::Vector2 up_{0.0f, 1.0f}, right_{1.0f, 0.0f};  // the map's axes on the ground (x, z)
  engine::Vector2 here_{0.0f};                         // the player on the ground (x, z)
  enum class GroundState { NotStarted, Baking, Done };
  GroundState groundState_ = GroundState::NotStarted;
  std::shared_ptr<engine::Texture2D> ground_ = std::make_shared<engine::Texture2D>();
  engine::Vector2 groundMin_{0.0f};  // world x, z of the picture's lower left corner
  float groundCell_ = 1;             // m per texel
  float groundTop_ = 0, groundBottom_ = 0, floorY_ = 0;  // m: where the rays start and end, the player's floor
  int groundRow_ = 0;                // the next row to cast
  int lastGroundTry_ = -1;           // frame the level was last looked for; -1: not yet
  int dotCount_ = 0;
  float arrowAngle_ = 0;
  bool hasView_ = false;
  engine::Ref<skTargetManager> manager_;
  engine::Ref<engine::Camera> mainCamera_;  // the main camera, kept while it is on
  int lastLookup_ = -1000;  // frame of the last failed registry lookup
};

}  // namespace com::skelmor::games
