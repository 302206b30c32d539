// A GPU library for the factory's tests: its CreateInterface makes an object that can do
// nothing but count, and traces its loads, makings and releases.
#include "Direct3D9.h"
#include "TraceLine.h"

namespace {

// Provides a Direct3D object whose lifetime can be followed in a trace file while its device
// queries and CreateDevice just report failure. Loading the library, creating an object, each
// release and unloading append a line, so a test can check their order. The object is allocated by
// the exported function and deletes itself when its last reference is released.
class CountingDirect3D final : public IDirect3D9 {
  public:
    int32_t AddRef() override { return ++references_; }
    int32_t Release() override {
        const int32_t left = --references_;
        // The count is kept in a local variable because the object may be gone by the time it is
        // returned.
        AppendTraceLine("HOST_TEST_TRACE", "Cinderfall release %d", left);
        if (left == 0) delete this;
        return left;
    }
    HRESULT CheckDeviceMultiSampleType(uint32_t, D3DDEVTYPE, D3DFORMAT, int32_t, D3DMULTISAMPLE_TYPE,
                                       uint32_t*) override {
        return D3DERR_CALLFAILED;
    }
    HRESULT CheckDeviceFormat(uint32_t, D3DDEVTYPE, D3DFORMAT, uint32_t, D3DRESOURCETYPE, D3DFORMAT) override {
        return D3DERR_CALLFAILED;
    }
    HRESULT GetDeviceCaps(uint32_t, D3DDEVTYPE, D3DCAPS9*) override { return D3DERR_CALLFAILED; }
    HRESULT GetAdapterDisplayMode(uint32_t, D3DDISPLAYMODE*) override { return D3DERR_CALLFAILED; }
    HRESULT CreateDevice(uint32_t, D3DDEVTYPE, void*, uint32_t, D3DPRESENT_PARAMETERS*,
                         IDirect3DDevice9**) override {
        return D3DERR_CALLFAILED;
    }

  private:
    // Starts at 1 for the caller of CreateInterface, who owns that reference and must release it.
    int32_t references_ = 1;
};

__attribute__((constructor)) void OnLoad() {
    AppendTraceLine("HOST_TEST_TRACE", "Cinderfall load");
}
__attribute__((destructor)) void OnUnload() {
    AppendTraceLine("HOST_TEST_TRACE", "Cinderfall unload");
}

} // namespace

ORBISK_EXPORT IDirect3D9* CreateInterface() {
    AppendTraceLine("HOST_TEST_TRACE", "Cinderfall create");
    return new CountingDirect3D;
}
