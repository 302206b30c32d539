// The sprite exports: creating, changing, querying, hit-testing and deleting numbered sprites.
//
// Exports with an argument check report a failing call with their own text and change
// nothing. Setters either create a missing sprite (find-or-create) or act only on one that
// exists; queries of a missing sprite answer a fixed value. Before a successful start-up
// every export answers as for a missing sprite.
#include "TamselExports.h"
#include "TheEngine.h"

#include "IVMArray.h"

#include <vector>

namespace {

// A query of an existing sprite; `missing` otherwise.
template <class Result, class Read> Result Query(const char* name, int32_t number, Result missing, Read read) {
    // A missing core and a missing sprite both end in the fallback value. That value also fixes
    // the result type, which is why a caller wanting a null pointer has to cast it to the exact
    // type.
    EngineCore* core = CoreFor(name);
    const SpriteRecord* record = core ? core->table.FindSprite(number) : nullptr;
    return record ? read(*record) : missing;
}

// A change of the sprite, created first when missing; false when it cannot be had.
template <class Change> bool FindOrCreate(const char* name, int32_t number, Change change) {
    // Creation comes before the change, so a setter used on an unknown number leaves a new sprite
    // behind with every other attribute at its default.
    EngineCore* core = CoreFor(name);
    SpriteRecord* record = core ? core->table.FindOrCreateSprite(number) : nullptr;
    if (!record) return false;
    change(*record);
    return true;
}

// A change of an existing sprite only.
template <class Change> bool Existing(const char* name, int32_t number, Change change) {
    EngineCore* core = CoreFor(name);
    SpriteRecord* record = core ? core->table.FindSprite(number) : nullptr;
    // Nothing is created here, so the caller learns from false that the number is not in use.
    if (!record) return false;
    change(*record);
    return true;
}

// The pixel at surface coordinates, when the sprite has a surface and the point lies in it.
uint8_t* PixelInside(const SpriteRecord& record, int32_t x, int32_t y) {
    ISurface* surface = record.surface;
    // The valid range excludes the far edge: a surface 10 pixels wide accepts x from 0 to 9. The
    // test has to come before the address is asked for.
    if (!surface || x < 0 || y < 0 || x >= surface->Width() || y >= surface->Height()) return nullptr;
    return surface->PixelAddress(x, y);
}

bool HitTest(const char* name, const char* format, int32_t number, int32_t x, int32_t y, bool byAlpha) {
    // The number is checked before the core is looked up, so a bad one is reported even when the
    // engine has not started.
    if (number <= 0) {
        ReportArgumentError(format, number, x, y);
        return false;
    }
    return Query(name, number, false, [&](const SpriteRecord& record) {
        ISurface* surface = record.surface;
        // A sprite without a surface has no extent and cannot be hit. The show flag is not
        // consulted, so a hidden sprite with a surface can still be hit.
        if (!surface) return false;
        // Widened, so that a sprite near the largest position does not wrap around.
        const int64_t right = int64_t{record.x} + surface->Width();
        const int64_t bottom = int64_t{record.y} + surface->Height();
        // The right and bottom edges lie outside: a sprite at x 100 with a surface 50 wide covers
        // 100 to 149.
        if (x < record.x || x >= right || y < record.y || y >= bottom) return false;
        // Without an alpha channel there is nothing to see through, so the whole rectangle counts
        // even when the test is by alpha.
        if (!byAlpha || !surface->HasAlpha()) return true;
        // The rectangle test has already passed, so both differences lie within the surface and
        // cannot overflow.
        const uint8_t* pixel = surface->PixelAddress(x - record.x, y - record.y);
        // The fourth byte is the alpha value. Anything above 0 is a hit, so even a nearly
        // invisible pixel with alpha 1 counts.
        return pixel && pixel[3] != 0;
    });
}

} // namespace

// --- Creation and counting ---

ORBISK_EXPORT int32_t SP_Count() {
    EngineCore* core = CoreFor("SP_Count");
    // The size is read from the scene on each call; no separate count has to be kept in step.
    return core ? static_cast<int32_t>(core->table.scene.Entries().size()) : 0;
}

