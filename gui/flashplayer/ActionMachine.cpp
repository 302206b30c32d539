// The action stack's typed pops.
#include "ActionMachine.h"

// Each pop tests the top of the stack before changing anything, so a refused pop leaves the stack
// and the output as they were.
bool ActionMachine::Pop() {
    if (stack_.empty()) return false;
    stack_.pop_back();
    return true;
}

bool ActionMachine::PopValue(SwfValue& value) {
    if (stack_.empty()) return false;
    value = std::move(stack_.back());
    stack_.pop_back();
    return true;
}

bool ActionMachine::PopString(std::string& text) {
    if (stack_.empty()) return false;
    const SwfValue& top = stack_.back();
    if (top.Type != SwfValue::kConstantIndex || top.ConstantIndex >= pool_.size()) return false;
    // The index is looked up in the pool set now, which may have replaced the one in force at the
    // push.
    text = pool_[top.ConstantIndex];
    stack_.pop_back();
    return true;
}

bool ActionMachine::PopInteger(int32_t& integer) {
    if (stack_.empty() || stack_.back().Type != SwfValue::kInteger) return false;
    integer = stack_.back().Integer;
    stack_.pop_back();
    return true;
}
