// The developer overlay. Sections:
//   1. State and the frame's phase stamps
//   2. Events: F1, three fingers, and Dear ImGui's own input
//   3. Fields: the inspector's FieldVisitor
//   4. Windows: stats, hierarchy, inspector
//   5. Start, stop, draw
#include "engine/render/DebugOverlay.h"

#include <cfloat>

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlatformEvents.h"
#include "engine/core/World.h"
#include "engine/platform/Window.h"

namespace engine {
namespace {

// ---- 1. State and the frame's phase stamps ------------------------------------------------

constexpr int kHistory = 120;
// Fingers beyond the tenth held at once are not tracked.
constexpr int kMaxFingers = 10;

// All of the overlay's state, held in the single instance that S() returns. Hooks and the event
// capture are plain function pointers with no user argument, so they reach it there.
struct State {
  bool started = false;
  bool visible = false;
  // The pointer as the events tell it: the window backend only asks the system, which knows
  // nothing of an unfocused (offscreen) window or of injected events.
  bool mouseKnown = false;
  float mouseX = 0.0f, mouseY = 0.0f;
  Window* window = nullptr;
  ImGuiContext* context = nullptr;
  SDL_FingerID fingers[kMaxFingers] = {};
  int fingerCount = 0;
  Ref<GameObject> selected;
  std::vector<GameObject*> roots;
  // Phase stamps of the frame in progress (performance-counter ticks).
  uint64_t events = 0, scene = 0, animators = 0, render = 0, renderEnd = 0, lastFrameEnd = 0, stepStart = 0;
  uint64_t physics = 0;
  double renderMs = 0, presentMs = 0;
  FramePhaseTimes last;
  // A ring of frame times in ms. historyAt is the next slot to write, so once the ring has filled
  // it also points at the oldest entry.
  float history[kHistory] = {};
  int historyAt = 0;
};

State& S() {
  static State s;
  return s;
}

uint64_t Now() { return SDL_GetPerformanceCounter(); }
// Gives 0 when the stamps are out of order or equal, because the unsigned difference would
// otherwise wrap to a huge number. At 10,000,000 ticks a second, 25,000 ticks give 2.5 ms.
float Ms(uint64_t from, uint64_t to) {
  return to > from ? float(double(to - from) * 1000.0 / double(SDL_GetPerformanceFrequency())) : 0.0f;
}

// Also clears the physics sum, which must start at zero each frame because StampCallbacksDone adds
// to it.
void StampEvents() {
  S().events = Now();
  S().physics = 0;
}
void StampScene() { S().scene = Now(); }
void StampStep() { S().stepStart = Now(); }
// Adds one step's span to the frame's sum. A frame may run several steps or none: two of 2 ms and
// 3 ms leave 5 ms, and a frame without steps leaves 0.
void StampCallbacksDone() { S().physics += Now() - S().stepStart; }
void StampAnimators() { S().animators = Now(); }
void StampRender() { S().render = Now(); }
// Turns the frame's stamps into FramePhaseTimes, then clears what the next frame may not set
// again. It has to run after the other stamps and after MarkRenderTimes, as it reads what they
// left.
void StampFrameEnd() {
  State& s = S();
  uint64_t now = Now();
  FramePhaseTimes& t = s.last;
  // Until one frame end has been stamped there is nothing to measure from, so the first frame
  // counts as 0 and StatsWindow leaves it out of the average.
  t.frame = s.lastFrameEnd ? Ms(s.lastFrameEnd, now) : 0.0f;
  t.events = Ms(s.events, s.scene);
  t.update = Ms(s.scene, s.animators);
  t.physics = float(double(s.physics) * 1000.0 / double(SDL_GetPerformanceFrequency()));
  t.lateUpdate = Ms(s.animators, s.render);
  t.render = float(s.renderMs);
  t.present = float(s.presentMs);
  // renderEnd is 0 when MarkRenderTimes was not called this frame; the span then starts at the
  // render stamp.
  t.endOfFrame = Ms(s.renderEnd ? s.renderEnd : s.render, now);
  s.lastFrameEnd = now;
  s.history[s.historyAt] = t.frame;
  s.historyAt = (s.historyAt + 1) % kHistory;
  // Cleared so that a frame without drawing reports 0 rather than the previous frame's times.
  s.renderMs = s.presentMs = 0;
  s.renderEnd = 0;
}

struct HookEntry {
  FrameHook where;
  Engine::HookFn fn;
};
// Start and Stop both walk this table, so each hook added is also removed. A new stamp belongs
// here and not in a separate AddHook call.
constexpr HookEntry kStamps[] = {
    {FrameHook::PlatformEvents, &StampEvents},     {FrameHook::SceneActivation, &StampScene},
    {FrameHook::FixedAnimators, &StampStep},       {FrameHook::PhysicsCallbacks, &StampCallbacksDone},
    {FrameHook::Animators, &StampAnimators},       {FrameHook::Render, &StampRender},
    {FrameHook::FrameEnd, &StampFrameEnd},
};

// ---- 2. Events ------------------------------------------------------------------------------

void OnEvent(const SDL_Event& e) {
  // Pointer and finger tracking goes on while the overlay is hidden, so the position is already
  // known when it is shown. Only the last line, which feeds Dear ImGui, depends on visibility.
  State& s = S();
  if (!s.started) return;
  switch (e.type) {
    case SDL_MOUSEMOTION:
      s.mouseKnown = true;
      s.mouseX = float(e.motion.x);
      s.mouseY = float(e.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      s.mouseKnown = true;
      s.mouseX = float(e.button.x);
      s.mouseY = float(e.button.y);
      break;
    case SDL_KEYDOWN:
      // Holding F1 sends repeated key-downs; without the repeat test the overlay would flicker on
      // and off. The return keeps the toggling press from Dear ImGui.
      if (e.key.keysym.sym == SDLK_F1 && !e.key.repeat) {
        DebugOverlay::Toggle();
        return;
      }
      break;
    case SDL_FINGERDOWN: {
      bool known = false;
      // A second down for a finger already held must not count twice.
      for (int i = 0; i < s.fingerCount; ++i) known |= s.fingers[i] == e.tfinger.fingerId;
      if (!known && s.fingerCount < kMaxFingers) s.fingers[s.fingerCount++] = e.tfinger.fingerId;
      // Toggles only as the count reaches three, so a fourth finger changes nothing. Lifting one
      // of three and putting it down again toggles once more.
      if (!known && s.fingerCount == 3) DebugOverlay::Toggle();
      break;
    }
    case SDL_FINGERUP:
      for (int i = 0; i < s.fingerCount; ++i)
        if (s.fingers[i] == e.tfinger.fingerId) {
          // The last finger fills the gap, as order does not matter: with 7, 8, 9 held, lifting 7
          // leaves 9, 8.
          s.fingers[i] = s.fingers[--s.fingerCount];
          break;
        }
      break;
    default:
      break;
  }
  if (s.visible) ImGui_ImplSDL2_ProcessEvent(&e);
}

// The overlay keeps the mouse while it is over one of its windows, and the keyboard while one
// of its fields takes typing, so clicks and keys there do not also play the game.
bool Capture(const SDL_Event& e) {
  // Runs first and for every event, since toggling and tracking must work while the overlay is
  // hidden and nothing is captured.
  OnEvent(e);
  State& s = S();
  if (!s.started || !s.visible) return false;
  const ImGuiIO& io = ImGui::GetIO();
  switch (e.type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
      // Dear ImGui works out these wishes in NewFrame, so the answer reflects the windows as last
      // drawn. Finger events take the default branch and are never captured.
      return io.WantCaptureMouse;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
      return io.WantCaptureKeyboard;
    default:
      return false;
  }
}

// ---- 3. Fields ------------------------------------------------------------------------------

/// Shows each declared field as an editing widget; edits write straight into the component.
class ImGuiFields final : public FieldVisitor {
public:
  void Visit(const char* name, bool& v) override { ImGui::Checkbox(name, &v); }
  void Visit(const char* name, int& v) override { ImGui::DragInt(name, &v); }
  void Visit(const char* name, float& v) override { ImGui::DragFloat(name, &v, 0.01f); }
  // Edits a copy of at most 511 bytes. The field is assigned only when InputText reports a change,
  // so merely showing a longer string does not shorten it.
  void Visit(const char* name, std::string& v) override {
    char buf[512];
    std::snprintf(buf, sizeof buf, "%s", v.c_str());
    if (ImGui::InputText(name, buf, sizeof buf)) v = buf;
  }
  void Visit(const char* name, Vector2& v) override { ImGui::DragFloat2(name, &v.x, 0.01f); }
  // DragFloat3 treats the address as an array of three floats, so x, y and z must lie side by side
  // in that order. The other vectors and Color rely on the same layout.
  void Visit(const char* name, Vector3& v) override { ImGui::DragFloat3(name, &v.x, 0.01f); }
  void Visit(const char* name, Vector4& v) override { ImGui::DragFloat4(name, &v.x, 0.01f); }
  // Shown as Euler angles, converted afresh on each draw. Writing back only on an edit keeps
  // rounding in the two conversions from altering a rotation nobody touched.
  void Visit(const char* name, Quaternion& q) override {
    Vector3 e = Quat::EulerAngles(q);
    if (ImGui::DragFloat3(name, &e.x, 0.5f)) q = Quat::Euler(e);
  }
  void Visit(const char* name, Color& c) override { ImGui::ColorEdit4(name, &c.r, ImGuiColorEditFlags_Float); }
  // Without a name table the raw number is edited. With one, the table ends at the entry whose
  // name is null, and a stored value it does not list shows as "?" and stays until another is
  // picked.
  void VisitEnum(const char* name, EnumAccess& e) override {
    int v = e.Get();
    const EnumName* names = e.Names();
    if (!names) {
      if (ImGui::InputInt(name, &v)) e.Set(v);
      return;
    }
    const char* current = "?";
    for (const EnumName* n = names; n->name; ++n)
      if (n->value == v) current = n->name;
    if (ImGui::BeginCombo(name, current)) {
      for (const EnumName* n = names; n->name; ++n)
        if (ImGui::Selectable(n->name, n->value == v)) e.Set(n->value);
      ImGui::EndCombo();
    }
  }
  // Read only. A component is shown by the name of the object it sits on. An empty reference fails
  // both casts and shows "None", as does a target of another type.
  void VisitRef(const char* name, RefBase& ref, const RefType& type) override {
    Object* o = ref.object();
    const char* target = "None";
    if (auto* go = dynamic_cast<GameObject*>(o))
      target = go->name.c_str();
    else if (auto* c = dynamic_cast<Component*>(o))
      target = c->gameObject()->name.c_str();
    ImGui::Text("%s: %s (%s)", name, target, type.name);
  }
  void VisitAsset(const char* name, AssetAccess& a) override {
    auto asset = a.Get();
    ImGui::Text("%s: %s (%s)", name, !asset ? "None" : (asset->path.empty() ? asset->name.c_str() : asset->path.c_str()),
                a.TypeName());
  }
  // The name is pushed as an ID because every array uses the same "+" and "-" labels, which would
  // clash within one window. Elements are visited with this same visitor, so arrays and structs
  // nest.
  void VisitArray(const char* name, ArrayAccess& a) override {
    ImGui::PushID(name);
    bool open = ImGui::TreeNode(name, "%s [%zu]", name, a.Size());
    ImGui::SameLine();
    // Resizing happens before the loop below, which reads Size() anew and so sees the changed
    // length.
    if (ImGui::SmallButton("+")) a.Resize(a.Size() + 1);
    ImGui::SameLine();
    // The button is tested first so that it is drawn for an empty array too; the size test then
    // stops 0 - 1 from wrapping.
    if (ImGui::SmallButton("-") && a.Size() > 0) a.Resize(a.Size() - 1);
    if (open) {
      for (size_t i = 0; i < a.Size(); ++i) {
        // Room for the longest index: 20 digits, two brackets and the terminator make 23.
        char label[24];
        std::snprintf(label, sizeof label, "[%zu]", i);
        ImGui::PushID(int(i));
        a.VisitElement(i, *this, label);
        ImGui::PopID();
      }
      ImGui::TreePop();
    }
    ImGui::PopID();
  }
  void VisitStruct(const char* name, StructAccess& s) override {
    if (ImGui::TreeNode(name)) {
      s.Visit(*this);
      ImGui::TreePop();
    }
  }
  void VisitEvent(const char* name, EventListBase&) override { ImGui::TextDisabled("%s: event list", name); }
};

// ---- 4. Windows -----------------------------------------------------------------------------

void StatsWindow() {
  State& s = S();
  const FramePhaseTimes& t = s.last;
  ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(300, 0), ImGuiCond_FirstUseEver);
  ImGui::Begin("Frame");
  float avg = 0;
  int n = 0;
  // Slots still at 0 are skipped, so the average is right before the ring fills: 30 frames of 20
  // ms give 20 ms and 50 fps, not a quarter of that time.
  for (float f : s.history)
    if (f > 0) avg += f, ++n;
  avg = n ? avg / float(n) : 0;
  ImGui::Text("%.1f fps (%.2f ms average)", avg > 0 ? 1000.0f / avg : 0.0f, avg);
  // Starting at historyAt draws the ring from oldest to newest; the scale is fixed at 0 to 50 ms.
  ImGui::PlotLines("##frames", s.history, kHistory, s.historyAt, nullptr, 0.0f, 50.0f, ImVec2(-1, 40));
  ImGui::Text("events        %6.2f ms", t.events);
  ImGui::Text("update        %6.2f ms", t.update);
  ImGui::Text("  physics     %6.2f ms", t.physics);
  ImGui::Text("late update   %6.2f ms", t.lateUpdate);
  ImGui::Text("render        %6.2f ms", t.render);
  ImGui::Text("present       %6.2f ms", t.present);
  ImGui::Text("end of frame  %6.2f ms", t.endOfFrame);
  // Dear ImGui wants End for every Begin, even when the window is collapsed, so nothing may return
  // in between.
  ImGui::End();
}

// Draws one object and, while its node is open, its children by recursion. The arrow opens a node
// and a click on the label selects it.
void TreeOf(GameObject* go) {
  State& s = S();
  const auto& kids = go->transform()->children();
  ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
  if (kids.empty()) flags |= ImGuiTreeNodeFlags_Leaf;
  if (s.selected.get() == go) flags |= ImGuiTreeNodeFlags_Selected;
  if (!go->activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
  // The object's address is the node's ID, so siblings with equal names stay apart.
  bool open = ImGui::TreeNodeEx((void*)go, flags, "%s", go->name.c_str());
  if (!go->activeInHierarchy()) ImGui::PopStyleColor();
  // Asks about the last item drawn, so it must stay directly after the node and before the
  // children.
  if (ImGui::IsItemClicked()) s.selected = Ref<GameObject>(go);
  if (open) {
    for (Transform* child : kids) TreeOf(child->gameObject());
    ImGui::TreePop();
  }
}

void HierarchyWindow() {
  State& s = S();
  ImGui::SetNextWindowPos(ImVec2(10, 250), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(300, 400), ImGuiCond_FirstUseEver);
  ImGui::Begin("Scene");
  for (const auto& scene : World::scenes()) {
    if (!ImGui::CollapsingHeader(scene->name.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) continue;
    // The vector is kept in the state to reuse its memory; clearing it first keeps one scene's
    // roots out of the next.
    s.roots.clear();
    scene->GetRootGameObjects(s.roots);
    for (GameObject* go : s.roots)
      if (!go->isTemplate()) TreeOf(go);
  }
  ImGui::End();
}

// Edits the selected object in place, and opens no window when there is none.
void InspectorWindow() {
  State& s = S();
  GameObject* go = s.selected.get();
  if (!go) return;
  ImGui::SetNextWindowPos(ImVec2(320, 10), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(380, 500), ImGuiCond_FirstUseEver);
  ImGui::Begin("Inspector");
  ImGuiFields fields;
  bool active = go->activeSelf();
  // The checkbox works on a copy and the change goes through SetActive, so the setter is called
  // only when the box is clicked. The enabled boxes below do the same.
  if (ImGui::Checkbox("##active", &active)) go->SetActive(active);
  ImGui::SameLine();
  fields.Visit("name", go->name);
  fields.Visit("tag", go->tag);
  fields.Visit("layer", go->layer);
  for (size_t i = 0; i < go->componentCount(); ++i) {
    Component* c = go->componentAt(i);
    // Keeps the repeated "##enabled" boxes apart, as well as two components of the same type.
    ImGui::PushID(int(i));
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
      bool on = b->enabled();
      if (ImGui::Checkbox("##enabled", &on)) b->SetEnabled(on);
      ImGui::SameLine();
    }
    if (ImGui::CollapsingHeader(c->type().name.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) c->VisitFields(fields);
    ImGui::PopID();
  }
  ImGui::End();
}

}  // namespace

// ---- 5. Start, stop, draw ---------------------------------------------------------------------

bool DebugOverlay::Start(Window& window) {
  State& s = S();
  if (s.started) Stop();
  // Refused before anything is created, so there is nothing to undo.
  if (!window.IsOpen() || window.api() != GraphicsApi::OpenGL33Core) return false;
  IMGUI_CHECKVERSION();
  s.context = ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini next to the game
  ImGui::StyleColorsDark();
  if (!ImGui_ImplSDL2_InitForOpenGL(static_cast<SDL_Window*>(window.nativeWindow()), window.nativeContext()) ||
      !ImGui_ImplOpenGL3_Init("#version 330 core")) {
    ImGui::DestroyContext(s.context);
    s.context = nullptr;
    return false;
  }
  s.window = &window;
  s.started = true;
  s.fingerCount = 0;
  // Capture and hooks are installed last, once the backends are up, so a failed start leaves none
  // behind.
  PlatformEvents::SetCapture(&Capture);
  for (const HookEntry& h : kStamps) Engine::AddHook(h.where, h.fn);
  return true;
}

// Does nothing when not started. Callbacks are taken out first, so none can reach the Dear ImGui
// context once it is destroyed; the backends go before the context they live in.
void DebugOverlay::Stop() {
  State& s = S();
  if (!s.started) return;
  PlatformEvents::SetCapture(nullptr);
  for (const HookEntry& h : kStamps) Engine::RemoveHook(h.where, h.fn);
  if (Window::main() == s.window) ImGui_ImplOpenGL3_Shutdown();  // its GL objects die with a closed window
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext(s.context);
  s.context = nullptr;
  s.window = nullptr;
  s.started = false;
  s.visible = false;
}

bool DebugOverlay::started() { return S().started; }
bool DebugOverlay::visible() { return S().visible; }
// Cannot show an overlay that is not started, which also makes Toggle harmless then.
void DebugOverlay::SetVisible(bool on) { S().visible = on && S().started; }
GameObject* DebugOverlay::selected() { return S().selected.get(); }
void DebugOverlay::Select(GameObject* go) { S().selected = Ref<GameObject>(go); }
const FramePhaseTimes& DebugOverlay::lastFrame() { return S().last; }

// The values wait here until StampFrameEnd copies and clears them. The moment of the call also
// marks where the end-of-frame span begins.
void DebugOverlay::MarkRenderTimes(double renderMs, double presentMs) {
  S().renderMs = renderMs;
  S().presentMs = presentMs;
  S().renderEnd = Now();
}

void DebugOverlay::Draw() {
  State& s = S();
  if (!s.started || !s.visible || Window::main() != s.window) return;
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGuiIO& io = ImGui::GetIO();
  // Dear ImGui uses -FLT_MAX for "no mouse". This must stand after the SDL backend's NewFrame,
  // which may set the position, and before ImGui::NewFrame, which reads it.
  if (io.MousePos.x == -FLT_MAX && s.mouseKnown) io.MousePos = ImVec2(s.mouseX, s.mouseY);
  ImGui::NewFrame();
  StatsWindow();
  HierarchyWindow();
  InspectorWindow();
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace engine
