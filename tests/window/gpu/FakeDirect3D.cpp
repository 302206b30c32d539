// The in-memory GPU device: logging, failing on request, and enough pixel work to see
// what the host's code draws, uploads and reads back.
#include "FakeDirect3D.h"

#include <algorithm>
#include <cstring>

namespace gpu_test {

namespace {

// Builds the log line of a call, its name and then the arguments in decimal: Text("Clear", {0, 1,
// 255}) gives "Clear 0 1 255". Tests compare and parse these lines, so the order of arguments is
// part of the contract. The wide type keeps unsigned 32-bit values such as colours from turning
// negative.
std::string Text(const char* name, std::initializer_list<long long> arguments) {
    std::string text = name;
    for (long long argument : arguments)
        text += " " + std::to_string(argument);
    return text;
}

// The cast is unchecked, so surfaces given to the device must be fakes. Null stays null.
FakeSurface* AsSurface(IDirect3DSurface9* surface) {
    return static_cast<FakeSurface*>(surface);
}

// Passes on a reference the object already has and adds none. A new object comes with its first;
// for a shared one the caller must call AddRef before. The type is named at each call because the
// fake and its interface would otherwise give two answers for Object.
template <typename Object> HRESULT HandOut(Object* object, Object** out) {
    *out = object;
    return D3D_OK;
}

void Hold(FakeSurface*& slot, FakeSurface* surface) {
    // The new surface is held before the old one is let go. If both are the same and the slot has
    // the last reference, the other order would destroy it in between. Null empties the slot.
    if (surface) surface->AddRef();
    if (slot) slot->Release();
    slot = surface;
}

} // namespace

// Records the call and decides whether it fails. The failure is looked up by the name before the
// first space, so arguments and surface names cannot select it. A call is logged even when it then
// fails or the caller refuses it for another reason.
bool FakeWorld::Fails(const std::string& call) {
    calls.push_back(call);
    const std::string name = call.substr(0, call.find(' '));
    const auto failure = failures.find(name);
    if (failure == failures.end() || failure->second == 0) return false;
    // Successes are used up before failures. With 2 successes and 1 failure set, the first two
    // calls pass, the third fails and the fourth passes. Looking up a name that is not there adds
    // it with 0.
    if (int& successes = successesFirst[name]; successes > 0) {
        --successes;
        return false;
    }
    // A positive count runs down to 0, which means no failure; a negative one is never changed and
    // fails for good.
    if (failure->second > 0) --failure->second;
    return true;
}

// The prefix is compared as plain text and not as a whole name: "GetRenderTarget" finds
// "GetRenderTargetData" too, while "GetRenderTarget 0" does not.
std::vector<std::string> FakeWorld::CallsOf(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& call : calls)
        if (call.compare(0, prefix.size(), prefix) == 0) found.push_back(call);
    return found;
}

// Pixels are four bytes each with no padding between rows, so 800 x 600 takes 1920000 bytes. They
// start as 0xCD, which tells a pixel nobody wrote from one cleared to 0. The size is widened
// before multiplying, so the product is not computed in 32 bits.
FakeSurface::FakeSurface(FakeWorld& world, std::string name, int32_t width, int32_t height, D3DPOOL pool,
                         D3DMULTISAMPLE_TYPE multiSample)
    : FakeObject(world), name(std::move(name)), width(width), height(height), pool(pool), multiSample(multiSample),
      pixels(static_cast<size_t>(width) * height * 4, 0xCD) {}

