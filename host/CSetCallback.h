// CSetCallback: the objects released after each run of the VM.
#pragma once

#include "ISetCallback.h"

#include <vector>

class CSetCallback : public ISetCallback {
  public:
    void SetCallback(IInterface* object) override;

    // Releases every object once, in registration order, and empties the list. Objects
    // registered while this runs wait for the next call.
    void ReleaseCallbacks();

  private:
    std::vector<IInterface*> objects_; // no references held
};
