// The real program under hostile input: bytes that are not UTF-8, bad arguments. Every run here
// must end by itself with a message, never with a signal or a hang.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/app/RunBinary.h"

using apptest::RunBrawler;

namespace {

// A run that ended by itself (no signal, no time-out) with the given code.
void ExpectExit(const apptest::Run& r, int code, const std::string& what) {
  EXPECT_FALSE(r.timedOut) << what << ": hung";
  EXPECT_EQ(r.exitCode, code) << what << "\nstderr: " << r.err.substr(0, 2000);
}

TEST(ProgramText, BytesThatAreNotUtf8AreReplacedAndNeverFatal) {
  std::string dir = apptest::FreshFolder("utf8");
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
    EXPECT_EQ(r.err.find("terminate"), std::string::npos) << c.what;
    EXPECT_TRUE(std::filesystem::exists(trace)) << c.what;
  }
  apptest::Run printed = RunBrawler({"--headless", "--frames", "1", "--pref-string", "Name=a\xff" "b", "--print-prefs"});
  ExpectExit(printed, 0, "--print-prefs");
  EXPECT_NE(printed.out.find("\"Name\":\"a\xEF\xBF\xBD" "b\""), std::string::npos) << printed.out;
  std::filesystem::remove_all(dir);
}

}  // namespace
