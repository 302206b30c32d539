// Textures: creation in each pool, locks of level 0 and the upload of managed texels.
#include "Texture.h"

#include "GlContext.h"
#include "GlFunctions.h"

#include <new>

namespace cinderfall {

// Textures of one level, where the pool decides which places hold the texels: a GL texture for the
// default pool, texels_ for system memory, both for managed. Create checks the request, zeroes
// those places and sets the sampling rules. The calls that take a level accept only 0 and pass on
// to Describe, Lock and Unlock. Lock hands out a pointer into texels_ and records the rectangle,
// and Unlock uses that record to send a managed texture's rows through UploadRows. One lock can be
// open at a time.
bool IsColorFormat(D3DFORMAT format) { return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8; }

// Right and bottom are exclusive: with width 64, right may be 64 but not 65. The signed checks
// come first, so right and bottom are known to be positive before the casts to unsigned. A null
// rectangle over a zero side fails too, as 0 < 0 is false.
bool ResolveRect(const D3DRECT* rect, uint32_t width, uint32_t height, D3DRECT& resolved) {
    resolved = rect ? *rect : D3DRECT{0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
    return resolved.left >= 0 && resolved.top >= 0 && resolved.left < resolved.right &&
           resolved.top < resolved.bottom && static_cast<uint32_t>(resolved.right) <= width &&
           static_cast<uint32_t>(resolved.bottom) <= height;
}

HRESULT Texture::Create(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, D3DFORMAT format,
                        D3DPOOL pool, Texture** texture) {
    if (!texture) return D3DERR_CALLFAILED;
    *texture = nullptr;
    const bool knownPool = pool == D3DPOOL_DEFAULT || pool == D3DPOOL_MANAGED || pool == D3DPOOL_SYSTEMMEM;
    const bool renderTarget = usage & D3DUSAGE_RENDERTARGET;
    // AcquireGl stands last, so a request with bad arguments is refused before it is called. A
    // system-memory texture needs it to succeed as well.
    if (!knownPool || !IsColorFormat(format) || (usage & ~(D3DUSAGE_RENDERTARGET | D3DUSAGE_DYNAMIC)) ||
        (renderTarget && pool != D3DPOOL_DEFAULT) || !AcquireGl())
        return D3DERR_CALLFAILED;
    if (!Limits().FitsSides(width, height)) return D3DERR_CALLFAILED;

    Texture* made = new (std::nothrow) Texture;
    if (!made) return D3DERR_CALLFAILED;
    made->width_ = width;
    made->height_ = height;
    made->usage_ = usage;
    made->format_ = format;
    made->pool_ = pool;
    // Fresh texels are zero in every pool, so a picture never shows what a texture held before.
    std::vector<uint8_t> zeros;
    // In the default pool the zeros only feed the upload and go when Create returns; in the other
    // pools they stay as the texels that Lock maps.
    std::vector<uint8_t>& initial = pool == D3DPOOL_DEFAULT ? zeros : made->texels_;
    initial.assign(static_cast<size_t>(width) * height * 4, 0);
    if (pool != D3DPOOL_SYSTEMMEM) {
        gl.GenTextures(1, &made->name_);
        gl.BindTexture(GL_TEXTURE_2D, made->name_);
        // GL's default minifying filter expects a full chain of levels; without this limit the
        // single level would count as incomplete.
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        // The fourth byte of X8R8G8B8 carries no alpha, so sampling returns 1 whatever is stored
        // there.
        if (format == D3DFMT_X8R8G8B8) gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
        // Unpack settings belong to the context, not the texture, so a row length left by another
        // upload would skew this one.
        gl.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, initial.data());
    }
    (void)levels; // one level is kept: textures are never minified here
    *texture = made;
    return D3D_OK;
}

Texture::~Texture() {
    if (name_ && AcquireGl()) gl.DeleteTextures(1, &name_);
}

HRESULT Texture::GetSurfaceLevel(uint32_t level, IDirect3DSurface9** surface) {
    if (!surface) return D3DERR_CALLFAILED;
    *surface = nullptr;
    if (level != 0) return D3DERR_CALLFAILED;
    // The level is a member and not a new object; the caller owes a Release for this reference.
    level_.AddRef();
    *surface = &level_;
    return D3D_OK;
}

HRESULT Texture::LockRect(uint32_t level, D3DLOCKED_RECT* locked, const D3DRECT* rect, uint32_t flags) {
    return level == 0 ? Lock(locked, rect, flags) : D3DERR_CALLFAILED;
}

HRESULT Texture::UnlockRect(uint32_t level) { return level == 0 ? Unlock() : D3DERR_CALLFAILED; }

HRESULT Texture::GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) {
    return level == 0 ? Describe(desc) : D3DERR_CALLFAILED;
}

HRESULT Texture::Describe(D3DSURFACE_DESC* desc) const {
    if (!desc) return D3DERR_CALLFAILED;
    *desc = D3DSURFACE_DESC{format_, D3DRTYPE_SURFACE, usage_, pool_, D3DMULTISAMPLE_NONE, 0, width_, height_};
    return D3D_OK;
}

HRESULT Texture::Lock(D3DLOCKED_RECT* locked, const D3DRECT* rect, uint32_t flags) {
    D3DRECT area;
    if (!locked || locked_ || pool_ == D3DPOOL_DEFAULT || !ResolveRect(rect, width_, height_, area))
        return D3DERR_CALLFAILED;
    // The pitch is that of the whole row even for a partial lock. At width 256 it is 1024, so a
    // rectangle from left 3, top 2 starts at byte 2 * 1024 + 3 * 4 = 2060.
    const int32_t pitch = static_cast<int32_t>(width_ * 4);
    locked->Pitch = pitch;
    locked->pBits = texels_.data() + static_cast<size_t>(area.top) * pitch + static_cast<size_t>(area.left) * 4;
    locked_ = true;
    lockedReadOnly_ = flags & D3DLOCK_READONLY;
    lockedRect_ = area;
    return D3D_OK;
}

HRESULT Texture::Unlock() {
    if (!locked_) return D3DERR_CALLFAILED;
    locked_ = false;
    // Whole rows are sent, whatever the rectangle's left and right: top 10 and bottom 14 send the
    // 4 rows from 10 to 13. A read-only lock has changed nothing, and system-memory texels have no
    // GL copy.
    if (pool_ == D3DPOOL_MANAGED && !lockedReadOnly_)
        UploadRows(texels_.data(), static_cast<uint32_t>(lockedRect_.top),
                   static_cast<uint32_t>(lockedRect_.bottom - lockedRect_.top));
    return D3D_OK;
}

void Texture::UploadRows(const uint8_t* texels, uint32_t first, uint32_t count) {
    if (!name_ || !AcquireGl()) return;
    gl.BindTexture(GL_TEXTURE_2D, name_);
    gl.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The pointer given is that of row 0, so the offset to the first row is added here and not by
    // the caller.
    gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, first, width_, count, GL_BGRA, GL_UNSIGNED_BYTE,
                     texels + static_cast<size_t>(first) * width_ * 4);
}

} // namespace cinderfall
