// The device: state kept as set, resources made, drawing, copies and presentation.
#include "Device.h"

#include "Caps.h"
#include "GlContext.h"
#include "GlFunctions.h"
#include "PixelShader.h"
#include "Surface.h"
#include "Texture.h"
#include "VertexBuffer.h"
#include "WindowBackend.h"

#include <algorithm>
#include <new>

namespace cinderfall {

namespace {

// Where a vertex's parts lie; -1 for a part it does not have.
struct VertexLayout {
    // Starts at 16 because a pre-transformed position, four floats, comes first in every vertex
    // accepted here.
    uint32_t size = 16;
    int32_t diffuse = -1;
    int32_t texcoord = -1;
};

// Only pre-transformed vertices can be drawn: the device has no transforms.
bool LayoutOf(uint32_t fvf, VertexLayout& layout) {
    // A format with any other bit is refused, since an unknown part would shift the offsets of
    // those after it.
    constexpr uint32_t known = D3DFVF_XYZRHW | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;
    if ((fvf & ~known) || !(fvf & D3DFVF_XYZRHW)) return false;
    layout = VertexLayout{};
    // Parts are added in the fixed order in which D3D stores them. A normal only takes up room and
    // gets no offset of its own. Position, diffuse and texture coordinate give offsets 16 and 20
    // and a size of 28; with a normal these become 28, 32 and 40.
    if (fvf & D3DFVF_NORMAL) layout.size += 12;
    if (fvf & D3DFVF_DIFFUSE) {
        layout.diffuse = static_cast<int32_t>(layout.size);
        layout.size += 4;
    }
    if (fvf & D3DFVF_TEX1) {
        layout.texcoord = static_cast<int32_t>(layout.size);
        layout.size += 8;
    }
    return true;
}

GLenum BlendFactor(uint32_t blend) {
    switch (blend) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    // D3DBLEND_ONE arrives here too. SetRenderState has already refused factors outside the
    // accepted range, so this is not a silent fallback for bad values.
    default: return GL_ONE;
    }
}

bool IsRenderStateValue(D3DRENDERSTATETYPE state, uint32_t value) {
    switch (state) {
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND: return value >= D3DBLEND_ZERO && value <= D3DBLEND_INVDESTCOLOR;
    // Addition is the only blend operation accepted, which is why ApplyRenderStates can set
    // GL_FUNC_ADD without looking at the stored state.
    case D3DRS_BLENDOP: return value == D3DBLENDOP_ADD;
    default: return true;
    }
}

bool IsSamplerStateValue(D3DSAMPLERSTATETYPE type, uint32_t value) {
    switch (type) {
    case D3DSAMP_ADDRESSU:
    case D3DSAMP_ADDRESSV: return value == D3DTADDRESS_WRAP || value == D3DTADDRESS_CLAMP;
    case D3DSAMP_MAGFILTER:
    case D3DSAMP_MINFILTER:
    case D3DSAMP_MIPFILTER: return value <= D3DTEXF_LINEAR;
    default: return true;
    }
}

bool IsStageStateValue(D3DTEXTURESTAGESTATETYPE type, uint32_t value) {
    if (type == D3DTSS_COLOROP || type == D3DTSS_ALPHAOP)
        return value >= D3DTOP_DISABLE && value <= D3DTOP_BLENDCURRENTALPHA;
    // The replicate flag is taken off before the range test, so it may accompany any accepted
    // argument. Other modifier bits stay in the value and push it over the limit.
    return (value & ~D3DTA_ALPHAREPLICATE) <= D3DTA_TFACTOR;
}

// D3DCOLOR holds alpha in the top byte, then red, green and blue, while GL wants red first.
// 0x80FF4000 becomes about 1.0, 0.25, 0.0, 0.5.
void ToFloats(D3DCOLOR color, float (&rgba)[4]) {
    rgba[0] = static_cast<float>(color >> 16 & 0xFF) / 255.0f;
    rgba[1] = static_cast<float>(color >> 8 & 0xFF) / 255.0f;
    rgba[2] = static_cast<float>(color & 0xFF) / 255.0f;
    rgba[3] = static_cast<float>(color >> 24 & 0xFF) / 255.0f;
}

template <class Object> void Hold(Object*& slot, Object* object) {
    // The new reference is taken before the old one is dropped. When the same object is set again
    // and the slot holds its last reference, the opposite order would destroy it before it is
    // stored.
    if (object) object->AddRef();
    if (slot) slot->Release();
    slot = object;
}

template <class Object> void Drop(Object*& slot) { Hold(slot, static_cast<Object*>(nullptr)); }

Surface* AsSurface(IDirect3DSurface9* surface) { return static_cast<Surface*>(surface); }
Texture* AsTexture(IDirect3DTexture9* texture) { return static_cast<Texture*>(texture); }

} // namespace

