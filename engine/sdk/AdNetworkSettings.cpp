/*
 * Fills the ad network settings from two sources, a JSON document and a list of command-line
 * switches, and checks every value before it is stored. FromJson walks the document with Reader:
 * Object calls a handler for each key, and the handler either stores a value through a typed check
 * or calls Object again for a nested section. It works on a copy that replaces the settings only
 * at the end, while ApplySwitches writes straight into the members, one switch after another. Both
 * stop at the first problem, put its message in `error` and return false. Switches have to be
 * applied after the document to win over it, since the document overwrites whatever keys it names.
 */
#include "engine/sdk/AdNetworkSettings.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace engine {
namespace {

using json = nlohmann::json;

// ---------------------------------------------------------------- JSON

// Reads one object strictly: every key must be known, every value of the right type.
class Reader {
public:
  // Keeps a reference to the caller's `error`, so that string must outlive the Reader. It is
  // written only by Fail, so a successful read leaves it as it was.
  Reader(std::string source, std::string& error) : source_(std::move(source)), error_(error) {}

  // Returns false in every case so that a check can report and stop in one expression, `return
  // Fail(...)`. With source "ads.json" a banner fill of 1.5 gives "ads.json: formats.banner.fill:
  // expected a number in [0, 1], got 1.5".
  bool Fail(const std::string& where, const std::string& what) {
    error_ = source_ + ": " + where + ": " + what;
    return false;
  }
  // Both bounds are inclusive and `out` is written only on success. The type of `out` picks the
  // overload: float settings need a range, the double one below has just a lower bound.
  bool Number(const json& v, const std::string& where, float& out, float min, float max) {
    if (!v.is_number()) return Fail(where, "expected number, got " + v.dump());
    double d = v.get<double>();
    // The finite test is needed besides the range, because NaN compares false with both bounds and
    // would pass.
    if (!std::isfinite(d) || d < min || d > max)
      return Fail(where, "expected a number in [" + Str(min) + ", " + Str(max) + "], got " + v.dump());
    out = float(d);
    return true;
  }
  bool Number(const json& v, const std::string& where, double& out, double min) {
    if (!v.is_number()) return Fail(where, "expected number, got " + v.dump());
    double d = v.get<double>();
    if (!std::isfinite(d) || d < min) return Fail(where, "expected a number >= " + Str(min) + ", got " + v.dump());
    out = d;
    return true;
  }
  bool Int(const json& v, const std::string& where, int& out, int min, int max) {
    // A number written with a fraction, such as 1.0, is a floating-point value to the JSON library
    // and is refused even though it is whole.
    if (!v.is_number_integer()) return Fail(where, "expected integer, got " + v.dump());
    // The range is checked on the wide value, before narrowing: 4294967297 cast to a 32-bit int
    // first would look like 1.
    long long i = v.get<long long>();
    if (i < min || i > max)
      return Fail(where, "expected an integer in [" + std::to_string(min) + ", " + std::to_string(max) + "], got " + v.dump());
    out = int(i);
    return true;
  }
  bool Bool(const json& v, const std::string& where, bool& out) {
    if (!v.is_boolean()) return Fail(where, "expected true or false, got " + v.dump());
    out = v.get<bool>();
    return true;
  }
  bool String(const json& v, const std::string& where, std::string& out) {
    if (!v.is_string()) return Fail(where, "expected string, got " + v.dump());
    out = v.get<std::string>();
    return true;
  }
  // Calls `field(key, value, path)` for each member; `field` returns false for unknown keys.
  bool Object(const json& v, const std::string& where,
              const std::function<bool(const std::string&, const json&, const std::string&, bool&)>& field) {
    // The document itself has an empty path, so a message about it says "(top)" instead of naming
    // a key.
    if (!v.is_object()) return Fail(where.empty() ? "(top)" : where, "expected object, got " + v.dump());
    // The JSON library keeps members sorted by key, so with several mistakes the one reported is
    // the first in key order, not in file order: one under "adapters" comes before one under
    // "seed".
    for (auto it = v.begin(); it != v.end(); ++it) {
      std::string path = where.empty() ? it.key() : where + "." + it.key();
      // A handler has two separate signals. Returning false means that a message is already in
      // `error_`, so it must not be overwritten; an unknown key is signalled by setting `known` to
      // false and returning true, and the message is then made here with the full path.
      bool known = true;
      if (!field(it.key(), it.value(), path, known)) return false;
      if (!known) return Fail(path, "unknown setting");
    }
    return true;
  }

private:
  // Gives the shortest text that reads back as the same number, so a limit prints as "3600" where
  // std::to_string would print "3600.000000". to_chars adds no terminating zero, hence the string
  // is built up to `r.ptr`.
  static std::string Str(double d) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, r.ptr);
  }
  std::string source_;
  std::string& error_;
};

