/*
 * Reads a timeline of JSON lines, checks them, and plays the events back as the caller's clock
 * reaches them. Load hands the file's lines to Parse, which stores the events sorted by time;
 * ApplyDue then walks forward through them with next_, which never goes back, and Apply carries
 * out one event. Errors while reading stop the load, whereas an event that fails during play is
 * logged with its file and line and the run goes on.
 */
#include "app/InputTimeline.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>

#include "app/InputInjection.h"
#include "app/ObjectPaths.h"
#include "engine/content/Content.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

namespace app {

using nlohmann::json;

namespace {
// The shape of one event, checked when the timeline is read so that applying it cannot fail on
// a wrong type halfway through a run. Empty when it is fine.
std::string ShapeFault(const json& j) {
  // "down" may be left out, since Apply then uses true, but if present it must be a boolean.
  auto optionalBool = [&](const char* k) { return !j.contains(k) || j[k].is_boolean(); };
  if (j.contains("tap")) return j["tap"].is_string() ? "" : "tap needs a path";
  if (j.contains("touch")) {
    const json& t = j["touch"];
    // Each type test stands before the read that relies on it, and && stops at the first failure,
    // so the get calls below run only on values of the right type.
    bool ok = t.is_object() && t.contains("id") && t["id"].is_number_integer() && t.contains("phase") &&
              t["phase"].is_string() && t.contains("x") && t["x"].is_number() && t.contains("y") && t["y"].is_number();
    if (ok) {
      const std::string& ph = t["phase"].get_ref<const std::string&>();
      // The id is compared as a 64-bit number, so a huge id is refused here and not cut down to a
      // small one by the int conversion in Apply.
      ok = (ph == "down" || ph == "move" || ph == "up") && t["id"].get<int64_t>() >= 0 && t["id"].get<int64_t>() < 100 &&
           std::fabs(t["x"].get<double>()) < 1e6 && std::fabs(t["y"].get<double>()) < 1e6;
    }
    return ok ? "" : "touch needs {\"id\": 0..99, \"phase\": \"down\"|\"move\"|\"up\", \"x\", \"y\"}";
  }
  if (j.contains("key")) return j["key"].is_string() && optionalBool("down") ? "" : "key needs a name and \"down\": true|false";
  if (j.contains("pad")) return j["pad"].is_string() && optionalBool("down") ? "" : "pad needs a name and \"down\": true|false";
  if (j.contains("axis")) {
    bool ok = j["axis"].is_string() && j.contains("value") && j["value"].is_number() &&
              std::fabs(j["value"].get<double>()) <= 1e6;
    return ok ? "" : "axis needs a name and a \"value\"";
  }
  if (j.contains("invoke")) {
    bool ok = j["invoke"].is_string() &&
              (!j.contains("arg") || j["arg"].is_boolean() || j["arg"].is_number() || j["arg"].is_string());
    return ok ? "" : "invoke needs \"PATH:Component.Operation\" and an optional bool, number or string \"arg\"";
  }
  return "";
}
}  // namespace

// Reads lines that may come from the middle of a larger file: first is the number of lines[0]
// there, so messages point to the real line. Events read before a bad line stay in events_,
// unsorted, so the timeline is not to be played after false.
bool InputTimeline::Parse(const std::vector<std::string>& lines, int first, const std::string& file,
                          std::string& error) {
  file_ = file;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    size_t b = l.find_first_not_of(" \t\r");
    // Blank lines and lines starting with "//" are skipped but still counted, as the number comes
    // from the index i.
    if (b == std::string::npos || l.compare(b, 2, "//") == 0) continue;
    int lineNo = first + int(i);
    // Depth is measured on the raw text, so a line nested too deeply is refused before a tree is
    // built from it.
    if (engine::Content::NestingDepth(l) > engine::Content::kMaxDepth) {
      error = file + ":" + std::to_string(lineNo) + ": nests more than " + std::to_string(engine::Content::kMaxDepth) +
              " arrays and objects deep";
      return false;
    }
    // The last argument turns exceptions off; bad text yields a discarded value, which the next
    // test catches.
    json j = json::parse(l, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
      error = file + ":" + std::to_string(lineNo) + ": not a JSON object";
      return false;
    }
    if (!j.contains("t") || !j["t"].is_number() || !(j["t"].get<double>() >= 0 && j["t"].get<double>() <= 1e6)) {
      error = file + ":" + std::to_string(lineNo) + ": needs \"t\": seconds from 0 to 1000000";
      return false;
    }
    static const char* kinds[] = {"tap", "touch", "key", "pad", "axis", "invoke", "focus", "network"};
    int n = 0;
    // Each kind present adds one, so {"t": 1, "tap": "A", "key": "B"} gives 2 and is refused, as
    // is a line with none. Other keys, such as "down" or "value", are not counted.
    for (const char* k : kinds) n += j.contains(k);
    if (n != 1) {
      error = file + ":" + std::to_string(lineNo) + ": needs exactly one of tap, touch, key, pad, axis, invoke, focus, network";
      return false;
    }
    if (std::string fault = ShapeFault(j); !fault.empty()) {
      error = file + ":" + std::to_string(lineNo) + ": " + fault;
      return false;
    }
    events_.push_back({j["t"].get<double>(), j, lineNo});
  }
  // The lines need not be in time order. The sort is stable, so events with the same t keep their
  // file order, and a "down" written before an "up" at the same moment is still applied first.
  std::stable_sort(events_.begin(), events_.end(), [](const TimedInput& a, const TimedInput& b) { return a.t < b.t; });
  return true;
}

