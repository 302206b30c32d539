// Resources: locks and uploads by pool, texture copies, vertex buffers, and the calls the
// device refuses with its failure code.
#include "GpuHarness.h"

#include <cstring>

namespace {

// Draws the texture 1:1 over the whole target and reads the target back.
std::vector<uint32_t> DrawTexture(GpuHarness& gpu, IDirect3DTexture9* texture, int32_t width, int32_t height) {
    IDirect3DDevice9* device = gpu.Device();
    // Only the operations are set: the first argument of both is still the texture by default, so
    // the diffuse colour drops out and the target receives the texels themselves.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTexture(0, texture);
    gpu.DrawQuad(0, 0, static_cast<float>(width), static_cast<float>(height), 0, 0, 1, 1);
    return gpu.ReadTarget();
}

} // namespace

TEST(ResourceTest, AManagedTextureUploadsTheLockedRectangleAtUnlock) {
    GpuHarness gpu(4, 4);
    ASSERT_TRUE(gpu.Device());
    Released<IDirect3DTexture9> texture{gpu.MakeTexture(4, 4, std::vector<uint32_t>(16, 0xFF000000))};
    D3DLOCKED_RECT locked{};
    // Left, top, right and bottom with the last two exclusive: columns 1 to 2 and rows 2 to 3 of
    // the 4 x 4 texture.
    const D3DRECT area{1, 2, 3, 4};
    ASSERT_EQ(texture->LockRect(0, &locked, &area, 0), D3D_OK);
    for (int y = 0; y < 2; ++y) {
        // pBits points at the rectangle's first texel, not the level's, so row[0] and row[1] are
        // columns 1 and 2. The pitch is in bytes, hence the step through uint8_t before the cast.
        uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch);
        row[0] = row[1] = 0xFF00FF00;
    }
    // Locked once: a second lock of the same level is refused until the unlock.
    D3DLOCKED_RECT again{};
    EXPECT_EQ(texture->LockRect(0, &again, nullptr, 0), D3DERR_CALLFAILED);
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    // The refused second lock must not have counted: one unlock ends the lock, and another has
    // nothing left to end.
    EXPECT_EQ(texture->UnlockRect(0), D3DERR_CALLFAILED);

    // Drawing shows what reached the GPU. The twelve texels outside the rectangle must still be
    // the black that MakeTexture uploaded.
    const std::vector<uint32_t> pixels = DrawTexture(gpu, texture, 4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(pixels[y * 4 + x], (x >= 1 && x < 3 && y >= 2) ? 0xFF00FF00u : 0xFF000000u) << x << "," << y;
}

TEST(ResourceTest, ASystemTextureReachesADefaultTextureThroughUpdateTexture) {
    GpuHarness gpu(4, 2);
    IDirect3DDevice9* device = gpu.Device();
    ASSERT_TRUE(device);
    // All eight texels are different and opaque, so a swapped row or column in the copy cannot go
    // unnoticed.
    const std::vector<uint32_t> texels = {0xFF112233, 0xFF445566, 0xFF778899, 0xFFAABBCC,
                                          0xFFDDEEFF, 0xFF010203, 0xFF040506, 0xFF070809};
    Released<IDirect3DTexture9> system{gpu.MakeTexture(4, 2, texels, D3DPOOL_SYSTEMMEM)};
    Released<IDirect3DTexture9> onGpu, other;
    // The level count is 0 here, while the system texture is made with one level; the update
    // between them must still succeed.
    ASSERT_EQ(device->CreateTexture(4, 2, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &onGpu, nullptr), D3D_OK);
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &other, nullptr), D3D_OK);
    // A default-pool texture lives on the GPU only; a system one cannot be drawn.
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(onGpu->LockRect(0, &locked, nullptr, 0), D3DERR_CALLFAILED);
    EXPECT_EQ(device->SetTexture(0, system), D3DERR_CALLFAILED);
    // The sizes differ, 4 x 2 against 4 x 4. The next call has matching sizes but runs the wrong
    // way, from the default pool to system memory.
    EXPECT_EQ(device->UpdateTexture(system, other), D3DERR_CALLFAILED);
    EXPECT_EQ(device->UpdateTexture(onGpu, system), D3DERR_CALLFAILED);
    // The one accepted pairing comes after the refusals, so the draw below also shows that they
    // left both textures usable.
    ASSERT_EQ(device->UpdateTexture(system, onGpu), D3D_OK);
    EXPECT_EQ(DrawTexture(gpu, onGpu, 4, 2), texels);
}

