// CProgramImage: the loaded code file in memory, its derived tables and its lookups.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "VMFuncList.h"

struct SCodeChunk;

// A variable of a function, structure or function type (a member, an argument, a local).
struct SVariable {
    std::string name;
    int32_t type = -1;         // VM type code
    int32_t structNumber = -1; // -1 when the variable holds no structure
    int32_t dimensions = 0;    // number of array dimensions, 0 for no array
};

// A global variable: a variable and the group it is saved with.
struct SGlobalVariable : SVariable {
    int32_t group = -1; // index into the group names, -1 = in no group
};

// A function (FUNC) or a function type (FNCT; address 0, no scenario flag, no checksum).
struct SFunction {
    int32_t address = -1; // byte offset of the first instruction from the code start
    std::string name;     // methods: class, '@', method; '@' + '0'/'1'/'2' for the special ones
    int32_t returnType = -1;
    int32_t returnStruct = -1;
    int32_t argumentCount = -1;
    int32_t variableCount = -1; // the arguments are the first variables
    int32_t number = -1;        // position in its list
    int32_t scenario = 0;       // 1: a scenario function, the only kind SJUMP may enter
    uint32_t checksum = 0xFFFFFFFFu;
    std::vector<SVariable> variables;
    // Derived when the image is built: every variable is a value and the arguments fit in
    // the variables, so a call needs no slot walk (its fast path); `variableCodes` are the
    // variables' codes in order, copied as they are into the call's page.
    bool valuesOnly = false;
    std::vector<int32_t> variableCodes;
};

struct SStructure {
    std::map<std::string, int32_t, std::less<>> memberByName;
    std::string name;
    int32_t constructor = -1; // function numbers, -1 none
    int32_t destructor = -1;
    std::vector<SVariable> members;
};

// A global's initial value (GSET); the field that the type code selects is meaningful.
struct SInitialValue {
    int32_t globalNumber = -1;
    int32_t type = -1;
    int32_t intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
};

// Library declarations (HLL0); the binding fields are filled by the first call.
struct SHllParam {
    std::string name; // not used by the call
    int32_t type = -1;
};
struct SHllCallInterface; // the native call's description, made when the function is bound
struct SHllFunc {
    // A declaration with more parameters than this is refused when the code file loads.
    static constexpr int32_t kMaxParams = 64;
    std::string name; // export name
    int32_t returnType = -1;
    int32_t argumentCount = -1;
    std::vector<SHllParam> params;
    void* boundAddress = nullptr;
    std::shared_ptr<SHllCallInterface> callInterface;
};
struct SHllLibrary {
    std::string name; // module name among the loaded modules
    void* moduleHandle = nullptr;
    int32_t functionCount = -1;
    std::vector<SHllFunc> functions;
    std::map<std::string, void*> addressCache; // export name -> bound address
};

// A switch table (SWI0): integer keys, or STR0 string numbers mapped to their texts.
struct SSwitch {
    static constexpr int32_t kIntegerKeys = 2;
    static constexpr int32_t kStringKeys = 4;
    std::vector<std::pair<int32_t, int32_t>> cases; // (key, address) as stored
    std::map<int32_t, int32_t> addressByKey;
    std::map<std::string, int32_t, std::less<>> addressByText; // string tables only
    int32_t defaultAddress = -1;                  // -1 = no default
    int32_t kind = -1;
};

struct SLabel {
    std::string name;
    int32_t value = 0;
};

// What owns a page: a function's locals, a structure's members or the globals.
// Owner number = function number, function count + structure number, or
// function count + structure count for the globals.
struct SOwner {
    enum Kind : int32_t { Function = 0, Structure = 1, Globals = 2 };
    Kind kind = Function;
    const SStructure* structure = nullptr;
    const SFunction* function = nullptr;
    const std::vector<SGlobalVariable>* globals = nullptr;
};

class CProgramImage {
public:
    CProgramImage() = default;
    CProgramImage(const CProgramImage&) = delete;
    CProgramImage& operator=(const CProgramImage&) = delete;

    // Loads the code file at a system path, replacing nothing but what its chunks set.
    // On failure the message has been shown (caption "Quennic") and the result is false.
    // Decompression goes through the loaded "Sablewick" library.
    bool Load(const char* fileName);
    // Applies parsed chunks in order (as Load does after parsing), then checks the
    // structures and builds the lookups. `fileName` names the image in messages.
    bool LoadChunks(const char* fileName, std::vector<SCodeChunk>& chunks);

    // --- lookups: null, -1 or false without a message when nothing is named ---
    // Inline: every call looks its function up.
    const SFunction* GetFunction(int32_t number) const {
        return static_cast<uint32_t>(number) < functions_.size() ? &functions_[number] : nullptr;
    }
    bool FindFunctionNumber(std::string_view name, int32_t& number) const;
    int32_t GetFunctionNumber(std::string_view name) const;
    // The function with the greatest address not above `address`; null before every function.
    const SFunction* FindFunctionAt(int32_t address) const;
    const SFunction* GetFunctionType(int32_t number) const;

