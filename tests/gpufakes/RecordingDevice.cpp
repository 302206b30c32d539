// RecordingDevice: the log, the state values and the recorded resources.
#include "RecordingDevice.h"

#include <algorithm>
#include <cstdio>

namespace {

// Pads to eight upper-case digits, so 255 becomes "000000FF" and colours line up in the log. The
// 16 bytes leave room for the digits and the terminating null.
std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

// A value without a case here is written as its decimal number, so the log line still shows what
// was passed. The other name helpers fall back the same way.
std::string BlendName(uint32_t value) {
    switch (value) {
    case D3DBLEND_ZERO: return "ZERO";
    case D3DBLEND_ONE: return "ONE";
    case D3DBLEND_SRCCOLOR: return "SRCCOLOR";
    case D3DBLEND_SRCALPHA: return "SRCALPHA";
    case D3DBLEND_INVSRCALPHA: return "INVSRCALPHA";
    case D3DBLEND_INVDESTCOLOR: return "INVDESTCOLOR";
    }
    return std::to_string(value);
}

std::string OperationName(uint32_t value) {
    switch (value) {
    case D3DTOP_DISABLE: return "DISABLE";
    case D3DTOP_SELECTARG1: return "SELECTARG1";
    case D3DTOP_SELECTARG2: return "SELECTARG2";
    case D3DTOP_MODULATE: return "MODULATE";
    case D3DTOP_ADD: return "ADD";
    case D3DTOP_BLENDCURRENTALPHA: return "BLENDCURRENTALPHA";
    }
    return std::to_string(value);
}

std::string ArgumentName(uint32_t value) {
    std::string name;
    // The replicate flag is masked off so that the base argument can match a case, and is added
    // back as a suffix at the end: D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE becomes
    // "TEXTURE|ALPHAREPLICATE".
    switch (value & ~D3DTA_ALPHAREPLICATE) {
    case D3DTA_DIFFUSE: name = "DIFFUSE"; break;
    case D3DTA_CURRENT: name = "CURRENT"; break;
    case D3DTA_TEXTURE: name = "TEXTURE"; break;
    case D3DTA_TFACTOR: name = "TFACTOR"; break;
    default: name = std::to_string(value & ~D3DTA_ALPHAREPLICATE);
    }
    return value & D3DTA_ALPHAREPLICATE ? name + "|ALPHAREPLICATE" : name;
}

std::string RenderValueName(D3DRENDERSTATETYPE state, uint32_t value) {
    switch (state) {
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND: return BlendName(value);
    case D3DRS_BLENDOP: return value == D3DBLENDOP_ADD ? "ADD" : std::to_string(value);
    case D3DRS_TEXTUREFACTOR: return Hex(value);
    // States without a case of their own are treated as switches: 0 and 1 become FALSE and TRUE,
    // even where the state is really a number, and 2 stays "2".
    default: return value == 0 ? "FALSE" : value == 1 ? "TRUE" : std::to_string(value);
    }
}

std::string StageValueName(D3DTEXTURESTAGESTATETYPE state, uint32_t value) {
    // Only the two operation states use operation names. Any other stage state, including one
    // missing from the name table, has its value read as an argument.
    return state == D3DTSS_COLOROP || state == D3DTSS_ALPHAOP ? OperationName(value) : ArgumentName(value);
}

std::string SamplerValueName(D3DSAMPLERSTATETYPE state, uint32_t value) {
    switch (state) {
    case D3DSAMP_ADDRESSU:
    case D3DSAMP_ADDRESSV: return value == D3DTADDRESS_CLAMP ? "CLAMP" : value == D3DTADDRESS_WRAP ? "WRAP" : std::to_string(value);
    case D3DSAMP_MAXANISOTROPY: return std::to_string(value);
    // Filter states end up here, and so does any sampler state without a case above.
    default: return value == D3DTEXF_NONE ? "NONE" : value == D3DTEXF_POINT ? "POINT" : value == D3DTEXF_LINEAR ? "LINEAR" : std::to_string(value);
    }
}

// The cast is unchecked: a non-null object must have been made by this device's classes, as
// another implementation of the interface has no name to read.
template <class Object> std::string NameOf(Object* object) {
    if (!object) return "null";
    return static_cast<RecordedObject<Object>*>(object)->name;
}

} // namespace