bool InputTimeline::Load(const std::string& file, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = "cannot open input file " + file;
    return false;
  }
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return Parse(lines, 1, file, error);
}

// Call it with a time that does not run backwards, once per frame. Several events can fall due in
// one call, and they are applied in order.
void InputTimeline::ApplyDue(double time) {
  // Taps from the previous call are lifted before new events are applied. Lifting them at the end
  // would put press and release in the same call, with no frame between them to see the finger
  // down.
  for (int id : pendingTapUps_) InjectTapUp(id);
  pendingTapUps_.clear();
  while (next_ < events_.size() && events_[next_].t <= time + 1e-9) Apply(events_[next_++]);
}

void InputTimeline::Apply(const TimedInput& e) {
  // Only one kind is present, as Parse made sure, so the order of the branches does not decide
  // anything.
  const json& j = e.event;
  std::string error;
  bool ok = true;
  if (j.contains("tap")) {
    int id = 0;
    ok = j["tap"].is_string() && InjectTapDown(j["tap"].get_ref<const std::string&>(), id, error);
    // Only a tap that went down is queued for lifting; after a failure id is not a valid finger.
    if (ok) pendingTapUps_.push_back(id);
    else if (error.empty()) error = "tap needs a path";
  } else if (j.contains("touch")) {
    const json& t = j["touch"];
    ok = t.is_object() && t.contains("id") && t.contains("phase") && t.contains("x") && t.contains("y") &&
         InjectTouch(t["id"].get<int>(), t["phase"].get<std::string>(), t["x"].get<float>(), t["y"].get<float>(), error);
    if (!ok && error.empty()) error = "touch needs {id, phase, x, y}";
  } else if (j.contains("key")) {
    ok = j["key"].is_string() && InjectKey(j["key"].get<std::string>(), j.value("down", true), error);
  } else if (j.contains("pad")) {
    ok = j["pad"].is_string() && InjectPadButton(j["pad"].get<std::string>(), j.value("down", true), error);
  } else if (j.contains("axis")) {
    ok = j["axis"].is_string() && j.contains("value") &&
         InjectAxis(j["axis"].get<std::string>(), j["value"].get<float>(), error);
  } else if (j.contains("focus") || j.contains("network")) {
    const json& v = j.contains("focus") ? j["focus"] : j["network"];
    ok = v.is_boolean();
    if (!ok) error = std::string(j.contains("focus") ? "focus" : "network") + " needs true or false";
    else if (j.contains("focus")) InjectFocus(v.get<bool>());
    else InjectNetwork(v.get<bool>());
  } else if (j.contains("invoke")) {
    std::string target = j["invoke"].is_string() ? j["invoke"].get<std::string>() : "";
    // The first ':' ends the object path and the last '.' starts the operation, so the path may
    // contain dots. "UI/Shop:Panel.Open" has them at 7 and 13, giving "UI/Shop", "Panel" and
    // "Open".
    size_t colon = target.find(':'), dot = target.rfind('.');
    if (colon == std::string::npos || dot == std::string::npos || dot < colon) {
      error = "invoke needs \"PATH:Component.Operation\"";
      ok = false;
    } else {
      engine::Component* c = FindComponent(target.substr(0, colon), target.substr(colon + 1, dot - colon - 1), error);
      // FindComponent fills in error when it finds nothing, so the message about a missing
      // operation is written only if there is a component.
      const engine::Operation* op = c ? c->type().FindOperation(target.substr(dot + 1)) : nullptr;
      if (c && !op) error = "no operation " + target.substr(dot + 1) + " on " + target.substr(0, dot);
      ok = op != nullptr;
      if (ok) {
        // Without "arg" the operation is called with a default-made Value.
        engine::Value arg;
        if (j.contains("arg")) {
          const json& a = j["arg"];
          if (a.is_boolean()) arg = engine::Value(a.get<bool>());
          else if (a.is_number_integer() && a.get<int64_t>() >= INT_MIN && a.get<int64_t>() <= INT_MAX)
            arg = engine::Value(int(a.get<int64_t>()));
          else if (a.is_number()) arg = engine::Value(a.get<float>());
          else if (a.is_string()) arg = engine::Value(a.get<std::string>());
        }
        op->call(c, arg);
      }
    }
  }
  if (!ok) engine::Debug::LogError(file_ + ":" + std::to_string(e.line) + ": " + error);
}

}  // namespace app