HRESULT Device::Create(platform::WindowBackend* window, D3DPRESENT_PARAMETERS& parameters, Device** device) {
    *device = nullptr;
    if (!window || !AcquireGl()) return D3DERR_CALLFAILED;
    const platform::WindowRect client = window->GetPlacement();
    // The caller's parameters are filled in place, so it can read back the size chosen. Only a
    // zero dimension is replaced, and each is treated separately: 0 by 600 in a client area of 800
    // by 500 gives 800 by 600.
    if (parameters.BackBufferWidth == 0 && client.width > 0) parameters.BackBufferWidth = client.width;
    if (parameters.BackBufferHeight == 0 && client.height > 0) parameters.BackBufferHeight = client.height;
    const D3DFORMAT format = parameters.BackBufferFormat;
    const uint32_t samples = parameters.MultiSampleType;
    // The back buffer format is only checked, not used: the surface below is made as
    // D3DFMT_X8R8G8B8 whichever colour format was asked for.
    if ((format != D3DFMT_UNKNOWN && !IsColorFormat(format)) || !CanMultisample(samples) ||
        (parameters.EnableAutoDepthStencil && parameters.AutoDepthStencilFormat != D3DFMT_D16))
        return D3DERR_CALLFAILED;

    Device* made = new (std::nothrow) Device;
    if (!made) return D3DERR_CALLFAILED;
    made->window_ = window;
    // Only the immediate interval presents without waiting for the vertical blank.
    made->waitsForVsync_ = parameters.PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE;
    window->SetVsync(made->waitsForVsync_);
    const uint32_t width = parameters.BackBufferWidth, height = parameters.BackBufferHeight;
    // The depth surface gets the same size and sample count as the back buffer, because BindTarget
    // attaches it only when the counts agree and it is at least as large as the target.
    if (FAILED(Surface::CreateRenderbuffer(width, height, D3DFMT_X8R8G8B8, samples, &made->backBuffer_)) ||
        (parameters.EnableAutoDepthStencil &&
         FAILED(Surface::CreateRenderbuffer(width, height, D3DFMT_D16, samples, &made->depthStencil_)))) {
        // Destroys the half-made device. Its destructor drops whichever surface was made and
        // switches vertical sync off again if it was switched on above.
        made->Release();
        return D3DERR_CALLFAILED;
    }
    // The back buffer now has two references, one per slot. Setting another render target drops
    // only the second, so Present still has its picture to read.
    Hold(made->renderTarget_, made->backBuffer_);

    // A value's position in this table is the number of its state, so the order has to match the
    // state enumeration. Depth testing starts enabled only when a depth surface was requested.
    const uint32_t renderDefaults[kRenderStateCount] = {
        parameters.EnableAutoDepthStencil ? 1u : 0u, 1, 0, D3DBLEND_ONE, D3DBLEND_ZERO, D3DBLENDOP_ADD, 0xFFFFFFFF, 1};
    std::copy(std::begin(renderDefaults), std::end(renderDefaults), made->renderStates_);
    for (uint32_t stage = 0; stage < kStageCount; ++stage) {
        const uint32_t samplerDefaults[kSamplerStateCount] = {D3DTADDRESS_WRAP, D3DTADDRESS_WRAP, D3DTEXF_POINT,
                                                              D3DTEXF_POINT,    D3DTEXF_NONE,     1};
        std::copy(std::begin(samplerDefaults), std::end(samplerDefaults), made->samplerStates_[stage]);
        const bool first = stage == 0;
        // These are D3D's own starting values: stage 0 multiplies the texture with the current
        // colour and takes alpha from the texture, and the later stages are disabled.
        const uint32_t stageDefaults[kStageStateCount] = {
            first ? D3DTOP_MODULATE : D3DTOP_DISABLE,   D3DTA_TEXTURE, D3DTA_CURRENT,
            first ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT};
        std::copy(std::begin(stageDefaults), std::end(stageDefaults), made->stageStates_[stage]);
    }

    // Nothing from here on returns a failure, so these GL objects are made only for a device that
    // is handed out.
    gl.GenVertexArrays(1, &made->vertexArray_);
    gl.GenFramebuffers(1, &made->drawFramebuffer_);
    gl.GenFramebuffers(1, &made->readFramebuffer_);
    gl.GenFramebuffers(1, &made->copyFramebuffer_);
    gl.GenFramebuffers(1, &made->resolveFramebuffer_);
    gl.GenFramebuffers(1, &made->scaleFramebuffer_);
    gl.GenSamplers(kStageCount, made->samplers_);
    const uint32_t white = 0xFFFFFFFF;
    gl.GenTextures(1, &made->white_);
    gl.BindTexture(GL_TEXTURE_2D, made->white_);
    // Limits the texture to its one level. Otherwise GL would treat it as incomplete under its
    // default mipmapped filter.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &white);
    *device = made;
    return D3D_OK;
}

