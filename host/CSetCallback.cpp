// The list of objects that the host releases after each run.
#include "CSetCallback.h"

void CSetCallback::SetCallback(IInterface* object) {
    if (object) objects_.push_back(object);
}

void CSetCallback::ReleaseCallbacks() {
    std::vector<IInterface*> released;
    released.swap(objects_);
    for (IInterface* object : released)
        object->Release();
}
