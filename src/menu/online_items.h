// online_items: the clickable elements of the login, account and saves screens and where the
// last drawing recorded them.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "gfx/gfx.h"

namespace bm {

enum class OnlineItemKind : uint8_t {
    LogIn,
    Standalone,
    TextField,       // index: the field
    ChangePassword,
    CreateUser,
    DeleteUser,      // index: into the client's users
    LogOut,
    Back,
    SaveNamePrompt,
    SaveAsNew,
    SaveSlot,        // index: into the client's saves
    DeleteSave,      // index: into the client's saves
    ScrollList,      // step: -1 or +1
    ExportFile,
    ImportFile,
};

// Compared by kind and the argument the kind uses.
struct OnlineItem {
    OnlineItemKind kind = OnlineItemKind::Back;
    int32_t step = 0;
    uint64_t index = 0;
};

bool online_item_eq(const OnlineItem& a, const OnlineItem& b);

struct OnlineHit {
    Rect rect;
    OnlineItem item;
};

// Recorded by the last drawing of an account or saves screen, searched in order by a click.
struct OnlineMenu {
    std::vector<OnlineHit> hits;
    std::optional<OnlineItem> selected;  // the first click of a select-then-confirm pair
};

}  // namespace bm
