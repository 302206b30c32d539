// The toolkit's windows: SDL window, SDL renderer and a toolkit context each. Input is
// fed from the window's own events rather than from SDL's live mouse state, so that a
// modal loop sees exactly the events meant for its window.
#include "ToolkitWindow.h"

#include "UiFont.h"

#include <imgui_freetype.h>
#include <imgui_impl_sdlrenderer.h>

#include <string>

namespace platform::ui {
namespace {

// KeyMap translates the toolkit's keys to indices into KeysDown. ApplyToolkitEvent fills KeysDown
// by SDL scancode, so the values here must be scancodes and not keycodes.
void MapKeys(ImGuiIO& io) {
    const std::pair<ImGuiKey_, SDL_Scancode> keys[] = {
        {ImGuiKey_Tab, SDL_SCANCODE_TAB},         {ImGuiKey_LeftArrow, SDL_SCANCODE_LEFT},
        {ImGuiKey_RightArrow, SDL_SCANCODE_RIGHT}, {ImGuiKey_UpArrow, SDL_SCANCODE_UP},
        {ImGuiKey_DownArrow, SDL_SCANCODE_DOWN},   {ImGuiKey_PageUp, SDL_SCANCODE_PAGEUP},
        {ImGuiKey_PageDown, SDL_SCANCODE_PAGEDOWN}, {ImGuiKey_Home, SDL_SCANCODE_HOME},
        {ImGuiKey_End, SDL_SCANCODE_END},          {ImGuiKey_Insert, SDL_SCANCODE_INSERT},
        {ImGuiKey_Delete, SDL_SCANCODE_DELETE},    {ImGuiKey_Backspace, SDL_SCANCODE_BACKSPACE},
        {ImGuiKey_Space, SDL_SCANCODE_SPACE},      {ImGuiKey_Enter, SDL_SCANCODE_RETURN},
        {ImGuiKey_Escape, SDL_SCANCODE_ESCAPE},    {ImGuiKey_KeyPadEnter, SDL_SCANCODE_KP_ENTER},
        {ImGuiKey_A, SDL_SCANCODE_A},              {ImGuiKey_C, SDL_SCANCODE_C},
        {ImGuiKey_V, SDL_SCANCODE_V},              {ImGuiKey_X, SDL_SCANCODE_X},
        {ImGuiKey_Y, SDL_SCANCODE_Y},              {ImGuiKey_Z, SDL_SCANCODE_Z},
    };
    for (const auto& [key, scancode] : keys)
        io.KeyMap[key] = scancode;
}

const char* ClipboardText(void*) {
    // The toolkit gets a bare pointer, so the text must outlive the call; it holds until the next
    // one. SDL's own copy is freed at once.
    static std::string text;
    char* clipboard = SDL_GetClipboardText();
    text = clipboard ? clipboard : "";
    SDL_free(clipboard);
    return text.c_str();
}

void SetClipboard(void*, const char* text) {
    SDL_SetClipboardText(text);
}

} // namespace

// Makes a context bound to the renderer and leaves the caller's current context as it was.
// `ranges` must live as long as the context: the font atlas keeps a pointer to its data and reads
// it when the atlas is built, which is after this function returns.
ImGuiContext* CreateToolkitContext(SDL_Renderer* renderer, std::string_view glyphText, ImVector<ImWchar>& ranges) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGuiContext* context = ImGui::CreateContext();
    ImGui::SetCurrentContext(context);
    ImGuiIO& io = ImGui::GetIO();
    // Without these two the toolkit would use its default settings and log files in the working
    // directory.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.BackendPlatformName = "orbisk";
    io.SetClipboardTextFn = SetClipboard;
    io.GetClipboardTextFn = ClipboardText;
    MapKeys(io);
    ImGui::StyleColorsLight();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 0.0f;
    style.FrameBorderSize = 1.0f;
    style.WindowPadding = ImVec2(0, 0);

