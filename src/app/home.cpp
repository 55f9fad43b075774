#include "app/home.h"

#include "app/config_file.h"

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
    page_open_storage(PAGE_HOME);
}

const char *home_dir() {
    return PAGE_HOME;
}

void home_keep() {
    cfg_save();
    page_keep_storage();
}

void home_leave() {
    page_keep_storage();
    page_end();
}

#else
#include <unistd.h>

namespace {

constexpr const char *LAUNCHER_DIR = "/usr/gp2x";
constexpr const char *LAUNCHER = "/usr/gp2x/gp2xmenu";

} // namespace

void home_open() {}

const char *home_dir() {
    return std::getenv("HOME");
}

void home_keep() {}

void home_leave() {
    // Where there is no launcher, just end. A failed change of directory is
    // ignored: the replacement is tried anyway.
    [[maybe_unused]] const bool in_launcher_dir = chdir(LAUNCHER_DIR) == 0;
    execl(LAUNCHER, LAUNCHER, static_cast<char *>(nullptr));
}

#endif
