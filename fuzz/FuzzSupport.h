// Helpers shared by the fuzz harnesses.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

namespace hyetra::fuzz {

// A broken expectation: say which and abort, so that libFuzzer keeps the input as a crash.
[[noreturn]] inline void Fail(const char *file, int line, const char *expectation,
                              std::string_view detail)
{
    std::fprintf(stderr, "%s:%d: expectation failed: %s\n", file, line, expectation);
    if (!detail.empty())
        std::fprintf(stderr, "  %.*s\n", static_cast<int>(detail.size()), detail.data());
    std::abort();
}

#define FUZZ_EXPECT(condition, detail)                                                        \
    do {                                                                                      \
        if (!(condition))                                                                     \
            ::hyetra::fuzz::Fail(__FILE__, __LINE__, #condition, (detail));                   \
    } while (0)

// A folder of this process's own for the files a harness writes, removed at a normal exit.
// Under $HYETRA_FUZZ_TMP when set (scripts/fuzz.sh points it at tmpfs), else /dev/shm when
// present, else the system's temporary folder: file writes stay off the disk where possible.
inline const std::string &ScratchDir()
{
    // Never destroyed: the exit handler below still needs it.
    static const std::string &dir = *new std::string([] {
        namespace fs = std::filesystem;
        fs::path base;
        if (const char *own = std::getenv("HYETRA_FUZZ_TMP"); own && *own)
            base = own;
        else if (fs::is_directory("/dev/shm"))
            base = "/dev/shm";
        else
            base = fs::temp_directory_path();
        std::string pattern = (base / "hyetra-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(ScratchDir(), ignored);
        });
        return pattern;
    }());
    return dir;
}

// Well-formed UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF.
inline bool IsValidUtf8(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto lead = static_cast<unsigned char>(s[i]);
        std::size_t length;
        char32_t code;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > s.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(s[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        const char32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

} // namespace hyetra::fuzz
