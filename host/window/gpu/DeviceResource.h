// DeviceResource: a device object kept with the parameters it was made from, so that it
// can be dropped when the device is lost and made again on the next device.
#pragma once

#include "DeviceObject.h"

#include "Direct3D9.h"

// `Params` is the record of creation parameters with a
// `static bool Make(IDirect3DDevice9*, const Params&, Object**)` that makes the object.
// The created flag says whether the parameters hold a creation to repeat.
template <typename Object, typename Params> class DeviceResource {
  public:
    // Releases what is held, then makes the object; on success keeps the parameters and
    // sets the flag. A failure leaves nothing held and the flag clear.
    bool Create(IDirect3DDevice9* device, const Params& params) {
        Release();
        if (!device || !Params::Make(device, params, object_.Receive())) {
            object_.Reset();
            return false;
        }
        params_ = params;
        created_ = true;
        return true;
    }
    // The device is lost: the object goes, flag and parameters stay.
    void Drop() { object_.Reset(); }
    void Release() {
        object_.Reset();
        created_ = false;
    }
    // Makes the object again from the kept parameters; true, making nothing, when it was
    // never created.
    bool Recreate(IDirect3DDevice9* device) {
        if (!created_) return true;
        const Params kept = params_;
        return Create(device, kept);
    }

    Object* Get() const { return object_.Get(); }
    bool IsCreated() const { return created_; }
    const Params& GetParams() const { return params_; }

  private:
    DeviceObject<Object> object_;
    bool created_ = false;
    Params params_{};
};
