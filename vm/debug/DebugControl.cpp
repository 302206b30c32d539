// IVMDebug: the instruction pointer and the debug loop's running and single-step flags.
#include "PomelVMDebug.h"

#include "PomelVM.h"

int32_t CPomelVMDebug::SVMDebug::GetIP() {
    return owner.Machine().CodeOffset();
}

// The loop then only pumps messages; a peek lock would keep it from even that.
void CPomelVMDebug::SVMDebug::Pause() {
    owner.Machine().SetRunning(false);
    owner.Machine().PeekLock().Clear();
}

void CPomelVMDebug::SVMDebug::Resume() {
    owner.Machine().SetRunning(true);
    owner.Machine().SetSingleStep(false);
}

// The loop runs one instruction and clears the running flag again.
void CPomelVMDebug::SVMDebug::Step() {
    owner.Machine().SetRunning(true);
    owner.Machine().SetSingleStep(true);
}
