// Every identifier constant of the host's interface headers against its written form.
#include "ID3DFactory.h"
#include "IDXSystem.h"
#include "IDebugMode.h"
#include "IDrumalIni.h"
#include "IGameVersion.h"
#include "IHideMouseCursorByGame.h"
#include "IIDEWnd.h"
#include "IMainSystem.h"
#include "IMenuMsg.h"
#include "IMsgBox.h"
#include "IPentarPath.h"
#include "IReset.h"
#include "ISetCallback.h"
#include "IShutdown.h"
#include "ISleep.h"
#include "ITimer.h"
#include "IUpdateResult.h"
#include "IUsePower2Texture.h"
#include "IVM.h"
#include "IWinMsg.h"
#include "IWindow.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace {

// Turns the braced text form into a GUID. Three fields are read straight into their members; the
// last eight bytes are written as a group of two and a group of six, and both fill Data4 in the
// order written. For "{B995A758-BFB0-4F7A-9F17-D23A0FB48A08}", Data1 is 0xB995A758, Data4[0] is
// 0x9F, Data4[1] is 0x17 and Data4[2] is 0xD2.
GUID ParseGuid(const char* text) {
    GUID guid{};
    // %2x stores a whole unsigned int, so the bytes are scanned into wider slots first; scanning
    // into Data4 directly would write past each byte.
    unsigned int data4[8];
    int read =
        std::sscanf(text, "{%8x-%4hx-%4hx-%2x%2x-%2x%2x%2x%2x%2x%2x}", &guid.Data1, &guid.Data2, &guid.Data3,
                    &data4[0], &data4[1], &data4[2], &data4[3], &data4[4], &data4[5], &data4[6], &data4[7]);
    // Three leading fields and eight bytes make 11 conversions, so a lower count means a malformed
    // text in the table.
    EXPECT_EQ(read, 11) << text;
    // Two hex digits give at most 0xFF, so the narrowing loses nothing.
    for (int i = 0; i < 8; ++i)
        guid.Data4[i] = static_cast<uint8_t>(data4[i]);
    return guid;
}

struct IdCase {
    const GUID* constant;
    const char* text;
};

// Only the rows listed here are checked, so a new identifier needs a row of its own.
const IdCase kIds[] = {
    {&IID_IMainSystem, "{B995A758-BFB0-4F7A-9F17-D23A0FB48A08}"},
    {&IID_IVM, "{F40C5955-DB84-4024-8A98-DFC301D75C89}"},
    {&IID_IVMDebugMode, "{6A481193-2EDF-4468-AF9F-DDFBEB3A1976}"},
    {&IID_ITimer, "{114CE6BD-E8CE-4C55-919F-E382308DC8AF}"},
    {&IID_IMsgBox, "{73F002B1-5BD0-4F16-BE79-24F7BA07AB47}"},
    {&IID_IDrumalIni, "{0148BCA6-57B6-466B-8BAE-BFB4EF0ED517}"},
    {&IID_IDrumalIni2, "{AEAF59A5-29CC-46E3-9537-09FED6393F1C}"},
    {&IID_ISetCallback, "{CE3D9012-0362-450C-8E04-BC9990DD5069}"},
    {&IID_IGameVersion, "{E9642CD4-0016-4768-8631-3B719569C32E}"},
    {&IID_IReset, "{909E0FB7-9417-49B6-AF37-15B80B6F0C4C}"},
    {&IID_IReset2, "{D40A6D9D-A2F9-4354-A98D-819A94E9300B}"},
    {&IID_IPentarPath, "{9103988B-00F2-4F63-8431-D3916FFC5722}"},
    {&IID_IIDEWnd, "{64502E7C-721E-4B2A-B4CC-F2750CAEFEDF}"},
    {&IID_ISleep, "{036833BE-313D-4B27-81AC-BEA8581D1104}"},
    {&IID_IDebugMode, "{615DCC4A-BFC2-4686-885A-86F02EA206D6}"},
    {&IID_IHideMouseCursorByGame, "{CA7B00C8-DBF5-4419-8686-860493EFC5C4}"},
    {&IID_IWindow, "{C8F8BCB0-014D-42FC-A36F-61BD185F05CF}"},
    {&IID_IMainWindow, "{860DCAD5-DE1F-4B97-A27A-14FFF74A0CF5}"},
    {&IID_IWinMsg, "{17540B16-68CB-49C0-9960-8BF5DA1E2B37}"},
    {&IID_IWinMsg2, "{89DD9CB8-7A66-44F0-90F4-65B8292688D4}"},
    {&IID_IShutdown, "{F9E568C8-0B04-4360-96F4-A1AE3C58A805}"},
    {&IID_IMenuMsg, "{F700A546-3F8A-4DE8-BD66-C067231ADF3E}"},
    {&IID_IUpdateResult, "{41DB4894-12F5-4AFF-83D5-EE6917E69B5B}"},
    {&IID_IDXSystem, "{AC78116C-12CA-47A9-99E6-C4627D49E025}"},
    {&IID_IDXOption, "{7D53FB48-B44D-4D8A-AAD7-307EB0837501}"},
    {&IID_ID3DFactory, "{85B2FE8F-F895-4505-B05C-8AED98AC45B4}"},
    {&IID_IUsePower2Texture, "{024E274F-AABF-4FE6-9DD0-96D2F78AE46D}"},
};

// A mismatch does not stop the loop, and the printed text tells which row failed.
TEST(HostInterfaceIds, ConstantsMatchTheirWrittenForm) {
    for (const IdCase& id : kIds)
        EXPECT_TRUE(IsEqualGuid(*id.constant, ParseGuid(id.text))) << id.text;
}

} // namespace
