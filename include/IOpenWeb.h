// IOpenWeb: the host's web-page opener, asked for by identifier.
#pragma once

#include "Interface.h"

// {A35D64B3-E0B7-4A7F-BAF8-73AFC7B2EA00}
inline constexpr GUID IID_IOpenWeb = {
    0xA35D64B3, 0xE0B7, 0x4A7F, {0xBA, 0xF8, 0x73, 0xAF, 0xC7, 0xB2, 0xEA, 0x00}};

// Asks the user, then opens http and https addresses only. Not reference-counted.
class IOpenWeb {
  public:
    virtual void OpenWeb(const char* url) = 0;
};
