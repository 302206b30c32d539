// The checks a resume snapshot passes before the machine takes it: each page as it is read, then the whole.
#pragma once

#include "MemoryFrame.h"
#include "saves/ResumeSnapshot.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CCodeCheck;
class CProgramImage;

// What one saved page and the running code can tell, checked as soon as the page was read
// (its bytes are then still near): owners are functions and structures of the running
// code and type codes fit their page. The page numbers its slots hold are noted with the
// kind each needs, for CheckSnapshot, which knows the whole table.
class CSavedPageCheck {
  public:
    CSavedPageCheck(const CProgramImage& image, std::vector<SPageReference>& references)
        : image_(image), references_(references) {}

    // Inline for string pages, most of a program's pages, whose bytes need no check. Notes
    // in the page whether its slots are counted or hold function values.
    bool Fits(SSavedPage& page) {
        return page.kind == PAGE_KIND_STRING ? page.refCount >= 1 : OtherKindFits(page);
    }
    // After the last page: the list holds exactly the noted numbers.
    void Finish();

  private:
    bool OtherKindFits(SSavedPage& page);
    bool IsFunction(int32_t number) const;
    SPageReference* Room(size_t count);
    void Widen(size_t count);
    void Keep(const SPageReference* end);
    void NotePages(const SSavedPage& page, uint32_t kind);
    bool TypedPageFits(SSavedPage& page);
    bool ArrayPageFits(SSavedPage& page);

    const CProgramImage& image_;
    std::vector<SPageReference>& references_;
    size_t noted_ = 0;
};

// True when the snapshot, whose pages passed CSavedPageCheck, can replace the running
// state without leaving a page, a code position or a call record that the machine cannot
// use: code positions are instructions of the running code; every page a slot, a stack or
// the globals name exists and has the kind the name needs; the four call stacks describe
// one call per local page. Fills the snapshot's frame records.
bool CheckSnapshot(SResumeSnapshot& snapshot, const CProgramImage& image, const CCodeCheck& code);
