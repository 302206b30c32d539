// The GPU device interfaces the host and the sprite engine draw through: the factory, the
// device, textures, surfaces, vertex buffers and pixel shaders, with their result codes,
// structures and enumeration values. The objects come from the outside library Cinderfall
// (export CreateInterface, no argument: a factory with one reference, or null).
//
// Every object is reference-counted through IInterface; an object handed out through an out
// parameter carries one reference for the caller, and a failed call clears it. Calls on a
// device that has been lost keep succeeding (drawing does nothing) except Present and
// GetRenderTargetData, which answer D3DERR_DEVICELOST, until the device is released.
#pragma once

#include "Interface.h"

// Results: 0 is success, negative values are failures.
using HRESULT = int32_t;
inline constexpr bool SUCCEEDED(HRESULT result) { return result >= 0; }
inline constexpr bool FAILED(HRESULT result) { return result < 0; }

inline constexpr HRESULT D3D_OK = 0;
inline constexpr HRESULT D3DERR_DEVICELOST = static_cast<HRESULT>(0x88760868u);     // cannot be restored yet
inline constexpr HRESULT D3DERR_DEVICENOTRESET = static_cast<HRESULT>(0x88760869u); // may be made again now
// Any refused call: a bad argument, a null object, a lock already held, an unlocked object,
// a format or sample count the device cannot do, no GL context to be had.
inline constexpr HRESULT D3DERR_CALLFAILED = static_cast<HRESULT>(0x8876F001u);

using D3DCOLOR = uint32_t; // A << 24 | R << 16 | G << 8 | B

// A rectangle in pixels, right and bottom exclusive.
struct D3DRECT {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

inline constexpr uint32_t D3DADAPTER_DEFAULT = 0;

enum D3DDEVTYPE : uint32_t { D3DDEVTYPE_HAL = 1 };

// Pixel formats. A8R8G8B8 and X8R8G8B8 are bytes B, G, R, A in memory; X8R8G8B8 reads
// alpha as 255.
enum D3DFORMAT : uint32_t {
    D3DFMT_UNKNOWN = 0, // in present parameters: the current display format
    D3DFMT_A8R8G8B8 = 21,
    D3DFMT_X8R8G8B8 = 22,
    D3DFMT_D16 = 80,
};

// Where a resource lives. Managed resources keep a CPU copy and survive a lost device;
// default-pool resources do not; system-memory resources are CPU only (lockable, never drawn).
enum D3DPOOL : uint32_t { D3DPOOL_DEFAULT = 0, D3DPOOL_MANAGED = 1, D3DPOOL_SYSTEMMEM = 2 };

// Usage bits.
inline constexpr uint32_t D3DUSAGE_RENDERTARGET = 0x1;
inline constexpr uint32_t D3DUSAGE_DEPTHSTENCIL = 0x2;
inline constexpr uint32_t D3DUSAGE_WRITEONLY = 0x8;
inline constexpr uint32_t D3DUSAGE_DYNAMIC = 0x200;

// Lock flags.
inline constexpr uint32_t D3DLOCK_READONLY = 0x10;
inline constexpr uint32_t D3DLOCK_DISCARD = 0x2000;

enum D3DRESOURCETYPE : uint32_t { D3DRTYPE_SURFACE = 1, D3DRTYPE_TEXTURE = 3 };

// A sample count: 0 none, else 2 to 16 samples.
enum D3DMULTISAMPLE_TYPE : uint32_t { D3DMULTISAMPLE_NONE = 0 };

enum D3DSWAPEFFECT : uint32_t { D3DSWAPEFFECT_DISCARD = 1 };

inline constexpr uint32_t D3DPRESENT_INTERVAL_DEFAULT = 0;          // wait for vertical sync
inline constexpr uint32_t D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000; // do not wait

// Device behaviour flags for CreateDevice; the layer accepts each and behaves the same.
inline constexpr uint32_t D3DCREATE_PUREDEVICE = 0x10;
inline constexpr uint32_t D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
inline constexpr uint32_t D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40;

// Capability bits in D3DCAPS9::DevCaps.
inline constexpr uint32_t D3DDEVCAPS_HWTRANSFORMANDLIGHT = 0x10000;
inline constexpr uint32_t D3DDEVCAPS_PUREDEVICE = 0x100000;

// Shader versions as the caps give them: 0xFFFE (vertex) or 0xFFFF (pixel) above the
// major and minor bytes.
inline constexpr uint32_t D3DVS_VERSION(uint32_t major, uint32_t minor) { return 0xFFFE0000 | major << 8 | minor; }
inline constexpr uint32_t D3DPS_VERSION(uint32_t major, uint32_t minor) { return 0xFFFF0000 | major << 8 | minor; }
inline constexpr uint32_t D3DSHADER_VERSION_MAJOR(uint32_t version) { return version >> 8 & 0xFF; }
inline constexpr uint32_t D3DSHADER_VERSION_MINOR(uint32_t version) { return version & 0xFF; }

// Flexible vertex format bits. Vertices hold the named parts in this order: position (XYZ,
// three floats, or XYZRHW, four floats in render-target pixels with the reciprocal w),
// NORMAL (three floats), DIFFUSE (a D3DCOLOR), TEX1 (u, v floats).
inline constexpr uint32_t D3DFVF_XYZ = 0x002;
inline constexpr uint32_t D3DFVF_XYZRHW = 0x004;
inline constexpr uint32_t D3DFVF_NORMAL = 0x010;
inline constexpr uint32_t D3DFVF_DIFFUSE = 0x040;
inline constexpr uint32_t D3DFVF_TEX1 = 0x100;

// A vertex of the pre-transformed screen format: pixel position, depth and reciprocal w,
// colour (A << 24 | R << 16 | G << 8 | B), one texture coordinate pair; 28 bytes.
struct D3DScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR diffuse;
    float u, v;
};
static_assert(sizeof(D3DScreenVertex) == 28);
inline constexpr uint32_t D3DFVF_SCREENVERTEX = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

