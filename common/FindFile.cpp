// CFindFile over the platform's folder search (which closes an open search first).
#include "FindFile.h"

bool CFindFile::FindFirst(std::string_view pattern, std::string& name) {
    return search_.First(pattern, name);
}

bool CFindFile::FindNext(std::string& name) {
    return search_.Next(name);
}

void CFindFile::Close() {
    search_.Close();
}
