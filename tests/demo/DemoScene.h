// DemoScene: the bundled demo game's sprites as the game sets them at a given frame.
#pragma once

#include "FrameReference.h"

#include <map>

struct DemoScene {
    std::map<int32_t, ModelImage> images; // by CG number, from the same formulas the build uses
    // The scene after the game's frame `frame` (counted from 0), with the ball under the
    // mouse at its top-left corner (x, y) and drawn by `method`.
    std::vector<ModelSprite> At(int32_t frame, int32_t followerX, int32_t followerY,
                                int32_t followerMethod) const;
};

DemoScene LoadDemoScene();
