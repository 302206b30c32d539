// DeviceObject: one reference to an object of the GPU device, released when dropped.
#pragma once

#include <utility>

// Move-only. `Receive` hands out the slot a device call fills; whatever was held is
// released first, so a failing call leaves the holder empty.
template <typename Object> class DeviceObject {
  public:
    DeviceObject() = default;
    DeviceObject(const DeviceObject&) = delete;
    DeviceObject& operator=(const DeviceObject&) = delete;
    DeviceObject(DeviceObject&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    DeviceObject& operator=(DeviceObject&& other) noexcept {
        if (this != &other) {
            Reset();
            object_ = std::exchange(other.object_, nullptr);
        }
        return *this;
    }
    ~DeviceObject() { Reset(); }

    void Reset() {
        if (object_) object_->Release();
        object_ = nullptr;
    }
    // Takes over a reference the caller was given.
    void Adopt(Object* object) {
        Reset();
        object_ = object;
    }
    Object** Receive() {
        Reset();
        return &object_;
    }
    Object* Get() const { return object_; }
    Object* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

  private:
    Object* object_ = nullptr;
};
