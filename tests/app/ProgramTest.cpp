// The real program under hostile input: bytes that are not UTF-8, bad arguments. Every run here
// must end by itself with a message, never with a signal or a hang.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/app/RunBinary.h"

using apptest::RunBrawler;

namespace {

// A run that ended by itself (no signal, no time-out) with the given code.
void ExpectExit(const apptest::Run& r, int code, const std::string& what) {
  // A run killed at its time limit also reports 128 + 9 = 137 as its exit code, so a hang fails
  // both checks; this one tells it apart from a crash.
  EXPECT_FALSE(r.timedOut) << what << ": hung";
  EXPECT_EQ(r.exitCode, code) << what << "\nstderr: " << r.err.substr(0, 2000);
}

// The bad bytes come in by three ways: a path on the command line, a path in the environment and a
// stored string that is printed as JSON. Each run must still exit with 0.
TEST(ProgramText, BytesThatAreNotUtf8AreReplacedAndNeverFatal) {
  std::string dir = apptest::FreshFolder("utf8");
  // The bytes 0xff and 0xfe occur nowhere in valid UTF-8. The folder lies inside `dir`, so the
  // clean-up at the end takes it along.
  std::string badFolder = dir + "/prefs\xff\xfe";
  std::string trace = dir + "/trace.jsonl";
  struct Case {
    const char* what;
    std::vector<std::string> args, env;
  } cases[] = {
      {"a preference folder with a stray byte", {"--headless", "--frames", "3", "--prefs", badFolder, "--trace", trace}, {}},
      {"XDG_DATA_HOME with a stray byte (windowed, offscreen)", {"--frames", "3", "--trace", trace}, {"XDG_DATA_HOME=" + badFolder}},
      {"--print-prefs over a stored string with a stray byte",
       {"--headless", "--frames", "3", "--pref-string", "Name=a\xff" "b", "--print-prefs", "--trace", trace}, {}},
  };
  for (auto& c : cases) {
    apptest::Run r = RunBrawler(c.args, c.env);
    ExpectExit(r, 0, c.what);
    // The C++ runtime usually prints this word when an exception goes uncaught, so its absence
    // backs up the exit code.
    EXPECT_EQ(r.err.find("terminate"), std::string::npos) << c.what;
    EXPECT_TRUE(std::filesystem::exists(trace)) << c.what;
  }
  // The literal is split before the b because a hex escape takes every hex digit that follows:
  // "\xffb" would be read as one escape, too large for a char.
  apptest::Run printed = RunBrawler({"--headless", "--frames", "1", "--pref-string", "Name=a\xff" "b", "--print-prefs"});
  ExpectExit(printed, 0, "--print-prefs");
  // EF BF BD is U+FFFD, the replacement character, in UTF-8: one bad byte becomes one such
  // character, and the letters on both sides of it survive.
  EXPECT_NE(printed.out.find("\"Name\":\"a\xEF\xBF\xBD" "b\""), std::string::npos) << printed.out;
  std::filesystem::remove_all(dir);
}

TEST(ProgramArguments, EachBadCommandLineSaysWhatIsWrongAndExitsTwo) {
  std::string dir = apptest::FreshFolder("args");
  // The temporary stream is closed at the end of its statement, so the text is on disk before a
  // child process opens the path.
  auto file = [&](const std::string& name, const std::string& text) {
    std::string path = dir + "/" + name;
    std::ofstream(path) << text;
    return path;
  };
  std::string badTimeline = file("bad.jsonl", "{\"t\": 0.5, \"touch\": {\"phase\": \"down\", \"x\": 1, \"y\": 2}}\n");
  // 70000 brackets that are never closed: the reader has to stop at its depth limit of 64 and name
  // the line, not follow the nesting down.
  std::string deepTimeline = file("deep.jsonl", "{\"t\": 0.5, \"tap\": " + std::string(70000, '[') + "\n");
  // The line end is a separate ordinary literal because a raw string would keep \n as two
  // characters.
  std::string badExpect = file("expect.jsonl", R"({"scenario": "x", "args": ["--headless"], "expect": [{"log": 5}]})" "\n");
  struct Case {
    std::vector<std::string> args;
    // A part of the text expected on stderr, so a row can leave out the end of a message, such as
    // an upper limit.
    const char* message;
  } cases[] = {
      {{"--frames", "3000000000"}, "--frames needs a whole number from 0 to"},
      {{"--frames", "-1"}, "--frames needs a whole number"},
      {{"--frames"}, "--frames needs a value"},
      {{"--seconds", "inf"}, "--seconds needs a number from 0 to 1000000, got inf"},
      {{"--seconds", "nan"}, "--seconds needs a number"},
      {{"--seconds", "1e308"}, "--seconds needs a number"},
      {{"--seconds", " 5"}, "--seconds needs a number"},
      {{"--dt", "nan"}, "--dt needs seconds per frame from 0.0001 to 1, got nan"},
      {{"--dt", "1e-300"}, "--dt needs seconds per frame"},
      {{"--seed", "-1"}, "--seed needs a whole number from 0"},
      {{"--pref", "Cash=9999999999"}, "--pref Cash=9999999999: 9999999999 is outside the integer range"},
      {{"--pref", "F=1.5e999"}, "--pref F=1.5e999: 1.5e999 is outside the float range"},
      {{"--pref", "=3"}, "--pref needs KEY=VALUE"},
      {{"--scene", ""}, "--scene needs a scene name or build index"},
      {{"--scene", "Nowhere"}, "--scene: unknown scene \"Nowhere\""},
      {{"--scene", "7"}, "--scene: unknown scene \"7\""},
      {{"--trace", dir + "/no/such/folder/trace.jsonl"}, "cannot write the trace file"},
      {{"--input", dir + "/missing.jsonl"}, "cannot open input file"},
      {{"--input", badTimeline}, "bad.jsonl:1: touch needs {"},
      {{"--input", deepTimeline}, "deep.jsonl:1: nests more than 64"},
      {{"--size", "10x10"}, "--size needs WxH, each from 64 to 16384"},
      {{"--size", "99999x99999"}, "--size needs WxH"},
      {{"--at", "nan"}, "--at needs seconds"},
      {{"--ads-fill", "7"}, "--ads-fill needs a fill rate between 0 and 1, got 7"},
      {{"--bogus"}, "unknown argument --bogus"},
      {{"--scenario", dir + "/missing.jsonl"}, "cannot open scenario"},
      {{"--scenario", badExpect}, "a log expectation needs"},
  };
  for (auto& c : cases) {
    std::vector<std::string> args = {"--headless"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::string what;
    // The label cuts each argument to 40 characters to keep failure messages short; the run itself
    // gets the full arguments.
    for (auto& a : c.args) what += " " + a.substr(0, 40);
    apptest::Run r = RunBrawler(args, {}, 30);
    // Exit code 2 means the program refused the arguments itself: a signal would give 128 or more,
    // and a child that could not be started leaves -1.
    ExpectExit(r, 2, what);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << what << "\nstderr: " << r.err.substr(0, 400);
  }
  std::filesystem::remove_all(dir);
}

// These values sit on or near the limits that the bad ones cross: 18446744073709551615 is 2^64 -
// 1, 2147483647 is 2^31 - 1 and 0.0001 is the smallest accepted frame time. "1e999x" is no number
// because of its x, so it is kept as text, while 1.5e999 above is refused as out of range.
TEST(ProgramArguments, InRangeValuesStillRun) {
  std::string dir = apptest::FreshFolder("good-args");
  apptest::Run r = RunBrawler({"--headless", "--frames", "2", "--seed", "18446744073709551615", "--dt", "0.0001", "--pref",
                               "Cash=2147483647", "--pref", "F=-1.5e38", "--pref", "Word=1e999x", "--prefs", dir,
                               "--print-prefs", "--trace", dir + "/t.jsonl"});
  ExpectExit(r, 0, "in-range values");
  // Cash comes back without quotes and Word with them, which shows that each kept its type.
  EXPECT_NE(r.out.find("\"Cash\":2147483647"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"Word\":\"1e999x\""), std::string::npos) << r.out;
  std::filesystem::remove_all(dir);
}

}  // namespace
