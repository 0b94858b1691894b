// Fuzzes the language file parser, lookups and fill_args. The input is a language file, then a
// zero byte, then up to five arguments one a line. Filling is one pass, so a text can grow by no
// more than its placeholders times the longest argument.
#include "fuzz/harness.h"

#include "base/lang.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace bm;

int run(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::string_view file = input.substr(0, split);
    std::vector<std::string> args;
    if (split != std::string_view::npos) {
        std::string_view rest = input.substr(split + 1);
        while (!rest.empty() && args.size() < 5) {
            const size_t nl = rest.find('\n');
            args.emplace_back(rest.substr(0, nl));
            rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
        }
    }
    LanguageCatalogue catalogue;
    catalogue.languages.push_back(Language{"en", parse_language_text(file)});
    size_t longest = 0;
    for (size_t i = 0; i < args.size(); ++i)
        longest = std::max(longest, fill_args("{" + std::to_string(i) + "}", args).size());
    std::vector<std::string> keys;
    for (const auto& [key, text] : catalogue.languages[0].texts) keys.push_back(key);
    keys.push_back("no.such.key");
    for (const std::string& key : keys) {
        const std::string text = lookup_text(catalogue, key);
        const std::string filled = fill_args(text, args);
        const size_t places = static_cast<size_t>(std::count(text.begin(), text.end(), '{'));
        fuzz::require(filled.size() <= text.size() + places * longest);
    }
    return 0;
}

}  // namespace

BM_FUZZ_HARNESS(lang, run)
