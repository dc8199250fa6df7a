/*
 * Makes the inputs that media tests load and collects what the engine does with them. Pixels are
 * encoded to PNG bytes in memory, and an asset tree writes these and sprite sheets into a
 * temporary folder that it makes the engine's asset root. MediaTest runs a scene and returns the
 * textured quads of a step, while the seeded generators supply damaged input for parsers. The
 * asset root, log sink and media caches are shared by the whole process: trees hand the root back
 * as they go, the log collector clears the sink, and a reset hook empties the caches.
 */
#include "tests/support/Fixtures.h"

#include <png.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "engine/AudioEngine.h"
#include "engine/BitmapFont.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "tests/support/Headless.h"

namespace engine::test {

namespace {

// Media caches and the audio engine start clean for every headless test.
const bool kResetHookAdded = [] {
    // The initialiser of a constant is used to run this during static initialisation, so no test
    // has to register the hook itself.
    Headless::addResetHook([] {
        AudioEngine::instance().reset();
        SpriteFrameCache::instance().removeAll();
        BitmapFont::clearCache();
        TextureCache::instance().removeAll();
    });
    return true;
}();

// libpng hands over its output in pieces, so each is appended. The pointer is the string given to
// png_set_write_fn.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), length);
}

// A string needs no flushing, but with a null here libpng would use its default, which treats the
// pointer as a stdio file.
void flushNothing(png_structp) {}

// Roots of the asset trees alive, innermost last, so an inner tree hands the root back.
std::vector<std::string>& openTrees() {
    static std::vector<std::string> roots;
    return roots;
}

}  // namespace

// Expects four bytes a pixel, row by row from the top, and converts them to the form asked for.
// Returns an empty string if libpng reports an error.
std::string encodePng(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba,
                      PngOptions options) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point with a nonzero value.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return std::string();
    }
    png_set_write_fn(png, &out, appendBytes, flushNothing);

    // These values serve Rgba as they are; the cases below change only what differs.
    int colorType = PNG_COLOR_TYPE_RGBA, depth = 8, channels = 4;
    switch (options.form) {
        case PngForm::Rgba: break;
        case PngForm::Rgb: colorType = PNG_COLOR_TYPE_RGB; channels = 3; break;
        case PngForm::Palette: colorType = PNG_COLOR_TYPE_PALETTE; channels = 1; break;
        case PngForm::Gray: colorType = PNG_COLOR_TYPE_GRAY; channels = 1; break;
        case PngForm::GrayAlpha: colorType = PNG_COLOR_TYPE_GRAY_ALPHA; channels = 2; break;
        case PngForm::Rgba16: depth = 16; break;
        case PngForm::Gray1: colorType = PNG_COLOR_TYPE_GRAY; depth = 1; channels = 1; break;
    }
    png_set_IHDR(png, info, width, height, depth, colorType,
                 options.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);

    std::map<uint32_t, int> paletteIndex;
    if (options.form == PngForm::Palette) {
        std::vector<png_color> palette;
        std::vector<png_byte> alpha;
        for (size_t i = 0; i + 3 < rgba.size() && palette.size() < 256; i += 4) {
            uint32_t key = uint32_t(rgba[i]) << 24 | uint32_t(rgba[i + 1]) << 16 | uint32_t(rgba[i + 2]) << 8 | rgba[i + 3];
            // A colour already present is not inserted again, so indices follow first appearance:
            // red, red, blue gives red 0 and blue 1. Colours that differ only in alpha get
            // separate entries.
            if (paletteIndex.emplace(key, int(palette.size())).second) {
                palette.push_back({rgba[i], rgba[i + 1], rgba[i + 2]});
                alpha.push_back(rgba[i + 3]);
            }
        }
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
        // Palette entries hold no alpha, so it goes into a parallel table with one value for each
        // entry.
        png_set_tRNS(png, info, alpha.data(), int(alpha.size()), nullptr);
    }
    png_write_info(png, info);

    // One-bit rows are rounded up to whole bytes: 10 pixels take (10 + 7) / 8 = 2. Other forms
    // multiply out, so 10 pixels of Rgba16 take 10 * 4 * 2 = 80.
    size_t rowBytes = options.form == PngForm::Gray1 ? (width + 7) / 8 : size_t(width) * channels * (depth / 8);
    std::vector<std::vector<png_byte>> rows(height, std::vector<png_byte>(rowBytes, 0));
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
            png_byte* row = rows[y].data();
            switch (options.form) {
                case PngForm::Rgba: for (int c = 0; c < 4; ++c) row[x * 4 + c] = p[c]; break;
                case PngForm::Rgb: for (int c = 0; c < 3; ++c) row[x * 3 + c] = p[c]; break;
                case PngForm::Palette: {
                    uint32_t key = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
                    auto it = paletteIndex.find(key);
                    // A colour that found no room among the 256 entries is drawn with the first
                    // one.
                    row[x] = png_byte(it == paletteIndex.end() ? 0 : it->second);
                    break;
                }
                // The gray forms take the red channel as the brightness and ignore green and blue.
                case PngForm::Gray: row[x] = p[0]; break;
                case PngForm::GrayAlpha: row[x * 2] = p[0]; row[x * 2 + 1] = p[3]; break;
                case PngForm::Rgba16:
                    // Writing the byte twice scales 8 bits to the full 16-bit range, 0x12 becoming
                    // 0x1212 and 0xff becoming 0xffff. It also makes byte order irrelevant.
                    for (int c = 0; c < 4; ++c) row[x * 8 + c * 2] = row[x * 8 + c * 2 + 1] = p[c];
                    break;
                case PngForm::Gray1:
                    // The leftmost pixel is the highest bit: x = 10 sets 0x80 >> 2 = 0x20 in byte
                    // 1. Rows start as zeros, so dark pixels need no write.
                    if (p[0] >= 128) row[x / 8] |= png_byte(0x80 >> (x % 8));
                    break;
            }
        }
    }
    std::vector<png_bytep> pointers;
    for (auto& row : rows) pointers.push_back(row.data());
    // Handing over all rows at once lets libpng make the interlacing passes itself.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<uint8_t> solidPixels(uint32_t width, uint32_t height, Color4B color) {
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = color.r;
        pixels[i + 1] = color.g;
        pixels[i + 2] = color.b;
        pixels[i + 3] = color.a;
    }
    return pixels;
}

