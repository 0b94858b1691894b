// start_words_check: the start's lines on the terminal in the language the player chose.
#include "start_words_check.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/capped_read.h"
#include "base/lang.h"
#include "injected_input.h"
#include "platform/alsa_output.h"
#include "platform/window.h"
#include "shell/main_loop.h"

namespace {

using namespace bm;
namespace fs = std::filesystem;

// The standard error stream sent to a file for the life of the scope.
class CapturedErrors {
public:
    // Flushing first sends text already buffered to the old stream, not into the file. If the file
    // cannot be opened, descriptor 2 stays as it was and restore() only puts the same stream back.
    explicit CapturedErrors(fs::path file) : file_(std::move(file)) {
        std::fflush(stderr);
        saved_ = ::dup(2);
        std::FILE* f = std::fopen(file_.c_str(), "w");
        if (f == nullptr) return;
        ::dup2(::fileno(f), 2);
        // Descriptor 2 now holds the open file by itself, so closing f does not end the capture.
        std::fclose(f);
    }
    ~CapturedErrors() { restore(); }
    CapturedErrors(const CapturedErrors&) = delete;
    CapturedErrors& operator=(const CapturedErrors&) = delete;

    // What was printed, the stream given back.
    std::string said() {
        // Restoring before reading flushes the last buffered text into the file; read the other
        // way round, the end could be missing.
        restore();
        std::ifstream in(file_, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        // Marks the stream as given back, so the destructor does nothing after said() and the
        // saved descriptor is closed once.
        saved_ = -1;
    }
    fs::path file_;
    int saved_ = -1;
};

// Line ends are dropped, a last line without one is still kept, and empty text gives no lines.
std::vector<std::string> lines_of(const std::string& said) {
    std::vector<std::string> out;
    std::istringstream in(said);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The words of a text before its first argument.
std::string words_before_argument(std::string_view key) {
    // A control character stands in as the argument and marks where to cut: "abc\x01d" gives
    // "abc". Without the mark, find gives npos and the whole text comes back.
    const std::string text = tr_args(key, {"\x01"});
    return text.substr(0, text.find('\x01'));
}

}  // namespace

int run_start_words() {
    const CheckDataFolder data("start_words");
    if (data.path() == nullptr) {
        std::printf("start-words failed: no temporary data folder\n");
        return 1;
    }
    const fs::path store = fs::path(data.path()) / "store";
    std::ofstream(store / "bm.lang", std::ios::binary) << "de";
    // An autosave past what the game reads: set aside, unread, at the start.
    const fs::path autosave = store / "bm.autosave";
    std::ofstream(autosave, std::ios::binary) << "{";
    std::error_code ec;
    // Stretches the one-byte file to a single byte over the limit without writing its content out.
    // It needs the file to exist, so a failed write above shows up here in ec.
    fs::resize_file(autosave, max_read_bytes + 1, ec);
    if (ec) {
        std::printf("start-words failed: the large autosave could not be made: %s\n", ec.message().c_str());
        return 1;
    }

    WindowConfig config;
    config.title = "BryndleMarch";
    AppState state;
    state.hooks.start_audio_output = start_audio_output;
    int frames = 0;
    CapturedErrors errors(fs::path(data.path()) / "said.txt");
    // The reply's first value is true for frames 1 to 4 and false on the fifth; a stop message
    // makes it false at once.
    const Status ran = run_window(config, [&](const FrameInput& input, GlGfx& gfx) {
        run_frame(state, input, gfx);
        if (!state.stop_message.empty()) return FrameReply{false, false};
        return FrameReply{++frames < 5};
    });
    const std::string said = errors.said();
    if (!ran) {
        std::printf("start-words failed: the window did not open: %s\n", ran.error().c_str());
        return 1;
    }
    // Must come before the comparisons: the expected lines are built by tr_args in this same
    // process, so a game in the wrong language could otherwise match them.
    if (current_language() != "de") {
        std::printf("start-words failed: the game runs in \"%s\", not German\n", current_language().c_str());
        return 1;
    }
    const std::string set_aside =
        "BryndleMarch: " + tr_args("store.kept_too_large", {autosave.string(), autosave.string() + ".unreadable"});
    // Only the beginning is compared, as the reason that follows depends on the machine.
    const std::string no_sound = "BryndleMarch: " + words_before_argument("sound.none");
    bool told_set_aside = false;
    bool told_no_sound = false;
    std::string fault;
    size_t own_lines = 0;
    for (const std::string& line : lines_of(said)) {
        // The libraries' own lines (the drawing driver's) are theirs.
        if (!line.starts_with("BryndleMarch: ")) continue;
        ++own_lines;
        if (line == set_aside) {
            told_set_aside = true;
        } else if (line.starts_with(no_sound)) {
            told_no_sound = true;
            // The system's reason in German too: never ALSA's English.
            if (line.find("No such") != std::string::npos || line.find("error") != std::string::npos)
                fault = "the sound's reason is not in German: " + line;
        } else {
            // The loop goes on after a fault, so the last one found is the one reported.
            fault = "a line the start printed is not one of its German lines: " + line;
        }
    }
    if (fault.empty() && !told_set_aside) fault = "the autosave set aside was not told in German";
    // Silence about sound is a fault only when no audio output is held, so the check passes with
    // or without a sound device.
    if (fault.empty() && !told_no_sound && !state.audio_output)
        fault = "the game has no sound and did not say so in German";
    if (!fault.empty()) {
        std::printf("start-words failed: %s\nthe game said:\n%s", fault.c_str(), said.c_str());
        return 1;
    }
    std::printf("start-words: %zu lines, all German%s\n", own_lines,
                told_no_sound ? " (no sound told)" : " (sound started)");
    return 0;
}
