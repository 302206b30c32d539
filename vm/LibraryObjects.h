// The objects that stand for strings, arrays and structures when library functions get
// them, kept per page, and the cache that hands them out.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "IString.h"
#include "IVMArray.h"
#include "IVMStruct.h"

class CByteReader;
class CByteWriter;
class CMemoryFrame;
class CMemoryFrameManager;
class CProgramImage;
class CLibraryObjects;

// What every object knows: its page, and the generation of the page's entry when the
// object was last handed out. A library that keeps an object past its call finds it
// refusing once the entry was freed, instead of reaching whatever the entry holds now.
class CPageObject {
  protected:
    CPageObject(CLibraryObjects& owner, int32_t page) : owner_(owner), page_(page) {}
    // The page while the entry still holds the one handed out and it is of `kind`, else null.
    CMemoryFrame* Page(uint32_t kind) const;
    CMemoryFrameManager& Pages() const;
    const CProgramImage& Image() const;

    CLibraryObjects& owner_;
    const int32_t page_;

  private:
    friend class CLibraryObjects;
    uint32_t generation_ = 0;
};

class CStringWrapper final : public IString, public CPageObject {
  public:
    CStringWrapper(CLibraryObjects& owner, int32_t page) : CPageObject(owner, page) {}
    const char* Get() override;
    void Set(const char* text) override;
};

class CVMArrayWrapper final : public IVMArray2, public CPageObject {
  public:
    CVMArrayWrapper(CLibraryObjects& owner, int32_t page) : CPageObject(owner, page) {}
    int32_t GetElementType() override;
    const char* GetStructName() override;
    int32_t GetNumof() override;
    int32_t GetRank() override;
    void* GetValue(int32_t index) override;
    bool SetValue(int32_t index, const void* value) override;
    bool Alloc(const int32_t* dims, int32_t count) override;
    bool Realloc(const int32_t* dims, int32_t count) override;
    bool Free() override;
    IMemory* Save() override;
    bool Load(const void* data, int32_t size) override;

    // The image of the array, appended to `out`; false after any message of its own.
    bool WriteImage(CByteWriter& out);

  private:
    bool ReadImage(CByteReader& in);
};

class CVMStructWrapper final : public IVMStruct3, public CPageObject {
  public:
    CVMStructWrapper(CLibraryObjects& owner, int32_t page) : CPageObject(owner, page) {}
    const char* GetName() override;
    int32_t GetNumof() override;
    int32_t GetType(int32_t index) override;
    void* GetValue(int32_t index) override;
    bool SetValue(int32_t index, const void* value) override;
    void* GetValueByName(const char* member) override;
    bool SetValueByName(const char* member, const void* value) override;
    int32_t GetIndex(const char* member) override;
    bool Copy(IVMStruct3* source) override;
    IMemory* Save() override;
    bool Load(const void* data, int32_t size) override;

    bool WriteImage(CByteWriter& out);

  private:
    bool ReadImage(CByteReader& in);
};

// One object of each class per page number, made on the first request and kept while
// the machine lives; the entry's reuse is caught by the generation check.
class CLibraryObjects {
  public:
    CLibraryObjects(CMemoryFrameManager& pages, const CProgramImage& image) : pages_(pages), image_(image) {}
    CLibraryObjects(const CLibraryObjects&) = delete;
    CLibraryObjects& operator=(const CLibraryObjects&) = delete;

    // The page's object, or null when the number names no page of that kind.
    CStringWrapper* String(int32_t page);
    CVMArrayWrapper* Array(int32_t page);
    CVMStructWrapper* Struct(int32_t page);

    CMemoryFrameManager& Pages() const { return pages_; }
    const CProgramImage& Image() const { return image_; }

  private:
    struct SPageObjects {
        SPageObjects(CLibraryObjects& owner, int32_t page)
            : string(owner, page), array(owner, page), structure(owner, page) {}
        CStringWrapper string;
        CVMArrayWrapper array;
        CVMStructWrapper structure;
    };
    template <class Object> Object* HandOut(int32_t page, uint32_t kind, Object SPageObjects::*member);

    CMemoryFrameManager& pages_;
    const CProgramImage& image_;
    std::vector<std::unique_ptr<SPageObjects>> byPage_;
};
