// The GPU device: making it with its fallbacks, its loss and rebuild, the listener list
// and its broadcasts.
#include "CDXSystem.h"

#include "ErrorBox.h"
#include "ID3DFactory.h"

#include "Clock.h"
#include "Encoding.h"
#include "WindowBackend.h"

#include <algorithm>

using platform::SystemText;

namespace {

// Device capabilities that allow hardware vertex processing.
constexpr uint32_t kVertexShader11 = 0xFFFE0101;

// The value starts at 0, so without an options object, or when the object refuses the index and
// leaves the value alone, an option reads as off.
int32_t ReadOption(IDXOption* options, int32_t index) {
    int32_t value = 0;
    if (options) options->GetOption(index, &value);
    return value;
}

} // namespace

CDXSystem::~CDXSystem() {
    // Listeners are told while the device still exists, so that they can let go of what they made
    // on it; without a device nobody is told.
    if (device_) NotifyShutdown();
    device_.Reset();
}

IDirect3DDevice9* CDXSystem::GetDevice() {
    if (!device_ && !CreateDevice()) return nullptr;
    // The added reference belongs to the caller, who must release it; the one in device_ stays
    // with this class.
    device_->AddRef();
    return device_.Get();
}

bool CDXSystem::IsListed(IDXPlugin* listener) const {
    return std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end();
}

bool CDXSystem::AddListener(IDXPlugin* listener) {
    if (!listener || IsListed(listener)) return false;
    listeners_.push_back(listener);
    return true;
}

bool CDXSystem::RemoveListener(IDXPlugin* listener) {
    const auto found = std::find(listeners_.begin(), listeners_.end(), listener);
    if (found == listeners_.end()) return false;
    listeners_.erase(found);
    return true;
}

template <typename Tell> bool CDXSystem::Broadcast(Tell tell) {
    // The walk goes over a copy, because a listener may call RemoveListener from inside `tell`,
    // and erasing would invalidate iterators into listeners_. IsListed then skips an entry removed
    // since the copy was made, before its pointer is used.
    const std::vector<IDXPlugin*> toTell = listeners_;
    for (IDXPlugin* listener : toTell)
        if (IsListed(listener) && !tell(listener)) return false;
    return true;
}

bool CDXSystem::AnyWantsToDraw() {
    // Broadcast stops at the first false, so the question is turned round twice: a listener that
    // wants to draw answers false, which ends the walk, and the outer negation makes that true.
    // With no listeners Broadcast gives true and the result is false.
    return !Broadcast([](IDXPlugin* listener) { return !listener->WantsToDraw(); });
}

bool CDXSystem::AllReady() {
    return Broadcast([](IDXPlugin* listener) { return listener->IsReady(); });
}

bool CDXSystem::DrawAll() {
    return Broadcast([](IDXPlugin* listener) { return listener->DrawView(); });
}

bool CDXSystem::NotifyLost() {
    if (Broadcast([](IDXPlugin* listener) { return listener->OnDeviceLost(); })) return true;
    return ErrorBox("%s", SystemText("Direct3Dデバイスロスト処理に失敗しました"));
}

bool CDXSystem::NotifyReset() {
    if (Broadcast([](IDXPlugin* listener) { return listener->OnDeviceReset(); })) return true;
    return ErrorBox("%s", SystemText("Direct3Dデバイス復帰処理に失敗しました"));
}

void CDXSystem::NotifyShutdown() {
    Broadcast([](IDXPlugin* listener) {
        listener->Shutdown();
        return true;
    });
}

void CDXSystem::DetachAll() {
    NotifyShutdown();
    listeners_.clear();
}

void CDXSystem::DestroyDevice() {
    if (!device_) return;
    NotifyShutdown();
    DropDevice();
}

void CDXSystem::DropDevice() {
    device_.Reset();
    direct3D_ = nullptr;
}

int32_t CDXSystem::GetAntialiasSamples() {
    const int32_t mode = ReadOption(options_, 0);
    // The mode is an exponent: 1, 2, 3 and 4 give 2, 4, 8 and 16 samples, while 0 and values
    // outside the range give 0.
    const int32_t samples = mode >= 1 && mode <= 4 ? 1 << mode : 0;
    // Without the factory's object there is no adapter to ask.
    if (samples == 0 || !direct3D_) return 0;
    if (SUCCEEDED(direct3D_->CheckDeviceMultiSampleType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL,
                                                                      D3DFMT_X8R8G8B8, 1,
                                                                      static_cast<D3DMULTISAMPLE_TYPE>(samples),
                                                                      nullptr)))
        return samples;
    ErrorBox("%s", SystemText("このビデオカードでは、指定されたアンチエイリアシングモードは\n対応していない可能性があります"));
    return 0;
}

