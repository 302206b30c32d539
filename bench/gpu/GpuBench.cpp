// gpu_bench: frames per second of the benchmark scene (one opaque 1280 x 720 background and
// 200 alpha sprites of 64 x 64) drawn through the GPU device as the sprite engine draws it,
// one textured quad per sprite and presented to a headless window, beside the software
// compositor's frame of the same scene, with the ratio.
#include "BenchScene.h"
#include "BestTime.h"

#include "Direct3D9.h"
#include "File.h"
#include "FilePath.h"
#include "Module.h"
#include "WindowBackend.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using Vertex = D3DScreenVertex;
// Must describe the layout of Vertex: the device reads the buffer by this code, while the stride
// comes from sizeof(Vertex).
constexpr uint32_t kFvf = D3DFVF_SCREENVERTEX;

// Same export name as the graphics library's, but this entry point takes no arguments. The module
// is left loaded because the returned factory runs code inside it.
IDirect3D9* LoadFactoryBesideProgram() {
    const std::string program = platform::ToSystemPath(platform::GetExecutablePath());
    platform::ModuleHandle module =
        platform::LoadModule(program.substr(0, program.rfind('\\') + 1) + "Cinderfall.so");
    auto create = module ? reinterpret_cast<CreateDirect3DFunction>(platform::FindExport(module, "CreateInterface"))
                         : nullptr;
    return create ? create() : nullptr;
}

// Makes a texture with one mip level and fills it from the surface. On failure it returns what it
// has so far, null or an unfilled texture, so the caller must allow for null.
IDirect3DTexture9* UploadTexture(IDirect3DDevice9* device, BenchSurface& surface) {
    IDirect3DTexture9* texture = nullptr;
    D3DLOCKED_RECT locked{};
    if (FAILED(device->CreateTexture(surface.Width(), surface.Height(), 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                     &texture, nullptr)) ||
        FAILED(texture->LockRect(0, &locked, nullptr, 0)))
        return texture;
    // Copied row by row because the locked pitch may be larger than the packed row, for example
    // more than 256 bytes for a 64-pixel sprite.
    for (int32_t y = 0; y < surface.Height(); ++y)
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + ptrdiff_t(y) * locked.Pitch, surface.PixelAddress(0, y),
                    size_t(surface.Width()) * 4);
    texture->UnlockRect(0);
    return texture;
}

// Appends four vertices in triangle-strip order: top left, top right, bottom left, bottom right.
// Direct3D 9 puts pixel centres at whole coordinates, so the half-pixel shift lines texels up with
// pixels. A 64-wide sprite at x = 100 spans 99.5 to 163.5 and covers exactly pixels 100 to 163.
void AddQuad(std::vector<Vertex>& vertices, const SpriteRecord& record) {
    const float left = float(record.x) - 0.5f, top = float(record.y) - 0.5f;
    const float right = left + float(record.width), bottom = top + float(record.height);
    vertices.insert(vertices.end(), {{left, top, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                     {right, top, 0.5f, 1, 0xFFFFFFFF, 1, 0},
                                     {left, bottom, 0.5f, 1, 0xFFFFFFFF, 0, 1},
                                     {right, bottom, 0.5f, 1, 0xFFFFFFFF, 1, 1}});
}

} // namespace