// The format is the same whatever was asked for at creation. The query is neither logged nor open
// to a requested failure.
HRESULT FakeSurface::GetDesc(D3DSURFACE_DESC* desc) {
    *desc = D3DSURFACE_DESC{D3DFMT_A8R8G8B8, D3DRTYPE_SURFACE, 0, pool, multiSample, 0,
                            static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
    return D3D_OK;
}

HRESULT FakeSurface::LockRect(D3DLOCKED_RECT* locked, const D3DRECT* rect, uint32_t flags) {
    // The member and the parameter have the same name, so this-> is needed to reach the flag. A
    // surface can be locked once at a time; the second attempt is logged and refused.
    if (world_.Fails(Text(("SurfaceLock " + name).c_str(), {flags})) || this->locked) return D3DERR_CALLFAILED;
    const int32_t left = rect ? rect->left : 0;
    const int32_t top = rect ? rect->top : 0;
    if (rect && (rect->right > width || rect->bottom > height)) return D3DERR_CALLFAILED;
    this->locked = true;
    // The pitch is that of the full row even when part of the surface is locked: 100 pixels wide
    // gives 400, and the caller must step by it and not by the rectangle's width.
    locked->Pitch = width * 4;
    locked->pBits = Pixel(left, top);
    return D3D_OK;
}

HRESULT FakeSurface::UnlockRect() {
    // A requested failure leaves the surface locked, just as an unlock without a lock changes
    // nothing.
    if (world_.Fails("SurfaceUnlock " + name) || !locked) return D3DERR_CALLFAILED;
    locked = false;
    return D3D_OK;
}

// Copies the colour as it lies in memory: on a little-endian machine 0xFF102030 becomes the bytes
// 30 20 10 FF, that is blue, green, red, alpha.
void FakeSurface::Fill(D3DCOLOR colour) {
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            std::memcpy(Pixel(x, y), &colour, 4);
}

// One surface holds the texture's pixels and its name, whatever number of levels the creation
// asked for.
FakeTexture::FakeTexture(FakeWorld& world, std::string name, int32_t width, int32_t height, D3DPOOL pool)
    : FakeObject(world), level(new FakeSurface(world, std::move(name), width, height, pool)) {}

HRESULT FakeTexture::GetSurfaceLevel(uint32_t index, IDirect3DSurface9** surface) {
    if (world_.Fails(Text(("GetSurfaceLevel " + level->name).c_str(), {index})) || index != 0)
        return D3DERR_CALLFAILED;
    // The texture keeps its own reference, so the caller gets another one and has to release it.
    level->AddRef();
    return HandOut<IDirect3DSurface9>(level, surface);
}

// A texture in the default pool cannot be locked here, which forces uploads through a system
// memory texture and UpdateTexture. A successful lock logs two lines, TextureLock and then
// SurfaceLock, and a failure requested for either name stops it.
HRESULT FakeTexture::LockRect(uint32_t index, D3DLOCKED_RECT* locked, const D3DRECT* rect, uint32_t flags) {
    if (world_.Fails(Text(("TextureLock " + level->name).c_str(), {index, flags})) || index != 0 ||
        level->pool == D3DPOOL_DEFAULT)
        return D3DERR_CALLFAILED;
    return level->LockRect(locked, rect, flags);
}

HRESULT FakeTexture::UnlockRect(uint32_t index) {
    if (world_.Fails("TextureUnlock " + level->name) || index != 0) return D3DERR_CALLFAILED;
    return level->UnlockRect();
}

HRESULT FakeTexture::GetLevelDesc(uint32_t index, D3DSURFACE_DESC* desc) {
    return index == 0 ? level->GetDesc(desc) : D3DERR_CALLFAILED;
}

// The range must end inside the buffer: of 64 bytes, offset 48 with size 16 is accepted and with
// size 17 refused. One lock at a time, as for surfaces.
HRESULT FakeVertexBuffer::Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) {
    if (world_.Fails(Text("VertexLock", {offset, size, flags})) || locked || offset + size > bytes.size())
        return D3DERR_CALLFAILED;
    locked = true;
    *data = bytes.data() + offset;
    return D3D_OK;
}

HRESULT FakeVertexBuffer::Unlock() {
    if (world_.Fails("VertexUnlock") || !locked) return D3DERR_CALLFAILED;
    locked = false;
    return D3D_OK;
}

