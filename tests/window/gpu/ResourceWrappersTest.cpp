// The records that keep device objects with their creation parameters: dropped on a lost
// device, made again from what they kept.
#include "FakeDirect3D.h"
#include "TestSurface.h"

#include "PixelShaderResource.h"
#include "RenderTarget.h"
#include "TextureResource.h"
#include "UpdateTexture.h"
#include "VertexBufferResource.h"

#include "MessageBoxLog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using gpu_test::FakeDevice;
using gpu_test::FakeWorld;
using gpu_test::TestSurface;
using testing::ElementsAre;

// The tests drive five kinds of resource record against one fake device that writes its calls into
// a log as text, counts the objects still alive and fails a named call on request. A record is
// created, dropped and made again, and the log then shows which parameters it had kept. The world
// is declared before the device that uses it, so it still exists when the destructor releases that
// device. Records are locals of a test body and are gone by then.
class ResourceWrappers : public testing::Test {
  protected:
    ResourceWrappers() : device(new FakeDevice(world, 64, 48, D3DCAPS9{})) {}
    ~ResourceWrappers() override { device->Release(); }

    MessageBoxLog log;
    FakeWorld world;
    FakeDevice* device;
};

TEST_F(ResourceWrappers, ATextureIsDroppedKeepingItsParametersAndMadeAgainFromThem) {
    TextureResource texture;
    TextureParams params;
    params.width = 32;
    params.height = 16;
    params.pool = D3DPOOL_MANAGED;
    ASSERT_TRUE(texture.Create(device, params));
    // Counted while the texture is alive, so the later checks are relative: the texture and its
    // level are two objects, and baseline - 2 means both are gone.
    const int baseline = world.liveObjects;
    texture.Drop();
    EXPECT_EQ(texture.Get(), nullptr);
    EXPECT_TRUE(texture.IsCreated());
    EXPECT_EQ(world.liveObjects, baseline - 2) << "the texture and its level";
    ASSERT_TRUE(texture.Recreate(device));
    // The last number is the pool, 1 for D3DPOOL_MANAGED. Equal lines show that the second
    // creation took its values from the record, since Recreate is given just the device.
    EXPECT_THAT(world.CallsOf("CreateTexture"), ElementsAre("CreateTexture 32 16 0 0 21 1", "CreateTexture 32 16 0 0 21 1"));

    // A failed creation holds nothing and clears the flag; released, nothing is made again.
    world.FailOnce("CreateTexture");
    // The record holds a live texture at this point, and a failed Recreate leaves it with none, so
    // the old one does not survive the attempt.
    EXPECT_FALSE(texture.Recreate(device));
    EXPECT_FALSE(texture.IsCreated());
    EXPECT_EQ(texture.Get(), nullptr);
    // A new Create is needed here because the flag is cleared, and Recreate on such a record
    // succeeds without making anything.
    ASSERT_TRUE(texture.Create(device, params));
    texture.Release();
    world.calls.clear();
    EXPECT_TRUE(texture.Recreate(device));
    EXPECT_TRUE(world.calls.empty());
    EXPECT_EQ(world.liveObjects, baseline - 2);
}

// True from Recreate means there was nothing to do or it was done, so a caller can rebuild a set
// of records without asking which are in use. The update texture answers false unless a Create is
// on record, and its caller has to tell the two cases apart.
TEST_F(ResourceWrappers, RecordsNeverCreatedAreMadeAgainAsNothingButTheUpdateTextureFails) {
    TextureResource texture;
    RenderTarget target;
    VertexBufferResource buffer;
    PixelShaderResource shader;
    EXPECT_TRUE(texture.Recreate(device));
    EXPECT_TRUE(target.Recreate(device));
    EXPECT_TRUE(buffer.Recreate(device));
    EXPECT_TRUE(shader.Recreate(device));
    EXPECT_TRUE(world.calls.empty());
    UpdateTexture update;
    EXPECT_FALSE(update.Recreate(device));
}