Device::~Device() {
    // Vertical sync is a setting of the window, which outlives the device, so it is undone here.
    if (waitsForVsync_ && window_) window_->SetVsync(false);
    for (Texture*& texture : textures_) Drop(texture);
    Drop(shader_);
    Drop(stream_);
    Drop(renderTarget_);
    Drop(depthStencil_);
    Drop(backBuffer_);
    // Without a current GL context the names below cannot be deleted, but the references above are
    // dropped in either case.
    if (!AcquireGl()) return;
    const GLuint framebuffers[] = {drawFramebuffer_, readFramebuffer_, copyFramebuffer_, resolveFramebuffer_,
                                   scaleFramebuffer_};
    gl.DeleteFramebuffers(5, framebuffers);
    // Either name is still 0 when PrepareScratch never needed it, and GL ignores 0 in a delete.
    const GLuint renderbuffers[] = {resolved_, scaled_};
    gl.DeleteRenderbuffers(2, renderbuffers);
    gl.DeleteSamplers(kStageCount, samplers_);
    gl.DeleteTextures(1, &white_);
    gl.DeleteVertexArrays(1, &vertexArray_);
}

HRESULT Device::TestCooperativeLevel() { return loss_.Level(); }

HRESULT Device::GetDeviceCaps(D3DCAPS9* caps) { return FillCaps(caps); }

HRESULT Device::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, D3DFORMAT format,
                              D3DPOOL pool, IDirect3DTexture9** texture, void* sharedHandle) {
    if (!texture || sharedHandle) return D3DERR_CALLFAILED;
    // Starts null, so a failed Create that leaves it untouched hands null to the caller along with
    // the error.
    Texture* made = nullptr;
    const HRESULT result = Texture::Create(width, height, levels, usage, format, pool, &made);
    *texture = made;
    return result;
}

HRESULT Device::CreateRenderTarget(uint32_t width, uint32_t height, D3DFORMAT format,
                                   D3DMULTISAMPLE_TYPE multiSample, uint32_t multiSampleQuality, int32_t lockable,
                                   IDirect3DSurface9** surface, void* sharedHandle) {
    // Quality and lockability are accepted without effect. Unlike the back buffer, the surface
    // keeps the colour format asked for.
    if (!surface || sharedHandle || !IsColorFormat(format) || !CanMultisample(multiSample)) return D3DERR_CALLFAILED;
    Surface* made = nullptr;
    const HRESULT result = Surface::CreateRenderbuffer(width, height, format, multiSample, &made);
    *surface = made;
    return result;
}

HRESULT Device::CreateDepthStencilSurface(uint32_t width, uint32_t height, D3DFORMAT format,
                                          D3DMULTISAMPLE_TYPE multiSample, uint32_t multiSampleQuality,
                                          int32_t discard, IDirect3DSurface9** surface, void* sharedHandle) {
    if (!surface || sharedHandle || format != D3DFMT_D16 || !CanMultisample(multiSample)) return D3DERR_CALLFAILED;
    Surface* made = nullptr;
    const HRESULT result = Surface::CreateRenderbuffer(width, height, format, multiSample, &made);
    *surface = made;
    return result;
}

HRESULT Device::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool,
                                   IDirect3DVertexBuffer9** buffer, void* sharedHandle) {
    if (!buffer || sharedHandle) return D3DERR_CALLFAILED;
    VertexBuffer* made = nullptr;
    const HRESULT result = VertexBuffer::Create(length, usage, fvf, pool, &made);
    *buffer = made;
    return result;
}

HRESULT Device::CreatePixelShader(const char* source, uint32_t length, IDirect3DPixelShader9** shader) {
    if (!shader) return D3DERR_CALLFAILED;
    PixelShader* made = nullptr;
    const HRESULT result = PixelShader::Create(source, length, &made);
    *shader = made;
    return result;
}