    const SStructure* GetStructure(int32_t number) const;
    int32_t GetStructureNumber(std::string_view name) const;
    const SStructure* GetStructureByName(std::string_view name) const;
    static int32_t GetMemberNumber(const SStructure& structure, std::string_view memberName);

    int32_t GetOwnerNumber(std::string_view structName) const;
    const SOwner* GetOwner(int32_t ownerNumber) const;

    const char* GetMessage(int32_t number) const;
    const std::string* GetString(int32_t number) const; // STR0 constant
    bool GetSourceFileName(int32_t number, std::string& name) const;
    bool GetGroupName(int32_t number, std::string& name) const;
    bool GetLibraryName(int32_t number, std::string& name) const;

    // Indices taken unsigned, as CALLHLL reads them. Non-const: the call binds into it.
    SHllFunc* GetHllFunc(uint32_t library, uint32_t function);
    SHllLibrary* GetHllLibrary(uint32_t library);
    bool FindHllFuncNumber(uint32_t library, std::string_view exportName, int32_t& number) const;

    const SSwitch* GetSwitch(int32_t number) const;
    static bool FindIntegerCase(const SSwitch& table, int32_t key, int32_t& address);
    static bool FindStringCase(const SSwitch& table, std::string_view text, int32_t& address);

    // Same return type and structure, argument count, and per argument type, structure
    // number and dimensions.
    static bool SignaturesEqual(const SFunction& a, const SFunction& b);
    // `to` takes the length of `from` and each entry's type code and structure number.
    static void CopyVariableTypes(const std::vector<SVariable>& from, std::vector<SVariable>& to);

    // --- the image's members ---
    const uint8_t* CodeBytes() const { return code_.data(); }
    int32_t CodeSize() const { return static_cast<int32_t>(code_.size()); }
    const std::vector<std::string>& Messages() const { return messages_; }
    const std::vector<std::string>& Strings() const { return strings_; }
    const std::vector<std::string>& SourceFileNames() const { return sourceFiles_; }
    const std::vector<SFunction>& Functions() const { return functions_; }
    const std::vector<SFunction>& FunctionTypes() const { return functionTypes_; }
    const std::vector<SStructure>& Structures() const { return structures_; }
    const std::vector<SHllLibrary>& Libraries() const { return libraries_; }
    const std::vector<SGlobalVariable>& Globals() const { return globals_; }
    const std::vector<SInitialValue>& InitialValues() const { return initialValues_; }
    const std::vector<SOwner>& Owners() const { return owners_; }
    const std::vector<SSwitch>& Switches() const { return switches_; }
    const std::map<std::string, SLabel>& Labels() const { return labels_; }
    const std::vector<std::string>& GroupNames() const { return groupNames_; }
    uint32_t Key() const { return key_; }
    int32_t Version() const { return version_; }
    int32_t MainFunction() const { return mainFunction_; }
    int32_t MessageFunction() const { return messageFunction_; }
    int32_t OnJumpFunction() const { return onJumpFunction_; }
    int32_t GameVersion() const { return gameVersion_; }
    int32_t FirstStructureOwner() const { return firstStructureOwner_; }
    int32_t GlobalsOwner() const { return globalsOwner_; }
    CVMFuncList& FuncList() { return funcList_; }
    const CVMFuncList& FuncList() const { return funcList_; }

private:
    bool LoadBody(const char* fileName, const uint8_t* body, size_t size);
    void Apply(SCodeChunk& chunk);
    bool BuildDerivedTables();

    std::vector<uint8_t> code_;
    std::vector<std::string> messages_;
    std::vector<std::string> strings_;
    std::vector<std::string> sourceFiles_;
    std::vector<SFunction> functions_;
    std::vector<SFunction> functionTypes_;
    std::vector<SStructure> structures_;
    std::vector<SHllLibrary> libraries_;
    std::vector<SGlobalVariable> globals_;
    std::vector<SInitialValue> initialValues_;
    std::vector<SOwner> owners_;
    std::vector<SSwitch> switches_;
    std::map<std::string, SLabel> labels_;
    std::vector<std::string> groupNames_;
    std::map<std::string, int32_t, std::less<>> functionByName_;
    std::map<std::string, int32_t, std::less<>> structureByName_;
    std::map<int32_t, int32_t> functionByAddress_;
    std::map<std::string, int32_t, std::less<>> ownerByStructName_;
    uint32_t key_ = 0;
    int32_t version_ = 0;
    int32_t mainFunction_ = -1;
    int32_t messageFunction_ = -1;
    int32_t onJumpFunction_ = -1;
    int32_t gameVersion_ = 100;
    int32_t firstStructureOwner_ = 0;
    int32_t globalsOwner_ = 0;
    CVMFuncList funcList_;
};