TEST(ResourceTest, AnXrgbTextureReadsAsOpaque) {
    GpuHarness gpu(2, 1);
    IDirect3DDevice9* device = gpu.Device();
    ASSERT_TRUE(device);
    Released<IDirect3DTexture9> texture;
    ASSERT_EQ(device->CreateTexture(2, 1, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // The top bytes, 0x00 and 0x7F, are deliberately not opaque. Sampling must ignore them and
    // give alpha 0xFF for both texels.
    const uint32_t texels[] = {0x00123456, 0x7F654321};
    // One copy is enough because the texture has a single row, so the pitch does not come into it.
    std::memcpy(locked.pBits, texels, sizeof texels);
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    EXPECT_EQ(DrawTexture(gpu, texture, 2, 1), (std::vector<uint32_t>{0xFF123456, 0xFF654321}));
}

TEST(ResourceTest, RefusedCallsAnswerTheFailureCodeAndChangeNothing) {
    GpuHarness gpu(8, 8);
    IDirect3DDevice9* device = gpu.Device();
    ASSERT_TRUE(device);
    Released<IDirect3DTexture9> texture{gpu.MakeTexture(2, 2, std::vector<uint32_t>(4, 0xFFFFFFFF))};
    Released<IDirect3DVertexBuffer9> buffer;
    // Room for exactly four vertices of 28 bytes, 112 in all, so the lock and draw checks below
    // can step just past the end.
    ASSERT_EQ(device->CreateVertexBuffer(4 * 28, D3DUSAGE_WRITEONLY, 0x144, D3DPOOL_DEFAULT, &buffer, nullptr),
              D3D_OK);
    // Starts as a non-null dummy, so finding null afterwards proves that the failed creations
    // wrote to it. It must not be dereferenced.
    IDirect3DTexture9* none = reinterpret_cast<IDirect3DTexture9*>(1);
    IDirect3DSurface9* noSurface = nullptr;
    void* bytes = nullptr;
    D3DLOCKED_RECT locked{};
    // The first rectangle reaches column 2 and row 2 of a texture whose last index is 1; the
    // second has equal left and right edges.
    const D3DRECT outside{1, 1, 3, 3}, empty{1, 1, 1, 2};
    // The calls run in list order while the array is built, before a result is checked, and
    // outside a scene. The buffer lock asks for bytes 100 to 199 of 112. The constants start at
    // register 30 and take three, so the last would be 32, one past the final c31.
    const std::pair<const char*, HRESULT> calls[] = {
        {"texture of size 0", device->CreateTexture(0, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &none, nullptr)},
        {"depth format for a texture", device->CreateTexture(4, 4, 1, 0, D3DFMT_D16, D3DPOOL_MANAGED, &none, nullptr)},
        {"managed render target",
         device->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &none, nullptr)},
        {"null out pointer", device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, nullptr, nullptr)},
        {"level 1", texture->GetSurfaceLevel(1, &noSurface)},
        {"lock outside the texture", texture->LockRect(0, &locked, &outside, 0)},
        {"lock of an empty rectangle", texture->LockRect(0, &locked, &empty, 0)},
        {"lock without a result", texture->LockRect(0, nullptr, nullptr, 0)},
        {"vertex lock past the end", buffer->Lock(100, 100, &bytes, 0)},
        {"unlock of an unlocked buffer", buffer->Unlock()},
        {"sample count 1", device->CreateRenderTarget(4, 4, D3DFMT_A8R8G8B8, static_cast<D3DMULTISAMPLE_TYPE>(1), 0,
                                                      0, &noSurface, nullptr)},
        {"stage 4", device->SetTexture(4, texture)},
        {"unknown blend", device->SetRenderState(D3DRS_SRCBLEND, 99)},
        {"unknown stage operation", device->SetTextureStageState(0, D3DTSS_COLOROP, 0)},
        {"unknown stage argument", device->SetTextureStageState(0, D3DTSS_COLORARG1, 0x4)},
        {"constant register 32", device->SetPixelShaderConstantF(30, std::vector<float>(12).data(), 3)},
        {"render target of no surface", device->SetRenderTarget(0, nullptr)},
        {"end of no scene", device->EndScene()},
        {"draw outside a scene", device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2)},
        {"clear with rectangles missing", device->Clear(2, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0)},
    };
    for (const auto& [name, result] : calls) EXPECT_EQ(result, D3DERR_CALLFAILED) << name;
    EXPECT_EQ(none, nullptr) << "a failed creation clears its result";
    EXPECT_EQ(noSurface, nullptr);

    // Drawing checks the scene, the stream and the vertex count against the buffer.
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    // The refused second begin leaves the first scene open, and the draws below depend on it.
    EXPECT_EQ(device->BeginScene(), D3DERR_CALLFAILED);
    EXPECT_EQ(device->SetFVF(0x144), D3D_OK);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3DERR_CALLFAILED) << "no stream";
    EXPECT_EQ(device->SetStreamSource(0, buffer, 0, 28), D3D_OK);
    // Two strip triangles need four vertices. Starting at vertex 1 they would end at byte 5 * 28 =
    // 140, beyond the 112 available.
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 1, 2), D3DERR_CALLFAILED) << "past the buffer";
    EXPECT_EQ(device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE), D3D_OK);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 1), D3DERR_CALLFAILED) << "untransformed vertices";
    // The accepted format is put back so that the lock is the only thing wrong with the next draw.
    EXPECT_EQ(device->SetFVF(0x144), D3D_OK);
    ASSERT_EQ(buffer->Lock(0, 0, &bytes, D3DLOCK_DISCARD), D3D_OK);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3DERR_CALLFAILED) << "locked buffer";
    ASSERT_EQ(buffer->Unlock(), D3D_OK);
    // The same draw as the one just refused now succeeds, since only the lock has changed. Just
    // the result code is checked, as the test writes no vertices.
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    EXPECT_EQ(device->EndScene(), D3D_OK);
}

TEST(ResourceTest, AReleasedDeviceLeavesItsResourcesUsable) {
    // Declared outside the block so that it outlives the harness and is released after the device.
    Released<IDirect3DTexture9> texture;
    {
        GpuHarness gpu(2, 2);
        ASSERT_TRUE(gpu.Device());
        texture.object = gpu.MakeTexture(2, 2, std::vector<uint32_t>(4, 0xFF0000FF));
        // Leaves the texture bound to stage 0, so the device goes away while it still has the
        // texture in use.
        gpu.Device()->SetTexture(0, texture);
    }
    D3DLOCKED_RECT locked{};
    // A managed texture keeps a copy in system memory, so its texels can be read without the
    // device that made it.
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(*static_cast<uint32_t*>(locked.pBits), 0xFF0000FFu);
    EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
}
