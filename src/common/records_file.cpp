#include "common/records_file.h"

#include "common/small_file.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/file.h>
#include <unistd.h>

RecTable Records;

namespace {

// A file of ours is a few hundred bytes; one longer than this is read that
// far and never written, so that nothing beyond is lost.
constexpr std::size_t READ_MAX = 16384;
constexpr const char *LOCK_SUFFIX = ".lock";
// Another game holds the lock only while it saves: milliseconds. One that
// holds it longer is stuck, and the save goes on without it.
constexpr int LOCK_TRIES = 200;
constexpr long LOCK_PAUSE_NS = 10'000'000;
constexpr std::size_t WHY_SIZE = 160;

char file_path[REC_PATH_SIZE];
char lock_path[REC_PATH_SIZE + 8];

struct FileRead {
    bool read;     // the file was read, or there is none
    bool writable; // what was read may be written back whole
    RecTable table;
};

void say_damaged(int skipped) {
    std::fprintf(stderr, "records file '%s': %i damaged line%s skipped\n", file_path, skipped,
                 skipped == 1 ? "" : "s");
}

// Reads the file as it is now, saying what keeps it from being read whole.
FileRead read_file() {
    FileRead file{true, true, {}};
    static std::array<std::uint8_t, READ_MAX> bytes;
    const SmallFileResult result = small_file_load(file_path, bytes.data(), bytes.size());
    if (result.outcome == SMALL_FILE_MISSING)
        return file;
    if (result.outcome != SMALL_FILE_DONE) {
        char why[WHY_SIZE];
        small_file_describe(result, true, why, sizeof why);
        std::fprintf(stderr, "records file '%s' %s; no records read, the file is left as it is\n",
                     file_path, why);
        return {false, false, {}};
    }
    const RecRead read =
        rec_parse(reinterpret_cast<const char *>(bytes.data()), result.size, file.table);
    if (read.skipped > 0)
        say_damaged(read.skipped);
    if (read.newer) {
        std::fprintf(stderr,
                     "records file '%s' is of version %i, newer than this game's %i; read as "
                     "far as understood, it is not written\n",
                     file_path, read.version, REC_VERSION);
        file.writable = false;
    } else if (result.longer) {
        std::fprintf(stderr,
                     "records file '%s' is longer than %zu bytes; read that far, it is not "
                     "written\n",
                     file_path, READ_MAX);
        file.writable = false;
    }
    return file;
}

void save_file() {
    char text[REC_TEXT_SIZE];
    const std::size_t n = rec_format(Records, text, sizeof text);
    const SmallFileResult result =
        small_file_save(file_path, reinterpret_cast<const std::uint8_t *>(text), n);
    if (result.outcome == SMALL_FILE_DONE)
        return;
    char why[WHY_SIZE];
    small_file_describe(result, false, why, sizeof why);
    std::fprintf(stderr, "ERR: rec_save: '%s' %s; the records of this run are not saved\n",
                 file_path, why);
}

// The lock beside the file that games saving at once take in turn; -1 where
// none can be had (a folder that takes no new file), and the save goes on.
int take_lock() {
    const int fd = small_file_open_lock(lock_path);
    if (fd < 0)
        return -1;
    for (int i = 0; i < LOCK_TRIES; ++i) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0)
            return fd;
        if (errno != EWOULDBLOCK && errno != EINTR)
            break;
        const timespec pause{0, LOCK_PAUSE_NS};
        nanosleep(&pause, nullptr);
    }
    std::fprintf(stderr, "records file '%s': its lock is held elsewhere; saved without it\n",
                 file_path);
    close(fd);
    return -1;
}

void release_lock(int fd) {
    if (fd >= 0)
        close(fd); // closing the last descriptor releases the lock
}

// The judgement against the records after the file's current content has
// been merged in: what this game beat, as the player will find it.
RecWinNews judged(const char *label, RecGame game) {
    RecWinNews news{RecWin::NOT_BEATEN, game, rec_judge(Records, label, game)};
    if (news.judgement.first)
        news.kind = RecWin::FIRST;
    else if (news.judgement.time_beaten || news.judgement.tries_beaten)
        news.kind = RecWin::BEATEN;
    return news;
}

} // namespace

void rec_set_path(const char *settings_path) {
    file_path[0] = lock_path[0] = 0;
    if (!settings_path[0])
        return;
    const char *slash = std::strrchr(settings_path, '/');
    const int folder = slash ? static_cast<int>(slash + 1 - settings_path) : 0;
    const int length =
        std::snprintf(file_path, sizeof file_path, "%.*s%s", folder, settings_path, REC_FILE_NAME);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof file_path) {
        // A path cut short would name another file, which a save would replace.
        file_path[0] = 0;
        std::fprintf(stderr,
                     "records file beside '%s' has a path longer than %zu characters; records "
                     "will not be saved\n",
                     settings_path, sizeof file_path - 1);
        return;
    }
    std::snprintf(lock_path, sizeof lock_path, "%s%s", file_path, LOCK_SUFFIX);
}

const char *rec_path() {
    return file_path;
}

void rec_load() {
    Records = RecTable{};
    if (!file_path[0])
        return;
    const FileRead file = read_file();
    Records = file.table;
}

RecWinNews rec_won(const char *label, RecGame game, bool revealed) {
    if (revealed)
        return {RecWin::REVEALED, game, {}};
    if (!rec_possible(game, rec_label_pairs(label)))
        return {RecWin::NONE, game, {}};
    RecWinNews news = judged(label, game);
    if (news.kind == RecWin::NOT_BEATEN)
        return news; // the file's records are as good or better: nothing to save
    if (!file_path[0]) {
        rec_offer(Records, label, game);
        return news;
    }
    // Another game may have saved records since: they count, and they stay.
    const int lock = take_lock();
    const FileRead file = read_file();
    rec_merge(Records, file.table);
    news = judged(label, game);
    if (news.kind != RecWin::NOT_BEATEN) {
        rec_offer(Records, label, game);
        if (file.read && file.writable)
            save_file();
    }
    release_lock(lock);
    return news;
}
