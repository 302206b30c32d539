// The screen renderer: building its resources, the four drawing paths, loss and
// rebuild, and the read-back of the listeners' picture.
#include "ScreenRenderer.h"

#include "BicubicShader.h"
#include "CDXSystem.h"

#include "ErrorBox.h"
#include "ISurface.h"

#include "Encoding.h"

#include <cstring>

using platform::SystemText;

namespace {

using ScreenVertex = D3DScreenVertex;

constexpr D3DCOLOR kOpaqueBlack = 0xFF000000;

bool Fail(const char* text) {
    return ErrorBox("%s", SystemText(text));
}

} // namespace

// The largest size with the picture's shape that fits the target, or the picture's own size when
// that would mean shrinking it. For 640 x 480 in 1920 x 1080 the full width needs 1440 lines, too
// many, so the full height gives 1080 * 640 / 480 = 1440 and the result is 1440 x 1080. In 800 x
// 400 the full height gives only 533 columns, fewer than 640, and 640 x 480 is returned.
ScaledSize ComputeScaledSize(int32_t surfaceWidth, int32_t surfaceHeight, int32_t targetWidth, int32_t targetHeight) {
    const ScaledSize unscaled{surfaceWidth, surfaceHeight};
    if (surfaceWidth <= 0 || surfaceHeight <= 0) return unscaled;
    // In 64 bits: a large client area times a large surface side does not overflow.
    const int64_t heightAtFullWidth = int64_t{targetWidth} * surfaceHeight / surfaceWidth;
    if (heightAtFullWidth <= targetHeight)
        return heightAtFullWidth >= surfaceHeight ? ScaledSize{targetWidth, static_cast<int32_t>(heightAtFullWidth)}
                                                  : unscaled;
    const int64_t widthAtFullHeight = int64_t{targetHeight} * surfaceWidth / surfaceHeight;
    return widthAtFullHeight >= surfaceWidth ? ScaledSize{static_cast<int32_t>(widthAtFullHeight), targetHeight}
                                             : unscaled;
}

int32_t PowerOfTwoAtLeast(int32_t n) {
    int32_t power = 1;
    // 640 gives 1024, 512 stays 512, and 0 or less gives 1. The second test stops at 2^30, because
    // one more shift would leave the range of int32_t.
    while (power < n && power < (1 << 30))
        power <<= 1;
    return power;
}

bool GetShaderVersions(IDirect3DDevice9* device, int32_t& vertexShader, int32_t& pixelShader) {
    D3DCAPS9 caps{};
    if (!device || FAILED(device->GetDeviceCaps(&caps))) return false;
    auto version = [](uint32_t packed) {
        // Major and minor become one number that compares in order: 3.0 is 30 and 2.0 is 20.
        return static_cast<int32_t>(D3DSHADER_VERSION_MAJOR(packed) * 10 + D3DSHADER_VERSION_MINOR(packed));
    };
    vertexShader = version(caps.VertexShaderVersion);
    pixelShader = version(caps.PixelShaderVersion);
    return true;
}

bool ScreenRenderer::Build(bool scaleListeners, int32_t targetWidth, int32_t targetHeight, int32_t filterMode,
                           ISurface& source) {
    Release();
    if (!system_) return false;
    IDirect3DDevice9* device = system_->GetDevice();
    if (!device) return Fail("IDirect3DDevice9の取得に失敗しました");
    device_.Adopt(device); // the reference GetDevice added
    source_ = &source;
    targetWidth_ = targetWidth;
    targetHeight_ = targetHeight;
    sourceWidth_ = source.Width();
    sourceHeight_ = source.Height();
    const ScaledSize scaled = ComputeScaledSize(sourceWidth_, sourceHeight_, targetWidth, targetHeight);
    scaledWidth_ = scaled.width;
    scaledHeight_ = scaled.height;
    scaleListeners_ = scaleListeners;

    if (scaleListeners && !CreateListenerTarget()) return false;
    if (!updateTexture_.Create(device, PowerOfTwoAtLeast(sourceWidth_), PowerOfTwoAtLeast(sourceHeight_)))
        return Fail("アップデートテクスチャの作成に失敗しました");
    if (!updateTexture_.Upload(source, device)) return Fail("テクスチャへのサーフェスのアップロードに失敗しました");
    if (!scaledQuad_.Create(device, 4)) return Fail("頂点バッファの作成に失敗しました");
    if (!screenQuad_.Create(device, 4)) return Fail("スクリーン用頂点バッファの作成に失敗しました");
    if (!FillScaledQuad() || !FillScreenQuad()) return false;
    int32_t vertexShader = 0, pixelShader = 0;
    // A device below shader model 3.0 loads no shader and the build still succeeds, since
    // EffectiveMode then draws with linear filters. Only a shader that cannot be made on a device
    // reporting 3.0 or more is a failure.
    if (filterMode == kBicubic && GetShaderVersions(device, vertexShader, pixelShader) && vertexShader >= 30 &&
        pixelShader >= 30 && !LoadShader())
        return Fail("シェーダの読み込みに失敗しました");
    filterMode_ = filterMode;
    return true;
}

