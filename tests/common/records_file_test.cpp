#include "common/records_file.h"

#include "support/sdl_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const std::string KEPT = "kolumo-records 1\n"
                         "4x4 time 0:42 tries 12\n"
                         "4x4 tries 10 time 1:05\n";

void write_text(const std::string &path, const std::string &text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> names_in(const std::string &dir) {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

ino_t inode_of(const std::string &path) {
    struct stat st = {};
    stat(path.c_str(), &st);
    return st.st_ino;
}

// A home folder with the settings file's path in it, and the records of
// whatever file the test put there loaded; what the load said is in said.
class RecordsFileTest : public ::testing::Test {
  protected:
    void SetUp() override { home = make_temp_dir(); }

    void load() {
        rec_set_path((home + "/.kolumo.cfg").c_str());
        ::testing::internal::CaptureStderr();
        rec_load();
        said = ::testing::internal::GetCapturedStderr();
    }

    RecWinNews win(const char *label, RecGame game, bool revealed = false) {
        ::testing::internal::CaptureStderr();
        const RecWinNews news = rec_won(label, game, revealed);
        said = ::testing::internal::GetCapturedStderr();
        return news;
    }

    std::string records() const { return home + "/.kolumo-records"; }

    std::string home, said;
};

} // namespace

TEST(RecSetPath, PutsTheFileBesideTheSettingsFile) {
    struct Case {
        const char *settings, *records;
    };
    const std::array<Case, 4> cases{{{"/home/ann/.kolumo.cfg", "/home/ann/.kolumo-records"},
                                     {"/.kolumo.cfg", "/.kolumo-records"},
                                     {"kolumo.cfg", ".kolumo-records"},
                                     {"", ""}}};
    for (const Case &c : cases) {
        rec_set_path(c.settings);
        EXPECT_STREQ(rec_path(), c.records) << c.settings;
    }
    const std::string deep = "/" + std::string(REC_PATH_SIZE - 10, 'd') + "/.kolumo.cfg";
    ::testing::internal::CaptureStderr();
    rec_set_path(deep.c_str());
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_STREQ(rec_path(), "") << "never a path cut short";
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("records will not be saved"), std::string::npos) << said;
}

// A player who never sets a record finds no file of it; the first record
// makes the file, whole, with the lock beside it.
TEST_F(RecordsFileTest, NoFileUntilTheFirstRecordThenItHoldsIt) {
    load();
    EXPECT_EQ(said, "");
    EXPECT_EQ(Records.count, 0u);
    EXPECT_EQ(win("4x4", {0, 8}).kind, RecWin::NONE) << "below a second";
    EXPECT_EQ(win("4x4", {30, 7}).kind, RecWin::NONE) << "fewer tries than pairs";
    EXPECT_EQ(win("4x4", {30, 9}, true).kind, RecWin::REVEALED);
    EXPECT_EQ(Records.count, 0u);
    EXPECT_TRUE(names_in(home).empty());

    const RecWinNews first = win("4x4", {83, 12});
    EXPECT_EQ(first.kind, RecWin::FIRST);
    EXPECT_EQ(said, "");
    EXPECT_EQ(read_file(records()), "kolumo-records 1\n"
                                    "4x4 time 1:23 tries 12\n"
                                    "4x4 tries 12 time 1:23\n");
    EXPECT_EQ(names_in(home),
              (std::vector<std::string>{".kolumo-records", ".kolumo-records.lock"}));
}

TEST_F(RecordsFileTest, WithoutAHomeNothingIsSavedButTheRunKeepsItsRecords) {
    rec_set_path("");
    rec_load();
    EXPECT_EQ(win("6x4", {90, 20}).kind, RecWin::FIRST);
    EXPECT_EQ(win("6x4", {80, 25}).kind, RecWin::BEATEN);
    const RecSize *size = rec_find(Records, "6x4");
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->best_time.seconds, 80);
    EXPECT_EQ(size->fewest_tries.tries, 20);
    EXPECT_TRUE(names_in(home).empty());
}

