// Surfaces: texture levels that forward to their texture, and renderbuffer surfaces.
#include "Surface.h"

#include "GlContext.h"
#include "GlFunctions.h"
#include "Texture.h"

#include <new>

namespace cinderfall {

// Gives texture levels and standalone renderbuffers one surface interface. A surface with an owner
// passes reference counting, description, locking and size queries on to its texture; one without
// an owner keeps its own count, size and format, and cannot be locked. Renderbuffers come only
// from CreateRenderbuffer, which checks the request against the GL limits, allocates storage and
// clears it. Attach hides the difference from code that binds a surface to a framebuffer.
Surface::Surface(Texture& owner) : owner_(&owner) {}

HRESULT Surface::CreateRenderbuffer(uint32_t width, uint32_t height, D3DFORMAT format, uint32_t samples,
                                    Surface** surface) {
    if (!surface) return D3DERR_CALLFAILED;
    *surface = nullptr;
    // A sample count of 0 means no multisampling and 1 is refused. AcquireGl comes last here and
    // before Limits(), whose values are valid only once it has answered true.
    if ((!IsColorFormat(format) && format != D3DFMT_D16) || samples == 1 || !AcquireGl()) return D3DERR_CALLFAILED;
    if (!Limits().FitsSides(width, height) || samples > static_cast<uint32_t>(Limits().maxSamples))
        return D3DERR_CALLFAILED;
    Surface* made = new (std::nothrow) Surface;
    if (!made) return D3DERR_CALLFAILED;
    made->width_ = width;
    made->height_ = height;
    made->format_ = format;
    made->samples_ = samples;
    gl.GenRenderbuffers(1, &made->renderbuffer_);
    gl.BindRenderbuffer(GL_RENDERBUFFER, made->renderbuffer_);
    const bool depth = format == D3DFMT_D16;
    gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, depth ? GL_DEPTH_COMPONENT16 : GL_RGBA8, width, height);
    // New surfaces start cleared, depth at the far plane, so that forgetting a clear shows
    // nothing older and hides nothing drawn.
    GLuint framebuffer = 0;
    gl.GenFramebuffers(1, &framebuffer);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    gl.FramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, depth ? GL_DEPTH_ATTACHMENT : GL_COLOR_ATTACHMENT0,
                               GL_RENDERBUFFER, made->renderbuffer_);
    // A framebuffer of depth alone draws into no colour buffer (else it would be incomplete).
    gl.DrawBuffer(depth ? GL_NONE : GL_COLOR_ATTACHMENT0);
    // Clear obeys the scissor box and the write masks, so leftovers of earlier drawing could leave
    // part of the surface, or all of it, uncleared. These settings are not restored afterwards.
    gl.Disable(GL_SCISSOR_TEST);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.DepthMask(GL_TRUE);
    gl.ClearColor(0, 0, 0, 0);
    gl.ClearDepth(1.0);
    gl.Clear(depth ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT);
    gl.DeleteFramebuffers(1, &framebuffer);
    *surface = made;
    return D3D_OK;
}

Surface::~Surface() {
    if (renderbuffer_ && AcquireGl()) gl.DeleteRenderbuffers(1, &renderbuffer_);
}

// Holding the surface of a texture level holds the texture itself, as both share the texture's
// count.
int32_t Surface::AddRef() { return owner_ ? owner_->AddRef() : ++references_; }

int32_t Surface::Release() {
    if (owner_) return owner_->Release();
    // The count is copied first, because no member may be read after the delete.
    const int32_t remaining = --references_;
    if (remaining == 0) delete this;
    return remaining;
}

HRESULT Surface::GetDesc(D3DSURFACE_DESC* desc) {
    // The texture handles a null desc itself; the check below serves renderbuffers only.
    if (owner_) return owner_->Describe(desc);
    if (!desc) return D3DERR_CALLFAILED;
    const uint32_t usage = IsDepth() ? D3DUSAGE_DEPTHSTENCIL : D3DUSAGE_RENDERTARGET;
    *desc = D3DSURFACE_DESC{format_, D3DRTYPE_SURFACE, usage, D3DPOOL_DEFAULT,
                            static_cast<D3DMULTISAMPLE_TYPE>(samples_), 0, width_, height_};
    return D3D_OK;
}

HRESULT Surface::LockRect(D3DLOCKED_RECT* locked, const D3DRECT* rect, uint32_t flags) {
    return owner_ ? owner_->Lock(locked, rect, flags) : D3DERR_CALLFAILED;
}

HRESULT Surface::UnlockRect() { return owner_ ? owner_->Unlock() : D3DERR_CALLFAILED; }

uint32_t Surface::Width() const { return owner_ ? owner_->Width() : width_; }

uint32_t Surface::Height() const { return owner_ ? owner_->Height() : height_; }

// For a texture level this asks whether the texture has a GL name at present.
bool Surface::HasColorImage() const { return owner_ ? owner_->Name() != 0 : !IsDepth(); }

bool Surface::IsRenderTarget() const {
    return owner_ ? (owner_->Usage() & D3DUSAGE_RENDERTARGET) != 0 : !IsDepth();
}

// The caller must have the context current and a framebuffer bound to target. Textures are
// attached at level 0.
void Surface::Attach(GLenum target, GLenum attachment) const {
    if (owner_)
        gl.FramebufferTexture2D(target, attachment, GL_TEXTURE_2D, owner_->Name(), 0);
    else
        gl.FramebufferRenderbuffer(target, attachment, GL_RENDERBUFFER, renderbuffer_);
}

} // namespace cinderfall
