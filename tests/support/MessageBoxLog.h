// The message-box log: ORBISK_MSGBOX_LOG pointed at a file, and the boxes read back.
#pragma once

#include "ScopedEnvironment.h"
#include "TemporaryFolder.h"

#include <memory>
#include <string>
#include <vector>

class MessageBoxLog {
  public:
    // Points the variable at `path` until the object ends, then puts the old value back.
    explicit MessageBoxLog(std::string path);
    // The same with a file in a temporary folder of its own, removed when the object ends.
    MessageBoxLog();

    const std::string& Path() const { return path_; }
    // Every box shown so far as "caption<TAB>text", UTF-8, line breaks written as \n.
    std::vector<std::string> Lines() const;
    // The log as written, line ends included; empty when nothing was shown.
    std::string Text() const;

  private:
    explicit MessageBoxLog(std::unique_ptr<TemporaryFolder> folder);

    std::unique_ptr<TemporaryFolder> folder_; // first made, last removed; none for a given path
    std::string path_;
    ScopedEnvironment variable_;
};