    const std::string& fontFile = UiFontFile();
    ImFont* font = nullptr;
    if (!fontFile.empty()) {
        // Only glyphs within the ranges are rasterized, so a character missing from both the
        // default ranges and glyphText cannot be drawn with this font. That is why MenuBar makes a
        // new context when its texts change.
        ImFontGlyphRangesBuilder builder;
        builder.AddRanges(io.Fonts->GetGlyphRangesDefault());
        const std::string text(glyphText);
        builder.AddText(text.c_str());
        // BuildRanges appends, so ranges left from an earlier context must go first.
        ranges.clear();
        builder.BuildRanges(&ranges);
        io.Fonts->FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
        font = io.Fonts->AddFontFromFileTTF(fontFile.c_str(), kUiFontPixels, nullptr, ranges.Data);
    }
    // The built-in font covers little beyond Latin, but the atlas needs some font.
    if (!font) io.Fonts->AddFontDefault();
    ImGui_ImplSDLRenderer_Init(renderer);
    ImGui::SetCurrentContext(previous);
    return context;
}

// Must run while the renderer still exists, since the backend's shutdown frees its font texture.
void DestroyToolkitContext(ImGuiContext* context) {
    if (!context) return;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    // The backend keeps its data in the current context, so this one has to be current for the
    // shutdown, and the shutdown has to come before the context is destroyed.
    ImGui::SetCurrentContext(context);
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui::DestroyContext(context);
    // If the destroyed context was the current one, nothing is current afterwards, rather than a
    // dangling pointer.
    ImGui::SetCurrentContext(previous == context ? nullptr : previous);
}

bool StartVideo() {
    // When video is already running the hints below are left as they are.
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    // The game's window close box asks the game first; SDL must not quit on its own.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // A fullscreen window would otherwise minimize when a dialog takes the focus from it.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

bool OwnWindowHasFocus() {
    return SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetKeyboardFocus() != nullptr;
}

bool ToolkitWindow::Open(std::string_view utf8Title, int width, int height, void* owner,
                         std::string_view glyphText, bool topmost) {
    // Allows opening again on the same object; the old window, renderer and context go first.
    Close();
    if (!StartVideo()) return false;
    SDL_Window* ownerWindow = static_cast<SDL_Window*>(owner);
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (ownerWindow) {
        int ownerX = 0, ownerY = 0, ownerWidth = 0, ownerHeight = 0;
        SDL_GetWindowPosition(ownerWindow, &ownerX, &ownerY);
        SDL_GetWindowSize(ownerWindow, &ownerWidth, &ownerHeight);
        // Centred over the owner: an owner at 100 and 640 wide puts a window of 240 at 100 + 200 =
        // 300. A window wider than its owner sticks out equally on both sides.
        x = ownerX + (ownerWidth - width) / 2;
        y = ownerY + (ownerHeight - height) / 2;
    }
    const std::string title(utf8Title);
    // Created hidden; nothing is seen until Show.
    Uint32 flags = SDL_WINDOW_HIDDEN | (topmost ? SDL_WINDOW_ALWAYS_ON_TOP : 0);
    window_ = SDL_CreateWindow(title.c_str(), x, y, width, height, flags);
    if (!window_) return false;
    if (ownerWindow) SDL_SetWindowModalFor(window_, ownerWindow);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
    // The second try takes the software renderer, for machines where no renderer with vsync can be
    // made.
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        Close();
        return false;
    }

    // glyphRanges_ is a member because the context's font atlas points into it.
    context_ = CreateToolkitContext(renderer_, glyphText, glyphRanges_);
    return true;
}

// Also cleans up after an Open that failed halfway, as each handle is tested. The order is
// context, renderer, window, each depending on the next; events still queued for the old window
// are dropped.
void ToolkitWindow::Close() {
    DestroyToolkitContext(context_);
    context_ = nullptr;
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    renderer_ = nullptr;
    window_ = nullptr;
    pending_.clear();
}

void ToolkitWindow::Show() {
    if (!window_) return;
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    // Without a window manager nobody else hands out the focus.
    SDL_SetWindowInputFocus(window_);
}

void ToolkitWindow::SetTitle(std::string_view utf8Title) {
    if (window_) SDL_SetWindowTitle(window_, std::string(utf8Title).c_str());
}

