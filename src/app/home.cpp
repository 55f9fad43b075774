/*
 * Picks at compile time how the program meets its host: Emscripten's page storage through
 * JavaScript, or HOME and a launcher started by shell_hand_over.
 */
#include "app/home.h"

#include "common/small_file.h"

#include <cstdlib>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

namespace {

// The settings' folder on the page; the browser keeps it (IndexedDB).
constexpr const char *PAGE_HOME = "/home/web_user";

} // namespace

// The page's side of these, in packaging/web/pre.js.
EM_ASYNC_JS(void, page_open_storage, (const char *dir),
            { await Module.kolumoOpenStorage(UTF8ToString(dir)); });
EM_JS(void, page_keep_storage, (), { Module.kolumoKeepStorage(); });
EM_JS(void, page_end, (), { Module.kolumoEnd(); });

void home_open() {
    small_file_use_plain();
    // EM_ASYNC_JS suspends the C++ side until the promise settles, so the cfg_load that follows in
    // shell_start comes after it.
    page_open_storage(PAGE_HOME);
}

const char *home_dir() {
    return PAGE_HOME;
}

void home_keep(void (*save)()) {
    // Written first, so that the storage kept next includes this change.
    save();
    page_keep_storage();
}

void home_leave(const char *, const char *) {
    page_keep_storage();
    page_end();
}

#else
#include "app/shell.h"

void home_open() {}

const char *home_dir() {
    return std::getenv("HOME");
}

// Leaves save uncalled: shell_stop runs cfg_save itself.
void home_keep(void (*)()) {}

void home_leave(const char *dir, const char *program) {
    shell_hand_over(dir, program);
}

#endif
