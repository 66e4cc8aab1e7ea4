/* keypixel: times a real key press to the first changed pixel of a window.
 *
 * The key goes in through XTest, so the X server delivers it to the focused
 * window exactly as a keyboard would. Damage events on the root window say
 * where something was drawn; an image grab of that area says whether any
 * pixel really changed, so a repaint that draws the same picture again is
 * not taken for an answer. A key whose window shows no change before the
 * time-out is counted as missed, never as a short latency.
 *
 * Pixels that change on their own (clocks, speed figures) are learned first
 * by watching the window with no key at all, and left out of the judgement.
 * Each round waits for the window to be still before its key, and control
 * rounds without a key, after the learning and then after every few keys,
 * show how often the window changes by itself anyway.
 *
 *   keypixel keys    --window ID [options]   key-to-pixel rounds
 *   keypixel startup --name TEXT -- CMD...   exec to window mapped and painted
 *   keypixel clock   --key K                 first key to a new window mapped
 *   keypixel shot    --out FILE.ppm          picture of the screen
 *
 * Output is one line per round ("key KIND CODE MICROSECONDS|missed",
 * "control none|changed MICROSECONDS"), read by bench/perf/stats.py.
 */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

enum { NOISE_MARGIN = 6 };

static Display* dpy;
static Window root;
static int damage_event_base;

static int64_t now_ns(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (int64_t)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

static void die(const char* what)
{
    fprintf(stderr, "keypixel: %s\n", what);
    exit(2);
}

static void sleep_until(int64_t t)
{
    struct timespec ts = {(time_t)(t / 1000000000LL), (long)(t % 1000000000LL)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, NULL) == EINTR) {}
}

/* Waits until an event is queued or the deadline passes; 1 if an event is there. */
static int wait_event(int64_t deadline)
{
    for (;;) {
        if (XPending(dpy)) return 1;
        int64_t left = deadline - now_ns();
        if (left <= 0) return 0;
        struct pollfd p = {ConnectionNumber(dpy), POLLIN, 0};
        int ms = (int)((left + 999999) / 1000000);
        poll(&p, 1, ms);
    }
}

/* ---- the watched window and its pictures ---------------------------------- */

typedef struct {
    Window win;
    int x, y, w, h;       /* on the root window */
    uint32_t* ref;        /* last picture, w*h pixels */
    unsigned char* noise; /* 1 where pixels change by themselves */
} Target;

static void target_geometry(Target* t)
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, t->win, &a)) die("no such window");
    Window child;
    XTranslateCoordinates(dpy, t->win, root, 0, 0, &t->x, &t->y, &child);
    t->w = a.width;
    t->h = a.height;
    t->ref = calloc((size_t)t->w * (size_t)t->h, sizeof(uint32_t));
    t->noise = calloc((size_t)t->w * (size_t)t->h, 1);
    if (!t->ref || !t->noise) die("out of memory");
}

/* Grabs the part (x, y, w, h) of the window, in window coordinates, into out
 * (a w*h buffer). Coordinates are clipped to the window by the caller. */
