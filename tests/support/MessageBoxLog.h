// The message-box log: ORBISK_MSGBOX_LOG pointed at a file, and the boxes read back.
#pragma once

#include "ScopedEnvironment.h"

#include <string>
#include <vector>

class MessageBoxLog {
  public:
    // Points the variable at `path` until the object ends, then puts the old value back.
    explicit MessageBoxLog(std::string path);

    const std::string& Path() const { return path_; }
    // Every box shown so far as "caption<TAB>text", UTF-8, line breaks written as \n.
    std::vector<std::string> Lines() const;
    // The log as written, line ends included; empty when nothing was shown.
    std::string Text() const;

  private:
    std::string path_;
    ScopedEnvironment variable_;
};