enum D3DPRIMITIVETYPE : uint32_t { D3DPT_TRIANGLESTRIP = 5 };

// Clear flags.
inline constexpr uint32_t D3DCLEAR_TARGET = 0x1;
inline constexpr uint32_t D3DCLEAR_ZBUFFER = 0x2;
inline constexpr uint32_t D3DCLEAR_STENCIL = 0x4;

enum D3DRENDERSTATETYPE : uint32_t {
    D3DRS_ZENABLE,              // bool; starts on when the device has a depth-stencil surface
    D3DRS_ZWRITEENABLE,         // bool; starts on
    D3DRS_ALPHABLENDENABLE,     // bool; starts off
    D3DRS_SRCBLEND,             // D3DBLEND; starts ONE
    D3DRS_DESTBLEND,            // D3DBLEND; starts ZERO
    D3DRS_BLENDOP,              // D3DBLENDOP; starts ADD
    D3DRS_TEXTUREFACTOR,        // D3DCOLOR read by D3DTA_TFACTOR; starts 0xFFFFFFFF
    D3DRS_MULTISAMPLEANTIALIAS, // bool; starts on
};

enum D3DBLEND : uint32_t {
    D3DBLEND_ZERO = 1,
    D3DBLEND_ONE,
    D3DBLEND_SRCCOLOR,
    D3DBLEND_SRCALPHA,
    D3DBLEND_INVSRCALPHA,
    D3DBLEND_INVDESTCOLOR,
};

enum D3DBLENDOP : uint32_t { D3DBLENDOP_ADD = 1 };

enum D3DSAMPLERSTATETYPE : uint32_t {
    D3DSAMP_ADDRESSU,      // D3DTEXTUREADDRESS; starts WRAP
    D3DSAMP_ADDRESSV,      // D3DTEXTUREADDRESS; starts WRAP
    D3DSAMP_MAGFILTER,     // D3DTEXTUREFILTERTYPE; starts POINT
    D3DSAMP_MINFILTER,     // D3DTEXTUREFILTERTYPE; starts POINT
    D3DSAMP_MIPFILTER,     // D3DTEXTUREFILTERTYPE; starts NONE
    D3DSAMP_MAXANISOTROPY, // integer; starts 1
};

enum D3DTEXTUREADDRESS : uint32_t { D3DTADDRESS_WRAP = 1, D3DTADDRESS_CLAMP = 3 };

enum D3DTEXTUREFILTERTYPE : uint32_t { D3DTEXF_NONE = 0, D3DTEXF_POINT = 1, D3DTEXF_LINEAR = 2 };