static void grab(const Target* t, int x, int y, int w, int h, uint32_t* out)
{
    XImage* img = XGetImage(dpy, root, t->x + x, t->y + y, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
    if (!img) die("XGetImage failed");
    for (int r = 0; r < h; r++) {
        if (img->bits_per_pixel == 32) {
            memcpy(out + (size_t)r * (size_t)w, img->data + (size_t)r * (size_t)img->bytes_per_line, (size_t)w * 4);
        } else {
            for (int c = 0; c < w; c++) out[(size_t)r * (size_t)w + (size_t)c] = (uint32_t)XGetPixel(img, c, r);
        }
    }
    XDestroyImage(img);
}

static void grab_all(Target* t)
{
    grab(t, 0, 0, t->w, t->h, t->ref);
}

/* Clips a root-window rectangle to the window; 0 if nothing is left. */
static int clip(const Target* t, int rx, int ry, int rw, int rh, int* x, int* y, int* w, int* h)
{
    int x0 = rx - t->x, y0 = ry - t->y, x1 = x0 + rw, y1 = y0 + rh;
    if (x0 < 0) x0 = 0;
    if (y0 < 0) y0 = 0;
    if (x1 > t->w) x1 = t->w;
    if (y1 > t->h) y1 = t->h;
    if (x1 <= x0 || y1 <= y0) return 0;
    *x = x0;
    *y = y0;
    *w = x1 - x0;
    *h = y1 - y0;
    return 1;
}

/* Compares the area of a damage event with the last picture. Returns the
 * number of changed pixels outside the noise; with learn set, takes the
 * new picture as the reference and marks what changed as noise. */
static long changed_pixels(Target* t, const XDamageNotifyEvent* e, int learn)
{
    int x, y, w, h;
    if (!clip(t, e->area.x, e->area.y, e->area.width, e->area.height, &x, &y, &w, &h)) return 0;
    static uint32_t* buf;
    static size_t cap;
    size_t n = (size_t)w * (size_t)h;
    if (n > cap) {
        free(buf);
        buf = malloc(n * sizeof *buf);
        cap = n;
        if (!buf) die("out of memory");
    }
    int quiet = 1;
    for (int r = 0; r < h && quiet; r++)
        for (int c = 0; c < w; c++)
            if (!t->noise[(size_t)(y + r) * (size_t)t->w + (size_t)(x + c)]) {
                quiet = 0;
                break;
            }
    if (quiet && !learn) return 0;
    grab(t, x, y, w, h, buf);
    long diff = 0;
    int bx0 = w, by0 = h, bx1 = -1, by1 = -1;
    for (int r = 0; r < h; r++)
        for (int c = 0; c < w; c++) {
            size_t i = (size_t)(y + r) * (size_t)t->w + (size_t)(x + c);
            if ((buf[(size_t)r * (size_t)w + (size_t)c] & 0xffffff) != (t->ref[i] & 0xffffff) &&
                (learn || !t->noise[i])) {
                diff++;
                if (c < bx0) bx0 = c;
                if (c > bx1) bx1 = c;
                if (r < by0) by0 = r;
                if (r > by1) by1 = r;
            }
        }
    /* While learning, what changed becomes noise: the whole damaged area when
     * it is small (a label that a clock repaints, whatever its text grows
     * to), else the changed pixels' bounds with a margin (a toolkit that
     * repaints much of the window for a blinking caret). */
    if (learn && diff && (long)w * h * 50 <= (long)t->w * t->h) {
        bx0 = 0, by0 = 0, bx1 = w - 1, by1 = h - 1;
    }
    if (learn && diff) {
        int m = NOISE_MARGIN;
        for (int r = by0 - m; r <= by1 + m; r++)
            for (int c = bx0 - m; c <= bx1 + m; c++) {
                int wx = x + c, wy = y + r;
                if (wx >= 0 && wy >= 0 && wx < t->w && wy < t->h) t->noise[(size_t)wy * (size_t)t->w + (size_t)wx] = 1;
            }
    }
    if (learn) {
        for (int r = 0; r < h; r++)
            memcpy(t->ref + (size_t)(y + r) * (size_t)t->w + (size_t)x, buf + (size_t)r * (size_t)w, (size_t)w * 4);
    }
    return diff;
}

static void drain(void)
{
    XSync(dpy, False);
    while (XPending(dpy)) {
        XEvent ev;
        XNextEvent(dpy, &ev);
    }
}

/* Waits up to timeout for a real change outside the noise; returns the
 * time it was seen, or -1. */
static int64_t wait_change(Target* t, int64_t deadline)
{
    while (wait_event(deadline)) {
        XEvent ev;
        XNextEvent(dpy, &ev);
        int64_t seen = now_ns();
        if (ev.type == damage_event_base + XDamageNotify && changed_pixels(t, (XDamageNotifyEvent*)&ev, 0) > 0)
            return seen;
    }
    return -1;
}

/* ---- the prompt reader for digit lessons ---------------------------------- */
/* The prompt is drawn in pale yellow (255, 255, 128) on black: an edge pixel
 * blended with black keeps red = green and blue near half of red. The first
 * glyph is the leftmost run of columns that hold such pixels; each digit's
 * glyph is learned the first time a digit key removes it. */

typedef struct {
    int w, h;
    unsigned char px[160 * 160];
} Glyph;

static int prompt_pixel(uint32_t p)
{
    int r = (int)((p >> 16) & 255), g = (int)((p >> 8) & 255), b = (int)(p & 255);
    return r > 60 && abs(r - g) <= 6 && abs(b - r / 2) <= 8;
}

/* Reads the first glyph of the prompt from the last picture; the whole prompt's
 * signature (count of its pixels and their bounds) goes to sig. */
static int first_glyph(const Target* t, Glyph* g, long sig[5])
{
    int minx = t->w, maxx = -1, miny = t->h, maxy = -1;
    long count = 0;
    for (int y = 0; y < t->h; y++)
        for (int x = 0; x < t->w; x++)
            if (!t->noise[(size_t)y * (size_t)t->w + (size_t)x] &&
                prompt_pixel(t->ref[(size_t)y * (size_t)t->w + (size_t)x])) {
                count++;
                if (x < minx) minx = x;
                if (x > maxx) maxx = x;
                if (y < miny) miny = y;
                if (y > maxy) maxy = y;
            }
    sig[0] = count;
    sig[1] = minx;
    sig[2] = maxx;
    sig[3] = miny;
    sig[4] = maxy;
    if (!count) return 0;
    int x1 = minx;
    for (; x1 <= maxx; x1++) {
        int any = 0;
        for (int y = miny; y <= maxy && !any; y++) any = prompt_pixel(t->ref[(size_t)y * (size_t)t->w + (size_t)x1]);
        if (!any) break;
    }
    /* The glyph's own rows: prompts of other digits reach higher or lower. */
    int gy0 = maxy, gy1 = miny;
    for (int y = miny; y <= maxy; y++)
        for (int x = minx; x < x1; x++)
            if (prompt_pixel(t->ref[(size_t)y * (size_t)t->w + (size_t)x])) {
                if (y < gy0) gy0 = y;
                if (y > gy1) gy1 = y;
            }
    g->w = x1 - minx;
    g->h = gy1 - gy0 + 1;
    if (g->w > 160 || g->h > 160 || g->h <= 0) return 0;
    for (int y = 0; y < g->h; y++)
        for (int x = 0; x < g->w; x++) {
            uint32_t p = t->ref[(size_t)(gy0 + y) * (size_t)t->w + (size_t)(minx + x)];
            g->px[y * g->w + x] = prompt_pixel(p) ? (unsigned char)((p >> 16) & 255) : 0;
        }
    return 1;
}

/* Mean difference of two glyph pictures, the best over shifts of a pixel
 * either way (the same digit lands on different sub-pixel positions). */
static long glyph_distance(const Glyph* a, const Glyph* b)
{
    if (abs(a->w - b->w) > 2 || abs(a->h - b->h) > 2) return 1L << 40;
    long best = 1L << 40;
    for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++) {
            long d = 0, n = 0;
            for (int y = 0; y < a->h; y++)
                for (int x = 0; x < a->w; x++) {
                    int bx = x + dx, by = y + dy;
                    int pb = bx >= 0 && by >= 0 && bx < b->w && by < b->h ? b->px[by * b->w + bx] : 0;
                    d += labs((long)a->px[y * a->w + x] - pb);
                    n++;
                }
            if (n && d / n < best) best = d / n;
        }
    return best;
}

