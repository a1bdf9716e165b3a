/*
 * Copies a component's fields by running VisitFields twice: on the source with a Recorder that
 * appends typed slots to a tape, then on the destination with a Player that takes them back in the
 * same order. Field names are ignored, so position and kind alone pair a value with its field.
 * Object references pass through the caller's remap during playback, while assets are handed over
 * as the same shared pointer. The tape belongs to the FieldCopier and is refilled by each Copy.
 */
#include "engine/content/FieldCopier.h"

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/EventList.h"

namespace engine {
namespace {

using Slot = FieldCopier::Slot;
using Kind = Slot::Kind;

// Records every field of the source, in order.
class Recorder final : public FieldVisitor {
public:
  explicit Recorder(std::vector<Slot>& tape) : tape_(tape) {}
  void Visit(const char*, bool& v) override { Push(Kind::Bool).b = v; }
  void Visit(const char*, int& v) override { Push(Kind::Int).i = v; }
  void Visit(const char*, float& v) override { Push(Kind::Float).f = v; }
  void Visit(const char*, std::string& v) override { Push(Kind::String).text = v; }  // may be a temporary
  void Visit(const char*, Vector2& v) override { Put(Push(Kind::Vec2), v.x, v.y, 0, 0); }
  void Visit(const char*, Vector3& v) override { Put(Push(Kind::Vec3), v.x, v.y, v.z, 0); }
  void Visit(const char*, Vector4& v) override { Put(Push(Kind::Vec4), v.x, v.y, v.z, v.w); }
  void Visit(const char*, Quaternion& v) override { Put(Push(Kind::Quat), v.x, v.y, v.z, v.w); }
  void Visit(const char*, Color& v) override { Put(Push(Kind::Col), v.r, v.g, v.b, v.a); }
  void VisitEnum(const char*, EnumAccess& e) override { Push(Kind::Enum).i = e.Get(); }
  void VisitRef(const char*, RefBase& r, const RefType&) override { Push(Kind::Ref).object = r.object(); }
  void VisitAsset(const char*, AssetAccess& a) override { Push(Kind::Asset).asset = a.Get(); }
  // The count goes on the tape before the elements, so playback can size its array first. An array
  // holding 7 and 9 becomes three slots: Array with size 2, Int 7, Int 9.
  void VisitArray(const char*, ArrayAccess& a) override {
    size_t n = a.Size();
    Push(Kind::Array).size = n;
    for (size_t i = 0; i < n; ++i) a.VisitElement(i, *this, "[]");
  }
  void VisitStruct(const char*, StructAccess& s) override { s.Visit(*this); }
  // Keeps only a pointer to the source's list, so the source must stay alive and unchanged until
  // playback has read it.
  void VisitEvent(const char*, EventListBase& e) override { Push(Kind::Event).event = &e; }

private:
  static void Put(Slot& s, float a, float b, float c, float d) {
    s.v[0] = a;
    s.v[1] = b;
    s.v[2] = c;
    s.v[3] = d;
  }
  // The returned reference holds only until the next Push, which may move the tape's storage, so
  // callers fill the slot at once.
  Slot& Push(Kind k) {
    Slot& s = tape_.emplace_back();
    s.kind = k;
    return s;
  }
  std::vector<Slot>& tape_;
};

// Writes the recorded values onto a component of the same type, in the same order.
class Player final : public FieldVisitor {
public:
  Player(const std::vector<Slot>& tape, FieldCopier::Remap remap, void* context)
      : tape_(tape), remap_(remap), context_(context) {}
  void Visit(const char*, bool& v) override {
    if (const Slot* s = Next(Kind::Bool)) v = s->b;
  }
  void Visit(const char*, int& v) override {
    if (const Slot* s = Next(Kind::Int)) v = s->i;
  }
  void Visit(const char*, float& v) override {
    if (const Slot* s = Next(Kind::Float)) v = s->f;
  }
  void Visit(const char*, std::string& v) override {
    if (const Slot* s = Next(Kind::String)) v = s->text;
  }
  void Visit(const char*, Vector2& v) override {
    if (const Slot* s = Next(Kind::Vec2)) v = Vector2(s->v[0], s->v[1]);
  }
  void Visit(const char*, Vector3& v) override {
    if (const Slot* s = Next(Kind::Vec3)) v = Vector3(s->v[0], s->v[1], s->v[2]);
  }
  void Visit(const char*, Vector4& v) override {
    if (const Slot* s = Next(Kind::Vec4)) v = Vector4(s->v[0], s->v[1], s->v[2], s->v[3]);
  }
  void Visit(const char*, Quaternion& v) override {
    // The slot holds x, y, z, w, but the constructor takes w first.
    if (const Slot* s = Next(Kind::Quat)) v = Quaternion(s->v[3], s->v[0], s->v[1], s->v[2]);
  }
  void Visit(const char*, Color& v) override {
    if (const Slot* s = Next(Kind::Col)) v = Color(s->v[0], s->v[1], s->v[2], s->v[3]);
  }
  void VisitEnum(const char*, EnumAccess& e) override {
    if (const Slot* s = Next(Kind::Enum)) e.Set(s->i);
  }
  void VisitRef(const char*, RefBase& r, const RefType&) override {
    if (const Slot* s = Next(Kind::Ref)) r.Reset(Map(s->object));
  }
  void VisitAsset(const char*, AssetAccess& a) override {
    if (const Slot* s = Next(Kind::Asset)) a.Set(s->asset);
  }
  void VisitArray(const char*, ArrayAccess& a) override {
    const Slot* s = Next(Kind::Array);
    if (!s) return;
    size_t n = s->size;
    a.Resize(n);
    for (size_t i = 0; i < n; ++i) a.VisitElement(i, *this, "[]");
  }
  void VisitStruct(const char*, StructAccess& s) override { s.Visit(*this); }
  void VisitEvent(const char*, EventListBase& e) override {
    const Slot* s = Next(Kind::Event);
    if (!s) return;
    e.authored() = s->event->authored();
    // The copied listeners still point at the source's targets, so each one is remapped like a
    // plain reference.
    for (AuthoredListener& l : e.authored()) l.target.Reset(Map(l.target.object()));
  }

private:
  // The same type visits the same fields in the same order. A hand-written VisitFields that
  // visits differently on the copy ends the copy there: the rest keeps its defaults.
  const Slot* Next(Kind k) {
    // Jumping to the end makes every later call fail too, so no value lands in a wrong field. With
    // Int, Float on the tape and Int, Bool asked for, only the Int is copied.
    if (at_ >= tape_.size() || tape_[at_].kind != k) {
      at_ = tape_.size();
      return nullptr;
    }
    return &tape_[at_++];
  }
  // Null stays null without a call, so remap need not handle it.
  Object* Map(Object* o) { return o ? remap_(context_, o) : nullptr; }
  const std::vector<Slot>& tape_;
  FieldCopier::Remap remap_;
  void* context_;
  size_t at_ = 0;
};

}  // namespace

// remap runs while the tape is being read, so it must not call Copy on this same FieldCopier.
void FieldCopier::Copy(Component& src, Component& dst, Remap remap, void* context) {
  tape_.clear();
  Recorder rec(tape_);
  src.VisitFields(rec);
  Player play(tape_, remap, context);
  dst.VisitFields(play);
  tape_.clear();  // drops the shared assets
}

}  // namespace engine
