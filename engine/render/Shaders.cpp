/*
 * Holds the GLSL text for meshes, shadow depth, sky, particles and the user interface, as vertex
 * and fragment pairs. The outputs of a vertex source must match the inputs of its partner by name
 * and type, and the attribute locations must match the vertex layout set up by the drawing code.
 * The mesh pair also needs LIT, SHADOWS and FOG_MODE defined alike for both stages, or their
 * shared variables no longer line up.
 */
#include "engine/render/Shaders.h"

namespace engine {

// Variants: LIT (sun and ambient light), SHADOWS (the sun's shadow map), FOG_MODE (0 off,
// 1 linear, 2 exponential, 3 exponential squared). A software rasteriser runs every branch it
// meets, so each variant keeps only its own work.
const char* const Shaders::litVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
out vec3 vWorldPos;
out vec3 vNormal;
#if SHADOWS
uniform mat4 uLightViewProj;
uniform float uNormalOffset;  // m along the normal, against shadow acne
out vec3 vShadowPos;          // shadow-map coordinates (the light's box is orthographic: exact)
#endif
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorldPos = world.xyz;
  vNormal = uNormalMatrix * aNormal;
#if SHADOWS
  vec4 ls = uLightViewProj * vec4(world.xyz + normalize(vNormal) * uNormalOffset, 1.0);
  vShadowPos = ls.xyz * 0.5 + 0.5;
#endif
  gl_Position = uViewProj * world;
}
)";

// Faces turned away from the sun skip the shadow lookup. With shadow strength 0.8 and half of the
// four taps lit, visibility is mix(1, 0.5, 0.8) = 0.6. Ambient light runs from 1.0 on surfaces
// facing up to 0.7 on those facing down. Emission is added after lighting, so shadow does not
// darken it, but fog still covers it. Linear fog from 100 to 300 keeps 0.75 of the surface colour
// at distance 150; the 1e-4 floor avoids a division by zero when start and end are equal.
const char* const Shaders::litFragment = R"(
in vec3 vWorldPos;
in vec3 vNormal;
uniform vec4 uColor;
uniform vec3 uEmission;
#if LIT
uniform vec3 uLightDir;      // the way the light travels
uniform vec3 uLightColor;    // colour times intensity; black without a sun
uniform vec3 uAmbient;
#endif
#if SHADOWS
in vec3 vShadowPos;
uniform highp sampler2DShadow uShadowMap;
uniform vec2 uShadowParams;  // strength, depth bias (0..1 depth)
uniform vec2 uShadowTexel;
uniform vec4 uShadowRect;    // the part of the map with casters in it (outside: lit)
#endif
#if FOG_MODE != 0
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec3 uFogParams;     // density, start, end
#endif
out vec4 fragColor;

#if SHADOWS
float SunVisibility() {
  vec3 c = vShadowPos;
  if (c.x <= uShadowRect.x || c.x >= uShadowRect.z || c.y <= uShadowRect.y || c.y >= uShadowRect.w || c.z >= 1.0)
    return 1.0;
  float z = c.z - uShadowParams.y;
  // Four bilinear comparison taps: a soft 4x4-texel edge.
  float s = texture(uShadowMap, vec3(c.xy + vec2(-0.75, -0.75) * uShadowTexel, z));
  s += texture(uShadowMap, vec3(c.xy + vec2(0.75, -0.75) * uShadowTexel, z));
  s += texture(uShadowMap, vec3(c.xy + vec2(-0.75, 0.75) * uShadowTexel, z));
  s += texture(uShadowMap, vec3(c.xy + vec2(0.75, 0.75) * uShadowTexel, z));
  return mix(1.0, s * 0.25, uShadowParams.x);
}
#endif

