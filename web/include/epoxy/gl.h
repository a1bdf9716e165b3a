#pragma once
// In the browser the GL entry points are WebGL 2 (OpenGL ES 3.0), linked directly.
#include <GLES3/gl3.h>

// WebGL 2 is never desktop OpenGL; its version reads as ES 3.0.
static inline bool epoxy_is_desktop_gl(void) { return false; }
static inline int epoxy_gl_version(void) { return 30; }