HRESULT Device::GetRenderTarget(uint32_t index, IDirect3DSurface9** surface) {
    if (!surface) return D3DERR_CALLFAILED;
    *surface = nullptr;
    if (index != 0 || !renderTarget_) return D3DERR_CALLFAILED;
    // The caller gets its own reference and must release it, even though the device also holds the
    // surface.
    renderTarget_->AddRef();
    *surface = renderTarget_;
    return D3D_OK;
}

HRESULT Device::SetRenderTarget(uint32_t index, IDirect3DSurface9* surface) {
    if (index != 0 || !surface || !AsSurface(surface)->IsRenderTarget()) return D3DERR_CALLFAILED;
    Hold(renderTarget_, AsSurface(surface));
    // Attaching is put off until the next BindTarget, so several target changes in a row cost one
    // attachment and one completeness check.
    targetChanged_ = true;
    return D3D_OK;
}

HRESULT Device::GetDepthStencilSurface(IDirect3DSurface9** surface) {
    if (!surface) return D3DERR_CALLFAILED;
    *surface = nullptr;
    if (!depthStencil_) return D3DERR_CALLFAILED;
    depthStencil_->AddRef();
    *surface = depthStencil_;
    return D3D_OK;
}

HRESULT Device::SetDepthStencilSurface(IDirect3DSurface9* surface) {
    // Null is allowed and takes the depth surface away; BindTarget then detaches it and drawing
    // goes on without depth.
    if (surface && !AsSurface(surface)->IsDepth()) return D3DERR_CALLFAILED;
    Hold(depthStencil_, AsSurface(surface));
    targetChanged_ = true;
    return D3D_OK;
}

HRESULT Device::StretchRect(IDirect3DSurface9* source, const D3DRECT* sourceRect, IDirect3DSurface9* dest,
                            const D3DRECT* destRect, D3DTEXTUREFILTERTYPE filter) {
    Surface* from = AsSurface(source);
    Surface* to = AsSurface(dest);
    D3DRECT s, d;
    // The destination must be single-sampled, because this blit is also how a multisampled picture
    // is resolved. A surface cannot be copied onto itself.
    if (!from || !to || from == to || !from->HasColorImage() || !to->IsRenderTarget() || to->Samples() > 0 ||
        filter > D3DTEXF_LINEAR || !ResolveRect(sourceRect, from->Width(), from->Height(), s) ||
        !ResolveRect(destRect, to->Width(), to->Height(), d))
        return D3DERR_CALLFAILED;
    const bool sameSize = s.right - s.left == d.right - d.left && s.bottom - s.top == d.bottom - d.top;
    // GL resolves samples only between rectangles of equal size, so a multisampled source cannot
    // be scaled in the same step.
    if (from->Samples() > 0 && !sameSize) return D3DERR_CALLFAILED;
    // On a lost device the copy is skipped but reported as done, as with clears and draws.
    // Arguments are checked first, so bad calls fail whether or not the device is lost.
    if (loss_.IsLost()) return D3D_OK;
    if (!AcquireGl()) return D3DERR_CALLFAILED;
    // Separate framebuffers serve copies, so the attachments of drawFramebuffer_ stay as
    // BindTarget left them and need no renewal at the next draw.
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer_);
    from->Attach(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, copyFramebuffer_);
    to->Attach(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0);
    // The scissor test also clips blits, so one left enabled would cut the copy.
    gl.Disable(GL_SCISSOR_TEST);
    const GLenum glFilter = filter == D3DTEXF_LINEAR && from->Samples() == 0 ? GL_LINEAR : GL_NEAREST;
    gl.BlitFramebuffer(s.left, s.top, s.right, s.bottom, d.left, d.top, d.right, d.bottom, GL_COLOR_BUFFER_BIT,
                       glFilter);
    return D3D_OK;
}

HRESULT Device::UpdateTexture(IDirect3DTexture9* source, IDirect3DTexture9* dest) {
    Texture* from = AsTexture(source);
    Texture* to = AsTexture(dest);
    // The copy goes one way, from system memory to the default pool, and needs equal sizes because
    // whole rows are uploaded without scaling.
    if (!from || !to || from->Pool() != D3DPOOL_SYSTEMMEM || to->Pool() != D3DPOOL_DEFAULT ||
        from->Width() != to->Width() || from->Height() != to->Height())
        return D3DERR_CALLFAILED;
    to->UploadRows(from->Texels().data(), 0, from->Height());
    return D3D_OK;
}

