// The pixel shader: made from its kept program; its constants sent only when they change.
#include "PixelShaderResource.h"

#include "ErrorBox.h"

#include "Encoding.h"

bool PixelShaderResource::Recreate(IDirect3DDevice9* device) {
    if (program_.empty()) return true;
    if (device && SUCCEEDED(device->CreatePixelShader(program_.data(), static_cast<uint32_t>(program_.size()), shader_.Receive()))) return true;
    shader_.Reset();
    return ErrorBox("%s", platform::SystemText("ピクセルシェーダの作成に失敗しました"));
}

bool PixelShaderResource::SetConstant(IDirect3DDevice9* device, uint32_t reg, const std::vector<float>& values) {
    const auto cached = constants_.find(reg);
    // Compared as floats, as the device would receive them.
    if (cached != constants_.end() && cached->second == values) return true;
    if (!device ||
        FAILED(device->SetPixelShaderConstantF(reg, values.data(), static_cast<uint32_t>(values.size() / 4))))
        return ErrorBox("%s", platform::SystemText("ピクセルシェーダ定数設定に失敗しました"));
    constants_[reg] = values;
    return true;
}

void PixelShaderResource::Release() {
    shader_.Reset();
    program_.clear();
    constants_.clear();
}