// Fixed-function texture stages: each stage combines its two arguments by its operation,
// for colour and alpha separately; the result is the next stage's CURRENT. The first
// disabled colour operation ends the chain; a disabled alpha operation passes CURRENT's alpha.
// Stage 0 starts MODULATE (TEXTURE, CURRENT) for colour and SELECTARG1 (TEXTURE) for alpha,
// the later stages DISABLE; CURRENT in stage 0 is the diffuse colour. Every stage samples its
// texture at the vertex's one texture coordinate pair.
enum D3DTEXTURESTAGESTATETYPE : uint32_t {
    D3DTSS_COLOROP,
    D3DTSS_COLORARG1,
    D3DTSS_COLORARG2,
    D3DTSS_ALPHAOP,
    D3DTSS_ALPHAARG1,
    D3DTSS_ALPHAARG2,
};

enum D3DTEXTUREOP : uint32_t {
    D3DTOP_DISABLE = 1,
    D3DTOP_SELECTARG1,
    D3DTOP_SELECTARG2,
    D3DTOP_MODULATE,          // arg1 * arg2
    D3DTOP_ADD,               // arg1 + arg2, saturated
    D3DTOP_BLENDCURRENTALPHA, // arg1 * CURRENT.a + arg2 * (1 - CURRENT.a)
};

// Stage arguments; D3DTA_ALPHAREPLICATE may be or-ed in to spread the argument's alpha
// over its colour channels.
inline constexpr uint32_t D3DTA_DIFFUSE = 0x0;
inline constexpr uint32_t D3DTA_CURRENT = 0x1;
inline constexpr uint32_t D3DTA_TEXTURE = 0x2;
inline constexpr uint32_t D3DTA_TFACTOR = 0x3;
inline constexpr uint32_t D3DTA_ALPHAREPLICATE = 0x20;

// Texture stages and samplers the device offers.
inline constexpr uint32_t D3DMAX_TEXTURESTAGES = 4;

// What a device can do; GetDeviceCaps fills every field.
struct D3DCAPS9 {
    uint32_t DevCaps;             // D3DDEVCAPS_ bits
    uint32_t VertexShaderVersion; // D3DVS_VERSION
    uint32_t PixelShaderVersion;  // D3DPS_VERSION
    uint32_t MaxTextureWidth;
    uint32_t MaxTextureHeight;
};

struct D3DDISPLAYMODE {
    uint32_t Width;
    uint32_t Height;
    uint32_t RefreshRate; // Hz, 0 when unknown
    D3DFORMAT Format;
};

struct D3DPRESENT_PARAMETERS {
    uint32_t BackBufferWidth;  // 0: the device window's client width
    uint32_t BackBufferHeight; // 0: the device window's client height
    D3DFORMAT BackBufferFormat; // UNKNOWN: the display format
    uint32_t BackBufferCount;   // 0 counts as 1
    D3DMULTISAMPLE_TYPE MultiSampleType;
    uint32_t MultiSampleQuality;
    D3DSWAPEFFECT SwapEffect;
    void* hDeviceWindow; // the window presented into: its handle (IWindow::GetHWND) or backend
    int32_t Windowed;
    int32_t EnableAutoDepthStencil; // a depth-stencil surface of the back buffer's size
    D3DFORMAT AutoDepthStencilFormat;
    uint32_t Flags;
    uint32_t FullScreen_RefreshRateInHz;
    uint32_t PresentationInterval; // D3DPRESENT_INTERVAL_
};

struct D3DLOCKED_RECT {
    int32_t Pitch; // bytes from one locked row to the next
    void* pBits;   // the first locked pixel
};

struct D3DSURFACE_DESC {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    uint32_t Usage;
    D3DPOOL Pool;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    uint32_t MultiSampleQuality;
    uint32_t Width;
    uint32_t Height;
};

// A pixel shader. Its source is GLSL 3.30 text that defines main(); the layer puts these
// declarations before it:
//   uniform sampler2D s0;  // the texture of stage 0, with sampler 0's filter and address states
//   uniform vec4 c[32];    // the float4 constants c0 to c31 (SetPixelShaderConstantF), all 0 at first
//   in vec2 t0;            // the vertex's texture coordinate
//   in vec4 v0;            // the vertex's diffuse colour (r, g, b, a in 0 to 1)
//   out vec4 oC0;          // the colour written, then blended by the render states
// The text holds no #version line.
class IDirect3DPixelShader9 : public IInterface {};

