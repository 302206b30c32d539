// Starts Xvfb on a free display with its framebuffer in a file, and reads that file (an
// XWD image) back as the screen.
#include "XServer.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Looks through the PATH folders for an executable of that name. Empty entries are skipped, and an
// unset PATH finds nothing.
bool InPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

// Each byte passes through uint8_t because a plain char may be signed, and 0x80 would otherwise
// spread ones into the higher bits. The bytes 00 00 04 00 give 1024. The caller makes sure that
// four bytes exist at the offset.
uint32_t BigEndian32(const std::string& data, size_t offset) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(data[offset])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(data[offset + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(data[offset + 2])) << 8) |
           static_cast<uint32_t>(static_cast<uint8_t>(data[offset + 3]));
}

} // namespace

bool XServer::Available() {
    return InPath("Xvfb") && InPath("xdotool");
}

XServer::XServer() {
    // Xvfb picks a free display itself and writes its number to the pipe once it listens.
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return;
    const std::string framebufferFolder = folder_.Path();
    process_ = fork();
    if (process_ == 0) {
        close(pipeFds[0]);
        setpgid(0, 0);
        // The write end stays open across exec, so its number means the same pipe in Xvfb.
        const std::string fd = std::to_string(pipeFds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-fbdir",
               framebufferFolder.c_str(), "-nolisten", "tcp", static_cast<char*>(nullptr));
        // Reached only when exec failed. _exit skips the exit handlers and the stdio buffers that
        // the child copied from the test.
        _exit(127);
    }
    // The parent must drop its own write end, or the read below would never see the end of the
    // pipe if Xvfb died without writing a number.
    close(pipeFds[1]);
    std::string number;
    char c;
    while (process_ > 0 && read(pipeFds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(pipeFds[0]);
    // No number means that the fork or the server failed. The child is reaped, and -1 makes
    // Started() false and the destructor do nothing.
    if (number.empty()) {
        if (process_ > 0) waitpid(process_, nullptr, 0);
        process_ = -1;
        return;
    }
    display_ = ":" + number;
}

XServer::~XServer() {
    if (process_ <= 0) return;
    kill(process_, SIGTERM);
    // Waiting here keeps the framebuffer folder, a member destroyed after this body, in place
    // until the server has ended.
    waitpid(process_, nullptr, 0);
}

ScreenImage XServer::Screenshot() const {
    ScreenImage image;
    std::ifstream file(folder_.Path("Xvfb_screen0"), std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A missing file reads as empty and ends here too, so a caller sees width 0 and can try again.
    if (data.size() < 100) return image;
    // The XWD header: 25 big-endian words; the pixels follow it and the colour map.
    const uint32_t headerSize = BigEndian32(data, 0);
    image.width = static_cast<int>(BigEndian32(data, 16));
    image.height = static_cast<int>(BigEndian32(data, 20));
    const uint32_t bytesPerLine = BigEndian32(data, 48);
    const uint32_t colours = BigEndian32(data, 76);
    // Each colour map entry takes 12 bytes: a header of 160 bytes and 256 colours would put the
    // pixels at 3232.
    const size_t pixels = headerSize + colours * 12;
    // A fresh image is returned because width and height are already filled in, and must not stand
    // without pixels.
    if (data.size() < pixels + static_cast<size_t>(bytesPerLine) * image.height) return ScreenImage{};
    image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // Rows are stepped by the file's own line length, which may be longer than width times
            // 4.
            const char* pixel = &data[pixels + static_cast<size_t>(y) * bytesPerLine + x * 4]; // B, G, R, X
            uint8_t* out = &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
            out[0] = static_cast<uint8_t>(pixel[2]);
            out[1] = static_cast<uint8_t>(pixel[1]);
            out[2] = static_cast<uint8_t>(pixel[0]);
        }
    return image;
}

std::string XServer::Run(const std::string& arguments) const {
    std::string output;
    // The command goes through a shell, so callers quote their arguments. Errors are discarded,
    // and a failed command just yields little or no output.
    FILE* pipe = popen(("DISPLAY=" + display_ + " xdotool " + arguments + " 2>/dev/null").c_str(), "r");
    if (!pipe) return output;
    char buffer[256];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    pclose(pipe);
    return output;
}

std::vector<WindowGeometry> XServer::Windows(const std::string& name) const {
    std::vector<WindowGeometry> windows;
    // The search result is chained into the second command, where %@ stands for all windows found.
    // The output is KEY=value lines, one group per window.
    std::stringstream lines(Run("search --name '" + name + "' getwindowgeometry --shell %@"));
    std::string line;
    WindowGeometry window;
    while (std::getline(lines, line)) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = line.substr(0, equals);
        const int value = std::atoi(line.c_str() + equals + 1);
        if (key == "WINDOW") window.id = std::atol(line.c_str() + equals + 1);
        if (key == "X") window.x = value;
        if (key == "Y") window.y = value;
        if (key == "WIDTH") window.width = value;
        // HEIGHT is the last of the fields used in each group, so the window is complete here and
        // is stored. The same variable is then overwritten by the next group.
        if (key == "HEIGHT") {
            window.height = value;
            windows.push_back(window);
        }
    }
    return windows;
}

void XServer::Key(const std::string& key) const {
    Run("key " + key);
}

void XServer::Click(int x, int y) const {
    // Move and click share one command, so the pointer is in place first: 10, 20 becomes
    // "mousemove 10 20 click 1", where 1 is the left button.
    Run("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}