void main() {
  vec3 col = uColor.rgb;
#if LIT
  vec3 n = normalize(vNormal);
  float ndl = max(dot(n, -uLightDir), 0.0);
#if SHADOWS
  if (ndl > 0.0) ndl *= SunVisibility();
#endif
  col *= uAmbient * (0.85 + 0.15 * n.y) + uLightColor * ndl;
#endif
  col += uEmission;
#if FOG_MODE != 0
  float d = length(vWorldPos - uCameraPos);
#if FOG_MODE == 1
  float f = clamp((uFogParams.z - d) / max(uFogParams.z - uFogParams.y, 1e-4), 0.0, 1.0);
#elif FOG_MODE == 2
  float f = exp(-uFogParams.x * d);
#else
  float k = uFogParams.x * d;
  float f = exp(-k * k);
#endif
  col = mix(uFogColor, col, f);
#endif
  fragColor = vec4(col, uColor.a);
}
)";

const char* const Shaders::depthVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (uModel * vec4(aPosition, 1.0)); }
)";

// No colour output is needed: the rasteriser writes the depth by itself.
const char* const Shaders::depthFragment = R"(
void main() {}
)";

// Three vertices without a vertex buffer, at (-1,-1), (3,-1) and (-1,3), cover the whole screen.
// Their depth is exactly 1, so against a buffer cleared to 1 the depth test must accept equal
// values. A zero uTanHalfFov gives every pixel the same forward ray, hence one flat colour.
const char* const Shaders::skyVertex = R"(
uniform mat3 uCameraRotation;
uniform vec2 uTanHalfFov;  // x, y; zero for orthographic cameras
out vec3 vDirection;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  // The view ray is linear in screen position, so the corners' rays interpolate exactly.
  vDirection = uCameraRotation * vec3(p * uTanHalfFov, 1.0);
  gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: drawn only where nothing else is
}
)";

// The square root makes the colour change fastest near the horizon: y = 0.25 is already halfway to
// the zenith. The fog weight is (1 - |y|) to the eighth power, about 0.43 at y = 0.1 and 0.004 at
// y = 0.5.
const char* const Shaders::skyFragment = R"(
in vec3 vDirection;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform int uFog;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
  float y = normalize(vDirection).y;
  vec3 col = y >= 0.0 ? mix(uHorizon, uZenith, sqrt(y)) : mix(uHorizon, uGround, sqrt(-y));
  if (uFog == 1) {
    float h = 1.0 - abs(y);
    h *= h;
    h *= h;
    col = mix(col, uFogColor, h * h);
  }
  fragColor = vec4(col, 1.0);
}
)";

const char* const Shaders::particleVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vCorner = aCorner;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Opacity falls as (1 - r2) squared: 0.5625 at half the radius, zero at radius 1, where the pixel
// is discarded.
const char* const Shaders::particleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
  float r2 = dot(vCorner, vCorner);
  float a = clamp(1.0 - r2, 0.0, 1.0);
  if (a <= 0.0) discard;
  fragColor = vec4(vColor.rgb, vColor.a * a * a);
}
)";

const char* const Shaders::uiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUV;
out vec4 vColor;
void main() {
  vUV = aUV;
  vColor = aColor;
  gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// Texture and fwidth run outside any branch because derivatives are undefined where neighbouring
// pixels take different paths. With w = 0.1, a distance of 0.45 is fully clear and 0.55 fully
// solid; the floor on w avoids a division by zero on flat areas. Ordinary texture coordinates must
// stay at or below 1.5.
const char* const Shaders::uiFragment = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  // u beyond 1.5: a distance field (moved 2 to the right), its outline at 0.5, antialiased over
  // one pixel on screen.
  bool field = vUV.x > 1.5;
  vec4 t = texture(uTexture, field ? vUV - vec2(2.0, 0.0) : vUV);
  float d = t.a;
  float w = max(fwidth(d), 1e-4);
  float edge = clamp((d - 0.5) / w + 0.5, 0.0, 1.0);
  fragColor = field ? vec4(vColor.rgb, vColor.a * edge) : t * vColor;
}
)";

}  // namespace engine
