// Reading a level file element by element.
#include "level/LevelScene.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <libxml/xmlreader.h>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/String.h"
#include "entities/Acorn.h"
#include "entities/Egg.h"
#include "entities/HiveSprite.h"
#include "entities/Squirrel.h"
#include "level/LevelCreatures.h"
#include "state/GameData.h"

namespace {

// Coordinates and sizes beyond this are broken files; they are held here so the builders'
// arithmetic stays within int and the loops over the level size stay finite.
constexpr long kMaxCoordinate = 1000000;
constexpr int kMaxLevelSide = 20000;

// Text without a leading number, including the empty text of a missing attribute, reads as 0, and
// "12.7" reads as 12. "2500000" is held at 1000000. A number too long for strtol comes back as its
// largest or smallest value, so the same test catches it before the cast to int.
int readInt(const std::string& text) {
    long v = std::strtol(text.c_str(), nullptr, 10);
    if (v > kMaxCoordinate || v < -kMaxCoordinate) {
        engine::log("Level value out of range: %s", text.c_str());
        v = v > 0 ? kMaxCoordinate : -kMaxCoordinate;
    }
    return static_cast<int>(v);
}

// strtod also accepts "nan" and "inf". Comparisons with NaN are false, so isfinite is tested
// first, and both texts end as 0. A finite value keeps its sign when held: "-2e6" becomes
// -1000000.
double readReal(const std::string& text) {
    double v = parseDouble(text.c_str());
    if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(kMaxCoordinate)) {
        engine::log("Level value out of range: %s", text.c_str());
        return std::isfinite(v) ? std::copysign(static_cast<double>(kMaxCoordinate), v) : 0.0;
    }
    return v;
}

// Sizes are limited before scaling, to 0 through 20000: "-5" gives 0 and "25000" gives 20000.
int readLevelSide(const std::string& text) {
    int v = readInt(text);
    if (v < 0 || v > kMaxLevelSide) {
        engine::log("Level size out of range: %s", text.c_str());
        v = v < 0 ? 0 : kMaxLevelSide;
    }
    return v;
}

// The match is exact, so "True", "1" and a missing attribute count as false.
bool readBool(const std::string& text) { return text == "true"; }

// The picture's file name decides the kind, and the first match wins: a name holding both "red"
// and "green" is a red egg. A name with none of the three gives a black one.
int eggKind(const std::string& image) {
    if (image.find("red") != std::string::npos) return eEggRed;
    if (image.find("green") != std::string::npos) return eEggGreen;
    if (image.find("tan") != std::string::npos) return eEggTan;
    return eEggBlack;
}

}  // namespace

// Reads up to the first character that cannot belong to a number; null and text without a number
// give 0.
double parseDouble(const char* text) { return text ? std::strtod(text, nullptr) : 0.0; }

