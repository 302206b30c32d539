// SwfMovie: DoAction tags and their action records.
#include "SwfMovie.h"

#include "Encoding.h"
#include "FormatString.h"
#include "SwfNames.h"

namespace {
// Turns the action bytes of a DoAction tag into action objects held by one CSWFTagDoAction, which
// joins Tags only once its whole list is read. ReadDoAction finds the bounds of each record,
// ReadAction builds the object for its code, and ReadPushValues splits a push record into values.
// They all advance the shared cursor_, and a false return passes up through the callers, so the
// unfinished tag is dropped.
constexpr uint8_t kActionEnd = 0x00;
constexpr uint8_t kActionPlay = 0x06;
// Codes from 0x80 up are followed by a 16-bit body length; lower codes are a single byte with no
// body.
constexpr uint8_t kFirstActionWithLength = 0x80;
} // namespace

bool SwfMovie::ReadDoAction() {
    auto tag = std::make_unique<CSWFTagDoAction>();
    for (;;) {
        uint8_t code = 0;
        if (!cursor_.ReadU8(code)) return false;
        if (code == kActionEnd) break;
        uint16_t length = 0;
        if (code >= kFirstActionWithLength && !cursor_.ReadU16(length)) return false;
        // The end is taken after the length field: with the cursor at 103 and a length of 2 it is
        // 105. A code without a length ends where the cursor already stands.
        const uint64_t end = uint64_t(cursor_.Position()) + length;
        if (!ReadAction(code, end, *tag)) return false;
        // Steps to the record's end however much ReadAction consumed, so a body it did not read is
        // skipped and the next code is read from the right byte.
        cursor_.MoveTo(end);
    }
    Tags.push_back(std::move(tag));
    return true;
}

bool SwfMovie::ReadAction(uint8_t code, uint64_t end, CSWFTagDoAction& tag) {
    switch (code) {
    case CSWFAction::kStop:
        tag.Actions.push_back(std::make_unique<CSWFActionStop>());
        return true;
    case CSWFAction::kPop:
        tag.Actions.push_back(std::make_unique<CSWFActionPop>());
        return true;
    case CSWFAction::kCallFunction:
        tag.Actions.push_back(std::make_unique<CSWFActionCallFunction>());
        return true;
    case CSWFAction::kGotoFrame: {
        auto action = std::make_unique<CSWFActionGotoFrame>();
        if (!cursor_.ReadU16(action->Frame)) return false;
        tag.Actions.push_back(std::move(action));
        return true;
    }
    case CSWFAction::kConstantPool: {
        auto action = std::make_unique<CSWFActionConstantPool>();
        uint16_t count = 0;
        if (!cursor_.ReadU16(count)) return false;
        for (uint16_t i = 0; i < count; ++i) {
            std::string constant;
            if (!cursor_.ReadString(constant)) return false;
            action->Constants.push_back(std::move(constant));
        }
        tag.Actions.push_back(std::move(action));
        return true;
    }
    case CSWFAction::kPush: {
        auto action = std::make_unique<CSWFActionPush>();
        if (!ReadPushValues(end, *action)) return false;
        tag.Actions.push_back(std::move(action));
        return true;
    }
    // Recognised so that it raises no warning; it adds no record to the tag.
    case kActionPlay:
        return true;
    // An unknown action costs only a warning: the caller skips its body by length and the rest of
    // the list is still read.
    default:
        Warn(FormatString(platform::SystemText("未対応アクションタグ【 %s 】\n"),
                          SwfActionName(code).c_str()));
        return true;
    }
}

bool SwfMovie::ReadPushValues(uint64_t end, CSWFActionPush& push) {
    enum : uint8_t {
        kString = 0,
        kFloat = 1,
        kRegister = 4,
        kBoolean = 5,
        kDouble = 6,
        kInteger = 7,
        kConstant8 = 8,
        kConstant16 = 9,
    };
    // One record may hold several values, each led by its own type byte. A record of length 0
    // gives a push without values.
    while (cursor_.Position() < end) {
        uint8_t type = 0;
        const uint8_t* skipped = nullptr;
        if (!cursor_.ReadU8(type)) return false;
        SwfValue value;
        switch (type) {
        case kString:
            if (!cursor_.ReadString(value.Text)) return false;
            value.Type = SwfValue::kString;
            push.Values.push_back(std::move(value));
            break;
        case kFloat:
            if (!cursor_.ReadBytes(4, skipped)) return false;
            break;
        case kRegister:
        case kBoolean:
            if (!cursor_.ReadBytes(1, skipped)) return false;
            break;
        case kDouble:
            if (!cursor_.ReadBytes(8, skipped)) return false;
            break;
        case kInteger: {
            uint32_t integer = 0;
            if (!cursor_.ReadU32(integer)) return false;
            value.Type = SwfValue::kInteger;
            // The four bytes are a signed number: 0xFFFFFFFF becomes -1.
            value.Integer = static_cast<int32_t>(integer);
            push.Values.push_back(std::move(value));
            break;
        }
        case kConstant8: {
            uint8_t index = 0;
            if (!cursor_.ReadU8(index)) return false;
            // Only the index is kept. It is checked against the constant pool when ActionMachine
            // pops it as a string, not here.
            value.Type = SwfValue::kConstantIndex;
            value.ConstantIndex = index;
            push.Values.push_back(std::move(value));
            break;
        }
        case kConstant16: {
            uint16_t index = 0;
            if (!cursor_.ReadU16(index)) return false;
            break;
        }
        default: // null, undefined and unknown types
            return false;
        }
    }
    return true;
}
