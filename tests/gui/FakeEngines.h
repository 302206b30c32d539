// A recording sprite engine and sound library behind the GUI engine's two call tables.
#pragma once

#include "EngineBindings.h"

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

struct FakeSprite {
    int32_t cg = 0;
    int32_t x = 0, y = 0, z = 0;
    int32_t width = 0, height = 0;
    bool show = false;
    int32_t alpha = 255;
    int32_t method = 0;
    int32_t clipper = -1;
    int32_t transformMode = 0;
    std::array<float, 24> quad{};
    std::array<int32_t, 4> area{}; // the source rectangle last set
    int32_t cutX = 0;              // where a cut CG begins in its CG
    std::string text;              // a text sprite's text, and the settings it was rendered with
    std::array<int32_t, 8> textSettings{}; // type, size, r, g, b, edge r, g, b
    std::array<float, 2> textWeights{};    // bold, edge
    ISurface* surface = nullptr;   // attached with Sprite_SetSurface (no reference kept)
    std::array<int32_t, 3> mult{255, 255, 255};
    std::array<int32_t, 4> add{};

    bool operator==(const FakeSprite&) const = default;
};

// One at a time: the tables' plain functions reach the fakes of the running test.
class FakeSpriteEngine {
  public:
    FakeSpriteEngine();
    ~FakeSpriteEngine();
    // Fills every entry of the sprite table.
    void Fill(SpriteEngineApi& api);

    std::map<int32_t, FakeSprite> sprites;
    std::map<int32_t, std::pair<int32_t, int32_t>> cgSizes; // CGs that load, and their size
    std::map<int32_t, int32_t> cgFormats;                     // format codes other than 0
    int32_t screenWidth = 640, screenHeight = 480;
    int32_t mouseX = -1, mouseY = -1;
    bool button = false;
    // The text settings the next text sprite takes. A text sprite is size / 2 wide per
    // byte and size high.
    std::array<int32_t, 8> textSettings{};
    std::array<float, 2> textWeights{};

    const FakeSprite& Sprite(int32_t number) const { return sprites.at(number); }
    // The sprites shown now, by number.
    std::vector<int32_t> Shown() const;
};

class FakeSoundLibrary {
  public:
    FakeSoundLibrary();
    ~FakeSoundLibrary();
    void Fill(SoundLibraryApi& api);

    std::vector<std::string> calls; // "Prepare 1000 7", "Play 1000", ...
    std::set<int32_t> playing;       // numbers whose sound is still playing
    bool playStarts = true;
};
