// The fakes' tables: plain functions over the one running fake of each kind.
#include "FakeEngines.h"

#include <algorithm>

namespace {

// Fills the GUI engine's sprite and sound tables with functions that record requests instead of
// drawing or playing. The entries are plain functions and can hold no state, so they reach the
// running fake through two pointers that its constructor sets and its destructor clears. This
// allows one fake of each kind at a time, and an entry must not be called once its fake is gone.
// Sprite entries mostly look a record up by number and edit it, while sound entries append a line
// to a log.
FakeSpriteEngine* spriteEngine = nullptr;
FakeSoundLibrary* soundLibrary = nullptr;

// Looks up without inserting, as operator[] would do; tests that expect an empty table depend on
// this.
FakeSprite* Find(int32_t number) {
    auto found = spriteEngine->sprites.find(number);
    return found == spriteEngine->sprites.end() ? nullptr : &found->second;
}

// Runs the edit on an existing sprite and answers true; for an unknown number the edit is not run
// and the answer is false.
template <class Edit> bool Change(int32_t number, Edit change) {
    FakeSprite* sprite = Find(number);
    if (sprite) change(*sprite);
    return sprite != nullptr;
}

bool HitTest(int32_t number, int32_t x, int32_t y) {
    const FakeSprite* sprite = Find(number);
    // The right and bottom edges lie outside: a sprite 100 wide at x 0 is hit from 0 to 99. An
    // unknown number is a miss.
    return sprite && x >= sprite->x && y >= sprite->y && x < sprite->x + sprite->width &&
           y < sprite->y + sprite->height;
}

int32_t Record(const std::string& call) {
    soundLibrary->calls.push_back(call);
    // 1 is the library's success answer, so an entry can log its call and return in one statement.
    return 1;
}

} // namespace

FakeSpriteEngine::FakeSpriteEngine() {
    spriteEngine = this;
}

FakeSpriteEngine::~FakeSpriteEngine() {
    spriteEngine = nullptr;
}

std::vector<int32_t> FakeSpriteEngine::Shown() const {
    std::vector<int32_t> shown;
    // The map is ordered by key, so the numbers come out ascending whatever the order of creation.
    for (const auto& [number, sprite] : sprites)
        if (sprite.show) shown.push_back(number);
    return shown;
}