// Each pixel encodes its own position, so a shifted or flipped image shows in the values: x = 3, y
// = 5 gives 3, 5, 6, 252. Values wrap at 256, so x = 300 gives red 44.
std::vector<uint8_t> patternPixels(uint32_t width, uint32_t height) {
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* p = &pixels[(size_t(y) * width + x) * 4];
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[2] = uint8_t(x ^ y);
            p[3] = uint8_t(255 - x);
        }
    return pixels;
}

AssetTree::AssetTree() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bs-media-XXXXXX").string();
    // mkdtemp writes the final name over the X characters, so it needs a writable, null-terminated
    // copy. If it fails, root_ stays empty.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data())) root_ = buffer.data();
    openTrees().push_back(root_);
    FileUtils::instance().setAssetRoot(root_);
}

AssetTree::~AssetTree() {
    // Removed by value, not popped, so trees may go in any order. The last one left becomes the
    // root before this folder is deleted.
    std::erase(openTrees(), root_);
    if (openTrees().empty())
        FileUtils::instance().resetAssetRoot();
    else
        FileUtils::instance().setAssetRoot(openTrees().back());
    // The error code keeps a failed removal from throwing out of the destructor, and the empty
    // check covers a folder that was never made.
    std::error_code ec;
    if (!root_.empty()) std::filesystem::remove_all(root_, ec);
}

std::string AssetTree::write(const std::string& name, const std::string& bytes) const {
    std::string full = root_ + "/" + name;
    // The name may contain folders, which are made as needed.
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(full, std::ios::binary) << bytes;
    return full;
}

std::string AssetTree::writePng(const std::string& name, uint32_t width, uint32_t height, Color4B fill) const {
    return write(name, encodePng(width, height, solidPixels(width, height, fill)));
}

