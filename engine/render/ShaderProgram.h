#pragma once
/// A linked GL program made from one GLSL source per stage, written once for both OpenGL 3.3
/// core and OpenGL ES 3.0: the version line and precision statements are prefixed here.
#include <cstdint>
#include <string>

namespace engine {

class ShaderProgram {
public:
  /// Compiles and links; false with the compiler's log in `error`. `es`: the ES 3.0 prefix;
  /// `defines` ("#define X 1\n" lines) follow the prefix in both stages.
  bool Build(const char* name, const char* vertexSource, const char* fragmentSource, bool es, std::string& error,
             const char* defines = "");
  void Destroy();
  uint32_t id() const { return id_; }
  /// Location of a uniform (-1 when the compiler dropped it); look up once after Build.
  int Uniform(const char* name) const;
  void Use() const;

  /// The line(s) put in front of every shader for the given flavour.
  static const char* Prefix(bool es, bool fragment);

private:
  uint32_t id_ = 0;
};

}  // namespace engine
