// IDrumalIni / IDrumalIni2: the host's read-only view of the configuration (Orbisk.ini).
#pragma once

#include "Interface.h"

// {0148BCA6-57B6-466B-8BAE-BFB4EF0ED517}
inline constexpr GUID IID_IDrumalIni = {0x0148BCA6, 0x57B6, 0x466B, {0x8B, 0xAE, 0xBF, 0xB4, 0xEF, 0x0E, 0xD5, 0x17}};
// {AEAF59A5-29CC-46E3-9537-09FED6393F1C}
inline constexpr GUID IID_IDrumalIni2 = {0xAEAF59A5, 0x29CC, 0x46E3, {0x95, 0x37, 0x09, 0xFE, 0xD6, 0x39, 0x3F, 0x1C}};

// Not reference-counted: the host owns the object and it lives as long as the host.
// Every text is NUL-terminated CP932, owned by the object.
class IDrumalIni {
public:
    virtual int32_t GetIniFileVersion() = 0;
    virtual int32_t GetViewWidth() = 0;
    virtual int32_t GetViewHeight() = 0;
    virtual const char* GetGameName() = 0;
    virtual const char* GetRegName() = 0;
    virtual const char* GetCodeName() = 0;
    // Always "Quennic", whatever the configuration says.
    virtual const char* GetMainVM() = 0;
    virtual const char* GetDLLFolder() = 0;
    // The index-th LoadDLL entry in the order read; null when index is out of range.
    virtual const char* GetLoadDLL(int32_t index) = 0;
    virtual const char* GetSaveFolder() = 0;
};

// The newer identifier answers the same object with the same slot table.
class IDrumalIni2 : public IDrumalIni {};