void FakeSpriteEngine::Fill(SpriteEngineApi& api) {
    api.GetScreenWidth = [] { return spriteEngine->screenWidth; };
    api.GetScreenHeight = [] { return spriteEngine->screenHeight; };
    api.SP_GetUnuseNum = [](int32_t min) {
        // Counts up from min to the first free number: with 8000 and 8001 taken, asking from 8000
        // gives 8002. Nothing is reserved, so asking twice before a sprite is set gives the same
        // number.
        while (spriteEngine->sprites.count(min))
            ++min;
        return min;
    };
    api.SP_SetCG = [](int32_t n, int32_t cg) {
        auto size = spriteEngine->cgSizes.find(cg);
        // A CG without a listed size counts as one that does not load, and returning here leaves
        // the sprite's old record as it was.
        if (size == spriteEngine->cgSizes.end()) return false;
        // Creates the record on first use; an existing one keeps its position, colours and show
        // flag.
        FakeSprite& sprite = spriteEngine->sprites[n];
        sprite.cg = cg;
        sprite.width = size->second.first;
        sprite.height = size->second.second;
        return true;
    };
    api.SP_SetCutCG = [](int32_t n, int32_t cg, int32_t x, int32_t, int32_t w, int32_t h) {
        auto size = spriteEngine->cgSizes.find(cg);
        if (size == spriteEngine->cgSizes.end()) return false;
        FakeSprite& sprite = spriteEngine->sprites[n];
        sprite.cg = cg;
        sprite.cutX = x;
        // The cut ends at the CG's right edge: 20 wanted from x 90 of a CG 100 wide leaves 10.
        sprite.width = std::min(w, size->second.first - x);
        sprite.height = std::min(h, size->second.second);
        return true;
    };
    // The number of erased records becomes the answer, so deleting an unknown sprite gives false.
    api.SP_Delete = [](int32_t n) { return spriteEngine->sprites.erase(n) != 0; };
    api.SP_SetPos = [](int32_t n, int32_t x, int32_t y) {
        return Change(n, [&](FakeSprite& s) {
            s.x = x;
            s.y = y;
        });
    };
    api.SP_SetZ = [](int32_t n, int32_t z) { return Change(n, [&](FakeSprite& s) { s.z = z; }); };
    api.SP_SetBlendRate = [](int32_t n, int32_t a) { return Change(n, [&](FakeSprite& s) { s.alpha = a; }); };
    api.SP_SetMultipleColor = [](int32_t n, int32_t r, int32_t g, int32_t b) {
        return Change(n, [&](FakeSprite& s) { s.mult = {r, g, b}; });
    };
    api.SP_SetAddColor = [](int32_t n, int32_t r, int32_t g, int32_t b, int32_t a) {
        return Change(n, [&](FakeSprite& s) { s.add = {r, g, b, a}; });
    };
    api.SP_SetShow = [](int32_t n, bool show) { return Change(n, [&](FakeSprite& s) { s.show = show; }); };
    api.SP_SetDrawMethod = [](int32_t n, int32_t m) { return Change(n, [&](FakeSprite& s) { s.method = m; }); };
    // Both surface getters answer null, even for a sprite with a surface attached, so code under
    // test that reads pixels takes its path for no surface.
    api.Sprite_GetWritableSurface = [](int32_t) -> ISurface* { return nullptr; };
    api.Sprite_GetConstSurface = [](int32_t) -> ISurface* { return nullptr; };
    api.Sprite_SetSurface = [](int32_t n, ISurface* surface) {
        // Refused before the lookup below, which would otherwise create a record for a sprite
        // without a surface.
        if (!surface) return false;
        FakeSprite& sprite = spriteEngine->sprites[n];
        sprite.surface = surface;
        sprite.width = surface->Width();
        sprite.height = surface->Height();
        return true;
    };
    api.SP_SetSurfaceArea = [](int32_t n, int32_t x, int32_t y, int32_t w, int32_t h) {
        return Change(n, [&](FakeSprite& s) { s.area = {x, y, w, h}; });
    };
    // Fails without writing to the four outputs, so a caller cannot use them after this answer.
    api.SP_GetSurfaceArea = [](int32_t, int32_t*, int32_t*, int32_t*, int32_t*) { return false; };
    api.SP_SetSpriteTransformMode = [](int32_t n, int32_t mode) {
        return Change(n, [&](FakeSprite& s) { s.transformMode = mode; });
    };
    api.SP_SetSpriteTransformPos = [](int32_t n, float a0, float a1, float a2, float a3, float a4, float a5, float b0,
                                      float b1, float b2, float b3, float b4, float b5, float c0, float c1, float c2,
                                      float c3, float c4, float c5, float d0, float d1, float d2, float d3, float d4,
                                      float d5) {
        return Change(n, [&](FakeSprite& s) {
            // Stored in argument order, six floats for each of the four vertices, so a test can
            // compare the quad as one array.
            s.quad = {a0, a1, a2, a3, a4, a5, b0, b1, b2, b3, b4, b5, c0, c1, c2, c3, c4, c5, d0, d1, d2, d3, d4, d5};
        });
    };
    // An unknown sprite answers 0, which cannot be told from a sprite that really lies at 0; the
    // three getters below do the same.
    api.SP_GetPosX = [](int32_t n) { return Find(n) ? Find(n)->x : 0; };
    api.SP_GetPosY = [](int32_t n) { return Find(n) ? Find(n)->y : 0; };
    api.SP_GetWidth = [](int32_t n) { return Find(n) ? Find(n)->width : 0; };
    api.SP_GetHeight = [](int32_t n) { return Find(n) ? Find(n)->height : 0; };
    // Key 1 follows the test's button flag and every other key is up.
    api.KEY_GetState = [](int32_t key) { return key == 1 && spriteEngine->button; };
    api.Mouse_GetPos = [](int32_t* x, int32_t* y) {
        *x = spriteEngine->mouseX;
        *y = spriteEngine->mouseY;
        return true;
    };
    // Both point tests share one bounds check, so on this fake they cannot give different answers.
    api.SP_IsPtIn = HitTest;
    api.SP_IsPtInRect = HitTest;
    api.SP_SetTextSprite = [](int32_t n, IString* text) {
        FakeSprite& sprite = spriteEngine->sprites[n];
        sprite.text = text->Get();
        // The settings are copied when the text is rendered, so changing them later leaves this
        // sprite's record alone.
        sprite.textSettings = spriteEngine->textSettings;
        sprite.textWeights = spriteEngine->textWeights;
        // Halving comes before multiplying and drops the remainder: size 15 gives 7 per byte, so
        // three bytes are 21 wide. Bytes are counted and not characters, which makes multi-byte
        // text wider.
        sprite.width = spriteEngine->textSettings[1] / 2 * static_cast<int32_t>(sprite.text.size());
        sprite.height = spriteEngine->textSettings[1];
        return true;
    };
    api.SP_SetTextSpriteType = [](int32_t type) { spriteEngine->textSettings[0] = type; };
    api.SP_SetTextSpriteSize = [](int32_t size) { spriteEngine->textSettings[1] = size; };
    api.SP_SetTextSpriteColor = [](int32_t r, int32_t g, int32_t b) {
        spriteEngine->textSettings[2] = r;
        spriteEngine->textSettings[3] = g;
        spriteEngine->textSettings[4] = b;
    };
    api.SP_SetTextSpriteBoldWeight = [](float weight) { spriteEngine->textWeights[0] = weight; };
    api.SP_SetTextSpriteEdgeWeight = [](float weight) { spriteEngine->textWeights[1] = weight; };
    api.SP_SetTextSpriteEdgeColor = [](int32_t r, int32_t g, int32_t b) {
        spriteEngine->textSettings[5] = r;
        spriteEngine->textSettings[6] = g;
        spriteEngine->textSettings[7] = b;
    };
    api.SP_SetAlphaClipperSpriteNumber = [](int32_t n, int32_t c) {
        return Change(n, [&](FakeSprite& s) { s.clipper = c; });
    };
    api.CG_GetFormat = [](int32_t cg) {
        auto format = spriteEngine->cgFormats.find(cg);
        return format == spriteEngine->cgFormats.end() ? 0 : format->second;
    };
}

