// An error dialog view for the VM tests: records every dialog and answers from a queue.
#pragma once

#include "ErrorDialog.h"

#include <deque>
#include <string>
#include <vector>

// Records every dialog shown and answers from `answers` (stop when it is empty).
class RecordingErrorView final : public IErrorDialogView {
  public:
    struct SAnswer {
        int result;
        bool skip;
    };
    void Run(CErrorDlg& dialog, void* ownerWindow) override;

    std::vector<CErrorDlg> shown;
    std::deque<SAnswer> answers;
    // The messages shown, in UTF-8.
    std::vector<std::string> Messages() const;
};