ORBISK_EXPORT int32_t SP_Enum(IVMArray2* array) {
    EngineCore* core = CoreFor("SP_Enum");
    if (!core) return 0;
    std::vector<int32_t> numbers;
    core->table.ListSpriteNumbers(numbers);
    const int32_t count = static_cast<int32_t>(numbers.size());
    CErrorMessage& reporter = ArgumentReporter();
    // The checks form one chain, so at most one problem is reported, and the rank is known to be 1
    // before type and length are looked at.
    if (!array || array->GetRank() != 1) {
        reporter.ReportText(platform::SystemText("SP_Enumに渡す配列は１次元で確保されていなければならない"));
    } else if (array->GetElementType() != kVMTypeInt) {
        reporter.ReportText(platform::SystemText("SP_Enumの引数はintの配列でなければならない"));
    } else if (array->GetNumof() < count) {
        reporter.ReportText(platform::SystemText("SP_Enumに渡す配列が必要個数分確保されていない\n"
                                                 "必要な個数を取得するには、SP_Count()を呼び出す\n"));
    } else {
        // An array longer than needed is accepted; its elements past the count keep their old
        // values.
        for (int32_t i = 0; i < count; ++i)
            array->SetValue(i, &numbers[i]);
    }
    // The count is returned even when the array was refused, so the caller can still learn how
    // large it must be.
    return count;
}

ORBISK_EXPORT int32_t SP_GetUnuseNum(int32_t nMin) {
    EngineCore* core = CoreFor("SP_GetUnuseNum");
    // Without a core no number is taken, so the requested minimum itself is the answer.
    return core ? core->table.FindUnusedNumber(nMin) : nMin;
}

ORBISK_EXPORT int32_t SP_GetMaxZ() {
    EngineCore* core = CoreFor("SP_GetMaxZ");
    return core ? core->table.GetMaxZ() : 0;
}

ORBISK_EXPORT bool SP_Create(int32_t nSP, int32_t nWidth, int32_t nHeight, int32_t r, int32_t g, int32_t b,
                             int32_t blend) {
    // Only the size is checked here. The sprite number appears in the report, but is passed on to
    // AttachNewSurface as it came.
    if (nWidth <= 0 || nHeight <= 0) {
        ReportArgumentError("SP_Create\nサイズ指定エラー\nnSP     = %d\nnWidth  = %d\nnHeight = %d\nrgb=(%d,%d,%d)\nblend = %d\n",
                            nSP, nWidth, nHeight, r, g, b, blend);
        return false;
    }
    EngineCore* core = CoreFor("SP_Create");
    if (!core) return false;
    // The depth follows the main surface, so the new picture has the same bits per pixel as the
    // drawing target.
    ISurface* surface = core->surfaceFactory->Create(nWidth, nHeight, core->mainSurface->BitsPerPixel());
    if (!surface) return false;
    // Colour and alpha are filled by separate calls, and both run before the surface is attached,
    // so no sprite ever shows a half-prepared picture.
    core->graph->FillColor(surface, 0, 0, nWidth, nHeight, r, g, b);
    core->graph->FillAlpha(surface, 0, 0, nWidth, nHeight, blend);
    return AttachNewSurface(*core, nSP, surface);
}

ORBISK_EXPORT bool SP_CreatePixelOnly(int32_t nSP, int32_t nWidth, int32_t nHeight) {
    if (nWidth <= 0 || nHeight <= 0) {
        ReportArgumentError("SP_CreatePixelOnly\nサイズ指定エラー\nnSP     = %d\nnWidth  = %d\nnHeight = %d\n", nSP, nWidth,
                            nHeight);
        return false;
    }
    EngineCore* core = CoreFor("SP_CreatePixelOnly");
    if (!core) return false;
    // Unlike SP_Create, nothing is filled here; the caller should draw into the sprite before
    // relying on its contents.
    return AttachNewSurface(*core, nSP,
                            core->surfaceFactory->CreatePixelOnly(nWidth, nHeight, core->mainSurface->BitsPerPixel()));
}

ORBISK_EXPORT bool SP_CreateCopy(int32_t nSP, int32_t nSrcSP) {
    EngineCore* core = CoreFor("SP_CreateCopy");
    const SpriteRecord* source = core ? core->table.FindSprite(nSrcSP) : nullptr;
    // A sprite that exists without a surface, for instance one made only by setting its position,
    // has no picture to copy and fails like a missing one.
    if (!source || !source->surface) return false;
    ISurface* from = source->surface;
    const int32_t width = from->Width();
    const int32_t height = from->Height();
    const int32_t bits = from->BitsPerPixel();
    // The copy gets an alpha channel only when the source has one, so SP_ExistAlpha answers the
    // same for both.
    ISurface* copy = from->HasAlpha() ? core->surfaceFactory->Create(width, height, bits)
                                      : core->surfaceFactory->CreatePixelOnly(width, height, bits);
    if (!copy) return false;
    core->graph->Copy(copy, 0, 0, from, 0, 0, width, height);
    // Attaching comes last: the numbers may be equal, and the old picture must have been read
    // before it is replaced. Only the picture is copied here; position, z, rate and the other
    // attributes of the source are not carried over.
    return AttachNewSurface(*core, nSP, copy);
}

