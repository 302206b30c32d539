// host_ui_bench: at 1280 x 720, the BMP writer against write() of the same bytes, the JPEG
// writer against tjCompress2 on the same B, G, R, X pixels at quality 90, and a presented
// frame with the menu bar against one without. Best of several runs on one clock; prints
// each time and the ratio (goals: 1.3, 1.15, 1.25).
#include "MenuBar.h"
#include "SurfaceImage.h"
#include "ToolkitWindow.h"

#include "BestTime.h"
#include "FilePath.h"

#include <SDL.h>
#include <turbojpeg.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kWidth = 1280, kHeight = 720;

// Each run is one call: the best single call counts. Ours and its peers take turns.
RunLength SingleCalls(int runs) {
    return {runs, 0};
}

void Report(const char* what, double ours, double peer, double goal) {
    std::printf("%-42s ours %8.3f ms  peer %8.3f ms  ratio %.3f (goal <= %.2f)\n", what, ours * 1e3, peer * 1e3,
                ours / peer, goal);
}

std::vector<uint8_t> Picture() {
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
    uint32_t seed = 1;
    for (size_t i = 0; i < pixels.size(); ++i) {
        // Smooth gradients with a little noise, like a game's picture.
        seed = seed * 1664525u + 1013904223u;
        const size_t pixel = i / 4, x = pixel % kWidth, y = pixel / kWidth;
        pixels[i] = static_cast<uint8_t>((x * (i % 4 + 1) + y * 2 + (seed >> 29)) & 0xFF);
    }
    return pixels;
}

} // namespace

int main() {
    const std::vector<uint8_t> pixels = Picture();
    const SurfacePixels surface{pixels.data(), kWidth * 4, kWidth, kHeight, 32};
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "host_ui_bench";
    std::filesystem::create_directories(folder);
    const std::string bmpPath = platform::ToSystemPath((folder / "a.bmp").string());
    const std::string rawPath = (folder / "raw.bmp").string();

    // BMP: ours against writing its bytes with one write().
    WriteBmpFile(bmpPath, surface);
    const size_t bmpSize = std::filesystem::file_size(folder / "a.bmp");
    std::vector<uint8_t> bmpBytes(bmpSize, 0x55);
    // Beside plain write() of its bytes, and beside what the writer pays for never leaving a
    // partial file: the same bytes made durable and renamed over the old file, as it does.
    const std::string durablePath = (folder / "durable.bmp").string();
    const auto [bmpOurs, bmpPeer, bmpDurable] = BestSecondsByTurns(
        SingleCalls(30), [&] { WriteBmpFile(bmpPath, surface); },
        [&] {
            const int fd = open(rawPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 ||
                write(fd, bmpBytes.data(), bmpBytes.size()) != static_cast<ssize_t>(bmpBytes.size()))
                std::abort();
            close(fd);
        },
        [&] {
            const int fd = open(rawPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 ||
                write(fd, bmpBytes.data(), bmpBytes.size()) != static_cast<ssize_t>(bmpBytes.size()) ||
                fsync(fd) != 0)
                std::abort();
            close(fd);
            if (rename(rawPath.c_str(), durablePath.c_str()) != 0) std::abort();
            const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
            fsync(folderFd);
            close(folderFd);
        });
    Report("BMP writer vs write() of its bytes", bmpOurs, bmpPeer, 1.3);
    Report("BMP writer vs write()+fsync+rename", bmpOurs, bmpDurable, 1.3);

    // JPEG: ours (into memory, as before the file write) against tjCompress2.
    std::vector<uint8_t> jpeg;
    tjhandle compressor = tjInitCompress();
    unsigned char* peerJpeg = nullptr;
    unsigned long peerSize = 0;
    const auto [jpegOurs, jpegPeer] = BestSecondsByTurns(
        SingleCalls(15), [&] { EncodeJpeg(surface, jpeg); },
        [&] {
            tjCompress2(compressor, pixels.data(), kWidth, kWidth * 4, kHeight, TJPF_BGRX, &peerJpeg,
                        &peerSize, TJSAMP_420, 90, 0);
        });
    tjFree(peerJpeg);
    tjDestroy(compressor);
    Report("JPEG writer vs tjCompress2 (BGRX, q90)", jpegOurs, jpegPeer, 1.15);

    // A frame: the picture uploaded and drawn, with and without the bar drawn over it.
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (!platform::ui::StartVideo()) return 1;
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight + 22, SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
    platform::ui::MenuBar bar;
    bar.SetPopups({{"", {{40032, "ｳｨﾝﾄﾞｳの位置とｻｲｽﾞを初期化(&I)", false, true, true}}, true},
                   {"ｼｽﾃﾑ(&S)", {{40004, "画像保存(&S)...      Alt+S", false, true, false}}, true},
                   {"ﾍﾙﾌﾟ(&H)", {{40018, "ﾊﾞｰｼﾞｮﾝ情報(&A)", false, true, false}}, true}});
    const auto frame = [&](bool withBar) {
        for (int i = 0; i < 10; ++i) {
            SDL_UpdateTexture(texture, nullptr, pixels.data(), kWidth * 4);
            SDL_RenderClear(renderer);
            const SDL_Rect target{0, 22, kWidth, kHeight};
            SDL_RenderCopy(renderer, texture, nullptr, &target);
            if (withBar) bar.Draw();
            SDL_RenderPresent(renderer);
        }
    };
    // An attached bar that is not drawn leaves the frame as it is, so the two can take turns.
    bar.Attach(window, renderer);
    bar.Draw(); // the face is built once, at the first frame
    const auto [frameBare, frameBar] = BestSecondsByTurns(
        SingleCalls(10), [&] { frame(false); }, [&] { frame(true); });
    bar.Attach(nullptr, nullptr);
    Report("10 frames with the menu bar vs without", frameBar, frameBare, 1.25);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    std::filesystem::remove_all(folder);
    return 0;
}