int main() {
    IGraph3* graph = LoadGraphBesideProgram();
    IDirect3D9* factory = LoadFactoryBesideProgram();
    if (!graph || !factory) {
        std::fprintf(stderr, "Lindeth.so or Cinderfall.so not found beside the program\n");
        return 1;
    }
    BenchScene scene;
    auto window = platform::CreateWindowBackend("headless");
    window->Create("gpu_bench", BenchScene::kWidth, BenchScene::kHeight);
    D3DPRESENT_PARAMETERS parameters{};
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    // The device is given a plain pointer to the window, which therefore has to live until the
    // device is released at the end of main.
    parameters.hDeviceWindow = window.get();
    parameters.Windowed = 1;
    // Presentation does not wait for a vertical refresh, which would otherwise cap the measured
    // frame rate.
    parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    IDirect3DDevice9* device = nullptr;
    if (FAILED(factory->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window.get(),
                                     D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &device))) {
        std::fprintf(stderr, "no GPU device\n");
        return 1;
    }

    // Filled in the order of scene.Records(), background first, so textures[i] belongs to the quad
    // starting at vertex 4 * i.
    std::vector<IDirect3DTexture9*> textures{UploadTexture(device, scene.Background())};
    for (int32_t i = 0; i < BenchScene::kSprites; ++i) textures.push_back(UploadTexture(device, scene.Sprite(i)));
    std::vector<Vertex> vertices;
    for (const SpriteRecord* record : scene.Records()) AddQuad(vertices, *record);
    IDirect3DVertexBuffer9* buffer = nullptr;
    void* bytes = nullptr;
    // 201 records of four vertices make 804 vertices.
    const uint32_t length = uint32_t(vertices.size() * sizeof(Vertex));
    // D3DLOCK_DISCARD is allowed only on a dynamic buffer, hence the usage flag. A lock of offset
    // 0 and size 0 covers the whole buffer. It is filled once here, and the timed frames only read
    // it.
    if (FAILED(device->CreateVertexBuffer(length, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, kFvf, D3DPOOL_DEFAULT,
                                          &buffer, nullptr)) ||
        FAILED(buffer->Lock(0, 0, &bytes, D3DLOCK_DISCARD))) {
        std::fprintf(stderr, "no vertex buffer\n");
        return 1;
    }
    std::memcpy(bytes, vertices.data(), length);
    buffer->Unlock();

    // The opaque background with blending off, then each sprite blended by its alpha.
    device->SetRenderState(D3DRS_ZENABLE, 0);
    // Every vertex colour is opaque white, so modulating by it leaves the texture's colour and
    // alpha unchanged.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    // Straight-alpha blending: a source value of 200 with alpha 128 over 100 gives about 150.
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetFVF(kFvf);
    device->SetStreamSource(0, buffer, 0, sizeof(Vertex));
    // Turns false at the first failed draw or presentation and stays false. The call stands left
    // of && below, so it is still made after an earlier failure and the frames keep their full
    // work.
    bool drawn = true;
    SoftwareSceneFrame software(scene, *graph);
    // The GPU frame, the clear and presentation alone (their share of the frame) and the
    // software frame take turns.
    const auto [gpu, presentOnly, cpu] = BestSecondsByTurns(
        kStableRuns,
        [&] {
            device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
            device->BeginScene();
            for (size_t i = 0; i < textures.size(); ++i) {
                // Blending is off only for index 0, the background.
                device->SetRenderState(D3DRS_ALPHABLENDENABLE, i > 0);
                device->SetTexture(0, textures[i]);
                // Two strip triangles use four vertices: i = 3 draws sprite 2 from vertices 12 to
                // 15.
                drawn = SUCCEEDED(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, uint32_t(4 * i), 2)) && drawn;
            }
            device->EndScene();
            drawn = SUCCEEDED(device->Present(nullptr, nullptr, nullptr, nullptr)) && drawn;
        },
        [&] {
            device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
            drawn = SUCCEEDED(device->Present(nullptr, nullptr, nullptr, nullptr)) && drawn;
        },
        [&] { software.Draw(); });

    std::printf("scene: %d x %d, one opaque background, %d alpha sprites of %d x %d\n", BenchScene::kWidth,
                BenchScene::kHeight, BenchScene::kSprites, BenchScene::kSpriteSize, BenchScene::kSpriteSize);
    std::printf("GPU device (drawn and presented to a headless window): %.3f ms/frame, %.0f frames/s%s\n", gpu * 1e3,
                1 / gpu, drawn ? "" : " (some calls failed)");
    // Timed in turns of its own rather than inside the GPU frame, so it indicates the share and is
    // not an exact part of the figure above.
    std::printf("  of which the clear and the presentation alone: %.3f ms\n", presentOnly * 1e3);
    std::printf("software compositor: %.3f ms/frame, %.0f frames/s\n", cpu * 1e3, 1 / cpu);
    // Software time over GPU time: 4 ms against 1 ms prints 4.00, and above 1 the GPU path is
    // faster.
    std::printf("GPU frames per software frame: %.2f\n", cpu / gpu);
    // Buffer and textures go before the device that made them, and the device before its factory.
    buffer->Release();
    for (IDirect3DTexture9* texture : textures)
        if (texture) texture->Release();
    device->Release();
    factory->Release();
    graph->Release();
    return 0;
}
