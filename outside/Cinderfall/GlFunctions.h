// The GL 3.3 core functions the device calls, one list, loaded once the context exists.
#pragma once

#include <GL/glcorearb.h>

namespace cinderfall {

// Holds the table of GL entry points that all GL calls in the library go through. Each row pairs a
// function pointer type with a GL name lacking its "gl" prefix, and whoever expands the table
// passes a macro that says what a row becomes. Here the rows become the members of GlFunctions; in
// LoadFunctions of GlContext.cpp the same rows become the lookups that fill the shared `gl`
// object. A row whose lookup gives null makes loading fail, and AcquireGl then answers false. No
// pointer may be called before AcquireGl has answered true.
#define CINDERFALL_GL_FUNCTIONS(X)                                                                                  \
    X(PFNGLGETSTRINGPROC, GetString)                                                                               \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                                                                           \
    X(PFNGLENABLEPROC, Enable)                                                                                     \
    X(PFNGLDISABLEPROC, Disable)                                                                                   \
    X(PFNGLBLENDFUNCPROC, BlendFunc)                                                                               \
    X(PFNGLBLENDEQUATIONPROC, BlendEquation)                                                                       \
    X(PFNGLDEPTHMASKPROC, DepthMask)                                                                               \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)                                                                               \
    X(PFNGLCOLORMASKPROC, ColorMask)                                                                               \
    X(PFNGLSTENCILMASKPROC, StencilMask)                                                                           \
    X(PFNGLCLEARCOLORPROC, ClearColor)                                                                             \
    X(PFNGLCLEARDEPTHPROC, ClearDepth)                                                                             \
    X(PFNGLCLEARSTENCILPROC, ClearStencil)                                                                         \
    X(PFNGLCLEARPROC, Clear)                                                                                       \
    X(PFNGLDRAWBUFFERPROC, DrawBuffer)                                                                             \
    X(PFNGLSCISSORPROC, Scissor)                                                                                   \
    X(PFNGLVIEWPORTPROC, Viewport)                                                                                 \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                                                                           \
    X(PFNGLREADPIXELSPROC, ReadPixels)                                                                             \
    X(PFNGLFINISHPROC, Finish)                                                                                     \
    X(PFNGLGENTEXTURESPROC, GenTextures)                                                                           \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                                                                     \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                                                                           \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                                                       \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                                                             \
    X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                                                                       \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                                                       \
    X(PFNGLGENSAMPLERSPROC, GenSamplers)                                                                           \
    X(PFNGLDELETESAMPLERSPROC, DeleteSamplers)                                                                     \
    X(PFNGLBINDSAMPLERPROC, BindSampler)                                                                           \
    X(PFNGLSAMPLERPARAMETERIPROC, SamplerParameteri)                                                               \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                                                                   \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                                                             \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                                                                   \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)                                                         \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)                                                   \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)                                                     \
    X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)                                                                   \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                                                                 \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)                                                           \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                                                                 \
    X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, RenderbufferStorageMultisample)                                     \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                                                             \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                                                       \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                                                             \
    X(PFNGLBUFFERDATAPROC, BufferData)                                                                             \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                                                                       \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                                                                   \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                                                             \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                                                                   \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                                                           \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)                                                   \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray)                                                 \
    X(PFNGLVERTEXATTRIB4FPROC, VertexAttrib4f)                                                                     \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                                                                             \
    X(PFNGLCREATESHADERPROC, CreateShader)                                                                         \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                                                                         \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                                                                       \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                                                                           \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                                                                 \
    X(PFNGLDELETESHADERPROC, DeleteShader)                                                                         \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                                                       \
    X(PFNGLATTACHSHADERPROC, AttachShader)                                                                         \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)                                                             \
    X(PFNGLBINDFRAGDATALOCATIONPROC, BindFragDataLocation)                                                         \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                                                           \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                                                         \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                                                               \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                                                       \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                                                             \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                                                             \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                                                                               \
    X(PFNGLUNIFORM2FPROC, Uniform2f)                                                                               \
    X(PFNGLUNIFORM4FVPROC, Uniform4fv)

// Each member is the GL function of the same name without its "gl" prefix.
struct GlFunctions {
// Turns one row into one member: X(PFNGLCLEARPROC, Clear) becomes "PFNGLCLEARPROC Clear =
// nullptr;", called as gl.Clear(...), while the loader makes the string "glClear" from the same
// row. The name must therefore match GL's own spelling and case after the prefix, or the lookup
// asks for another function. The type must belong to that function too: the loader casts the
// address to whatever type the row names, so the compiler cannot notice a mismatched pair. The
// null default means that a call made before loading goes through a null pointer.
#define CINDERFALL_GL_MEMBER(type, name) type name = nullptr;
    // The whole table expands here, so a new GL function needs one new row and no edit to this
    // struct or to the loader. Each row but the last must end in a backslash, which joins it to
    // the next. A line comment inside the table would swallow the rows after it, since lines are
    // joined before comments are removed. The order of the rows sets only the order of members and
    // lookups. A row for a function beyond GL 3.3 core could make loading fail on a driver that
    // lacks it, and with it every use of GL.
    CINDERFALL_GL_FUNCTIONS(CINDERFALL_GL_MEMBER)
#undef CINDERFALL_GL_MEMBER
};

// Filled by the context (GlContext.cpp) before any device exists.
extern GlFunctions gl;

} // namespace cinderfall
