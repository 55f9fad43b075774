// The run's records and their file, ".kolumo-records" beside the settings
// file: read at start, and merged with the file's current content and saved
// the moment a record is beaten, so that a crash loses none and games played
// at once keep each other's. No file is made before the first record.
#pragma once

#include "common/records.h"

#include <cstddef>

constexpr const char *REC_FILE_NAME = ".kolumo-records";
constexpr std::size_t REC_PATH_SIZE = 4096;

// What the score panel, the win message and the records screen show.
extern RecTable Records;

// The records file's path: REC_FILE_NAME in the folder of the settings file
// at settings_path. An empty settings path (no home folder), or one whose
// folder leaves no room for the name, means no file: nothing is read or
// saved, with one warning for a path too long.
void rec_set_path(const char *settings_path);

// The path rec_set_path set; empty for none.
const char *rec_path();

// Reads the file into Records. No file is no record, without a word; a
// damaged line is skipped with one warning for the file; a file that is not
// read (not a regular file, refused, unreadable) is named in a warning and
// never written.
void rec_load();

// A won game on the board labelled label: judged against the records as the
// file now holds them, and saved at once when it beats one. A board revealed
// at the beginning, or an impossible game, is not recorded.
RecWinNews rec_won(const char *label, RecGame game, bool revealed);
