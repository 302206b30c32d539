// PixelShader: a linked program made from a caller's fragment text.
#pragma once

#include "Direct3D9.h"
#include "Programs.h"
#include "RefCounted.h"

namespace cinderfall {

class PixelShader final : public CRefCounted<IDirect3DPixelShader9, PixelShader> {
  public:
    // Compiles the text; a text that does not compile fails, its log written to the
    // developer output.
    static HRESULT Create(const char* source, uint32_t length, PixelShader** shader);
    ~PixelShader() { DeleteProgram(program_); }

    const Program& GetProgram() const { return program_; }

  private:
    PixelShader() = default;

    Program program_;
};

} // namespace cinderfall
