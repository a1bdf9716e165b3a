/*
 * Turns the argument list into an Options record in one pass from left to right, stopping at the
 * first bad argument with a message that names it. Numbers must use up their whole text and lie in
 * a stated range, so later code can narrow them to int without overflow. Switches may come in any
 * order; a repeated one overwrites its earlier value, except those that collect into lists. A rule
 * that involves two switches is therefore checked after the loop, when both are known.
 */
#include "app/CommandLine.h"

#include <cctype>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace app {

const char* Usage() {
  return "usage: brawler [options]\n"
         "  --headless            run without a window or GL (fixed frame time)\n"
         "  --scene NAME|INDEX    start scene (Splash, MainMenu, GamePlay, dev, dev/NAME, or 0..2)\n"
         "  --frames N            run N frames, then exit\n"
         "  --seconds S           run S seconds of frames, then exit\n"
         "  --dt S                seconds per frame in headless runs (default 1/60)\n"
         "  --seed N              random seed (default 1)\n"
         "  --prefs DIR           preference folder\n"
         "  --pref KEY=VALUE      set a preference (integer, float with '.', else string); repeatable\n"
         "  --pref-string KEY=VALUE  set a string preference; repeatable\n"
         "  --print-prefs         print the whole preference store as JSON at exit\n"
         "  --input FILE          scripted input timeline (JSON lines)\n"
         "  --trace FILE          write log lines, scene changes and watched values as JSON lines\n"
         "  --watch EXPR          watch PATH (active flag) or PATH:Component.field; repeatable\n"
         "  --screenshot FILE --at S   write a PNG of the frame at S seconds, then exit\n"
         "  --scenario FILE       run a self-describing scenario; exit 0 when its checks hold\n"
"  --bot                 a bot plays from the splash screen: menus, then level after level\n"
         "  --bot-mode MODE       the mode it picks (default StreetFight)\n"
         "  --bot-levels A[-B]    the level it picks and the last it plays on to (default 0-4)\n"
         "  --bot-skill S         0 (clumsy) .. 1 (good), or clumsy, fair, good (default good)\n"
         "  --bot-record FILE     write the bot's touches as an --input timeline\n"
         "  --offline             no network reachability\n"
         "  --content DIR         content folder\n"
         "  --size WxH            window size (default 1280x720)\n"
         "  --fullscreen          start fullscreen\n"
         "  --soak MINUTES        play at random through every screen for MINUTES (headless); exit 1 on\n"
         "                        an error line, a stuck load or memory growth\n"
         "  --help                this text\n";
}

namespace {
// Succeeds only if the digits fill the whole string: "12" passes, while "12x", "+12", " 12" and ""
// fail. A number too large for long long fails through r.ec.
bool ToInt(const std::string& s, long long& v) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
// A finite number written out in full ("nan", "inf" and "1e999" are not).
bool ToDouble(const std::string& s, double& v) {
  // strtod skips leading white space by itself, and for an empty string its end pointer would
  // equal the string's end and pass as 0, so both are refused up front.
  if (s.empty() || std::isspace(static_cast<unsigned char>(s[0]))) return false;
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so a value left by an
  // earlier call would otherwise be read as a failure.
  errno = 0;
  v = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size() && errno != ERANGE && std::isfinite(v);
}
// Whole numbers and seconds the program accepts: up to about 11 days of frames or time.
constexpr long long kMaxFrames = 60LL * 60 * 60 * 24 * 11;
constexpr double kMaxSeconds = 1e6;
constexpr double kMinDt = 1e-4;
// Splits at the first '=', so "A=b=c" gives key "A" and value "b=c". An empty key is refused, an
// empty value is allowed.
bool KeyValue(const std::string& s, std::pair<std::string, std::string>& kv) {
  size_t eq = s.find('=');
  if (eq == std::string::npos || eq == 0) return false;
  kv = {s.substr(0, eq), s.substr(eq + 1)};
  return true;
}
}  // namespace