std::string StateName(D3DRENDERSTATETYPE state) {
    // The enum value is the index, so the order here must follow the enumerators. A value past the
    // eight names gets a numbered one: 8 gives "RS8". The two tables below work the same way.
    static const char* const names[] = {"ZENABLE",   "ZWRITEENABLE",  "ALPHABLENDENABLE",    "SRCBLEND",
                                        "DESTBLEND", "BLENDOP",       "TEXTUREFACTOR",       "MULTISAMPLEANTIALIAS"};
    return state < std::size(names) ? names[state] : "RS" + std::to_string(state);
}

std::string StageStateName(D3DTEXTURESTAGESTATETYPE state) {
    static const char* const names[] = {"COLOROP", "COLORARG1", "COLORARG2", "ALPHAOP", "ALPHAARG1", "ALPHAARG2"};
    return state < std::size(names) ? names[state] : "TSS" + std::to_string(state);
}

std::string SamplerStateName(D3DSAMPLERSTATETYPE state) {
    static const char* const names[] = {"ADDRESSU", "ADDRESSV", "MAGFILTER", "MINFILTER", "MIPFILTER", "MAXANISOTROPY"};
    return state < std::size(names) ? names[state] : "SAMP" + std::to_string(state);
}

// The object starts with one reference, which belongs to whoever asked for it. It keeps a plain
// reference to the device, so the device must outlive it.
template <class Interface>
RecordedObject<Interface>::RecordedObject(RecordingDevice& device, std::string objectName)
    : name(std::move(objectName)), device_(device) {
    ++device_.liveObjects;
}

template <class Interface> int32_t RecordedObject<Interface>::Release() {
    // Kept in a local because the member is gone after the delete, yet the count must still be
    // returned.
    const int32_t remaining = --references;
    if (remaining == 0) {
        --device_.liveObjects;
        // Must come before the delete: the device drops its bare pointer while the object still
        // exists, so its lists never hold a dead one.
        device_.Forgotten(this);
        delete this;
    }
    return remaining;
}

// The template's members are defined in this source file, so they are instantiated here for other
// sources to link against. A recorded object for a further interface needs its own line.
template class RecordedObject<IDirect3DTexture9>;
template class RecordedObject<IDirect3DSurface9>;
template class RecordedObject<IDirect3DVertexBuffer9>;

// A row takes w * 4 bytes plus 16 of padding: a 4 by 2 texture has a pitch of 32 and 64 bytes in
// all. The 0xCD fill makes unwritten bytes recognisable. The initialiser of bytes reads pitch, so
// pitch must stay declared before it in the class.
RecordedTexture::RecordedTexture(RecordingDevice& device, std::string textureName, uint32_t w, uint32_t h,
                                 uint32_t textureUsage, D3DPOOL texturePool)
    : RecordedObject(device, std::move(textureName)), width(w), height(h), usage(textureUsage), pool(texturePool),
      pitch(static_cast<int32_t>(w * 4 + 16)), bytes(size_t(pitch) * h, 0xCD) {}

// Private in the class, so a texture cannot live on the stack or be deleted directly. It ends
// through the virtual destructor when Release reaches zero.
RecordedTexture::~RecordedTexture() = default;

HRESULT RecordedTexture::GetSurfaceLevel(uint32_t level, IDirect3DSurface9** surface) {
    // Refuses comes last because asking it uses up a counted failure; a call with bad arguments
    // fails without spending one. On success each call makes a new surface, named like "T1.0",
    // which the caller must release.
    if (level != 0 || !surface || device_.Refuses("GetSurfaceLevel")) return D3DERR_CALLFAILED;
    *surface = new RecordedSurface(device_, name + ".0", this);
    return D3D_OK;
}

HRESULT RecordedTexture::LockRect(uint32_t level, D3DLOCKED_RECT* lockedRect, const D3DRECT*, uint32_t) {
    // Logged before the checks, so failed attempts appear too. The rectangle and flags are
    // ignored: the caller gets the start of the whole level.
    device_.log.push_back("LockRect " + name);
    if (level != 0 || !lockedRect || locked || device_.Refuses("LockRect")) return D3DERR_CALLFAILED;
    locked = true;
    lockedRect->Pitch = pitch;
    // Points straight into the texture's own storage, so writes show up in Texel at once, even
    // before the unlock.
    lockedRect->pBits = bytes.data();
    return D3D_OK;
}

