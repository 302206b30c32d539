// SpriteRef: the handle of one engine sprite made through the sprite engine's exports.
#pragma once

#include "EngineBindings.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

// Takes its engine number on first need (the lowest free one from MinSpriteNumber up)
// and gives it back when its CG becomes 0 or less and when destroyed. Every call is made
// only while a number is held.
class SpriteRef {
  public:
    explicit SpriteRef(EngineBindings& bindings) : bindings_(bindings) {}
    SpriteRef(const SpriteRef&) = delete;
    SpriteRef& operator=(const SpriteRef&) = delete;
    ~SpriteRef() { Delete(); }

    int32_t SpriteNumber() const { return spriteNumber_; }
    bool Holds() const { return spriteNumber_ != -1; }
    const SpriteEngineApi& Api() const { return bindings_.sprite; }

    // CG <= 0 drops the engine sprite (true); otherwise SP_SetCG, taking a number first
    // (a failed load keeps the number).
    bool SetCG(int32_t cgNumber);
    // SetCG, then the CG type's processing: 0 plain, 1 and 2 the graphics library's
    // copies, 3 stretched to width x height; other types fail with the plain CG attached.
    bool SetCGOfType(int32_t cgNumber, int32_t cgType, int32_t width, int32_t height);
    // A rectangle of a CG, taking a number first.
    bool SetCutCG(int32_t cgNumber, int32_t x, int32_t y, int32_t width, int32_t height);
    // Renders the text with the sprite engine's current text settings, taking a number
    // first; the engine's answer is not kept.
    void SetText(const std::string& text);
    // Attaches the surface (the engine sprite takes its own reference), taking a number first.
    bool SetSurface(ISurface* surface);
    bool CopyPlanes1();
    bool CopyPlanes2();
    bool StretchToSize(int32_t width, int32_t height);
    void Delete();

    void SetPos(int32_t x, int32_t y);
    void SetSurfaceArea(int32_t x, int32_t y, int32_t width, int32_t height);
    int32_t GetPosX() const;
    int32_t GetPosY() const;
    void SetTransformMode(int32_t mode);
    void SetTransformPos(const std::array<float, 24>& vertices);
    void SetZ(int32_t z);        // raised to 1
    void SetShow(bool show);
    void SetAlpha(int32_t alpha); // clamped to 0..255
    void SetDrawFilter(int32_t method);
    void SetAlphaClipperSpriteNumber(int32_t spriteNumber);
    int32_t GetWidth() const;
    int32_t GetHeight() const;
    bool IsPtIn(int32_t x, int32_t y, bool pixelDecide) const;

  private:
    // A new surface with src's planes and depth at the given size; null without a
    // factory or when src has neither plane.
    void TakeNumber();
    ISurface* CreateSurfaceLike(ISurface* src, int32_t width, int32_t height);
    template <class Copy> bool CopyPlanes(Copy copy);

    EngineBindings& bindings_;
    int32_t spriteNumber_ = -1;
};

// The handles of the kinds that own several engine sprites; each call goes to every handle.
class SpriteRefList {
  public:
    explicit SpriteRefList(EngineBindings& bindings) : bindings_(bindings) {}

    // A new handle without a number, appended.
    SpriteRef& Append();
    void RemoveLast() { handles_.pop_back(); }
    void DeleteAll() { handles_.clear(); }
    size_t Size() const { return handles_.size(); }
    const SpriteEngineApi& Api() const { return bindings_.sprite; }
    bool IsEmpty() const { return handles_.empty(); }
    SpriteRef& operator[](size_t index) { return *handles_[index]; }
    const SpriteRef& operator[](size_t index) const { return *handles_[index]; }

    void SetZ(int32_t z);
    void SetShow(bool show);
    void SetAlpha(int32_t alpha);
    void SetDrawFilter(int32_t method);
    void SetAlphaClipperSpriteNumber(int32_t spriteNumber);

  private:
    EngineBindings& bindings_;
    std::vector<std::unique_ptr<SpriteRef>> handles_;
};
