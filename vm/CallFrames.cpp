// The call stacks read from the frame records.
#include "CallFrames.h"

// Splits the call records into four stacks, bottom first; a record pushes just the entries its
// kind has, so the stacks may differ in height.
SCallStackViews CCallFrames::Views() const {
    SCallStackViews views;
    for (int32_t index = 0; index < Count(); ++index) {
        const SFrameRecord& record = records_[index];
        views.localPages.Push(record.localPage);
        if (record.kind != CALL_KIND_NONE) views.callKinds.Push(record.kind);
        if (record.HasReturnOffset()) views.returns.Push(record.returnOffset);
        if (record.HasObject()) views.methodObjects.Push(record.objectPage);
    }
    return views;
}