FakeSoundLibrary::FakeSoundLibrary() {
    soundLibrary = this;
}

FakeSoundLibrary::~FakeSoundLibrary() {
    soundLibrary = nullptr;
}

void FakeSoundLibrary::Fill(SoundLibraryApi& api) {
    api.Sound_Prepare = [](int32_t n, int32_t sound) {
        return Record("Prepare " + std::to_string(n) + " " + std::to_string(sound));
    };
    // The data and its length are not looked at, so the log shows that a sound was prepared but
    // not which bytes it had.
    api.Sound_PrepareFromMemory = [](int32_t n, const void*, int32_t) {
        return Record("PrepareFromMemory " + std::to_string(n));
    };
    api.Sound_Unprepare = [](int32_t n) { return Record("Unprepare " + std::to_string(n)); };
    api.Sound_Play = [](int32_t n) {
        // Logged before playStarts is looked at, so a start that fails still appears in the log.
        Record("Play " + std::to_string(n));
        if (!soundLibrary->playStarts) return 0;
        soundLibrary->playing.insert(n);
        return 1;
    };
    api.Sound_Stop = [](int32_t n) {
        // Erasing a number that is not playing does no harm, and the Stop is logged either way.
        soundLibrary->playing.erase(n);
        return Record("Stop " + std::to_string(n));
    };
    // A sound does not end by itself here: it counts as playing until it is stopped or a test
    // takes its number out of the set.
    api.Sound_IsPlay = [](int32_t n) { return static_cast<int32_t>(soundLibrary->playing.count(n)); };
}