// Picks the type from the spelling alone: "7" is an int, "7.0" a float, "1e5" has no '.' and is a
// string. The text is stored in out for each of them. It fails only for a number that does not fit
// its type; text that is no number falls through to a string.
bool ParsePrefValue(const std::string& text, PrefValue& out, std::string& error) {
  out = PrefValue{};
  out.text = text;
  size_t digits = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
  // The sign is skipped before the digits are looked for, so "-12" is an integer, while a lone "-"
  // has nothing after it and ends up as a string.
  bool integer = digits < text.size() && text.find_first_not_of("0123456789", digits) == std::string::npos;
  if (integer) {
    long long n = 0;
    // from_chars takes a leading '-' but not a '+', so a '+' is stepped over here. The parse is
    // done in long long so that 3000000000 can be read and then refused by the int range check.
    auto r = std::from_chars(text.data() + (text[0] == '+'), text.data() + text.size(), n);
    if (r.ec != std::errc() || n < INT_MIN || n > INT_MAX) {
      error = text + " is outside the integer range -2147483648 to 2147483647 (use --pref-string for text)";
      return false;
    }
    out.kind = PrefValue::Int;
    out.i = int(n);
    return true;
  }
  if (text.find('.') != std::string::npos) {
    char* end = nullptr;
    errno = 0;
    double d = std::strtod(text.c_str(), &end);
    // Text that strtod does not use up to its end is no float: "1.2.3" stops at the second '.' and
    // stays a string.
    if (!text.empty() && end == text.c_str() + text.size()) {
      // The negated comparison also catches infinity and NaN, for which "<= FLT_MAX" is false.
      // Checking before the cast matters because converting a double beyond float's range is
      // undefined.
      if (errno == ERANGE || !(std::fabs(d) <= double(FLT_MAX))) {
        error = text + " is outside the float range (about 3.4e38; use --pref-string for text)";
        return false;
      }
      out.kind = PrefValue::Float;
      out.f = float(d);
      return true;
    }
  }
  out.kind = PrefValue::String;
  return true;
}