/* ---- keys ---------------------------------------------------------------- */

static void send_key(KeyCode code)
{
    XTestFakeKeyEvent(dpy, code, True, CurrentTime);
    XTestFakeKeyEvent(dpy, code, False, CurrentTime);
    XFlush(dpy);
}

static KeyCode keycode_of(char c)
{
    /* A printable ASCII character's keysym is its own code (XK_semicolon is
     * 0x3b); XStringToKeysym wants the keysym's name ("semicolon") instead. */
    if ((unsigned char)c < 0x20 || (unsigned char)c > 0x7e) die("only printable ASCII keys are typed");
    KeyCode k = XKeysymToKeycode(dpy, (KeySym)(unsigned char)c);
    if (!k) die("no key code for a character");
    return k;
}

static void learn_noise(Target* t, int ms)
{
    drain();
    grab_all(t);
    int64_t deadline = now_ns() + (int64_t)ms * 1000000;
    while (wait_event(deadline)) {
        XEvent ev;
        XNextEvent(dpy, &ev);
        if (ev.type == damage_event_base + XDamageNotify) changed_pixels(t, (XDamageNotifyEvent*)&ev, 1);
    }
    long n = 0;
    for (size_t i = 0; i < (size_t)t->w * (size_t)t->h; i++) n += t->noise[i];
    printf("noise %ld\n", n);
}

