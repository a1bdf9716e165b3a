#pragma once
/// Authored data loaded from content by path: settings objects, controllers, clips, textures,
/// sounds. Loaded once and shared (`std::shared_ptr`); fields declared with FIELDS like components.
///
///   class GameSettings : public engine::Asset {
///     ASSET(GameSettings, engine::Asset)
///   public:
///     float timeScale = 1;
///     FIELDS(timeScale)
///   };
///   REGISTER_ASSET(GameSettings)   // in the .cpp: JSON files {"type": "GameSettings", ...} load as it
#include <memory>
#include <string>

#include "engine/core/Reflect.h"

namespace engine {

class Asset {
public:
  using Super = Asset;
  virtual ~Asset() = default;
  static const char* AssetTypeName() { return "Asset"; }
  virtual const char* assetTypeName() const { return "Asset"; }
  virtual void VisitFields(FieldVisitor&) {}
  /// Called after the fields were loaded; return false with a message to fail the load.
  virtual bool OnLoaded(std::string& /*error*/) { return true; }

  /// Content path it was loaded from (e.g. "resources/GameSettings.json"), "" when made in code.
  std::string path;
  /// Name without folder and extension.
  std::string name;
};

/// Factories for JSON assets by their "type" name.
struct AssetTypes {
  using Factory = std::shared_ptr<Asset> (*)();
  static void Register(const char* typeName, Factory f);
  static Factory Find(const std::string& typeName);
};

#define ASSET(T, Base)                                                 \
public:                                                                \
  using Self = T;                                                      \
  using Super = Base;                                                  \
  static const char* AssetTypeName() { return #T; }                    \
  const char* assetTypeName() const override { return #T; }            \
                                                                       \
private:

#define REGISTER_ASSET(T)                                                                       \
  namespace {                                                                                   \
  [[maybe_unused]] const bool BR_CONCAT(br_asset_, __COUNTER__) = [] {                          \
    ::engine::AssetTypes::Register(T::AssetTypeName(),                                          \
                                   []() -> std::shared_ptr<::engine::Asset> { return std::make_shared<T>(); }); \
    return true;                                                                                \
  }();                                                                                          \
  }

}  // namespace engine