FakeDevice::FakeDevice(FakeWorld& world, int32_t width, int32_t height, const D3DCAPS9& caps)
    : FakeObject(world), caps(caps), backBuffer(new FakeSurface(world, "back", width, height, D3DPOOL_DEFAULT)),
      depthStencil(new FakeSurface(world, "depth", width, height, D3DPOOL_DEFAULT)), renderTarget(nullptr),
      depthInUse(nullptr) {
    // The slots start as null because Hold releases what it finds there. Afterwards the back
    // buffer and the depth surface have two references each, one from creation and one from the
    // slot, so replacing the target does not destroy the back buffer.
    Hold(renderTarget, backBuffer);
    Hold(depthInUse, depthStencil);
}

// Gives back both kinds of reference: those of the slots, which may by now hold other surfaces,
// and those from creation. A surface someone else still holds stays alive after the device.
FakeDevice::~FakeDevice() {
    Hold(renderTarget, nullptr);
    Hold(depthInUse, nullptr);
    backBuffer->Release();
    depthStencil->Release();
}

HRESULT FakeDevice::TestCooperativeLevel() {
    // Written to the log directly and not through Fails, so the queue alone decides the answer.
    // Each queued level is given once, and an empty queue means a healthy device.
    world_.calls.push_back("TestCooperativeLevel");
    if (cooperativeLevels.empty()) return D3D_OK;
    const HRESULT level = cooperativeLevels.front();
    cooperativeLevels.pop_front();
    return level;
}

HRESULT FakeDevice::GetDeviceCaps(D3DCAPS9* out) {
    // The longer name keeps this call apart from GetDeviceCaps of the Direct3D object, both in the
    // log and when a failure is requested.
    if (world_.Fails("DeviceGetDeviceCaps")) return D3DERR_CALLFAILED;
    *out = caps;
    return D3D_OK;
}

HRESULT FakeDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                  D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture, void*) {
    if (world_.Fails(Text("CreateTexture", {width, height, levels, usage, format, pool}))) return D3DERR_CALLFAILED;
    // The name appears in later log lines and shows which kind of texture was used. System memory
    // is tested first, so it wins over the render target usage.
    const char* name = pool == D3DPOOL_SYSTEMMEM ? "system" : usage & D3DUSAGE_RENDERTARGET ? "target" : "default";
    return HandOut<IDirect3DTexture9>(
        new FakeTexture(world_, name, static_cast<int32_t>(width), static_cast<int32_t>(height), pool), texture);
}

HRESULT FakeDevice::CreateRenderTarget(uint32_t width, uint32_t height, D3DFORMAT format,
                                       D3DMULTISAMPLE_TYPE multiSample, uint32_t quality, int32_t lockable,
                                       IDirect3DSurface9** surface, void*) {
    if (world_.Fails(Text("CreateRenderTarget", {width, height, format, multiSample, quality, lockable})))
        return D3DERR_CALLFAILED;
    // The name is fixed, even for a target made without samples. Quality and lockable go into the
    // log and have no further effect.
    return HandOut<IDirect3DSurface9>(new FakeSurface(world_, "multisampled", static_cast<int32_t>(width),
                                                      static_cast<int32_t>(height), D3DPOOL_DEFAULT, multiSample),
                                      surface);
}

HRESULT FakeDevice::CreateDepthStencilSurface(uint32_t width, uint32_t height, D3DFORMAT format,
                                              D3DMULTISAMPLE_TYPE multiSample, uint32_t quality, int32_t discard,
                                              IDirect3DSurface9** surface, void*) {
    if (world_.Fails(Text("CreateDepthStencilSurface", {width, height, format, multiSample, quality, discard})))
        return D3DERR_CALLFAILED;
    // Named differently from the device's own "depth", so the log shows which of the two
    // SetDepthStencilSurface received.
    return HandOut<IDirect3DSurface9>(new FakeSurface(world_, "ownDepth", static_cast<int32_t>(width),
                                                      static_cast<int32_t>(height), D3DPOOL_DEFAULT, multiSample),
                                      surface);
}

