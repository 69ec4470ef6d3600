/*
 * Turns one XKB layout into a Layout: the symbols of its keys at four levels, and a composer for
 * its dead keys. ReadXkbLayout compiles the keymap, wraps the compose table in an XkbComposer,
 * then puts four keyboard states into the four modifier combinations and asks each which level of
 * a key it reaches; LevelOf classifies the keysym found there. The library objects sit in owning
 * pointers, so an early return releases them. Keymap and states end with the call, while the
 * compose table lives on in the Layout.
 */
#include "tools/keymaps/xkb_layout.h"

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdio>
#include <set>

namespace keymaps {

namespace {

// The release function is a template argument, so the deleter carries no state. unique_ptr does
// not call it for a null pointer.
template <typename T, void (*Free)(T*)>
struct Releaser {
    void operator()(T* p) const { Free(p); }
};
using Context = std::unique_ptr<xkb_context, Releaser<xkb_context, xkb_context_unref>>;
using Keymap = std::unique_ptr<xkb_keymap, Releaser<xkb_keymap, xkb_keymap_unref>>;
using State = std::unique_ptr<xkb_state, Releaser<xkb_state, xkb_state_unref>>;
using ComposeTable = std::unique_ptr<xkb_compose_table, Releaser<xkb_compose_table, xkb_compose_table_unref>>;
using ComposeState = std::unique_ptr<xkb_compose_state, Releaser<xkb_compose_state, xkb_compose_state_unref>>;

std::string SymName(xkb_keysym_t sym) {
    char name[64];
    if (xkb_keysym_get_name(sym, name, sizeof name) < 0) return "?";
    return name;
}

Level LevelOf(xkb_keysym_t sym) {
    Level level;
    if (sym == XKB_KEY_NoSymbol || sym == XKB_KEY_VoidSymbol) return level;
    level.sym = sym;
    level.symName = SymName(sym);
    // The name is tested before the character, so a dead key stays kDead whatever character the
    // library has for it. Keysyms without a character give 0 and become kOther, as do control
    // characters such as Return (0x0D) and Delete (0x7F).
    if (level.symName.rfind("dead_", 0) == 0) {
        level.kind = Level::kDead;
    } else if (char32_t c = xkb_keysym_to_utf32(sym); c >= 0x20 && c != 0x7F) {
        level.kind = Level::kCharacter;
        level.character = c;
    } else {
        level.kind = Level::kOther;
    }
    return level;
}

class XkbComposer : public Composer {
public:
    explicit XkbComposer(ComposeTable table) : table_(std::move(table)) {}
    char32_t Compose(const std::vector<uint32_t>& syms) const override {
        // A new state for each call, so nothing of an earlier sequence carries over and the method
        // can be const.
        ComposeState state(xkb_compose_state_new(table_.get(), XKB_COMPOSE_STATE_NO_FLAGS));
        if (!state) return 0;
        for (uint32_t sym : syms) xkb_compose_state_feed(state.get(), sym);
        // This is the status after the last keysym: a sequence the table does not know, or one
        // still incomplete, gives 0.
        if (xkb_compose_state_get_status(state.get()) != XKB_COMPOSE_COMPOSED) return 0;
        char text[64];
        int length = xkb_compose_state_get_utf8(state.get(), text, sizeof text);
        if (length <= 0) return 0;
        // One character only: a sequence that writes several is not one key's.
        const unsigned char* u = reinterpret_cast<const unsigned char*>(text);
        int count = u[0] < 0x80 ? 1 : u[0] < 0xE0 ? 2 : u[0] < 0xF0 ? 3 : 4;
        if (count != length) return 0;
        // The mask drops the length bits of the first byte. For the bytes C3 A9 count is 2, C3 &
        // 1F is 3, and (3 << 6) | 29 is E9, the e with an acute accent.
        char32_t c = count == 1 ? u[0] : (u[0] & (0x7F >> count));
        for (int i = 1; i < count; ++i) c = (c << 6) | (u[i] & 0x3F);
        return c;
    }

private:
    ComposeTable table_;
};

}  // namespace

bool ReadXkbLayout(const std::string& layoutName, const XkbSources& sources, Layout* layout, std::string* reason) {
    std::string name = layoutName, variant;
    if (size_t open = layoutName.find('('); open != std::string::npos) {
        if (layoutName.back() != ')' || open == 0) {
            *reason = "a layout is LAYOUT or LAYOUT(VARIANT)";
            return false;
        }
        name = layoutName.substr(0, open);
        // Takes what stands between the parentheses: in us(intl) open is 2 and the size is 8, so
        // it copies 4 characters from index 3, "intl".
        variant = layoutName.substr(open + 1, layoutName.size() - open - 2);
    }
    // XKB reads a comma as a list of layouts, each a group of its own, and the code below looks at
    // group 0 alone.
    for (char c : layoutName)
        if (c == ',' || c == ' ') {
            *reason = "one layout only";
            return false;
        }
    Context context(xkb_context_new(
        static_cast<xkb_context_flags>(XKB_CONTEXT_NO_DEFAULT_INCLUDES | XKB_CONTEXT_NO_ENVIRONMENT_NAMES)));
    if (!context || !xkb_context_include_path_append(context.get(), sources.root.c_str())) {
        *reason = "cannot use the XKB data in " + sources.root;
        return false;
    }
    xkb_context_set_log_level(context.get(), XKB_LOG_LEVEL_CRITICAL);
    // The empty options string asks for no options, where a null pointer would ask for the
    // library's default.
    const xkb_rule_names names = {"evdev", "pc105", name.c_str(), variant.c_str(), ""};
    Keymap keymap(xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap) {
        *reason = "the XKB data has no layout " + layoutName;
        return false;
    }
    FILE* file = std::fopen(sources.compose.c_str(), "r");
    if (!file) {
        *reason = "cannot read the compose table " + sources.compose;
        return false;
    }
    ComposeTable table(xkb_compose_table_new_from_file(context.get(), file, "en_US.UTF-8",
                                                       XKB_COMPOSE_FORMAT_TEXT_V1, XKB_COMPOSE_COMPILE_NO_FLAGS));
    std::fclose(file);
    if (!table) {
        *reason = "cannot read the compose table " + sources.compose;
        return false;
    }
    // The table keeps its own reference to the context, so the composer still works after context
    // is released at the end of this function.
    layout->composer = std::make_unique<XkbComposer>(std::move(table));

    // The levels as a user reaches them: nothing held, Shift, AltGr, both.
    const xkb_keycode_t shift = xkb_keymap_key_by_name(keymap.get(), "LFSH");
    const xkb_keycode_t altGr = xkb_keymap_key_by_name(keymap.get(), "RALT");
    if (shift == XKB_KEYCODE_INVALID || altGr == XKB_KEYCODE_INVALID) {
        *reason = "the layout has no Shift or AltGr key";
        return false;
    }
    State states[4];
    // The bits of level are the held keys: 1 is Shift and 2 is AltGr, so level 3 holds both.
    for (int level = 0; level < 4; ++level) {
        states[level].reset(xkb_state_new(keymap.get()));
        if (level & 1) xkb_state_update_key(states[level].get(), shift, XKB_KEY_DOWN);
        if (level & 2) xkb_state_update_key(states[level].get(), altGr, XKB_KEY_DOWN);
    }
    layout->keys.clear();
    for (xkb_keycode_t kc = xkb_keymap_min_keycode(keymap.get()); kc <= xkb_keymap_max_keycode(keymap.get()); ++kc) {
        const char* keyName = xkb_keymap_key_get_name(keymap.get(), kc);
        if (!keyName || xkb_keymap_num_layouts_for_key(keymap.get(), kc) == 0) continue;
        LayoutKey key;
        key.name = keyName;
        std::set<xkb_level_index_t> reached;
        xkb_level_index_t indices[4];
        bool any = false;
        for (int level = 0; level < 4; ++level) {
            const xkb_level_index_t index = xkb_state_key_get_level(states[level].get(), kc, 0);
            indices[level] = index;
            // Shift on a key of one level types that level; AltGr on a key
            // without AltGr levels types nothing of its own.
            if (level == 1 && index == indices[0]) key.levels[1] = key.levels[0];
            if (level == 3 && index == indices[2] && indices[2] != indices[0] && indices[2] != indices[1])
                key.levels[3] = key.levels[2];
            // A level index counts for the first state that reaches it. On a key of two levels
            // AltGr leads back to index 0, so levels[2] stays kNone instead of repeating the plain
            // character.
            if (reached.count(index)) continue;
            reached.insert(index);
            const xkb_keysym_t* syms = nullptr;
            int count = xkb_keymap_key_get_syms_by_level(keymap.get(), kc, 0, index, &syms);
            // A level with several keysyms stays kNone, and since its index is marked as reached
            // it is not listed in beyond either.
            if (count == 1) key.levels[level] = LevelOf(syms[0]);
            if (key.levels[level].kind != Level::kNone) any = true;
        }
        const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(keymap.get(), kc, 0);
        // Collects what none of the four states reached. A key of eight levels whose states reach
        // the indices 0 to 3 puts the names from 4 to 7 into beyond.
        for (xkb_level_index_t index = 0; index < levels; ++index) {
            if (reached.count(index)) continue;
            const xkb_keysym_t* syms = nullptr;
            int count = xkb_keymap_key_get_syms_by_level(keymap.get(), kc, 0, index, &syms);
            for (int i = 0; i < count; ++i)
                if (syms[i] != XKB_KEY_NoSymbol && syms[i] != XKB_KEY_VoidSymbol) key.beyond.push_back(SymName(syms[i]));
        }
        if (any || !key.beyond.empty()) layout->keys.push_back(std::move(key));
    }
    return true;
}

}  // namespace keymaps
