#include "menu/entry.h"

#include "video/input.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The keys that are not shown as their character, with the words shown instead.
struct KeyName {
    std::int32_t code;
    const char *name;
};

constexpr std::array<KeyName, 6> KEY_NAMES{{
    {ME_KEY_NONE, "???"},
    {INPUT_KEY_SPACE, "Space"},
    {INPUT_KEY_UP, "Up"},
    {INPUT_KEY_DOWN, "Down"},
    {INPUT_KEY_RIGHT, "Right"},
    {INPUT_KEY_LEFT, "Left"},
}};

[[noreturn]] void out_of_memory() {
    std::fputs("ME_Crt: Ups... not enough memory to create menu entry...\n", stdout);
    std::exit(1);
}

// The steps every constructor shares; the kind-specific fields are left to the caller.
MenuEntry *create(const char *name, std::int32_t kind) {
    auto *entry = static_cast<MenuEntry *>(std::calloc(1, sizeof(MenuEntry)));
    if (!entry)
        out_of_memory();
    dl_init(&entry->options, DL_AUTODELETE | DL_NOCALLBACK, nullptr);
    entry->level = ME_LEVEL_NONE;
    std::snprintf(entry->name, sizeof entry->name, "%s", name);
    entry->kind = kind;
    return entry;
}

// Each option lives in a 32-byte buffer that the options list frees.
void add_option(MenuEntry *entry, const char *text) {
    auto *copy = static_cast<char *>(std::malloc(ME_OPTION_SIZE));
    if (!copy)
        out_of_memory();
    std::snprintf(copy, ME_OPTION_SIZE, "%s", text);
    // A switch missing an option would count it all the same.
    if (dl_add(&entry->options, copy) != 0)
        out_of_memory();
}

MenuEntry *create_switch(const char *name, std::int32_t *value, int count) {
    MenuEntry *entry = create(name, ME_SWITCH);
    entry->value = value;
    entry->min = 0;
    entry->max = count > 0 ? count - 1 : -1; // no options: every index is out of range
    entry->step = 1;
    return entry;
}

// A bound index outside the options shows the name alone (dl_get reports it).
void format_switch(MenuEntry *entry) {
    const auto index = static_cast<std::uint32_t>(*ME_BoundInt(entry));
    const auto *option = static_cast<const char *>(dl_get(&entry->options, index));
    if (option)
        std::snprintf(entry->label, sizeof entry->label, "%s %s", entry->name, option);
    else
        std::snprintf(entry->label, sizeof entry->label, "%s", entry->name);
}

void format_label(MenuEntry *entry) {
    char *label = entry->label;
    constexpr std::size_t size = sizeof entry->label;
    switch (entry->kind) {
    case ME_SWITCH:
        format_switch(entry);
        break;
    case ME_RANGE:
        std::snprintf(label, size, "%s %i", entry->name, *ME_BoundInt(entry));
        break;
    case ME_KEY:
        ME_KeyLbl(label, size, entry->name, *ME_BoundInt(entry));
        break;
    case ME_EDIT:
        // Never read past the capacity, even if the caller's buffer lost its terminator.
        std::snprintf(label, size, "%s: %.*s", entry->name, static_cast<int>(entry->max),
                      static_cast<const char *>(entry->value));
        break;
    default:
        std::snprintf(label, size, "%s", entry->name);
        break;
    }
}

} // namespace

MenuEntry *ME_CrtLbl(const char *name) {
    return create(name, ME_LABEL);
}

MenuEntry *ME_CrtSub(const char *name, Menu *menu) {
    MenuEntry *entry = create(name, ME_SUBMENU);
    entry->submenu = menu;
    return entry;
}

MenuEntry *ME_CrtSwt(const char *name, std::int32_t *value, const char *option0,
                     const char *option1) {
    MenuEntry *entry = create_switch(name, value, 2);
    add_option(entry, option0);
    add_option(entry, option1);
    return entry;
}

