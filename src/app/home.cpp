#include "app/home.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

namespace {

// The settings' folder on the page; the browser keeps it (IndexedDB).
constexpr const char *PAGE_HOME = "/home/web_user";

SmallFileResult failed(int error) {
    SmallFileResult result;
    result.outcome = SMALL_FILE_FAILED;
    result.error = error;
    return result;
}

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

SmallFileResult home_load(const char *path, std::uint8_t *bytes, std::size_t capacity) {
    std::FILE *file = std::fopen(path, "rb");
    SmallFileResult result;
    if (!file) {
        if (errno != ENOENT)
            return failed(errno);
        result.outcome = SMALL_FILE_MISSING;
        return result;
    }
    result.size = std::fread(bytes, 1, capacity, file);
    result.longer = result.size == capacity && std::fgetc(file) != EOF;
    const bool bad = std::ferror(file);
    std::fclose(file);
    return bad ? failed(EIO) : result;
}

SmallFileResult home_save(const char *path, const std::uint8_t *bytes, std::size_t n) {
    std::FILE *file = std::fopen(path, "wb");
    if (!file)
        return failed(errno);
    const bool written = std::fwrite(bytes, 1, n, file) == n;
    return std::fclose(file) == 0 && written ? SmallFileResult{} : failed(EIO);
}

void home_keep(void (*save)()) {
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

SmallFileResult home_load(const char *path, std::uint8_t *bytes, std::size_t capacity) {
    return small_file_load(path, bytes, capacity);
}

SmallFileResult home_save(const char *path, const std::uint8_t *bytes, std::size_t n) {
    return small_file_save(path, bytes, n);
}

void home_keep(void (*)()) {}

void home_leave(const char *dir, const char *program) {
    shell_hand_over(dir, program);
}

#endif