ORBISK_EXPORT bool SP_CreateCustom(int32_t nSP) {
    return FindOrCreate("SP_CreateCustom", nSP, [](SpriteRecord& record) { record.custom = true; });
}

ORBISK_EXPORT bool SP_Delete(int32_t nSP) {
    if (nSP <= 0) {
        ReportArgumentError("SP_Delete\nnSP=%d\n", nSP);
        return false;
    }
    EngineCore* core = CoreFor("SP_Delete");
    // The sprite is looked up first because the deletion gives no answer that is used here; a
    // second delete of the same number therefore returns false.
    if (!core || !core->table.FindSprite(nSP)) return false;
    core->table.DeleteSprite(nSP);
    return true;
}

ORBISK_EXPORT bool SP_DeleteAll() {
    // Clears the whole scene in one step and answers true even when there was no core to clear.
    if (EngineCore* core = CoreFor("SP_DeleteAll")) core->table.scene.Clear();
    return true;
}

// --- Attributes ---

ORBISK_EXPORT bool SP_SetPos(int32_t nSP, int32_t x, int32_t y) {
    if (nSP <= 0) {
        ReportArgumentError("SP_SetPos\nnSP=%d\nx=%d\ny=%d\n", nSP, x, y);
        return false;
    }
    // Both coordinates may be negative or lie beyond the screen; only the sprite number is
    // restricted.
    return FindOrCreate("SP_SetPos", nSP, [&](SpriteRecord& record) {
        record.x = x;
        record.y = y;
    });
}

ORBISK_EXPORT bool SP_SetX(int32_t nSP, int32_t nX) {
    if (nSP <= 0) {
        ReportArgumentError("SP_SetX\nnSP=%d\nnX=%d\n", nSP, nX);
        return false;
    }
    return FindOrCreate("SP_SetX", nSP, [&](SpriteRecord& record) { record.x = nX; });
}

ORBISK_EXPORT bool SP_SetY(int32_t nSP, int32_t nY) {
    if (nSP <= 0) {
        ReportArgumentError("SP_SetY\nnSP=%d\nnY=%d\n", nSP, nY);
        return false;
    }
    return FindOrCreate("SP_SetY", nSP, [&](SpriteRecord& record) { record.y = nY; });
}

ORBISK_EXPORT bool SP_SetZ(int32_t nSP, int32_t nZ) {
    // Zero is allowed for z but not for the sprite number, and a refused call creates no sprite.
    if (nSP <= 0 || nZ < 0) {
        ReportArgumentError("SP_SetZ\nnSP=%d\nnZ=%d\n", nSP, nZ);
        return false;
    }
    return FindOrCreate("SP_SetZ", nSP, [&](SpriteRecord& record) { record.z = nZ; });
}

ORBISK_EXPORT bool SP_SetBlendRate(int32_t nSP, int32_t nBlendRate) {
    // Both ends are valid: 0 and 255 are stored as given, while 256 is reported rather than
    // clamped.
    if (nSP <= 0 || nBlendRate < 0 || nBlendRate > 255) {
        ReportArgumentError("SP_SetBlendRate\nnSP=%d\nnBlendRate=%d", nSP, nBlendRate);
        return false;
    }
    return FindOrCreate("SP_SetBlendRate", nSP, [&](SpriteRecord& record) { record.rate = nBlendRate; });
}

ORBISK_EXPORT bool SP_SetBrightness(int32_t nSP, int32_t nBrightness) {
    if (nSP <= 0 || nBrightness < 0 || nBrightness > 255) {
        ReportArgumentError("SP_SetBrightness\nnSP=%d\nnBrightness=%d", nSP, nBrightness);
        return false;
    }
    // Brightness has no field of its own; it is a grey multiply colour. A value of 128 becomes
    // 128, 128, 128 with 255 as the fourth value, and replaces any colour set by
    // SP_SetMultipleColor.
    return FindOrCreate("SP_SetBrightness", nSP,
                        [&](SpriteRecord& record) { record.mulColor = {nBrightness, nBrightness, nBrightness, 255}; });
}

