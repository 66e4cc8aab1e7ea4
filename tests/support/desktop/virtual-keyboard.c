/* A keyboard of the tests' own on a Wayland compositor (the virtual-keyboard
 * protocol): it uploads the XKB keymap of a layout once, then types what it
 * reads on standard input, one line at a time, and stays connected until
 * standard input ends, so the compositor never sees the device come and go
 * between keys. KWin offers virtual keyboards only to its input method; there
 * the keys go through its fake-input protocol instead, as evdev codes read
 * with the compositor's own keymap, which must then be of the same layout.
 *
 *   vorantel-virtual-keyboard LAYOUT
 *
 * Input lines:
 *   key COMBO...   taps each combination: "q", "space", "ctrl+space",
 *                  "alt+g", "shift+a"; the last part is an XKB keysym name,
 *                  the others are shift, ctrl, alt or super
 *   text TEXT      taps the keys that type each character of TEXT (UTF-8),
 *                  with Shift where the layout needs it
 * After each line, once the compositor has taken every event of it, the
 * program prints "ok" (or "error: why") and flushes. */
#define _GNU_SOURCE
#include "fake-input-client-protocol.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

struct keyboard {
    struct wl_display* display;
    struct wl_seat* seat;
    struct zwp_virtual_keyboard_manager_v1* manager;
    struct zwp_virtual_keyboard_v1* device;
    struct org_kde_kwin_fake_input* fake_input;
    struct xkb_context* context;
    struct xkb_keymap* keymap;
    struct xkb_state* state;
};

/* A key of the keymap and the modifiers that choose the level wanted. */
struct stroke {
    xkb_keycode_t keycode;
    xkb_mod_mask_t mods;
};

static void on_global(void* data, struct wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    struct keyboard* kb = data;
    if (strcmp(interface, wl_seat_interface.name) == 0 && kb->seat == NULL) {
        kb->seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    } else if (strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0) {
        kb->manager = wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1);
    } else if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4) {
        kb->fake_input = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4);
    }
}

static void on_global_remove(void* data, struct wl_registry* registry, uint32_t name)
{
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = {on_global, on_global_remove};

static uint32_t now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (uint32_t)((uint64_t)t.tv_sec * 1000u + (uint64_t)t.tv_nsec / 1000000u);
}

static void send_modifiers(struct keyboard* kb)
{
    zwp_virtual_keyboard_v1_modifiers(kb->device, xkb_state_serialize_mods(kb->state, XKB_STATE_MODS_DEPRESSED),
                                      xkb_state_serialize_mods(kb->state, XKB_STATE_MODS_LATCHED),
                                      xkb_state_serialize_mods(kb->state, XKB_STATE_MODS_LOCKED),
                                      xkb_state_serialize_layout(kb->state, XKB_STATE_LAYOUT_EFFECTIVE));
}

