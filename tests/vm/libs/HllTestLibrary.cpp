// A library that assembled programs call through CALLHLL: one export per parameter and
// result form, and ones that work on the objects the machine hands over.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "IErrorMsgBox.h"
#include "IMainSystem.h"
#include "IString.h"
#include "IVM.h"
#include "IVMArray.h"
#include "IVMGameMsg.h"
#include "IVMStruct.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {
IString* kept = nullptr; // an argument object kept past its call, as a faulty library would
char text[256];
} // namespace

// The arguments in a form that shows their order.
EXPORT int32_t Digits(int32_t a, int32_t b, int32_t c) { return a * 100 + b * 10 + c; }
EXPORT float Half(float x) { return x / 2; }
EXPORT bool Negate(bool b) { return !b; }
// Returns its argument as it is; declared with several result types.
EXPORT int32_t Same(int32_t value) { return value; }
EXPORT int32_t NoArguments() { return 42; }
EXPORT void Nothing() {}
// Writes through references to a scalar variable.
EXPORT void StoreInt(int32_t* target, int32_t value) { *target = value; }
EXPORT void StoreFloat(float* target, float value) { *target = value; }
// A mix of every scalar form, to show each lands in its place: i f b li function.
EXPORT int32_t Mixed(int32_t i, float f, bool b, int32_t li, int32_t function) {
    return i + static_cast<int32_t>(f * 10) + (b ? 1000 : 0) + li * 10000 + function * 100000;
}

EXPORT int32_t Length(IString* s) { return static_cast<int32_t>(std::strlen(s->Get())); }
EXPORT void Rename(IString* s) { s->Set("renamed"); }
// Its argument back: the machine copies the text.
EXPORT IString* Echo(IString* s) { return s; }
EXPORT IString* NullText() { return nullptr; }
// The two ends of a kept object: keep it during one call, use it in a later one.
EXPORT void Keep(IString* s) { kept = s; }
EXPORT int32_t UseKept() {
    const char* t = kept->Get();
    return t ? static_cast<int32_t>(std::strlen(t)) : -1;
}

// Allocates `count` elements and fills them with the squares; the count read back.
EXPORT int32_t Squares(IVMArray2* a, int32_t count) {
    if (!a->Alloc(&count, 1)) return -1;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t square = i * i;
        a->SetValue(i, &square);
    }
    return a->GetNumof();
}
EXPORT int32_t SumInts(IVMArray2* a) {
    int32_t sum = 0;
    for (int32_t i = 0; i < a->GetNumof(); ++i)
        sum += *static_cast<int32_t*>(a->GetValue(i));
    return sum;
}
// Member 0 an int, member 1 a structure whose member 0 is an int, member 2 a string.
EXPORT int32_t TouchStruct(IVMStruct3* s) {
    const int32_t outer = 77, inner = 88;
    s->SetValue(0, &outer);
    auto* nested = static_cast<IVMStruct3*>(s->GetValue(1));
    nested->SetValue(0, &inner);
    static_cast<IString*>(s->GetValueByName("name"))->Set("touched");
    return s->GetNumof() * 10 + nested->GetNumof();
}

EXPORT int32_t HasHost(IMainSystem* host) { return host != nullptr; }
// Shows `message` in the machine's error box and answers game message `index`'s text:
// the box's answer * 1000 + the text's length (-1 without the text).
EXPORT int32_t AskMachine(IMainSystem* host, IString* message, int32_t index) {
    auto* vm = static_cast<IVM*>(host->GetInterface(&IID_IVM));
    auto* box = static_cast<IErrorMsgBox*>(vm->GetInterface(&IID_IErrorMsgBox));
    auto* messages = static_cast<IVMGameMsg*>(vm->GetInterface(&IID_IVMGameMsg));
    const int32_t shown = box->Show(message->Get());
    const char* game = messages->Get(index);
    return shown * 1000 + (game ? static_cast<int32_t>(std::strlen(game)) : -1);
}
// A text of its own as the result.
EXPORT IString* Describe(int32_t value) {
    static struct : IString {
        const char* Get() override { return text; }
        void Set(const char*) override {}
    } result;
    std::snprintf(text, sizeof text, "value=%d", value);
    return &result;
}
