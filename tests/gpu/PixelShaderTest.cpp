// Pixel shaders: the text's contract (s0, c0 to c31, t0, v0, oC0) and text that does not compile.
#include "GpuHarness.h"

TEST(PixelShaderTest, TheShaderSeesTheTextureTheConstantsTheCoordinateAndTheDiffuseColour) {
    GpuHarness gpu(4, 1);
    IDirect3DDevice9* device = gpu.Device();
    ASSERT_TRUE(device);
    // Left texel dark red, right texel blue; the shader mixes in the constants and the diffuse colour.
    Released<IDirect3DTexture9> texture{gpu.MakeTexture(2, 1, {0xFF800000, 0xFF0000FF})};
    const char text[] = "void main() {\n"
                        "    vec4 texel = texture(s0, t0);\n"
                        "    oC0 = vec4(texel.r * c[0].x, t0.x < 0.5 ? c[31].y : v0.g, texel.b, 1.0);\n"
                        "}\n";
    Released<IDirect3DPixelShader9> shader;
    ASSERT_EQ(device->CreatePixelShader(text, sizeof text - 1, &shader), D3D_OK);
    const float constants[] = {0.5f, 0, 0, 0};
    const float last[] = {0, 0.25f, 0, 0};
    ASSERT_EQ(device->SetPixelShaderConstantF(0, constants, 1), D3D_OK);
    ASSERT_EQ(device->SetPixelShaderConstantF(31, last, 1), D3D_OK);
    ASSERT_EQ(device->SetPixelShader(shader), D3D_OK);
    device->SetTexture(0, texture);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    gpu.DrawQuad(0, 0, 4, 1, 0, 0, 1, 1, 0xFF00C000);
    const std::vector<uint32_t> pixels = gpu.ReadTarget();
    ASSERT_EQ(pixels.size(), 4u);
    EXPECT_TRUE(PixelNear(pixels[0], 0xFF404000, 1));
    EXPECT_TRUE(PixelNear(pixels[3], 0xFF00C0FF, 1));

    // Without the shader the stages draw again (the default modulates texture and diffuse).
    ASSERT_EQ(device->SetPixelShader(nullptr), D3D_OK);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    gpu.DrawQuad(0, 0, 4, 1, 0, 0, 1, 1);
    EXPECT_EQ(gpu.ReadTarget()[0], 0xFF800000u);
}

TEST(PixelShaderTest, TextThatDoesNotCompileIsRefused) {
    GpuHarness gpu(2, 2);
    IDirect3DDevice9* device = gpu.Device();
    ASSERT_TRUE(device);
    const char broken[] = "void main() { oC0 = undefinedThing; }";
    IDirect3DPixelShader9* shader = reinterpret_cast<IDirect3DPixelShader9*>(1);
    EXPECT_EQ(device->CreatePixelShader(broken, sizeof broken - 1, &shader), D3DERR_CALLFAILED);
    EXPECT_EQ(shader, nullptr);
    EXPECT_EQ(device->CreatePixelShader(broken, 0, &shader), D3DERR_CALLFAILED);
    EXPECT_EQ(device->CreatePixelShader(nullptr, 4, &shader), D3DERR_CALLFAILED);
}