// Feeds one event to the current context. The answer is true when a button or key changed state,
// which tells BeginToolkitFrame to draw a frame before taking more: a press and its release within
// one frame would cancel out and never be seen.
bool ApplyToolkitEvent(const SDL_Event& event) {
    ImGuiIO& io = ImGui::GetIO();
    switch (event.type) {
    case SDL_MOUSEMOTION:
        io.MousePos = ImVec2(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
        return false;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        io.MousePos = ImVec2(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        // The toolkit numbers left, right, middle as 0, 1, 2, while SDL has the middle button
        // second, so the numbers cannot simply be shifted. Other buttons move the pointer but
        // press nothing.
        const int index = event.button.button == SDL_BUTTON_LEFT    ? 0
                          : event.button.button == SDL_BUTTON_RIGHT ? 1
                          : event.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                      : -1;
        if (index < 0) return false;
        io.MouseDown[index] = event.type == SDL_MOUSEBUTTONDOWN;
        return true;
    }
    case SDL_MOUSEWHEEL:
        // Added up, because several wheel events can be taken before one frame.
        io.MouseWheel += static_cast<float>(event.wheel.y);
        return false;
    case SDL_TEXTINPUT:
        io.AddInputCharactersUTF8(event.text.text);
        return false;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const int key = event.key.keysym.scancode;
        // The scancode is used as an index, so values outside the array are dropped.
        if (key < 0 || key >= IM_ARRAYSIZE(io.KeysDown)) return false;
        io.KeysDown[key] = event.type == SDL_KEYDOWN;
        const Uint16 mod = event.key.keysym.mod;
        io.KeyShift = (mod & KMOD_SHIFT) != 0;
        io.KeyCtrl = (mod & KMOD_CTRL) != 0;
        io.KeyAlt = (mod & KMOD_ALT) != 0;
        return true;
    }
    case SDL_WINDOWEVENT:
        // The toolkit's value for no mouse at all; otherwise the last item under the pointer would
        // stay highlighted.
        if (event.window.event == SDL_WINDOWEVENT_LEAVE) io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) io.AddFocusEvent(true);
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) io.AddFocusEvent(false);
        return false;
    default:
        return false;
    }
}

// Starts a frame in the current context, which the caller must have set. It may leave events in
// the queue for later frames: motion, press and release waiting together take three frames, one
// each, while several motions in a row are taken at once up to the last one before a press.
void BeginToolkitFrame(SDL_Window* window, std::deque<SDL_Event>& pending, uint64_t& lastFrame) {
    ImGuiIO& io = ImGui::GetIO();
    while (!pending.empty()) {
        const SDL_Event event = pending.front();
        pending.pop_front();
        if (ApplyToolkitEvent(event)) break;
        // The pointer is over its target for a frame before a press there, as under a hand.
        const bool pressFollows = !pending.empty() && (pending.front().type == SDL_MOUSEBUTTONDOWN ||
                                                       pending.front().type == SDL_MOUSEBUTTONUP);
        if (event.type == SDL_MOUSEMOTION && pressFollows) break;
    }
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    const uint64_t now = SDL_GetPerformanceCounter();
    // A lastFrame of 0 means no earlier frame and counts as a sixtieth of a second; MenuBar passes
    // 0 each time and so always gets that step.
    io.DeltaTime = lastFrame ? static_cast<float>(now - lastFrame) / static_cast<float>(SDL_GetPerformanceFrequency())
                             : 1.0f / 60.0f;
    // The toolkit asserts that time moves on between frames, and two readings of the counter can
    // be equal.
    if (io.DeltaTime <= 0.0f) io.DeltaTime = 1.0f / 60.0f;
    lastFrame = now;
    // The backend goes first: it creates the font texture if there is none yet, which also builds
    // the atlas that NewFrame needs.
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui::NewFrame();
}

void ToolkitWindow::BeginFrame() {
    // Stays current after the call, for the controls drawn next, EndFrame and KeyPressed; the
    // earlier context is not restored.
    ImGui::SetCurrentContext(context_);
    BeginToolkitFrame(window_, pending_, lastFrame_);
}

void ToolkitWindow::EndFrame() {
    ImGui::Render();
    SDL_SetRenderDrawColor(renderer_, 240, 240, 240, 255);
    SDL_RenderClear(renderer_);
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    SDL_RenderPresent(renderer_);
}

bool ToolkitWindow::KeyPressed(SDL_Scancode key) const {
    // Scancodes work as key numbers here because KeysDown is indexed by them. False leaves out key
    // repeat, so a held key counts once. It reads the current context, so it belongs between
    // BeginFrame and EndFrame.
    return ImGui::IsKeyPressed(key, false);
}

} // namespace platform::ui