ORBISK_EXPORT bool SP_SetMultipleColor(int32_t nSP, int32_t r, int32_t g, int32_t b) {
    // Shares its field with the brightness, so the later of the two calls wins. The values are
    // stored without a range check, and a missing sprite is not created.
    return Existing("SP_SetMultipleColor", nSP, [&](SpriteRecord& record) { record.mulColor = {r, g, b, 255}; });
}

ORBISK_EXPORT bool SP_SetAddColor(int32_t nSP, int32_t r, int32_t g, int32_t b, int32_t a) {
    // The fourth value comes from the caller here, whereas the multiply colour fixes it at 255.
    return Existing("SP_SetAddColor", nSP, [&](SpriteRecord& record) { record.addColor = {r, g, b, a}; });
}

ORBISK_EXPORT bool SP_SetShow(int32_t nSP, bool bShow) {
    if (nSP <= 0) {
        ReportArgumentError("SP_Show\nnSP=%d\nbShow=%d\n", nSP, bShow ? 1 : 0);
        return false;
    }
    return FindOrCreate("SP_SetShow", nSP, [&](SpriteRecord& record) { record.show = bShow; });
}

ORBISK_EXPORT bool SP_SetDrawMethod(int32_t nSP, int32_t nMethod) {
    if (nSP <= 0) {
        ReportArgumentError("SP_SetDrawMethod\nnSP=%d\nnMethod=%d\n", nSP, nMethod);
        return false;
    }
    // The method number is stored unchecked, so a value unknown to the renderer is not noticed at
    // this point.
    return FindOrCreate("SP_SetDrawMethod", nSP, [&](SpriteRecord& record) { record.drawMethod = nMethod; });
}

ORBISK_EXPORT bool SP_SetSurfaceArea(int32_t nSP, int32_t x, int32_t y, int32_t nWidth, int32_t nHeight) {
    // The rectangle is not compared with the surface, so it may be set before a picture is
    // attached.
    return FindOrCreate("SP_SetSurfaceArea", nSP,
                        [&](SpriteRecord& record) { record.surfaceArea = {x, y, nWidth, nHeight}; });
}

ORBISK_EXPORT bool SP_GetSurfaceArea(int32_t nSP, int32_t* x, int32_t* y, int32_t* nWidth, int32_t* nHeight) {
    if (!x || !y || !nWidth || !nHeight) return false;
    // Although this is a query, it creates a missing sprite and then answers with the new record's
    // default area. The null checks come first, so a call with a null pointer creates nothing.
    return FindOrCreate("SP_GetSurfaceArea", nSP, [&](SpriteRecord& record) {
        *x = record.surfaceArea.x;
        *y = record.surfaceArea.y;
        *nWidth = record.surfaceArea.width;
        *nHeight = record.surfaceArea.height;
    });
}

ORBISK_EXPORT bool SP_SetSpriteTransformMode(int32_t nSP, int32_t mode) {
    return FindOrCreate("SP_SetSpriteTransformMode", nSP, [&](SpriteRecord& record) { record.transformMode = mode; });
}

// Per corner (top-left, top-right, bottom-left, bottom-right) x, y, z, w, u, v.
ORBISK_EXPORT bool SP_SetSpriteTransformPos(int32_t nSP, float x0, float y0, float z0, float w0, float u0, float v0,
                                            float x1, float y1, float z1, float w1, float u1, float v1, float x2,
                                            float y2, float z2, float w2, float u2, float v2, float x3, float y3,
                                            float z3, float w3, float u3, float v3) {
    return FindOrCreate("SP_SetSpriteTransformPos", nSP, [&](SpriteRecord& record) {
        // The 24 loose arguments are gathered into one row per corner so that a single loop can
        // split them: the first four values become the vertex, the last two the texture
        // coordinates.
        const float corners[4][6] = {{x0, y0, z0, w0, u0, v0},
                                     {x1, y1, z1, w1, u1, v1},
                                     {x2, y2, z2, w2, u2, v2},
                                     {x3, y3, z3, w3, u3, v3}};
        for (int corner = 0; corner < 4; ++corner) {
            const float* c = corners[corner];
            record.vertices[corner] = {c[0], c[1], c[2], c[3]};
            record.texCoords[corner] = {c[4], c[5]};
        }
    });
}