enum { QUIET_MS = 25, QUIET_MAX_MS = 1000 };

/* Waits for the round's time, less QUIET_MS, and then until the window has
 * shown no change for QUIET_MS (an animation of the last key still running
 * would otherwise answer the next one), at most QUIET_MAX_MS. Leaves the
 * still picture as the reference; 0 if the window never came to rest. */
static int start_round(Target* t, int64_t* next, int interval)
{
    sleep_until(*next - (int64_t)QUIET_MS * 1000000);
    *next += (int64_t)interval * 1000000;
    int64_t give_up = now_ns() + (int64_t)QUIET_MAX_MS * 1000000;
    for (;;) {
        drain();
        grab_all(t);
        if (wait_change(t, now_ns() + (int64_t)QUIET_MS * 1000000) < 0) return 1;
        if (now_ns() > give_up) return 0;
    }
}

/* One round with no key: the same wait, where any change is a false answer. */
static void control_round(Target* t, int64_t* next, int interval, int timeout)
{
    if (!start_round(t, next, interval)) printf("restless\n");
    int64_t t0 = now_ns();
    int64_t seen = wait_change(t, t0 + (int64_t)timeout * 1000000);
    if (seen < 0)
        printf("control none\n");
    else
        printf("control changed %.1f\n", (double)(seen - t0) / 1000.0);
}