bool ValidRegion(const std::string& r) { return r == "EEA" || r == "other"; }
bool ValidAnswer(const std::string& a) { return a.empty() || a == "accept" || a == "decline"; }

// ---------------------------------------------------------------- switches

bool ParseFloat(const std::string& s, float& out) {
  if (s.empty()) return false;
  double d = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), d);
  // The whole text must be consumed, so "0.5s" is refused. from_chars also accepts "inf" and
  // "nan", which the finite test turns away. `out` stays untouched on failure.
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(d)) return false;
  out = float(d);
  return true;
}

// `out` counts only when this returns true: for "12abc" it already holds 12 when the leftover text
// makes the result false. Negative numbers parse, so callers check the range themselves.
bool ParseInt(const std::string& s, long long& out) {
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

// Merges the document into the current settings: a key that is absent keeps its present value, not
// its default. A second document therefore adds to the first.
bool AdNetworkSettings::FromJson(const json& doc, const std::string& source, std::string& error) {
  AdNetworkSettings s = *this;
  Reader r(source, error);
  bool ok = r.Object(doc, "", [&](const std::string& key, const json& v, const std::string& at, bool& known) {
    if (key == "seed") {
      // Both integer kinds are tested because a parsed non-negative literal is stored as unsigned,
      // while a document built in code from an int is signed. The full 64-bit range is accepted
      // here; `--ads-seed` stops at the largest signed value.
      if (!v.is_number_unsigned() && !(v.is_number_integer() && v.get<long long>() >= 0))
        return r.Fail(at, "expected a whole number >= 0, got " + v.dump());
      s.seed = v.get<uint64_t>();
      return true;
    }
    if (key == "async") return r.Bool(v, at, s.async);
    if (key == "offline") return r.Bool(v, at, s.offline);
    if (key == "initDelay") return r.Number(v, at, s.initDelay, 0, 3600);
    if (key == "bannerRefresh") return r.Number(v, at, s.bannerRefresh, 0, 3600);
    if (key == "adapters") {
      if (!v.is_array()) return r.Fail(at, "expected a list of adapters, got " + v.dump());
      // A given list replaces the adapters as a whole instead of adding to them; an empty list
      // leaves none.
      s.adapters.clear();
      for (size_t i = 0; i < v.size(); ++i) {
        // Starts from the member initialisers, so an entry without "state" counts as ready (1).
        // Only the class name is compulsory, and it is checked after the entry has been read
        // because its key may be absent.
        AdapterSetting a;
        std::string ai = at + "[" + std::to_string(i) + "]";
        if (!r.Object(v[i], ai, [&](const std::string& k, const json& x, const std::string& p, bool& kn) {
              if (k == "className") return r.String(x, p, a.className);
              if (k == "state") return r.Int(x, p, a.state, 0, 1);
              if (k == "description") return r.String(x, p, a.description);
              kn = false;
              return true;
            }))
          return false;
        if (a.className.empty()) return r.Fail(ai + ".className", "must not be empty");
        s.adapters.push_back(a);
      }
      return true;
    }
    if (key == "formats") {
      return r.Object(v, at, [&](const std::string& k, const json& x, const std::string& p, bool& kn) {
        AdFormat f;
        if (!AdFormatFromName(k, f)) {
          kn = false;
          return true;
        }
        // A reference into the copy `s`, so only the named fields of this format change:
        // {"banner": {"fill": 0}} leaves the banner's delay as it was.
        AdFormatSettings& fs = s.format(f);
        return r.Object(x, p, [&](const std::string& k2, const json& y, const std::string& p2, bool& kn2) {
          if (k2 == "fill") return r.Number(y, p2, fs.fill, 0, 1);
          if (k2 == "delay") return r.Number(y, p2, fs.delay, 0, 3600);
          if (k2 == "emptyResult") return r.Bool(y, p2, fs.emptyResult);
          if (k2 == "showError") return r.Bool(y, p2, fs.showError);
          kn2 = false;
          return true;
        });
      });
    }
    if (key == "consent") {
      ConsentSettings& c = s.consent;
      return r.Object(v, at, [&](const std::string& k, const json& x, const std::string& p, bool& kn) {
        if (k == "region") {
          if (!r.String(x, p, c.region)) return false;
          // The value is already in the copy when it is checked. That does no harm, since a
          // failure discards the whole copy.
          return ValidRegion(c.region) || r.Fail(p, "expected \"EEA\" or \"other\", got " + x.dump());
        }
        if (k == "status") return r.Int(x, p, c.status, -1, 3);
        if (k == "formAvailable") return r.Bool(x, p, c.formAvailable);
        if (k == "delay") return r.Number(x, p, c.delay, 0, 3600);
        if (k == "updateError") return r.String(x, p, c.updateError);
        if (k == "loadError") return r.String(x, p, c.loadError);
        if (k == "showError") return r.String(x, p, c.showError);
        if (k == "answer") {
          if (!r.String(x, p, c.answer)) return false;
          return ValidAnswer(c.answer) || r.Fail(p, "expected \"accept\", \"decline\" or \"\", got " + x.dump());
        }
        if (k == "answerAfter") return r.Number(x, p, c.answerAfter, 0, 3600);
        if (k == "deviceHashedId") return r.String(x, p, c.deviceHashedId);
        kn = false;
        return true;
      });
    }
    if (key == "overlay") {
      OverlaySettings& o = s.overlay;
      return r.Object(v, at, [&](const std::string& k, const json& x, const std::string& p, bool& kn) {
        if (k == "closeAfter") return r.Number(x, p, o.closeAfter, 0, 3600);
        if (k == "rewardedCountdown") return r.Number(x, p, o.rewardedCountdown, 0, 3600);
        // Any value from -1 up to 0 passes, and everything below 0 means never, so -0.5 acts like
        // -1.
        if (k == "autoClose") return r.Number(x, p, o.autoClose, -1, 3600);
        if (k == "rewardAmount") return r.Number(x, p, o.rewardAmount, 0);
        if (k == "rewardType") return r.String(x, p, o.rewardType);
        if (k == "screenWidthDp") return r.Int(x, p, o.screenWidthDp, 64, 10000);
        kn = false;
        return true;
      });
    }
    if (key == "analytics") {
      AnalyticsSettings& a = s.analytics;
      return r.Object(v, at, [&](const std::string& k, const json& x, const std::string& p, bool& kn) {
        if (k == "dependencyStatus") return r.Int(x, p, a.dependencyStatus, 0, 7);
        if (k == "checkDelay") return r.Number(x, p, a.checkDelay, 0, 3600);
        kn = false;
        return true;
      });
    }
    known = false;
    return true;
  });
  // Leaving here drops the copy with every key read so far, which keeps the settings unchanged on
  // failure. The assignment below is the only write to this object.
  if (!ok) return false;
  *this = s;
  return true;
}

// This text is kept by hand beside the branches of ApplySwitches, so a new switch needs both.
// `--ads-config` and `--consent-reset` are listed here but have no branch there: they must be
// taken out of the arguments first, or they end as unknown switches.
std::string AdNetworkSettings::Usage() {
  return "  --ads-config FILE        ad network settings file (default content/sdk/ads.json)\n"
         "  --ads-seed N             seed of the fill rolls\n"
         "  --ads-async              results arrive on the worker's wall clock, not at frames\n"
         "  --ads-offline            the ad network cannot be reached\n"
         "  --ads-fill F             fill rate 0..1 of every format\n"
         "  --ads-fill-FORMAT F      fill rate of one format (banner, mrec, interstitial, rewarded, appopen)\n"
         "  --ads-delay S            seconds every load takes\n"
         "  --ads-delay-FORMAT S     seconds loads of one format take\n"
         "  --ads-empty FORMAT       loads of FORMAT end with neither an ad nor an error\n"
         "  --ads-show-error FORMAT  showing FORMAT fails to open\n"
         "  --ads-init-delay S       seconds the initialisation takes\n"
         "  --ads-refresh S          seconds between banner refreshes (0 off)\n"
         "  --ads-adapters LIST      adapters: class[:state[:description]],... (state 0 not ready, 1 ready)\n"
         "  --ads-close-after S      seconds before an interstitial or app-open ad can be closed\n"
         "  --ads-countdown S        seconds a rewarded video plays before its reward\n"
         "  --ads-autoclose S        tap an ad's close button S seconds after it appears (-1 never)\n"
         "  --ads-analytics-status N result of the analytics dependency check (0 available)\n"
         "  --consent-region R       EEA or other\n"
         "  --consent-status N       status every update reports: 0 undetermined, 1 not required,\n"
         "                           2 required, 3 obtained\n"
         "  --consent-form yes|no    whether a consent form is available\n"
         "  --consent-error STEP     make one step fail: update, load or show\n"
         "  --consent-answer A       answer the consent form with accept or decline after a second\n"
         "  --consent-delay S        seconds each consent step takes\n"
         "  --consent-reset          forget the stored consent answer\n";
}

// Changes the members as it goes, so a failure at the third switch leaves the first two in force.
// A caller that needs all or nothing has to run it on a copy. When a switch is repeated with
// another value, the later one wins.
bool AdNetworkSettings::ApplySwitches(const std::vector<std::string>& args, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    // Stays bound to the switch itself while `value` moves `i` on, so messages still name the
    // switch and not its value.
    const std::string& a = args[i];
    std::string v;
    auto value = [&]() -> bool {
      // The next argument is taken whatever it looks like: in `--ads-fill --ads-async` the second
      // word becomes the value and fails as a number. Advancing `i` here keeps the loop from
      // reading the value as a switch.
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      v = args[++i];
      return true;
    };
    // Writes `out` only after the check, so a bad value leaves the member passed in unchanged. The
    // upper limit of 3600 matches the one for seconds in the JSON document.
    auto seconds = [&](float& out, float min) -> bool {
      if (!value()) return false;
      float f;
      if (!ParseFloat(v, f) || f < min || f > 3600) {
        error = a + " needs seconds >= " + (min < 0 ? std::string("-1") : std::string("0")) + ", got " + v;
        return false;
      }
      out = f;
      return true;
    };
    auto fill = [&](float& out) -> bool {
      if (!value()) return false;
      float f;
      if (!ParseFloat(v, f) || f < 0 || f > 1) {
        error = a + " needs a fill rate between 0 and 1, got " + v;
        return false;
      }
      out = f;
      return true;
    };
    auto formatArg = [&](AdFormat& f) -> bool {
      if (!value()) return false;
      if (!AdFormatFromName(v, f)) {
        error = a + " needs a format (banner, mrec, interstitial, rewarded, appopen), got " + v;
        return false;
      }
      return true;
    };
    AdFormat f;
    if (a == "--ads-seed") {
      long long n;
      if (!value()) return false;
      // Assignment binds tighter than the comma, so this stores the message and then returns
      // false. The same form is used in the branches below.
      if (!ParseInt(v, n) || n < 0) return error = a + " needs a whole number >= 0, got " + v, false;
      seed = uint64_t(n);
    } else if (a == "--ads-async") {
      async = true;
    } else if (a == "--ads-offline") {
      offline = true;
    } else if (a == "--ads-fill") {
      float x;
      if (!fill(x)) return false;
      // Overwrites every format, so order matters: `--ads-fill 0 --ads-fill-banner 1` lets only
      // banners fill, while the reverse order leaves all at 0.
      for (auto& fs : formats) fs.fill = x;
    } else if (a.rfind("--ads-fill-", 0) == 0 && AdFormatFromName(a.substr(11), f)) {
      // The condition above has already put the format into `f`; 11 is the length of
      // "--ads-fill-". A suffix that names no format fails that condition and falls through to the
      // unknown-switch error.
      if (!fill(format(f).fill)) return false;
    } else if (a == "--ads-delay") {
      float x;
      if (!seconds(x, 0)) return false;
      for (auto& fs : formats) fs.delay = x;
    } else if (a.rfind("--ads-delay-", 0) == 0 && AdFormatFromName(a.substr(12), f)) {
      if (!seconds(format(f).delay, 0)) return false;
    } else if (a == "--ads-empty") {
      if (!formatArg(f)) return false;
      // Only turns the flag on; no switch turns it off again, so a true value from the JSON
      // document stays.
      format(f).emptyResult = true;
    } else if (a == "--ads-show-error") {
      if (!formatArg(f)) return false;
      format(f).showError = true;
    } else if (a == "--ads-init-delay") {
      if (!seconds(initDelay, 0)) return false;
    } else if (a == "--ads-refresh") {
      if (!seconds(bannerRefresh, 0)) return false;
    } else if (a == "--ads-adapters") {
      if (!value()) return false;
      // Collected apart and assigned after the loop, so a bad item leaves the present adapters
      // untouched.
      std::vector<AdapterSetting> list;
      size_t start = 0;
      // `<=` allows one more pass when the text ends in a comma: for "A," `start` becomes 2, equal
      // to the size, and the empty item is refused below. For "A:0:Off,B" the passes yield
      // "A:0:Off" and "B", then `start` is 10, past the size of 9.
      while (start <= v.size()) {
        size_t end = v.find(',', start);
        if (end == std::string::npos) end = v.size();
        std::string item = v.substr(start, end - start);
        AdapterSetting ad;
        size_t c1 = item.find(':');
        ad.className = item.substr(0, c1);
        if (c1 != std::string::npos) {
          size_t c2 = item.find(':', c1 + 1);
          // For "A:0:Off" the colons are at 1 and 3, so one character is taken, "0". Without a
          // second colon the rest of the item is the state.
          std::string st = item.substr(c1 + 1, c2 == std::string::npos ? std::string::npos : c2 - c1 - 1);
          if (st != "0" && st != "1") return error = a + ": adapter state must be 0 or 1, got " + item, false;
          ad.state = st == "1";
          // Everything after the second colon belongs to the description, so it may contain
          // colons, but not commas, which have already split the list.
          if (c2 != std::string::npos) ad.description = item.substr(c2 + 1);
        }
        if (ad.className.empty()) return error = a + ": empty adapter class name in " + v, false;
        // Without a state the default of 1 applies, so a bare class name becomes a ready adapter
        // with the text "Ready.". The JSON document gets no such fill-in: a description left out
        // there stays empty.
        if (ad.description.empty()) ad.description = ad.state ? "Ready." : "Not ready.";
        list.push_back(ad);
        start = end + 1;
      }
      adapters = list;
    } else if (a == "--ads-close-after") {
      if (!seconds(overlay.closeAfter, 0)) return false;
    } else if (a == "--ads-countdown") {
      if (!seconds(overlay.rewardedCountdown, 0)) return false;
    } else if (a == "--ads-autoclose") {
      if (!seconds(overlay.autoClose, -1)) return false;
    } else if (a == "--ads-analytics-status") {
      long long n;
      if (!value()) return false;
      if (!ParseInt(v, n) || n < 0 || n > 7) return error = a + " needs a status 0..7, got " + v, false;
      analytics.dependencyStatus = int(n);
    } else if (a == "--consent-region") {
      if (!value()) return false;
      // Lower case is accepted only here and stored as "EEA", the spelling the JSON check
      // requires.
      if (v == "eea" || v == "EEA") consent.region = "EEA";
      else if (v == "other") consent.region = "other";
      else return error = a + " needs EEA or other, got " + v, false;
    } else if (a == "--consent-status") {
      long long n;
      if (!value()) return false;
      // Unlike the JSON key, the switch does not take -1, so it can fix a status but not go back
      // to deriving it from region and answer.
      if (!ParseInt(v, n) || n < 0 || n > 3) return error = a + " needs a status 0..3, got " + v, false;
      consent.status = int(n);
    } else if (a == "--consent-form") {
      if (!value()) return false;
      if (v == "yes") consent.formAvailable = true;
      else if (v == "no") consent.formAvailable = false;
      else return error = a + " needs yes or no, got " + v, false;
    } else if (a == "--consent-error") {
      if (!value()) return false;
      // Each step has its own message, and a non-empty one is what makes the step fail. Repeating
      // the switch with another step adds a failure and keeps the earlier one.
      if (v == "update") consent.updateError = "Consent information could not be updated.";
      else if (v == "load") consent.loadError = "The consent form could not be loaded.";
      else if (v == "show") consent.showError = "The consent form could not be shown.";
      else return error = a + " needs update, load or show, got " + v, false;
    } else if (a == "--consent-answer") {
      if (!value()) return false;
      if (v != "accept" && v != "decline") return error = a + " needs accept or decline, got " + v, false;
      consent.answer = v;
    } else if (a == "--consent-delay") {
      if (!seconds(consent.delay, 0)) return false;
    } else {
      error = "unknown ad network switch " + a;
      return false;
    }
  }
  return true;
}

}  // namespace engine
