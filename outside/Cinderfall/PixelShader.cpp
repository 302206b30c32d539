// Pixel shaders: the caller's text after the fixed declarations, linked once.
#include "PixelShader.h"

#include "GlContext.h"
#include "DebugOutput.h"

#include <new>

namespace cinderfall {

// Builds a pixel shader in steps that can each fail: the arguments and context are checked, the
// caller's text is wrapped and linked, and only then is the object allocated and given the
// program, which its destructor deletes. On failure the caller's pointer, if there is one, is left
// null.
HRESULT PixelShader::Create(const char* source, uint32_t length, PixelShader** shader) {
    if (!shader) return D3DERR_CALLFAILED;
    *shader = nullptr;
    if (!source || length == 0 || !AcquireGl()) return D3DERR_CALLFAILED;
    Program program;
    std::string log;
    if (!LinkProgram(PixelShaderText(source, length), program, log)) {
        platform::DebugOutput(("Cinderfall: pixel shader: " + log).c_str());
        return D3DERR_CALLFAILED;
    }
    // Set after linking, because LinkProgram resets the whole Program; bit 0 stands for s0, the
    // one sampler the declarations offer.
    program.sampledStages = 1;
    PixelShader* made = new (std::nothrow) PixelShader;
    if (!made) {
        // No object owns the program yet, so it has to be deleted by hand.
        DeleteProgram(program);
        return D3DERR_CALLFAILED;
    }
    made->program_ = program;
    *shader = made;
    return D3D_OK;
}

} // namespace cinderfall