// A surface: a texture's level, a render target, a depth-stencil surface or the back buffer.
// It keeps its texture alive while it is held.
class IDirect3DSurface9 : public IInterface {
  public:
    // Fills the description.
    virtual HRESULT GetDesc(D3DSURFACE_DESC* desc) = 0;
    // Maps the rectangle (null: all) of a lockable surface (the level of a managed or
    // system-memory texture); fails when already locked, for default-pool levels, render
    // targets and depth-stencil surfaces.
    virtual HRESULT LockRect(D3DLOCKED_RECT* locked, const D3DRECT* rect, uint32_t flags) = 0;
    // Ends a lock (a managed texture's level reaches the GPU here); fails when not locked.
    virtual HRESULT UnlockRect() = 0;
};

// A two-dimensional texture of one level (more levels are accepted and level 0 is the one
// kept; textures are never minified here). Sides need not be powers of two.
class IDirect3DTexture9 : public IInterface {
  public:
    // The level's surface with a reference; fails for a level that does not exist.
    virtual HRESULT GetSurfaceLevel(uint32_t level, IDirect3DSurface9** surface) = 0;
    // Maps the rectangle (null: all) of a level: as IDirect3DSurface9::LockRect.
    virtual HRESULT LockRect(uint32_t level, D3DLOCKED_RECT* locked, const D3DRECT* rect, uint32_t flags) = 0;
    // Ends the level's lock, uploading a managed texture's copy; fails when not locked.
    virtual HRESULT UnlockRect(uint32_t level) = 0;
    // Describes a level.
    virtual HRESULT GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) = 0;
};

// Vertices for DrawPrimitive.
class IDirect3DVertexBuffer9 : public IInterface {
  public:
    // Maps size bytes from offset (size 0: to the end); D3DLOCK_DISCARD gives fresh contents.
    // Fails when already locked or the range leaves the buffer.
    virtual HRESULT Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) = 0;
    // Ends the lock and hands the bytes to the GPU; fails when not locked.
    virtual HRESULT Unlock() = 0;
};

// The device: one per window. A lost device is released and a new one made; it is never
// reset in place.
class IDirect3DDevice9 : public IInterface {
  public:
    // D3D_OK, D3DERR_DEVICELOST while the device cannot be restored, then
    // D3DERR_DEVICENOTRESET once a new device can be made.
    virtual HRESULT TestCooperativeLevel() = 0;
    // The same caps as the factory's GetDeviceCaps.
    virtual HRESULT GetDeviceCaps(D3DCAPS9* caps) = 0;