HRESULT RecordedTexture::UnlockRect(uint32_t level) {
    device_.log.push_back("UnlockRect " + name);
    if (level != 0 || !locked) return D3DERR_CALLFAILED;
    // Cleared before the refusal check: a refused unlock still ends the lock and is not counted in
    // uploads. A second try then fails because nothing is locked.
    locked = false;
    if (device_.Refuses("UnlockRect")) return D3DERR_CALLFAILED;
    ++uploads;
    return D3D_OK;
}

// Neither logged nor open to a named failure. The format can be fixed because CreateTexture
// accepts no other.
HRESULT RecordedTexture::GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) {
    if (level != 0 || !desc) return D3DERR_CALLFAILED;
    *desc = {D3DFMT_A8R8G8B8, D3DRTYPE_TEXTURE, usage, pool, D3DMULTISAMPLE_NONE, 0, width, height};
    return D3D_OK;
}

uint32_t RecordedTexture::Texel(int32_t x, int32_t y) const {
    // There is no bounds check. With a pitch of 32, texel 2, 1 starts at byte 40. An x from width
    // to width + 3 reads the row's padding, which is CDCDCDCD until something writes past the row.
    const uint8_t* at = &bytes[size_t(y) * size_t(pitch) + size_t(x) * 4];
    // The casts keep the shifts unsigned; an alpha of 80 hex or more would otherwise reach the
    // sign bit of an int. Bytes 10 20 30 FF give FF302010.
    return uint32_t(at[3]) << 24 | uint32_t(at[2]) << 16 | uint32_t(at[1]) << 8 | at[0];
}

RecordedSurface::RecordedSurface(RecordingDevice& device, std::string surfaceName, RecordedTexture* owner)
    : RecordedObject(device, std::move(surfaceName)), texture(owner) {
    // The surface keeps its texture alive, even after the caller has released the texture itself.
    if (texture) texture->AddRef();
}

RecordedSurface::~RecordedSurface() {
    // This may be the last reference, in which case the texture is destroyed along with its
    // surface.
    if (texture) texture->Release();
}

HRESULT RecordedSurface::GetDesc(D3DSURFACE_DESC* desc) {
    if (!desc) return D3DERR_CALLFAILED;
    // The back buffer has no texture to take a description from, so asking for one fails.
    return texture ? texture->GetLevelDesc(0, desc) : D3DERR_CALLFAILED;
}
// Surfaces cannot be locked; texels are reached through the texture's LockRect.
HRESULT RecordedSurface::LockRect(D3DLOCKED_RECT*, const D3DRECT*, uint32_t) {
    return D3DERR_CALLFAILED;
}
HRESULT RecordedSurface::UnlockRect() {
    return D3DERR_CALLFAILED;
}

RecordedVertexBuffer::RecordedVertexBuffer(RecordingDevice& device, std::string bufferName, uint32_t length)
    : RecordedObject(device, std::move(bufferName)), bytes(length) {}

HRESULT RecordedVertexBuffer::Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) {
    // A discard is only noted in the log. The old bytes stay in the buffer.
    device_.log.push_back("Lock " + name + (flags & D3DLOCK_DISCARD ? " DISCARD" : ""));
    if (!data || locked || offset + size > bytes.size() || device_.Refuses("Lock")) return D3DERR_CALLFAILED;
    locked = true;
    *data = bytes.data() + offset;
    return D3D_OK;
}

HRESULT RecordedVertexBuffer::Unlock() {
    device_.log.push_back("Unlock " + name);
    if (!locked) return D3DERR_CALLFAILED;
    // As with textures, a refused unlock still leaves the buffer unlocked.
    locked = false;
    return device_.Refuses("Unlock") ? D3DERR_CALLFAILED : D3D_OK;
}

