// The shared vertex stage, the generated texture-stage programs and pixel-shader linking.
#include "Programs.h"

#include "Direct3D9.h"
#include "GlContext.h"
#include "GlFunctions.h"

namespace cinderfall {

namespace {

// Pre-transformed vertices are in render-target pixels with pixel centres on whole numbers;
// GL's centres lie half a pixel further, and row 0 stays at the bottom of GL's window space,
// so a picture sits in memory top row first, as textures are uploaded. Scaling by w (the
// reciprocal of rhw) keeps texture coordinates perspective-correct.
constexpr const char* kVertexStage = R"(#version 330 core
layout(location = 0) in vec4 position;
layout(location = 1) in vec4 diffuse;
layout(location = 2) in vec2 texcoord;
uniform vec2 targetSize;
out vec4 v0;
out vec2 t0;
void main() {
    float w = position.w > 0.0 ? 1.0 / position.w : 1.0;
    vec2 ndc = (position.xy + 0.5) / targetSize * 2.0 - 1.0;
    gl_Position = vec4(ndc, position.z * 2.0 - 1.0, 1.0) * w;
    v0 = diffuse;
    t0 = texcoord;
}
)";

// v0 and t0 must keep the names and types the vertex stage writes, or linking fails. The size of c
// matches kShaderConstantCount. The closing #line makes the compiler's messages count from the
// caller's first line instead of from these declarations.
constexpr const char* kPixelShaderDeclarations = R"(#version 330 core
uniform sampler2D s0;
uniform vec4 c[32];
in vec4 v0;
in vec2 t0;
layout(location = 0) out vec4 oC0;
#line 1
)";

// Returns the shader's name, or 0 with the compiler's log. A failed shader is deleted here, so the
// caller has only successful ones to clean up.
GLuint Compile(GLenum kind, const std::string& text, std::string& log) {
    const GLuint shader = gl.CreateShader(kind);
    const char* source = text.c_str();
    gl.ShaderSource(shader, 1, &source, nullptr);
    gl.CompileShader(shader);
    GLint compiled = GL_FALSE;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled) return shader;
    GLint length = 0;
    gl.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // GL's length includes the closing NUL and is 0 when there is no log; one character is then
    // kept, so the buffer is never empty.
    log.assign(static_cast<size_t>(length > 0 ? length : 1), '\0');
    gl.GetShaderInfoLog(shader, length, nullptr, log.data());
    gl.DeleteShader(shader);
    return 0;
}

// A stage argument as GLSL: its colour (rgb, or its alpha spread) or its alpha.
std::string Argument(uint32_t argument, bool alpha) {
    // The order follows the argument values, with the replicate flag masked off first. The "& 3"
    // keeps the index inside the four names whatever other bits are set.
    const char* names[] = {"v0", "current", "texel", "textureFactor"};
    const std::string name = names[(argument & ~D3DTA_ALPHAREPLICATE) & 3];
    if (alpha) return name + ".a";
    return (argument & D3DTA_ALPHAREPLICATE) ? "vec3(" + name + ".a)" : name + ".rgb";
}

// Gives one GLSL expression, a vec3 for colour or a float for alpha, so StageFragment can join the
// two in a vec4. Only the sum is clamped: 0.7 + 0.6 gives 1.0, not 1.3. An operation not listed
// leaves the current value as it was.
std::string Operation(uint32_t op, uint32_t first, uint32_t second, bool alpha) {
    const std::string a = Argument(first, alpha), b = Argument(second, alpha);
    switch (op) {
    case D3DTOP_SELECTARG1: return a;
    case D3DTOP_SELECTARG2: return b;
    case D3DTOP_MODULATE: return "(" + a + " * " + b + ")";
    case D3DTOP_ADD: return "min(" + a + " + " + b + ", 1.0)";
    case D3DTOP_BLENDCURRENTALPHA: return "mix(" + b + ", " + a + ", current.a)";
    default: return alpha ? "current.a" : "current.rgb"; // off
    }
}

bool ReadsTexture(uint32_t argument) { return (argument & ~D3DTA_ALPHAREPLICATE) == D3DTA_TEXTURE; }

