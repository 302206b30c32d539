// ScreenRenderer: the GPU half of the screen presenter: the main surface drawn as one
// quad, magnified to the client area with its aspect kept (bilinear or bicubic), or the
// listeners' view drawn into the back buffer or into a render target that is magnified
// the same way; its rebuild after a lost device; the read-back of a listener picture.
#pragma once

#include "DeviceObject.h"
#include "PixelShaderResource.h"
#include "RenderTarget.h"
#include "UpdateTexture.h"
#include "VertexBufferResource.h"

#include "Direct3D9.h"

class CDXSystem;
class ISurface;

// The drawn picture's size: it fills the target in one dimension with the surface's
// aspect and is never smaller than the surface.
struct ScaledSize {
    int32_t width = 0;
    int32_t height = 0;
};
ScaledSize ComputeScaledSize(int32_t surfaceWidth, int32_t surfaceHeight, int32_t targetWidth, int32_t targetHeight);

// The smallest power of two not below n; 1 for n <= 1.
int32_t PowerOfTwoAtLeast(int32_t n);

// The device's shader models as major * 10 + minor (3.0 is 30); false when its caps
// cannot be read.
bool GetShaderVersions(IDirect3DDevice9* device, int32_t& vertexShader, int32_t& pixelShader);

class ScreenRenderer {
  public:
    // Filter modes of the magnified picture.
    enum : int32_t { kBilinear = 0, kBicubic = 1 };

    ScreenRenderer() = default;
    ScreenRenderer(const ScreenRenderer&) = delete;
    ScreenRenderer& operator=(const ScreenRenderer&) = delete;
    ~ScreenRenderer() { Release(); }

    void SetDXSystem(CDXSystem* system) { system_ = system; }

    // Everything anew for the surface and the client size: the device (made when there is
    // none), the update texture, the quads, the listeners' render target when they are to
    // be magnified, and the bicubic shader when it is asked for and the device has shader
    // model 3. False, with a message, at the first failure.
    bool Build(bool scaleListeners, int32_t targetWidth, int32_t targetHeight, int32_t filterMode, ISurface& source);
    // Every device resource goes; the surface and the sizes of the last build stay.
    void Release();

    // The four ways a frame is drawn and presented. A failure after the scene began ends
    // the scene first, so that the next frame can begin one.
    bool DrawSurface();
    bool DrawSurfaceScaled();
    bool DrawListeners();
    bool DrawListenersScaled();

    // The device is lost: every device resource goes, their parameters stay.
    bool OnDeviceLost();
    // The new device: every resource made again and the quads filled.
    bool OnDeviceReset();
    // Draws the listeners' view at the surface's size and copies it into the surface
    // (blue, green, red; the surface's fourth byte stays).
    bool ReadBackListeners();

    bool HasDevice() const { return static_cast<bool>(device_); }
    // Whether the renderer holds a device built with these choices.
    bool IsBuiltFor(bool scaleListeners, int32_t targetWidth, int32_t targetHeight, int32_t filterMode) const;
    ISurface* BuiltSurface() const { return source_; }
    int32_t SourceWidth() const { return sourceWidth_; }
    int32_t SourceHeight() const { return sourceHeight_; }
    int32_t ScaledWidth() const { return scaledWidth_; }
    int32_t ScaledHeight() const { return scaledHeight_; }

  private:
    bool CreateListenerTarget();
    bool FillQuad(VertexBufferResource& quad, int32_t width, int32_t height);
    bool FillScaledQuad() { return FillQuad(scaledQuad_, scaledWidth_, scaledHeight_); }
    bool FillScreenQuad() { return FillQuad(screenQuad_, sourceWidth_, sourceHeight_); }
    void SetStates(int32_t mode);
    // Mode 1 needs the shader's program; without it the picture is drawn bilinear.
    int32_t EffectiveMode() const;
    bool BeginShader(int32_t textureWidth, int32_t textureHeight);
    bool EndShader();
    bool LoadShader();
    // The picture in `texture` as the scaled quad, with the shader in mode 1.
    // `drawMustSucceed`: whether a failing texture or draw call fails the frame.
    bool DrawScaledPicture(IDirect3DTexture9* texture, int32_t textureWidth, int32_t textureHeight,
                           bool drawMustSucceed);
    bool EndSceneAndPresent();
    void Clear();

    CDXSystem* system_ = nullptr;
    DeviceObject<IDirect3DDevice9> device_;
    RenderTarget listenerTarget_;
    UpdateTexture updateTexture_;
    ISurface* source_ = nullptr;
    int32_t sourceWidth_ = 0;
    int32_t sourceHeight_ = 0;
    int32_t targetWidth_ = 0;
    int32_t targetHeight_ = 0;
    int32_t scaledWidth_ = 0;
    int32_t scaledHeight_ = 0;
    VertexBufferResource scaledQuad_;
    VertexBufferResource screenQuad_;
    PixelShaderResource shader_;
    int32_t filterMode_ = kBilinear;
    bool scaleListeners_ = false;
};