// Writes into o as it goes, so after a false return o holds the arguments read before the bad one
// and should not be used.
bool ParseCommandLine(const std::vector<std::string>& args, Options& o, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as the value and advances i, so the loop does not read it again as a
    // switch. It does not look at the content: "--scene --headless" makes "--headless" the scene
    // name.
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--scene") {
      if (!value(o.scene)) return false;
      // The comma expression sets the message and then returns false; the same form is used for
      // the other range checks below.
      if (o.scene.empty()) return error = "--scene needs a scene name or build index, got an empty one", false;
    } else if (a == "--frames") {
      long long n;
      if (!value(v)) return false;
      // The upper limit is 57024000, which fits an int, so the cast below loses nothing.
      if (!ToInt(v, n) || n < 0 || n > kMaxFrames)
        return error = "--frames needs a whole number from 0 to " + std::to_string(kMaxFrames) + ", got " + v, false;
      o.frames = int(n);
    } else if (a == "--seconds") {
      double d;
      if (!value(v)) return false;
      if (!ToDouble(v, d) || d < 0 || d > kMaxSeconds)
        return error = "--seconds needs a number from 0 to 1000000, got " + v, false;
      o.seconds = d;
    } else if (a == "--dt") {
      if (!value(v)) return false;
      if (!ToDouble(v, o.dt) || o.dt < kMinDt || o.dt > 1)
        return error = "--dt needs seconds per frame from 0.0001 to 1, got " + v, false;
    } else if (a == "--seed") {
      if (!value(v)) return false;
      // Parsed straight into the unsigned 64-bit seed, since ToInt would refuse the upper half of
      // the range. For an unsigned target from_chars accepts no minus sign, so "-1" is an error
      // and does not wrap round.
      auto r = std::from_chars(v.data(), v.data() + v.size(), o.seed);
      if (v.empty() || r.ec != std::errc() || r.ptr != v.data() + v.size())
        return error = "--seed needs a whole number from 0 to 18446744073709551615, got " + v, false;
    } else if (a == "--prefs") {
      if (!value(o.prefsDir)) return false;
    } else if (a == "--pref" || a == "--pref-string") {
      std::pair<std::string, std::string> kv;
      if (!value(v)) return false;
      if (!KeyValue(v, kv)) return error = a + " needs KEY=VALUE, got " + v, false;
      PrefValue typed;
      std::string why;
      // The typed result serves only as a check, so that a number out of range stops the program's
      // start; what goes into the list is the key with its text. --pref-string skips the check,
      // and so accepts such digits as text.
      if (a == "--pref" && !ParsePrefValue(kv.second, typed, why)) return error = "--pref " + v + ": " + why, false;
      (a == "--pref" ? o.prefs : o.prefStrings).push_back(kv);
    } else if (a == "--print-prefs") {
      o.printPrefs = true;
    } else if (a == "--input") {
      if (!value(o.inputFile)) return false;
    } else if (a == "--trace") {
      if (!value(o.traceFile)) return false;
    } else if (a == "--watch") {
      if (!value(v)) return false;
      o.watches.push_back(v);
    } else if (a == "--screenshot") {
      if (!value(o.screenshotFile)) return false;
    } else if (a == "--at") {
      if (!value(v)) return false;
      if (!ToDouble(v, o.screenshotAt) || o.screenshotAt < 0 || o.screenshotAt > kMaxSeconds)
        return error = "--at needs seconds from 0 to 1000000, got " + v, false;
    } else if (a == "--scenario") {
      if (!value(o.scenarioFile)) return false;
    } else if (a == "--bot") {
      o.bot = true;
    } else if (a == "--bot-mode") {
      if (!value(o.botMode)) return false;
      if (o.botMode.empty()) return error = "--bot-mode needs a mode name", false;
    } else if (a == "--bot-levels") {
      if (!value(v)) return false;
      size_t dash = v.find('-');
      long long first, last;
      // "3" gives first and last 3, and "2-5" splits at the dash into 2 and 5. A leading dash
      // leaves an empty first part, which ToInt refuses, so "-1" fails here.
      bool ok = dash == std::string::npos ? ToInt(v, first) && (last = first, true)
                                          : ToInt(v.substr(0, dash), first) && ToInt(v.substr(dash + 1), last);
      if (!ok || first < 0 || last < first || last > 99)
        return error = "--bot-levels needs A or A-B with 0 <= A <= B, got " + v, false;
      o.botFirstLevel = int(first);
      o.botLastLevel = int(last);
    } else if (a == "--bot-record") {
      if (!value(o.botRecord)) return false;
    } else if (a == "--bot-skill") {
      if (!value(v)) return false;
      if (v == "clumsy") o.botSkill = 0.0;
      else if (v == "fair") o.botSkill = 0.5;
      else if (v == "good") o.botSkill = 1.0;
      else if (!ToDouble(v, o.botSkill) || o.botSkill < 0 || o.botSkill > 1)
        return error = "--bot-skill needs 0..1, clumsy, fair or good, got " + v, false;
    } else if (a == "--offline") {
      o.offline = true;
    } else if (a == "--content") {
      if (!value(o.contentDir)) return false;
    } else if (a == "--size") {
      if (!value(v)) return false;
      size_t x = v.find('x');
      long long w, h;
      // The tests run from left to right: the position of 'x' must be known before substr uses it,
      // and w and h are compared only once both have been parsed.
      if (x == std::string::npos || !ToInt(v.substr(0, x), w) || !ToInt(v.substr(x + 1), h) || w < 64 || h < 64 ||
          w > 16384 || h > 16384)
        return error = "--size needs WxH, each from 64 to 16384, got " + v, false;
      o.width = int(w);
      o.height = int(h);
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--soak") {
      if (!value(v)) return false;
      if (!ToDouble(v, o.soakMinutes) || o.soakMinutes <= 0 || o.soakMinutes > 10000)
        return error = "--soak needs minutes from 0 to 10000, got " + v, false;
      // A soak run turns headless on by itself, so combining it with --screenshot is refused by
      // the check after the loop.
      o.headless = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a.rfind("--ads-", 0) == 0 || a.rfind("--consent", 0) == 0) {
      // Settings for the local ad network: passed through with their value.
      o.extra.push_back(a);
      // The next argument is taken along unless it begins with "--": "--ads-fill 1" adds two
      // entries, while in "--ads-fill --bot" the second is left for the loop to read as a switch.
      if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) o.extra.push_back(args[++i]);
    } else {
      error = "unknown argument " + a;
      return false;
    }
  }
  // Done after the loop so that the order of the two switches does not matter.
  if (!o.screenshotFile.empty() && o.headless) {
    error = "--screenshot needs the renderer: drop --headless (use SDL_VIDEODRIVER=offscreen without a display)";
    return false;
  }
  return true;
}

}  // namespace app
