// DemoScene: the demo game's main.txt, sprite by sprite.
#include "DemoScene.h"

#include "DemoImages.h"

// Fills the map by image number. The loop takes each image by non-const reference so that its
// pixel bytes can be moved instead of copied.
DemoScene LoadDemoScene() {
    DemoScene scene;
    for (DemoImage& image : DemoImages())
        scene.images[image.number] = {image.width, image.height, image.hasAlpha, std::move(image.bgra)};
    return scene;
}

// The sprites point into this scene's images map, so the DemoScene must outlive the returned
// vector. A number missing from the map makes at() throw.
std::vector<ModelSprite> DemoScene::At(int32_t frame, int32_t followerX, int32_t followerY,
                                       int32_t followerMethod) const {
    const auto image = [this](int32_t number) { return &images.at(number); };
    std::vector<ModelSprite> sprites;
    sprites.push_back({.number = 1, .image = image(demo_cg::kBackground)});
    const int32_t ballRates[] = {255, 200, 255, 160};
    // Each ball uses another method, 0 to 3. The shift is (frame * 3) % 120, so it starts over
    // every 40 frames: at frame 6 it is 18, which puts the balls at x 50, 200, 350 and 500.
    for (int32_t i = 0; i < 4; ++i)
        sprites.push_back({.number = 10 + i,
                           .image = image(demo_cg::kBall),
                           .x = 32 + 150 * i + frame * 3 % 120,
                           .y = 72,
                           .z = 10 + i,
                           .rate = ballRates[i],
                           .method = i,
                           .addColor = i == 2 ? SpriteColor{0, 40, 0, 0} : SpriteColor{0, 0, 0, 0}});
    // Drawn only where sprite 21 lies. At frame 6 the stripes start at x 236, left of the mask's
    // 256, so their first 20 columns are cut off.
    sprites.push_back({.number = 20,
                       .image = image(demo_cg::kStripes),
                       .x = 224 + frame * 2 % 64,
                       .y = 176,
                       .z = 5,
                       .mulColor = {255, 160, 200, 255},
                       .alphaClipper = 21});
    // Hidden, so it isn't drawn itself, but the clipper lookup goes by number alone and still
    // finds it.
    sprites.push_back({.number = 21, .image = image(demo_cg::kMask), .x = 256, .y = 176, .show = false});
    sprites.push_back({.number = 30,
                       .image = image(demo_cg::kBall),
                       .x = followerX,
                       .y = followerY,
                       .z = 30,
                       .method = followerMethod});
    // The corners form a diamond round (128, 368), so no edge is upright and DrawTransformed takes
    // the general quad. Filter type 0 leaves Bilinear out.
    sprites.push_back({.number = 40,
                       .image = image(demo_cg::kTile),
                       .z = 20,
                       .rate = 192,
                       .transformed = true,
                       .corners = {{128, 304, 0, 1}, {192, 368, 0, 1}, {64, 368, 0, 1}, {128, 432, 0, 1}},
                       .texCoords = {{0, 0}, {64, 0}, {0, 64}},
                       .filterType = 0});
    // One corner's z of 0.5 differs from the first corner's 0, which adds Perspective to the key.
    // The default filter type keeps Bilinear.
    sprites.push_back({.number = 41,
                       .image = image(demo_cg::kTile),
                       .z = 21,
                       .transformed = true,
                       .corners = {{452, 300, 0, 2}, {516, 300, 0.5f, 2}, {420, 364, 0, 1}, {548, 364, 0, 1}},
                       .texCoords = {{0, 0}, {64, 0}, {0, 64}}});
    return sprites;
}