static int cmd_keys(int argc, char** argv)
{
    Target t = {0};
    int interval = 150, timeout = 120, count = 200, control = 30, learn = 2500, warmup = 0, every = 10;
    const char *text = "fjdkslaghty", *mode = "text";
    for (int i = 0; i < argc; i++) {
        const char *a = argv[i], *v = i + 1 < argc ? argv[i + 1] : "";
        if (!strcmp(a, "--window"))
            t.win = (Window)strtoul(v, NULL, 0), i++;
        else if (!strcmp(a, "--interval-ms"))
            interval = atoi(v), i++;
        else if (!strcmp(a, "--timeout-ms"))
            timeout = atoi(v), i++;
        else if (!strcmp(a, "--count"))
            count = atoi(v), i++;
        else if (!strcmp(a, "--control"))
            control = atoi(v), i++;
        else if (!strcmp(a, "--learn-ms"))
            learn = atoi(v), i++;
        else if (!strcmp(a, "--warmup"))
            warmup = atoi(v), i++;
        else if (!strcmp(a, "--control-every"))
            every = atoi(v), i++;
        else if (!strcmp(a, "--text"))
            text = v, i++;
        else if (!strcmp(a, "--mode"))
            mode = v, i++;
        else
            die("unknown option of keys");
    }
    if (!t.win) die("keys needs --window");
    target_geometry(&t);
    XDamageCreate(dpy, root, XDamageReportRawRectangles);
    int64_t next = now_ns();

    /* Key rounds. In "digits" mode the keys are chosen from the prompt on
     * screen: "correct" rounds type the prompt's first digit, "wrong" rounds
     * type letters; a round is judged by whether the prompt changed. */
    int digits = !strcmp(mode, "correct") || !strcmp(mode, "wrong");
    Glyph known[10];
    int have[10] = {0};
    int tried[10] = {0};
    Glyph cur, prev;
    long sig[5], prevsig[5] = {-1, -1, -1, -1, -1};
    int pending = 0; /* a digit round awaits its verdict */
    char pending_key = 0;
    double pending_lat = -1;
    size_t tlen = strlen(text);
    /* In "correct" mode count is the number of correct keys wanted: the
     * misses that teach the reader each digit's glyph come on top. */
    int want_correct = !strcmp(mode, "correct");
    int ncorrect = 0, rounds = warmup + (want_correct ? 3 * count + 60 : count);
    int pending_quiet = 0;
    /* Warm-up rounds go first and are not reported: a program whose caret
     * settles somewhere after the first keys shows its blinking there before
     * the noise is learned. Control rounds follow the learning and come back
     * after every few keys, so a change of its own anywhere in the run shows. */
    if (!warmup) {
        learn_noise(&t, learn);
        for (int c = 0; c < control; c++) control_round(&t, &next, interval, timeout);
        next = now_ns();
    }
    for (int i = 0; i <= rounds; i++) {
        if (warmup && i == warmup) {
            learn_noise(&t, learn);
            next = now_ns();
            for (int c = 0; c < control; c++) control_round(&t, &next, interval, timeout);
        } else if (every > 0 && i > warmup && (i - warmup) % every == 0) {
            control_round(&t, &next, interval, timeout);
        }
        int rested = start_round(&t, &next, interval);
        if (!rested && i >= warmup) printf("restless\n");
        int haveglyph = digits && first_glyph(&t, &cur, sig);
        if (pending) {
            int changed = memcmp(sig, prevsig, sizeof sig) != 0 || (haveglyph && glyph_distance(&cur, &prev) > 4);
            const char* kind = changed ? "correct" : "wrong";
            ncorrect += changed && !pending_quiet;
            if (changed && pending_key >= '0' && pending_key <= '9') {
                int d = pending_key - '0';
                known[d] = prev; /* the latest picture of the digit */
                have[d] = 1;
                memset(tried, 0, sizeof tried);
            } else if (pending_key >= '0' && pending_key <= '9') {
                tried[pending_key - '0'] = 1;
            }
            if (pending_quiet) {
            } else if (pending_lat < 0)
                printf("key %s %d missed\n", kind, pending_key);
            else
                printf("key %s %d %.1f\n", kind, pending_key, pending_lat);
            pending = 0;
        }
        if (i == rounds || (want_correct && ncorrect >= count)) break;
        char c;
        if (!digits) {
            c = text[(size_t)i % tlen];
        } else if (!strcmp(mode, "wrong")) {
            c = (char)('a' + i % 26);
        } else {
            int best = -1;
            long bestd = 1L << 40;
            for (int d = 0; d < 10 && haveglyph; d++)
                if (have[d]) {
                    long dist = glyph_distance(&cur, &known[d]);
                    if (dist < bestd) bestd = dist, best = d;
                }
            if (getenv("KEYPIXEL_DEBUG"))
                fprintf(stderr, "glyph %dx%d sig %ld %ld-%ld best %d dist %ld\n", cur.w, cur.h, sig[0], sig[1], sig[2],
                        best, bestd);
            if (best < 0 || bestd > 12) {
                /* Not recognised: an unknown digit not yet tried on this
                 * glyph, else the nearest known one not yet tried. */
                best = -1;
                for (int d = 0; d < 10 && best < 0; d++)
                    if (!have[d] && !tried[d]) best = d;
                long nearest = 1L << 41;
                if (best < 0) {
                    for (int d = 0; d < 10; d++)
                        if (have[d] && !tried[d]) {
                            long dist = haveglyph ? glyph_distance(&cur, &known[d]) : 0;
                            if (dist < nearest) nearest = dist, best = d;
                        }
                }
                if (best < 0) {
                    memset(tried, 0, sizeof tried);
                    best = 0;
                }
            }
            c = (char)('0' + best);
        }
        KeyCode code = keycode_of(c);
        int64_t t0 = now_ns();
        send_key(code);
        int64_t seen = wait_change(&t, t0 + (int64_t)timeout * 1000000);
        double lat = seen < 0 ? -1 : (double)(seen - t0) / 1000.0;
        if (getenv("KEYPIXEL_DEBUG")) fprintf(stderr, "sent %lld seen %lld\n", (long long)t0, (long long)seen);
        if (digits) {
            pending = 1;
            pending_quiet = i < warmup;
            pending_key = c;
            pending_lat = lat;
            prev = cur;
            memcpy(prevsig, sig, sizeof sig);
        } else if (i < warmup) {
        } else if (lat < 0) {
            printf("key typed %d missed\n", c);
        } else {
            printf("key typed %d %.1f\n", c, lat);
        }
        fflush(stdout);
    }
    return 0;
}

