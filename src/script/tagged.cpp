// tagged: the internally tagged unions of the script language (Val, Block, TriggerKind) read,
// written and turned into values from one record table per variant.
#include "script/tagged.h"

namespace bm {

bool gather_tagged(JsonReader& r, const TaggedForm& form, size_t& variant, JsonValue& rest) {
    const bool buffered = r.buffered;
    if (form.index == TagIndex::Always) r.buffered = true;
    if (form.index == TagIndex::Never) r.buffered = false;
    bool ok = json_gather_tagged(r, form.tag, form.expecting, form.names, variant, rest);
    r.buffered = buffered;
    return ok;
}

}  // namespace bm
