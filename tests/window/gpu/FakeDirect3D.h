// A GPU device in memory for the host's device code: every call is written to a log, any
// call can be made to fail by name, surfaces hold real pixels (cleared, copied, read
// back) and vertex buffers real bytes.
#pragma once

#include "Direct3D9.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gpu_test {

// What the fakes share: the call log, the failures asked for and the objects alive.
struct FakeWorld {
    std::vector<std::string> calls;
    // A call whose name is listed fails; the count is how many times (-1: always).
    std::map<std::string, int> failures;
    int liveObjects = 0;

    // Logs the call (its name and arguments) and answers whether it is to fail.
    bool Fails(const std::string& call);
    HRESULT Answer(const std::string& call) { return Fails(call) ? D3DERR_CALLFAILED : D3D_OK; }
    void FailAlways(const std::string& name) { failures[name] = -1; }
    void FailOnce(const std::string& name) { failures[name] = 1; }
    // Always, after the call has succeeded `successes` times.
    void FailAfter(const std::string& name, int successes) {
        failures[name] = -1;
        successesFirst[name] = successes;
    }
    std::map<std::string, int> successesFirst;
    // The logged calls whose text begins with `prefix`, in order.
    std::vector<std::string> CallsOf(const std::string& prefix) const;
    size_t CountOf(const std::string& prefix) const { return CallsOf(prefix).size(); }
};

// The counting every fake does; an object deletes itself at 0.
template <typename Interface> class FakeObject : public Interface {
  public:
    explicit FakeObject(FakeWorld& world) : world_(world) { ++world_.liveObjects; }
    virtual ~FakeObject() { --world_.liveObjects; }
    int32_t AddRef() override { return ++references_; }
    int32_t Release() override {
        const int32_t left = --references_;
        if (left == 0) delete this;
        return left;
    }
    int32_t References() const { return references_; }

  protected:
    FakeWorld& world_;

  private:
    int32_t references_ = 1;
};

// B, G, R, A pixels, rows of width * 4 bytes.
class FakeSurface final : public FakeObject<IDirect3DSurface9> {
  public:
    FakeSurface(FakeWorld& world, std::string name, int32_t width, int32_t height, D3DPOOL pool,
                D3DMULTISAMPLE_TYPE multiSample = D3DMULTISAMPLE_NONE);
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const D3DRECT* rect, uint32_t flags) override;
    HRESULT UnlockRect() override;

    uint8_t* Pixel(int32_t x, int32_t y) { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
    void Fill(D3DCOLOR colour);

    std::string name;
    int32_t width;
    int32_t height;
    D3DPOOL pool;
    D3DMULTISAMPLE_TYPE multiSample;
    std::vector<uint8_t> pixels;
    bool locked = false;
};

class FakeTexture final : public FakeObject<IDirect3DTexture9> {
  public:
    FakeTexture(FakeWorld& world, std::string name, int32_t width, int32_t height, D3DPOOL pool);
    ~FakeTexture() override { level->Release(); }
    HRESULT GetSurfaceLevel(uint32_t level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(uint32_t level, D3DLOCKED_RECT* locked, const D3DRECT* rect, uint32_t flags) override;
    HRESULT UnlockRect(uint32_t level) override;
    HRESULT GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) override;

    FakeSurface* level; // one reference of the texture's own
};

class FakeVertexBuffer final : public FakeObject<IDirect3DVertexBuffer9> {
  public:
    FakeVertexBuffer(FakeWorld& world, uint32_t length) : FakeObject(world), bytes(length) {}
    HRESULT Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) override;
    HRESULT Unlock() override;

    std::vector<uint8_t> bytes;
    bool locked = false;
};

class FakePixelShader final : public FakeObject<IDirect3DPixelShader9> {
  public:
    FakePixelShader(FakeWorld& world, std::string source) : FakeObject(world), source(std::move(source)) {}
    std::string source;
};

class FakeDevice final : public FakeObject<IDirect3DDevice9> {
  public:
    FakeDevice(FakeWorld& world, int32_t width, int32_t height, const D3DCAPS9& caps);
    ~FakeDevice() override;

    HRESULT TestCooperativeLevel() override;
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
    HRESULT CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, D3DFORMAT format,
                          D3DPOOL pool, IDirect3DTexture9** texture, void* sharedHandle) override;
    HRESULT CreateRenderTarget(uint32_t width, uint32_t height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                               uint32_t quality, int32_t lockable, IDirect3DSurface9** surface,
                               void* sharedHandle) override;
    HRESULT CreateDepthStencilSurface(uint32_t width, uint32_t height, D3DFORMAT format,
                                      D3DMULTISAMPLE_TYPE multiSample, uint32_t quality, int32_t discard,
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
    HRESULT SetPixelShaderConstantF(uint32_t startRegister, const float* data, uint32_t count) override;
    HRESULT SetFVF(uint32_t fvf) override;
    HRESULT SetStreamSource(uint32_t stream, IDirect3DVertexBuffer9* buffer, uint32_t offset,
                            uint32_t stride) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t start, uint32_t count) override;

    // What TestCooperativeLevel answers, front first; D3D_OK once empty.
    std::deque<HRESULT> cooperativeLevels;
    D3DCAPS9 caps;
    FakeSurface* backBuffer;     // the device's own reference
    FakeSurface* depthStencil;   // the device's own reference
    FakeSurface* renderTarget;   // the one in use, a reference held
    FakeSurface* depthInUse;     // the one in use (may be null), a reference held
    FakeVertexBuffer* stream = nullptr; // not held
    std::map<uint32_t, uint32_t> samplerStates; // sampler 0's
    bool inScene = false;
};

class FakeDirect3D final : public FakeObject<IDirect3D9> {
  public:
    explicit FakeDirect3D(FakeWorld& world) : FakeObject(world) {}
    HRESULT CheckDeviceMultiSampleType(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT format, int32_t windowed,
                                       D3DMULTISAMPLE_TYPE multiSample, uint32_t* qualityLevels) override;
    HRESULT CheckDeviceFormat(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, uint32_t usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override;
    HRESULT GetDeviceCaps(uint32_t adapter, D3DDEVTYPE type, D3DCAPS9* caps) override;
    HRESULT GetAdapterDisplayMode(uint32_t adapter, D3DDISPLAYMODE* mode) override;
    HRESULT CreateDevice(uint32_t adapter, D3DDEVTYPE type, void* focusWindow, uint32_t behaviorFlags,
                         D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) override;

    // Caps of a device with hardware vertex processing, a pure device and shader model 3.
    D3DCAPS9 caps{D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_PUREDEVICE, D3DVS_VERSION(3, 0), D3DPS_VERSION(3, 0),
                  4096, 4096};
    // The back buffer's size when the parameters leave it 0.
    int32_t clientWidth = 64;
    int32_t clientHeight = 48;
    // Sample counts CreateDevice refuses.
    std::vector<uint32_t> refusedSamples;
    FakeDevice* lastDevice = nullptr; // not held
    D3DPRESENT_PARAMETERS lastParameters{};
};

} // namespace gpu_test