HRESULT Device::GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* dest) {
    Surface* from = AsSurface(renderTarget);
    Surface* to = AsSurface(dest);
    // ReadPixels cannot read a multisampled framebuffer, so such a target has to be resolved with
    // StretchRect first. The destination must belong to a system-memory texture, whose texels are
    // written directly.
    if (!from || !to || !from->HasColorImage() || from->Samples() > 0 || !to->Owner() ||
        to->Owner()->Pool() != D3DPOOL_SYSTEMMEM || from->Width() != to->Width() || from->Height() != to->Height())
        return D3DERR_CALLFAILED;
    // The caller would use pixels that were not read, so a lost device is reported here instead of
    // being passed over as in the drawing calls.
    if (loss_.IsLost()) return D3DERR_DEVICELOST;
    if (!AcquireGl()) return D3DERR_CALLFAILED;
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer_);
    from->Attach(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0);
    // Pack settings are global GL state. These give rows without gaps, as four-byte pixels already
    // meet the alignment.
    gl.PixelStorei(GL_PACK_ROW_LENGTH, 0);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
    gl.ReadPixels(0, 0, from->Width(), from->Height(), GL_BGRA, GL_UNSIGNED_BYTE, to->Owner()->Texels().data());
    return D3D_OK;
}

HRESULT Device::Clear(uint32_t count, const D3DRECT* rects, uint32_t flags, D3DCOLOR color, float z,
                      uint32_t stencil) {
    // A count and a rectangle list must come together: zero with a list fails, and so does a count
    // with a null list.
    if ((count > 0) != (rects != nullptr) ||
        (flags & ~(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)))
        return D3DERR_CALLFAILED;
    if (loss_.IsLost()) return D3D_OK;
    if (!AcquireGl() || !BindTarget()) return D3DERR_CALLFAILED;
    // A D16 surface has no stencil to clear.
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) mask |= GL_COLOR_BUFFER_BIT;
    // depthAttached_ is brought up to date by BindTarget, so this must come after it. With no
    // depth attached the flag is ignored, and a call left with nothing to clear succeeds.
    if ((flags & D3DCLEAR_ZBUFFER) && depthAttached_) mask |= GL_DEPTH_BUFFER_BIT;
    if (!mask) return D3D_OK;
    float rgba[4];
    ToFloats(color, rgba);
    // GL clears obey the write masks, and an earlier draw may have left depth writes off, so both
    // masks are opened first.
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.DepthMask(GL_TRUE);
    gl.ClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
    gl.ClearDepth(z);
    if (count == 0) {
        gl.Disable(GL_SCISSOR_TEST);
        gl.Clear(mask);
        return D3D_OK;
    }
    const D3DRECT whole{0, 0, static_cast<int32_t>(renderTarget_->Width()),
                        static_cast<int32_t>(renderTarget_->Height())};
    gl.Enable(GL_SCISSOR_TEST);
    for (uint32_t i = 0; i < count; ++i) {
        // Rectangles are cut to the target. On 640 by 480, left -10, top 20, right 700, bottom 100
        // becomes 0, 20, 640, 100, a scissor box of 640 by 80.
        const D3DRECT r{std::max(rects[i].left, whole.left), std::max(rects[i].top, whole.top),
                        std::min(rects[i].right, whole.right), std::min(rects[i].bottom, whole.bottom)};
        // An empty or inverted rectangle is passed over; GL would reject a negative scissor size.
        if (r.left >= r.right || r.top >= r.bottom) continue;
        gl.Scissor(r.left, r.top, r.right - r.left, r.bottom - r.top);
        gl.Clear(mask);
    }
    gl.Disable(GL_SCISSOR_TEST);
    return D3D_OK;
}

HRESULT Device::BeginScene() {
    // Scenes do not nest. DrawPrimitive requires an open one, while Clear and StretchRect work
    // outside it too.
    if (inScene_) return D3DERR_CALLFAILED;
    inScene_ = true;
    return D3D_OK;
}

HRESULT Device::EndScene() {
    if (!inScene_) return D3DERR_CALLFAILED;
    inScene_ = false;
    return D3D_OK;
}

