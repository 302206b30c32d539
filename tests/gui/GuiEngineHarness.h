// An engine state on the fake sprite engine and sound library, started as Init would.
#pragma once

#include "FakeEngines.h"
#include "LorrowEngine.h"

#include <gtest/gtest.h>

class GuiEngineTest : public ::testing::Test {
  protected:
    GuiEngineTest() {
        sprites.Fill(engine.Bindings().sprite);
        sounds.Fill(engine.Bindings().sounds.Api());
        engine.StartWithBindings();
    }

    CPartsList& List() { return *engine.Parts(); }
    CParts& Part(int32_t number) { return *List().GetParts(number); }
    // A CG of that size that loads.
    void MakeCG(int32_t cg, int32_t width, int32_t height) { sprites.cgSizes[cg] = {width, height}; }
    // Puts CG `cg` into a state slot of the part; the engine sprite it got.
    int32_t ShowCG(int32_t part, int32_t cg, int32_t state = 1) {
        CCGSprite* sprite = Part(part).GetCGSprite(state);
        EXPECT_TRUE(sprite->SetCG(cg, 0));
        return sprite->GetSpriteNumber();
    }
    void Frame(int32_t passedTime = 16, bool messageWindowShow = true) { engine.Update(passedTime, messageWindowShow); }
    void MoveTo(int32_t x, int32_t y, bool button) {
        sprites.mouseX = x;
        sprites.mouseY = y;
        sprites.button = button;
        Frame();
    }

    FakeSpriteEngine sprites; // made first, gone last: the engine's sprites are deleted through it
    FakeSoundLibrary sounds;
    LorrowEngine engine;
};
