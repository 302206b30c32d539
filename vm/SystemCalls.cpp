// CALLSYS: the system calls, selected by the number that follows the opcode.
#include "Instructions.h"
#include "PomelVM.h"

#include "Clock.h"
#include "Encoding.h"
#include "File.h"
#include "FilePath.h"
#include "GlobalResume.h"
#include "IDrumalIni.h"
#include "IMainSystem.h"
#include "IOpenWeb.h"
#include "IPentarPath.h"
#include "IReset.h"
#include "IShutdown.h"
#include "ITimer.h"
#include "IWinMsg.h"
#include "LibraryErrorBox.h"
#include "LockKeys.h"
#include "MessageBox.h"
#include "PathText.h"
#include "Process.h"
#include "SystemCallNames.h"
#include "TypeCodes.h"
#include "saves/ResumeSave.h"

#include <string>

namespace {

using SystemCall = bool (*)(CPomelVM& vm, const char* name);

// <user folder><SaveFolder>: no separator between them, none at the end.
std::string SaveFolder(CPomelVM& vm) {
    // A missing interface or a null folder adds nothing to the path, so with neither part
    // available the result is an empty string.
    const char* userFolder = vm.PentarPath() ? vm.PentarPath()->GetUserFolder() : nullptr;
    const char* saveFolder = vm.Ini() ? vm.Ini()->GetSaveFolder() : nullptr;
    std::string folder = userFolder ? userFolder : "";
    if (saveFolder) folder += saveFolder;
    return folder;
}

// GlobalLoad, GroupLoad and ResumeLoad use SaveFolder instead, so a load does not create the
// folder.
std::string CreateSaveFolder(CPomelVM& vm) {
    std::string folder = SaveFolder(vm);
    if (!platform::IsDirectory(folder)) platform::CreateOneDirectory(folder);
    return folder;
}

// <save folder>\<name>; false for a name that would leave the folder.
bool SavePath(const std::string& folder, const std::string& name, std::string& path) {
    path = folder;
    // The path is meant for use only when this returns true. GlobalLoad builds its own text for
    // the error message after a refusal.
    return AppendPathInside(path, name);
}

// The name serves only the error message. On success the number of the new page is on the stack as
// the call's result.
bool PushNewString(CPomelVM& vm, const std::string& text, const char* name) {
    int32_t page = -1;
    if (!vm.Pages().CreateStringPage(text, page))
        return vm.FatalError("文字列フレームの生成に失敗：命令コード【 %s 】", name);
    return vm.Push(page);
}

// The kept-string form: the page is read in place and pushed back.
const CMemoryFrame* PopKeptString(CPomelVM& vm, const char* name, int32_t& page) {
    // Null means either that the stack gave no value or that the page does not exist. The caller
    // has to push the page number back itself once it is done with the text.
    if (!vm.Pop(page)) return nullptr;
    const CMemoryFrame* frame = vm.Pages().GetPage(page);
    if (!frame) vm.FatalError("ページフレームの取得に失敗１:%d：命令コード【 %s 】", page, name);
    return frame;
}

bool ShowBox(CPomelVM& vm, const std::string& text, platform::MessageBoxButtons buttons) {
    platform::MessageBoxRequest request;
    request.owner = vm.OwnerWindow();
    // The caption is held in a local, so its characters stay valid until the box has been closed.
    const std::string caption = vm.GetGameNameString();
    request.caption = caption;
    request.text = text;
    request.buttons = buttons;
    // Any answer other than OK gives false, so closing the box in another way counts as a refusal.
    return platform::ShowMessageBox(request) == platform::MessageBoxAnswer::Ok;
}

// FindFirstFile semantics: a file or a folder, wildcards allowed in the last part.
bool PathExists(const std::string& path) {
    platform::FolderSearch search;
    std::string name;
    // With a wildcard the first match is enough. The name that was found is not needed.
    return search.First(path, name);
}

bool Exit(CPomelVM& vm, const char*) {
    int32_t exitCode;
    // The exit code is popped before Release, while the machine's stack is still untouched.
    if (!vm.Pop(exitCode)) return false;
    vm.Release();
    // The shutdown interface is optional. Without it the machine still stops, because execution is
    // made inactive in either case.
    if (vm.Shutdown()) vm.Shutdown()->Shutdown();
    vm.SetExecutionActive(false);
    vm.PeekLock().Clear();
    return true;
}

bool LockPeek(CPomelVM& vm, const char*) {
    // The lock's own return value becomes the result of the call. Exit and Reset clear the lock,
    // whatever calls came before.
    return vm.Push(vm.PeekLock().Lock());
}

bool UnlockPeek(CPomelVM& vm, const char*) {
    return vm.Push(vm.PeekLock().Unlock());
}

bool Reset(CPomelVM& vm, const char*) {
    // The machine stops running and drops its peek lock before the host is told to reset. Without
    // a reset interface only these first two steps happen.
    vm.SetRunning(false);
    vm.PeekLock().Clear();
    if (vm.Reset()) vm.Reset()->Reset();
    return true;
}

bool Output(CPomelVM& vm, const char* name) {
    int32_t page;
    if (!vm.Pop(page)) return false;
    // Outside debug mode the page is not even looked up, so the number passes through unchecked
    // and comes back as the result.
    if (vm.IsDebugMode()) {
        const CMemoryFrame* text = vm.Pages().GetPage(page);
        if (!text) return vm.FatalError("ページフレームの取得に失敗１:%d：命令コード【 %s 】", page, name);
        vm.OutputToIDE(text->GetText().c_str());
    }
    return vm.Push(page);
}

bool MsgBox(CPomelVM& vm, const char* name) {
    int32_t page;
    const CMemoryFrame* text = PopKeptString(vm, name, page);
    if (!text) return false;
    // The answer is not needed with a single button. The result of the call is the same string
    // page that came in.
    ShowBox(vm, text->GetText(), platform::MessageBoxButtons::Ok);
    return vm.Push(page);
}

bool ExistFile(CPomelVM& vm, const char* name) {
    std::string path;
    return vm.PopStringArgument(name, path) && vm.Push(PathExists(path) ? 1 : 0);
}

bool OpenWeb(CPomelVM& vm, const char* name) {
    std::string url;
    if (!vm.PopStringArgument(name, url)) return false;
    // The interface is requested from the host on each call. A missing host or interface makes the
    // call do nothing, and the program continues.
    if (auto* opener = static_cast<IOpenWeb*>(vm.Host() ? vm.Host()->GetInterface(&IID_IOpenWeb) : nullptr))
        opener->OpenWeb(url.c_str());
    return true;
}

bool GetSaveFolderName(CPomelVM& vm, const char* name) {
    return PushNewString(vm, CreateSaveFolder(vm), name);
}

bool GetTime(CPomelVM& vm, const char*) {
    // The host's timer takes precedence, and the platform clock is used only when there is none.
    const uint32_t now = vm.Timer() ? vm.Timer()->Get() : platform::GetMilliseconds();
    // The unsigned count is pushed as a signed number: 2147483647 milliseconds stays positive, and
    // the next one, 2147483648, appears as -2147483648.
    return vm.Push(static_cast<int32_t>(now));
}

bool GetGameName(CPomelVM& vm, const char* name) {
    return PushNewString(vm, vm.GetGameNameString(), name);
}

bool Error(CPomelVM& vm, const char* name) {
    int32_t page;
    const CMemoryFrame* text = PopKeptString(vm, name, page);
    if (!text) return false;
    // Showing the error does not fail the instruction: the string page is pushed back and the
    // program goes on.
    vm.ShowErrorMsgBox(text->GetText());
    return vm.Push(page);
}

bool ExistSaveFile(CPomelVM& vm, const char* name) {
    std::string save;
    // The folder is only named here, not created; asking about a save leaves the disk as it was.
    return vm.PopStringArgument(name, save) && vm.Push(vm.SaveStore().Exists(save, SaveFolder(vm)) ? 1 : 0);
}

bool IsDebugMode(CPomelVM& vm, const char*) {
    return vm.Push(vm.IsDebugMode() ? 1 : 0);
}

bool MsgBoxOkCancel(CPomelVM& vm, const char* name) {
    std::string text;
    return vm.PopStringArgument(name, text) &&
           vm.Push(ShowBox(vm, text, platform::MessageBoxButtons::OkCancel) ? 1 : 0);
}

bool GetFuncStackName(CPomelVM& vm, const char* name) {
    int32_t depth;
    if (!vm.Pop(depth)) return false;
    return PushNewString(vm, vm.GetStackFunctionName(depth), name);
}

// Scroll Lock toggled on starts a measurement of the calls, toggled off ends it: the
// report goes into the save folder, made first when no save has made it yet, and is
// opened on the desktop. Without the configuration there is no save folder to write to.
void SwitchProfiler(CPomelVM& vm) {
    const bool toggled = platform::IsScrollLockToggled();
    // Only a difference between the key and the profiler's state has an effect. While they agree,
    // which is the usual case on repeated calls, neither branch runs.
    if (!vm.Profiling() && toggled) {
        vm.StartProfiling();
    } else if (vm.Profiling() && !toggled) {
        if (!vm.Ini()) {
            // A null path ends the measurement without naming a report file.
            vm.StopProfiling(nullptr);
            return;
        }
        const std::string path = CreateSaveFolder(vm) + "\\CallFuncProfile.txt";
        // The report is opened only when StopProfiling returns true for it.
        if (vm.StopProfiling(path.c_str())) platform::OpenWithDesktop(platform::ToHostPath(path), "");
    }
}

bool Peek(CPomelVM& vm, const char*) {
    // A host without a message interface is treated like a pump that reports the end. Both set the
    // quit state and return true, because quitting is not an instruction error.
    if (!vm.WinMsg() || !vm.WinMsg()->PumpMessages()) {
        vm.SetRunState(RUN_STATE_QUIT);
        return true;
    }
    // The key is polled here, so a measurement starts or ends only when the program calls
    // system.Peek, and only in debug mode.
    if (vm.IsDebugMode()) SwitchProfiler(vm);
    return true;
}

bool Sleep(CPomelVM& vm, const char*) {
    int32_t milliseconds;
    if (!vm.Pop(milliseconds)) return false;
    // A negative time is dropped, because the unsigned conversion would turn -1 into 4294967295
    // milliseconds.
    if (milliseconds >= 0) platform::SleepMilliseconds(static_cast<uint32_t>(milliseconds));
    return true;
}

bool DeleteSaveFile(CPomelVM& vm, const char* name) {
    std::string save;
    return vm.PopStringArgument(name, save) && vm.Push(vm.SaveStore().Delete(save, SaveFolder(vm)) ? 1 : 0);
}

bool ExistFunc(CPomelVM& vm, const char* name) {
    std::string function;
    // The name is looked up in the image's function list, where -1 means that no function has it.
    return vm.PopStringArgument(name, function) &&
           vm.Push(vm.Image().FuncList().GetIndex(function.c_str()) != -1 ? 1 : 0);
}

bool CopySaveFile(CPomelVM& vm, const char* name) {
    std::string source, destination;
    // The source name lies on top of the stack and the destination below it. The store takes them
    // the other way round, destination first.
    if (!vm.PopStringArgument(name, source) || !vm.PopStringArgument(name, destination)) return false;
    return vm.Push(vm.SaveStore().Copy(SaveFolder(vm), destination, source) ? 1 : 0);
}

// The int result that the group calls write through their reference.
bool WriteReferencedInt(CPomelVM& vm, const char* name, int32_t page, int32_t index, int32_t value) {
    // When the slot cannot be written the error ends the instruction, so the callers push no
    // result after it.
    if (vm.Pages().SetSlot(page, index, value)) return true;
    return vm.InstructionError(name, "Page = %d, Index = %dへの値書き込みに失敗しました", page, index);
}

bool GlobalSave(CPomelVM& vm, const char* name) {
    std::string file, key;
    // The file name is on top of the stack and the key is below it. The other save calls also pop
    // these two in this order.
    if (!vm.PopStringArgument(name, file) || !vm.PopStringArgument(name, key)) return false;
    const std::string folder = CreateSaveFolder(vm);
    // The counters are reset before the globals are saved. A failure here is an instruction error,
    // not a result of 0.
    if (!vm.Pages().ResetReferences()) return vm.InstructionError(name, "参照カウンタの全クリアに失敗しました");
    CGlobalResume save(vm.Image(), vm.Pages(), vm.Compression());
    std::string path;
    int32_t count;
    // A refused file name and a failed save both give the program 0. The count is not passed on
    // here; GroupSave is the call that returns it.
    return vm.Push(SavePath(folder, file, path) && save.Save(path.c_str(), key, count) ? 1 : 0);
}

// A load that fails stops the machine: the program cannot go on with globals it did not get.
bool GlobalLoad(CPomelVM& vm, const char* name) {
    std::string file, key;
    if (!vm.PopStringArgument(name, file) || !vm.PopStringArgument(name, key)) return false;
    if (!vm.Pages().ResetReferences()) return vm.InstructionError(name, "参照カウンタの全クリアに失敗しました");
    CGlobalResume load(vm.Image(), vm.Pages(), vm.Compression());
    std::string path;
    int32_t count;
    if (!SavePath(SaveFolder(vm), file, path)) {
        // A name that would leave the folder is never loaded. The path is joined here only so that
        // the message below can show it.
        path = SaveFolder(vm) + "\\" + file;
    } else if (load.Load(key, path.c_str(), count)) {
        return vm.Push(1);
    }
    return vm.FatalError("セーブデータ【 %s 】のロードに失敗しました\nシステムを停止します", path.c_str());
}

bool GroupSave(CPomelVM& vm, const char* name) {
    int32_t index, page;
    std::string group, file, key;
    // From the top down the stack holds the reference as index and page, then the group, the file
    // and the key.
    if (!vm.Pop(index, page) || !vm.PopStringArgument(name, group) || !vm.PopStringArgument(name, file) ||
        !vm.PopStringArgument(name, key))
        return false;
    // An empty group is answered with a count of 0 and a result of 0 before the save folder is
    // created or a file is touched.
    if (group.empty()) return WriteReferencedInt(vm, name, page, index, 0) && vm.Push(0);
    const std::string folder = CreateSaveFolder(vm);
    CGlobalResume save(vm.Image(), vm.Pages(), vm.Compression());
    save.SetGroup(group);
    std::string path;
    // The count starts at 0 because Save does not run when the file name is refused, and the value
    // is written to the program's variable even then.
    int32_t count = 0;
    const bool written = SavePath(folder, file, path) && save.Save(path.c_str(), key, count);
    // The program gets two results: the count through its reference, and 1 or 0 on the stack. The
    // second is pushed only when the first could be written.
    return WriteReferencedInt(vm, name, page, index, count) && vm.Push(written ? 1 : 0);
}

// A failed group load is only its result: the program goes on with the globals it has.
bool GroupLoad(CPomelVM& vm, const char* name) {
    int32_t index, page;
    std::string group, file, key;
    if (!vm.Pop(index, page) || !vm.PopStringArgument(name, group) || !vm.PopStringArgument(name, file) ||
        !vm.PopStringArgument(name, key))
        return false;
    CGlobalResume load(vm.Image(), vm.Pages(), vm.Compression());
    load.SetGroup(group);
    std::string path;
    // As in GroupSave, a refused file name skips the load and leaves this 0 for the program's
    // variable.
    int32_t count = 0;
    const bool loaded = SavePath(SaveFolder(vm), file, path) && load.Load(key, path.c_str(), count);
    return WriteReferencedInt(vm, name, page, index, count) && vm.Push(loaded ? 1 : 0);
}

// The write into the int that system.ResumeSave's caller passed by reference.
bool StoreResumeSlot(int32_t index, CPomelVM& vm, int32_t page, int32_t value) {
    CMemoryFrame* frame = vm.Pages().GetPage(page);
    // The page is looked up only now, after the snapshot was made, so a reference to a page that
    // does not exist is reported here.
    if (!frame)
        return vm.InstructionError("system.ResumeSave", "ページが存在しません (Page : %d, Index : %d)", page, index);
    if (!frame->HasSlot(index))
        return vm.InstructionError("system.ResumeSave",
                                   "変数設定エラー\nData(Page : %d, Index : %d) = %d\nPageの最大インデックス = %d", page,
                                   index, value, frame->SlotCount());
    frame->Slots()[index] = value;
    return true;
}

// A snapshot holds the calls that bytecode made. A constructor, destructor or comparator
// running inside an instruction has native code as its caller, which a snapshot can
// neither hold nor replace: saving or loading there is refused.
bool RefusedInNestedCall(CPomelVM& vm) {
    // True means that the call is refused and the user has already been told. Both callers test
    // this first, so no snapshot is written or read in that case.
    if (!vm.InNestedCall()) return false;
    LibraryErrorBox("%s", platform::SystemText("コンストラクタ・デストラクタ・比較関数の実行中はレジュームセーブとロードができません"));
    return true;
}

bool ResumeSave(CPomelVM& vm, const char* name) {
    int32_t index, page;
    std::string file, key;
    // The reference to the result variable is on top as index and page, with the file name and the
    // key below it.
    if (!vm.Pop(index, page) || !vm.PopStringArgument(name, file) || !vm.PopStringArgument(name, key)) return false;
    const std::string folder = CreateSaveFolder(vm);
    // The snapshot is taken before the result exists: a load of it continues here with 0.
    const bool written = !RefusedInNestedCall(vm) && WriteResume(folder, file, vm, key, vm.SaveStore());
    // The variable receives whether the snapshot was written, and the pushed 1 tells the program
    // that it is coming from the save itself. A program that continues from the snapshot finds 0
    // there, pushed by ResumeLoad.
    return StoreResumeSlot(index, vm, page, written ? 1 : 0) && vm.Push(1);
}

bool ResumeLoad(CPomelVM& vm, const char* name) {
    std::string file, key;
    if (!vm.PopStringArgument(name, file) || !vm.PopStringArgument(name, key)) return false;
    SResumeLoadInfo info;
    // When this succeeds the machine is already in the saved state, so the push that follows lands
    // on the restored stack as the result of the earlier ResumeSave.
    if (!RefusedInNestedCall(vm) && ReadResume(file, vm, info, SaveFolder(vm), key, vm.SaveStore()))
        return vm.Push(0);
    // The program is as it was before the call: a changed function lets it go on.
    if (info.crcMismatch) {
        if (vm.IsDebugMode())
            vm.Warning("セーブファイル【 %s 】\nの【 %s 】関数CRCが一致していないのでロードできません", file.c_str(),
                       info.detail.c_str());
        else
            vm.Warning("セーブファイル【 %s 】\nの関数CRCが一致していないのでロードできません", file.c_str());
        // Nothing is pushed on this path, since the 0 above belongs to the restored ResumeSave and
        // not to this call.
        return true;
    }
    return vm.FatalError("セーブファイル【 %s 】のロードに失敗しました\nプログラムを停止します", file.c_str());
}

bool ResumeWriteComment(CPomelVM& vm, const char* name) {
    int32_t array;
    std::string file, key;
    if (!vm.Pop(array) || !vm.PopStringArgument(name, file) || !vm.PopStringArgument(name, key)) return false;
    const CMemoryFrame* list = vm.Pages().GetPage(array);
    if (!list || list->kind != PAGE_KIND_ARRAY) return vm.FatalError("system.ResumeWriteCommentに失敗しました");
    std::vector<std::string> comments;
    // All elements are checked and copied before the folder is created or the file is written. A
    // wrong element therefore stops the call with the save file still unchanged.
    for (int32_t index = 0; index < list->GetArrayCount(); ++index) {
        const CMemoryFrame* text = vm.Pages().GetPage(list->Slots()[index]);
        if (!text || text->kind != PAGE_KIND_STRING) return vm.FatalError("system.ResumeWriteCommentに失敗しました");
        comments.push_back(text->GetText());
    }
    const std::string folder = CreateSaveFolder(vm);
    return vm.Push(WriteResumeComments(folder, file, key, comments, vm.SaveStore()) ? 1 : 0);
}

bool ResumeReadComment(CPomelVM& vm, const char* name) {
    int32_t array;
    std::string file, key;
    if (!vm.Pop(array) || !vm.PopStringArgument(name, file) || !vm.PopStringArgument(name, key)) return false;
    CMemoryFrameManager& pages = vm.Pages();
    const CMemoryFrame* list = pages.GetPage(array);
    // The elements receive texts: only an array of strings has string pages for them.
    if (!list || list->kind != PAGE_KIND_ARRAY || vmtype::ElementOf(list->Details().arrayCode) != VMT_STRING)
        return vm.FatalError("system.ResumeReadCommentに失敗しました");
    const std::string folder = CreateSaveFolder(vm);
    std::vector<std::string> comments;
    // The texts go into a local list first, so the program's array is not touched while the file
    // is being read.
    const bool read = ReadResumeComments(key, vm.SaveStore(), folder, file, comments);
    // The old elements are freed whether or not the read succeeded. After a failed read, or one
    // without comments, the program is left with an unallocated array.
    if (!pages.FreeArrayPage(array)) return vm.FatalError("system.ResumeReadCommentに失敗しました");
    if (read && !comments.empty()) {
        const int32_t count = static_cast<int32_t>(comments.size());
        // The array gets one dimension with one element for each comment: three comments give the
        // indexes 0 to 2.
        if (!pages.AllocArray(array, std::span<const int32_t>(&count, 1), false))
            return vm.FatalError("system.ResumeReadCommentに失敗しました");
        for (int32_t index = 0; index < count; ++index) {
            // The array page is looked up again on each pass, so no pointer obtained before the
            // allocation is used.
            CMemoryFrame* text = pages.GetPage(pages.GetPage(array)->Slots()[index]);
            if (!text || !text->SetText(comments[index])) return vm.FatalError("system.ResumeReadCommentに失敗しました");
        }
    }
    // The result tells whether the read succeeded, not whether there was text: a file without
    // comments gives 1 and an empty array.
    return vm.Push(read ? 1 : 0);
}

// One row of the call table. Op_CALLSYS looks at both fields before it runs the handler, so a
// handler marked as needing the configuration can rely on it.
struct SSystemCallEntry {
    SystemCall run; // null: comes with the save formats, unknown until then
    bool needsIni;  // the configuration check comes first
};

// Indexed by the call number.
constexpr SSystemCallEntry kSystemCalls[] = {
    {Exit, false}, // 0 system.Exit
    {GlobalSave, true}, // 1 system.GlobalSave
    {GlobalLoad, true}, // 2 system.GlobalLoad
    {LockPeek, false}, // 3 system.LockPeek
    {UnlockPeek, false}, // 4 system.UnlockPeek
    {Reset, false}, // 5 system.Reset
    {Output, false}, // 6 system.Output
    {MsgBox, false}, // 7 system.MsgBox
    {ResumeSave, true}, // 8 system.ResumeSave
    {ResumeLoad, true}, // 9 system.ResumeLoad
    {ExistFile, false}, // 10 system.ExistFile
    {OpenWeb, false}, // 11 system.OpenWeb
    {GetSaveFolderName, true}, // 12 system.GetSaveFolderName
    {GetTime, false}, // 13 system.GetTime
    {GetGameName, true}, // 14 system.GetGameName
    {Error, false}, // 15 system.Error
    {ExistSaveFile, true}, // 16 system.ExistSaveFile
    {IsDebugMode, false}, // 17 system.IsDebugMode
    {MsgBoxOkCancel, false}, // 18 system.MsgBoxOkCancel
    {GetFuncStackName, false}, // 19 system.GetFuncStackName
    {Peek, false}, // 20 system.Peek
    {Sleep, false}, // 21 system.Sleep
    {ResumeWriteComment, false}, // 22 system.ResumeWriteComment
    {ResumeReadComment, false}, // 23 system.ResumeReadComment
    {GroupSave, false}, // 24 system.GroupSave
    {GroupLoad, false}, // 25 system.GroupLoad
    {DeleteSaveFile, true}, // 26 system.DeleteSaveFile
    {ExistFunc, true}, // 27 system.ExistFunc
    {CopySaveFile, true}, // 28 system.CopySaveFile
};
// With equal sizes a single range check in Op_CALLSYS covers both this table and the name table.
// The order of the rows is not checked, so a new call has to take the same position in both.
static_assert(std::size(kSystemCalls) == kSystemCallCount, "one entry per system call");

} // namespace

bool Op_CALLSYS(CPomelVM& vm) {
    const int32_t number = vm.ReadOperand();
    // The unsigned comparison rejects negative numbers along with those that are too large: -1
    // becomes 4294967295, which is not below 29.
    const SSystemCallEntry* entry =
        static_cast<uint32_t>(number) < kSystemCallCount ? &kSystemCalls[number] : nullptr;
    if (!entry || !entry->run) return vm.FatalError("【 CALLSYS 】\n番号%dは実装されてません", number);
    // This check comes before the handler runs, so the call's arguments are still on the stack
    // when it fails.
    if (entry->needsIni && !vm.Ini()) return vm.FatalError("IDrumalIni2インターフェイスがNULLです");
    // The handler pops its own arguments and pushes its own result. Its return value becomes that
    // of the instruction.
    return entry->run(vm, kSystemCallNames[number]);
}
