// RecordingDevice: a GPU device that draws nothing, writes every call into a log with the
// states named, keeps the current state values, and refuses the calls a test names.
#pragma once

#include "Direct3D9.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class RecordingDevice;

// Counts its references and tells the device when the last one goes.
template <class Interface> class RecordedObject : public Interface {
  public:
    RecordedObject(RecordingDevice& device, std::string objectName);
    int32_t AddRef() override { return ++references; }
    int32_t Release() override;
    int32_t references = 1;
    std::string name; // "T1", "VB2", "RT", ...

  protected:
    virtual ~RecordedObject() = default;
    RecordingDevice& device_;
};

class RecordedSurface;

// Texels B, G, R, A, rows `pitch` bytes apart (wider than the texture, so that a write
// past a row would show).
class RecordedTexture final : public RecordedObject<IDirect3DTexture9> {
  public:
    RecordedTexture(RecordingDevice& device, std::string name, uint32_t w, uint32_t h, uint32_t textureUsage,
                    D3DPOOL texturePool);
    HRESULT GetSurfaceLevel(uint32_t level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(uint32_t level, D3DLOCKED_RECT* locked, const D3DRECT* rect, uint32_t flags) override;
    HRESULT UnlockRect(uint32_t level) override;
    HRESULT GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) override;

    // The texel at x, y as A << 24 | R << 16 | G << 8 | B.
    uint32_t Texel(int32_t x, int32_t y) const;

    uint32_t width, height, usage;
    D3DPOOL pool;
    int32_t pitch;
    std::vector<uint8_t> bytes;
    bool locked = false;
    int32_t uploads = 0; // completed unlocks

  private:
    ~RecordedTexture() override;
};

class RecordedSurface final : public RecordedObject<IDirect3DSurface9> {
  public:
    RecordedSurface(RecordingDevice& device, std::string name, RecordedTexture* owner);
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT*, const D3DRECT*, uint32_t) override;
    HRESULT UnlockRect() override;
    RecordedTexture* texture; // one reference; null for the back buffer

  private:
    ~RecordedSurface() override;
};

class RecordedVertexBuffer final : public RecordedObject<IDirect3DVertexBuffer9> {
  public:
    RecordedVertexBuffer(RecordingDevice& device, std::string name, uint32_t length);
    HRESULT Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) override;
    HRESULT Unlock() override;
    std::vector<uint8_t> bytes;
    bool locked = false;
};

class RecordingDevice final : public IDirect3DDevice9 {
  public:
    RecordingDevice();
    ~RecordingDevice();
    RecordingDevice(const RecordingDevice&) = delete;
    RecordingDevice& operator=(const RecordingDevice&) = delete;

    int32_t AddRef() override { return ++references; }
    int32_t Release() override { return --references; }

    HRESULT TestCooperativeLevel() override;
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
    HRESULT CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, D3DFORMAT format,
                          D3DPOOL pool, IDirect3DTexture9** texture, void* sharedHandle) override;
    HRESULT CreateRenderTarget(uint32_t, uint32_t, D3DFORMAT, D3DMULTISAMPLE_TYPE, uint32_t, int32_t,
                               IDirect3DSurface9**, void*) override;
    HRESULT CreateDepthStencilSurface(uint32_t, uint32_t, D3DFORMAT, D3DMULTISAMPLE_TYPE, uint32_t, int32_t,
                                      IDirect3DSurface9**, void*) override;
    HRESULT CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer9** buffer, void* sharedHandle) override;
    HRESULT CreatePixelShader(const char*, uint32_t, IDirect3DPixelShader9**) override;
    HRESULT GetRenderTarget(uint32_t index, IDirect3DSurface9** surface) override;
    HRESULT SetRenderTarget(uint32_t index, IDirect3DSurface9* surface) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface9**) override;
    HRESULT SetDepthStencilSurface(IDirect3DSurface9*) override;
    HRESULT StretchRect(IDirect3DSurface9*, const D3DRECT*, IDirect3DSurface9*, const D3DRECT*,
                        D3DTEXTUREFILTERTYPE) override;
    HRESULT UpdateTexture(IDirect3DTexture9*, IDirect3DTexture9*) override;
    HRESULT GetRenderTargetData(IDirect3DSurface9*, IDirect3DSurface9*) override;
    HRESULT Clear(uint32_t count, const D3DRECT* rects, uint32_t flags, D3DCOLOR color, float z,
                  uint32_t stencil) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Present(const D3DRECT*, const D3DRECT*, void*, const void*) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) override;
    HRESULT SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) override;
    HRESULT SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value) override;
    HRESULT SetTexture(uint32_t stage, IDirect3DTexture9* texture) override;
    HRESULT SetPixelShader(IDirect3DPixelShader9*) override;
    HRESULT SetPixelShaderConstantF(uint32_t, const float*, uint32_t) override;
    HRESULT SetFVF(uint32_t fvf) override;
    HRESULT SetStreamSource(uint32_t stream, IDirect3DVertexBuffer9* buffer, uint32_t offset, uint32_t stride) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t start, uint32_t count) override;

    // The calls since the last Forget, one line each: "SRCBLEND=SRCALPHA", "1:COLOROP=ADD",
    // "SAMP ADDRESSU=CLAMP", "SetTexture 0 T1", "DrawPrimitive 4 2", "Clear FF000000", ...
    std::vector<std::string> log;
    void ForgetLog() { log.clear(); }
    // The lines of the log from the first one starting with `from` up to, not including,
    // the next one starting with `to` after it.
    std::vector<std::string> Between(const std::string& from, const std::string& to) const;
    size_t Count(const std::string& start) const;

    // A call whose name is listed fails ("CreateTexture", "SetRenderState", "Lock", ...);
    // with a count only that many times.
    std::map<std::string, int32_t> failing;
    void Fail(const std::string& call, int32_t times = -1) { failing[call] = times; }

    // The values in effect: "SRCBLEND", "1:COLOROP", "SAMP MAGFILTER" -> value, and the
    // name of each stage's texture ("null" for none; the device holds no reference).
    std::map<std::string, uint32_t> state;
    std::map<uint32_t, std::string> textures;
    IDirect3DSurface9* renderTarget = nullptr;

    int32_t references = 1;
    int32_t liveObjects = 0; // resources made and not yet released
    std::vector<RecordedTexture*> madeTextures; // in creation order; alive ones only
    std::vector<RecordedVertexBuffer*> madeBuffers;
    RecordedSurface* backBuffer;

    // For the objects: the failure check and the log of the name of a call.
    bool Refuses(const std::string& call);
    void Forgotten(IInterface* object);
    int32_t nextName = 1;

  private:
    HRESULT Record(const std::string& call, const std::string& line);
};

// The names of the values of a state, as the log writes them.
std::string StateName(D3DRENDERSTATETYPE state);
std::string StageStateName(D3DTEXTURESTAGESTATETYPE state);
std::string SamplerStateName(D3DSAMPLERSTATETYPE state);
