// Test helper: a character sprites' engine that keeps a scene of numbers and logs each call.
#pragma once

#include "CharSpriteEngine.h"

#include <set>
#include <string>
#include <vector>

// Replaces the drawing engine with a set of used numbers and a list of call texts. The setters
// that take a sprite number go through Log, which puts the number in the scene and records the
// call. SetTextSettings only stores its value and leaves no entry in calls.
class CharSpriteEngineLog final : public CharSpriteEngine {
  public:
    // Reserves nothing: with 2000 and 2001 in the scene and min 2000 it gives 2002 each time,
    // until a setter uses that number.
    int32_t GetUnuseNum(int32_t min) override {
        int32_t number = min;
        while (scene.count(number)) ++number;
        return number;
    }
    void SetTextSettings(const TextSpriteSettings& value) override { settings = value; }
    bool SetTextSprite(int32_t number, std::string_view text) override {
        return Log(number, "text " + std::string(text));
    }
    bool SetPos(int32_t number, int32_t x, int32_t y) override {
        return Log(number, "pos " + std::to_string(x) + "," + std::to_string(y));
    }
    bool SetZ(int32_t number, int32_t z) override { return Log(number, "z " + std::to_string(z)); }
    bool SetBlendRate(int32_t number, int32_t rate) override { return Log(number, "rate " + std::to_string(rate)); }
    bool SetShow(int32_t number, bool show) override { return Log(number, show ? "show 1" : "show 0"); }
    bool Delete(int32_t number) override {
        // Logged even when the number is not in the scene; the result tells whether it was.
        calls.push_back(std::to_string(number) + " delete");
        return scene.erase(number) != 0;
    }

    std::set<int32_t> scene;
    TextSpriteSettings settings;
    std::vector<std::string> calls; // "number what"

  private:
    bool Log(int32_t number, const std::string& what) {
        scene.insert(number);
        calls.push_back(std::to_string(number) + " " + what);
        return true;
    }
};
