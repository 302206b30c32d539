// Binding, opening and reading the Flash archive.
#include "FlashArchive.h"

#include "Encoding.h"
#include "HostBroker.h"
#include "IDebugMode.h"
#include "IDrumalIni.h"
#include "IPentarPath.h"
#include "LibraryErrorBox.h"
#include "PathText.h"
#include "WholeFile.h"

namespace {

// Finds the archive and decoder objects, opens the archive whose path is built from the host's
// game folder and code name, and reads single members as decoded bytes. BindFlashArchive must
// succeed in binding before OpenFlashArchive or the archive branch of ReadFlashMember can do
// anything. The host is looked up anew in each call, and Ask fetches its interfaces by identifier.
template <class Interface> Interface* Ask(IMainSystem* host, const GUID& iid) {
    return static_cast<Interface*>(host->GetInterface(&iid));
}

// A host without the debug interface counts as not being in debug mode.
bool IsDebugMode(IMainSystem* host) {
    auto* debugMode = Ask<IDebugMode>(host, IID_IDebugMode);
    return debugMode && debugMode->IsDebugMode();
}

// Frees the buffer's one reference when the reader is done with it.
struct MemoryReference {
    IMemory* memory;
    ~MemoryReference() {
        if (memory) memory->Release();
    }
};

} // namespace

bool BindFlashArchive(FlashArchive& flash) {
    ReleaseFlashArchive(flash);
    // Both results are stored before they are combined, so the decoder is bound even when the
    // archive library is missing.
    const bool archive = flash.archive.Bind("Ambrel.dll", IID_IVRCArchive);
    const bool decoder = flash.decoder.Bind("Tressing.dll", IID_IDecodeMZF);
    return archive && decoder && OpenFlashArchive(flash);
}

bool OpenFlashArchive(FlashArchive& flash) {
    IMainSystem* host = GetMainSystem();
    if (!host || !flash.archive.Get()) return false;
    const bool debugMode = IsDebugMode(host);
    auto* ini = Ask<IDrumalIni2>(host, IID_IDrumalIni2);
    if (!ini) return false;
    const char* codeName = ini->GetCodeName();
    auto* paths = Ask<IPentarPath>(host, IID_IPentarPath);
    if (!paths) return false;
    const char* gameFolder = paths->GetGameFolder();
    // A code name "abc.x" in "C:\Game\" gives "C:\Game\abcMZF.vrc"; a null folder or name counts
    // as empty text.
    const std::string path =
        std::string(gameFolder ? gameFolder : "") + StripExtension(codeName ? codeName : "") + "MZF.vrc";
    // Only an archive that did open is asked whether it was rebuilt, and the warning does not
    // change the result.
    if (flash.archive.Get()->Open(path.c_str()) && !flash.archive.Get()->IsRebuilt() && !debugMode)
        LibraryErrorBox("%s%s",
                        platform::SystemText("アーカイブファイルがリビルドされていません。\n"
                                             "リビルドで書き出したデータを使ってください。\n"),
                        path.c_str());
    return true;
}

void ReleaseFlashArchive(FlashArchive& flash) {
    flash.archive.Release();
    flash.decoder.Release();
}

bool ReadFlashMember(FlashArchive& flash, std::vector<uint8_t>& out, const std::string& name) {
    IMainSystem* host = GetMainSystem();
    if (!host) return false;
    const bool debugMode = IsDebugMode(host);
    out.clear();
    if (debugMode) {
        std::string loose;
        // An empty or unreadable loose file leaves `out` empty, which sends the search on to the
        // archive.
        if (ReadWholeFile(name, loose)) out.assign(loose.begin(), loose.end());
    }
    if (out.empty() && flash.archive.Get() && flash.decoder.Get()) {
        const MemoryReference data{flash.archive.Get()->LoadByName(name.c_str())};
        if (data.memory && data.memory->GetSize() > 0) {
            const MemoryReference decoded{
                flash.decoder.Get()->Decode(data.memory->GetBuffer(), int32_t(data.memory->GetSize()))};
            if (!decoded.memory) return false;
            const uint8_t* bytes = decoded.memory->GetBuffer();
            const int32_t size = decoded.memory->GetSize();
            // The bytes are copied because both memory objects are released when their scopes end,
            // the decoded one first.
            if (bytes && size > 0) out.assign(bytes, bytes + size);
        }
    }
    return !out.empty();
}