/* ---- start-up ------------------------------------------------------------- */

static int name_matches(Window w, const char* want)
{
    char* name = NULL;
    int ok = 0;
    if (XFetchName(dpy, w, &name) && name) {
        ok = strstr(name, want) != NULL;
        XFree(name);
    }
    XClassHint hint;
    if (!ok && XGetClassHint(dpy, w, &hint)) {
        ok = (hint.res_name && strstr(hint.res_name, want)) || (hint.res_class && strstr(hint.res_class, want));
        if (hint.res_name) XFree(hint.res_name);
        if (hint.res_class) XFree(hint.res_class);
    }
    return ok;
}

/* Whether the window's picture has more than one colour. */
static int painted(Target* t)
{
    grab_all(t);
    size_t n = (size_t)t->w * (size_t)t->h;
    for (size_t i = 1; i < n; i++)
        if ((t->ref[i] & 0xffffff) != (t->ref[0] & 0xffffff)) return 1;
    return 0;
}

static int cmd_startup(int argc, char** argv)
{
    const char* want = NULL;
    int timeout_ms = 20000, i = 0;
    for (; i < argc; i++) {
        if (!strcmp(argv[i], "--name") && i + 1 < argc)
            want = argv[++i];
        else if (!strcmp(argv[i], "--timeout-ms") && i + 1 < argc)
            timeout_ms = atoi(argv[++i]);
        else if (!strcmp(argv[i], "--")) {
            i++;
            break;
        } else
            die("unknown option of startup");
    }
    if (!want || i >= argc) die("startup needs --name TEXT -- CMD...");
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XDamageCreate(dpy, root, XDamageReportNonEmpty);
    XSync(dpy, False);
    int64_t t0 = now_ns();
    pid_t pid = fork();
    if (pid == 0) {
        /* The program must not hold our output open after we exit. */
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        close(null);
        setsid();
        execvp(argv[i], argv + i);
        _exit(127);
    }
    printf("pid %d\n", (int)pid);
    fflush(stdout);
    int64_t deadline = t0 + (int64_t)timeout_ms * 1000000;
    Target t = {0};
    int64_t mapped = -1;
    while (wait_event(deadline)) {
        XEvent ev;
        XNextEvent(dpy, &ev);
        int64_t seen = now_ns();
        if (ev.type == MapNotify && mapped < 0 && !ev.xmap.override_redirect) {
            XWindowAttributes a;
            if (XGetWindowAttributes(dpy, ev.xmap.window, &a) && a.width >= 200 && a.height >= 150 &&
                name_matches(ev.xmap.window, want)) {
                mapped = seen;
                t.win = ev.xmap.window;
                target_geometry(&t);
                printf("window 0x%lx\nmapped_us %.0f\n", t.win, (double)(mapped - t0) / 1000.0);
                fflush(stdout);
                if (painted(&t)) {
                    printf("painted_us %.0f\n", (double)(now_ns() - t0) / 1000.0);
                    return 0;
                }
            }
        } else if (ev.type == damage_event_base + XDamageNotify) {
            XDamageSubtract(dpy, ((XDamageNotifyEvent*)&ev)->damage, None, None);
            if (mapped >= 0 && painted(&t)) {
                printf("painted_us %.0f\n", (double)(seen - t0) / 1000.0);
                return 0;
            }
        }
    }
    printf("painted_us missed\n");
    return 1;
}