HRESULT Device::Present(const D3DRECT* sourceRect, const D3DRECT* destRect, void* destWindow,
                        const void* dirtyRegion) {
    if (sourceRect || destRect || destWindow || dirtyRegion) return D3DERR_CALLFAILED;
    if (loss_.IsLost()) return D3DERR_DEVICELOST;
    if (!AcquireGl()) return D3DERR_CALLFAILED;
    const platform::WindowRect client = window_->GetPlacement();
    // A minimized or zero-sized window gets no picture, yet the call succeeds and is counted.
    if (client.width > 0 && client.height > 0 && !window_->IsMinimized()) {
        const uint32_t width = client.width, height = client.height;
        // frame_ is a member so that its storage is reused from one frame to the next. Rows are
        // tightly packed: a width of 1280 gives a stride of 5120 bytes.
        ReadPicture(*backBuffer_, width, height, frame_);
        const platform::FrameSource picture{frame_.data(), static_cast<int32_t>(width * 4), client.width,
                                            client.height};
        // A failed window present returns before the count below, so it does not count as a
        // present.
        if (!window_->Present(picture, platform::WindowRect{0, 0, client.width, client.height}, 0, 0))
            return D3DERR_CALLFAILED;
    }
    loss_.CountPresent();
    return D3D_OK;
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) {
    // The state is checked before it is used as an index. Accepted values are only stored and
    // reach GL at the next draw.
    if (state >= kRenderStateCount || !IsRenderStateValue(state, value)) return D3DERR_CALLFAILED;
    renderStates_[state] = value;
    return D3D_OK;
}

HRESULT Device::SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) {
    if (sampler >= kStageCount || type >= kSamplerStateCount || !IsSamplerStateValue(type, value))
        return D3DERR_CALLFAILED;
    samplerStates_[sampler][type] = value;
    return D3D_OK;
}

HRESULT Device::SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value) {
    if (stage >= kStageCount || type >= kStageStateCount || !IsStageStateValue(type, value))
        return D3DERR_CALLFAILED;
    stageStates_[stage][type] = value;
    return D3D_OK;
}

HRESULT Device::SetTexture(uint32_t stage, IDirect3DTexture9* texture) {
    // System-memory textures serve only as copy sources or read-back destinations and cannot be
    // drawn with. Null is accepted and empties the stage.
    if (stage >= kStageCount || (texture && AsTexture(texture)->Pool() == D3DPOOL_SYSTEMMEM))
        return D3DERR_CALLFAILED;
    Hold(textures_[stage], AsTexture(texture));
    return D3D_OK;
}

HRESULT Device::SetPixelShader(IDirect3DPixelShader9* shader) {
    // Null returns drawing to the program generated from the texture stage states.
    Hold(shader_, static_cast<PixelShader*>(shader));
    return D3D_OK;
}

HRESULT Device::SetPixelShaderConstantF(uint32_t startRegister, const float* data, uint32_t count) {
    // Testing startRegister first keeps the subtraction from wrapping, and comparing count with
    // the room left avoids a sum that could overflow.
    if (!data || startRegister >= kShaderConstantCount || count > kShaderConstantCount - startRegister)
        return D3DERR_CALLFAILED;
    // A register is four floats, so count 2 from register 3 copies eight floats into registers 3
    // and 4.
    std::copy(data, data + count * 4, &constants_[startRegister][0]);
    return D3D_OK;
}

HRESULT Device::SetFVF(uint32_t fvf) {
    // Any format is accepted here; DrawPrimitive refuses one that LayoutOf cannot lay out.
    fvf_ = fvf;
    return D3D_OK;
}