MenuEntry *ME_CrtSwtN(const char *name, std::int32_t *value, const char *const *strings,
                      int count) {
    MenuEntry *entry = create_switch(name, value, count);
    for (int i = 0; i < count; ++i)
        add_option(entry, strings[i]);
    return entry;
}

MenuEntry *ME_CrtRng(const char *name, std::int32_t *value, std::int32_t min, std::int32_t max,
                     std::int32_t step) {
    MenuEntry *entry = create(name, ME_RANGE);
    entry->value = value;
    entry->min = min;
    entry->max = max;
    entry->step = step;
    return entry;
}

MenuEntry *ME_CrtAct(const char *name, std::int32_t action) {
    MenuEntry *entry = create(name, ME_ACTION);
    entry->action = action;
    return entry;
}

MenuEntry *ME_CrtKey(const char *name, std::int32_t *value) {
    MenuEntry *entry = create(name, ME_KEY);
    entry->value = value;
    return entry;
}

MenuEntry *ME_CrtEdt(const char *name, char *buffer, std::int32_t capacity) {
    MenuEntry *entry = create(name, ME_EDIT);
    entry->value = buffer;
    entry->max = capacity;
    entry->min = static_cast<std::int32_t>(std::strlen(buffer));
    return entry;
}

void ME_Del(void *entry) {
    auto *menu_entry = static_cast<MenuEntry *>(entry);
    dl_clear(&menu_entry->options);
    std::free(menu_entry);
}

bool ME_Selectable(const MenuEntry *entry) {
    return entry->kind != ME_LABEL;
}

std::int32_t ME_StpVal(std::int32_t value, std::int32_t min, std::int32_t max, std::int32_t step,
                       bool forward) {
    // Wide arithmetic: a value near the int32 limits must not overflow.
    const std::int64_t moved = forward ? std::int64_t{value} + step : std::int64_t{value} - step;
    if (forward)
        return moved > max ? min : static_cast<std::int32_t>(moved);
    if (moved >= min)
        return static_cast<std::int32_t>(moved);
    // A step of 0 would divide by zero; it lands on max like a step that divides the span.
    const std::int64_t span = std::int64_t{max} - min;
    const std::int64_t rest = step != 0 ? span % step : 0;
    return static_cast<std::int32_t>(max - rest);
}

void ME_Stp(MenuEntry *entry, bool forward) {
    if (entry->kind != ME_SWITCH && entry->kind != ME_RANGE)
        return;
    std::int32_t *value = ME_BoundInt(entry);
    *value = ME_StpVal(*value, entry->min, entry->max, entry->step, forward);
}

void ME_KeyLbl(char *buf, std::size_t size, const char *name, std::int32_t k) {
    if (k > INPUT_KEY_SPACE && k < INPUT_KEY_DELETE) {
        std::snprintf(buf, size, "%s: '%c'", name, static_cast<char>(k));
        return;
    }
    for (const KeyName &key : KEY_NAMES) {
        if (k == key.code) {
            std::snprintf(buf, size, "%s: %s", name, key.name);
            return;
        }
    }
    // Codes without a name, negative or above 255 included, show as numbers.
    std::snprintf(buf, size, "%s: %i", name, k);
}

void ME_Fmt(MenuEntry *entry, const BmpFont *font) {
    format_label(entry);
    const std::int32_t w = sfnt_width(font, entry->label);
    const std::int32_t h = font->height;
    // The glyphs' blank top row lies above this rectangle (SFNT_VCENTER).
    entry->rect = {entry->x - w / 2, entry->y - h / 2, w, h};
}

void ME_Edt(MenuEntry *entry, std::int32_t key, std::uint8_t ch) {
    if (entry->kind != ME_EDIT)
        return;
    char *text = static_cast<char *>(entry->value);
    if (key == INPUT_KEY_BACKSPACE) {
        if (entry->min > 0)
            text[--entry->min] = 0;
        return;
    }
    if (key >= INPUT_KEY_SPACE && key <= INPUT_KEY_DELETE && entry->min >= 0 &&
        entry->min < entry->max)
        text[entry->min++] = static_cast<char>(ch);
}