bool CDXSystem::IsVsyncWanted() {
    int32_t value = 0;
    return options_ && options_->GetOption(1, &value) && value != 0;
}

bool CDXSystem::TryCreate(void* window, const std::vector<uint32_t>& behaviours) {
    // The count is asked for anew in each call, so that the second pass of CreateDevice sees the
    // option it has just switched off. direct3D_ must be set before, since the query and the
    // creation both go through it.
    const int32_t samples = GetAntialiasSamples();
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = 0; // the window's client size
    parameters.BackBufferHeight = 0;
    parameters.BackBufferFormat = D3DFMT_UNKNOWN; // the display's
    parameters.BackBufferCount = 0;
    parameters.MultiSampleType = static_cast<D3DMULTISAMPLE_TYPE>(samples);
    parameters.MultiSampleQuality = 0;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = window;
    parameters.Windowed = 1;
    parameters.EnableAutoDepthStencil = 1;
    parameters.AutoDepthStencilFormat = D3DFMT_D16;
    parameters.Flags = 0;
    parameters.FullScreen_RefreshRateInHz = 0;
    // Only 1 asks to wait for the vertical blank.
    parameters.PresentationInterval =
        ReadOption(options_, 1) == 1 ? D3DPRESENT_INTERVAL_DEFAULT : D3DPRESENT_INTERVAL_IMMEDIATE;
    for (uint32_t behaviour : behaviours) {
        D3DPRESENT_PARAMETERS tried = parameters; // the device may write into them
        if (SUCCEEDED(direct3D_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, behaviour, &tried,
                                              device_.Receive())) &&
            device_) {
            if (samples != 0) device_->SetRenderState(D3DRS_MULTISAMPLEANTIALIAS, 1);
            return true;
        }
        device_.Reset();
    }
    return false;
}

bool CDXSystem::CreateDevice() {
    void* window = window_ ? window_->GetHandle() : nullptr;
    if (!factory_ || !window) return false;
    // Set before TryCreate, which needs it, and cleared again on each failing path below, so that
    // it does not outlast an attempt that made no device.
    direct3D_ = factory_->Create(9);
    if (!direct3D_) return ErrorBox("%s", SystemText("IDirect3D9の作成に失敗しました"));
    D3DCAPS9 caps{};
    if (FAILED(direct3D_->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps))) {
        direct3D_ = nullptr;
        return ErrorBox("%s", SystemText("Direct3Dデバイス情報の取得に失敗しました"));
    }
    std::vector<uint32_t> behaviours;
    // Best way first: pure hardware, plain hardware, then software, in the order TryCreate tries
    // them. A device without hardware transform, or with vertex shaders below 1.1, gets the
    // software entry alone.
    if ((caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) && caps.VertexShaderVersion >= kVertexShader11) {
        if (caps.DevCaps & D3DDEVCAPS_PUREDEVICE)
            behaviours.push_back(D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE);
        behaviours.push_back(D3DCREATE_HARDWARE_VERTEXPROCESSING);
    }
    behaviours.push_back(D3DCREATE_SOFTWARE_VERTEXPROCESSING);
    // A second pass without antialiasing when the first found no device with it.
    for (int pass = 0; pass < 2; ++pass) {
        if (TryCreate(window, behaviours)) return true;
        // A second pass is worth making only while the option is on. With mode 2 on an adapter
        // that offers it, pass 0 tries 4 samples with each behaviour; if all fail, the option
        // becomes 0 and pass 1 tries the same behaviours without samples.
        if (ReadOption(options_, 0) == 0 || !options_) break;
        options_->SetOption(0, 0);
    }
    direct3D_ = nullptr;
    return ErrorBox("%s", SystemText("Direct3DDevice9の作成に失敗しました"));
}

bool CDXSystem::CheckDeviceLost() {
    if (!window_ || !window_->GetHandle() || !device_ || window_->IsMinimized()) return false;
    HRESULT state = device_->TestCooperativeLevel();
    if (state != D3DERR_DEVICELOST && state != D3DERR_DEVICENOTRESET) return false;
    // The device can be made again once it stops answering lost; the window thread waits.
    while (state == D3DERR_DEVICELOST) {
        platform::SleepMilliseconds(1);
        state = device_->TestCooperativeLevel();
    }
    // The listeners are told here, but the old device is still held; RecreateDevice drops it and
    // makes the next one.
    NotifyLost();
    return true;
}

bool CDXSystem::ReleaseDevice() {
    NotifyLost();
    DropDevice();
    return true;
}

bool CDXSystem::RecreateDevice() {
    DropDevice();
    if (!CreateDevice()) return false;
    if (NotifyReset()) return true;
    // A device that a listener could not take up is not kept: HasDevice then answers false, and
    // the next GetDevice makes another.
    DropDevice();
    return false;
}