HRESULT Device::SetStreamSource(uint32_t stream, IDirect3DVertexBuffer9* buffer, uint32_t offset, uint32_t stride) {
    if (stream != 0) return D3DERR_CALLFAILED;
    Hold(stream_, static_cast<VertexBuffer*>(buffer));
    streamOffset_ = offset;
    streamStride_ = stride;
    return D3D_OK;
}

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t start, uint32_t count) {
    VertexLayout layout;
    // The stride may exceed the vertex size, leaving unused bytes between vertices, but a smaller
    // one would make neighbouring vertices overlap.
    if (type != D3DPT_TRIANGLESTRIP || count == 0 || !inScene_ || !stream_ || stream_->IsLocked() ||
        !LayoutOf(fvf_, layout) || streamStride_ < layout.size)
        return D3DERR_CALLFAILED;
    // A strip of n triangles uses n + 2 vertices. Two triangles from vertex 0 at stride 28 read 4
    // * 28 = 112 bytes, which a 112-byte buffer just holds.
    const uint64_t vertices = uint64_t{count} + 2;
    if (streamOffset_ + (start + vertices) * streamStride_ > stream_->Length()) return D3DERR_CALLFAILED;
    if (loss_.IsLost()) return D3D_OK;
    if (!AcquireGl() || !BindTarget()) return D3DERR_CALLFAILED;
    // A set pixel shader takes precedence over the stage states. Otherwise the program is looked
    // up by a key made from those states and may be null.
    const Program* program = shader_ ? &shader_->GetProgram() : programs_.Get(MakeStageKey(stageStates_));
    if (!program) return D3DERR_CALLFAILED;

    ApplyRenderStates();
    // Must come before the uniforms, which GL writes into the program in use.
    gl.UseProgram(program->name);
    gl.Uniform2f(program->targetSize, static_cast<float>(renderTarget_->Width()),
                 static_cast<float>(renderTarget_->Height()));
    // A negative location means the program does not use this uniform, so the upload is skipped.
    if (program->textureFactor >= 0) {
        float factor[4];
        ToFloats(renderStates_[D3DRS_TEXTUREFACTOR], factor);
        gl.Uniform4fv(program->textureFactor, 1, factor);
    }
    // GL keeps uniforms per program, while D3D constants belong to the device. The whole set is
    // therefore sent at each draw, so a change of shader does not bring back old values.
    if (program->constants >= 0) gl.Uniform4fv(program->constants, kShaderConstantCount, &constants_[0][0]);
    BindTextures(*program);

    gl.BindVertexArray(vertexArray_);
    gl.BindBuffer(GL_ARRAY_BUFFER, stream_->Name());
    // With a buffer bound, GL takes the attribute pointer as a byte offset into it, so the stream
    // offset is added to the part's own offset.
    const auto at = [this](int32_t offset) { return reinterpret_cast<const void*>(uintptr_t{streamOffset_} + offset); };
    const GLsizei stride = static_cast<GLsizei>(streamStride_);
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, at(0));
    // Missing parts read as D3D's defaults: a white diffuse colour, texture coordinate 0, 0.
    if (layout.diffuse >= 0) {
        gl.EnableVertexAttribArray(1);
        // GL_BGRA matches the byte order of a D3DCOLOR in little-endian memory, and normalizing
        // maps 0..255 to 0..1.
        gl.VertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(layout.diffuse));
    } else {
        gl.DisableVertexAttribArray(1);
        gl.VertexAttrib4f(1, 1.0f, 1.0f, 1.0f, 1.0f);
    }
    if (layout.texcoord >= 0) {
        gl.EnableVertexAttribArray(2);
        gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, at(layout.texcoord));
    } else {
        gl.DisableVertexAttribArray(2);
        gl.VertexAttrib4f(2, 0.0f, 0.0f, 0.0f, 1.0f);
    }
    gl.DrawArrays(GL_TRIANGLE_STRIP, static_cast<GLint>(start), static_cast<GLsizei>(vertices));
    return D3D_OK;
}

bool Device::BindTarget() {
    if (!renderTarget_) return false;
    // Bound on every call, because copies and presentation leave other framebuffers bound for
    // drawing.
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFramebuffer_);
    if (targetChanged_) {
        renderTarget_->Attach(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0);
        // A depth surface smaller than the target or of another sample count is left out.
        depthAttached_ = depthStencil_ && depthStencil_->Samples() == renderTarget_->Samples() &&
                         depthStencil_->Width() >= renderTarget_->Width() &&
                         depthStencil_->Height() >= renderTarget_->Height();
        if (depthAttached_)
            depthStencil_->Attach(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT);
        else
            gl.FramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
        // The result is remembered together with the attachments, so an unusable combination keeps
        // failing until a target or depth surface is set again.
        targetComplete_ = gl.CheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        targetChanged_ = false;
    }
    gl.Viewport(0, 0, renderTarget_->Width(), renderTarget_->Height());
    return targetComplete_;
}

