#pragma once
/// A scenario's expectation on a watched expression, judged against the values the watch took
/// (each change, in order; the last is the final value).
///
///   {"watch": W, "final": V}     the last value is V
///   {"watch": W, "ever": V}      some frame had V
///   {"watch": W, "never": V}     no frame had V
///   {"watch": W, "sequence": [V1, V2, ...]}   the values took V1, later V2, ... in that order
/// V is a plain value (numbers equal within 1e-6) or a comparison on a number:
///   {"below": x}   value < x          {"above": x}   value > x
///   {"between": [lo, hi]}   lo <= value <= hi
/// A value that is not a number (an absent object gives null) satisfies no comparison.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace app {

/// True when the check holds; otherwise false with the reason in `why` (also for a malformed
/// check). `values` is empty when the watch never produced a value.
bool CheckWatch(const nlohmann::json& check, const std::vector<nlohmann::ordered_json>& values, std::string& why);

}  // namespace app
