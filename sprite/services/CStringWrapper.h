// CStringWrapper: an IString of our own, for native calls of exports that take a VM string.
#pragma once

#include "IString.h"

#include <string>

// Built on the stack around one call; it owns its text.
class CStringWrapper final : public IString {
  public:
    explicit CStringWrapper(std::string text) : text_(std::move(text)) {}
    const char* Get() override { return text_.c_str(); }
    void Set(const char* text) override { text_ = text ? text : ""; }

  private:
    std::string text_;
};
