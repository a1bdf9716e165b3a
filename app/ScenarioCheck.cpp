/*
 * Judges one scenario check against the list of values a watch took and, on failure, builds the
 * message explaining it. CheckWatch picks the mode, ParseExpected turns the expected JSON into an
 * Expected, and that object both tests values and describes itself in the message. A malformed
 * check takes the same path as a failed one: false, with the reason in `why`. Nothing is kept
 * between calls.
 */
#include "app/ScenarioCheck.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace app {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

/// The shortest text that reads back as the number ("1", not "1.0").
std::string Num(double x) {
  // The shortest form of a double needs at most 24 characters, so 32 always suffice and the
  // result's error code needs no test.
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, x);
  return std::string(buf, r.ptr);
}

/// A parsed "V": a plain value or a numeric comparison.
struct Expected {
  enum class Kind { Equal, Below, Above, Between } kind = Kind::Equal;
  json value;
  double lo = 0, hi = 0;

  bool Matches(const ordered_json& v) const {
    if (kind == Kind::Equal) {
      if (v.is_number() && value.is_number()) return std::fabs(v.get<double>() - value.get<double>()) < 1e-6;
      // Dumping and reparsing drops the key order that ordered_json keeps, so objects match
      // whatever order their keys came in. Numbers nested in arrays or objects get no 1e-6
      // tolerance.
      return json::parse(v.dump()) == value;
    }
    if (!v.is_number()) return false;
    double x = v.get<double>();
    switch (kind) {
      case Kind::Below: return x < hi;
      case Kind::Above: return x > lo;
      default: return lo <= x && x <= hi;
    }
  }
  std::string Describe() const {
    switch (kind) {
      case Kind::Equal: return value.dump();
      case Kind::Below: return "below " + Num(hi);
      case Kind::Above: return "above " + Num(lo);
      default: return "between " + Num(lo) + " and " + Num(hi);
    }
  }
};

// The size test makes an object with a second key, such as {"below": 3, "above": 1}, a plain value
// compared for equality.
bool IsComparison(const json& v) {
  return v.is_object() && v.size() == 1 && (v.contains("below") || v.contains("above") || v.contains("between"));
}

bool ParseExpected(const json& v, Expected& e, std::string& why) {
  if (!IsComparison(v)) {
    e.kind = Expected::Kind::Equal;
    e.value = v;
    return true;
  }
  auto number = [&](const json& n, double& out) {
    if (!n.is_number()) return false;
    out = n.get<double>();
    return std::isfinite(out);
  };
  if (v.contains("below")) {
    e.kind = Expected::Kind::Below;
    if (number(v["below"], e.hi)) return true;
    why = "\"below\" needs a number";
    return false;
  }
  if (v.contains("above")) {
    e.kind = Expected::Kind::Above;
    if (number(v["above"], e.lo)) return true;
    why = "\"above\" needs a number";
    return false;
  }
  e.kind = Expected::Kind::Between;
  const json& r = v["between"];
  if (!r.is_array() || r.size() != 2 || !number(r[0], e.lo) || !number(r[1], e.hi)) {
    why = "\"between\" needs [low, high]";
    return false;
  }
  // Equal ends are allowed: [2, 2] accepts exactly 2, without the tolerance.
  if (e.lo > e.hi) {
    why = "\"between\" has its low end above its high end";
    return false;
  }
  return true;
}

}  // namespace

bool CheckWatch(const json& check, const std::vector<ordered_json>& values, std::string& why) {
  if (check.contains("sequence")) {
    // The values taken, in order, pass through each expected one in turn (others may come between).
    const json& seq = check["sequence"];
    if (!seq.is_array() || seq.empty() || check.contains("final") || check.contains("ever") || check.contains("never")) {
      why = "\"sequence\" takes a non-empty list, alone";
      return false;
    }
    // `next` is the item awaited, and one value advances it by at most one. For [1, 3] and values
    // 1, 2, 3 it goes 1, 1, 2 and the check passes; [1, 1] needs two matching values.
    size_t next = 0;
    Expected e;
    for (const ordered_json& v : values) {
      if (next == seq.size()) break;
      if (!ParseExpected(seq[next], e, why)) return false;
      if (e.Matches(v)) ++next;
    }
    if (next == seq.size()) return true;
    // Parsed again because `e` may still hold the item matched last, or nothing when there were no
    // values. The item number in the message counts from 0.
    if (!ParseExpected(seq[next], e, why)) return false;
    why = "sequence stopped before item " + std::to_string(next) + " (" + e.Describe() + "); the values were";
    for (const ordered_json& v : values) why += " " + v.dump();
    return false;
  }
  const char* modes[] = {"final", "ever", "never"};
  const char* mode = nullptr;
  for (const char* m : modes)
    if (check.contains(m)) {
      if (mode) {
        why = "a watch check takes one of \"final\", \"ever\" or \"never\"";
        return false;
      }
      mode = m;
    }
  if (!mode) {
    why = "a watch check needs \"final\", \"ever\" or \"never\"";
    return false;
  }
  Expected e;
  if (!ParseExpected(check[mode], e, why)) return false;
  std::string m = mode;
  if (m == "final") {
    // With no values the last one counts as null, so "final": null holds.
    ordered_json last = values.empty() ? ordered_json() : values.back();
    if (e.Matches(last)) return true;
    why = "final value was " + last.dump() + ", expected " + e.Describe();
    return false;
  }
  // The first match settles both modes: "ever" passes, "never" fails. With no values, "never"
  // passes and "ever" fails.
  for (const ordered_json& v : values)
    if (e.Matches(v)) {
      if (m == "ever") return true;
      why = "took " + v.dump() + " (" + e.Describe() + ")";
      return false;
    }
  if (m == "never") return true;
  why = "never took " + e.Describe();
  // The numbers it did take, to show how far off it was.
  double lo = INFINITY, hi = -INFINITY;
  for (const ordered_json& v : values)
    if (v.is_number()) {
      lo = std::min(lo, v.get<double>());
      hi = std::max(hi, v.get<double>());
    }
  // The infinite starting bounds leave lo above hi unless a number was seen. Values 2 and 5
  // against {"above": 9} report a range from 2 to 5.
  if (lo <= hi) why += "; its numbers ranged from " + Num(lo) + " to " + Num(hi);
  else if (!values.empty()) why += "; final value was " + values.back().dump();
  return false;
}

}  // namespace app