RecordingDevice::RecordingDevice() {
    backBuffer = new RecordedSurface(*this, "BackBuffer", nullptr);
    // Making the back buffer raised the count to 1. Taking that back lets a test compare
    // liveObjects with zero to find resources it has not released.
    --liveObjects; // the device's own
    renderTarget = backBuffer;
    // The back buffer now has two references, one for backBuffer and one for renderTarget, so
    // replacing the render target cannot destroy it.
    backBuffer->AddRef();
}

RecordingDevice::~RecordingDevice() {
    // The bound target may be the last user of a texture, whose Release calls back into Forgotten.
    // That works here because the lists still exist while this body runs.
    if (renderTarget) renderTarget->Release();
    // Undoes the constructor's adjustment, so that the back buffer's final Release brings the
    // count back to where it was.
    ++liveObjects;
    backBuffer->Release();
}

bool RecordingDevice::Refuses(const std::string& call) {
    const auto failure = failing.find(call);
    // An entry that has counted down to 0 stays in the map and no longer refuses.
    if (failure == failing.end() || failure->second == 0) return false;
    // A negative count is left alone and so refuses for good. With Fail("Lock", 2) the count goes
    // 2, 1, 0: two calls are refused and the third passes.
    if (failure->second > 0) --failure->second;
    return true;
}

// Pointers are compared as IInterface, the one type the different objects share. A surface is in
// neither list, so its release changes nothing here.
void RecordingDevice::Forgotten(IInterface* object) {
    std::erase_if(madeTextures, [&](RecordedTexture* t) { return static_cast<IInterface*>(t) == object; });
    std::erase_if(madeBuffers, [&](RecordedVertexBuffer* b) { return static_cast<IInterface*>(b) == object; });
}

HRESULT RecordingDevice::Record(const std::string& call, const std::string& line) {
    // Written before the refusal check, so a refused call is in the log as well.
    log.push_back(line);
    return Refuses(call) ? D3DERR_CALLFAILED : D3D_OK;
}

std::vector<std::string> RecordingDevice::Between(const std::string& from, const std::string& to) const {
    // Searching backwards from position 0 can only match at the start of the line, which makes
    // this a prefix test.
    const auto starts = [](const std::string& line, const std::string& head) { return line.rfind(head, 0) == 0; };
    auto first = std::find_if(log.begin(), log.end(), [&](const std::string& l) { return starts(l, from); });
    if (first == log.end()) return {};
    // Starts one line later, so both heads may be the same: with lines A, B, A, asking from A to A
    // gives A, B. If the end is not found, the rest of the log is returned.
    auto last = std::find_if(first + 1, log.end(), [&](const std::string& l) { return starts(l, to); });
    return {first, last};
}

size_t RecordingDevice::Count(const std::string& start) const {
    // Counts by prefix, so "Lock" also counts the LockRect lines, while "Lock " with the space
    // counts only the buffer locks. An empty start counts the whole log.
    return size_t(std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; }));
}

// The device is never reported as lost, and the call leaves no line in the log.
HRESULT RecordingDevice::TestCooperativeLevel() {
    return D3D_OK;
}

HRESULT RecordingDevice::GetDeviceCaps(D3DCAPS9* caps) {
    if (!caps) return D3DERR_CALLFAILED;
    *caps = {D3DDEVCAPS_HWTRANSFORMANDLIGHT, D3DVS_VERSION(3, 0), D3DPS_VERSION(3, 0), 8192, 8192};
    return D3D_OK;
}

HRESULT RecordingDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t, uint32_t usage, D3DFORMAT format,
                                       D3DPOOL pool, IDirect3DTexture9** texture, void* sharedHandle) {
    // Textures and buffers share one counter: a first texture is T1 and a buffer made next is VB2.
    const std::string name = "T" + std::to_string(nextName);
    log.push_back("CreateTexture " + std::to_string(width) + "x" + std::to_string(height) +
                  (usage & D3DUSAGE_RENDERTARGET ? " RENDERTARGET" : "") + (pool == D3DPOOL_MANAGED ? " MANAGED" : "") +
                  (pool == D3DPOOL_DEFAULT ? " DEFAULT" : ""));
    if (!texture || sharedHandle || format != D3DFMT_A8R8G8B8 || width == 0 || height == 0 || Refuses("CreateTexture"))
        return D3DERR_CALLFAILED;
    // Advanced only on success, so failed calls leave no gaps in the names.
    ++nextName;
    auto* made = new RecordedTexture(*this, name, width, height, usage, pool);
    // A bare pointer without a reference. The object's single reference goes to the caller, and
    // Forgotten removes the entry when the last one is released.
    madeTextures.push_back(made);
    *texture = made;
    return D3D_OK;
}

