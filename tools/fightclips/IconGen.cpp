// icongen: writes the street-fight action icons (content/resources/Icons/Icon<Action>.png):
// a round badge with a simple symbol per action, drawn with plain shapes.
//
//   icongen DIR
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>

namespace {
// Width and height in pixels; the buffer size, the drawing coordinates and the PNG row stride all
// follow from it.
constexpr int kSize = 128;
struct Img {
  // Zero alpha to start with, so pixels outside the badge stay transparent.
  std::vector<unsigned char> px = std::vector<unsigned char>(kSize * kSize * 4, 0);
  // Replaces all four channels without blending, so a later fill hides an earlier one. Points off
  // the image are ignored.
  void Set(int x, int y, const unsigned char c[4]) {
    if (x < 0 || y < 0 || x >= kSize || y >= kSize) return;
    for (int i = 0; i < 4; ++i) px[size_t((y * kSize + x) * 4 + i)] = c[i];
  }
};
// Fills every pixel whose centre (in -1..1 coordinates) passes `inside`.
template <class F>
void Fill(Img& img, const unsigned char c[4], F inside) {
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // The half pixel samples the centre, and v is flipped because row 0 is the top of the image:
      // pixel (0, 0) gives u = -0.996, v = 0.996.
      float u = (x + 0.5f) / kSize * 2 - 1, v = 1 - (y + 0.5f) / kSize * 2;
      if (inside(u, v)) img.Set(x, y, c);
    }
}
// A triangle pointing along (dx, dy).
bool Arrow(float u, float v, float dx, float dy) {
  // Projects the point on the direction and on its perpendicular. (dx, dy) must have length 1, or
  // the fixed bounds below would change the arrow's size.
  float a = u * dx + v * dy, b = -u * dy + v * dx;  // along, across
  // The half width shrinks from 0.855 at the base (a = -0.45) to 0 at the tip (a = 0.5).
  return a > -0.45f && a < 0.5f && std::fabs(b) < (0.5f - a) * 0.9f;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::string dir = argv[1];
  const unsigned char ring[4] = {20, 20, 30, 220}, white[4] = {255, 255, 255, 255};
  struct Icon {
    const char* name;
    unsigned char colour[4];
  } icons[] = {{"Punch", {220, 60, 50, 255}},  {"Kick", {240, 150, 30, 255}}, {"Jump", {60, 170, 80, 255}},
               {"Defend", {60, 120, 220, 255}}, {"Run", {160, 80, 200, 255}}, {"Left", {90, 90, 100, 255}},
               {"Right", {90, 90, 100, 255}},  {"Up", {90, 90, 100, 255}},   {"Down", {90, 90, 100, 255}}};
  for (const Icon& icon : icons) {
    Img img;
    std::string n = icon.name;
    // Back to front: the smaller coloured disc covers this one except between radius 0.89 and
    // 0.99, which leaves a dark rim.
    Fill(img, ring, [](float u, float v) { return u * u + v * v < 0.98f; });
    Fill(img, icon.colour, [](float u, float v) { return u * u + v * v < 0.8f; });
    Fill(img, white, [&](float u, float v) {
      if (n == "Punch") return (std::fabs(u) < 0.32f && std::fabs(v + 0.05f) < 0.26f) || (std::fabs(u + 0.05f) < 0.2f && v > 0.2f && v < 0.4f);
      if (n == "Kick") return (std::fabs(u + 0.2f) < 0.1f && v > -0.1f && v < 0.5f) || (v > -0.35f && v < -0.1f && u > -0.3f && u < 0.4f);
      if (n == "Jump" || n == "Up") return Arrow(u, v, 0, 1);
      if (n == "Down") return Arrow(u, v, 0, -1);
      if (n == "Left") return Arrow(u, v, -1, 0);
      // Run adds a second arrow 0.35 further left, with its tip at u = 0.15; both are white, so
      // they merge into one shape.
      if (n == "Right" || n == "Run") return Arrow(u, v, 1, 0) || (n == "Run" && Arrow(u + 0.35f, v, 1, 0));
      // A shield: the parabola puts the lower edge at -0.5 in the middle and about -0.32 at the
      // sides.
      if (n == "Defend") return std::fabs(u) < 0.35f && v < 0.4f && v > -0.5f + u * u * 1.5f;
      return false;
    });
    std::string path = dir + "/Icon" + n + ".png";
    // The first failed write ends the run; icons already written stay on disk.
    if (!stbi_write_png(path.c_str(), kSize, kSize, 4, img.px.data(), kSize * 4)) return 1;
  }
  return 0;
}