// A beaten record is in the file the moment it is beaten, and the next start
// reads it; a game that beats nothing leaves the file as it is.
TEST_F(RecordsFileTest, ABeatenRecordIsSavedAtOnceAndANotBeatenOneLeavesTheFile) {
    write_text(records(), KEPT);
    load();
    EXPECT_EQ(said, "");
    const ino_t before = inode_of(records());
    const RecWinNews not_beaten = win("4x4", {50, 13});
    EXPECT_EQ(not_beaten.kind, RecWin::NOT_BEATEN);
    EXPECT_EQ(not_beaten.judgement.old_time.seconds, 42);
    EXPECT_EQ(inode_of(records()), before);
    EXPECT_EQ(read_file(records()), KEPT);

    const RecWinNews beaten = win("4x4", {40, 11});
    EXPECT_EQ(beaten.kind, RecWin::BEATEN);
    EXPECT_TRUE(beaten.judgement.time_beaten);
    EXPECT_FALSE(beaten.judgement.tries_beaten);
    const std::string saved = "kolumo-records 1\n"
                              "4x4 time 0:40 tries 11\n"
                              "4x4 tries 10 time 1:05\n";
    EXPECT_EQ(read_file(records()), saved);
    Records = RecTable{};
    load();
    ASSERT_NE(rec_find(Records, "4x4"), nullptr);
    EXPECT_EQ(rec_find(Records, "4x4")->best_time.seconds, 40);
}

// Damaged lines are skipped with one warning, and the file stays as it is
// until a record is beaten; then it holds every line that could be read.
TEST_F(RecordsFileTest, ADamagedFileIsReadAroundItsDamageAndRewrittenOnlyForARecord) {
    const std::string damaged = "kolumo-records 1\n"
                                "4x4 time 0:42 tries 12\n"
                                "4x4 time 0:0 tries 12\n"
                                "6x4 time 2:00 tries 20\n"
                                "\x01\x02garbage\n"
                                "4x4 tries 10 time 1:05\n";
    write_text(records(), damaged);
    load();
    EXPECT_EQ(said, "records file '" + records() + "': 2 damaged lines skipped\n");
    EXPECT_EQ(Records.count, 2u);
    EXPECT_EQ(win("6x4", {150, 30}).kind, RecWin::NOT_BEATEN);
    EXPECT_EQ(read_file(records()), damaged);
    EXPECT_EQ(win("6x4", {110, 30}).kind, RecWin::BEATEN);
    EXPECT_EQ(read_file(records()), "kolumo-records 1\n"
                                    "4x4 time 0:42 tries 12\n"
                                    "4x4 tries 10 time 1:05\n"
                                    "6x4 time 1:50 tries 30\n"
                                    "6x4 tries 20 time 2:00\n");
}

// A later version's file is read as far as it is understood and never
// written: its records stay for the version that knows them all.
TEST_F(RecordsFileTest, ANewerVersionIsReadAsFarAsUnderstoodAndNeverWritten) {
    const std::string newer = "kolumo-records 7\n"
                              "4x4 time 0:42 tries 12\n"
                              "4x4 streak 3\n"
                              "4x4 tries 10 time 1:05\n";
    write_text(records(), newer);
    load();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("version 7"), std::string::npos) << said;
    EXPECT_NE(said.find("it is not written"), std::string::npos) << said;
    ASSERT_NE(rec_find(Records, "4x4"), nullptr);
    EXPECT_EQ(rec_find(Records, "4x4")->fewest_tries.tries, 10);
    EXPECT_EQ(win("4x4", {30, 9}).kind, RecWin::BEATEN);
    EXPECT_EQ(read_file(records()), newer);
    EXPECT_EQ(rec_find(Records, "4x4")->best_time.seconds, 30) << "kept for this run";
}

