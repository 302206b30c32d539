// CDXSystem and CDXOption: the GPU device of the main window and its options. This host
// makes no device yet (the GPU presentation is not built), so the device is never there:
// listeners are only kept, and an option changes nothing but its value.
#pragma once

#include "IDXSystem.h"

#include <vector>

class CDXSystem final : public IDXSystem {
  public:
    int32_t AddRef() override { return ++references_; }
    int32_t Release() override { return --references_; }
    IInterface* GetDevice() override { return nullptr; }
    bool AddListener(IDXPlugin* listener) override;
    bool RemoveListener(IDXPlugin* listener) override;

    // Before a restart frees the libraries: every listener is told the device goes, then
    // the list is emptied, so that no pointer into a freed library stays listed.
    void DetachAll();

  private:
    bool IsListed(IDXPlugin* listener) const;

    int32_t references_ = 1;
    std::vector<IDXPlugin*> listeners_; // no references held, each listed once
};

class CDXOption final : public IDXOption {
  public:
    bool SetOption(int32_t index, int32_t value) override;
    bool GetOption(int32_t index, int32_t* value) override;

  private:
    int32_t options_[2] = {0, 0}; // antialias mode, vertical sync
};
