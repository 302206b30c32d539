// ActionMachine: the constant pool and value stack that a movie's actions share from one
// DoAction to the next, until the movie is loaded again, cleared or rewound.
#pragma once

#include "SwfValue.h"

#include <string>
#include <vector>

class ActionMachine {
  public:
    void Clear() {
        stack_.clear();
        pool_.clear();
    }
    void SetConstantPool(const std::vector<std::string>& constants) { pool_ = constants; }
    void Push(const SwfValue& value) { stack_.push_back(value); }
    // Each false with nothing dropped: the stack is empty or its top has the wrong type.
    bool Pop();
    bool PopValue(SwfValue& value);
    // Only a constant-pool index inside the pool: a literal string is refused.
    bool PopString(std::string& text);
    bool PopInteger(int32_t& integer);

    const std::vector<SwfValue>& Stack() const { return stack_; }

  private:
    std::vector<std::string> pool_;
    std::vector<SwfValue> stack_;
};
