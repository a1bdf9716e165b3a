/*
 * Maps relative content paths to files under one root folder and reads text and JSON from them.
 * LoadJson chains ReadFile and ParseJson, and whichever fails writes the message. The root is
 * settled at first use; paths are built afresh on each call, so SetRoot affects the next one.
 */
#include "engine/content/Content.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifndef BRAWLER_CONTENT_DIR
#define BRAWLER_CONTENT_DIR "content"
#endif

namespace engine {
namespace {
std::string& Root() {
  static std::string r = [] {
    // The environment variable wins over the folder compiled in, and is read only once.
    if (const char* env = std::getenv("BRAWLER_CONTENT")) return std::string(env);
    return std::string(BRAWLER_CONTENT_DIR);
  }();
  return r;
}
}  // namespace

const std::string& Content::root() { return Root(); }
void Content::SetRoot(std::string dir) { Root() = std::move(dir); }

std::string Content::PathOf(const std::string& relative) {
  // A path starting with '/' bypasses the root.
  if (!relative.empty() && relative.front() == '/') return relative;
  return Root() + "/" + relative;
}

bool Content::Exists(const std::string& relative) {
  // With an error code the check does not throw; a path that cannot be examined counts as absent.
  std::error_code ec;
  return std::filesystem::is_regular_file(PathOf(relative), ec);
}

bool Content::ReadFile(const std::string& relative, std::string& out, std::string& error) {
  std::ifstream in(PathOf(relative), std::ios::binary);
  if (!in) {
    error = "content/" + relative + ": cannot open file";
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

bool Content::ParseJson(const std::string& relative, const std::string& text, nlohmann::json& out,
                        std::string& error) {
  // With exceptions off, a failure leaves only a discarded value without a position, hence the
  // second pass below.
  out = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
  if (!out.is_discarded()) return true;
  // Find where it broke with a validating pass that reports the position.
  struct Where : nlohmann::json_sax<nlohmann::json> {
    size_t at = 0;
    std::string token;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string& last, const nlohmann::detail::exception&) override {
      at = position;
      token = last;
      return false;
    }
  } where;
  // Comments must be ignored here as in the first parse, or a comment could be reported as the
  // error.
  nlohmann::json::sax_parse(text, &where, nlohmann::json::input_format_t::json, true, true);
  {
    size_t byte = where.at > 0 ? where.at - 1 : 0;
    int line = 1, col = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
      if (text[i] == '\n') {
        ++line;
        col = 1;
      } else {
        ++col;
      }
    }
    error = "content/" + relative + ": syntax error at line " + std::to_string(line) + ", column " +
            std::to_string(col) + " near '" + where.token.substr(0, 20) + "'";
    return false;
  }
  return false;
}

bool Content::LoadJson(const std::string& relative, nlohmann::json& out, std::string& error) {
  std::string text;
  return ReadFile(relative, text, error) && ParseJson(relative, text, out, error);
}

}  // namespace engine
