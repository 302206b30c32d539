// Test helper: a device of the built GPU library on a headless window, with the small
// drawing and reading steps the GPU tests share. Pixels are 0xAARRGGBB words.
#pragma once

#include "Direct3D9.h"
#include "WindowBackend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

// The library's factory, loaded once for the test program.
IDirect3D9* GpuFactory();

// Present parameters as the host fills them for a window.
D3DPRESENT_PARAMETERS WindowedParameters(platform::WindowBackend* window, uint32_t samples = 0);

class GpuHarness {
  public:
    explicit GpuHarness(int32_t width = 64, int32_t height = 48, uint32_t samples = 0);
    GpuHarness(const GpuHarness&) = delete;
    GpuHarness& operator=(const GpuHarness&) = delete;
    ~GpuHarness();

    IDirect3DDevice9* Device() const { return device_; }
    platform::WindowBackend& Window() const { return *window_; }

    // A texture of the texels (rows top first), written through a lock.
    IDirect3DTexture9* MakeTexture(int32_t width, int32_t height, const std::vector<uint32_t>& texels,
                                   D3DPOOL pool = D3DPOOL_MANAGED);
    // The current render target's pixels, read back through a system-memory texture.
    std::vector<uint32_t> ReadTarget();
    // One quad over the pixels (x, y, width, height) with texture coordinates (u0, v0) to (u1, v1),
    // drawn as the engine does: half a pixel to the upper left, a triangle strip, in a scene.
    void DrawQuad(float x, float y, float width, float height, float u0, float v0, float u1, float v1,
                  D3DCOLOR diffuse = 0xFFFFFFFF);

  private:
    std::unique_ptr<platform::WindowBackend> window_;
    IDirect3DDevice9* device_ = nullptr;
    IDirect3DVertexBuffer9* quad_ = nullptr;
};

// Reference-counted pointers released at the end of a test.
template <class Object> struct Released {
    Object* object = nullptr;
    ~Released() {
        if (object) object->Release();
    }
    Object* operator->() const { return object; }
    operator Object*() const { return object; }
    Object** operator&() { return &object; }
};

// Channel a (0 alpha, 1 red, 2 green, 3 blue) of a pixel.
inline int Channel(uint32_t pixel, int a) { return static_cast<int>(pixel >> (24 - 8 * a) & 0xFF); }
// Every channel within `tolerance`.
::testing::AssertionResult PixelNear(uint32_t actual, uint32_t expected, int tolerance);
