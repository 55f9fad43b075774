/*
 * Counts down the calls to malloc and refuses one.
 */
#include "support/failing_malloc.h"

#include <cstddef>

namespace {

int mallocs_before_failure = -1; // negative: none fails

} // namespace

extern "C" void *__real_malloc(std::size_t size);

extern "C" void *__wrap_malloc(std::size_t size) {
    if (mallocs_before_failure == 0) {
        // Disarmed before failing: after fail_malloc_after(2) two calls succeed, the third gets
        // null and the fourth succeeds.
        mallocs_before_failure = -1;
        return nullptr;
    }
    if (mallocs_before_failure > 0)
        --mallocs_before_failure;
    return __real_malloc(size);
}

void fail_malloc_after(int skipped) {
    mallocs_before_failure = skipped;
}
