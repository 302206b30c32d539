// CCrossFadeD3D: two render targets of the view's size and their mix onto the screen by
// the vertex alpha.
#include "CrossFadeD3D.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>

namespace {

using Vertex = D3DScreenVertex;
// This code must match the layout of Vertex, since SetFVF announces it while the stride comes from
// sizeof(Vertex).
constexpr uint32_t kVertexFormat = D3DFVF_SCREENVERTEX;
// One strip of four corners per picture; the buffer holds two such quads, the old picture's first.
constexpr uint32_t kQuadVertices = 4;
constexpr uint32_t kOpaqueBlack = 0xFF000000u;

// Sets the states a quad depends on each time, so the result does not hang on what was drawn
// before. The first failing call ends it with false.
bool SetStates(IDirect3DDevice9& device, bool blended) {
    struct Render {
        D3DRENDERSTATETYPE state;
        uint32_t value;
    };
    // Unblended, the source replaces the target (ONE, ZERO). Blended, the result is source * a +
    // target * (1 - a), so a vertex alpha of 64 gives about a quarter of the new picture and three
    // quarters of the old.
    const Render renders[] = {
        {D3DRS_ZENABLE, 0},
        {D3DRS_ZWRITEENABLE, 0},
        {D3DRS_ALPHABLENDENABLE, blended ? 1u : 0u},
        {D3DRS_SRCBLEND, blended ? D3DBLEND_SRCALPHA : D3DBLEND_ONE},
        {D3DRS_DESTBLEND, blended ? D3DBLEND_INVSRCALPHA : D3DBLEND_ZERO},
        {D3DRS_BLENDOP, D3DBLENDOP_ADD},
    };
    for (const Render& render : renders)
        if (FAILED(device.SetRenderState(render.state, render.value))) return false;
    struct Stage {
        uint32_t stage;
        D3DTEXTURESTAGESTATETYPE state;
        uint32_t value;
    };
    // The picture's colour as it is, the vertex alpha as the mix.
    const Stage stages[] = {
        {0, D3DTSS_COLOROP, D3DTOP_SELECTARG1}, {0, D3DTSS_COLORARG1, D3DTA_TEXTURE},
        {0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2}, {0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
        {1, D3DTSS_COLOROP, D3DTOP_DISABLE},    {1, D3DTSS_ALPHAOP, D3DTOP_DISABLE},
    };
    for (const Stage& stage : stages)
        if (FAILED(device.SetTextureStageState(stage.stage, stage.state, stage.value))) return false;
    // The quads match the pictures pixel for pixel, so point sampling takes each texel unchanged,
    // and clamping keeps the opposite edge from showing at the border.
    const std::pair<D3DSAMPLERSTATETYPE, uint32_t> samplers[] = {
        {D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP}, {D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP},
        {D3DSAMP_MAGFILTER, D3DTEXF_POINT},    {D3DSAMP_MINFILTER, D3DTEXF_POINT},
        {D3DSAMP_MIPFILTER, D3DTEXF_NONE},
    };
    for (const auto& [state, value] : samplers)
        if (FAILED(device.SetSamplerState(0, state, value))) return false;
    return true;
}

// What the engine's own drawing leaves behind, so that it finds the device as it left it.
bool RestoreStates(IDirect3DDevice9& device) {
    // Unbinding the texture matters for the next frame: a picture should not be bound for sampling
    // while it is drawn into as a render target.
    return SUCCEEDED(device.SetRenderState(D3DRS_ALPHABLENDENABLE, 0)) &&
           SUCCEEDED(device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE)) &&
           SUCCEEDED(device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO)) &&
           SUCCEEDED(device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE)) &&
           SUCCEEDED(device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE)) &&
           SUCCEEDED(device.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE)) &&
           SUCCEEDED(device.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT)) &&
           SUCCEEDED(device.SetTexture(0, nullptr));
}