bool ScreenRenderer::IsBuiltFor(bool scaleListeners, int32_t targetWidth, int32_t targetHeight,
                                int32_t filterMode) const {
    return device_ && scaleListeners == scaleListeners_ && targetWidth == targetWidth_ &&
           targetHeight == targetHeight_ && filterMode == filterMode_;
}

bool ScreenRenderer::CreateListenerTarget() {
    IDirect3D9* direct3D = system_->GetDirect3D();
    D3DDISPLAYMODE mode{};
    if (!direct3D || FAILED(direct3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode)))
        return Fail("アダプタモードの取得に失敗しました");
    if (FAILED(direct3D->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, mode.Format, D3DUSAGE_RENDERTARGET,
                                           D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8)))
        return Fail("レンダリングターゲットのフォーマットが使用できません");
    // Rounded up in the same way as the update texture, so that the texture coordinates FillQuad
    // computes fit both.
    const int32_t width = PowerOfTwoAtLeast(sourceWidth_);
    const int32_t height = PowerOfTwoAtLeast(sourceHeight_);
    const auto samples = static_cast<D3DMULTISAMPLE_TYPE>(system_->GetAntialiasSamples());
    if (listenerTarget_.Create(samples, device_.Get(), width, height)) return true;
    return ErrorBox(SystemText("レンダリングターゲットの作成に失敗しました\n(%d x %d)"), width, height);
}

bool ScreenRenderer::FillQuad(VertexBufferResource& quad, int32_t width, int32_t height) {
    // Centres the scaled picture: 1440 x 1080 in 1920 x 1080 starts at 240 and 0. The half pixel
    // taken off gives 239.5 and -0.5, which lines texels up with pixels in Direct3D 9, where pixel
    // centres lie at whole coordinates.
    const float left = static_cast<float>(targetWidth_ - scaledWidth_) * 0.5f - 0.5f;
    const float top = static_cast<float>(targetHeight_ - scaledHeight_) * 0.5f - 0.5f;
    const float right = left + static_cast<float>(width);
    const float bottom = top + static_cast<float>(height);
    // The picture fills only the top left part of its power-of-two texture: 640 x 480 in 1024 x
    // 512 ends at 0.625 and 0.9375.
    const float uMax = static_cast<float>(sourceWidth_) / static_cast<float>(PowerOfTwoAtLeast(sourceWidth_));
    const float vMax = static_cast<float>(sourceHeight_) / static_cast<float>(PowerOfTwoAtLeast(sourceHeight_));
    // A strip of two triangles.
    const ScreenVertex vertices[4] = {
        {left, bottom, 0.5f, 1.0f, 0xFFFFFFFF, 0.0f, vMax},
        {left, top, 0.5f, 1.0f, 0xFFFFFFFF, 0.0f, 0.0f},
        {right, bottom, 0.5f, 1.0f, 0xFFFFFFFF, uMax, vMax},
        {right, top, 0.5f, 1.0f, 0xFFFFFFFF, uMax, 0.0f},
    };
    if (quad.Count() != 4) return false;
    void* bytes = quad.Lock();
    if (!bytes) return false;
    std::memcpy(bytes, vertices, sizeof vertices);
    return quad.Unlock();
}

void ScreenRenderer::SetStates(int32_t mode) {
    IDirect3DDevice9* device = device_.Get();
    device->SetRenderState(D3DRS_ZENABLE, 0);
    device->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    // Other modes keep the filters the last frame set.
    if (mode == kBilinear || mode == kBicubic) {
        // The bicubic shader weighs the texels itself and needs them unmixed, hence point
        // sampling.
        const uint32_t filter = mode == kBilinear ? D3DTEXF_LINEAR : D3DTEXF_POINT;
        device->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
    }
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
}

int32_t ScreenRenderer::EffectiveMode() const {
    // A bicubic request without a kept program falls back to linear, which also keeps
    // DrawScaledPicture from calling BeginShader.
    return filterMode_ == kBicubic && !shader_.HasProgram() ? kBilinear : filterMode_;
}

bool ScreenRenderer::LoadShader() {
    shader_.KeepProgram(kBicubicShader);
    if (shader_.Recreate(device_.Get())) return true;
    // The program must go too: HasProgram then answers false, EffectiveMode falls back to linear,
    // and a later rebuild makes no shader.
    shader_.Release();
    return false;
}

