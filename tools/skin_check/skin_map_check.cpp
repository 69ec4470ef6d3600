/*
 * Examines the key-map panel of a mode image for colours that would not act as the artist meant.
 * CheckModeImage first settles one intended colour per key number, then reports pixels that
 * narrowly miss a key colour, and finally has CountAreas look for keys drawn in several pieces.
 * The map is the leftmost panel, so x runs over one panel's width and not the whole image.
 * Findings are collected as text together with the key numbers seen, and nothing is printed here.
 */
#include "tools/skin_check/skin_map_check.h"

#include <cstdio>
#include <map>

#include "keyboard/files/key_map_colour.h"

namespace skintool {

namespace {

int Red(std::uint32_t c) { return MapColourRed(c, kMapColourRgb); }
int Blue(std::uint32_t c) { return MapColourBlue(c, kMapColourRgb); }
bool IsKeyColour(std::uint32_t c) { return KeyOfMapColour(c, kMapColourRgb) != 0; }

// Six digits put red at positions 2 and 3, which the near-miss message below cuts out with substr.
std::string Hex(std::uint32_t c) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%06X", c);
    return text;
}

std::string At(int x, int y) { return "(" + std::to_string(x) + "," + std::to_string(y) + ")"; }

// Counts the separate areas of exactly one colour (4-connected).
int CountAreas(const Canvas& map, int width, std::uint32_t colour, std::vector<int>& seen, int mark) {
    // Flood fill with its own stack, so a large area cannot exhaust the call stack. mark must
    // differ from 0, the initial value of seen, and from the marks of earlier calls on the same
    // buffer.
    int areas = 0;
    std::vector<int> stack;
    for (int y = 0; y < map.height; ++y) {
        for (int x = 0; x < width; ++x) {
            int index = y * width + x;
            if (seen[index] == mark || map.At(x, y) != colour) continue;
            ++areas;
            seen[index] = mark;
            stack.push_back(index);
            while (!stack.empty()) {
                int i = stack.back();
                stack.pop_back();
                int px = i % width, py = i / width;
                const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
                for (int k = 0; k < 4; ++k) {
                    int nx = px + dx[k], ny = py + dy[k];
                    if (nx < 0 || ny < 0 || nx >= width || ny >= map.height) continue;
                    int n = ny * width + nx;
                    if (seen[n] != mark && map.At(nx, ny) == colour) {
                        // Marking on push rather than on pop keeps a pixel from entering the stack
                        // twice.
                        seen[n] = mark;
                        stack.push_back(n);
                    }
                }
            }
        }
    }
    return areas;
}

}  // namespace

MapFindings CheckModeImage(const Canvas& image, int panels, bool hasMap) {
    MapFindings findings;
    // A bad width is reported but does not end the check: 721 over 3 panels goes on with a width
    // of 240.
    if (image.width % panels != 0) {
        findings.problems.push_back("image width " + std::to_string(image.width) + " does not divide into " +
                                    std::to_string(panels) + " panels");
    }
    int width = image.width / panels;
    if (!hasMap || width == 0) return findings;

    // The colour most pixels of each key number carry is taken as meant.
    std::map<int, std::map<std::uint32_t, int>> colours;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint32_t c = image.At(x, y);
            if (IsKeyColour(c)) ++colours[Blue(c)][c];
        }
    std::map<int, std::uint32_t> meant;
    for (const auto& [key, counts] : colours) {
        std::uint32_t best = 0;
        int most = -1;
        // Colours are visited in ascending order and only a higher count replaces the best, so a
        // tie goes to the lowest colour value.
        for (const auto& [c, n] : counts)
            if (n > most) most = n, best = c;
        meant[key] = best;
        findings.keys.insert(key);
    }

    // Pixels that are almost a key colour: a red just below the mark, or a
    // key's number in another colour than the rest of its area.
    std::map<std::string, std::pair<int, std::string>> nearMisses;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint32_t c = image.At(x, y);
            int blue = Blue(c);
            if (blue < 1 || blue > 127) continue;
            std::string what;
            // Reds from 0xE0 up to the mark count as a slip: 0xE83501 is reported as a near miss
            // of key 1. Lower reds are left alone as ordinary background.
            if (Red(c) >= 0xE0 && Red(c) < kKeyMarkRed) {
                what = "red component 0x" + Hex(c).substr(2, 2) + " is below 0xF0, so it is background, not key " +
                       std::to_string(blue);
            } else if (IsKeyColour(c) && c != meant[blue]) {
                what = "differs from key " + std::to_string(blue) + "'s colour " + Hex(meant[blue]);
            } else {
                continue;
            }
            // Groups pixels by colour and message, so a whole smudge yields one finding with its
            // pixel count and its first position in row order.
            auto& entry = nearMisses[Hex(c) + " " + what];
            if (entry.first++ == 0) entry.second = At(x, y);
        }
    for (const auto& [what, seen] : nearMisses)
        findings.problems.push_back("key-map colour " + what + ": " + std::to_string(seen.first) +
                                    " pixel(s), first at " + seen.second);

    // One buffer serves all keys because each call marks with its own key number.
    std::vector<int> seen(static_cast<size_t>(width) * image.height, 0);
    for (const auto& [key, colour] : meant) {
        // Counts the intended colour alone, so stray shades form no areas of their own, though a
        // line of them can cut a key in two.
        int areas = CountAreas(image, width, colour, seen, key);
        if (areas > 1)
            findings.problems.push_back("key " + std::to_string(key) + " is drawn in " + std::to_string(areas) +
                                        " separate areas of the key-map panel");
    }
    return findings;
}

}  // namespace skintool
