/*
 * Starts the program named by BRAWLER_BINARY as a child, waits for it under a deadline and hands
 * back its exit code and output. Each run gets its own temporary folder, where the child's stdout
 * and stderr go to files that are read back once it has ended. Files rather than pipes mean the
 * child cannot block on a full pipe while the parent just polls.
 */
#include "tests/app/RunBinary.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace apptest {

namespace {
std::string Slurp(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  std::string s = ss.str();
  // The cap is 4 * 2^20 = 4194304 bytes; the beginning is kept.
  if (s.size() > (4u << 20)) s.resize(4u << 20);
  return s;
}
}  // namespace

std::string FreshFolder(const std::string& stem) {
  // mkdtemp needs the six X at the end and overwrites them in place, hence the writable,
  // zero-terminated copy. If it fails, the caller gets an empty string.
  std::string pattern = (std::filesystem::temp_directory_path() / ("brawler-" + stem + "-XXXXXX")).string();
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back(0);
  char* d = mkdtemp(buf.data());
  return d ? std::string(d) : std::string();
}

Run RunBrawler(const std::vector<std::string>& args, const std::vector<std::string>& env, double seconds) {
  Run r;
  std::string dir = FreshFolder("run");
  std::string outFile = dir + "/out", errFile = dir + "/err";
  std::vector<std::string> argv = {BRAWLER_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargv;
  // These pointers reach into the strings of `argv`, which must stay unchanged until the spawn.
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  // getenv takes the first entry of a name: the caller's entries, then ours, then the parent's.
  std::vector<std::string> envs = env;
  envs.push_back("SDL_VIDEODRIVER=offscreen");
  envs.push_back("ALSOFT_DRIVERS=null");
  for (char** e = environ; *e; ++e) envs.emplace_back(*e);
  std::vector<char*> cenv;
  for (auto& e : envs) cenv.push_back(e.data());
  cenv.push_back(nullptr);

  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, BRAWLER_BINARY, &fa, nullptr, cargv.data(), cenv.data());
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) {
    r.err = std::string("cannot start brawler: ") + std::strerror(rc);
    return r;
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  for (;;) {
    pid_t w = waitpid(pid, &status, WNOHANG);
    if (w == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // This wait blocks until the killed child is reaped, so no zombie stays behind and `status`
      // holds its end.
      waitpid(pid, &status, 0);
      r.timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
  else if (WIFSIGNALED(status)) r.exitCode = 128 + WTERMSIG(status);
  r.out = Slurp(outFile);
  r.err = Slurp(errFile);
  // With an error code, a failed clean-up does not throw and lose the result.
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return r;
}

}  // namespace apptest