bool ScreenRenderer::BeginShader(int32_t textureWidth, int32_t textureHeight) {
    IDirect3DDevice9* device = device_.Get();
    if (FAILED(device->SetPixelShader(shader_.Get()))) return false;
    shader_.ForgetConstants();
    const float width = static_cast<float>(textureWidth);
    const float height = static_cast<float>(textureHeight);
    if (!shader_.SetFloat4(device, 0, width, height, 0, 0)) return false;
    if (!shader_.SetFloat4(device, 1, static_cast<float>(sourceWidth_ - 1) / width,
                           static_cast<float>(sourceHeight_ - 1) / height, 0, 0))
        return false;
    // The register is 2 + 4 * row + column: offset (-1, -1) goes to c2, (0, 0) to 4 + 1 + 2 = c7
    // and (2, 2) to 12 + 3 + 2 = c17, the order in which the shader's loops read them.
    for (int32_t j = -1; j <= 2; ++j)
        for (int32_t i = -1; i <= 2; ++i)
            if (!shader_.SetFloat4(device, static_cast<uint32_t>(4 * (j + 1) + (i + 1) + 2),
                                   static_cast<float>(i) / width, static_cast<float>(j) / height, 0, 0))
                return false;
    return true;
}

bool ScreenRenderer::EndShader() {
    shader_.ForgetConstants();
    // Back to the fixed pipeline, so that the next drawing on the device, by a listener for
    // instance, does not run through this shader.
    return SUCCEEDED(device_->SetPixelShader(nullptr));
}

void ScreenRenderer::Clear() {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kOpaqueBlack, 1.0f, 0);
}

bool ScreenRenderer::EndSceneAndPresent() {
    const bool ended = SUCCEEDED(device_->EndScene());
    // Present runs even when EndScene failed; putting `ended` last keeps it from being skipped.
    return SUCCEEDED(device_->Present(nullptr, nullptr, nullptr, nullptr)) && ended;
}

bool ScreenRenderer::DrawScaledPicture(IDirect3DTexture9* texture, int32_t textureWidth, int32_t textureHeight,
                                       bool drawMustSucceed) {
    const int32_t mode = EffectiveMode();
    SetStates(mode);
    const bool shaded = mode == kBicubic;
    if (shaded && !BeginShader(textureWidth, textureHeight)) {
        // BeginShader may have failed after the shader was set, so it is taken off before leaving.
        EndShader();
        return false;
    }
    const bool textured = SUCCEEDED(device_->SetTexture(0, texture));
    const bool drawn = scaledQuad_.Draw(device_.Get());
    if (shaded && !EndShader()) return false;
    // DrawSurfaceScaled passes false and shows the frame even when the texture or the quad fails;
    // DrawListenersScaled passes true. A shader failure counts in both cases.
    return !drawMustSucceed || (textured && drawn);
}

bool ScreenRenderer::DrawSurface() {
    IDirect3DDevice9* device = device_.Get();
    if (!device || !source_ || !updateTexture_.Upload(*source_, device)) return false;
    // The picture at its own size: linear filters whatever the mode.
    SetStates(kBilinear);
    Clear();
    if (FAILED(device->BeginScene())) return false;
    device->SetTexture(0, updateTexture_.GetTexture());
    if (!screenQuad_.Draw(device)) {
        // The scene must be closed on this way out too, or the next BeginScene would fail.
        device->EndScene();
        return false;
    }
    return EndSceneAndPresent();
}

bool ScreenRenderer::DrawSurfaceScaled() {
    IDirect3DDevice9* device = device_.Get();
    if (!device || !source_ || !updateTexture_.Upload(*source_, device)) return false;
    Clear();
    if (FAILED(device->BeginScene())) return false;
    if (!DrawScaledPicture(updateTexture_.GetTexture(), updateTexture_.Width(), updateTexture_.Height(), false)) {
        device->EndScene();
        return false;
    }
    return EndSceneAndPresent();
}

bool ScreenRenderer::DrawListeners() {
    IDirect3DDevice9* device = device_.Get();
    if (!device || !system_->AllReady() || FAILED(device->BeginScene())) return false;
    // The listener clears the target itself.
    const bool drawn = system_->DrawAll();
    // The scene is ended and shown first; with `drawn` in front, a failed drawing would skip that
    // and leave the scene open.
    return EndSceneAndPresent() && drawn;
}

bool ScreenRenderer::DrawListenersScaled() {
    IDirect3DDevice9* device = device_.Get();
    if (!device || !listenerTarget_.IsCreated() || !system_->AllReady()) return false;
    // Clears the back buffer, since the listeners' target is not switched in yet; this gives the
    // black borders around the scaled picture.
    Clear();
    if (FAILED(device->BeginScene())) return false;
    const bool begun = listenerTarget_.BeginRender(device);
    const bool drawn = begun && system_->DrawAll();
    // Called even when BeginRender failed, because that may have switched the colour surface
    // before the depth-stencil one failed. It must run before the scaled picture is drawn: it
    // brings the back buffer back and resolves a multisampled picture into the texture.
    const bool ended = listenerTarget_.EndRender(device);
    if (!drawn || !ended) {
        EndSceneAndPresent();
        return false;
    }
    if (!DrawScaledPicture(listenerTarget_.GetTexture(), listenerTarget_.Width(), listenerTarget_.Height(), true)) {
        device->EndScene();
        return false;
    }
    return EndSceneAndPresent();
}

