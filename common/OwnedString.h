// COwnedString: an IString of our own that owns its text, for native calls of exports that take a string.
#pragma once

#include "IString.h"

#include <string>

// Built on the stack around one call: the callee reads it, and may set it, only during the call.
class COwnedString final : public IString {
  public:
    explicit COwnedString(std::string text) : text_(std::move(text)) {}
    const char* Get() override { return text_.c_str(); }
    void Set(const char* text) override { text_ = text ? text : ""; }

  private:
    std::string text_;
};
