// An error dialog view for the VM tests: records every dialog and answers from a queue.
#include "RecordingErrorView.h"

#include "Encoding.h"

void RecordingErrorView::Run(CErrorDlg& dialog, void*) {
    shown.push_back(dialog);
    if (answers.empty()) {
        dialog.result = CErrorDlg::Stop;
        return;
    }
    dialog.result = answers.front().result;
    dialog.skipTicked = answers.front().skip;
    answers.pop_front();
}

std::vector<std::string> RecordingErrorView::Messages() const {
    std::vector<std::string> messages;
    for (const CErrorDlg& dialog : shown)
        messages.push_back(platform::Cp932ToUtf8(dialog.message));
    return messages;
}