bool ScreenRenderer::OnDeviceLost() {
    shader_.Drop();
    scaledQuad_.Release();
    screenQuad_.Release();
    updateTexture_.Drop();
    listenerTarget_.Drop();
    // The reference to the device goes last, after the resources made on it; held any longer, it
    // would keep the lost device alive after CDXSystem drops its own.
    device_.Reset();
    return true;
}

bool ScreenRenderer::OnDeviceReset() {
    if (!system_) return false;
    IDirect3DDevice9* device = system_->GetDevice();
    if (!device) return Fail("IDirect3DDevice9の取得に失敗しました");
    device_.Adopt(device);
    // The listener target and the shader answer true when they were never made, so a build without
    // them passes. A new vertex buffer has no contents, so the quads are filled again from the
    // kept sizes.
    return listenerTarget_.Recreate(device) && updateTexture_.Recreate(device) && scaledQuad_.Recreate(device) &&
           screenQuad_.Recreate(device) && shader_.Recreate(device) &&
           (scaledQuad_.Count() == 0 || FillScaledQuad()) && (screenQuad_.Count() == 0 || FillScreenQuad());
}

bool ScreenRenderer::ReadBackListeners() {
    IDirect3DDevice9* device = device_.Get();
    if (!device || !source_ || !system_->AllReady()) return false;
    const int32_t width = sourceWidth_;
    const int32_t height = sourceHeight_;
    RenderTarget picture;
    const auto samples = static_cast<D3DMULTISAMPLE_TYPE>(system_->GetAntialiasSamples());
    // This target has the picture's exact size, not a power of two, so that its rows and columns
    // match the source pixel for pixel.
    if (!picture.Create(samples, device, width, height)) return Fail("レンダーターゲットの作成に失敗しました");
    if (!picture.BeginRender(device)) {
        picture.EndRender(device);
        return false;
    }
    Clear();
    if (FAILED(device->BeginScene())) {
        picture.EndRender(device);
        return false;
    }
    const bool drawn = system_->DrawAll();
    const bool ended = SUCCEEDED(device->EndScene());
    // EndRender stands first, so that the device's own surfaces come back even when the drawing
    // failed.
    if (!picture.EndRender(device) || !drawn || !ended) return false;

    DeviceObject<IDirect3DTexture9> systemTexture;
    // The default-pool render texture cannot be locked, so its pixels go through a system-memory
    // texture; GetRenderTargetData needs both surfaces to have the same size and format.
    if (FAILED(device->CreateTexture(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1, 0,
                                     D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, systemTexture.Receive(), nullptr)))
        return Fail("システムテクスチャの作成に失敗しました");
    DeviceObject<IDirect3DSurface9> systemSurface;
    if (FAILED(systemTexture->GetSurfaceLevel(0, systemSurface.Receive())))
        return Fail("システムサーフェスの取得に失敗しました");
    DeviceObject<IDirect3DSurface9> drawnSurface;
    if (!picture.GetTexture() || FAILED(picture.GetTexture()->GetSurfaceLevel(0, drawnSurface.Receive())))
        return false;
    if (FAILED(device->GetRenderTargetData(drawnSurface.Get(), systemSurface.Get())))
        return Fail("GetRenderTagetDataに失敗しました");
    D3DLOCKED_RECT locked{};
    if (FAILED(systemSurface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) return false;
    // Only the main surface's picture bytes are written; its fourth byte is the surface's own.
    const int32_t bytesPerPixel = source_->BitsPerPixel() / 8;
    const auto* row = static_cast<const uint8_t*>(locked.pBits);
    for (int32_t y = 0; y < height; ++y, row += locked.Pitch) {
        uint8_t* destination = source_->PixelAddress(0, y);
        // The first three bytes of a pixel are blue, green and red. On a 24-bit surface, pixel 10
        // of a row goes from offset 40 to offset 30.
        for (int32_t x = 0; x < width; ++x)
            std::memcpy(destination + x * bytesPerPixel, row + x * 4, 3);
    }
    return SUCCEEDED(systemSurface->UnlockRect());
}

void ScreenRenderer::Release() {
    shader_.Release();
    scaledQuad_.Release();
    screenQuad_.Release();
    updateTexture_.Release();
    listenerTarget_.Release();
    targetWidth_ = 0;
    targetHeight_ = 0;
    device_.Reset();
}
