// The engine-sprite handle's calls and its CG types.
#include "SpriteRef.h"

#include "GraphCopies.h"

#include <algorithm>

// Drives one engine sprite through its number. Calls that give it content take a number first,
// while the position, look and size calls skip the engine as long as spriteNumber_ is -1. Such a
// skipped value is not remembered, so content has to come before position, depth and alpha. The
// copy and stretch steps replace the surface the CG load attached, so they run after SetCG.
// SpriteRefList passes the look calls on to several handles.
void SpriteRef::TakeNumber() {
    if (!Holds()) spriteNumber_ = Api().SP_GetUnuseNum(Api().MinSpriteNumber);
}

bool SpriteRef::SetCG(int32_t cgNumber) {
    if (cgNumber <= 0) {
        Delete();
        return true;
    }
    TakeNumber();
    return Api().SP_SetCG(spriteNumber_, cgNumber);
}

bool SpriteRef::SetCutCG(int32_t cgNumber, int32_t x, int32_t y, int32_t width, int32_t height) {
    TakeNumber();
    return Api().SP_SetCutCG(spriteNumber_, cgNumber, x, y, width, height);
}

bool SpriteRef::SetCGOfType(int32_t cgNumber, int32_t cgType, int32_t width, int32_t height) {
    if (!SetCG(cgNumber)) return false;
    // SetCG also gives true after dropping the sprite, so this ends here; the copies below would
    // fail without a number.
    if (cgNumber <= 0) return true;
    switch (cgType) {
    case 0: return true;
    case 1: return CopyPlanes1();
    case 2: return CopyPlanes2();
    case 3: return StretchToSize(width, height);
    default: return false;
    }
}

bool SpriteRef::SetSurface(ISurface* surface) {
    TakeNumber();
    return Api().Sprite_SetSurface(spriteNumber_, surface);
}

ISurface* SpriteRef::CreateSurfaceLike(ISurface* src, int32_t width, int32_t height) {
    ISurfaceFactory* factory = bindings_.surfaceFactory.Get();
    if (!factory) return nullptr;
    // The planes must match the source: a source with only alpha gets an alpha-only surface, which
    // takes no depth.
    const bool pixel = src->HasPixel(), alpha = src->HasAlpha();
    if (pixel && alpha) return factory->Create(width, height, src->BitsPerPixel());
    if (pixel) return factory->CreatePixelOnly(width, height, src->BitsPerPixel());
    if (alpha) return factory->CreateAlphaOnly(width, height);
    return nullptr;
}

template <class Copy> bool SpriteRef::CopyPlanes(Copy copy) {
    IGraph3* graph = bindings_.graph.Get();
    if (!graph || !Holds()) return false;
    // src is the surface the sprite shows now, so the copy has to finish before dst takes its
    // place.
    ISurface* src = Api().Sprite_GetConstSurface(spriteNumber_);
    if (!src) return false;
    ISurface* dst = CreateSurfaceLike(src, src->Width(), src->Height());
    if (!dst) return false;
    copy(graph, dst, src, src->Width(), src->Height());
    const bool attached = Api().Sprite_SetSurface(spriteNumber_, dst);
    // Drops the reference from creation whether or not the attach worked; an attached sprite holds
    // its own.
    dst->Release();
    return attached;
}

bool SpriteRef::CopyPlanes1() {
    return CopyPlanes(GraphCopyType1);
}

bool SpriteRef::CopyPlanes2() {
    return CopyPlanes(GraphCopyType2);
}

bool SpriteRef::StretchToSize(int32_t width, int32_t height) {
    IGraph3* graph = bindings_.graph.Get();
    if (!graph || !bindings_.surfaceFactory.Get() || !Holds()) return false;
    ISurface* src = Api().Sprite_GetConstSurface(spriteNumber_);
    if (!src) return false;
    ISurface* dst = CreateSurfaceLike(src, width, height);
    if (!dst) return false;
    // The whole source is mapped onto the whole of dst, so a 200 x 100 CG stretched to 100 x 100
    // is halved in width only.
    GraphStretchCopy(graph, dst, dst->Width(), dst->Height(), src, 0.0f, 0.0f, static_cast<float>(src->Width()),
                     static_cast<float>(src->Height()));
    const bool attached = Api().Sprite_SetSurface(spriteNumber_, dst);
    dst->Release();
    return attached;
}