HRESULT RecordingDevice::CreateRenderTarget(uint32_t, uint32_t, D3DFORMAT, D3DMULTISAMPLE_TYPE, uint32_t, int32_t,
                                            IDirect3DSurface9**, void*) {
    // The comma keeps Record's log line but drops its result: the call fails whether or not a test
    // named it. The other calls written this way behave alike.
    return Record("CreateRenderTarget", "CreateRenderTarget"), D3DERR_CALLFAILED;
}

HRESULT RecordingDevice::CreateDepthStencilSurface(uint32_t, uint32_t, D3DFORMAT, D3DMULTISAMPLE_TYPE, uint32_t,
                                                   int32_t, IDirect3DSurface9**, void*) {
    return Record("CreateDepthStencilSurface", "CreateDepthStencilSurface"), D3DERR_CALLFAILED;
}

HRESULT RecordingDevice::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool,
                                            IDirect3DVertexBuffer9** buffer, void* sharedHandle) {
    const std::string name = "VB" + std::to_string(nextName);
    // The suffix appears only if both usage bits are set; one alone leaves no trace. The FVF is
    // written in decimal and is not kept in the buffer.
    log.push_back("CreateVertexBuffer " + std::to_string(length) + " FVF " + std::to_string(fvf) +
                  ((usage & (D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY)) == (D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY) ? " DYNAMIC WRITEONLY" : "") +
                  (pool == D3DPOOL_DEFAULT ? " DEFAULT" : ""));
    if (!buffer || sharedHandle || length == 0 || Refuses("CreateVertexBuffer")) return D3DERR_CALLFAILED;
    ++nextName;
    auto* made = new RecordedVertexBuffer(*this, name, length);
    madeBuffers.push_back(made);
    *buffer = made;
    return D3D_OK;
}

// Fails even though the caps report pixel shader 3.0, so a caller has to cope without the shader.
HRESULT RecordingDevice::CreatePixelShader(const char*, uint32_t, IDirect3DPixelShader9**) {
    return Record("CreatePixelShader", "CreatePixelShader"), D3DERR_CALLFAILED;
}

HRESULT RecordingDevice::GetRenderTarget(uint32_t index, IDirect3DSurface9** surface) {
    log.push_back("GetRenderTarget");
    if (index != 0 || !surface || Refuses("GetRenderTarget")) return D3DERR_CALLFAILED;
    // The caller receives a reference of its own and must release it.
    renderTarget->AddRef();
    *surface = renderTarget;
    return D3D_OK;
}

HRESULT RecordingDevice::SetRenderTarget(uint32_t index, IDirect3DSurface9* surface) {
    log.push_back("SetRenderTarget " + NameOf(surface));
    if (index != 0 || !surface || Refuses("SetRenderTarget")) return D3DERR_CALLFAILED;
    // The new surface is referenced before the old one is released. If the same surface is set
    // again and the device holds its only reference, the other order would destroy it.
    surface->AddRef();
    renderTarget->Release();
    renderTarget = surface;
    return D3D_OK;
}

// Unlike the creation calls above, this and the setter below fail without a log line.
HRESULT RecordingDevice::GetDepthStencilSurface(IDirect3DSurface9**) {
    return D3DERR_CALLFAILED;
}
HRESULT RecordingDevice::SetDepthStencilSurface(IDirect3DSurface9*) {
    return D3DERR_CALLFAILED;
}
HRESULT RecordingDevice::StretchRect(IDirect3DSurface9*, const D3DRECT*, IDirect3DSurface9*, const D3DRECT*,
                                     D3DTEXTUREFILTERTYPE) {
    return Record("StretchRect", "StretchRect"), D3DERR_CALLFAILED;
}
HRESULT RecordingDevice::UpdateTexture(IDirect3DTexture9*, IDirect3DTexture9*) {
    return D3DERR_CALLFAILED;
}
HRESULT RecordingDevice::GetRenderTargetData(IDirect3DSurface9*, IDirect3DSurface9*) {
    return D3DERR_CALLFAILED;
}

