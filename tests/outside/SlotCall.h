// Test helper: calling an interface by its slot number, as other modules do, so that a
// header whose declarations drift from the fixed slot numbers fails the tests.
#pragma once

template <class Result, class... Args> Result CallSlot(void* object, int slot, Args... args) {
    void** table = *static_cast<void***>(object);
    return reinterpret_cast<Result (*)(void*, Args...)>(table[slot])(object, args...);
}
