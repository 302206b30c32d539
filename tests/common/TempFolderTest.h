// The common tests' fixture: a fresh current folder, headless, with a message-box log.
// The log file lies beside the test folder, so the folder holds only what a test makes.
#pragma once

#include "MessageBoxLog.h"
#include "ScopedEnvironment.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TempFolderTest : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Linux path of an entry of the test folder; the folder itself for "".
    std::string HostPath(std::string_view relative) const;
    // The same entry as a system path (CP932, backslashes), absolute: the name is given in
    // the Linux form and converted with the folder's path.
    std::string SystemPath(std::string_view relative) const;
    // Writes a file below the test folder (folders above it are made).
    void WriteBytes(std::string_view relative, std::string_view bytes) const;
    // nullopt when the file cannot be opened.
    std::optional<std::string> ReadBytes(std::string_view relative) const;
    bool Exists(std::string_view relative) const;
    // Every message box shown so far, as "caption<TAB>text" in UTF-8.
    std::vector<std::string> MessageBoxLines() const { return messageBoxes_.Lines(); }

    ScopedEnvironment environment_;

  private:
    TemporaryFolder root_{"orbisk-common"}; // the test folder and the log, side by side
    MessageBoxLog messageBoxes_{root_.Path("msgbox.log")};
    std::string folder_;    // Linux path
    std::string oldFolder_; // the current folder before the test
};