// What another game saved since the start counts: a record it set is the
// one to beat, and stays in the file.
TEST_F(RecordsFileTest, ARecordAnotherGameSavedMeanwhileCountsAndStays) {
    write_text(records(), KEPT);
    load();
    write_text(records(), "kolumo-records 1\n"
                          "4x4 time 0:30 tries 12\n"
                          "4x4 tries 10 time 1:05\n"
                          "8x5 time 5:00 tries 40\n"
                          "8x5 tries 40 time 5:00\n");
    const RecWinNews news = win("4x4", {35, 14});
    EXPECT_EQ(news.kind, RecWin::NOT_BEATEN) << "beaten by the other game already";
    EXPECT_EQ(news.judgement.old_time.seconds, 30);
    EXPECT_EQ(win("5x4", {60, 11}).kind, RecWin::FIRST);
    EXPECT_EQ(read_file(records()), "kolumo-records 1\n"
                                    "4x4 time 0:30 tries 12\n"
                                    "4x4 tries 10 time 1:05\n"
                                    "5x4 time 1:00 tries 11\n"
                                    "5x4 tries 11 time 1:00\n"
                                    "8x5 time 5:00 tries 40\n"
                                    "8x5 tries 40 time 5:00\n");
}

// Games saving at the same moment each keep every record they set: eight
// processes, each beating the records of a size of its own and of one they
// share, again and again.
TEST_F(RecordsFileTest, GamesSavingAtOnceKeepEachOthersRecords) {
    constexpr int GAMES = 8;
    constexpr int WINS = 25;
    const std::array<const char *, GAMES> own{"4x4", "5x4", "6x4", "6x5",
                                              "8x5", "2x2", "2x4", "4x6"};
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < GAMES; ++i) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(go[1]);
            char byte = 0;
            rec_set_path((home + "/.kolumo.cfg").c_str());
            rec_load();
            const bool started = read(go[0], &byte, 1) == 0; // all start when the pipe closes
            for (int k = 0; k < WINS; ++k) {
                rec_won(own[static_cast<std::size_t>(i)], {1000 - k, 100}, false);
                rec_won("10x6", {900 - GAMES * k - i, 100}, false);
            }
            _exit(started ? 0 : 1);
        }
        children.push_back(pid);
    }
    close(go[0]);
    close(go[1]);
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    const std::string text = read_file(records());
    RecTable table{};
    const RecRead read = rec_parse(text.data(), text.size(), table);
    EXPECT_EQ(read.skipped, 0) << text;
    EXPECT_EQ(table.count, static_cast<std::size_t>(GAMES) + 1) << text;
    for (const char *label : own) {
        const RecSize *size = rec_find(table, label);
        ASSERT_NE(size, nullptr) << label << "\n" << text;
        EXPECT_EQ(size->best_time.seconds, 1000 - WINS + 1) << label;
    }
    const RecSize *shared = rec_find(table, "10x6");
    ASSERT_NE(shared, nullptr) << text;
    EXPECT_EQ(shared->best_time.seconds, 900 - GAMES * (WINS - 1) - (GAMES - 1));
    EXPECT_EQ(names_in(home), (std::vector<std::string>{".kolumo-records", ".kolumo-records.lock"}))
        << "no temporary left";
}

// No file of the game's is that long: it is read as far as it goes and never
// written, so that nothing beyond is lost.
TEST_F(RecordsFileTest, AFileTooLongIsReadThatFarAndNeverWritten) {
    const std::string text = KEPT + std::string(20000, '\n') + "5x4 time 1:00 tries 11\n";
    write_text(records(), text);
    load();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("is longer than 16384 bytes"), std::string::npos) << said;
    ASSERT_NE(rec_find(Records, "4x4"), nullptr);
    EXPECT_EQ(rec_find(Records, "5x4"), nullptr) << "beyond what was read";
    EXPECT_EQ(win("4x4", {30, 9}).kind, RecWin::BEATEN);
    EXPECT_EQ(read_file(records()), text);
}
