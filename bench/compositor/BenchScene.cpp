// The benchmark scene and its software frame.
#include "BenchScene.h"

#include "File.h"
#include "FilePath.h"
#include "Interface.h"
#include "Module.h"

#include <random>

// Builds one fixed scene and wraps it for the software compositor. The constructor owns each
// surface and record through its members, and list_ holds plain pointers to those records in
// drawing order. SoftwareSceneFrame keeps a reference to the scene, so the scene must outlive it,
// and Draw hands that same list to the compositor for a target of the scene's size.
BenchScene::BenchScene() : background_(kWidth, kHeight, false, 2) {
    std::mt19937 random(3);
    auto addSprite = [&](ISurface* surface, int32_t x, int32_t y) {
        // The argument is evaluated before the push, so the background gets number 1 and sprite i
        // gets i + 2.
        records_.push_back(std::make_unique<SpriteRecord>(int32_t(records_.size() + 1), nullptr, nullptr));
        SpriteRecord& record = *records_.back();
        record.surface = surface;
        record.hasPixel = true;
        record.hasAlpha = surface->HasAlpha();
        record.width = surface->Width();
        record.height = surface->Height();
        record.x = x;
        record.y = y;
    };
    addSprite(&background_, 0, 0);
    for (int32_t i = 0; i < kSprites; ++i) {
        sprites_.push_back(std::make_unique<BenchSurface>(kSpriteSize, kSpriteSize, true, 10 + i));
        // The remainders keep sprites wholly on the target: x is at most 1215, so the right edge
        // reaches at most 1279.
        addSprite(sprites_.back().get(), int32_t(random() % (kWidth - kSpriteSize)),
                  int32_t(random() % (kHeight - kSpriteSize)));
    }
    for (const auto& record : records_)
        list_.push_back(record.get());
}

IGraph3* LoadGraphBesideProgram() {
    const std::string program = platform::ToSystemPath(platform::GetExecutablePath());
    // Without a backslash, npos + 1 wraps to 0 and the bare library name is loaded.
    platform::ModuleHandle module = platform::LoadModule(program.substr(0, program.rfind('\\') + 1) + "Lindeth.so");
    auto create = module ? reinterpret_cast<CreateInterfaceFunction>(platform::FindExport(module, "CreateInterface"))
                         : nullptr;
    return create ? static_cast<IGraph3*>(create(&IID_IGraph3)) : nullptr;
}

SoftwareSceneFrame::SoftwareSceneFrame(BenchScene& scene, IGraph3& graph)
    : scene_(scene), target_(BenchScene::kWidth, BenchScene::kHeight, false, 1), compositor_(table_, graph) {}

void SoftwareSceneFrame::Draw() {
    const SpriteRect targetRect{0, 0, BenchScene::kWidth, BenchScene::kHeight};
    int64_t opaque = 0, blended = 0;
    compositor_.RenderSpriteList(scene_.Records(), &target_, targetRect, opaque, blended);
}