HRESULT FakeDevice::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool,
                                       IDirect3DVertexBuffer9** buffer, void*) {
    if (world_.Fails(Text("CreateVertexBuffer", {length, usage, fvf, pool}))) return D3DERR_CALLFAILED;
    return HandOut<IDirect3DVertexBuffer9>(new FakeVertexBuffer(world_, length), buffer);
}

HRESULT FakeDevice::CreatePixelShader(const char* source, uint32_t length, IDirect3DPixelShader9** shader) {
    // The source is kept as text and not compiled, so a shader with errors in it is accepted too;
    // null or an empty source is refused.
    if (world_.Fails("CreatePixelShader") || !source || length == 0) return D3DERR_CALLFAILED;
    return HandOut<IDirect3DPixelShader9>(new FakePixelShader(world_, std::string(source, length)), shader);
}

HRESULT FakeDevice::GetRenderTarget(uint32_t index, IDirect3DSurface9** surface) {
    if (world_.Fails(Text("GetRenderTarget", {index})) || index != 0) return D3DERR_CALLFAILED;
    renderTarget->AddRef();
    return HandOut<IDirect3DSurface9>(renderTarget, surface);
}

HRESULT FakeDevice::SetRenderTarget(uint32_t index, IDirect3DSurface9* surface) {
    // The log line is built before the checks, so null needs a word of its own here. Null is then
    // refused: the device cannot be without a first render target.
    if (world_.Fails("SetRenderTarget " + std::to_string(index) + " " + (surface ? AsSurface(surface)->name : "null")) ||
        index != 0 || !surface)
        return D3DERR_CALLFAILED;
    Hold(renderTarget, AsSurface(surface));
    return D3D_OK;
}

HRESULT FakeDevice::GetDepthStencilSurface(IDirect3DSurface9** surface) {
    // Fails after the depth surface was set to null, so a caller that saves and restores it must
    // be ready for that.
    if (world_.Fails("GetDepthStencilSurface") || !depthInUse) return D3DERR_CALLFAILED;
    depthInUse->AddRef();
    return HandOut<IDirect3DSurface9>(depthInUse, surface);
}

HRESULT FakeDevice::SetDepthStencilSurface(IDirect3DSurface9* surface) {
    if (world_.Fails("SetDepthStencilSurface " + (surface ? AsSurface(surface)->name : std::string("null"))))
        return D3DERR_CALLFAILED;
    // Null is accepted here, unlike for the render target, and leaves the device without depth.
    Hold(depthInUse, AsSurface(surface));
    return D3D_OK;
}

HRESULT FakeDevice::StretchRect(IDirect3DSurface9* source, const D3DRECT*, IDirect3DSurface9* dest, const D3DRECT*,
                                D3DTEXTUREFILTERTYPE filter) {
    // Both names are read for the log line before anything is checked, so neither surface may be
    // null.
    if (world_.Fails("StretchRect " + AsSurface(source)->name + " " + AsSurface(dest)->name + " " +
                     std::to_string(filter)))
        return D3DERR_CALLFAILED;
    FakeSurface* from = AsSurface(source);
    FakeSurface* to = AsSurface(dest);
    if (from->width != to->width || from->height != to->height) return D3DERR_CALLFAILED;
    // The rectangles are ignored and the full picture is copied, which is why the sizes must match
    // and no scaling happens. A multisampled surface has one colour for each pixel like the
    // others, so resolving it is the same plain copy.
    to->pixels = from->pixels;
    return D3D_OK;
}