ORBISK_EXPORT bool Sprite_SetTextureFilerType(int32_t nSP, int32_t type) {
    return Existing("Sprite_SetTextureFilerType", nSP, [&](SpriteRecord& record) { record.filterType = type; });
}

ORBISK_EXPORT bool SP_SetAlphaClipperSpriteNumber(int32_t nSP, int32_t nClipSP) {
    // The clipping sprite is kept as a number, not a pointer, and is not looked up here, so it
    // need not exist yet.
    return Existing("SP_SetAlphaClipperSpriteNumber", nSP,
                    [&](SpriteRecord& record) { record.alphaClipper = nClipSP; });
}

ORBISK_EXPORT bool SP_Suspend(int32_t nSP) {
    // Only a flag is set: the sprite keeps its number, surface and attributes, and SP_Resume
    // clears the flag again.
    return Existing("SP_Suspend", nSP, [](SpriteRecord& record) { record.suspended = true; });
}

ORBISK_EXPORT bool SP_Resume(int32_t nSP) {
    return Existing("SP_Resume", nSP, [](SpriteRecord& record) { record.suspended = false; });
}

// --- Queries ---

ORBISK_EXPORT bool SP_IsUsing(int32_t nSP) {
    // Existence of the record is enough; a hidden, suspended or pictureless sprite still counts as
    // in use.
    return Query("SP_IsUsing", nSP, false, [](const SpriteRecord&) { return true; });
}

ORBISK_EXPORT bool SP_ExistAlpha(int32_t nSP) {
    // False can mean no sprite, no surface or a surface without alpha; the three are not told
    // apart.
    return Query("SP_ExistAlpha", nSP, false,
                 [](const SpriteRecord& record) { return record.surface && record.surface->HasAlpha(); });
}

ORBISK_EXPORT int32_t SP_GetPosX(int32_t nSP) {
    // A sprite standing at 0 and a missing one give the same answer; SP_IsUsing tells them apart.
    return Query("SP_GetPosX", nSP, 0, [](const SpriteRecord& record) { return record.x; });
}

ORBISK_EXPORT int32_t SP_GetPosY(int32_t nSP) {
    return Query("SP_GetPosY", nSP, 0, [](const SpriteRecord& record) { return record.y; });
}

ORBISK_EXPORT int32_t SP_GetWidth(int32_t nSP) {
    // The width comes from the record, while the hit tests measure the surface itself.
    return Query("SP_GetWidth", nSP, 0, [](const SpriteRecord& record) { return record.width; });
}

ORBISK_EXPORT int32_t SP_GetHeight(int32_t nSP) {
    return Query("SP_GetHeight", nSP, 0, [](const SpriteRecord& record) { return record.height; });
}

ORBISK_EXPORT int32_t SP_GetZ(int32_t nSP) {
    return Query("SP_GetZ", nSP, 0, [](const SpriteRecord& record) { return record.z; });
}

ORBISK_EXPORT int32_t SP_GetBlendRate(int32_t nSP) {
    return Query("SP_GetBlendRate", nSP, 0, [](const SpriteRecord& record) { return record.rate; });
}

ORBISK_EXPORT int32_t SP_GetBrightness(int32_t nSP) {
    // Red stands for all three channels, which holds after SP_SetBrightness. After
    // SP_SetMultipleColor with 10, 20, 30 the answer is 10.
    return Query("SP_GetBrightness", nSP, 0, [](const SpriteRecord& record) { return record.mulColor.r; });
}

ORBISK_EXPORT bool SP_GetShow(int32_t nSP) {
    return Query("SP_GetShow", nSP, false, [](const SpriteRecord& record) { return record.show; });
}

ORBISK_EXPORT int32_t SP_GetDrawMethod(int32_t nSP) {
    return Query("SP_GetDrawMethod", nSP, 0, [](const SpriteRecord& record) { return record.drawMethod; });
}

ORBISK_EXPORT int32_t Sprite_GetTextureFilterType(int32_t nSP) {
    // A missing sprite answers 1, unlike the other numeric attributes, most of which fall back to
    // 0.
    return Query("Sprite_GetTextureFilterType", nSP, 1, [](const SpriteRecord& record) { return record.filterType; });
}

