// IOBDFileManager and IOBDFile: the OBD archive manager library and its data files.
#pragma once

#include "IMemory.h"

// {4B7121CC-A170-4895-8528-3B0A0E888498}
inline constexpr GUID IID_IOBDFileManager = {
    0x4B7121CC, 0xA170, 0x4895, {0x85, 0x28, 0x3B, 0x0A, 0x0E, 0x88, 0x84, 0x98}};

// A data file linked to its link file. The sprite engine calls only Load and Exists.
class ILinkFile : public IInterface {};

class IOBDFile : public ILinkFile {
  public:
    virtual IMemory* Load(int32_t number) = 0; // slot 2: one reference for the caller, or null
    virtual bool Exists(int32_t number) = 0;   // slot 3
    virtual bool IsOpen() = 0;                 // slot 4
    virtual int32_t GetCount() = 0;            // slot 5
    virtual const int32_t* GetRange() = 0;     // slot 6: two ints
    virtual const char* GetLinkFileName() = 0; // slot 7
    virtual const char* GetDataFileName() = 0; // slot 8
};

class IOBDFileManager : public IInterface {
  public:
    // Data file `index` with one reference for the caller, or null when there is none.
    virtual IOBDFile* GetFile(int32_t index) = 0; // slot 2
};