HRESULT FakeDevice::UpdateTexture(IDirect3DTexture9* source, IDirect3DTexture9* dest) {
    if (world_.Fails("UpdateTexture")) return D3DERR_CALLFAILED;
    FakeSurface* from = static_cast<FakeTexture*>(source)->level;
    FakeSurface* to = static_cast<FakeTexture*>(dest)->level;
    // The one direction allowed is from system memory to the default pool, between textures of
    // equal size.
    if (from->pool != D3DPOOL_SYSTEMMEM || to->pool != D3DPOOL_DEFAULT || from->width != to->width ||
        from->height != to->height)
        return D3DERR_CALLFAILED;
    to->pixels = from->pixels;
    return D3D_OK;
}

HRESULT FakeDevice::GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* dest) {
    if (world_.Fails("GetRenderTargetData")) return D3DERR_CALLFAILED;
    FakeSurface* from = AsSurface(renderTarget);
    FakeSurface* to = AsSurface(dest);
    // The way back to system memory. A multisampled source is refused, so it has to go through
    // StretchRect into a plain target before it can be read.
    if (to->pool != D3DPOOL_SYSTEMMEM || from->width != to->width || from->height != to->height ||
        from->multiSample != D3DMULTISAMPLE_NONE)
        return D3DERR_CALLFAILED;
    to->pixels = from->pixels;
    return D3D_OK;
}

HRESULT FakeDevice::Clear(uint32_t count, const D3DRECT*, uint32_t flags, D3DCOLOR color, float, uint32_t) {
    if (world_.Fails(Text("Clear", {count, flags, color}))) return D3DERR_CALLFAILED;
    // Fills the whole current target whatever rectangles were given. Clearing depth alone leaves
    // the pixels untouched and shows just in the log.
    if (flags & D3DCLEAR_TARGET) renderTarget->Fill(color);
    return D3D_OK;
}

HRESULT FakeDevice::BeginScene() {
    // A scene cannot be nested, and a requested failure does not open one, so EndScene then fails
    // as well.
    if (world_.Fails("BeginScene") || inScene) return D3DERR_CALLFAILED;
    inScene = true;
    return D3D_OK;
}

HRESULT FakeDevice::EndScene() {
    if (world_.Fails("EndScene") || !inScene) return D3DERR_CALLFAILED;
    inScene = false;
    return D3D_OK;
}

HRESULT FakeDevice::Present(const D3DRECT*, const D3DRECT*, void*, const void*) {
    // The condition takes both parts together: Present fails when asked to, and also while a scene
    // is still open.
    return world_.Fails("Present") || inScene ? D3DERR_CALLFAILED : D3D_OK;
}

HRESULT FakeDevice::SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) {
    return world_.Answer(Text("SetRenderState", {state, value}));
}

HRESULT FakeDevice::SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) {
    if (world_.Fails(Text("SetSamplerState", {sampler, type, value}))) return D3DERR_CALLFAILED;
    // The first sampler's states are kept so that they can be looked up by type; those of other
    // samplers appear in the log alone.
    if (sampler == 0) samplerStates[type] = value;
    return D3D_OK;
}

HRESULT FakeDevice::SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value) {
    return world_.Answer(Text("SetTextureStageState", {stage, type, value}));
}

HRESULT FakeDevice::SetTexture(uint32_t stage, IDirect3DTexture9* texture) {
    // A texture is logged by the name of its surface, such as "target" or "system". The binding
    // itself is not remembered.
    const std::string name = texture ? static_cast<FakeTexture*>(texture)->level->name : "null";
    return world_.Answer("SetTexture " + std::to_string(stage) + " " + name);
}

HRESULT FakeDevice::SetPixelShader(IDirect3DPixelShader9* shader) {
    return world_.Answer(std::string("SetPixelShader ") + (shader ? "shader" : "null"));
}

HRESULT FakeDevice::SetPixelShaderConstantF(uint32_t startRegister, const float* data, uint32_t count) {
    std::string call = "SetPixelShaderConstantF " + std::to_string(startRegister);
    // A register is four floats, so a count of 2 reads eight values from data. They are logged
    // with six decimals: 0.5 becomes "0.500000".
    for (uint32_t i = 0; i < count * 4; ++i)
        call += " " + std::to_string(data[i]);
    return world_.Answer(call);
}

