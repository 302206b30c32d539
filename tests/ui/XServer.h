// A virtual X server for a test (Xvfb, without core fonts), its screen read back from the
// framebuffer file it keeps, and the user's keys and clicks sent through xdotool.
#pragma once

#include "TemporaryFolder.h"

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ScreenImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb; // rows top-down, R, G, B
    const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

struct WindowGeometry {
    long id = 0;
    int x = 0, y = 0, width = 0, height = 0;
};

class XServer {
  public:
    // True when Xvfb and xdotool are both installed.
    static bool Available();

    XServer();
    ~XServer();
    bool Started() const { return process_ > 0; }
    // ":N", for DISPLAY.
    const std::string& Display() const { return display_; }

    ScreenImage Screenshot() const;
    // The windows whose title holds `name`, in stacking order.
    std::vector<WindowGeometry> Windows(const std::string& name) const;
    void Key(const std::string& key) const;
    void Click(int x, int y) const;

  private:
    std::string Run(const std::string& arguments) const; // an xdotool command's output

    TemporaryFolder folder_{"xserver"};
    std::string display_;
    pid_t process_ = -1;
};
