// PixelShaderResource: a pixel shader kept with its program, and the constants last sent
// to the device, so that unchanged ones are not sent again.
#pragma once

#include "DeviceObject.h"

#include "Direct3D9.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

class PixelShaderResource {
  public:
    // Keeps a copy of the program for making the shader again on a new device.
    void KeepProgram(std::string_view program) { program_ = program; }
    bool HasProgram() const { return !program_.empty(); }
    // The shader from the kept program; true, making nothing, without one. A failure is shown.
    bool Recreate(IDirect3DDevice9* device);
    IDirect3DPixelShader9* Get() const { return shader_.Get(); }

    // Sends the float4 registers from `reg` on, unless the cache holds exactly these
    // values for the register. A failure is shown.
    bool SetConstant(IDirect3DDevice9* device, uint32_t reg, const std::vector<float>& values);
    bool SetFloat4(IDirect3DDevice9* device, uint32_t reg, float x, float y, float z, float w) {
        return SetConstant(device, reg, {x, y, z, w});
    }
    // The device's constants are no longer known (another shader was set).
    void ForgetConstants() { constants_.clear(); }

    // The device is lost: the shader goes, the program stays.
    void Drop() { shader_.Reset(); }
    // Shader and program go.
    void Release();

  private:
    DeviceObject<IDirect3DPixelShader9> shader_;
    std::string program_;
    std::map<uint32_t, std::vector<float>> constants_; // by register
};
