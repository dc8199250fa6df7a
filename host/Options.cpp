#include "host/Options.h"

#include <cerrno>
#include <cstdlib>

namespace host {

namespace {

// Splits at the first 'x': "960x640" has it at index 3, giving "960" and "640". A second 'x' lands
// in the height part and fails the digit test, as signs and spaces do. The range test comes after
// the assignments, so "0x640" returns false with width already 0.
bool parseSize(const std::string& text, int& width, int& height) {
    const size_t x = text.find('x');
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    const std::string w = text.substr(0, x), h = text.substr(x + 1);
    for (char c : w + h) {
        if (c < '0' || c > '9') return false;
    }
    // Five digits cap each number at 99999 before atoi sees it; leading zeros count too, so
    // "000960x640" is refused.
    if (w.size() > 5 || h.size() > 5) return false;
    width = std::atoi(w.c_str());
    height = std::atoi(h.c_str());
    return width > 0 && height > 0 && width <= 16384 && height <= 16384;
}

// Takes digits only, so the -1 that stands for no limit cannot be typed; 0 is accepted. On false,
// value is untouched.
bool parseCount(const std::string& text, long& value) {
    if (text.empty() || text.size() > 12) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    value = std::strtol(text.c_str(), nullptr, 10);
    return true;
}

}  // namespace

bool parseOptions(const std::vector<std::string>& args, Options& options, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Captures i by reference, so taking a value also moves the loop past it: with --frames 10
        // at indexes 0 and 1, i becomes 1 here and the loop goes on at 2. Whatever follows is
        // taken, even text that begins with dashes. The reference a still names the flag after i
        // moves, which the messages rely on.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        // Parsing goes on after this, so a later bad argument still makes the whole call fail.
        if (a == "--help" || a == "-h") {
            options.help = true;
        } else if (a == "--headless") {
            options.headless = true;
        } else if (a == "--no-render") {
            options.noRender = true;
        } else if (a == "--size") {
            if (!value(v)) return false;
            if (!parseSize(v, options.width, options.height)) {
                error = "--size wants WIDTHxHEIGHT with both above 0, e.g. 960x640; got \"" + v + "\"";
                return false;
            }
        } else if (a == "--frames") {
            if (!value(v)) return false;
            if (!parseCount(v, options.frames)) {
                error = "--frames wants a whole number; got \"" + v + "\"";
                return false;
            }
        } else if (a == "--script") {
            if (!value(options.script)) return false;
        } else if (a == "--screenshot") {
            if (!value(options.screenshot)) return false;
        } else if (a == "--assets") {
            if (!value(options.assets)) return false;
        } else if (a == "--user-dir") {
            if (!value(options.userDir)) return false;
        } else if (a == "--stats") {
            if (!value(options.stats)) return false;
        } else {
            error = "unknown option \"" + a + "\"";
            return false;
        }
    }
    // Tested after the loop so that the two flags may come in either order.
    if (options.noRender && !options.headless) {
        error = "--no-render needs --headless";
        return false;
    }
    if (options.noRender && !options.screenshot.empty()) {
        error = "--screenshot needs drawing; drop --no-render";
        return false;
    }
    return true;
}

// The raw literal ends at the first closing parenthesis directly followed by a double quote, so
// the text must not contain that pair. Option names, the default size and the script commands are
// typed out here and must change along with the parser, the Options defaults and the script
// grammar.
std::string helpText() {
    return R"(Usage: brambleshot [options]

  --size WxH         window size in pixels (default 960x640)
  --headless         no window: draw into an offscreen GL ES surface
  --no-render        with --headless: draw nothing at all
  --frames N         stop after N frames
  --script FILE      feed timed touches and keys from FILE (format below)
  --screenshot FILE  write the last frame drawn to FILE as PNG
  --assets DIR       read the game's pictures, sounds and levels from DIR
  --user-dir DIR     keep the saved game in DIR (default $BRAMBLESHOT_USER_DIR,
                     else $XDG_DATA_HOME/brambleshot/, else ~/.local/share/brambleshot/)
  --stats FILE       write one line of figures per frame to FILE (times in ms,
                     quads, draw calls, texture binds; the first line names them)
  --help             this text

Input: the left mouse button is a finger; the right button, or Ctrl with the left
button, adds a second finger mirrored about the window centre (for pinching).
Escape is the back key. While a dialog shows (drawn in the window over the running
game), the mouse and keys are its own: Return or Enter answers OK / Yes, Escape No.
Every dialog is also one line on stderr, "dialog: TITLE: MESSAGE".

Script: one event per line, "TIME COMMAND [ARGUMENTS]"; TIME in seconds from the
start (frames are 1/60 s apart); coordinates are window pixels from the top-left.
Blank lines and lines starting with '#' are skipped.
  TIME down ID X Y     finger ID touches down
  TIME move ID X Y     finger ID moves (every finger down is reported)
  TIME up ID X Y       finger ID lifts
  TIME cancel          every finger is cancelled
  TIME tap X Y         finger 0 down, and up one frame later
  TIME back            the back key
  TIME pause           the game goes to the background
  TIME resume          and comes back
  TIME yes | TIME no   answers the open dialog: yes presses OK or Yes, no
                       presses No (or closes a one-button box in a window)
  TIME context-lost    the GL context is lost and made again
  TIME screenshot FILE writes the frame to FILE as PNG
  TIME level A L       opens level L of adventure A at once
  TIME quit            ends the run

Game files: before the first scene the asset folder (--assets DIR, else
$BRAMBLESHOT_ASSETS, else assets/ beside the program) is checked against its
Manifest.txt, which lists every file with its size and CRC-32. A file missing, cut
off or changed, or a folder that is not an asset folder, stops the start: a message
names the first faulty files (in a box too when there is a window) and the exit
status is 1.

Saved game: brambleshot.db in the --user-dir folder. One that cannot be used (not
SQLite, damaged, or an unknown table layout) is kept byte for byte, renamed beside
itself to brambleshot.db.damaged-<UTC date and time>, and a fresh one is made; a box
says so once. When the folder or file cannot be written, a box says progress will
not be saved and names the path, and play goes on with what the file holds, or
the defaults. A write that fails later (a full disk, a file that cannot be
written, another program holding it) is kept while the game runs, told once in a
box, and written with the next write that succeeds or at exit. One game at a time
saves to a folder (it holds brambleshot.lock there); a second one started on it
says so in a box and plays without saving. After a crash brambleshot.db-wal may
stand beside it: keep the two together when you copy a save.
)";
}

}  // namespace host
