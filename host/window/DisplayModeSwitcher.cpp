// The two ways to a full-screen mode: the best listed mode of the desktop's depth, or
// the smallest mode of any depth that holds the view; and the third, keeping the desktop.
#include "DisplayModeSwitcher.h"

#include "ErrorBox.h"

#include "Encoding.h"

#include <climits>

using platform::DisplayMode;
using platform::SystemText;

// Fills the list once; later calls keep it until Release clears the flag. An empty answer from the
// backend leaves created false, so the next call asks again.
bool DisplayModeList::Create(platform::WindowBackend& backend) {
    if (created) return true;
    skipSmallModes = true;
    modes.clear();
    const std::vector<DisplayMode> listed = backend.ListDisplayModes();
    if (listed.empty()) return ErrorBox("%s", SystemText("ディスプレイモードの列挙に失敗しました"));
    for (const DisplayMode& mode : listed)
        AddMode(mode);
    created = true;
    return true;
}

void DisplayModeList::AddMode(const DisplayMode& mode) {
    // With the filter on, 640 by 480 passes and 640 by 400 does not.
    if (skipSmallModes && (mode.width < 640 || mode.height < 480)) return;
    for (const DisplayMode& listed : modes)
        if (listed == mode) return;
    modes.push_back(mode);
}

// Returns an index into modes, or -1 when none is large and deep enough. A fitting mode replaces
// the best only if it is no larger in width, height and depth alike, so the list order matters:
// for 800 by 600 at one depth, 1280 by 720 listed first stays chosen over a later 1024 by 768,
// because 768 is above 720.
int32_t DisplayModeList::FindBestMode(int32_t width, int32_t height, int32_t depth) const {
    int32_t best = -1;
    // The largest values let the first fitting mode win its comparison.
    DisplayMode bestMode{INT32_MAX, INT32_MAX, INT32_MAX};
    for (size_t i = 0; i < modes.size(); ++i) {
        const DisplayMode& mode = modes[i];
        if (mode.width < width || mode.height < height || mode.bitsPerPixel < depth) continue;
        // A later mode equal to the best replaces it.
        if (mode.width <= bestMode.width && mode.height <= bestMode.height &&
            mode.bitsPerPixel <= bestMode.bitsPerPixel) {
            best = static_cast<int32_t>(i);
            bestMode = mode;
        }
    }
    return best;
}

bool DisplayModeList::SwitchTo(platform::WindowBackend& backend, int32_t width, int32_t height, int32_t& outWidth,
                               int32_t& outHeight) {
    // An earlier switch is undone before a new one; if that fails, modeSet stays true and a later
    // call tries again.
    if (modeSet) {
        if (!backend.SetDisplayMode(nullptr))
            return ErrorBox("%s", SystemText("DirectDrawによる画面モード復帰に失敗しました"));
        modeSet = false;
    }
    if (!created && !Create(backend)) return false;
    const int32_t depth = backend.DesktopMode().bitsPerPixel;
    const int32_t index = FindBestMode(width, height, depth);
    if (index < 0 || static_cast<size_t>(index) >= modes.size())
        return ErrorBox(SystemText("画面モード(%d, %d, %d bpp)への切り替えに失敗しました"), width, height,
                        depth);
    const DisplayMode& mode = modes[static_cast<size_t>(index)];
    if (!backend.SetDisplayMode(&mode))
        return ErrorBox(SystemText("DirectDrawによる画面モード(%d, %d, %d bpp)切り替えに失敗しました"),
                        mode.width, mode.height, mode.bitsPerPixel);
    // The mode's own size goes out, which may exceed the request, and only after the switch has
    // succeeded.
    outWidth = mode.width;
    outHeight = mode.height;
    modeSet = true;
    return true;
}

bool DisplayModeList::Restore(platform::WindowBackend& backend) {
    // A failed restore returns before modeSet is cleared, so it can be repeated.
    if (modeSet && created && !backend.SetDisplayMode(nullptr))
        return ErrorBox("%s", SystemText("DirectDrawによる画面モード復帰に失敗しました"));
    modeSet = false;
    return true;
}

void DisplayModeList::Release(platform::WindowBackend& backend) {
    Restore(backend);
    // The old entries stay in modes until the next Create clears and relists them.
    created = false;
}

bool DisplayModeSwitcher::SwitchTo(platform::WindowBackend& backend, int32_t width, int32_t height,
                                   int32_t& outWidth, int32_t& outHeight) {
    // The list is tried on the first call only. When it cannot be made, method itself becomes
    // SmallestMode, and later calls follow it.
    if (!methodChosen) {
        if (method == ListedModes && !list.created && !list.Create(backend)) method = SmallestMode;
        methodChosen = true;
    }
    switch (method) {
    case ListedModes:
        if (!list.SwitchTo(backend, width, height, outWidth, outHeight)) return false;
        modeChanged = true;
        methodUsed = ListedModes;
        return true;
    case SmallestMode:
        return SwitchToSmallestMode(backend, width, height, outWidth, outHeight);
    case KeepDesktop: {
        // No mode is set here, so modeChanged is left alone and the caller simply gets the
        // desktop's size.
        const DisplayMode desktop = backend.DesktopMode();
        outWidth = desktop.width;
        outHeight = desktop.height;
        return true;
    }
    default:
        return true;
    }
}

bool DisplayModeSwitcher::SwitchToSmallestMode(platform::WindowBackend& backend, int32_t width, int32_t height,
                                               int32_t& outWidth, int32_t& outHeight) {
    // These are the limits to beat: a mode 9999 or more wide or high is not chosen.
    uint32_t bestWidth = 9999, bestHeight = 9999;
    bool found = false;
    for (const DisplayMode& mode : backend.ListDisplayModes()) {
        const uint32_t w = static_cast<uint32_t>(mode.width), h = static_cast<uint32_t>(mode.height);
        // Both strictly smaller: the first of equal sizes wins.
        if (w >= static_cast<uint32_t>(width) && h >= static_cast<uint32_t>(height) && w < bestWidth &&
            h < bestHeight) {
            bestWidth = w;
            bestHeight = h;
            found = true;
        }
    }
    if (!found) return false;
    ApplySize(backend, static_cast<int32_t>(bestWidth), static_cast<int32_t>(bestHeight));
    outWidth = static_cast<int32_t>(bestWidth);
    outHeight = static_cast<int32_t>(bestHeight);
    return true;
}

void DisplayModeSwitcher::ApplySize(platform::WindowBackend& backend, int32_t width, int32_t height) {
    const DisplayMode desktop = backend.DesktopMode();
    // At the desktop's own size no switch is needed, and nothing is recorded for Restore to undo.
    if (width == desktop.width && height == desktop.height) return;
    // The depth stays the desktop's.
    const DisplayMode mode{width, height, desktop.bitsPerPixel};
    // Up to three tries; the switch is recorded only once the backend accepts it.
    for (int attempt = 0; attempt < 3; ++attempt)
        if (backend.SetDisplayMode(&mode)) {
            modeChanged = true;
            methodUsed = SmallestMode;
            return;
        }
}

bool DisplayModeSwitcher::Restore(platform::WindowBackend& backend) {
    if (!modeChanged) return true;
    // The way back follows methodUsed, noted at the switch, because method may have changed since.
    switch (methodUsed) {
    case ListedModes:
        // Leaving here keeps modeChanged true, so a later Restore tries again.
        if (!list.Restore(backend)) return false;
        break;
    case SmallestMode:
        backend.SetDisplayMode(nullptr);
        break;
    case KeepDesktop:
        break;
    default:
        return false;
    }
    modeChanged = false;
    return true;
}
