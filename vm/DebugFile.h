// The debug file debug.qzd: "QDBG", version 1 or 2, "KEYC", the key that unlocks debugging.
#pragma once

#include <cstdint>

inline constexpr const char* kDebugFileName = "debug.qzd";
inline constexpr int32_t kDebugFileSize = 16;

struct SDebugFile {
    uint32_t key = 0;
    bool loaded = false;
};

// Reads `path` (the game folder's debug.qzd by default). True when the file is absent
// (key 0, not loaded) or valid (key stored, loaded); false when it is there but
// malformed, after showing "デバッグファイルの解析に失敗しました" (caption "Quennic").
bool LoadDebugFile(SDebugFile& debugFile, const char* path = kDebugFileName);
