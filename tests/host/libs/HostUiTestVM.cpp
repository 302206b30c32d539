// A VM library for the host's window, menu and dialog tests. HOST_UI_VM is a script of
// steps separated by ';', run in order inside IVM::Run, then the game ends (IShutdown):
//   command:WPARAM     posts a WM_COMMAND as the menu does (WPARAM decimal), then pumps
//   syscommand:WPARAM  the same for WM_SYSCOMMAND
//   key:VK             Alt and the key, pressed and released, then pumps
//   web:TEXT           IOpenWeb::OpenWeb(TEXT), as system.OpenWeb will once the VM's
//                      string instructions exist
//   fill:RRGGBB        fills the main surface and presents it
//   pump               pumps the messages once more
//   volume:C=V         IVolumeValancer::SetVolume(C, V)
//   setting:T=V        IWindowSetting::SetValue(T, V)
// Every step appends a line to HOST_UI_TRACE with what the host answers.
#include "IFullScreen.h"
#include "IMainSystem.h"
#include "IOpenWeb.h"
#include "IShutdown.h"
#include "ISurface.h"
#include "IVM.h"
#include "IVolumeValancer.h"
#include "IWinMsg.h"
#include "IWindowSetting.h"
#include "IWindow.h"
#include "Interface.h"
#include "TraceLine.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void PushCommand(int32_t code, unsigned long wParam) {
    SDL_Event event{};
    event.type = SDL_USEREVENT;
    event.user.code = code;
    event.user.data1 = reinterpret_cast<void*>(static_cast<uintptr_t>(wParam));
    SDL_PushEvent(&event);
}

void PushAltKey(SDL_Scancode key) {
    for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
        SDL_Event event{};
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = key;
        event.key.keysym.mod = KMOD_LALT;
        SDL_PushEvent(&event);
    }
}

class HostUiTestVM : public IVM {
  public:
    int32_t AddRef() override { return 1; }
    int32_t Release() override { return 0; }
    bool Init(IMainSystem* host) override {
        host_ = host;
        return true;
    }

    bool Run() override {
        const char* script = std::getenv("HOST_UI_VM");
        std::string steps = script ? script : "";
        size_t start = 0;
        while (start < steps.size()) {
            size_t end = steps.find(';', start);
            if (end == std::string::npos) end = steps.size();
            Step(steps.substr(start, end - start));
            start = end + 1;
        }
        if (auto* shutdown = Get<IShutdown>(IID_IShutdown)) shutdown->Shutdown();
        return true;
    }

    void* GetInterface(const GUID*) override { return nullptr; }
    int32_t Reserved(int32_t) override { return 0; }

  private:
    template <typename T> T* Get(const GUID& iid) { return static_cast<T*>(host_->GetInterface(&iid)); }

    bool Pump() {
        auto* pump = Get<IWinMsg2>(IID_IWinMsg2);
        return pump && pump->PumpMessages();
    }

    void TraceState(const std::string& step) {
        auto* fullScreen = Get<IFullScreen>(IID_IFullScreen);
        IRect* rect = Get<IWindow>(IID_IWindow)->GetRect();
        AppendTraceLine("HOST_UI_TRACE", "%s full=%d view=%d,%d", step.c_str(), fullScreen->IsFullScreen() ? 1 : 0,
                        rect->GetX(), rect->GetY());
    }

    void Step(const std::string& step) {
        const size_t colon = step.find(':');
        const std::string name = step.substr(0, colon);
        const std::string value = colon == std::string::npos ? "" : step.substr(colon + 1);
        if (name == "command" || name == "syscommand") {
            PushCommand(name == "command" ? 0x0111 : 0x0112, std::strtoul(value.c_str(), nullptr, 10));
        } else if (name == "key") {
            PushAltKey(static_cast<SDL_Scancode>(std::atoi(value.c_str())));
        } else if (name == "web") {
            if (auto* web = Get<IOpenWeb>(IID_IOpenWeb)) web->OpenWeb(value.c_str());
        } else if (name == "fill") {
            Fill(static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 16)));
        } else if (name == "setting") {
            if (auto* settings = Get<IWindowSetting>(IID_IWindowSetting))
                settings->SetValue(std::atoi(value.c_str()), std::atoi(value.c_str() + value.find('=') + 1));
        } else if (name == "volume") {
            const size_t equals = value.find('=');
            if (auto* volume = Get<IVolumeValancer>(IID_IVolumeValancer))
                volume->SetVolume(std::atoi(value.c_str()), std::atoi(value.c_str() + equals + 1));
        }
        const bool pumped = Pump();
        TraceState(step + (pumped ? "" : " (pump ended)"));
    }

    void Fill(uint32_t rgb) {
        auto* surface = Get<IMainSurface>(IID_IMainSurface);
        if (!surface) return;
        for (int32_t y = 0; y < surface->Height(); ++y) {
            uint8_t* row = surface->PixelAddress(0, y);
            for (int32_t x = 0; x < surface->Width(); ++x) {
                row[x * 4 + 0] = static_cast<uint8_t>(rgb);
                row[x * 4 + 1] = static_cast<uint8_t>(rgb >> 8);
                row[x * 4 + 2] = static_cast<uint8_t>(rgb >> 16);
                row[x * 4 + 3] = 0xFF;
            }
        }
        surface->Update(0, 0, surface->Width(), surface->Height());
    }

    IMainSystem* host_ = nullptr;
};

HostUiTestVM vm;

} // namespace

ORBISK_EXPORT IVM* GetInterface() {
    return &vm;
}