// The pointer is cleared as well, so dropping twice is harmless.
template <class Interface> void Drop(Interface*& pointer) {
    if (pointer) pointer->Release();
    pointer = nullptr;
}

} // namespace

CCrossFadeD3D::~CCrossFadeD3D() {
    ReleaseResources();
}

void CCrossFadeD3D::SetDevice(IDirect3DDevice9* device) {
    // Resources belong to the device that made them. Setting the same device keeps them; a new one
    // gets its own only from Prepare or OnResetDevice.
    if (device != device_) ReleaseResources();
    device_ = device;
}

bool CCrossFadeD3D::Prepare(int32_t width, int32_t height, int32_t) {
    ReleaseResources();
    running_ = false;
    // The size is stored even when no device is set, so OnResetDevice can create the resources
    // later. A bad size is stored as 0, which stands for not prepared.
    width_ = width;
    height_ = height;
    if (width <= 0 || height <= 0) {
        width_ = height_ = 0;
        return false;
    }
    return CreateResources();
}

// All or nothing: any failure drops what was already made, so a non-null scene_ tells Begin that
// the whole set exists.
bool CCrossFadeD3D::CreateResources() {
    if (!device_ || width_ <= 0) return false;
    for (IDirect3DTexture9** target : {&scene_, &backScene_})
        if (FAILED(device_->CreateTexture(uint32_t(width_), uint32_t(height_), 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                          D3DPOOL_DEFAULT, target, nullptr)) ||
            !*target) {
            ReleaseResources();
            return false;
        }
    if (FAILED(device_->CreateVertexBuffer(2 * kQuadVertices * sizeof(Vertex), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                           kVertexFormat, D3DPOOL_DEFAULT, &quads_, nullptr)) ||
        !quads_) {
        ReleaseResources();
        return false;
    }
    return true;
}

void CCrossFadeD3D::ReleaseResources() {
    Drop(formerTarget_);
    Drop(scene_);
    Drop(backScene_);
    Drop(quads_);
}

// The effect's number only names its look, and every number looks the same here; a
// Begin while running starts the transition again.
bool CCrossFadeD3D::Begin(int32_t) {
    if (!scene_) return false;
    running_ = true;
    // A Present before the first Update then shows the old picture alone.
    rate_ = 0.0f;
    return true;
}

bool CCrossFadeD3D::End() {
    running_ = false;
    return true;
}

void CCrossFadeD3D::Update(float rate) {
    // Only the rate is kept here; drawing waits for Present. NaN counts as 0, and 1.5 becomes 1.
    rate_ = std::isnan(rate) ? 0.0f : std::fmin(std::fmax(rate, 0.0f), 1.0f);
}

// Redirects drawing into a picture until EndTarget. formerTarget_ holds the target to go back to
// and also marks a pass as open, so a second begin fails before it can overwrite the saved target.
bool CCrossFadeD3D::BeginTarget(IDirect3DTexture9* target) {
    if (!device_ || !target || formerTarget_) return false;
    IDirect3DSurface9* level = nullptr;
    // GetRenderTarget gives a reference that is ours, so it has to be dropped if the level cannot
    // be had.
    if (FAILED(device_->GetRenderTarget(0, &formerTarget_)) || FAILED(target->GetSurfaceLevel(0, &level))) {
        Drop(formerTarget_);
        return false;
    }
    const bool set = SUCCEEDED(device_->SetRenderTarget(0, level));
    // The device holds its own reference to the target it draws into, so this one can go at once.
    level->Release();
    if (!set) {
        Drop(formerTarget_);
        return false;
    }
    return SUCCEEDED(device_->Clear(0, nullptr, D3DCLEAR_TARGET, kOpaqueBlack, 1.0f, 0));
}

bool CCrossFadeD3D::EndTarget() {
    if (!device_ || !formerTarget_) return false;
    const bool set = SUCCEEDED(device_->SetRenderTarget(0, formerTarget_));
    // Dropped even if the switch back failed, so the next pass can begin.
    Drop(formerTarget_);
    return set;
}

