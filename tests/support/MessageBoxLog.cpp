// The message-box log: ORBISK_MSGBOX_LOG pointed at a file, and the boxes read back.
#include "MessageBoxLog.h"

#include "FileContents.h"

#include <utility>

MessageBoxLog::MessageBoxLog(std::string path)
    : path_(std::move(path)), variable_("ORBISK_MSGBOX_LOG", path_) {}

MessageBoxLog::MessageBoxLog() : MessageBoxLog(std::make_unique<TemporaryFolder>("msgbox")) {}

MessageBoxLog::MessageBoxLog(std::unique_ptr<TemporaryFolder> folder)
    : folder_(std::move(folder)), path_(folder_->Path("msgbox.log")), variable_("ORBISK_MSGBOX_LOG", path_) {}

std::vector<std::string> MessageBoxLog::Lines() const {
    return ReadFileLines(path_);
}

std::string MessageBoxLog::Text() const {
    return ReadFileBytes(path_);
}
