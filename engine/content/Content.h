#pragma once
/// Where authored content lives and how it is read: JSON with comments, by content-relative path.
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class Content {
public:
  /// The content folder (default: the source tree's content/, or $BRAWLER_CONTENT).
  static const std::string& root();
  static void SetRoot(std::string dir);
  /// Limits on a content file: bigger or deeper files are refused with a message.
  static constexpr size_t kMaxFileBytes = 16u << 20;
  static constexpr int kMaxDepth = 64;

  /// True when `relative` names a file inside the content folder: not empty, no leading "/", no
  /// ".." part, no backslash. Otherwise false with a message naming the path.
  static bool IsInside(const std::string& relative, std::string& error);
  /// File name of a content-relative path ("scenes/GamePlay.json"); "" for a path that is not
  /// inside the content folder.
  static std::string PathOf(const std::string& relative);
  static bool Exists(const std::string& relative);
  /// Reads a whole file; false with a message when it cannot.
  static bool ReadFile(const std::string& relative, std::string& out, std::string& error);
  /// Parses JSON with comments; on a syntax error the message names the file, line and column,
  /// on nesting deeper than kMaxDepth the path to where it passes the limit.
  static bool ParseJson(const std::string& relative, const std::string& text, nlohmann::json& out,
                        std::string& error);
  /// How deep arrays and objects nest in JSON text (a quick scan, no parse): other readers of
  /// JSON lines (timelines, scenarios) refuse more than kMaxDepth before parsing.
  static int NestingDepth(const std::string& text);
  static bool LoadJson(const std::string& relative, nlohmann::json& out, std::string& error);
};

}  // namespace engine
