// CCrossFadeD3D: the view transition on the GPU device; every effect number cross-fades.
#pragma once

#include "Direct3D9.h"
#include "IViewTransitionD3D.h"
#include "RefCounted.h"

class CCrossFadeD3D final : public CRefCounted<IViewTransitionD3D, CCrossFadeD3D> {
  public:
    ~CCrossFadeD3D();

    void SetDevice(IDirect3DDevice9* device) override;
    bool Prepare(int32_t width, int32_t height, int32_t antialias) override;
    bool Begin(int32_t number) override;
    bool End() override;
    bool BeginScene() override;
    bool EndScene() override;
    bool BeginBackScene() override;
    bool EndBackScene() override;
    bool Present() override;
    bool IsRunning() override { return running_; }
    void Update(float rate) override;
    bool OnLostDevice() override;
    bool OnResetDevice() override;

  private:
    // The two pictures' render targets and the quads that put them on the screen.
    bool CreateResources();
    void ReleaseResources();
    // Draws into the target until EndTarget puts the former render target back.
    bool BeginTarget(IDirect3DTexture9* target);
    bool EndTarget();
    bool DrawPicture(IDirect3DTexture9* picture, int32_t firstVertex, bool blended);

    IDirect3DDevice9* device_ = nullptr; // borrowed
    int32_t width_ = 0, height_ = 0;
    IDirect3DTexture9* scene_ = nullptr;     // the picture after the transition
    IDirect3DTexture9* backScene_ = nullptr; // the picture before it
    IDirect3DVertexBuffer9* quads_ = nullptr;
    IDirect3DSurface9* formerTarget_ = nullptr; // held between a Begin and its End
    float rate_ = 0.0f;
    bool running_ = false;
};
