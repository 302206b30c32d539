// Loading and freeing the LoadDLL libraries.
#include "DLLList.h"

#include "LibrarySearch.h"

#include "ErrorBox.h"
#include "PathText.h"

#include "Encoding.h"

namespace {

// Compares every pair of names by file name alone, so two entries in different folders or with
// different extensions still count as duplicates. The comparison is case-sensitive. A name listed
// three times gives three messages, for the pairs 0-1, 0-2 and 1-2. Nothing is returned, so a
// duplicate never stops the load.
void WarnDuplicates(const std::vector<std::string>& names) {
    std::vector<std::string> fileNames;
    for (const std::string& name : names)
        fileNames.push_back(StripExtension(GetFileNamePart(name)));
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = i + 1; j < names.size(); ++j)
            if (fileNames[i] == fileNames[j])
                ErrorBox(platform::SystemText("DLL【 %s 】は重複してロードされています"), names[i].c_str());
}

} // namespace

bool LoadDLLList(std::string_view folderA, std::string_view folderB, const std::vector<std::string>& names,
                 DLLList& handles) {
    WarnDuplicates(names);
    // Sized before the first load, so that handles[i] belongs to names[i] and the entries behind a
    // failed one are null.
    handles.assign(names.size(), nullptr);
    for (size_t i = 0; i < names.size(); ++i) {
        handles[i] = LoadLibraryFromSearchPath(folderA, folderB, names[i]);
        if (!handles[i])
            return ErrorBox(platform::SystemText("DLL【 %s 】の読み込みに失敗しました"), names[i].c_str());
    }
    return true;
}

void FreeDLLList(DLLList& handles) {
    // Backwards, so that a library goes before the ones loaded ahead of it, which it may still
    // use.
    for (auto module = handles.rbegin(); module != handles.rend(); ++module)
        platform::FreeModule(*module);
    handles.clear();
}
