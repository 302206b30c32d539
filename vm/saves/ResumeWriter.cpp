// The resume snapshot writer: the whole running program in the version 7 layout.
#include "saves/ResumeSave.h"

#include "ByteWriter.h"
#include "Encoding.h"
#include "LibraryErrorBox.h"
#include "PomelVM.h"
#include "saves/CodePosition.h"
#include "saves/ResumeHeader.h"

#include <bit>

namespace {

// AppendCells and AppendPage copy whole int32 arrays as raw bytes, while the load reads those
// cells as little-endian words, so a big-endian host would save them with their bytes reversed.
static_assert(std::endian::native == std::endian::little, "cells and type codes are stored as they lie in memory");

// The count is in cells, not bytes: three cells give the number 3 and then 12 bytes, an empty list
// just the number 0.
bool AppendCells(CByteWriter& writer, const int32_t* cells, size_t count) {
    return writer.AppendInt32(static_cast<int32_t>(count)) &&
           writer.AppendBytes(static_cast<int32_t>(count * 4), cells);
}

// A name from the code file, or the empty string when the number names nothing.
std::string_view FunctionName(const CProgramImage& image, int32_t number) {
    const SFunction* function = image.GetFunction(number);
    return function ? std::string_view(function->name) : std::string_view();
}

std::string_view StructureName(const CProgramImage& image, int32_t number) {
    const SStructure* structure = image.GetStructure(number);
    return structure ? std::string_view(structure->name) : std::string_view();
}

// An empty table entry is saved as a lone -1 where a kind would stand. Other pages give kind,
// reference count, the fields of their kind, type codes if typed, then byte count and data. Owners
// go out as names, since the load looks them up again in the code running then.
bool AppendPage(CByteWriter& writer, const CProgramImage& image, const CMemoryFrame* page) {
    if (!page) return writer.AppendInt32(-1);
    if (!writer.AppendInt32(static_cast<int32_t>(page->kind)) || !writer.AppendInt32(page->refCount)) return false;
    bool typed = true;
    switch (page->kind) {
    case PAGE_KIND_GLOBAL:
        if (!writer.AppendInt32(-1)) return false;
        break;
    case PAGE_KIND_LOCAL:
        if (!AppendResumeString(writer, FunctionName(image, page->owner))) return false;
        break;
    case PAGE_KIND_STRING:
        typed = false;
        if (!writer.AppendInt32(page->temporary ? 1 : 0)) return false;
        break;
    case PAGE_KIND_ARRAY:
        typed = false;
        if (!writer.AppendInt32(page->dimensionLevel) || !writer.AppendInt32(page->Details().arrayCode) ||
            !AppendResumeString(writer, StructureName(image, page->Details().elementStruct)) ||
            !writer.AppendInt32(page->Details().rank) || !writer.AppendInt32(page->allocated ? 1 : 0))
            return false;
        break;
    case PAGE_KIND_STRUCT:
        // Structure owners are numbered from FirstStructureOwner: if that were 100, owner 103
        // would be structure 3.
        if (!AppendResumeString(writer, FunctionName(image, page->Details().constructor)) ||
            !AppendResumeString(writer, FunctionName(image, page->Details().destructor)) ||
            !writer.AppendInt32(page->destructorRun ? 1 : 0) ||
            !AppendResumeString(writer, StructureName(image, page->owner - image.FirstStructureOwner())))
            return false;
        break;
    default:
        return false;
    }
    // The codes must come right before the byte count, because SSavedPage::Types steps back from
    // the data to find them: 4 bytes for the count and 4 per code, so 16 for three codes.
    if (typed && !AppendCells(writer, page->types.begin(), page->types.size())) return false;
    return writer.AppendInt32(static_cast<int32_t>(page->Size())) &&
           writer.AppendBytes(static_cast<int32_t>(page->Size()), page->Bytes());
}

bool AppendMachine(CByteWriter& writer, CPomelVM& vm) {
    const CProgramImage& image = vm.Image();
    if (!WriteCodePosition(writer, image, vm.CodeOffset()))
        return LibraryErrorBox("%s", platform::SystemText("ＩＰ変換に失敗しました"));
    const std::span<const int32_t> cells = vm.OperandCells();
    const SCallStackViews stacks = vm.CallStackViews();
    if (!writer.AppendInt32(0) || !AppendCells(writer, cells.data(), cells.size()) ||
        !stacks.localPages.Write(writer) || !stacks.callKinds.Write(writer) || !stacks.methodObjects.Write(writer) ||
        !writer.AppendInt32(stacks.returns.Count()))
        return false;
    // Return offsets go through WriteCodePosition one by one, unlike the other three stacks, which
    // write themselves whole.
    for (int32_t index = 0; index < stacks.returns.Count(); ++index)
        if (!WriteCodePosition(writer, image, stacks.returns[index])) return false;
    CMemoryFrameManager& pages = vm.Pages();
    if (!writer.AppendInt32(pages.GetGlobalPageNumber()) || !writer.AppendInt32(0) || !writer.AppendInt32(0) ||
        !writer.AppendInt32(pages.TableSize()))
        return false;
    // Empty entries are written too: slots and stacks refer to pages by number, so each page must
    // keep its place in the table.
    for (int32_t number = 0; number < pages.TableSize(); ++number)
        if (!AppendPage(writer, image, pages.GetPage(number))) return false;
    // Function values in slots are saved as plain numbers. This list, in number order, lets a load
    // turn a saved 5 into the current number of the function named at index 5, or 0 if it is gone.
    if (!writer.AppendInt32(static_cast<int32_t>(image.Functions().size()))) return false;
    for (const SFunction& function : image.Functions())
        if (!AppendResumeString(writer, function.name)) return false;
    return true;
}

} // namespace

bool WriteResume(std::string_view folder, std::string_view fileName, CPomelVM& vm, std::string_view key,
                 CSaveStore& store) {
    // Rewriting a snapshot keeps the comments the game gave it.
    std::vector<std::string> comments;
    // This must precede the write, which replaces the file the comments come from.
    ReadResumeComments(key, store, folder, fileName, comments);
    CByteWriter writer;
    // The store is reached only after the whole snapshot is built in memory, so a page that fails
    // to append leaves the earlier save untouched.
    return AppendResumeHeader(writer, key, comments) && AppendMachine(writer, vm) &&
           store.Write(fileName, folder, writer, true);
}