void SpriteRef::Delete() {
    if (!Holds()) return;
    // Null only once the sprite engine has been unloaded before us.
    if (Api().SP_Delete) Api().SP_Delete(spriteNumber_);
    // Marks the number as given back, so a SetCG(0) followed by the destructor deletes once and
    // the next content takes a new number.
    spriteNumber_ = -1;
}

void SpriteRef::SetText(const std::string& text) {
    TakeNumber();
    CallSetTextSprite(Api(), spriteNumber_, text);
}

void SpriteRef::SetPos(int32_t x, int32_t y) {
    if (Holds()) Api().SP_SetPos(spriteNumber_, x, y);
}

void SpriteRef::SetSurfaceArea(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (Holds()) Api().SP_SetSurfaceArea(spriteNumber_, x, y, width, height);
}

int32_t SpriteRef::GetPosX() const {
    return Holds() ? Api().SP_GetPosX(spriteNumber_) : 0;
}

int32_t SpriteRef::GetPosY() const {
    return Holds() ? Api().SP_GetPosY(spriteNumber_) : 0;
}

void SpriteRef::SetTransformMode(int32_t mode) {
    if (Holds()) Api().SP_SetSpriteTransformMode(spriteNumber_, mode);
}

void SpriteRef::SetTransformPos(const std::array<float, 24>& vertices) {
    // A local array goes to the engine, so a caller's stored vertices, such as a placed sprite's
    // Transform, stay as they are.
    float v[24];
    std::copy(vertices.begin(), vertices.end(), v);
    if (Holds()) CallSetSpriteTransformPos(Api(), spriteNumber_, v);
}

void SpriteRef::SetZ(int32_t z) {
    if (Holds()) Api().SP_SetZ(spriteNumber_, std::max(z, 1));
}

void SpriteRef::SetShow(bool show) {
    if (Holds()) Api().SP_SetShow(spriteNumber_, show);
}

void SpriteRef::SetAlpha(int32_t alpha) {
    // 300 is sent as 255 and -20 as 0.
    if (Holds()) Api().SP_SetBlendRate(spriteNumber_, std::clamp(alpha, 0, 255));
}

void SpriteRef::SetDrawFilter(int32_t method) {
    if (Holds()) Api().SP_SetDrawMethod(spriteNumber_, method);
}

void SpriteRef::SetAlphaClipperSpriteNumber(int32_t spriteNumber) {
    if (Holds()) Api().SP_SetAlphaClipperSpriteNumber(spriteNumber_, spriteNumber);
}

int32_t SpriteRef::GetWidth() const {
    return Holds() ? Api().SP_GetWidth(spriteNumber_) : 0;
}

int32_t SpriteRef::GetHeight() const {
    return Holds() ? Api().SP_GetHeight(spriteNumber_) : 0;
}

bool SpriteRef::IsPtIn(int32_t x, int32_t y, bool pixelDecide) const {
    if (!Holds()) return false;
    return pixelDecide ? Api().SP_IsPtIn(spriteNumber_, x, y) : Api().SP_IsPtInRect(spriteNumber_, x, y);
}

SpriteRef& SpriteRefList::Append() {
    // Each handle lives on the heap, so a reference given out stays valid when the vector grows;
    // RemoveLast and DeleteAll end it.
    handles_.push_back(std::make_unique<SpriteRef>(bindings_));
    return *handles_.back();
}

// Reaches the handles in the list now; one appended later does not get the value, so it has to be
// sent again.
void SpriteRefList::SetZ(int32_t z) {
    for (auto& handle : handles_)
        handle->SetZ(z);
}

void SpriteRefList::SetShow(bool show) {
    for (auto& handle : handles_)
        handle->SetShow(show);
}

void SpriteRefList::SetAlpha(int32_t alpha) {
    for (auto& handle : handles_)
        handle->SetAlpha(alpha);
}

void SpriteRefList::SetDrawFilter(int32_t method) {
    for (auto& handle : handles_)
        handle->SetDrawFilter(method);
}

void SpriteRefList::SetAlphaClipperSpriteNumber(int32_t spriteNumber) {
    for (auto& handle : handles_)
        handle->SetAlphaClipperSpriteNumber(spriteNumber);
}
