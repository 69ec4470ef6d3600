// The floor of the handheld on the peers' display: a bare SDL2 program in
// C++ (so it carries the C++ runtime, as the handheld does) that finds the
// handheld's faces through fontconfig, loads them with FreeType, draws a
// line of text with each into a frame of the handheld's size and shows that
// frame the way the handheld shows its own (software renderer, a streaming
// texture, the window shown with its first frame). Then it waits for events
// until it is closed or ended. scripts/bench-peers starts it.
//   sdl_floor [WIDTH HEIGHT]     (default 240 320)
#include <SDL2/SDL.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The installed file that fontconfig gives for family (DejaVu Sans after
// it), as the platform's font engine asks.
std::string FaceFile(const char* family, int weight) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("DejaVu Sans"));
    FcPatternAddInteger(pattern, FC_WEIGHT, weight);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    std::string file;
    FcChar8* name = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &name) == FcResultMatch && name)
        file = reinterpret_cast<const char*>(name);
    if (match) FcPatternDestroy(match);
    return file;
}

// Draws text with face at (x, baseline) into frame, black on white.
void DrawText(FT_Face face, const std::string& text, int x, int baseline, std::vector<std::uint32_t>& frame,
              int width, int height) {
    for (char c : text) {
        if (FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_RENDER) != 0) continue;
        const FT_Bitmap& b = face->glyph->bitmap;
        const int left = x + face->glyph->bitmap_left, top = baseline - face->glyph->bitmap_top;
        for (unsigned row = 0; row < b.rows; ++row)
            for (unsigned col = 0; col < b.width; ++col) {
                const int px = left + static_cast<int>(col), py = top + static_cast<int>(row);
                if (px < 0 || py < 0 || px >= width || py >= height) continue;
                const std::uint32_t level = 255u - b.buffer[row * static_cast<unsigned>(b.pitch) + col];
                frame[static_cast<std::size_t>(py) * width + px] = level << 16 | level << 8 | level;
            }
        x += static_cast<int>(face->glyph->advance.x >> 6);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int width = argc > 2 ? std::atoi(argv[1]) : 240;
    const int height = argc > 2 ? std::atoi(argv[2]) : 320;
    if (width <= 0 || height <= 0) {
        std::fprintf(stderr, "usage: sdl_floor [WIDTH HEIGHT]\n");
        return 2;
    }
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "sdl_floor: no display: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("SDL floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888,
                                                        SDL_TEXTUREACCESS_STREAMING, width, height)
                                    : nullptr;
    if (!texture) {
        std::fprintf(stderr, "sdl_floor: the window could not be made: %s\n", SDL_GetError());
        return 1;
    }

    // The handheld's two faces: the regular one of its text and the bold
    // one of its captions, both found by the name the device asks for.
    FT_Library library = nullptr;
    if (FcInit() != FcTrue || FT_Init_FreeType(&library) != 0) {
        std::fprintf(stderr, "sdl_floor: no font engine\n");
        return 1;
    }
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(width) * height, 0x00FFFFFFu);
    const std::vector<std::pair<int, std::string>> faces = {{FC_WEIGHT_REGULAR, "qwertyuiop asdfghjkl zxcvbnm"},
                                                            {FC_WEIGHT_BOLD, "Start 12:00"}};
    int baseline = 20;
    std::vector<FT_Face> loaded;
    for (const auto& [weight, text] : faces) {
        const std::string file = FaceFile("Tahoma", weight);
        FT_Face face = nullptr;
        if (file.empty() || FT_New_Face(library, file.c_str(), 0, &face) != 0) {
            std::fprintf(stderr, "sdl_floor: no face for weight %d\n", weight);
            return 1;
        }
        FT_Set_Pixel_Sizes(face, 0, 12);
        DrawText(face, text, 4, baseline, frame, width, height);
        baseline += 20;
        loaded.push_back(face);
    }

    SDL_UpdateTexture(texture, nullptr, frame.data(), width * 4);
    SDL_ShowWindow(window);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    for (SDL_Event e; SDL_WaitEvent(&e);) {
        if (e.type == SDL_QUIT) break;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) {
            SDL_RenderCopy(renderer, texture, nullptr, nullptr);
            SDL_RenderPresent(renderer);
        }
    }
    for (FT_Face face : loaded) FT_Done_Face(face);
    FT_Done_FreeType(library);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
