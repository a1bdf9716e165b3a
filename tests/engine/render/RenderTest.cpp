// Real frames drawn offscreen (SDL_VIDEODRIVER=offscreen: Mesa on EGL, no display), checked by
// their pixels where something must be. A machine that cannot make the GL context fails here.
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdio>
#include <filesystem>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/core/Texture2D.h"
#include "engine/core/Time.h"
#include "engine/input/Screen.h"
#include "engine/platform/Window.h"
#include "engine/core/PlatformEvents.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugOverlay.h"
#include "engine/render/DevScene.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIDrawList.h"

using namespace engine;

namespace {

struct Pixel {
  int r, g, b;
  float luma() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
};
std::ostream& operator<<(std::ostream& o, const Pixel& p) { return o << "rgb(" << p.r << "," << p.g << "," << p.b << ")"; }

class Render : public ::testing::Test {
protected:
  void SetUp() override {
    Engine::Reset();
    UIDrawList::Current().Clear();
    ASSERT_TRUE(window.Open("render test", 1280, 720, true)) << window.lastError();
    ASSERT_TRUE(Renderer::Start(window)) << "the renderer cannot run on " << Renderer::glDescription();
  }
  void TearDown() override {
    Renderer::Stop();
    window.Close();
  }
  /// Runs frames of game time (particles move, the window presents).
  void Run(float seconds) {
    for (int i = 0, n = int(seconds * 60 + 0.5f); i < n; ++i) Engine::Frame(1.0f / 60.0f);
  }
  /// Draws the current state and reads it back.
  void Grab() {
    ASSERT_TRUE(Renderer::Capture(frame));
    ASSERT_EQ(Renderer::stats().glErrors, 0);
  }
  /// The pixel at screen point (x, y): pixels from the bottom left, as Camera reports them.
  Pixel At(float x, float y) const {
    int px = std::clamp(int(x), 0, frame.width - 1), py = std::clamp(frame.height - 1 - int(y), 0, frame.height - 1);
    const uint8_t* p = &frame.pixels[(size_t(py) * size_t(frame.width) + size_t(px)) * 4];
    return {p[0], p[1], p[2]};
  }
  Pixel AtWorld(const Camera& cam, const Vector3& world) const {
    Vector3 s = cam.WorldToScreenPoint(world);
    return At(s.x, s.y);
  }
  /// A coloured rectangle in window pixels (origin top left) added to the frame's UI list.
  static void UIRect(float x, float y, float w, float h, const Color& c, const Texture2D* tex = nullptr,
                     float clipX = 0, float clipY = 0, float clipW = 0, float clipH = 0) {
    UIDrawList& l = UIDrawList::Current();
    uint32_t base = uint32_t(l.vertices.size()), first = uint32_t(l.indices.size());
    l.vertices.push_back({{x, y}, {0, 0}, c});
    l.vertices.push_back({{x + w, y}, {1, 0}, c});
    l.vertices.push_back({{x + w, y + h}, {1, 1}, c});
    l.vertices.push_back({{x, y + h}, {0, 1}, c});
    l.indices.insert(l.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    l.batches.push_back({tex, first, 6, clipX, clipY, clipW, clipH});
  }
  /// Pixel at window point (origin top left).
  Pixel AtWindow(int x, int y) const { return At(float(x), float(frame.height - 1 - y)); }

  Window window;
  Texture2D frame;
};

TEST_F(Render, OffscreenWindowGivesACoreContextOfTheRequestedSize) {
  EXPECT_EQ(window.api(), GraphicsApi::OpenGL33Core);
  EXPECT_EQ(window.drawableWidth(), 1280);
  EXPECT_EQ(window.drawableHeight(), 720);
  EXPECT_EQ(Screen::width, 1280);
  EXPECT_EQ(Screen::height, 720);
  EXPECT_NE(Renderer::glDescription().find("Core"), std::string::npos) << Renderer::glDescription();
}

std::vector<Uint32> g_seen;
void RecordEvent(const SDL_Event& e) { g_seen.push_back(e.type); }

TEST_F(Render, WindowPumpsEventsToListenersAndHandlesQuitAndSize) {
  PlatformEvents::AddListener(&RecordEvent);
  g_seen.clear();
  SDL_Event user{};
  user.type = SDL_USEREVENT;
  SDL_PushEvent(&user);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  window.PumpEvents();
  PlatformEvents::RemoveListener(&RecordEvent);
  EXPECT_NE(std::find(g_seen.begin(), g_seen.end(), Uint32(SDL_USEREVENT)), g_seen.end());
  EXPECT_NE(std::find(g_seen.begin(), g_seen.end(), Uint32(SDL_QUIT)), g_seen.end()) << "quit is passed on too";
  EXPECT_TRUE(window.closeRequested());
  EXPECT_TRUE(Engine::quitRequested);

  // A new size reaches Screen, the cameras and the pictures at once.
  window.SetSize(800, 450);
  EXPECT_EQ(window.drawableWidth(), 800);
  EXPECT_EQ(Screen::width, 800);
  EXPECT_EQ(Screen::height, 450);
  BuildDevScene(false);
  EXPECT_EQ(Camera::main()->pixelWidth(), 800);
  Grab();
  EXPECT_EQ(frame.width, 800);
  EXPECT_EQ(frame.height, 450);
  EXPECT_GT(At(400, 445).b, At(400, 445).r + 40) << "sky at the top of the smaller picture";
}

TEST_F(Render, DevSceneShowsSkyLitGroundShadowAndParticles) {
  DevScene d = BuildDevScene();
  Run(1.0f);
  Grab();
  const Camera& cam = *d.camera;

  // Sky: the top middle of the screen, blue above pale.
  Pixel top = At(640, 715), nearHorizon = At(640, 470);
  EXPECT_GT(top.b, top.r + 40) << top;
  EXPECT_GT(nearHorizon.luma(), top.luma()) << nearHorizon << " vs " << top;

  // The torso of the first mannequin, and the point of the ground its shadow falls on.
  Transform* chest = d.mannequins[0]->transform()->FindDeep("Chest");
  ASSERT_NE(chest, nullptr);
  Vector3 c = chest->TransformPoint({0, 0.16f, 0});
  Vector3 l = d.sun->transform()->forward();
  Vector3 shadowSpot = c + l * (c.y / -l.y);
  Vector3 litSpot(c.x, 0, c.z - 1.6f);  // in front of it, towards the camera
  Pixel shadow = AtWorld(cam, shadowSpot), lit = AtWorld(cam, litSpot);
  // Lit ground is the ground's colour (green over blue), bright; the shadow is the same hue, darker.
  EXPECT_GT(lit.g, lit.b) << lit;
  EXPECT_GT(lit.luma(), 110) << lit;
  EXPECT_LT(shadow.luma(), lit.luma() * 0.75f) << shadow << " vs lit " << lit;
  EXPECT_GT(shadow.luma(), 25) << "ambient light still reaches the shadow: " << shadow;

  // The mannequin itself covers its torso's pixel in its own colour (red).
  Pixel torso = AtWorld(cam, chest->TransformPoint({0, 0.16f, -0.13f}));
  EXPECT_GT(torso.r, torso.g + 40) << torso;

  EXPECT_GT(d.sparks->particleCount(), 0);
  EXPECT_GT(Renderer::stats().particles, 0);
  EXPECT_GT(Renderer::stats().shadowCasters, 20);

  // The developer canvas on top: the button's blue beside its label, the joystick's white knob.
  auto inside = [&](const char* path, float u, float v) {
    GameObject* go = GameObject::Find(path);
    EXPECT_NE(go, nullptr) << path;
    RectTransform* rt = go ? RectTransform::Find(go) : nullptr;
    if (!rt) return Pixel{-1, -1, -1};
    Vector3 c[4];
    rt->GetWorldCorners(c);  // screen pixels, lower left first
    return At(c[0].x + (c[2].x - c[0].x) * u, c[0].y + (c[2].y - c[0].y) * v);
  };
  Pixel button = inside("Dev/UI/DevCanvas/Button", 0.08f, 0.15f);
  EXPECT_GT(button.b, 200) << button;
  EXPECT_LT(button.r, 90) << button;
  Pixel knob = inside("Dev/UI/DevCanvas/Joystick/Knob", 0.5f, 0.5f);
  EXPECT_GT(knob.luma(), 235) << knob;
  EXPECT_GE(Renderer::stats().uiBatches, 1);
}

TEST_F(Render, UserInterfaceDrawsOverTheSceneWithTexturesBlendingAndClipping) {
  DevScene d = BuildDevScene();
  Run(0.1f);
  UIDrawList::Current().Clear();
  Grab();
  Pixel scene = AtWindow(800, 150), sceneRight = AtWindow(1150, 150);

  // Packed with other textures (filtered) or on its own (nearest texels): the same picture.
  for (bool linear : {true, false}) {
    SCOPED_TRACE(linear ? "filtered texture" : "nearest-texel texture");
    Texture2D checker, other;
    checker.Resize(2, 2);
    checker.linearFilter = linear;
    const uint8_t px[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    std::copy(px, px + 16, checker.pixels.begin());
    other.Resize(8, 8);
    for (size_t i = 0; i < other.pixels.size(); ++i) other.pixels[i] = i % 4 == 3 ? 255 : 40;
    UIDrawList::Current().Clear();
    UIRect(100, 100, 200, 100, {1, 0, 1, 1});                              // opaque magenta
    UIRect(400, 100, 200, 200, Color::White(), &checker);                  // red | green over blue | white
    UIRect(700, 100, 200, 100, {0, 0, 0, 0.5f});                           // half-transparent black
    UIRect(1000, 100, 200, 100, {1, 1, 0, 1}, nullptr, 1000, 100, 100, 100);  // clipped to its left half
    UIRect(100, 400, 50, 50, Color::White(), &other);
    Grab();
    struct Case {
      const char* what;
      int x, y;
      Pixel want;
    } cases[] = {
        {"plain colour", 150, 150, {255, 0, 255}},
        {"texel top left", 450, 150, {255, 0, 0}},
        {"texel top right", 550, 150, {0, 255, 0}},
        {"texel bottom left", 450, 250, {0, 0, 255}},
        {"texel bottom right", 550, 250, {255, 255, 255}},
        {"clip keeps the inside", 1050, 150, {255, 255, 0}},
        {"clip drops the outside", 1150, 150, sceneRight},
        {"half black halves the scene", 800, 150, {scene.r / 2, scene.g / 2, scene.b / 2}},
        {"another texture", 125, 425, {40, 40, 40}},
    };
    for (const Case& k : cases) {
      SCOPED_TRACE(k.what);
      Pixel p = AtWindow(k.x, k.y);
      EXPECT_NEAR(p.r, k.want.r, 2);
      EXPECT_NEAR(p.g, k.want.g, 2);
      EXPECT_NEAR(p.b, k.want.b, 2);
    }
    // Filtered textures share one draw with the plain colours; a nearest-texel one needs its own.
    EXPECT_EQ(Renderer::stats().uiBatches, linear ? 1 : 3);

    // Changed pixels with a new version are uploaded again.
    checker.pixels[0] = 0;
    checker.pixels[2] = 255;
    ++checker.version;
    Grab();
    Pixel p = AtWindow(450, 150);
    EXPECT_NEAR(p.r, 0, 2);
    EXPECT_NEAR(p.b, 255, 2);

    // A marked rectangle is all that goes up again: the rest keeps the renderer's copy.
    Texture2D big, field;
    big.Resize(64, 64);
    big.linearFilter = linear;
    auto fill = [&big](uint8_t r, uint8_t g) {
      for (size_t i = 0; i < big.pixels.size(); i += 4) big.pixels[i] = r, big.pixels[i + 1] = g, big.pixels[i + 3] = 255;
    };
    fill(255, 0);
    // A distance field: inside (alpha over one half) on the left, drawn in the quad's colour.
    field.Resize(64, 64);
    field.distanceField = true;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) field.pixels[size_t(y * 64 + x) * 4 + 3] = uint8_t(std::clamp(128 + (32 - x) * 16, 0, 255));
    UIDrawList::Current().Clear();
    UIRect(700, 400, 64, 64, Color::White(), &big);
    UIRect(900, 400, 64, 64, {0, 0, 1, 1}, &field);
    Grab();
    Pixel behindField = AtWindow(900 + 56, 400 + 32);
    fill(0, 255);
    big.MarkDirty(16, 16, 32, 32);
    Grab();
    Pixel in = AtWindow(700 + 32, 400 + 32), out = AtWindow(700 + 4, 400 + 4);
    EXPECT_NEAR(in.g, 255, 2) << "inside the rectangle: new";
    EXPECT_NEAR(out.r, 255, 2) << "outside it: not uploaded";
    Pixel inside = AtWindow(900 + 8, 400 + 32);
    EXPECT_NEAR(inside.b, 255, 2);
    EXPECT_NEAR(inside.r, 0, 2);
    EXPECT_NEAR(behindField.b, AtWindow(900 + 56, 400 + 32).b, 2) << "outside the outline: nothing drawn";
    EXPECT_FALSE(behindField.b > 250 && behindField.r < 5 && behindField.g < 5) << "the outside is not the quad's colour";
  }
  UIDrawList::Current().Clear();
}

// The atlas starts small and grows as textures come: what it held before keeps its place and
// its texels, and the new ones draw too.
TEST_F(Render, UserInterfaceAtlasGrowsKeepingWhatItHolds) {
  UIDrawList::Current().Clear();
  std::vector<Texture2D> tiles(14);  // seven to a row of the atlas: two rows need more than it starts with
  for (size_t i = 0; i < tiles.size(); ++i) {
    tiles[i].Resize(280, 280);
    for (size_t k = 0; k < tiles[i].pixels.size(); k += 4) {
      tiles[i].pixels[k] = uint8_t(20 + 15 * i);
      tiles[i].pixels[k + 1] = uint8_t(250 - 15 * i);
      tiles[i].pixels[k + 2] = uint8_t(i % 2 ? 200 : 60);
      tiles[i].pixels[k + 3] = 255;
    }
  }
  auto draw = [&](size_t count) {
    UIDrawList::Current().Clear();
    for (size_t i = 0; i < count; ++i) UIRect(float(20 + 80 * i), 300, 60, 60, Color::White(), &tiles[i]);
    Grab();
  };
  draw(1);
  int first = Renderer::stats().uiAtlasHeight;
  draw(tiles.size());
  EXPECT_GT(Renderer::stats().uiAtlasHeight, first) << "the atlas grew";
  EXPECT_EQ(Renderer::stats().uiBatches, 1) << "all of them still in the one atlas";
  for (size_t i = 0; i < tiles.size(); ++i) {
    SCOPED_TRACE(i);
    Pixel p = AtWindow(int(50 + 80 * i), 330);
    EXPECT_NEAR(p.r, 20 + 15 * int(i), 2);
    EXPECT_NEAR(p.g, 250 - 15 * int(i), 2);
    EXPECT_NEAR(p.b, i % 2 ? 200 : 60, 2);
  }
  UIDrawList::Current().Clear();
}

// Scaled down, the scene is drawn smaller and stretched over the window; the user interface
// stays at the window's resolution, its edges on whole pixels.
TEST_F(Render, TheSceneDrawsAtItsScaleUnderAUserInterfaceAtFullResolution) {
  DevScene d = BuildDevScene();
  Run(0.1f);
  UIDrawList::Current().Clear();
  Grab();
  Pixel skyFull = AtWindow(640, 10), groundFull = AtWindow(200, 690);
  int fullShadows = Renderer::stats().shadowResolution;
  Renderer::SetRenderScale(0.5f);
  UIRect(100, 100, 201, 101, {1, 0, 1, 1});
  Grab();
  EXPECT_FLOAT_EQ(Renderer::stats().renderScale, 0.5f);
  EXPECT_GT(fullShadows, 0);
  EXPECT_EQ(Renderer::stats().shadowResolution, fullShadows / 2) << "as many shadow texels per pixel as at full scale";
  for (auto [full, now] : {std::pair{skyFull, AtWindow(640, 10)}, std::pair{groundFull, AtWindow(200, 690)}}) {
    EXPECT_NEAR(now.r, full.r, 12);
    EXPECT_NEAR(now.g, full.g, 12);
    EXPECT_NEAR(now.b, full.b, 12);
  }
  Pixel inside = AtWindow(100, 100), outside = AtWindow(99, 100), lastInside = AtWindow(300, 200);
  EXPECT_EQ(inside.r, 255);
  EXPECT_EQ(inside.g, 0);
  EXPECT_EQ(lastInside.b, 255);
  EXPECT_NE(outside.g, 0) << "a sharp edge: the scene right next to it";
  Renderer::SetRenderScale(1.0f);
  Grab();
  EXPECT_FLOAT_EQ(Renderer::stats().renderScale, 1.0f);
  EXPECT_EQ(Renderer::stats().shadowResolution, fullShadows);
  UIDrawList::Current().Clear();
}

TEST_F(Render, CustomMeshesDrawAndBrokenOnesAreRefused) {
  GameObject* cam = GameObject::Create("Camera");
  cam->tag = "MainCamera";
  auto* c = cam->AddComponent<Camera>();
  c->clearFlags = CameraClearFlags::SolidColor;
  c->backgroundColor = Color::Black();
  auto quad = std::make_shared<Mesh>();  // a 2 m square facing the camera, as content would give it
  quad->vertices = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
  quad->indices = {0, 1, 2, 0, 2, 3};
  std::string error;
  ASSERT_TRUE(quad->OnLoaded(error)) << error;
  auto broken = std::make_shared<Mesh>();
  broken->name = "Broken";
  broken->vertices = quad->vertices;
  broken->indices = {0, 1, 7};  // set in code, never checked
  broken->MarkChanged();
  auto place = [](const std::shared_ptr<Mesh>& m, float x, const Color& col) {
    GameObject* go = GameObject::Create("m");
    go->transform()->SetPosition({x, 0, 5});
    auto* mr = go->AddComponent<MeshRenderer>();
    mr->sharedMesh = m;
    mr->color = col;
    mr->lit = false;
  };
  place(quad, -1.5f, Color::Red());
  place(broken, 1.5f, Color::Green());
  LogCapture log;
  Grab();
  Grab();
  EXPECT_EQ(log.Count(LogLevel::Error, "Mesh \"Broken\": index 7"), 1) << "said once, not every frame";
  Vector3 left = c->WorldToScreenPoint({-1.5f, 0, 5}), right = c->WorldToScreenPoint({1.5f, 0, 5});
  Pixel l = At(left.x, left.y), r = At(right.x, right.y);
  EXPECT_EQ(l.r, 255);
  EXPECT_EQ(r.g, 0) << "nothing drawn for the broken mesh";
}

TEST_F(Render, ScreenshotIsAPngOfTheWindowSize) {
  BuildDevScene();
  Run(0.5f);
  std::string path = (std::filesystem::temp_directory_path() / "brawler_render_test_shot.png").string();
  std::remove(path.c_str());
  ASSERT_TRUE(Renderer::SaveScreenshot(path));
  int w = 0, h = 0, n = 0;
  unsigned char* img = stbi_load(path.c_str(), &w, &h, &n, 3);
  ASSERT_NE(img, nullptr) << stbi_failure_reason();
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 720);
  // Top rows are sky (blue), bottom rows ground (not blue): the image is not upside down.
  const unsigned char* topPx = img + (size_t(5) * 1280 + 640) * 3;
  const unsigned char* bottomPx = img + (size_t(714) * 1280 + 640) * 3;
  EXPECT_GT(topPx[2], topPx[0] + 40);
  EXPECT_GT(bottomPx[1], bottomPx[2]);
  stbi_image_free(img);
  std::remove(path.c_str());
}

TEST_F(Render, DebugOverlayTogglesAndDrawsOverTheFrame) {
  DevScene d = BuildDevScene();
  Run(0.1f);
  ASSERT_TRUE(DebugOverlay::started());
  EXPECT_FALSE(DebugOverlay::visible());
  auto overlayPixel = [] {
    // The frame as the window shows it: scene, user interface, then the overlay.
    Renderer::RenderFrame();
    DebugOverlay::Draw();
    // A strip inside the "Frame" window; its darkest pixel, so a glyph of the changing figures
    // that happens to cover one pixel does not count.
    uint8_t px[16 * 4] = {};
    glReadPixels(40, 720 - 1 - 40, 16, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    Pixel darkest{255, 255, 255};
    for (int i = 0; i < 16; ++i) {
      Pixel p{px[i * 4], px[i * 4 + 1], px[i * 4 + 2]};
      if (p.luma() < darkest.luma()) darkest = p;
    }
    return darkest;
  };
  Pixel sky = overlayPixel();
  EXPECT_GT(sky.luma(), 120) << "hidden: the sky shows there " << sky;

  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_F1;
  PlatformEvents::Dispatch(key);
  EXPECT_TRUE(DebugOverlay::visible());
  DebugOverlay::Select(d.mannequins[0]);  // the inspector shows its fields too
  Run(0.05f);
  Pixel panel = overlayPixel();
  EXPECT_LT(panel.luma(), 60) << "the stats window's dark panel " << panel;
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  EXPECT_GT(DebugOverlay::lastFrame().frame, 0.0f);
  EXPECT_GT(DebugOverlay::lastFrame().render, 0.0f);
  // The overlay restores what it changes: the next frame draws as before.
  Grab();
  EXPECT_GT(At(640, 715).b, At(640, 715).r + 40);

  // While it shows, a click on one of its windows stays with it; a click elsewhere plays.
  auto clickReachesTheGame = [&](int x, int y) {
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = x;
    move.motion.y = y;
    PlatformEvents::Dispatch(move);
    overlayPixel();  // the overlay learns what is under the pointer when it next draws
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.x = x;
    press.button.y = y;
    PlatformEvents::Dispatch(press);
    Run(0.02f);  // the game reads its input at the start of a frame
    bool reached = Input::GetMouseButton(0);
    SDL_Event release = press;
    release.type = SDL_MOUSEBUTTONUP;
    PlatformEvents::Dispatch(release);
    Run(0.02f);
    return reached;
  };
  EXPECT_FALSE(clickReachesTheGame(40, 40)) << "on the stats window";
  EXPECT_TRUE(clickReachesTheGame(900, 600)) << "on the scene";

  // Three fingers at once hide it again; two, lifted and put back, do not count as three.
  auto finger = [](Uint32 type, SDL_FingerID id) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    PlatformEvents::Dispatch(e);
  };
  finger(SDL_FINGERDOWN, 1);
  finger(SDL_FINGERDOWN, 2);
  finger(SDL_FINGERUP, 2);
  finger(SDL_FINGERDOWN, 3);
  EXPECT_TRUE(DebugOverlay::visible());
  finger(SDL_FINGERDOWN, 4);
  EXPECT_FALSE(DebugOverlay::visible());
  Pixel hidden = overlayPixel();
  EXPECT_NEAR(hidden.luma(), sky.luma(), 3.0f);
}

// Phones run OpenGL ES 3.0: the same shader sources must compile there and draw the same scene.
TEST(RenderContexts, TheSameShadersRunOnOpenGLES30) {
  Engine::Reset();
  Window window;
  ASSERT_TRUE(window.Open("es test", 640, 360, true, GraphicsApi::OpenGLES30)) << window.lastError();
  EXPECT_EQ(window.api(), GraphicsApi::OpenGLES30);
  LogCapture log;
  ASSERT_TRUE(Renderer::Start(window)) << (log.lines().empty() ? "" : log.lines().back().text);
  EXPECT_NE(Renderer::glDescription().find("OpenGL ES"), std::string::npos) << Renderer::glDescription();
  DevScene d = BuildDevScene();
  Engine::Frame(1.0f / 60.0f);
  Texture2D img;
  ASSERT_TRUE(Renderer::Capture(img));
  EXPECT_EQ(Renderer::stats().glErrors, 0);
  const uint8_t* sky = &img.pixels[(size_t(2) * 640 + 320) * 4];
  const uint8_t* ground = &img.pixels[(size_t(350) * 640 + 320) * 4];
  EXPECT_GT(sky[2], sky[0] + 40);
  EXPECT_GT(ground[1], ground[2]);
  Renderer::Stop();
}

// Meshes keep their GPU copies between frames; a new context must get new ones, and a window
// closed before the renderer stops must not take the program down with it.
TEST(RenderContexts, ARestartedRendererUploadsAgainAfterItsWindowClosed) {
  Engine::Reset();
  BuildDevScene();
  Texture2D first, second;
  {
    Window window;
    ASSERT_TRUE(window.Open("first", 320, 180, true)) << window.lastError();
    ASSERT_TRUE(Renderer::Start(window));
    ASSERT_TRUE(Renderer::Capture(first));
    window.Close();
    EXPECT_FALSE(Renderer::Capture(first)) << "no context: nothing to draw";
    Renderer::Stop();
  }
  Window window;
  ASSERT_TRUE(window.Open("second", 320, 180, true)) << window.lastError();
  ASSERT_TRUE(Renderer::Start(window));
  ASSERT_TRUE(Renderer::Capture(second));
  EXPECT_EQ(Renderer::stats().glErrors, 0);
  EXPECT_GT(Renderer::stats().meshesDrawn, 20);
  ASSERT_TRUE(Renderer::Capture(first));  // again, with the meshes uploaded
  EXPECT_EQ(first.pixels, second.pixels);
  Renderer::Stop();
}

// A headless run opens no window: the scene still runs (visibility, particles), and asking
// for a picture says why there is none.
TEST(RenderContexts, HeadlessRunsNeedNoWindow) {
  Engine::Reset();
  Screen::SetSize(1920, 1080);
  DevScene d = BuildDevScene();
  for (int i = 0; i < 60; ++i) Engine::Frame(1.0f / 60.0f);
  EXPECT_FALSE(Renderer::started());
  EXPECT_EQ(Window::main(), nullptr);
  EXPECT_TRUE(d.ground->isVisible());
  EXPECT_GT(d.sparks->particleCount(), 0);
  LogCapture log;
  EXPECT_FALSE(Renderer::SaveScreenshot("/tmp/never.png"));
  EXPECT_EQ(log.Count(LogLevel::Error, "Did you call Renderer::Start"), 1);
}

}  // namespace