// Writes a format 2 property list describing the frames and, if both texture sizes are nonzero, a
// patterned texture to go with it. A zero size leaves the sheet without an image.
void AssetTree::writeSheet(const std::string& plist, const std::string& textureName,
                           uint32_t textureWidth, uint32_t textureHeight,
                           const std::vector<Frame>& frames) const {
    // Stream output drops needless decimals: 32 is written as "32" and 1.5 as "1.5".
    auto g = [](float v) {
        std::ostringstream s;
        s << v;
        return s.str();
    };
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
           "  <key>frames</key>\n  <dict>\n";
    for (const auto& f : frames) {
        // A frame given no source width counts as untrimmed, its source size being that of its
        // rectangle.
        Size source = f.sourceSize.width > 0 ? f.sourceSize : f.rect.size;
        xml << "    <key>" << f.name << "</key>\n    <dict>\n"
            << "      <key>frame</key><string>{{" << g(f.rect.origin.x) << "," << g(f.rect.origin.y)
            << "},{" << g(f.rect.size.width) << "," << g(f.rect.size.height) << "}}</string>\n"
            << "      <key>offset</key><string>{" << g(f.offset.x) << "," << g(f.offset.y) << "}</string>\n"
            << "      <key>rotated</key>" << (f.rotated ? "<true/>" : "<false/>") << "\n"
            << "      <key>sourceColorRect</key><string>{{0,0},{" << g(f.rect.size.width) << ","
            << g(f.rect.size.height) << "}}</string>\n"
            << "      <key>sourceSize</key><string>{" << g(source.width) << "," << g(source.height)
            << "}</string>\n    </dict>\n";
    }
    xml << "  </dict>\n  <key>metadata</key>\n  <dict>\n    <key>format</key><integer>2</integer>\n"
        << "    <key>textureFileName</key><string>" << textureName << "</string>\n"
        << "  </dict>\n</dict>\n</plist>\n";
    write(plist, xml.str());
    if (textureWidth && textureHeight) {
        std::string folder;
        size_t slash = plist.rfind('/');
        // The image goes beside the list: "ui/a.plist" with "a.png" writes "ui/a.png", while the
        // list itself names only "a.png".
        if (slash != std::string::npos) folder = plist.substr(0, slash + 1);
        write(folder + textureName,
              encodePng(textureWidth, textureHeight, patternPixels(textureWidth, textureHeight)));
    }
}

LogLines::LogLines() {
    // The sink keeps a pointer to this object until the destructor clears it. Clearing does not
    // bring back a sink that was set earlier.
    setLogSink([this](const std::string& line) { lines_.push_back(line); });
}

LogLines::~LogLines() { setLogSink(nullptr); }

bool LogLines::contains(const std::string& text) const { return count(text) > 0; }

size_t LogLines::count(const std::string& text) const {
    size_t n = 0;
    // Counts lines, not occurrences, so a line holding the text twice adds one.
    for (const auto& line : lines_)
        if (line.find(text) != std::string::npos) ++n;
    return n;
}

void MediaTest::SetUp() {
    HeadlessTest::SetUp();
    scene = Scene::create();
    Director::instance().run(scene);
}

// Advances the game by one step and keeps the textured quads in the order of the renderer's
// command list, leaving out other kinds of command.
std::vector<TexturedQuad> MediaTest::drawn(float dt) {
    headless().step(dt);
    std::vector<TexturedQuad> quads;
    for (const auto& c : headless().renderer().commands())
        if (c.kind == DrawKind::TexturedQuad) quads.push_back(c.quad);
    return quads;
}

std::vector<std::string> randomByteStrings(size_t count, size_t maxLength, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<std::string> out;
    for (size_t i = 0; i < count; ++i) {
        // Lengths run from 0 to maxLength inclusive. The standard fixes the output of mt19937, so
        // a seed gives the same strings on every platform, which a library distribution would not
        // promise.
        std::string s(rng() % (maxLength + 1), '\0');
        for (char& c : s) c = char(rng() & 0xff);
        out.push_back(std::move(s));
    }
    return out;
}

std::vector<std::string> mutations(const std::string& valid, size_t count, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<std::string> out;
    for (size_t i = 0; i < count; ++i) {
        std::string s = valid;
        switch (rng() % 3) {
            case 0:  // a few bytes changed
                // Makes one to four writes, which may hit the same place or write the byte already
                // there, so a result can equal the valid input.
                for (int k = 0, n = 1 + int(rng() % 4); k < n && !s.empty(); ++k) s[rng() % s.size()] = char(rng());
                break;
            case 1:  // cut short
                // The new length is below the old one, so at least one byte is lost. The empty
                // check avoids a remainder by zero.
                s.resize(s.empty() ? 0 : rng() % s.size());
                break;
            default:  // a stretch repeated
                if (!s.empty()) {
                    size_t at = rng() % s.size();
                    // Up to 63 bytes are copied in front of themselves, fewer near the end:
                    // "abcdef" at 2 with length 3 becomes "abcdecdef". Length 0 changes nothing.
                    s.insert(at, s.substr(at, rng() % 64));
                }
        }
        out.push_back(std::move(s));
    }
    return out;
}

}  // namespace engine::test
