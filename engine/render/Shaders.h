#pragma once
/// GLSL sources of the renderer's programs, without the version line (ShaderProgram adds the
/// one for OpenGL 3.3 core or OpenGL ES 3.0).
namespace engine {

struct Shaders {
  /// Meshes: lit (sun, ambient, shadow map) or unlit, emission, fog; built in variants
  /// (LIT, SHADOWS, FOG_MODE defines).
  static const char* const litVertex;
  static const char* const litFragment;
  /// Depth only, from the sun (shadow map).
  static const char* const depthVertex;
  static const char* const depthFragment;
  /// The sky gradient behind everything (a full-screen triangle).
  static const char* const skyVertex;
  static const char* const skyFragment;
  /// Camera-facing particle squares with a soft round edge.
  static const char* const particleVertex;
  static const char* const particleFragment;
  /// User interface triangles in window pixels.
  static const char* const uiVertex;
  static const char* const uiFragment;
};

}  // namespace engine