// Both pictures share formerTarget_, so this pass must be ended before BeginBackScene, and the
// other way round.
bool CCrossFadeD3D::BeginScene() {
    return BeginTarget(scene_);
}
bool CCrossFadeD3D::EndScene() {
    return EndTarget();
}
bool CCrossFadeD3D::BeginBackScene() {
    return BeginTarget(backScene_);
}
bool CCrossFadeD3D::EndBackScene() {
    return EndTarget();
}

// firstVertex picks the quad in the shared buffer, 0 or 4, and its four corners make the strip's
// two triangles.
bool CCrossFadeD3D::DrawPicture(IDirect3DTexture9* picture, int32_t firstVertex, bool blended) {
    return SetStates(*device_, blended) && SUCCEEDED(device_->SetTexture(0, picture)) &&
           SUCCEEDED(device_->SetFVF(kVertexFormat)) &&
           SUCCEEDED(device_->SetStreamSource(0, quads_, 0, sizeof(Vertex))) &&
           SUCCEEDED(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, uint32_t(firstVertex), 2));
}

// The old picture as it is, then the new one over it at the rate.
bool CCrossFadeD3D::Present() {
    if (!device_ || !scene_ || !backScene_ || !quads_) return false;
    void* bytes = nullptr;
    // Size 0 locks the whole buffer. Discarding suits it, as all eight vertices are written anew
    // each time.
    if (FAILED(quads_->Lock(0, 0, &bytes, D3DLOCK_DISCARD)) || !bytes) return false;
    // Rate 0.25 gives 63.75, rounded to 64.
    const uint32_t alpha = static_cast<uint32_t>(std::lround(rate_ * 255.0f));
    // Direct3D 9 puts pixel centres at whole coordinates, so the quad is moved by half a pixel to
    // line texels up with pixels: a width of 640 runs from -0.5 to 639.5.
    const float right = static_cast<float>(width_) - 0.5f;
    const float bottom = static_cast<float>(height_) - 0.5f;
    Vertex vertices[2 * kQuadVertices];
    for (uint32_t quad = 0; quad < 2; ++quad) {
        // Alpha is the top byte: the old picture gets 0xFFFFFFFF, the new one at alpha 64 gets
        // 0x40FFFFFF.
        const uint32_t diffuse = (quad == 0 ? 0xFFu : alpha) << 24 | 0xFFFFFFu;
        Vertex* corner = vertices + quad * kQuadVertices;
        corner[0] = {-0.5f, -0.5f, 0.5f, 1.0f, diffuse, 0.0f, 0.0f};
        corner[1] = {right, -0.5f, 0.5f, 1.0f, diffuse, 1.0f, 0.0f};
        corner[2] = {-0.5f, bottom, 0.5f, 1.0f, diffuse, 0.0f, 1.0f};
        corner[3] = {right, bottom, 0.5f, 1.0f, diffuse, 1.0f, 1.0f};
    }
    std::memcpy(bytes, vertices, sizeof vertices);
    if (FAILED(quads_->Unlock())) return false;
    // The order matters: the new picture blends with what the old one has just put on the target.
    return DrawPicture(backScene_, 0, false) && DrawPicture(scene_, kQuadVertices, true) && RestoreStates(*device_);
}

// The render targets and the buffer live in the device's own memory and go with it; the
// device set before is not used again until the next SetDevice.
bool CCrossFadeD3D::OnLostDevice() {
    // width_ and height_ stay, as OnResetDevice needs them to build the same set again.
    ReleaseResources();
    device_ = nullptr;
    return true;
}

bool CCrossFadeD3D::OnResetDevice() {
    // Nothing was prepared, so there is nothing to rebuild and that counts as success. Otherwise
    // SetDevice must come first after a loss, since CreateResources fails without a device.
    if (width_ <= 0) return true;
    return CreateResources();
}