HRESULT RecordingDevice::Clear(uint32_t count, const D3DRECT*, uint32_t flags, D3DCOLOR color, float z,
                               uint32_t stencil) {
    char line[96];
    // Clearing target and depth to opaque black gives "Clear 0 TARGET|ZBUFFER FF000000 1.0 0". The
    // temporary colour string lives until the call ends, so its c_str is valid here.
    std::snprintf(line, sizeof line, "Clear %u %s%s%s %.1f %u", count, flags & D3DCLEAR_TARGET ? "TARGET" : "",
                  flags & D3DCLEAR_ZBUFFER ? "|ZBUFFER" : "", (" " + Hex(color)).c_str(), double(z), stencil);
    return Record("Clear", line);
}

HRESULT RecordingDevice::BeginScene() {
    return Record("BeginScene", "BeginScene");
}
HRESULT RecordingDevice::EndScene() {
    return Record("EndScene", "EndScene");
}
HRESULT RecordingDevice::Present(const D3DRECT*, const D3DRECT*, void*, const void*) {
    return Record("Present", "Present");
}

HRESULT RecordingDevice::SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) {
    const HRESULT result = Record("SetRenderState", StateName(state) + "=" + RenderValueName(state, value));
    // A refused call leaves the old value in place. The parameter hides the member of the same
    // name, hence this->.
    if (SUCCEEDED(result)) this->state[StateName(state)] = value;
    return result;
}

HRESULT RecordingDevice::SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) {
    // Sampler 0 is written without its number: "SAMP ADDRESSU", but "SAMP1 ADDRESSU" for sampler
    // 1. The same text is the key in the state map.
    const std::string name = "SAMP" + (sampler ? std::to_string(sampler) : std::string()) + " " + SamplerStateName(type);
    const HRESULT result = Record("SetSamplerState", name + "=" + SamplerValueName(type, value));
    if (SUCCEEDED(result)) state[name] = value;
    return result;
}

HRESULT RecordingDevice::SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value) {
    const std::string name = std::to_string(stage) + ":" + StageStateName(type);
    const HRESULT result = Record("SetTextureStageState", name + "=" + StageValueName(type, value));
    // Keyed by stage and state, as in "1:COLOROP", so stages do not overwrite one another. The map
    // keeps the number; only the log has the value's name.
    if (SUCCEEDED(result)) state[name] = value;
    return result;
}

HRESULT RecordingDevice::SetTexture(uint32_t stage, IDirect3DTexture9* texture) {
    const HRESULT result = Record("SetTexture", "SetTexture " + std::to_string(stage) + " " + NameOf(texture));
    // Only the name is stored, so it remains after the texture has been released. Unbinding with
    // null stores "null".
    if (SUCCEEDED(result)) textures[stage] = NameOf(texture);
    return result;
}

HRESULT RecordingDevice::SetPixelShader(IDirect3DPixelShader9*) {
    return D3DERR_CALLFAILED;
}
HRESULT RecordingDevice::SetPixelShaderConstantF(uint32_t, const float*, uint32_t) {
    return D3DERR_CALLFAILED;
}

HRESULT RecordingDevice::SetFVF(uint32_t fvf) {
    return Record("SetFVF", "SetFVF " + std::to_string(fvf));
}

HRESULT RecordingDevice::SetStreamSource(uint32_t stream, IDirect3DVertexBuffer9* buffer, uint32_t offset,
                                         uint32_t stride) {
    // The binding goes into the log only; no reference to the buffer is taken.
    return Record("SetStreamSource", "SetStreamSource " + std::to_string(stream) + " " + NameOf(buffer) + " " +
                                         std::to_string(offset) + " " + std::to_string(stride));
}

HRESULT RecordingDevice::DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t start, uint32_t count) {
    // Primitive types other than a strip are logged as "?". A strip of two triangles from vertex 4
    // gives "DrawPrimitive STRIP 4 2". The range is not checked against a buffer.
    return Record("DrawPrimitive", "DrawPrimitive " + std::string(type == D3DPT_TRIANGLESTRIP ? "STRIP " : "? ") +
                                       std::to_string(start) + " " + std::to_string(count));
}