ORBISK_EXPORT int32_t SP_GetAlphaClipperSpriteNumber(int32_t nSP) {
    return Query("SP_GetAlphaClipperSpriteNumber", nSP, -1,
                 [](const SpriteRecord& record) { return record.alphaClipper; });
}

ORBISK_EXPORT bool SP_IsSuspend(int32_t nSP) {
    return Query("SP_IsSuspend", nSP, false, [](const SpriteRecord& record) { return record.suspended; });
}

// The alpha byte at surface coordinates; -1 without an alpha plane or outside the surface.
ORBISK_EXPORT int32_t SP_GetAMapValue(int32_t nSP, int32_t x, int32_t y) {
    return Query("SP_GetAMapValue", nSP, -1, [&](const SpriteRecord& record) {
        // The alpha value is read as the fourth byte of a pixel, which exists only at 32 bits per
        // pixel, so other depths are refused before any address is taken.
        if (!record.surface || !record.surface->HasAlpha() || record.surface->BitsPerPixel() != 32) return -1;
        const uint8_t* pixel = PixelInside(record, x, y);
        return pixel ? int32_t{pixel[3]} : -1;
    });
}

ORBISK_EXPORT bool SP_GetPixelValue(int32_t nSP, int32_t x, int32_t y, int32_t* r, int32_t* g, int32_t* b) {
    if (!r || !g || !b) return false;
    return Query("SP_GetPixelValue", nSP, false, [&](const SpriteRecord& record) {
        // The surface must hold colour pixels; one that does not is treated like a missing sprite.
        if (!record.surface || !record.surface->HasPixel()) return false;
        const uint8_t* pixel = PixelInside(record, x, y);
        // The outputs are written only past this point, so a failed call leaves them unchanged.
        // The bytes of a pixel lie in the order blue, green, red, hence the indexes running from 2
        // down to 0.
        if (!pixel) return false;
        *r = pixel[2];
        *g = pixel[1];
        *b = pixel[0];
        return true;
    });
}

ORBISK_EXPORT bool SP_IsPtIn(int32_t nSP, int32_t x, int32_t y) {
    // Tests by alpha, so a point over a fully transparent pixel misses although it lies inside the
    // rectangle.
    return HitTest("SP_IsPtIn", "SP_IsPtIn\nnSP=%d\nx=%d\ny=%d\n", nSP, x, y, true);
}

ORBISK_EXPORT bool SP_IsPtInRect(int32_t nSP, int32_t x, int32_t y) {
    // Ignores alpha: a transparent pixel inside the rectangle is a hit here and a miss in
    // SP_IsPtIn.
    return HitTest("SP_IsPtInRect", "SP_IsPtInRect\nnSP=%d\nx=%d\ny=%d\n", nSP, x, y, false);
}

// --- Surfaces, for native callers ---

ORBISK_EXPORT ISurface* Sprite_GetWritableSurface(int32_t nSP) {
    EngineCore* core = CoreFor("Sprite_GetWritableSurface");
    // Asks the table for a surface that may be written to instead of handing out the record's
    // pointer, so callers that change pixels should come through here rather than through
    // Sprite_GetConstSurface.
    return core ? core->table.GetWritableSurface(nSP) : nullptr;
}

ORBISK_EXPORT ISurface* Sprite_GetConstSurface(int32_t nSP) {
    // Returns the record's own pointer without taking a reference in this call, and null for a
    // sprite that has no surface. Callers should treat the pixels as read-only.
    return Query("Sprite_GetConstSurface", nSP, static_cast<ISurface*>(nullptr),
                 [](const SpriteRecord& record) { return record.surface; });
}

ORBISK_EXPORT bool Sprite_SetSurface(int32_t nSP, ISurface* surface) {
    // The assignment goes through SetSpriteSurface rather than a plain store to the field, and a
    // missing sprite is created to receive the surface.
    return FindOrCreate("Sprite_SetSurface", nSP, [&](SpriteRecord& record) { SetSpriteSurface(record, surface); });
}

ORBISK_EXPORT bool SP_RenderView(int32_t nSP) {
    EngineCore* core = CoreFor("SP_RenderView");
    ISurface* target = core ? core->table.GetWritableSurface(nSP) : nullptr;
    // The sprite needs a writable surface before anything is drawn; without one the call fails.
    // The scene is drawn through the engine's own layer into that surface instead of the main one,
    // and nothing is presented here.
    return target && core->table.RenderScene(target, core->layer);
}