/* Presses or releases one key; a modifier key also changes the state sent. */
static void send_key(struct keyboard* kb, xkb_keycode_t keycode, int down)
{
    /* Both protocols count keys as evdev does, 8 below XKB. */
    if (kb->device == NULL) {
        org_kde_kwin_fake_input_keyboard_key(kb->fake_input, keycode - 8, down ? 1u : 0u);
        return;
    }
    zwp_virtual_keyboard_v1_key(kb->device, now_ms(), keycode - 8,
                                down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
    if (xkb_state_update_key(kb->state, keycode, down ? XKB_KEY_DOWN : XKB_KEY_UP) != 0) {
        send_modifiers(kb);
    }
}

/* The key and level of the first layout that yield keysym. */
static int find_stroke(struct keyboard* kb, xkb_keysym_t keysym, struct stroke* out)
{
    const xkb_keycode_t first = xkb_keymap_min_keycode(kb->keymap);
    const xkb_keycode_t last = xkb_keymap_max_keycode(kb->keymap);
    for (xkb_level_index_t level = 0; level < 2; ++level) {
        for (xkb_keycode_t code = first; code <= last; ++code) {
            if (level >= xkb_keymap_num_levels_for_key(kb->keymap, code, 0)) {
                continue;
            }
            const xkb_keysym_t* syms = NULL;
            const int count = xkb_keymap_key_get_syms_by_level(kb->keymap, code, 0, level, &syms);
            if (count != 1 || syms[0] != keysym) {
                continue;
            }
            xkb_mod_mask_t masks[4];
            const size_t n = xkb_keymap_key_get_mods_for_level(kb->keymap, code, 0, level, masks, 4);
            if (level > 0 && n == 0) {
                continue;
            }
            out->keycode = code;
            out->mods = n > 0 ? masks[0] : 0;
            return 1;
        }
    }
    return 0;
}

static xkb_keycode_t keycode_of(struct keyboard* kb, const char* keysym_name)
{
    struct stroke s;
    const xkb_keysym_t sym = xkb_keysym_from_name(keysym_name, XKB_KEYSYM_NO_FLAGS);
    return sym != XKB_KEY_NoSymbol && find_stroke(kb, sym, &s) && s.mods == 0 ? s.keycode : 0;
}

/* Taps the key of s, holding the modifier keys named in held and those its
 * level needs. */
static int tap(struct keyboard* kb, const struct stroke* s, const xkb_keycode_t* held, size_t n_held)
{
    xkb_keycode_t mods[8];
    size_t n = 0;
    for (size_t i = 0; i < n_held && n < 8; ++i) {
        mods[n++] = held[i];
    }
    if (s->mods & (1u << xkb_keymap_mod_get_index(kb->keymap, XKB_MOD_NAME_SHIFT))) {
        const xkb_keycode_t shift = keycode_of(kb, "Shift_L");
        if (shift == 0) {
            return 0;
        }
        mods[n++] = shift;
    }
    for (size_t i = 0; i < n; ++i) {
        send_key(kb, mods[i], 1);
    }
    send_key(kb, s->keycode, 1);
    send_key(kb, s->keycode, 0);
    for (size_t i = n; i-- > 0;) {
        send_key(kb, mods[i], 0);
    }
    return 1;
}

static int type_combo(struct keyboard* kb, char* combo)
{
    static const struct {
        const char *name, *keysym;
    } modifiers[] = {{"shift", "Shift_L"}, {"ctrl", "Control_L"}, {"alt", "Alt_L"}, {"super", "Super_L"}};
    xkb_keycode_t held[4];
    size_t n_held = 0;
    char* part = combo;
    for (char* plus; (plus = strchr(part, '+')) != NULL && plus[1] != '\0'; part = plus + 1) {
        *plus = '\0';
        const char* keysym = NULL;
        for (size_t i = 0; i < sizeof modifiers / sizeof modifiers[0]; ++i) {
            if (strcmp(part, modifiers[i].name) == 0) {
                keysym = modifiers[i].keysym;
            }
        }
        if (keysym == NULL || n_held == 4 || (held[n_held] = keycode_of(kb, keysym)) == 0) {
            return 0;
        }
        ++n_held;
    }
    xkb_keysym_t sym = xkb_keysym_from_name(part, XKB_KEYSYM_NO_FLAGS);
    if (sym == XKB_KEY_NoSymbol) {
        sym = xkb_keysym_from_name(part, XKB_KEYSYM_CASE_INSENSITIVE);
    }
    struct stroke s;
    return sym != XKB_KEY_NoSymbol && find_stroke(kb, sym, &s) && tap(kb, &s, held, n_held);
}

/* The next character of UTF-8 text; 0 at its end or at a broken sequence. */
static uint32_t next_utf8(const char** text)
{
    const unsigned char* p = (const unsigned char*)*text;
    uint32_t c = p[0];
    int extra = c < 0x80 ? 0 : (c & 0xe0) == 0xc0 ? 1 : (c & 0xf0) == 0xe0 ? 2 : (c & 0xf8) == 0xf0 ? 3 : -1;
    if (c == 0 || extra < 0) {
        return 0;
    }
    c &= extra == 0 ? 0x7fu : 0x3fu >> extra;
    for (int i = 1; i <= extra; ++i) {
        if ((p[i] & 0xc0) != 0x80) {
            return 0;
        }
        c = (c << 6) | (p[i] & 0x3fu);
    }
    *text += extra + 1;
    return c;
}

static int type_text(struct keyboard* kb, const char* text)
{
    for (uint32_t c; (c = next_utf8(&text)) != 0;) {
        struct stroke s;
        const xkb_keysym_t sym = xkb_utf32_to_keysym(c);
        if (sym == XKB_KEY_NoSymbol || !find_stroke(kb, sym, &s) || !tap(kb, &s, NULL, 0)) {
            return 0;
        }
    }
    return 1;
}

static int upload_keymap(struct keyboard* kb)
{
    char* text = xkb_keymap_get_as_string(kb->keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    if (text == NULL) {
        return 0;
    }
    const size_t size = strlen(text) + 1;
    const int fd = memfd_create("vorantel-keymap", MFD_CLOEXEC);
    int ok = fd >= 0 && ftruncate(fd, (off_t)size) == 0;
    if (ok) {
        char* map = mmap(NULL, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        ok = map != MAP_FAILED;
        if (ok) {
            memcpy(map, text, size);
            munmap(map, size);
            zwp_virtual_keyboard_v1_keymap(kb->device, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, (uint32_t)size);
        }
    }
    if (fd >= 0) {
        close(fd);
    }
    free(text);
    return ok;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s LAYOUT\n", argv[0]);
        return 2;
    }
    struct keyboard kb = {0};
    kb.display = wl_display_connect(NULL);
    if (kb.display == NULL) {
        fprintf(stderr, "virtual keyboard: no Wayland display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(kb.display);
    wl_registry_add_listener(registry, &registry_listener, &kb);
    wl_display_roundtrip(kb.display);
    if (kb.seat == NULL || (kb.manager == NULL && kb.fake_input == NULL)) {
        fprintf(stderr, "virtual keyboard: the compositor offers no %s\n",
                kb.seat == NULL ? "seat" : "virtual keyboards nor fake input");
        return 1;
    }
    kb.context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const struct xkb_rule_names names = {.rules = "evdev", .model = "pc105", .layout = argv[1]};
    kb.keymap = kb.context != NULL ? xkb_keymap_new_from_names(kb.context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : NULL;
    if (kb.keymap == NULL) {
        fprintf(stderr, "virtual keyboard: no keymap for layout %s\n", argv[1]);
        return 1;
    }
    kb.state = xkb_state_new(kb.keymap);
    if (kb.manager != NULL) {
        kb.device = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(kb.manager, kb.seat);
        if (!upload_keymap(&kb) || wl_display_roundtrip(kb.display) < 0) {
            fprintf(stderr, "virtual keyboard: the keymap was not taken\n");
            return 1;
        }
    } else {
        org_kde_kwin_fake_input_authenticate(kb.fake_input, "vorantel-virtual-keyboard", "the desktop tests' keys");
        if (wl_display_roundtrip(kb.display) < 0) {
            fprintf(stderr, "virtual keyboard: the compositor refused fake input\n");
            return 1;
        }
    }
    printf("ready\n");
    fflush(stdout);

    char* line = NULL;
    size_t capacity = 0;
    int status = 0;
    for (ssize_t length; (length = getline(&line, &capacity, stdin)) >= 0;) {
        if (length > 0 && line[length - 1] == '\n') {
            line[length - 1] = '\0';
        }
        int ok = 1;
        if (strncmp(line, "key ", 4) == 0) {
            for (char* combo = strtok(line + 4, " "); combo != NULL && ok; combo = strtok(NULL, " ")) {
                ok = type_combo(&kb, combo);
            }
        } else if (strncmp(line, "text ", 5) == 0) {
            ok = type_text(&kb, line + 5);
        } else {
            ok = 0;
        }
        if (wl_display_roundtrip(kb.display) < 0) {
            fprintf(stderr, "virtual keyboard: the compositor went away\n");
            status = 1;
            break;
        }
        if (ok) {
            printf("ok\n");
        } else {
            printf("error: cannot type all of the line\n");
        }
        fflush(stdout);
    }
    free(line);
    if (kb.device != NULL) {
        zwp_virtual_keyboard_v1_destroy(kb.device);
    }
    wl_display_roundtrip(kb.display);
    xkb_state_unref(kb.state);
    xkb_keymap_unref(kb.keymap);
    xkb_context_unref(kb.context);
    if (kb.manager != NULL) {
        zwp_virtual_keyboard_manager_v1_destroy(kb.manager);
    }
    if (kb.fake_input != NULL) {
        /* Version 4 has no destructor request: the proxy alone goes. */
        wl_proxy_destroy((struct wl_proxy*)kb.fake_input);
    }
    wl_seat_destroy(kb.seat);
    wl_registry_destroy(registry);
    wl_display_disconnect(kb.display);
    return status;
}
