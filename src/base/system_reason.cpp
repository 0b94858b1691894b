// system_reason: the system's reasons told in the player's language.
#include "base/system_reason.h"

#include <cerrno>
#include <cstring>
#include <iterator>
#include <optional>
#include <system_error>
#include <vector>

#include "base/lang.h"

namespace bm {

namespace {

struct KnownReason {
    int err;
    std::string_view key;
};

// The reasons a player meets when the game reads or writes a file.
constexpr KnownReason known_reasons[] = {
    {EACCES, "reason.no_permission"},  {EPERM, "reason.not_permitted"},   {ENOSPC, "reason.no_space"},
    {EROFS, "reason.read_only"},       {ENOENT, "reason.no_such_file"},   {ENAMETOOLONG, "reason.name_too_long"},
    {EISDIR, "reason.is_folder"},      {ENOTDIR, "reason.not_folder"},    {ENXIO, "reason.no_device"},
    {ENODEV, "reason.no_device"},      {EPIPE, "reason.broken_pipe"},     {ESPIPE, "reason.pipe"},
    {EIO, "reason.io_error"},          {EDQUOT, "reason.quota"},          {EFBIG, "reason.too_large"},
    {ELOOP, "reason.too_many_links"},
};

// The writer's own reasons, which no error number gives.
struct OwnReason {
    std::string_view text;
    std::string_view key;
};
const OwnReason own_reasons[] = {
    {every_name_taken_reason, "reason.names_taken"},
    {writer_closed_reason, "reason.game_ending"},
    {no_progress_reason, "reason.no_progress"},
};

// Error numbers the system has words for go no higher than this.
constexpr int last_error_number = 256;

// A reason the game has no words of its own for, in a sentence of the player's language that
// gives the system's text after it.
std::string system_says(std::string_view system_text) { return tr_args("reason.other", {std::string(system_text)}); }

// `text` with {0}.. filled from `args` as they are, in one pass.
std::string fill_literally(std::string_view text, const std::vector<std::string>& args) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}' && text[i + 1] >= '0' && text[i + 1] <= '9') {
            const size_t n = static_cast<size_t>(text[i + 1] - '0');
            if (n < args.size()) {
                out += args[n];
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// A failure told by another thread as a reference to the file dialog's words (text_ref): those
// words, each argument that is a reason worded too. None for any other text.
std::optional<std::string> dialog_words(std::string_view reason) {
    if (reason.size() < 2 || reason.front() != '@') return std::nullopt;
    std::vector<std::string_view> pieces;
    for (size_t start = 1;;) {
        const size_t next = reason.find(text_ref_separator, start);
        pieces.push_back(reason.substr(start, next == std::string_view::npos ? std::string_view::npos : next - start));
        if (next == std::string_view::npos) break;
        start = next + 1;
    }
    if (!pieces.front().starts_with("file.")) return std::nullopt;
    std::vector<std::string> args;
    for (size_t i = 1; i < pieces.size(); ++i) args.push_back(reason_text(pieces[i]));
    return fill_literally(tr(pieces.front()), args);
}

}  // namespace

std::string reason_text(int err) {
    for (const KnownReason& known : known_reasons)
        if (known.err == err) return tr(known.key);
    return system_says(std::generic_category().message(err));
}

std::string reason_text(std::string_view reason) {
    if (std::optional<std::string> words = dialog_words(reason)) return *words;
    for (const KnownReason& known : known_reasons)
        if (reason == std::generic_category().message(known.err)) return tr(known.key);
    for (const OwnReason& own : own_reasons)
        if (reason == own.text) return tr(own.key);
    // Any other reason the system words for an error number.
    for (int err = 1; err <= last_error_number; ++err)
        if (reason == std::generic_category().message(err)) return system_says(reason);
    return std::string(reason);
}

}  // namespace bm