    // Makes a texture; levels 0 asks for a full chain (one level is kept). Usage
    // D3DUSAGE_RENDERTARGET needs the default pool. sharedHandle must be null.
    virtual HRESULT CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, D3DFORMAT format,
                                  D3DPOOL pool, IDirect3DTexture9** texture, void* sharedHandle) = 0;
    // Makes a render-target surface (multisampled when asked; resolve it with StretchRect). It
    // is never lockable, whatever `lockable` says.
    virtual HRESULT CreateRenderTarget(uint32_t width, uint32_t height, D3DFORMAT format,
                                       D3DMULTISAMPLE_TYPE multiSample, uint32_t multiSampleQuality, int32_t lockable,
                                       IDirect3DSurface9** surface, void* sharedHandle) = 0;
    // Makes a depth-stencil surface.
    virtual HRESULT CreateDepthStencilSurface(uint32_t width, uint32_t height, D3DFORMAT format,
                                              D3DMULTISAMPLE_TYPE multiSample, uint32_t multiSampleQuality,
                                              int32_t discard, IDirect3DSurface9** surface, void* sharedHandle) = 0;
    // Makes a vertex buffer of length bytes; the FVF may be 0.
    virtual HRESULT CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool,
                                       IDirect3DVertexBuffer9** buffer, void* sharedHandle) = 0;
    // Compiles a pixel shader from length bytes of the GLSL text described at
    // IDirect3DPixelShader9; fails when the text does not compile.
    virtual HRESULT CreatePixelShader(const char* source, uint32_t length, IDirect3DPixelShader9** shader) = 0;

    // The render target drawn into (index 0 only), with a reference; the back buffer at first.
    virtual HRESULT GetRenderTarget(uint32_t index, IDirect3DSurface9** surface) = 0;
    // Draws into a render-target surface or a render-target texture's level (index 0 only, not
    // null); the viewport becomes the whole surface.
    virtual HRESULT SetRenderTarget(uint32_t index, IDirect3DSurface9* surface) = 0;
    // The depth-stencil surface in use with a reference; fails when there is none.
    virtual HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) = 0;
    // Uses a depth-stencil surface (null: none).
    virtual HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) = 0;
    // Copies a rectangle (null: all) of a render target or default-pool surface into one of
    // another render target, scaling with D3DTEXF_POINT or D3DTEXF_LINEAR; resolves a
    // multisampled source into a rectangle of the same size.
    virtual HRESULT StretchRect(IDirect3DSurface9* source, const D3DRECT* sourceRect, IDirect3DSurface9* dest,
                                const D3DRECT* destRect, D3DTEXTUREFILTERTYPE filter) = 0;
    // Copies a system-memory texture's level 0 into a default-pool texture of the same size.
    virtual HRESULT UpdateTexture(IDirect3DTexture9* source, IDirect3DTexture9* dest) = 0;
    // Reads a render target (not multisampled) into a system-memory surface of its size
    // and format.
    virtual HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* dest) = 0;

    // Fills rectangles (count 0 and null: the whole target) of the render target with the
    // colour and of the depth-stencil surface with z and stencil, as the flags ask.
    virtual HRESULT Clear(uint32_t count, const D3DRECT* rects, uint32_t flags, D3DCOLOR color, float z,
                          uint32_t stencil) = 0;
    // Brackets the drawing of a frame; fails when already begun (Begin) or not begun (End).
    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    // Shows the back buffer in the device window (all arguments must be null), waiting for
    // vertical sync when the presentation interval asks for it. A lost device answers
    // D3DERR_DEVICELOST.
    virtual HRESULT Present(const D3DRECT* sourceRect, const D3DRECT* destRect, void* destWindow,
                            const void* dirtyRegion) = 0;

    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) = 0;
    virtual HRESULT SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) = 0;
    virtual HRESULT SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value) = 0;
    // The texture a stage samples (null: none, which samples opaque white).
    virtual HRESULT SetTexture(uint32_t stage, IDirect3DTexture9* texture) = 0;
    // Replaces the fixed-function stages by a pixel shader (null: back to the stages).
    virtual HRESULT SetPixelShader(IDirect3DPixelShader9* shader) = 0;
    // Sets count float4 constants from startRegister on (registers 0 to 31).
    virtual HRESULT SetPixelShaderConstantF(uint32_t startRegister, const float* data, uint32_t count) = 0;

    // The vertex layout of the next draws.
    virtual HRESULT SetFVF(uint32_t fvf) = 0;
    // Binds the vertex buffer of stream 0 (the only one), its first byte and the vertex stride.
    virtual HRESULT SetStreamSource(uint32_t stream, IDirect3DVertexBuffer9* buffer, uint32_t offset,
                                    uint32_t stride) = 0;
    // Draws count primitives from vertex start of stream 0, inside a scene.
    virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t start, uint32_t count) = 0;
};

// The factory: describes the adapter and makes devices.
class IDirect3D9 : public IInterface {
  public:
    // D3D_OK when the device can render with the sample count (NONE always) in the format.
    virtual HRESULT CheckDeviceMultiSampleType(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT format, int32_t windowed,
                                               D3DMULTISAMPLE_TYPE multiSample, uint32_t* qualityLevels) = 0;
    // D3D_OK when a resource of the type with the usage can have checkFormat.
    virtual HRESULT CheckDeviceFormat(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, uint32_t usage,
                                      D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) = 0;
    // What devices of the adapter can do.
    virtual HRESULT GetDeviceCaps(uint32_t adapter, D3DDEVTYPE type, D3DCAPS9* caps) = 0;
    // The display's mode (the desktop's size and X8R8G8B8).
    virtual HRESULT GetAdapterDisplayMode(uint32_t adapter, D3DDISPLAYMODE* mode) = 0;
    // Makes a device presenting into the parameters' window (or, when that is null, the focus
    // window): the handle its window backend gives (WindowBackend::GetHandle, which is what
    // IWindow::GetHWND answers) or the platform::WindowBackend itself. Fails when no GL context
    // can be had or the parameters cannot be met. Zero back-buffer sizes are filled in with the
    // sizes chosen.
    virtual HRESULT CreateDevice(uint32_t adapter, D3DDEVTYPE type, void* focusWindow, uint32_t behaviorFlags,
                                 D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) = 0;
};

// Signature of Cinderfall's "CreateInterface" export.
using CreateDirect3DFunction = IDirect3D9* (*)();
