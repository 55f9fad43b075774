// The records file's reading on any content: every record read is one a
// game could have set, and what the game would write back reads as the same
// records again, whole, with nothing skipped.
#include "common/records.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    return 0; // plain functions: nothing to set up
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    RecTable table{};
    rec_parse(reinterpret_cast<const char *>(data), size, table);
    if (table.count > REC_SIZE_COUNT)
        std::abort();
    for (std::size_t i = 0; i < table.count; ++i) {
        const RecSize &s = table.sizes[i];
        if (rec_label_pairs(s.label.data()) != s.pairs || !rec_possible(s.best_time, s.pairs) ||
            !rec_possible(s.fewest_tries, s.pairs) || s.fewest_tries.tries > s.best_time.tries ||
            s.best_time.seconds > s.fewest_tries.seconds)
            std::abort();
    }
    static char text[REC_TEXT_SIZE], again[REC_TEXT_SIZE];
    const std::size_t n = rec_format(table, text, sizeof text);
    if (n == 0)
        std::abort(); // a full table always fits
    RecTable reread{};
    const RecRead read = rec_parse(text, n, reread);
    if (read.skipped != 0 || read.newer || reread.count != table.count)
        std::abort();
    const std::size_t m = rec_format(reread, again, sizeof again);
    if (m != n || std::memcmp(text, again, n) != 0)
        std::abort();
    return 0;
}