TEST_F(ResourceWrappers, TheUpdateTextureStartsBlackAndTakesTheSurfaceRowByRow) {
    UpdateTexture update;
    ASSERT_TRUE(update.Create(device, 8, 4));
    // Two textures of one size: pool 2 is system memory, which is written, and pool 0 is the
    // default pool, which is drawn from.
    EXPECT_THAT(world.CallsOf("CreateTexture"), ElementsAre("CreateTexture 8 4 0 0 21 2", "CreateTexture 8 4 0 0 21 0"));
    TestSurface surface(5, 3);
    ASSERT_TRUE(update.Upload(surface, device));
    auto* drawn = static_cast<gpu_test::FakeTexture*>(update.GetTexture())->level;
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 8; ++x) {
            // A 5 x 3 surface in an 8 x 4 texture leaves three columns and the last row, which
            // must stay zero so that filtering at the picture's edge meets no stale texels.
            const std::vector<uint8_t> expected =
                x < 5 && y < 3 ? std::vector<uint8_t>(surface.PixelAddress(x, y), surface.PixelAddress(x, y) + 4)
                               : std::vector<uint8_t>(4, 0);
            ASSERT_EQ(std::vector<uint8_t>(drawn->Pixel(x, y), drawn->Pixel(x, y) + 4), expected) << x << "," << y;
        }
    // Two locks for one Create and one Upload, both on the system copy. The drawn texture gets its
    // pixels through the device.
    EXPECT_THAT(world.CallsOf("TextureLock"), ElementsAre("TextureLock system 0 0", "TextureLock system 0 0"));

    TestSurface larger(9, 3);
    world.calls.clear();
    // The width is checked before the device is touched: 9 pixels against 8 gives false with an
    // empty log.
    EXPECT_FALSE(update.Upload(larger, device)) << "rows wider than the texture are not written";
    EXPECT_TRUE(world.calls.empty());

    // Dropped and made again: zeroed once more.
    update.Drop();
    ASSERT_TRUE(update.Recreate(device));
    ASSERT_TRUE(update.Upload(surface, device));
    update.Release();
    EXPECT_FALSE(update.Recreate(device));
}

TEST_F(ResourceWrappers, AVertexBufferGrowsButNeverShrinks) {
    struct Stride {
        uint32_t fvf;
        int32_t bytes;
    };
    // The stride is the sum of the parts: 12 bytes for x, y, z, 12 more for a normal, 16 for a
    // position with rhw and 8 for a texture pair. The screen format is 16 + 4 for the colour + 8 =
    // 28.
    for (const Stride& s : {Stride{D3DFVF_XYZ, 12}, Stride{D3DFVF_XYZ | D3DFVF_NORMAL, 24}, Stride{D3DFVF_XYZRHW, 16},
                            Stride{VertexBufferResource::kScreenFvf, 28}, Stride{D3DFVF_XYZ | D3DFVF_TEX1, 20}})
        EXPECT_EQ(VertexBufferResource::StrideOfFvf(s.fvf), s.bytes) << s.fvf;

    VertexBufferResource buffer;
    ASSERT_TRUE(buffer.Create(device, 6));
    // Four vertices fit into the six already there, so no second buffer is made. Count follows the
    // request while Capacity stays at 6 * 28 = 168 bytes.
    ASSERT_TRUE(buffer.Create(device, 4));
    EXPECT_EQ(buffer.Count(), 4);
    EXPECT_EQ(buffer.Capacity(), 6 * 28);
    EXPECT_THAT(world.CallsOf("CreateVertexBuffer"), ElementsAre("CreateVertexBuffer 168 520 324 0"));
    void* bytes = buffer.Lock();
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(buffer.Lock(), nullptr) << "locked already";
    EXPECT_TRUE(buffer.Unlock());
    EXPECT_FALSE(buffer.Unlock());
    // The lock covers the 4 * 28 = 112 bytes in use, not the capacity, and the refused second Lock
    // did not reach the device.
    EXPECT_THAT(world.CallsOf("VertexLock"), ElementsAre("VertexLock 0 112 8192"));

    ASSERT_EQ(device->BeginScene(), D3D_OK);
    EXPECT_TRUE(buffer.Draw(device));
    // Four vertices drawn as a strip make 4 - 2 = 2 triangles.
    EXPECT_THAT(world.CallsOf("DrawPrimitive"), ElementsAre("DrawPrimitive 5 0 2"));
    EXPECT_THAT(world.CallsOf("SetFVF"), ElementsAre("SetFVF 324"));
    world.FailOnce("SetStreamSource");
    EXPECT_FALSE(buffer.Draw(device));

    // Released for a lost device: the count stays and makes the buffer again.
    buffer.Release();
    EXPECT_EQ(buffer.Lock(), nullptr);
    // Made from the count of 4, so the capacity is now 112 bytes and the earlier 168 are
    // forgotten.
    ASSERT_TRUE(buffer.Recreate(device));
    EXPECT_EQ(buffer.Capacity(), 4 * 28);
}

TEST_F(ResourceWrappers, ARenderTargetWithoutSamplesDrawsIntoItsTextureAndResolvesNothing) {
    RenderTarget target;
    ASSERT_TRUE(target.Create(D3DMULTISAMPLE_NONE, device, 16, 8));
    EXPECT_EQ(world.CountOf("CreateRenderTarget"), 0u);
    EXPECT_FALSE(target.IsMultisampled());
    ASSERT_TRUE(target.BeginRender(device));
    EXPECT_EQ(device->renderTarget->name, "target");
    EXPECT_EQ(device->depthInUse->name, "ownDepth");
    // The refused call must not overwrite the remembered back buffer and depth surface, or
    // EndRender below would restore the target's own.
    EXPECT_FALSE(target.BeginRender(device)) << "begun twice";
    ASSERT_TRUE(target.EndRender(device));
    EXPECT_EQ(device->renderTarget, device->backBuffer);
    EXPECT_EQ(device->depthInUse, device->depthStencil);
    EXPECT_EQ(world.CountOf("StretchRect"), 0u);
    EXPECT_FALSE(target.EndRender(device)) << "nothing switched";
}

