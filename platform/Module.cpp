// Shared libraries through the dynamic loader, which is the one process-wide record of
// what is loaded: every deliverable links its own copy of this file.
#include "Module.h"

#include "AsciiCase.h"
#include "Encoding.h"
#include "FilePath.h"

#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <vector>

namespace platform {
namespace {

// A plain buffer: a thread_local with a destructor would keep a library from unloading.
thread_local char lastError[512];

void SetLastError(const char* text) {
    std::strncpy(lastError, text ? text : "", sizeof lastError - 1);
    lastError[sizeof lastError - 1] = '\0';
}

struct LoadedSearch {
    std::string_view fileName; // UTF-8
    std::string path;
};

int MatchLoadedObject(dl_phdr_info* info, size_t, void* data) {
    auto* search = static_cast<LoadedSearch*>(data);
    std::string_view path = info->dlpi_name ? info->dlpi_name : "";
    size_t slash = path.rfind('/');
    std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (base.empty() || !EqualsIgnoringAsciiCase(base, search->fileName)) return 0;
    search->path = path;
    return 1;
}

// Tries `fileName` in each folder that the loader searches for the host program
// (library path, its run path, the system folders), in that order.
ModuleHandle LoadFromProgramSearchPath(const std::string& fileName) {
    ModuleHandle program = dlopen(nullptr, RTLD_NOW);
    if (!program) return nullptr;
    Dl_serinfo size;
    std::vector<std::string> folders;
    if (dlinfo(program, RTLD_DI_SERINFOSIZE, &size) == 0) {
        std::vector<unsigned char> buffer(size.dls_size);
        auto* info = reinterpret_cast<Dl_serinfo*>(buffer.data());
        if (dlinfo(program, RTLD_DI_SERINFOSIZE, info) == 0 && dlinfo(program, RTLD_DI_SERINFO, info) == 0) {
            const Dl_serpath* paths = info->dls_serpath; // dls_cnt entries in the buffer
            for (unsigned i = 0; i < info->dls_cnt; ++i)
                folders.push_back(paths[i].dls_name);
        }
    }
    dlclose(program);
    for (const std::string& folder : folders) {
        std::string path = folder.empty() ? fileName : folder + "/" + fileName;
        if (ModuleHandle module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return module;
    }
    return nullptr;
}

} // namespace

std::string ToModuleFileName(std::string_view name) {
    size_t separator = FindLastSeparator(name);
    size_t baseStart = separator == std::string_view::npos ? 0 : separator + 1;
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot < baseStart) return std::string(name) + ".so";
    if (EqualsIgnoringAsciiCase(name.substr(dot), ".dll")) return std::string(name.substr(0, dot)) + ".so";
    return std::string(name);
}

ModuleHandle LoadModule(std::string_view systemPath) {
    std::string fileName = ToModuleFileName(systemPath);
    if (FindLastSeparator(fileName) != std::string::npos) {
        ModuleHandle module = dlopen(ToHostPath(fileName).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) SetLastError(dlerror());
        return module;
    }
    // A bare name goes to the loader as it is, so that it searches the library path and
    // the run path. The loader takes the run path of the object that calls dlopen: this
    // copy's library, or a sanitizer's interceptor, rather than the host program. So the
    // host program's search folders are tried after that.
    std::string bareName = Cp932ToUtf8(fileName);
    ModuleHandle module = dlopen(bareName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        SetLastError(dlerror());
        module = LoadFromProgramSearchPath(bareName);
    }
    return module;
}

void FreeModule(ModuleHandle module) {
    if (module) dlclose(module);
}

ModuleHandle FindLoadedModule(std::string_view name) {
    size_t separator = FindLastSeparator(name);
    std::string fileName = Cp932ToUtf8(
        ToModuleFileName(separator == std::string_view::npos ? name : name.substr(separator + 1)));
    LoadedSearch search{fileName, {}};
    if (!dl_iterate_phdr(MatchLoadedObject, &search)) return nullptr;
    // RTLD_NOLOAD only hands out the existing handle; dropping the load it counted
    // leaves the library exactly as loaded as before.
    ModuleHandle module = dlopen(search.path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (module) dlclose(module);
    return module;
}

void* FindExport(ModuleHandle module, const char* exportName) {
    if (!module || !exportName) return nullptr;
    void* address = dlsym(module, exportName);
    if (!address) SetLastError(dlerror());
    return address;
}

void KeepLibraryOfAddressLoaded(const void* address) {
    Dl_info info{};
    if (!address || dladdr(address, &info) == 0 || !info.dli_fname) return;
    // The extra load is never dropped; with RTLD_NODELETE the library stays even past it.
    dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

bool IsLoadedExport(const void* address, const char* exportName) {
    Dl_info info{};
    return address && exportName && dladdr(address, &info) != 0 && info.dli_saddr == address && info.dli_sname &&
           std::strcmp(info.dli_sname, exportName) == 0;
}

std::string LastModuleError() {
    return lastError;
}

} // namespace platform
