// SaveFileDialog: asks where to save a file: a name box, a list of file types that swaps
// the name's extension, and a question before an existing file is replaced.
#pragma once

#include "Dialog.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::ui {

inline constexpr int32_t kSaveNameBox = 1152;
inline constexpr int32_t kSaveTypeList = 1136;

struct SaveFileType {
    std::string description; // CP932, "ﾋﾞｯﾄﾏｯﾌﾟﾌｧｲﾙ (*.bmp)"
    std::string extension;   // without the dot: "bmp"
};

struct SaveFileRequest {
    void* owner = nullptr;
    std::string title;          // CP932
    std::string path;           // CP932 system path proposed
    std::vector<SaveFileType> types;
    int32_t typeIndex = 1;      // 1-based, as the list's filter index
};

struct SaveFileAnswer {
    bool confirmed = false;
    std::string path;      // CP932 system path chosen
    int32_t typeIndex = 1; // 1-based
};

// Modal; headless it logs "title<TAB>proposed path" and answers from the environment
// (ok saves the proposed path, cancel gives up).
SaveFileAnswer AskSaveFile(const SaveFileRequest& request);

// The dialog's handler, apart for its tests.
class SaveFileHandler final : public DialogHandler {
  public:
    explicit SaveFileHandler(const SaveFileRequest& request) : request_(request) {}
    void OnInitDialog(Dialog& dialog) override;
    void OnCommand(Dialog& dialog, int32_t id) override;

    SaveFileAnswer answer;

  private:
    const SaveFileRequest& request_;
};

// The dialog's controls for the request.
DialogTemplate SaveFileLayout(const SaveFileRequest& request);

} // namespace platform::ui
