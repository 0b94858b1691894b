// system_reason: the system's reasons told in the player's language.
#include "base/system_reason.h"

#include <cerrno>
#include <cstring>
#include <iterator>

#include "base/lang.h"
#include "base/save_writer.h"
#include "base/store.h"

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

}  // namespace

std::string reason_text(int err) {
    for (const KnownReason& known : known_reasons)
        if (known.err == err) return tr(known.key);
    return std::strerror(err);
}

std::string reason_text(std::string_view reason) {
    for (const KnownReason& known : known_reasons)
        if (reason == std::strerror(known.err)) return tr(known.key);
    for (const OwnReason& own : own_reasons)
        if (reason == own.text) return tr(own.key);
    return std::string(reason);
}

}  // namespace bm
