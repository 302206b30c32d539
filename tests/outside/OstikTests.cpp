// The OBD archive manager: it holds no data file, so the engine falls back to its own.
#include "ICGCodec.h"
#include "IOBDFile.h"
#include "OutsideInterface.h"
#include "SlotCall.h"

#include <gtest/gtest.h>

namespace {

TEST(OutsideOstik, AnswersNoDataFile) {
    COutsideObject<IOBDFileManager> manager("Ostik.so", IID_IOBDFileManager);
    for (int index : {0, 1, -1})
        EXPECT_EQ(CallSlot<IOBDFile*>(manager.get(), 2, index), nullptr);
    EXPECT_EQ(manager.Create()(&IID_IDecodeCG), nullptr);
    EXPECT_EQ(manager.Create()(nullptr), nullptr);
}

} // namespace