TEST_F(ResourceWrappers, AMultisampledRenderTargetIsResolvedIntoItsTexture) {
    RenderTarget target;
    ASSERT_TRUE(target.Create(static_cast<D3DMULTISAMPLE_TYPE>(4), device, 16, 8));
    EXPECT_THAT(world.CallsOf("CreateRenderTarget"), ElementsAre("CreateRenderTarget 16 8 21 4 0 0"));
    EXPECT_THAT(world.CallsOf("CreateDepthStencilSurface"), ElementsAre("CreateDepthStencilSurface 16 8 80 4 0 1"));
    ASSERT_TRUE(target.BeginRender(device));
    // A multisampled surface cannot be sampled as a texture, so drawing goes into a separate
    // surface and EndRender copies it into the texture's level.
    EXPECT_EQ(device->renderTarget->name, "multisampled");
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF445566, 1.0f, 0);
    ASSERT_TRUE(target.EndRender(device));
    EXPECT_THAT(world.CallsOf("StretchRect"), ElementsAre("StretchRect multisampled target 1"));
    auto* texture = static_cast<gpu_test::FakeTexture*>(target.GetTexture());
    // The last pixel of 16 x 8 shows that the copy reached the far corner. Blue is the first byte
    // in memory, 0x66 of 0xFF445566.
    EXPECT_EQ(texture->level->Pixel(15, 7)[0], 0x66);

    // Lost and made again with the same samples and sizes.
    const int baseline = world.liveObjects;
    target.Drop();
    EXPECT_LT(world.liveObjects, baseline);
    ASSERT_TRUE(target.Recreate(device));
    EXPECT_EQ(world.liveObjects, baseline);
    EXPECT_EQ(world.CountOf("CreateRenderTarget 16 8 21 4"), 2u);

    world.FailOnce("CreateRenderTarget");
    EXPECT_FALSE(target.Create(static_cast<D3DMULTISAMPLE_TYPE>(4), device, 16, 8));
    EXPECT_THAT(log.Lines(), ElementsAre("\tレンダーターゲットの作成に失敗しました"));
}

TEST_F(ResourceWrappers, ShaderConstantsEqualToTheCachedOnesAreNotSent) {
    PixelShaderResource shader;
    EXPECT_TRUE(shader.SetFloat4(device, 3, 1, 2, 3, 4));
    EXPECT_TRUE(shader.SetFloat4(device, 3, 1, 2, 3, 4));
    EXPECT_TRUE(shader.SetFloat4(device, 4, 1, 2, 3, 4)) << "another register";
    EXPECT_TRUE(shader.SetFloat4(device, 3, 1, 2, 3, 5));
    // Four calls, three sent: the cache is kept per register, and a change in one of the four
    // floats is enough to send again.
    EXPECT_EQ(world.CountOf("SetPixelShaderConstantF"), 3u);
    // Needed when the device no longer holds what was sent, because an equal value would otherwise
    // be skipped.
    shader.ForgetConstants();
    EXPECT_TRUE(shader.SetFloat4(device, 3, 1, 2, 3, 5));
    EXPECT_EQ(world.CountOf("SetPixelShaderConstantF"), 4u);

    world.FailOnce("SetPixelShaderConstantF");
    EXPECT_FALSE(shader.SetFloat4(device, 7, 0, 0, 0, 0));
    EXPECT_TRUE(shader.SetFloat4(device, 7, 0, 0, 0, 0)) << "a failed value was not cached";
    // The failed attempt is in the log too, so two entries mean that the second call was not
    // answered from the cache.
    EXPECT_EQ(world.CountOf("SetPixelShaderConstantF 7"), 2u);

    // The program is kept for the next device; a program that does not compile says so.
    shader.KeepProgram("void main() { oC0 = vec4(1.0); }");
    // KeepProgram alone is enough for Recreate. Drop lets the shader go but keeps the source, and
    // Release forgets both.
    ASSERT_TRUE(shader.Recreate(device));
    EXPECT_EQ(static_cast<gpu_test::FakePixelShader*>(shader.Get())->source, "void main() { oC0 = vec4(1.0); }");
    shader.Drop();
    EXPECT_EQ(shader.Get(), nullptr);
    world.FailOnce("CreatePixelShader");
    EXPECT_FALSE(shader.Recreate(device));
    shader.Release();
    EXPECT_FALSE(shader.HasProgram());
    EXPECT_THAT(log.Lines(), ElementsAre("\tピクセルシェーダ定数設定に失敗しました", "\tピクセルシェーダの作成に失敗しました"));
}

} // namespace