// Writes the shader as two strings, since uniforms must be declared outside main while the stages
// run inside it. "current" starts as the vertex colour and passes from stage to stage. A stage
// that modulates texture with diffuse in both colour and alpha becomes vec4((texel.rgb * v0.rgb),
// (texel.a * v0.a)).
std::string StageFragment(const StageKey& key, uint32_t& sampledStages) {
    std::string text = "#version 330 core\nin vec4 v0;\nin vec2 t0;\nlayout(location = 0) out vec4 oC0;\n"
                       "uniform vec4 textureFactor;\n";
    std::string body = "    vec4 current = v0;\n    vec4 texel;\n";
    sampledStages = 0;
    for (uint32_t stage = 0; stage < kStageCount; ++stage) {
        const uint32_t* s = &key[stage * kStageStateCount];
        // Zero ends the chain as well, because MakeStageKey leaves zeros from the first disabled
        // stage on. With stage 0 off, the shader just outputs v0.
        if (s[D3DTSS_COLOROP] == D3DTOP_DISABLE || s[D3DTSS_COLOROP] == 0) break;
        if (ReadsTexture(s[D3DTSS_COLORARG1]) || ReadsTexture(s[D3DTSS_COLORARG2]) ||
            ReadsTexture(s[D3DTSS_ALPHAARG1]) || ReadsTexture(s[D3DTSS_ALPHAARG2])) {
            // Textures read in stages 0 and 2 give 1 | 4 = 5. The test looks at the arguments
            // alone, so a texture argument counts even if the operation ignores it.
            sampledStages |= 1u << stage;
            const std::string sampler = "s" + std::to_string(stage);
            text += "uniform sampler2D " + sampler + ";\n";
            body += "    texel = texture(" + sampler + ", t0);\n";
        }
        body += "    current = vec4(" +
                Operation(s[D3DTSS_COLOROP], s[D3DTSS_COLORARG1], s[D3DTSS_COLORARG2], false) + ", " +
                Operation(s[D3DTSS_ALPHAOP], s[D3DTSS_ALPHAARG1], s[D3DTSS_ALPHAARG2], true) + ");\n";
    }
    return text + "void main() {\n" + body + "    oC0 = current;\n}\n";
}

} // namespace

// Needs the context current. The program is reset first, so after a failure its name is 0 and
// DeleteProgram does nothing with it.
bool LinkProgram(const std::string& fragment, Program& program, std::string& log) {
    program = Program{};
    const GLuint vertex = Compile(GL_VERTEX_SHADER, kVertexStage, log);
    if (!vertex) return false;
    const GLuint pixel = Compile(GL_FRAGMENT_SHADER, fragment, log);
    if (!pixel) {
        gl.DeleteShader(vertex);
        return false;
    }
    const GLuint name = gl.CreateProgram();
    gl.AttachShader(name, vertex);
    gl.AttachShader(name, pixel);
    gl.LinkProgram(name);
    // Attached shaders are only marked for deletion; GL frees them together with the program, also
    // when the link failed.
    gl.DeleteShader(vertex);
    gl.DeleteShader(pixel);
    GLint linked = GL_FALSE;
    gl.GetProgramiv(name, GL_LINK_STATUS, &linked);
    if (!linked) {
        GLint length = 0;
        gl.GetProgramiv(name, GL_INFO_LOG_LENGTH, &length);
        log.assign(static_cast<size_t>(length > 0 ? length : 1), '\0');
        gl.GetProgramInfoLog(name, length, nullptr, log.data());
        gl.DeleteProgram(name);
        return false;
    }
    program.name = name;
    program.targetSize = gl.GetUniformLocation(name, "targetSize");
    program.textureFactor = gl.GetUniformLocation(name, "textureFactor");
    program.constants = gl.GetUniformLocation(name, "c");
    // Samplers read the texture units of their stages.
    gl.UseProgram(name);
    for (uint32_t stage = 0; stage < kStageCount; ++stage) {
        // Uniform1i acts on the program in use, hence the UseProgram above, which stays in effect
        // on return. A sampler the shader lacks or does not use has location -1 and is skipped.
        const GLint sampler = gl.GetUniformLocation(name, ("s" + std::to_string(stage)).c_str());
        if (sampler >= 0) gl.Uniform1i(sampler, static_cast<GLint>(stage));
    }
    return true;
}

// The reset makes a second call harmless. Without a context the name is just dropped.
void DeleteProgram(Program& program) {
    if (program.name && AcquireGl()) gl.DeleteProgram(program.name);
    program = Program{};
}

// The length bounds the copy, so the source needs no closing NUL.
std::string PixelShaderText(const char* source, uint32_t length) {
    return kPixelShaderDeclarations + std::string(source, length) + "\n";
}

// Copying stops at the first disabled stage and the rest stays zero, so settings that differ only
// in later, unused stages share one key and one program.
StageKey MakeStageKey(const uint32_t (&states)[kStageCount][kStageStateCount]) {
    StageKey key{};
    for (uint32_t stage = 0; stage < kStageCount; ++stage) {
        if (states[stage][D3DTSS_COLOROP] == D3DTOP_DISABLE) break;
        for (uint32_t type = 0; type < kStageStateCount; ++type)
            key[stage * kStageStateCount + type] = states[stage][type];
    }
    return key;
}

StagePrograms::~StagePrograms() {
    for (auto& [key, program] : programs_) DeleteProgram(program);
}

// Needs the context current when the key is new. The returned pointer stays valid while this
// object lives, since a map does not move its entries when others are added. A failed link is not
// stored, so the next call with that key tries again.
const Program* StagePrograms::Get(const StageKey& key) {
    if (auto found = programs_.find(key); found != programs_.end()) return &found->second;
    Program program;
    std::string log;
    uint32_t sampled = 0;
    if (!LinkProgram(StageFragment(key, sampled), program, log)) return nullptr;
    program.sampledStages = sampled;
    return &programs_.emplace(key, program).first->second;
}

} // namespace cinderfall
