#pragma once
/// Reading and writing declared fields as JSON. The reader checks every value against the
/// field's type and reports the first fault as "Component.field: expected number, got \"x\"";
/// unknown keys are faults too. Numbers must fit their field (an int field takes no 3e9, a float
/// field no 1e39, an enum only its values); floats take "Infinity" and "-Infinity" but no "NaN". The writer gives each field's JSON (traces, the inspector,
/// copies of objects).
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Reflect.h"

namespace engine {

class Object;
class Asset;

/// How a reader turns reference and asset strings into objects.
struct RefResolver {
  /// An object (or component) by id or "id/Child/Path" in the current file; nullptr if unknown.
  std::function<Object*(const std::string&)> object;
  /// A prefab's template root for "@path" in an object field.
  std::function<Object*(const std::string& path, std::string& error)> prefab;
  /// An asset by content path.
  std::function<std::shared_ptr<Asset>(const std::string& path, std::string& error)> asset;
  /// Copy mode: references written by JsonWriter as tokens map back to objects.
  std::function<Object*(int64_t token)> token;
  std::function<std::shared_ptr<Asset>(int64_t token)> assetToken;
};

class JsonReader final : public FieldVisitor {
public:
  /// Limits on one value from content: a longer string or array is a fault, not a slow load.
  static constexpr size_t kMaxStringBytes = 64 * 1024;
  static constexpr size_t kMaxArrayElements = 64 * 1024;

  /// Reads `src` (an object of field values) into the visited fields. `owner` names the component
  /// in messages ("PlayerCombat"). With `partial`, fields missing from src keep their values
  /// (always true; unknown keys are faults unless `allowUnknown`).
  JsonReader(const nlohmann::json& src, std::string owner, const RefResolver& resolver, bool allowUnknown = false);

  /// After visiting: false with the message of the first fault.
  bool Finish(std::string& error);
  const std::string& error() const { return error_; }

  void Visit(const char* name, bool& v) override;
  void Visit(const char* name, int& v) override;
  void Visit(const char* name, float& v) override;
  void Visit(const char* name, std::string& v) override;
  void Visit(const char* name, Vector2& v) override;
  void Visit(const char* name, Vector3& v) override;
  void Visit(const char* name, Vector4& v) override;
  void Visit(const char* name, Quaternion& v) override;
  void Visit(const char* name, Color& v) override;
  void VisitEnum(const char* name, EnumAccess& e) override;
  void VisitRef(const char* name, RefBase& ref, const RefType& type) override;
  void VisitAsset(const char* name, AssetAccess& a) override;
  void VisitArray(const char* name, ArrayAccess& a) override;
  void VisitStruct(const char* name, StructAccess& s) override;
  void VisitEvent(const char* name, EventListBase& e) override;

private:
  struct Frame {
    const nlohmann::json* obj;  // object being read (or the array element holder)
    std::string path;           // "Comp.field[2]"
    std::vector<std::string> seen;
    bool isElement;             // reading one array element: the value is `obj` itself
  };
  const nlohmann::json* Take(const char* name);
  std::string Where(const char* name) const;
  void Fail(const char* name, const std::string& what, const nlohmann::json& got);
  bool ReadObjectRef(const std::string& s, const RefType& type, Object*& out, std::string& err);

  std::vector<Frame> stack_;
  const RefResolver& resolver_;
  bool allowUnknown_;
  std::string error_;
};

/// Writes visited fields into a JSON object. References become {"$ref": token} with a token from
/// `tokens` (copy mode) or the target's "scene path" (trace mode).
class JsonWriter final : public FieldVisitor {
public:
  enum class Mode { Copy, Describe };
  explicit JsonWriter(Mode mode, std::vector<Object*>* tokens = nullptr,
                      std::vector<std::shared_ptr<Asset>>* assetTokens = nullptr);
  nlohmann::json result;
  /// Only this field (top level) is written when set.
  std::string only;

  void Visit(const char* name, bool& v) override;
  void Visit(const char* name, int& v) override;
  void Visit(const char* name, float& v) override;
  void Visit(const char* name, std::string& v) override;
  void Visit(const char* name, Vector2& v) override;
  void Visit(const char* name, Vector3& v) override;
  void Visit(const char* name, Vector4& v) override;
  void Visit(const char* name, Quaternion& v) override;
  void Visit(const char* name, Color& v) override;
  void VisitEnum(const char* name, EnumAccess& e) override;
  void VisitRef(const char* name, RefBase& ref, const RefType& type) override;
  void VisitAsset(const char* name, AssetAccess& a) override;
  void VisitArray(const char* name, ArrayAccess& a) override;
  void VisitStruct(const char* name, StructAccess& s) override;
  void VisitEvent(const char* name, EventListBase& e) override;

private:
  void Put(const char* name, nlohmann::json v);
  nlohmann::json RefJson(Object* o);
  Mode mode_;
  std::vector<Object*>* tokens_;
  std::vector<std::shared_ptr<Asset>>* assetTokens_;
  std::vector<nlohmann::json*> stack_;
  int depth_ = 0;
};

/// A float written the short way (0.1f as 0.1), for traces that must read well and repeat.
nlohmann::json FloatJson(float f);

}  // namespace engine
