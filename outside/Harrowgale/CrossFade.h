// CCrossFade: the software view transition; every effect number cross-fades.
#pragma once

#include "IViewTransition.h"
#include "RefCounted.h"

class CSurface;

class CCrossFade final : public CRefCounted<IViewTransition, CCrossFade> {
  public:
    ~CCrossFade();

    bool Init(int32_t width, int32_t height) override;
    bool Begin(int32_t number) override;
    bool End() override;
    bool Update(ISurface* target, float rate) override;
    ISurface* GetSceneSurface() override;
    ISurface* GetBackSceneSurface() override;

  private:
    static void MixRow(const uint8_t* before, const uint8_t* after, uint8_t* out, int32_t count, int k);
    void ReleaseSurfaces();

    CSurface* scene_ = nullptr;     // the picture after the transition
    CSurface* backScene_ = nullptr; // the picture before it
    bool running_ = false;
};