/* ---- lesson clock --------------------------------------------------------- */
/* Sends the first key of a lesson and waits until a new top-level window (the
 * result window that the end of the lesson opens) is mapped. */
static int cmd_clock(int argc, char** argv)
{
    Window win = 0;
    char key = 'a';
    int timeout_ms = 90000;
    for (int i = 0; i + 1 < argc; i += 2) {
        if (!strcmp(argv[i], "--window"))
            win = (Window)strtoul(argv[i + 1], NULL, 0);
        else if (!strcmp(argv[i], "--key"))
            key = argv[i + 1][0];
        else if (!strcmp(argv[i], "--timeout-ms"))
            timeout_ms = atoi(argv[i + 1]);
        else
            die("unknown option of clock");
    }
    (void)win;
    XSelectInput(dpy, root, SubstructureNotifyMask);
    drain();
    KeyCode code = keycode_of(key);
    int64_t t0 = now_ns();
    send_key(code);
    int64_t deadline = t0 + (int64_t)timeout_ms * 1000000;
    while (wait_event(deadline)) {
        XEvent ev;
        XNextEvent(dpy, &ev);
        if (ev.type == MapNotify && !ev.xmap.override_redirect) {
            printf("lesson_s %.4f\nwindow 0x%lx\n", (double)(now_ns() - t0) / 1e9, ev.xmap.window);
            return 0;
        }
    }
    printf("lesson_s missed\n");
    return 1;
}

/* ---- screen picture -------------------------------------------------------- */

static int cmd_shot(int argc, char** argv)
{
    const char* out = argc >= 2 && !strcmp(argv[0], "--out") ? argv[1] : "shot.ppm";
    XWindowAttributes a;
    XGetWindowAttributes(dpy, root, &a);
    Target t = {.win = root};
    target_geometry(&t);
    grab_all(&t);
    FILE* f = fopen(out, "wb");
    if (!f) die("cannot write the picture");
    fprintf(f, "P6\n%d %d\n255\n", t.w, t.h);
    for (size_t i = 0; i < (size_t)t.w * (size_t)t.h; i++) {
        unsigned char rgb[3] = {(unsigned char)(t.ref[i] >> 16), (unsigned char)(t.ref[i] >> 8),
                                (unsigned char)t.ref[i]};
        fwrite(rgb, 1, 3, f);
    }
    fclose(f);
    return 0;
}

int main(int argc, char** argv)
{
    if (argc < 2) die("usage: keypixel keys|startup|clock|shot [options]");
    dpy = XOpenDisplay(NULL);
    if (!dpy) die("cannot open the display");
    root = DefaultRootWindow(dpy);
    int ev, err, maj, min;
    if (!XTestQueryExtension(dpy, &ev, &err, &maj, &min)) die("the X server has no XTest");
    if (!XDamageQueryExtension(dpy, &damage_event_base, &err)) die("the X server has no Damage");
    XDamageQueryVersion(dpy, &maj, &min);
    setvbuf(stdout, NULL, _IOLBF, 0);
    if (!strcmp(argv[1], "keys")) return cmd_keys(argc - 2, argv + 2);
    if (!strcmp(argv[1], "startup")) return cmd_startup(argc - 2, argv + 2);
    if (!strcmp(argv[1], "clock")) return cmd_clock(argc - 2, argv + 2);
    if (!strcmp(argv[1], "shot")) return cmd_shot(argc - 2, argv + 2);
    die("unknown command");
    return 2;
}
