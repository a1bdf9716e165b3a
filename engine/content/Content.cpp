/*
 * Reads files below one content root and parses JSON with error messages that say where the fault
 * lies. Callers pass relative paths, which IsInside checks as text before the root is put in
 * front. LoadJson chains ReadFile and ParseJson: the first limits file size, the second measures
 * nesting before it builds a value. The ordinary parse gives no position on failure, so further
 * passes over the same text are made just to locate the fault.
 */
#include "engine/content/Content.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifndef BRAWLER_CONTENT_DIR
// Used when the build defines no folder; being relative, it depends on the working directory.
#define BRAWLER_CONTENT_DIR "content"
#endif

namespace engine {
namespace {
// The environment variable wins over the built-in folder. It is read once, at first use, so
// changing it later has no effect; SetRoot replaces the value at any time.
std::string& Root() {
  static std::string r = [] {
    if (const char* env = std::getenv("BRAWLER_CONTENT")) return std::string(env);
    return std::string(BRAWLER_CONTENT_DIR);
  }();
  return r;
}
}  // namespace

const std::string& Content::root() { return Root(); }
void Content::SetRoot(std::string dir) { Root() = std::move(dir); }

// Looks at the text alone and does not touch the disk. Whole segments are compared, so "a..b/c"
// passes while "a/../b" is refused, even though it would end up inside the folder.
bool Content::IsInside(const std::string& relative, std::string& error) {
  bool ok = !relative.empty() && relative.front() != '/' && relative.find('\\') == std::string::npos &&
            relative.find('\0') == std::string::npos;
  // For "a/.." the first round compares "a" and moves to 2, the second compares ".." and refuses.
  // With a trailing slash the last round starts at size() and compares an empty segment, which
  // passes.
  for (size_t at = 0; ok && at <= relative.size();) {
    size_t slash = relative.find('/', at);
    if (slash == std::string::npos) slash = relative.size();
    ok = relative.compare(at, slash - at, "..") != 0;
    at = slash + 1;
  }
  if (!ok)
    error = "content/" + relative + ": not a path inside the content folder (no \"..\", no leading \"/\")";
  return ok;
}

std::string Content::PathOf(const std::string& relative) {
  std::string ignored;
  if (!IsInside(relative, ignored)) return "";
  return Root() + "/" + relative;
}

bool Content::Exists(const std::string& relative) {
  // The error_code form makes a failed lookup count as false instead of throwing. Folders count as
  // absent too.
  std::error_code ec;
  std::string path = PathOf(relative);
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

bool Content::ReadFile(const std::string& relative, std::string& out, std::string& error) {
  if (!IsInside(relative, error)) return false;
  std::string path = PathOf(relative);
  std::error_code ec;
  // Tested before opening because on some platforms a stream opens on a folder without complaint.
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = "content/" + relative + ": cannot open file";
    return false;
  }
  auto size = std::filesystem::file_size(path, ec);
  // When file_size fails it returns the largest possible value, so ec is checked first to avoid
  // reporting a nonsense size. The stream below then decides whether the file can be read.
  if (!ec && size > kMaxFileBytes) {
    error = "content/" + relative + ": " + std::to_string(size) + " bytes, more than the " +
            std::to_string(kMaxFileBytes) + " a content file may hold";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "content/" + relative + ": cannot open file";
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

namespace {
// Deepest nesting of arrays and objects in JSON text (strings and comments skipped): one quick
// pass, so only a deep file pays for the second pass that finds where.
int MaxDepth(const std::string& t) {
  // For {"a":[1,[2]]} depth goes 1, 2, 3 and the result is 3. Unbalanced closers can push depth
  // below zero, but such text fails in the parser anyway.
  int depth = 0, deepest = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    char c = t[i];
    if (c == '"') {
      // A backslash skips the character after it, so an escaped quote does not end the string and
      // brackets inside strings are not counted.
      for (++i; i < t.size() && t[i] != '"'; ++i)
        if (t[i] == '\\') ++i;
    } else if (c == '/' && i + 1 < t.size() && t[i + 1] == '/') {
      while (i < t.size() && t[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < t.size() && t[i + 1] == '*') {
      size_t end = t.find("*/", i + 2);
      // Lands on the closing slash, which the loop then steps over. An unterminated comment ends
      // the scan.
      i = end == std::string::npos ? t.size() : end + 1;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

// Walks the text with the library's (iterative) reader and says where nesting first passes the
// limit: "/objects/3/components/0/text" and, when it has one, the name of the object around it.
struct DeepestPath : nlohmann::json_sax<nlohmann::json> {
  struct Level {
    bool array;
    // For an array, the number of elements begun so far, so the current element is index - 1.
    size_t index = 0;
    std::string key;
    std::string name;  // the "name" of an object, once read
  };
  std::vector<Level> stack;
  bool nextIsName = false;
  std::string where;
  // Scalars have to be counted as well, or the index of a later nested element would come out too
  // low.
  void Value() {
    if (!stack.empty() && stack.back().array) ++stack.back().index;
  }
  // Counts the new container as an element of its parent before pushing it. Returning false stops
  // the reader at the first place past the limit.
  bool Open(bool array) {
    if (!stack.empty() && stack.back().array) stack.back().index++;
    stack.push_back({array, 0, "", ""});
    if (int(stack.size()) > Content::kMaxDepth) {
      // The path down to the last key (the field), then the object's name if it has one.
      size_t last = 0;
      // Finds the innermost object around the new level; array indices below it are left out. For
      // {"objects":[{"text":[[[ the path is "/objects/0/text". With arrays alone, last stays 0 and
      // the path is the first index.
      for (size_t i = 0; i + 1 < stack.size(); ++i)
        if (!stack[i].array) last = i;
      std::string path, object;
      for (size_t i = 0; i <= last; ++i) {
        const Level& l = stack[i];
        // Levels up to last have a child already counted by Open, so index is at least 1 here and
        // the subtraction cannot wrap.
        path += "/" + (l.array ? std::to_string(l.index - 1) : l.key);
        // Inner levels overwrite outer ones, so the nearest named object is reported.
        if (!l.name.empty()) object = l.name;
      }
      where = path.substr(0, 300) + (object.empty() ? "" : " (in object \"" + object + "\")");
      return false;
    }
    return true;
  }
  bool Close() {
    stack.pop_back();
    return true;
  }
  bool null() override { return Value(), true; }
  bool boolean(bool) override { return Value(), true; }
  bool number_integer(number_integer_t) override { return Value(), true; }
  bool number_unsigned(number_unsigned_t) override { return Value(), true; }
  bool number_float(number_float_t, const string_t&) override { return Value(), true; }
  bool string(string_t& s) override {
    // Names and keys are cut to 60 bytes to keep the message short when the file holds huge
    // strings.
    if (nextIsName && !stack.empty()) stack.back().name = s.substr(0, 60);
    nextIsName = false;
    return Value(), true;
  }
  bool binary(binary_t&) override { return Value(), true; }
  bool start_object(std::size_t) override { return nextIsName = false, Open(false); }
  bool key(string_t& k) override {
    stack.back().key = k.substr(0, 60);
    // Reset by every key, so a "name" holding a number does not make the next string pass for the
    // name.
    nextIsName = k == "name";
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return nextIsName = false, Open(true); }
  bool end_array() override { return Close(); }
  // Leaves where empty, which tells ParseJson that the text broke before the limit was passed.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
};
}  // namespace

int Content::NestingDepth(const std::string& text) { return MaxDepth(text); }

bool Content::ParseJson(const std::string& relative, const std::string& text, nlohmann::json& out,
                        std::string& error) {
  // Everything that walks a value (copies, comparisons, the loader) recurses: deep nesting is a
  // fault of the file, reported before anything is built from it.
  if (MaxDepth(text) > kMaxDepth) {
    DeepestPath deep;
    nlohmann::json::sax_parse(text, &deep, nlohmann::json::input_format_t::json, false, true);
    // If the text is malformed before the deep spot there is no path to report, and the ordinary
    // parse below names the syntax error instead.
    if (!deep.where.empty()) {
      error = "content/" + relative + ": " + deep.where + ": nests more than " + std::to_string(kMaxDepth) +
              " arrays and objects deep";
      out = nullptr;
      return false;
    }
  }
  // Without exceptions a failure yields a discarded value, and out is left holding it when false
  // is returned.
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
  // Strict, like the parse above, so extra text after the first value is found here as well.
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
  // A read failure skips the parse, so error keeps the message from the step that failed.
  return ReadFile(relative, text, error) && ParseJson(relative, text, out, error);
}

}  // namespace engine