void Device::ApplyRenderStates() {
    if (renderStates_[D3DRS_ALPHABLENDENABLE])
        gl.Enable(GL_BLEND);
    else
        gl.Disable(GL_BLEND);
    gl.BlendFunc(BlendFactor(renderStates_[D3DRS_SRCBLEND]), BlendFactor(renderStates_[D3DRS_DESTBLEND]));
    gl.BlendEquation(GL_FUNC_ADD);
    if (depthAttached_ && renderStates_[D3DRS_ZENABLE]) {
        gl.Enable(GL_DEPTH_TEST);
        gl.DepthFunc(GL_LEQUAL);
    } else {
        gl.Disable(GL_DEPTH_TEST);
    }
    // Depth writes have their own switch, but GL writes no depth while the depth test is disabled,
    // so ZENABLE off stops them too.
    gl.DepthMask(depthAttached_ && renderStates_[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    if (renderStates_[D3DRS_MULTISAMPLEANTIALIAS])
        gl.Enable(GL_MULTISAMPLE);
    else
        gl.Disable(GL_MULTISAMPLE);
    gl.Disable(GL_SCISSOR_TEST);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void Device::BindTextures(const Program& program) {
    for (uint32_t stage = 0; stage < kStageCount; ++stage) {
        // Stages the program does not sample keep whatever is bound to them, since it cannot
        // affect the draw.
        if (!(program.sampledStages & 1u << stage)) continue;
        gl.ActiveTexture(GL_TEXTURE0 + stage);
        // An empty stage reads as opaque white, so multiplying by it leaves the other argument
        // unchanged.
        gl.BindTexture(GL_TEXTURE_2D, textures_[stage] ? textures_[stage]->Name() : white_);
        const uint32_t* states = samplerStates_[stage];
        const GLuint sampler = samplers_[stage];
        gl.SamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER,
                             states[D3DSAMP_MAGFILTER] == D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
        // Neither minifying filter uses mipmaps, so sampling reads the base level.
        gl.SamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER,
                             states[D3DSAMP_MINFILTER] == D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
        gl.SamplerParameteri(sampler, GL_TEXTURE_WRAP_S,
                             states[D3DSAMP_ADDRESSU] == D3DTADDRESS_CLAMP ? GL_CLAMP_TO_EDGE : GL_REPEAT);
        gl.SamplerParameteri(sampler, GL_TEXTURE_WRAP_T,
                             states[D3DSAMP_ADDRESSV] == D3DTADDRESS_CLAMP ? GL_CLAMP_TO_EDGE : GL_REPEAT);
        // A bound sampler object overrides the texture's own filter and wrap settings, so one
        // texture can be used in two stages with different states.
        gl.BindSampler(stage, sampler);
    }
    gl.ActiveTexture(GL_TEXTURE0);
}

void Device::PrepareScratch(GLuint framebuffer, GLuint& renderbuffer, uint32_t& width, uint32_t& height,
                            uint32_t wantedWidth, uint32_t wantedHeight) {
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    // The renderbuffer is kept between calls and its storage is remade only when the size changes.
    // The framebuffer is bound before this test because callers blit into it right after.
    if (renderbuffer && width == wantedWidth && height == wantedHeight) return;
    if (!renderbuffer) gl.GenRenderbuffers(1, &renderbuffer);
    gl.BindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    // Zero samples means ordinary single-sampled storage, which ReadPixels can read.
    gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, 0, GL_RGBA8, wantedWidth, wantedHeight);
    gl.FramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    width = wantedWidth;
    height = wantedHeight;
}

void Device::ReadPicture(Surface& source, uint32_t width, uint32_t height, std::vector<uint8_t>& pixels) {
    const GLint sourceWidth = source.Width(), sourceHeight = source.Height();
    gl.Disable(GL_SCISSOR_TEST);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer_);
    source.Attach(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0);
    GLuint from = readFramebuffer_;
    if (source.Samples() > 0) {
        // Resolving and scaling are two steps because a multisampled blit must keep the size. The
        // scratch buffer therefore takes the source's size here, not the window's.
        PrepareScratch(resolveFramebuffer_, resolved_, resolvedWidth_, resolvedHeight_, sourceWidth, sourceHeight);
        gl.BlitFramebuffer(0, 0, sourceWidth, sourceHeight, 0, 0, sourceWidth, sourceHeight, GL_COLOR_BUFFER_BIT,
                           GL_NEAREST);
        from = resolveFramebuffer_;
    }
    // A back buffer of another size than the window is stretched over it.
    if (static_cast<uint32_t>(sourceWidth) != width || static_cast<uint32_t>(sourceHeight) != height) {
        // Reads from the resolved copy when there is one, otherwise from the source itself. An 800
        // by 600 back buffer with 4 samples in a 1024 by 768 window is resolved at 800 by 600 and
        // then stretched.
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, from);
        PrepareScratch(scaleFramebuffer_, scaled_, scaledWidth_, scaledHeight_, width, height);
        gl.BlitFramebuffer(0, 0, sourceWidth, sourceHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        from = scaleFramebuffer_;
    }
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, from);
    // Resized before the read, because ReadPixels writes width * height * 4 bytes straight into
    // it.
    pixels.resize(static_cast<size_t>(width) * height * 4);
    gl.PixelStorei(GL_PACK_ROW_LENGTH, 0);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
    gl.ReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    // The drawing framebuffer is bound again at the next draw; its attachments stay.
}

} // namespace cinderfall
