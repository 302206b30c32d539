// Programs: the GLSL programs devices draw with. The fixed-function texture stages become one
// generated program per stage setting, cached by that setting; pixel shaders bring their own
// fragment text. All share one vertex stage for pre-transformed vertices.
#pragma once

#include "Direct3D9.h"

#include <GL/glcorearb.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace cinderfall {

inline constexpr uint32_t kStageCount = D3DMAX_TEXTURESTAGES;
inline constexpr uint32_t kStageStateCount = 6;
inline constexpr uint32_t kShaderConstantCount = 32;

struct Program {
    GLuint name = 0;
    GLint targetSize = -1;      // vec2: the render target's size in pixels
    GLint textureFactor = -1;   // vec4: the texture factor render state
    GLint constants = -1;       // vec4[32]: a pixel shader's constants
    uint32_t sampledStages = 0; // a bit per stage whose texture is read
};

// Links the shared vertex stage with `fragment`; false, with the compiler's words in `log`.
bool LinkProgram(const std::string& fragment, Program& program, std::string& log);
void DeleteProgram(Program& program);

// The declarations a pixel shader's text is compiled after.
std::string PixelShaderText(const char* source, uint32_t length);

// The stage setting a program is made from: each stage's operations and arguments, in the
// order of the stage state types, up to the first stage whose colour operation is off.
using StageKey = std::array<uint32_t, kStageCount * kStageStateCount>;
StageKey MakeStageKey(const uint32_t (&states)[kStageCount][kStageStateCount]);

class StagePrograms {
  public:
    StagePrograms() = default;
    StagePrograms(const StagePrograms&) = delete;
    StagePrograms& operator=(const StagePrograms&) = delete;
    ~StagePrograms();

    // The program of the setting, made on first use; null when it cannot be linked.
    const Program* Get(const StageKey& key);

  private:
    std::map<StageKey, Program> programs_;
};

} // namespace cinderfall
