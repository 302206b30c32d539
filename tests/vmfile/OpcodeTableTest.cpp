// The instruction table: mnemonics, operand kinds and the undefined opcodes.
#include "OpcodeTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(VmFileOpcodeTable, MnemonicsAreUniqueAndFindTheirRow) {
    std::set<std::string> seen;
    // The row is bound by reference because the lookup is expected to return the table's own row.
    // With a copy, &info would be a different address.
    for (const SOpcodeInfo& info : kOpcodeTable) {
        EXPECT_TRUE(seen.insert(info.mnemonic).second) << info.mnemonic;
        EXPECT_EQ(FindOpcodeByMnemonic(info.mnemonic), &info);
    }
    EXPECT_EQ(FindOpcodeByMnemonic("push"), nullptr); // exact spelling
    // A number without a row gives null, so a caller must test the result before using it.
    EXPECT_EQ(FindOpcode(242), nullptr);
    EXPECT_EQ(FindOpcode(0xFFFF), nullptr);
}

// These opcodes do have rows, so a null check alone doesn't show that an opcode can be used:
// defined has to be looked at too.
TEST(VmFileOpcodeTable, UndefinedOpcodesKeepTheirNamesAndTakeNoOperands) {
    for (uint16_t opcode : {71, 74, 75, 76, 80}) {
        const SOpcodeInfo* info = FindOpcode(opcode);
        ASSERT_NE(info, nullptr);
        EXPECT_FALSE(info->defined) << info->mnemonic;
        EXPECT_EQ(info->OperandCount(), 0u);
    }
    EXPECT_STREQ(FindOpcode(80)->mnemonic, "SR_REFREF");
}

TEST(VmFileOpcodeTable, OperandKindsOfSomeInstructions) {
    EXPECT_EQ(FindOpcode(OP_CALLHLL)->operandKinds, std::string("hH"));
    EXPECT_EQ(FindOpcode(OP_SH_IF_LOC_LT_IMM)->operandKinds, std::string("iiL"));
    EXPECT_EQ(FindOpcode(OP_SH_IF_SREF_NE_STR0)->operandKinds, std::string("sL"));
    EXPECT_EQ(FindOpcode(OP_SH_LOCALCREATE)->operandKinds, std::string("it"));
    // The length is in bytes and includes the opcode: two bytes for RETURN alone, and 2 + 4 = 6
    // with one operand.
    EXPECT_EQ(FindOpcode(OP_F_PUSH)->Length(), 6u);
    EXPECT_EQ(FindOpcode(OP_RETURN)->Length(), 2u);
    // Every letter names a kind the assemblers know.
    const std::string kinds = "ifLFsmwtnhHy";
    for (const SOpcodeInfo& info : kOpcodeTable)
        for (size_t i = 0; i < info.OperandCount(); ++i)
            EXPECT_NE(kinds.find(info.operandKinds[i]), std::string::npos) << info.mnemonic;
}

} // namespace
