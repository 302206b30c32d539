// The offscreen context. With SDL's video running (a desktop) it is an SDL context on a hidden
// window of its own: SDL then knows which context is current and gives the window renderer's
// back whenever that draws, on the same thread. Headless it is EGL on Mesa's surfaceless
// platform (or the default display), current without a surface where EGL allows, else with a
// small pbuffer.
#include "GlContext.h"

#include "GlFunctions.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace cinderfall {

GlFunctions gl;

namespace {

bool HasExtension(const char* list, const char* name) {
    if (!list) return false;
    const size_t length = std::strlen(name);
    for (const char* at = std::strstr(list, name); at; at = std::strstr(at + length, name)) {
        const bool startsWord = at == list || at[-1] == ' ';
        const bool endsWord = at[length] == ' ' || at[length] == '\0';
        if (startsWord && endsWord) return true;
    }
    return false;
}

std::set<std::string> LoadedObjects() {
    std::set<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            if (info->dlpi_name && *info->dlpi_name) static_cast<std::set<std::string>*>(data)->insert(info->dlpi_name);
            return 0;
        },
        &names);
    return names;
}

// EGL and the driver libraries it loads stay for the life of the process, and so does the
// context: GL drivers run threads of their own and do not survive being unloaded and loaded
// again, which would happen each time this library is.
void KeepLoaded(const std::string& name) {
    if (void* handle = dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(handle);
}

// SDL's video draws on a screen (not its dummy or offscreen driver).
bool SdlVideoOnScreen() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
}

class Context {
  public:
    ~Context() {
        if (sdlContext_ && SDL_WasInit(SDL_INIT_VIDEO)) {
            SDL_GL_DeleteContext(sdlContext_);
            SDL_DestroyWindow(sdlWindow_);
        }
        // An EGL context is kept (see KeepLoaded); it is only released from this thread.
        if (eglContext_ != EGL_NO_CONTEXT) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }

    bool Acquire() {
        if (!tried_) {
            tried_ = true;
            made_ = Make();
        }
        if (!made_) return false;
        if (sdlContext_) return SDL_GL_GetCurrentContext() == sdlContext_ || SDL_GL_MakeCurrent(sdlWindow_, sdlContext_) == 0;
        return eglGetCurrentContext() == eglContext_ || eglMakeCurrent(display_, surface_, surface_, eglContext_);
    }

    const GlLimits& Limits() const { return limits_; }

  private:
    bool Make() {
        const char* unavailable = std::getenv("ORBISK_GPU_UNAVAILABLE");
        if (unavailable && std::strcmp(unavailable, "1") == 0) return false;
        if (SdlVideoOnScreen()) return MakeSdl();
        return MakeEgl();
    }

    bool MakeSdl() {
        // The attributes are SDL's globals: the window renderer's own context must not get them.
        int major = 0, minor = 0, profile = 0;
        SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
        SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &minor);
        SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
        SDL_GLContext previous = SDL_GL_GetCurrentContext();
        SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
        sdlWindow_ = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        if (sdlWindow_) {
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
            sdlContext_ = SDL_GL_CreateContext(sdlWindow_);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile);
        }
        if (!sdlContext_) {
            if (sdlWindow_) SDL_DestroyWindow(sdlWindow_);
            sdlWindow_ = nullptr;
            if (previous) SDL_GL_MakeCurrent(previousWindow, previous);
            return false;
        }
        return LoadFunctions([](const char* name) { return SDL_GL_GetProcAddress(name); });
    }

    bool MakeEgl() {
        const std::set<std::string> before = LoadedObjects();
        const bool made = MakeEglContext();
        KeepLoaded("libEGL.so.1");
        for (const std::string& name : LoadedObjects())
            if (!before.count(name)) KeepLoaded(name);
        return made;
    }

    bool MakeEglContext() {
        if (!OpenDisplay() || !eglBindAPI(EGL_OPENGL_API)) return false;
        const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                           EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        if (!eglChooseConfig(display_, configAttributes, &config, 1, &count) || count < 1) return false;
        const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                            EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                            EGL_NONE};
        eglContext_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, contextAttributes);
        if (eglContext_ == EGL_NO_CONTEXT) return false;
        if (!HasExtension(eglQueryString(display_, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context")) {
            const EGLint pbufferAttributes[] = {EGL_WIDTH, 16, EGL_HEIGHT, 16, EGL_NONE};
            surface_ = eglCreatePbufferSurface(display_, config, pbufferAttributes);
            if (surface_ == EGL_NO_SURFACE) return false;
        }
        if (!eglMakeCurrent(display_, surface_, surface_, eglContext_)) return false;
        return LoadFunctions([](const char* name) { return reinterpret_cast<void*>(eglGetProcAddress(name)); });
    }

    bool OpenDisplay() {
        const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        if (HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
            auto getPlatformDisplay =
                reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
            if (getPlatformDisplay) {
                display_ = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
                if (display_ != EGL_NO_DISPLAY && eglInitialize(display_, nullptr, nullptr)) return true;
            }
        }
        display_ = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (display_ != EGL_NO_DISPLAY && eglInitialize(display_, nullptr, nullptr)) return true;
        display_ = EGL_NO_DISPLAY;
        return false;
    }

    template <class Lookup> bool LoadFunctions(Lookup lookup) {
        bool complete = true;
#define CINDERFALL_GL_LOAD(type, name)                                                                              \
    gl.name = reinterpret_cast<type>(lookup("gl" #name));                                                          \
    complete = complete && gl.name;
        CINDERFALL_GL_FUNCTIONS(CINDERFALL_GL_LOAD)
#undef CINDERFALL_GL_LOAD
        if (!complete) return false;
        gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &limits_.maxTextureSize);
        gl.GetIntegerv(GL_MAX_SAMPLES, &limits_.maxSamples);
        return true;
    }

    bool tried_ = false;
    bool made_ = false;
    SDL_Window* sdlWindow_ = nullptr;
    SDL_GLContext sdlContext_ = nullptr;
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext eglContext_ = EGL_NO_CONTEXT;
    EGLSurface surface_ = EGL_NO_SURFACE;
    GlLimits limits_;
};

Context context;

} // namespace

bool AcquireGl() { return context.Acquire(); }

const GlLimits& Limits() { return context.Limits(); }

} // namespace cinderfall
