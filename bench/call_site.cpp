// call_site: the program's function symbols, read once from its own file, and the names they give
// a call stack's frames.
#include "call_site.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace bench {
namespace {

struct Symbol {
    uint64_t start = 0;
    uint64_t size = 0;
    std::string name;  // as the symbol table holds it, mangled
};

// The program's functions, sorted by address, with the base its addresses are loaded at. Local
// functions (those in unnamed namespaces) are in the symbol table, not in the dynamic one.
struct ProgramSymbols {
    std::vector<Symbol> functions;
    uintptr_t base = 0;
    const void* file_base = nullptr;  // as the dynamic linker names the program
};

ProgramSymbols read_program_symbols() {
    ProgramSymbols symbols;
    Dl_info self{};
    if (dladdr(reinterpret_cast<void*>(&describe_call_site), &self) == 0) return symbols;
    symbols.file_base = self.dli_fbase;
    std::ifstream in("/proc/self/exe", std::ios::binary);
    const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.size() < sizeof(Elf64_Ehdr)) return symbols;
    Elf64_Ehdr header;
    std::memcpy(&header, file.data(), sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64) return symbols;
    // A position-independent program's symbols count from where it was loaded.
    symbols.base = header.e_type == ET_DYN ? reinterpret_cast<uintptr_t>(self.dli_fbase) : 0;
    const auto section = [&](size_t i) {
        Elf64_Shdr s{};
        const size_t at = header.e_shoff + i * header.e_shentsize;
        if (i < header.e_shnum && at + sizeof s <= file.size()) std::memcpy(&s, file.data() + at, sizeof s);
        return s;
    };
    for (size_t i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr table = section(i);
        if (table.sh_type != SHT_SYMTAB || table.sh_entsize != sizeof(Elf64_Sym)) continue;
        const Elf64_Shdr names = section(table.sh_link);
        if (table.sh_offset + table.sh_size > file.size() || names.sh_offset + names.sh_size > file.size()) continue;
        for (size_t at = table.sh_offset; at + sizeof(Elf64_Sym) <= table.sh_offset + table.sh_size;
             at += sizeof(Elf64_Sym)) {
            Elf64_Sym sym;
            std::memcpy(&sym, file.data() + at, sizeof sym);
            if (ELF64_ST_TYPE(sym.st_info) != STT_FUNC || sym.st_size == 0 || sym.st_name >= names.sh_size) continue;
            const char* name = file.data() + names.sh_offset + sym.st_name;
            symbols.functions.push_back({sym.st_value, sym.st_size, std::string(name, strnlen(name, names.sh_size - sym.st_name))});
        }
    }
    std::sort(symbols.functions.begin(), symbols.functions.end(),
              [](const Symbol& a, const Symbol& b) { return a.start < b.start; });
    return symbols;
}

const ProgramSymbols& program_symbols() {
    static const ProgramSymbols symbols = read_program_symbols();
    return symbols;
}

std::string demangled(const char* name) {
    int status = 0;
    char* plain = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    if (status != 0 || !plain) return name;
    std::string text(plain);
    std::free(plain);
    return text;
}

// A demangled name cut to what a maintainer searches for: no parameters, template arguments,
// clone marks, unnamed namespaces or return type ("bm::mark_tunnel", "std::vector::_M_realloc_insert").
std::string short_name(std::string name) {
    if (const size_t clone = name.find(" [clone"); clone != std::string::npos) name.erase(clone);
    for (size_t at; (at = name.find("(anonymous namespace)::")) != std::string::npos;)
        name.erase(at, std::strlen("(anonymous namespace)::"));
    const std::string call_operator = "operator()";
    std::string out;
    int round = 0, angle = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        if (round == 0 && angle == 0 && name.compare(i, call_operator.size(), call_operator) == 0) {
            out += call_operator;
            i += call_operator.size() - 1;
            continue;
        }
        const char c = name[i];
        if (c == '(') ++round;
        else if (c == ')') round = std::max(round - 1, 0);
        else if (c == '<' && round == 0) ++angle;
        else if (c == '>' && round == 0) angle = std::max(angle - 1, 0);
        else if (round == 0 && angle == 0) out += c;
    }
    // What is left before the last blank outside braces is a return type or a qualifier.
    int brace = 0;
    size_t cut = std::string::npos;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '{') ++brace;
        else if (out[i] == '}') brace = std::max(brace - 1, 0);
        else if (out[i] == ' ' && brace == 0 && (i < 8 || out.compare(i - 8, 8, "operator") != 0))
            cut = i;  // "operator new" keeps its blank
    }
    if (cut != std::string::npos) {
        const std::string before = out.substr(0, cut), after = out.substr(cut + 1);
        out = after.empty() || after == "const" ? before : after;
    }
    return out;
}

std::string frame_name(void* frame) {
    // A return address points after its call: look up the byte before it.
    const uintptr_t at = reinterpret_cast<uintptr_t>(frame) - 1;
    const ProgramSymbols& symbols = program_symbols();
    Dl_info info{};
    const bool known = dladdr(reinterpret_cast<void*>(at), &info) != 0;
    if (known && info.dli_fbase == symbols.file_base && at >= symbols.base) {
        const uint64_t offset = at - symbols.base;
        auto it = std::upper_bound(symbols.functions.begin(), symbols.functions.end(), offset,
                                   [](uint64_t o, const Symbol& s) { return o < s.start; });
        if (it != symbols.functions.begin() && offset < std::prev(it)->start + std::prev(it)->size)
            return short_name(demangled(std::prev(it)->name.c_str()));
    }
    if (known && info.dli_sname) return short_name(demangled(info.dli_sname));
    return "?";
}

bool is_game(const std::string& name) { return name.rfind("bm::", 0) == 0; }

// The allocator's own frames: this program's counting operator new and what it calls.
bool is_allocator(const std::string& name) {
    return name.rfind("operator new", 0) == 0 || name.find("bench::") != std::string::npos || name == "count" ||
           name == "allocate" || name == "allocate_or_throw" || name == "allocate_aligned" ||
           name == "allocate_aligned_or_throw" || name == "?";
}

}  // namespace

std::string describe_call_site(std::span<void* const> stack) {
    std::vector<std::string> names;
    for (void* frame : stack) names.push_back(frame_name(frame));
    const auto first_game = std::find_if(names.begin(), names.end(), is_game);
    if (first_game == names.end()) {
        std::string all;
        for (size_t i = 0; i < names.size() && i < 8; ++i) all += (i ? ", " : "") + names[i];
        return all.empty() ? "no call stack kept" : "outside the game's functions: " + all;
    }
    std::string text = *first_game;
    int callers = 0;
    for (auto it = std::next(first_game); it != names.end() && callers < 3; ++it) {
        if (!is_game(*it)) continue;
        text += (callers == 0 ? ", called by " : ", by ") + *it;
        ++callers;
    }
    // The library call nearest the game's function is the one that allocated.
    for (auto it = std::make_reverse_iterator(first_game); it != names.rend(); ++it) {
        if (is_allocator(*it)) continue;
        text += " (in " + *it + ")";
        break;
    }
    return text;
}

}  // namespace bench