// libxml2 allocates the value for the caller, so it is copied and then released with xmlFree. A
// missing attribute and an empty one both come back as empty text; just the log tells them apart.
std::string LevelScene::XMLGetAttribute(xmlTextReader* reader, const char* name) {
    xmlChar* value = xmlTextReaderGetAttribute(reader, reinterpret_cast<const xmlChar*>(name));
    if (!value) {
        engine::log("XML missing attribute: %s", name);
        return "";
    }
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

// One pass over the file builds each element as it is met, so order in the file matters: the level
// element sets the sizes, and a block belongs to the last branch before it.
bool LevelScene::loadXML() {
    engine::log("currentLevel %s", levelName.c_str());
    std::string path = engine::FileUtils::instance().fullPath(string_format("%s.xml", levelName.c_str()));
    auto bytes = engine::FileUtils::readFile(path);
    if (!bytes || bytes->empty()) {
        engine::log("Level file missing or empty: %s", path.c_str());
        return false;
    }
    // The reader takes the length as an int; a larger size would not survive the cast below.
    if (bytes->size() > static_cast<size_t>(std::numeric_limits<int>::max())) return false;
    // The reader may work straight from this buffer, so bytes has to outlive it.
    xmlTextReaderPtr reader =
        xmlReaderForMemory(reinterpret_cast<const char*>(bytes->data()), static_cast<int>(bytes->size()),
                           path.c_str(), nullptr,
                           XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOBLANKS | XML_PARSE_NOCDATA);
    if (!reader) {
        engine::log("Level file is not XML: %s", path.c_str());
        return false;
    }

    const float scale = GameData.Scale;
    int branchCount = 0;
    // Tells a file that fails on its very first read from one that breaks later; the two end
    // differently after the loop.
    bool first = true;
    int status;
    // The result is 1 for a node, 0 at the end of the file and -1 on an error, so status still
    // holds the reason after the loop.
    while ((status = xmlTextReaderRead(reader)) == 1) {
        first = false;
        // Closing tags and text are nodes too; passing over them means an element is built once,
        // at its opening tag.
        if (xmlTextReaderNodeType(reader) != XML_READER_TYPE_ELEMENT) continue;
        const xmlChar* rawName = xmlTextReaderConstName(reader);
        if (!rawName) continue;
        // The name belongs to the reader and may change with the next read, hence the copy.
        const std::string name(reinterpret_cast<const char*>(rawName));
        auto attr = [&](const char* a) { return XMLGetAttribute(reader, a); };

        if (name == "level") {
            int number = readInt(attr("number"));
            std::string music = attr("music");
            int next = readInt(attr("next"));
            int width = readLevelSide(attr("width"));
            int height = readLevelSide(attr("height"));
            levelNumber = number;
            GameData.LevelMusic = string_format("Audio/%s", music.c_str());
            // With no music named, the path is just the folder, and the default tune takes its
            // place.
            if (GameData.LevelMusic == "Audio/") GameData.LevelMusic = "Audio/FluffingADuck.mp3";
            GameData.NextLevel = next;
            // GameData holds the level's size in scaled points: a width of 1000 at a scale of 2 is
            // stored as 2000. Both sizes are set before loadWalls runs.
            GameData.LevelWidth = width * scale;
            GameData.LevelHeight = height * scale;
            loadWalls();
        } else if (name == "color") {
            std::string location = attr("location");
            int r = readInt(attr("r"));
            int g = readInt(attr("g"));
            int b = readInt(attr("b"));
            // Channels are expected between 0 and 255. The cast keeps the low eight bits, so 300
            // would turn into 44.
            engine::Color4B colour(static_cast<uint8_t>(r), static_cast<uint8_t>(g),
                                   static_cast<uint8_t>(b), 255);
            if (location == "top")
                skyTop = colour;
            else if (location == "middle")
                skyMiddle = colour;
            else if (location == "bottom")
                skyBottom = colour;
        } else if (name == "effect") {
            std::string type = attr("type");
            if (type == "Rain")
                addRain(0, 100, 13, 0);
            else if (type == "Stars")
                addStars(255);
            else if (type == "WindyRain")
                addRain(30, 200, 17, 0);
            else if (type == "StormyNight")
                addRain(20, 150, 15, 0);
            else if (type == "DimStars")
                addStars(150);
        } else if (name == "squirrel") {
            int x = readInt(attr("x"));
            int y = readInt(attr("y"));
            // The floor edge, in the file's design points.
            int floorY = static_cast<int>(GameData.GroundLevel / scale);
            if (y < floorY) y = floorY;
            if (squirrel) {
                engine::log("Level has a second squirrel; kept the first");
            } else {
                // A squirrel that cannot be made does not fail the load; loadInLevelInstructions
                // checks for it and skips its demo.
                squirrel = Squirrel::create();
                if (squirrel) {
                    addChild(squirrel, 99);
                    squirrel->initSquirrel(x, y);
                } else {
                    engine::log("Skipped squirrel: it could not be made");
                }
            }
        } else if (name == "trunk") {
            int x = readInt(attr("x"));
            int y = readInt(attr("y"));
            std::string image = attr("image");
            bool flipX = readBool(attr("flipX"));
            addTrunk(static_cast<float>(x), static_cast<float>(y), image, flipX);
        } else if (name == "sun" || name == "hand") {
            int x = readInt(attr("x"));
            int y = readInt(attr("y"));
            std::string image = attr("image");
            // Both take the picture's full path in the device's resource folder.
            std::string path = string_format("%s%s", GameData.ResourceFolder->c_str(), image.c_str());
            if (name == "sun")
                addSun(static_cast<float>(x), static_cast<float>(y), path);
            else
                addHand(static_cast<float>(x), static_cast<float>(y), path);
        } else if (name == "cloud") {
            int x = readInt(attr("x"));
            int y = readInt(attr("y"));
            std::string image = attr("image");
            // Clouds too far left or more than a quarter of a window above the top are dropped.
            // The others get a twin 1.25 windows to the left: with a window of 480, a cloud at 100
            // has its twin at -500.
            if (x > -150 * scale && y < 1.25f * windowSize.height) {
                addCloud(static_cast<float>(x), static_cast<float>(y), image);
                addCloud(x - 1.25f * windowSize.width, static_cast<float>(y), image);
            }
        } else if (name == "key") {
            int x = readInt(attr("x"));
            int y = readInt(attr("y"));
            std::string image = attr("image");
            bool flipX = readBool(attr("flipX"));
            addKey(static_cast<float>(x), static_cast<float>(y), image, flipX);
        } else if (name == "branch") {
            int x = readInt(attr("x"));
            int y = readInt(attr("y"));
            std::string image = attr("image");
            bool flipX = readBool(attr("flipX"));
            // Kept for the block elements that follow, which give their places relative to this
            // branch.
            lastBranchFlipped = flipX;
            lastBranchX = x;
            lastBranchY = y;
            addBranch(x, y, image, flipX);
            // Counted after the branch is added, so the blocks of the first branch carry the
            // number 1 and those of one branch share a number.
            ++branchCount;
        } else if (name == "acorn" || name == "super_acorn") {
            int x = readInt(attr("x"));
            int y = readInt(attr("y"));
            double angle = readReal(attr("angle"));
            std::string image = attr("image");
            // Both kinds of acorn share this code, and the element's name sets the flag passed
            // below. A missing picture costs this one acorn and reading goes on.
            Acorn* acorn = Acorn::create(image);
            if (!acorn) {
                engine::log("Skipped %s: no picture %s", name.c_str(), image.c_str());
                continue;
            }
            addChild(acorn, 49);
            // The angle is read as a real number and then cut to whole degrees: 45.7 becomes 45.
            acorn->addAcorn(static_cast<float>(x), static_cast<float>(y), static_cast<int>(angle),
                            name == "super_acorn", world);
        } else if (name == "bird") {
            int x = readInt(attr("x"));
            int y = readInt(attr("y"));
            double speed = readReal(attr("speed"));
            bool flipX = readBool(attr("flipX"));
            std::string image = attr("image");
            // Matches the "id" of a nest element. A bird without this attribute gets 0, the same
            // as one that names nest 0.
            int nestId = readInt(attr("nestid"));
            addBirdElement(this, x, y, speed, flipX, image, nestId);
        } else if (name == "nest") {
            int x = readInt(attr("x"));
            int y = readInt(attr("y"));
            std::string image = attr("image");
            int id = readInt(attr("id"));
            addNestElement(this, x, y, image, id);
        } else if (name == "egg") {
            int x = readInt(attr("x"));
            int y = readInt(attr("y"));
            std::string image = attr("image");
            addEggElement(this, x, y, image, eggKind(image));
        } else if (name == "spider") {
            int x = readInt(attr("x"));
            int y = readInt(attr("y"));
            double speed = readReal(attr("speed"));
            std::string image = attr("image");
            bool flipX = readBool(attr("flipX"));
            // The same lift to the ground as for the squirrel, in design points.
            int floorY = static_cast<int>(GameData.GroundLevel / scale);
            if (y < floorY) y = floorY;
            addSpiderElement(this, x, y, speed, image, flipX);
        } else if (name == "hive" || name == "beehive") {
            int x = readInt(attr("x"));
            int y = readInt(attr("y"));
            std::string image = attr("image");
            // The picture's name, not the element's, picks the kind of hive, so "hive" and
            // "beehive" act alike.
            bool bumble = image.find("bumble") != std::string::npos;
            addHiveElement(this, x, y, image, bumble ? 15 : 20, bumble ? eHiveBumble : eHiveNormal);
        } else if (name == "block") {
            int x = readInt(attr("x"));
            int y = readInt(attr("y"));
            int width = readInt(attr("width"));
            int height = readInt(attr("height"));
            int angle = readInt(attr("angle"));
            // The file numbers its tags from a base of 500 in the code: 1 becomes 501. This must
            // happen before the comparison with eTagLeftBlock below.
            int tag = readInt(attr("tag")) + 500;
            if (!lastBranchFlipped) {
                addBlock(static_cast<float>(lastBranchX + x), static_cast<float>(lastBranchY + y),
                         static_cast<float>(width), static_cast<float>(height), angle, tag, branchCount);
            } else {
                // On a flipped branch the sides trade places, so a left block has to act as a
                // right one.
                int mirroredTag = tag == eTagLeftBlock ? eTagRightBlock : tag;
                // Mirrors the block within the branch, counting 2 * width as its full extent. On a
                // branch at 100 that is 200 design points wide, a block at 30 with width 20 covers
                // 30 to 70, mirrored 130 to 170, so mx is 230. lastBranchWidth is in scaled points
                // and is divided first.
                float mx = lastBranchX + lastBranchWidth / scale - x - 2.0f * width;
                // A mirror image turns the other way, so the angle changes sign: 15 becomes -15.
                addBlock(mx, static_cast<float>(lastBranchY + y), static_cast<float>(width),
                         static_cast<float>(height), -angle, mirroredTag, branchCount);
            }
        }
    }
    xmlFreeTextReader(reader);
    // A file that fails at once has built nothing and counts as not loaded. One that breaks later
    // keeps the elements already built and the level is played with them.
    if (first && status == -1) {
        engine::log("Level file is not XML: %s", path.c_str());
        return false;
    }
    if (status == -1) engine::log("Level file broken after some elements: %s", path.c_str());
    return true;
}