HRESULT FakeDevice::SetFVF(uint32_t fvf) {
    return world_.Answer(Text("SetFVF", {fvf}));
}

HRESULT FakeDevice::SetStreamSource(uint32_t streamNumber, IDirect3DVertexBuffer9* buffer, uint32_t offset,
                                    uint32_t stride) {
    if (world_.Fails(Text("SetStreamSource", {streamNumber, offset, stride}))) return D3DERR_CALLFAILED;
    // No reference is added, so the buffer must outlive its use through stream. Null clears it.
    stream = static_cast<FakeVertexBuffer*>(buffer);
    return D3D_OK;
}

HRESULT FakeDevice::DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t start, uint32_t count) {
    // Nothing is rasterised, so the target's pixels stay as they were. The call is logged and
    // fails outside a scene.
    return world_.Fails(Text("DrawPrimitive", {type, start, count})) || !inScene ? D3DERR_CALLFAILED : D3D_OK;
}

HRESULT FakeDirect3D::CheckDeviceMultiSampleType(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT format,
                                                 int32_t windowed, D3DMULTISAMPLE_TYPE multiSample, uint32_t*) {
    return world_.Answer(Text("CheckDeviceMultiSampleType", {adapter, type, format, windowed, multiSample}));
}

HRESULT FakeDirect3D::CheckDeviceFormat(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, uint32_t usage,
                                        D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) {
    return world_.Answer(Text("CheckDeviceFormat", {adapter, type, adapterFormat, usage, resourceType, checkFormat}));
}

HRESULT FakeDirect3D::GetDeviceCaps(uint32_t adapter, D3DDEVTYPE type, D3DCAPS9* out) {
    if (world_.Fails(Text("GetDeviceCaps", {adapter, type}))) return D3DERR_CALLFAILED;
    *out = caps;
    return D3D_OK;
}

HRESULT FakeDirect3D::GetAdapterDisplayMode(uint32_t adapter, D3DDISPLAYMODE* mode) {
    if (world_.Fails(Text("GetAdapterDisplayMode", {adapter}))) return D3DERR_CALLFAILED;
    *mode = D3DDISPLAYMODE{1920, 1080, 60, D3DFMT_X8R8G8B8};
    return D3D_OK;
}

HRESULT FakeDirect3D::CreateDevice(uint32_t adapter, D3DDEVTYPE type, void* focusWindow, uint32_t behaviorFlags,
                                   D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) {
    // Stored before the outcome is known, so the parameters of a refused attempt can be inspected
    // too.
    lastParameters = *parameters;
    const bool refused = std::find(refusedSamples.begin(), refusedSamples.end(),
                                   static_cast<uint32_t>(parameters->MultiSampleType)) != refusedSamples.end();
    // Fails comes first so that a refused attempt is still logged. The order of arguments must
    // stay: tests read the behaviour flags from the third place and the sample count from the
    // fourth.
    if (world_.Fails(Text("CreateDevice", {adapter, type, behaviorFlags, parameters->MultiSampleType,
                                           parameters->PresentationInterval})) ||
        refused || !focusWindow)
        return D3DERR_CALLFAILED;
    // A size of 0 means the client area, and each dimension is decided separately: 0 x 300 with a
    // client width of 640 gives 640 x 300.
    const int32_t width = parameters->BackBufferWidth ? static_cast<int32_t>(parameters->BackBufferWidth) : clientWidth;
    const int32_t height =
        parameters->BackBufferHeight ? static_cast<int32_t>(parameters->BackBufferHeight) : clientHeight;
    // The only reference goes to the caller. lastDevice adds none, so it is valid just as long as
    // someone still holds the device.
    lastDevice = new FakeDevice(world_, width, height, caps);
    return HandOut<IDirect3DDevice9>(lastDevice, device);
}

} // namespace gpu_test
