// Menu entries: one line of a title-screen menu, of seven kinds. An entry
// shows a caption and, by kind, a value it changes through a pointer, a link
// to another menu or an action id handed back to the caller.
#pragma once

#include "list/dynlist.h"
#include "video/font.h"

#include <cstddef>
#include <cstdint>

constexpr std::int32_t ME_LABEL = 0; // not selectable; empty name = separator
constexpr std::int32_t ME_SUBMENU = 1;
constexpr std::int32_t ME_SWITCH = 2;
constexpr std::int32_t ME_RANGE = 3;
constexpr std::int32_t ME_ACTION = 4;
constexpr std::int32_t ME_KEY = 5;
constexpr std::int32_t ME_EDIT = 6;

// A key entry's value while it waits for a key.
constexpr std::int32_t ME_KEY_NONE = 0;

// Highlight levels: fully shown on the entry that just became current, gone at
// the other end; the highlight is drawn at opacity 255 - trunc(level).
constexpr float ME_LEVEL_FULL = 0.0f;
constexpr float ME_LEVEL_NONE = 255.0f;

constexpr int ME_NAME_SIZE = 32;
constexpr int ME_LABEL_SIZE = 64;
constexpr int ME_OPTION_SIZE = 32;

struct Menu;

struct MenuRect {
    std::int32_t x, y, w, h;
};

struct MenuEntry {
    char name[ME_NAME_SIZE];
    char label[ME_LABEL_SIZE]; // rebuilt by ME_Fmt whenever the value may have changed
    DynList options;           // ME_SWITCH: owned 32-byte option strings, freed by dl_clear
    std::int32_t kind;
    void *value;      // not owned: the bound int32 (switch, range, key) or text buffer (edit)
    std::int32_t min; // edit: current text length
    std::int32_t max; // edit: capacity
    std::int32_t step;
    std::int32_t action;
    Menu *submenu;      // not owned
    std::int32_t x, y;  // centre of the label, set by MM_Adj
    MenuRect rect;      // label area on the screen, set by ME_Fmt
    float level;        // highlight, from ME_LEVEL_FULL to ME_LEVEL_NONE
    void (*callback)(); // may be null
};

MenuEntry *ME_CrtLbl(const char *name);
MenuEntry *ME_CrtSub(const char *name, Menu *menu);
MenuEntry *ME_CrtSwt(const char *name, std::int32_t *value, const char *option0,
                     const char *option1);
MenuEntry *ME_CrtSwtN(const char *name, std::int32_t *value, const char *const *strings, int count);
MenuEntry *ME_CrtAct(const char *name, std::int32_t action);

MenuEntry *ME_CrtRng(const char *name, std::int32_t *value, std::int32_t min, std::int32_t max,
                     std::int32_t step);

// Key and edit entries: library code the game's menus do not use, kept and
// tested for menus that need them.
MenuEntry *ME_CrtKey(const char *name, std::int32_t *value);
MenuEntry *ME_CrtEdt(const char *name, char *buffer, std::int32_t capacity);

// Destroy callback of a menu's entry list: frees the options and the record.
void ME_Del(void *entry);

bool ME_Selectable(const MenuEntry *entry);

// The integer a switch, range or key entry is bound to.
inline std::int32_t *ME_BoundInt(const MenuEntry *entry) {
    return static_cast<std::int32_t *>(entry->value);
}

// The next value of a switch or range stepped forward or backward.
std::int32_t ME_StpVal(std::int32_t value, std::int32_t min, std::int32_t max, std::int32_t step,
                       bool forward);

// Steps the bound value of a switch or range entry.
void ME_Stp(MenuEntry *entry, bool forward);

// Writes a key entry's label for key code k into buf.
void ME_KeyLbl(char *buf, std::size_t size, const char *name, std::int32_t k);

// Rebuilds label and rect from the current value, measured with font.
void ME_Fmt(MenuEntry *entry, const BmpFont *font);

// Applies one typed key (its code, INPUT_KEY_ or ASCII, and character) to an edit entry.
void ME_Edt(MenuEntry *entry, std::int32_t key, std::uint8_t ch);
