/*
 * Moves field values between JSON and reflected objects: JsonReader fills fields from a JSON
 * object, JsonWriter builds one from fields. Both keep a stack of the containers being visited, so
 * nested values go through the same Visit methods as top-level ones. The reader keeps its first
 * error with the path to the value, ignores the fields after it, and reports it in Finish, which
 * must be called after the visit. In copy mode the writer can store objects and assets as indexes
 * into the caller's lists, and the reader turns these back through the resolver's token functions.
 */
#include "engine/content/JsonFields.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "engine/core/Asset.h"
#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"

namespace engine {

using nlohmann::json;

// Goes through the shortest text that reads back as the same float, so 0.1f is stored as 0.1 and
// not as 0.10000000149, which plain widening to double would give.
json FloatJson(float f) {
  // JSON has no infinities: they travel as the words content may also use.
  if (std::isnan(f)) return "NaN";
  if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, f);
  *res.ptr = 0;
  return std::strtod(buf, nullptr);
}

namespace {
// Shortens a value for error messages: past 40 bytes it keeps the first 37 and adds dots. A long
// string is cut before dumping, so its closing quote survives. The cut can split a UTF-8
// character, on which dump would throw without the replace handler.
std::string Describe(const json& j) {
  if (j.is_string() && j.get_ref<const std::string&>().size() > 40)
    return json(j.get_ref<const std::string&>().substr(0, 37)).dump(-1, ' ', false, json::error_handler_t::replace) + "...";
  std::string s = j.dump(-1, ' ', false, json::error_handler_t::replace);
  if (s.size() > 40) s = s.substr(0, 37) + "...";
  return s;
}
// A JSON number as a float: false when it is outside the float range (1e39 is not infinity).
bool ToFloat(const json& j, float& out) {
  if (!j.is_number()) return false;
  double d = j.get<double>();
  // The comparison is negated so that NaN is refused as well; out is then left as it was.
  if (!(std::fabs(d) <= double(FLT_MAX))) return false;
  out = float(d);
  return true;
}
// Reads minN to n floats from an array or from the keys x, y, z, w of an object; minN defaults to
// n. On false, out may be partly written, so callers read into a local array first.
bool ReadFloats(const json& j, float* out, int n, int minN = -1) {
  if (minN < 0) minN = n;
  if (j.is_array()) {
    if (int(j.size()) < minN || int(j.size()) > n) return false;
    for (size_t i = 0; i < j.size(); ++i)
      if (!ToFloat(j[i], out[i])) return false;
    return true;
  }
  if (j.is_object()) {
    static const char* keys[] = {"x", "y", "z", "w"};
    for (int i = 0; i < n; ++i) {
      auto it = j.find(keys[i]);
      // The first missing key ends the read and later keys are not looked at: with n = 3, an
      // object holding only x and z fails at y, because 1 < 3.
      if (it == j.end()) return i >= minN;
      if (!ToFloat(*it, out[i])) return false;
    }
    return true;
  }
  return false;
}
int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

// ------------------------------------------------------------------ reader

JsonReader::JsonReader(const json& src, std::string owner, const RefResolver& resolver, bool allowUnknown)
    : resolver_(resolver), allowUnknown_(allowUnknown) {
  // The frame points into src, so src must outlive the reader. If src is not an object, the error
  // set here makes every later Take return null.
  stack_.push_back({&src, std::move(owner), {}, false});
  if (!src.is_object()) error_ = stack_.back().path + ": expected an object of field values, got " + Describe(src);
}

std::string JsonReader::Where(const char* name) const {
  const Frame& f = stack_.back();
  if (name[0] == '[') return f.path + name;
  return f.path + "." + name;
}

// Finds the JSON for a field, or null when the key is absent or an error is already stored;
// callers then leave the field alone, so absent keys keep their defaults. In an array element's
// frame it returns the element itself, whatever the name. Found names go into seen for the
// unknown-field checks.
const json* JsonReader::Take(const char* name) {
  if (!error_.empty()) return nullptr;
  Frame& f = stack_.back();
  if (f.isElement) return f.obj;
  if (!f.obj->is_object()) return nullptr;
  auto it = f.obj->find(name);
  if (it == f.obj->end()) return nullptr;
  f.seen.emplace_back(name);
  return &*it;
}

void JsonReader::Fail(const char* name, const std::string& what, const json& got) {
  if (!error_.empty()) return;
  error_ = Where(name) + ": expected " + what + ", got " + Describe(got);
}

// Catches unknown keys at the top level; nested structs check their own in VisitStruct. It
// compares with the names taken so far, so calling it before the visit would report the first key
// as unknown.
bool JsonReader::Finish(std::string& error) {
  if (error_.empty() && !allowUnknown_) {
    const Frame& f = stack_.front();
    if (f.obj->is_object())
      for (auto it = f.obj->begin(); it != f.obj->end(); ++it)
        if (std::find(f.seen.begin(), f.seen.end(), it.key()) == f.seen.end()) {
          error_ = f.path + "." + it.key() + ": unknown field";
          break;
        }
  }
  error = error_;
  return error_.empty();
}

void JsonReader::Visit(const char* name, bool& v) {
  if (const json* j = Take(name)) {
    if (j->is_boolean()) v = j->get<bool>();
    else if (j->is_number_integer() && (j->get<int64_t>() == 0 || j->get<int64_t>() == 1)) v = j->get<int64_t>() == 1;
    else Fail(name, "true or false", *j);
  }
}
void JsonReader::Visit(const char* name, int& v) {
  if (const json* j = Take(name)) {
    double d = j->is_number() ? j->get<double>() : NAN;
    // A float without a fraction counts as an integer: 3.0 gives 3, while 3.5 is refused.
    bool whole = j->is_number_integer() || (j->is_number_float() && std::isfinite(d) && d == std::floor(d));
    if (!whole) return Fail(name, "integer", *j);
    // Each number is checked in the type it is stored as. An unsigned 18446744073709551615 read as
    // int64_t would become -1 and pass the range test.
    bool inRange = j->is_number_unsigned() ? j->get<uint64_t>() <= uint64_t(INT_MAX)
                   : j->is_number_integer() ? j->get<int64_t>() >= INT_MIN && j->get<int64_t>() <= INT_MAX
                                            : d >= double(INT_MIN) && d <= double(INT_MAX);
    if (!inRange) return Fail(name, "an integer from " + std::to_string(INT_MIN) + " to " + std::to_string(INT_MAX), *j);
    v = j->is_number_integer() ? int(j->get<int64_t>()) : int(d);
  }
}
void JsonReader::Visit(const char* name, float& v) {
  if (const json* j = Take(name)) {
    if (j->is_number()) {
      if (!ToFloat(*j, v)) Fail(name, "a number within the float range (about 3.4e38)", *j);
    } else if (j->is_string() && j->get<std::string>() == "Infinity") {
      v = INFINITY;
    } else if (j->is_string() && j->get<std::string>() == "-Infinity") {
      v = -INFINITY;
    } else if (j->is_string() && j->get<std::string>() == "NaN" && allowUnknown_) {
      v = NAN;  // a copy of an object carries the value it had; content never says NaN
    } else {
      Fail(name, "number", *j);
    }
  }
}
void JsonReader::Visit(const char* name, std::string& v) {
  if (const json* j = Take(name)) {
    if (!j->is_string()) return Fail(name, "string", *j);
    if (j->get_ref<const std::string&>().size() > kMaxStringBytes)
      return Fail(name, "a string of at most " + std::to_string(kMaxStringBytes) + " bytes",
                  json(std::to_string(j->get_ref<const std::string&>().size()) + " bytes"));
    v = j->get<std::string>();
  }
}
void JsonReader::Visit(const char* name, Vector2& v) {
  if (const json* j = Take(name)) {
    float f[2];
    if (ReadFloats(*j, f, 2)) v = {f[0], f[1]};
    else Fail(name, "[x, y]", *j);
  }
}
void JsonReader::Visit(const char* name, Vector3& v) {
  if (const json* j = Take(name)) {
    float f[3];
    if (ReadFloats(*j, f, 3)) v = {f[0], f[1], f[2]};
    else Fail(name, "[x, y, z]", *j);
  }
}
void JsonReader::Visit(const char* name, Vector4& v) {
  if (const json* j = Take(name)) {
    float f[4];
    if (ReadFloats(*j, f, 4)) v = {f[0], f[1], f[2], f[3]};
    else Fail(name, "[x, y, z, w]", *j);
  }
}
void JsonReader::Visit(const char* name, Quaternion& v) {
  if (const json* j = Take(name)) {
    float f[4] = {0, 0, 0, 1};
    // Three numbers are Euler angles; four are a quaternion written x, y, z, w, though the
    // constructor takes w first. The four need not have unit length in the file, so the result is
    // normalized to be a valid rotation.
    if (j->is_array() && j->size() == 3 && ReadFloats(*j, f, 3)) v = Quat::Euler(f[0], f[1], f[2]);
    else if (j->is_array() && j->size() == 4 && ReadFloats(*j, f, 4)) v = glm::normalize(Quaternion(f[3], f[0], f[1], f[2]));
    else Fail(name, "Euler angles [x, y, z] or a quaternion [x, y, z, w]", *j);
  }
}
void JsonReader::Visit(const char* name, Color& v) {
  if (const json* j = Take(name)) {
    float f[4] = {1, 1, 1, 1};
    // With only three numbers, alpha keeps the 1 set above.
    if (j->is_array() && ReadFloats(*j, f, 4, 3)) {
      v = {f[0], f[1], f[2], f[3]};
      return;
    }
    if (j->is_string()) {
      std::string s = j->get<std::string>();
      if (!s.empty() && s[0] == '#' && (s.size() == 7 || s.size() == 9)) {
        float c[4] = {1, 1, 1, 1};
        bool ok = true;
        // i + 1 skips the '#', each step takes one pair of digits, and i / 2 is the channel.
        // "#ff8000" gives 1, 128/255 (about 0.502) and 0, and alpha stays 1; nine characters fill
        // alpha too.
        for (size_t i = 0; i + 1 < s.size(); i += 2) {
          int hi = Hex(s[i + 1]), lo = i + 2 < s.size() ? Hex(s[i + 2]) : -1;
          if (hi < 0 || lo < 0) ok = false;
          else c[i / 2] = float(hi * 16 + lo) / 255.0f;
        }
        if (ok) {
          v = {c[0], c[1], c[2], c[3]};
          return;
        }
      }
    }
    Fail(name, "a colour [r, g, b, a] or \"#rrggbb\"", *j);
  }
}
void JsonReader::VisitEnum(const char* name, EnumAccess& e) {
  const json* j = Take(name);
  if (!j) return;
  const EnumName* names = e.Names();
  if (j->is_number_integer()) {
    // Content gives one of the enum's values when it names them; a copy carries what it had.
    bool known = (!names || allowUnknown_) && j->get<int64_t>() >= INT_MIN && j->get<int64_t>() <= INT_MAX;
    // The name list ends at an entry whose name is null, and names itself is null for an enum
    // without a list.
    for (const EnumName* n = names; n && n->name; ++n) known |= j->get<int64_t>() == n->value;
    if (known) {
      e.Set(int(j->get<int64_t>()));
      return;
    }
  }
  if (j->is_string() && names) {
    const std::string& s = j->get_ref<const std::string&>();
    for (const EnumName* n = names; n->name; ++n)
      if (s == n->name) {
        e.Set(n->value);
        return;
      }
  }
  std::string expected = "integer (enum value)";
  if (names) {
    expected = "one of";
    for (const EnumName* n = names; n->name; ++n) expected += std::string(n == names ? " \"" : ", \"") + n->name + "\"";
    expected += " or an integer";
  }
  Fail(name, expected, *j);
}

// Turns an id, or "@" and a template name, into an object the field accepts. If the named object
// does not fit, the search widens to its GameObject: a component field gets the first fitting
// component there, and a GameObject field gets the owner of the named component. On false, out is
// untouched.
bool JsonReader::ReadObjectRef(const std::string& s, const RefType& type, Object*& out, std::string& err) {
  Object* o = nullptr;
  if (!s.empty() && s[0] == '@') {
    if (!resolver_.prefab) {
      err = "templates cannot be referenced here";
      return false;
    }
    o = resolver_.prefab(s.substr(1), err);
    if (!o) return false;
  } else {
    o = resolver_.object ? resolver_.object(s) : nullptr;
    if (!o) {
      err = "no object with id \"" + s + "\" in this file";
      return false;
    }
  }
  if (type.accepts(o)) {
    out = o;
    return true;
  }
  // An object named for a component field: its first component of that type.
  GameObject* go = dynamic_cast<GameObject*>(o);
  if (!go)
    if (auto* c = dynamic_cast<Component*>(o)) go = c->gameObject();
  if (go && !type.isGameObject) {
    for (size_t i = 0; i < go->componentCount(); ++i)
      if (type.accepts(go->componentAt(i))) {
        out = go->componentAt(i);
        return true;
      }
    err = "object \"" + s + "\" has no " + type.name;
    return false;
  }
  if (go && type.isGameObject) {
    out = go;
    return true;
  }
  err = "\"" + s + "\" is not a " + type.name;
  return false;
}

void JsonReader::VisitRef(const char* name, RefBase& ref, const RefType& type) {
  const json* j = Take(name);
  if (!j) return;
  // An explicit null clears the reference, unlike an absent key, which leaves it as it was.
  if (j->is_null()) {
    ref.Reset(nullptr);
    return;
  }
  // The copy form written by JsonWriter::RefJson. The type is not checked here, so the token
  // function must return an object that suits the field. Without a token function this form ends
  // in the error below.
  if (j->is_object() && j->contains("$ref") && resolver_.token) {
    ref.Reset(resolver_.token((*j)["$ref"].get<int64_t>()));
    return;
  }
  if (!j->is_string()) {
    Fail(name, std::string("a reference to a ") + type.name + " (an id)", *j);
    return;
  }
  Object* o = nullptr;
  std::string err;
  if (!ReadObjectRef(j->get<std::string>(), type, o, err)) {
    if (error_.empty()) error_ = Where(name) + ": " + err;
    return;
  }
  ref.Reset(o);
}

void JsonReader::VisitAsset(const char* name, AssetAccess& a) {
  const json* j = Take(name);
  if (!j) return;
  if (j->is_null()) {
    a.Set(nullptr);
    return;
  }
  if (j->is_object() && j->contains("$asset") && resolver_.assetToken) {
    a.Set(resolver_.assetToken((*j)["$asset"].get<int64_t>()));
    return;
  }
  if (!j->is_string()) {
    Fail(name, std::string("a path to a ") + a.TypeName() + " asset", *j);
    return;
  }
  std::string path = j->get<std::string>();
  // A leading '@' is optional: "@a/b" and "a/b" ask the resolver for the same path.
  if (!path.empty() && path[0] == '@') path.erase(0, 1);
  std::string err;
  std::shared_ptr<Asset> asset = resolver_.asset ? resolver_.asset(path, err) : nullptr;
  if (!asset) {
    if (error_.empty()) error_ = Where(name) + ": " + (err.empty() ? "cannot load asset \"" + path + "\"" : err);
    return;
  }
  if (!a.Set(asset) && error_.empty())
    error_ = Where(name) + ": \"" + path + "\" is a " + asset->assetTypeName() + ", not a " + a.TypeName();
}

void JsonReader::VisitArray(const char* name, ArrayAccess& a) {
  const json* j = Take(name);
  if (!j) return;
  if (!j->is_array()) {
    Fail(name, "an array", *j);
    return;
  }
  // Checked before Resize, so an oversized array allocates nothing. The message shows the count
  // instead of the contents.
  if (j->size() > kMaxArrayElements) {
    Fail(name, "an array of at most " + std::to_string(kMaxArrayElements) + " elements",
         json(std::to_string(j->size()) + " elements"));
    return;
  }
  a.Resize(j->size());
  std::string base = Where(name);
  for (size_t i = 0; i < j->size() && error_.empty(); ++i) {
    // The isElement frame makes a Take from VisitElement return this element, and base plus "[2]"
    // forms its path. For a struct element, VisitStruct then pushes an ordinary frame on top,
    // where fields are again found by name.
    stack_.push_back({&(*j)[i], base, {}, true});
    std::string idx = "[" + std::to_string(i) + "]";
    a.VisitElement(i, *this, idx.c_str());
    stack_.pop_back();
  }
}

void JsonReader::VisitStruct(const char* name, StructAccess& s) {
  const json* j = Take(name);
  if (!j) return;
  if (!j->is_object()) {
    Fail(name, "an object", *j);
    return;
  }
  stack_.push_back({j, Where(name), {}, false});
  s.Visit(*this);
  // Done after s.Visit, when seen is complete, and before the pop that discards it.
  if (error_.empty() && !allowUnknown_) {
    const Frame& f = stack_.back();
    for (auto it = j->begin(); it != j->end(); ++it)
      if (std::find(f.seen.begin(), f.seen.end(), it.key()) == f.seen.end()) {
        error_ = f.path + "." + it.key() + ": unknown field";
        break;
      }
  }
  stack_.pop_back();
}

// Replaces the whole listener list. Listeners are read by hand, without frames, so their paths and
// unknown-key check are built here. Since Take returned a value, no earlier error is stored and
// error_ may be set directly. An error in listener 2 leaves listeners 0 and 1 added.
void JsonReader::VisitEvent(const char* name, EventListBase& e) {
  const json* j = Take(name);
  if (!j) return;
  if (!j->is_array()) {
    Fail(name, "an array of listeners {target, component, operation, arg}", *j);
    return;
  }
  e.authored().clear();
  std::string base = Where(name);
  for (size_t i = 0; i < j->size(); ++i) {
    const json& l = (*j)[i];
    std::string where = base + "[" + std::to_string(i) + "]";
    if (!l.is_object() || !l.contains("operation") || !l["operation"].is_string()) {
      error_ = where + ": expected a listener {target, component, operation, arg}";
      return;
    }
    AuthoredListener al;
    al.operation = l["operation"].get<std::string>();
    if (l.contains("component") && l["component"].is_string()) al.component = l["component"].get<std::string>();
    if (l.contains("target")) {
      const json& t = l["target"];
      Object* o = nullptr;
      if (t.is_object() && t.contains("$ref") && resolver_.token) {
        o = resolver_.token(t["$ref"].get<int64_t>());
      } else if (t.is_string()) {
        std::string err;
        // Text targets are resolved as GameObject references, so a component's id gives the object
        // it sits on; the component key is only stored as text.
        static const RefType anyObject{"GameObject", true, [](Object* x) { return dynamic_cast<GameObject*>(x) != nullptr; }};
        if (!ReadObjectRef(t.get<std::string>(), anyObject, o, err)) {
          error_ = where + ".target: " + err;
          return;
        }
      } else if (!t.is_null()) {
        error_ = where + ".target: expected an id, got " + Describe(t);
        return;
      }
      al.target.Reset(o);
    }
    if (l.contains("arg")) {
      const json& a = l["arg"];
      // The JSON type picks the Value type: 2 is kept as an int, 2.0 as a float. Integers must be
      // tested first, because is_number is true for them too. Null leaves the argument at its
      // default.
      if (a.is_boolean()) al.argument = Value(a.get<bool>());
      else if (a.is_number_integer()) al.argument = Value(a.get<int>());
      else if (a.is_number()) al.argument = Value(a.get<float>());
      else if (a.is_string()) al.argument = Value(a.get<std::string>());
      else if (!a.is_null()) {
        error_ = where + ".arg: expected a bool, number or string, got " + Describe(a);
        return;
      }
    }
    for (auto it = l.begin(); it != l.end(); ++it)
      if (it.key() != "target" && it.key() != "component" && it.key() != "operation" && it.key() != "arg") {
        error_ = where + "." + it.key() + ": unknown field";
        return;
      }
    e.AddAuthored(std::move(al));
  }
}

// ------------------------------------------------------------------ writer

JsonWriter::JsonWriter(Mode mode, std::vector<Object*>* tokens, std::vector<std::shared_ptr<Asset>>* assetTokens)
    : result(json::object()), mode_(mode), tokens_(tokens), assetTokens_(assetTokens) {
  // The stack holds the address of result, so a writer must not be copied or moved: the new stack
  // would still point at the old result.
  stack_.push_back(&result);
}

// Stores a finished value in the innermost open container: appended to an array, where the name
// plays no part, or set under its name in an object. The filter by only applies at depth 0, so
// everything inside a chosen struct is written.
void JsonWriter::Put(const char* name, json v) {
  json& top = *stack_.back();
  if (top.is_array()) {
    top.push_back(std::move(v));
    return;
  }
  if (depth_ == 0 && !only.empty() && only != name) return;
  top[name] = std::move(v);
}

// In copy mode each reference adds its own token, so an object met twice is listed twice, perhaps
// as 0 and 1. Otherwise the result is text: an object's path, with ":" and the type name added for
// a component.
json JsonWriter::RefJson(Object* o) {
  if (!o) return nullptr;
  if (mode_ == Mode::Copy && tokens_) {
    tokens_->push_back(o);
    return json{{"$ref", int64_t(tokens_->size() - 1)}};
  }
  if (auto* go = dynamic_cast<GameObject*>(o)) return go->path();
  if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject()->path() + ":" + c->type().name;
  return nullptr;
}

void JsonWriter::Visit(const char* name, bool& v) { Put(name, v); }
void JsonWriter::Visit(const char* name, int& v) { Put(name, v); }
void JsonWriter::Visit(const char* name, float& v) { Put(name, FloatJson(v)); }
void JsonWriter::Visit(const char* name, std::string& v) { Put(name, v); }
void JsonWriter::Visit(const char* name, Vector2& v) { Put(name, json{FloatJson(v.x), FloatJson(v.y)}); }
void JsonWriter::Visit(const char* name, Vector3& v) {
  Put(name, json{FloatJson(v.x), FloatJson(v.y), FloatJson(v.z)});
}
void JsonWriter::Visit(const char* name, Vector4& v) {
  Put(name, json{FloatJson(v.x), FloatJson(v.y), FloatJson(v.z), FloatJson(v.w)});
}
void JsonWriter::Visit(const char* name, Quaternion& v) {
  Put(name, json{FloatJson(v.x), FloatJson(v.y), FloatJson(v.z), FloatJson(v.w)});
}
void JsonWriter::Visit(const char* name, Color& v) {
  Put(name, json{FloatJson(v.r), FloatJson(v.g), FloatJson(v.b), FloatJson(v.a)});
}
void JsonWriter::VisitEnum(const char* name, EnumAccess& e) { Put(name, e.Get()); }
void JsonWriter::VisitRef(const char* name, RefBase& ref, const RefType&) { Put(name, RefJson(ref.object())); }
void JsonWriter::VisitAsset(const char* name, AssetAccess& a) {
  std::shared_ptr<Asset> asset = a.Get();
  if (!asset) {
    Put(name, nullptr);
  } else if (mode_ == Mode::Copy && assetTokens_) {
    // The list shares ownership, so the asset stays alive as long as the caller keeps the list.
    assetTokens_->push_back(asset);
    Put(name, json{{"$asset", int64_t(assetTokens_->size() - 1)}});
  } else {
    Put(name, asset->path);
  }
}
void JsonWriter::VisitArray(const char* name, ArrayAccess& a) {
  // Skipped before the visit: Put would drop the array anyway, but by then its elements could have
  // added tokens in copy mode.
  if (depth_ == 0 && !only.empty() && only != name) return;
  json arr = json::array();
  stack_.push_back(&arr);
  ++depth_;
  for (size_t i = 0; i < a.Size(); ++i) a.VisitElement(i, *this, "[]");
  // The stack holds the address of the local arr, so it is popped before arr is moved from. That
  // also makes the parent the top again, which is where Put must store the array.
  --depth_;
  stack_.pop_back();
  Put(name, std::move(arr));
}
void JsonWriter::VisitStruct(const char* name, StructAccess& s) {
  if (depth_ == 0 && !only.empty() && only != name) return;
  json obj = json::object();
  stack_.push_back(&obj);
  ++depth_;
  s.Visit(*this);
  --depth_;
  stack_.pop_back();
  Put(name, std::move(obj));
}
void JsonWriter::VisitEvent(const char* name, EventListBase& e) {
  if (depth_ == 0 && !only.empty() && only != name) return;
  json arr = json::array();
  for (const AuthoredListener& l : e.authored()) {
    json o = json::object();
    // A missing target is written as null, which the reader takes as no target. An empty
    // component, or an argument of none of the four kinds below, leaves its key out.
    o["target"] = RefJson(l.target.object());
    if (!l.component.empty()) o["component"] = l.component;
    o["operation"] = l.operation;
    const Value& v = l.argument;
    if (v.isBool()) o["arg"] = v.AsBool();
    else if (v.isInt()) o["arg"] = v.AsInt();
    else if (v.isFloat()) o["arg"] = FloatJson(v.AsFloat());
    else if (v.isString()) o["arg"] = v.AsString();
    arr.push_back(std::move(o));
  }
  Put(name, std::move(arr));
}

}  // namespace engine
