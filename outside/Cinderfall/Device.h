// Device: the drawing device of one window. It draws into framebuffer objects of the one GL
// context, emulates the fixed-function texture stages with generated programs, and presents
// by handing the back buffer's picture to the window backend.
#pragma once

#include "DeviceLoss.h"
#include "Direct3D9.h"
#include "Programs.h"
#include "RefCounted.h"

#include <GL/glcorearb.h>

#include <vector>

namespace platform {
class WindowBackend;
}

namespace cinderfall {

// Pointers and references to these types are enough here, so their headers are needed only where a
// member is actually used or released.
class PixelShader;
class Surface;
class Texture;
class VertexBuffer;

// State arrays are indexed directly by the enum value, so the highest supported value plus one is
// the size. A state numbered above it has no slot and must not reach the array.
inline constexpr uint32_t kRenderStateCount = D3DRS_MULTISAMPLEANTIALIAS + 1;
inline constexpr uint32_t kSamplerStateCount = D3DSAMP_MAXANISOTROPY + 1;

class Device final : public CRefCounted<IDirect3DDevice9, Device> {
  public:
    // Checks the parameters (filling in zero back-buffer sizes) and makes the device.
    static HRESULT Create(platform::WindowBackend* window, D3DPRESENT_PARAMETERS& parameters, Device** device);
    ~Device();

    HRESULT TestCooperativeLevel() override;
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
    HRESULT CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, D3DFORMAT format,
                          D3DPOOL pool, IDirect3DTexture9** texture, void* sharedHandle) override;
    HRESULT CreateRenderTarget(uint32_t width, uint32_t height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                               uint32_t multiSampleQuality, int32_t lockable, IDirect3DSurface9** surface,
                               void* sharedHandle) override;
    HRESULT CreateDepthStencilSurface(uint32_t width, uint32_t height, D3DFORMAT format,
                                      D3DMULTISAMPLE_TYPE multiSample, uint32_t multiSampleQuality, int32_t discard,
                                      IDirect3DSurface9** surface, void* sharedHandle) override;
    HRESULT CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer9** buffer, void* sharedHandle) override;
    HRESULT CreatePixelShader(const char* source, uint32_t length, IDirect3DPixelShader9** shader) override;
    HRESULT GetRenderTarget(uint32_t index, IDirect3DSurface9** surface) override;
    HRESULT SetRenderTarget(uint32_t index, IDirect3DSurface9* surface) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override;
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override;
    HRESULT StretchRect(IDirect3DSurface9* source, const D3DRECT* sourceRect, IDirect3DSurface9* dest,
                        const D3DRECT* destRect, D3DTEXTUREFILTERTYPE filter) override;
    HRESULT UpdateTexture(IDirect3DTexture9* source, IDirect3DTexture9* dest) override;
    HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* dest) override;
    HRESULT Clear(uint32_t count, const D3DRECT* rects, uint32_t flags, D3DCOLOR color, float z,
                  uint32_t stencil) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Present(const D3DRECT* sourceRect, const D3DRECT* destRect, void* destWindow,
                    const void* dirtyRegion) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) override;
    HRESULT SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) override;
    HRESULT SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value) override;
    HRESULT SetTexture(uint32_t stage, IDirect3DTexture9* texture) override;
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override;
    // As in Direct3D, `count` is in registers of four floats: start 2 with count 3 reads 12 floats
    // and fills registers 2 to 4.
    HRESULT SetPixelShaderConstantF(uint32_t startRegister, const float* data, uint32_t count) override;
    HRESULT SetFVF(uint32_t fvf) override;
    HRESULT SetStreamSource(uint32_t stream, IDirect3DVertexBuffer9* buffer, uint32_t offset,
                            uint32_t stride) override;
    // `count` is in primitives, not vertices: two triangles take 6 vertices as a list but 4 as a
    // strip.
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t start, uint32_t count) override;

  private:
    // Private, so that devices come from Create, which can report failure through its HRESULT. The
    // initial nulls and zeros below give the destructor defined values even for a half-built
    // device.
    Device() = default;

    // Points the drawing framebuffer at the render target (and a depth surface that fits it).
    bool BindTarget();
    void ApplyRenderStates();
    void BindTextures(const Program& program);
    // The colour picture of `source` scaled to width x height, rows top first, B, G, R, A.
    void ReadPicture(Surface& source, uint32_t width, uint32_t height, std::vector<uint8_t>& pixels);
    // A single-sampled renderbuffer of the size attached to `framebuffer`.
    void PrepareScratch(GLuint framebuffer, GLuint& renderbuffer, uint32_t& width, uint32_t& height,
                        uint32_t wantedWidth, uint32_t wantedHeight);

    platform::WindowBackend* window_ = nullptr;
    bool waitsForVsync_ = false;
    // Built together with the device, so a device made again after a loss starts with a fresh
    // frame count.
    DeviceLoss loss_;
    bool inScene_ = false;

    // The back buffer can also be the current render target, so the two pointers may name one
    // surface.
    Surface* backBuffer_ = nullptr;
    Surface* renderTarget_ = nullptr; // one reference each while set
    Surface* depthStencil_ = nullptr;
    // Starts true because no framebuffer has been set up yet for the first draw.
    bool targetChanged_ = true;
    // Not the same as depthStencil_ being set: a depth surface that does not fit the render target
    // is left unattached.
    bool depthAttached_ = false;
    bool targetComplete_ = false;

    // The zeros only make the memory defined. Several Direct3D defaults are not zero, such as the
    // colour write mask, which starts with all channels on.
    uint32_t renderStates_[kRenderStateCount] = {};
    uint32_t samplerStates_[kStageCount][kSamplerStateCount] = {};
    uint32_t stageStates_[kStageCount][kStageStateCount] = {};
    // The same stage index selects the entry in samplerStates_, stageStates_, textures_ and
    // samplers_.
    Texture* textures_[kStageCount] = {};
    PixelShader* shader_ = nullptr;
    float constants_[kShaderConstantCount][4] = {};

    uint32_t fvf_ = 0;
    VertexBuffer* stream_ = nullptr;
    // In bytes, as is the stride: with offset 64 and stride 24, vertex 3 starts at 64 + 3 * 24 =
    // 136.
    uint32_t streamOffset_ = 0;
    uint32_t streamStride_ = 0;

    StagePrograms programs_;
    // A core GL context refuses to draw without a bound vertex array object.
    GLuint vertexArray_ = 0;
    GLuint drawFramebuffer_ = 0;
    GLuint readFramebuffer_ = 0;
    GLuint copyFramebuffer_ = 0;
    // GL cannot resolve samples and scale in a single blit, since a multisampled source needs
    // matching rectangle sizes. Resolving at the source's own size and scaling therefore need
    // separate targets.
    GLuint resolveFramebuffer_ = 0;
    GLuint scaleFramebuffer_ = 0;
    // Direct3D keeps filtering and addressing per stage, not per texture. Sampler objects let one
    // texture sit in two stages with different settings.
    GLuint samplers_[kStageCount] = {};
    GLuint white_ = 0; // what a stage without a texture samples
    GLuint resolved_ = 0, scaled_ = 0;
    // Sizes belonging to resolved_ and scaled_; zero matches no real picture, so the first request
    // cannot mistake an empty scratch buffer for a fitting one.
    uint32_t resolvedWidth_ = 0, resolvedHeight_ = 0, scaledWidth_ = 0, scaledHeight_ = 0;
    std::vector<uint8_t> frame_;
};

} // namespace cinderfall
