/* A seat for weston's headless backend, driven from a FIFO.
 *
 * The headless backend has no input devices and so announces no wl_seat at
 * all; SDL's Wayland driver does not survive that (it crashes in SDL_Init),
 * and Xwayland needs a seat to give X clients a keyboard and a pointer. This
 * module adds one seat, "seat0", with a keyboard (the compositor's own
 * keymap) and a pointer, and reads what to type from the FIFO named by
 * ZK_WESTON_INPUT, one command a line:
 *
 *     key CODE 1|0          a key down (1) or up (0); CODE as in
 *                           linux/input-event-codes.h (KEY_DOWN is 108)
 *     motion X Y            the pointer to (X, Y) of the desktop
 *     button CODE 1|0       a pointer button (BTN_LEFT is 272)
 *
 * The compositor handles each line the moment it reads it, as it would a
 * real device's event, so whatever a client sees after a line is written
 * came after the key. Loaded as  weston --modules=/path/to/zk-weston-seat.so
 */
#define _GNU_SOURCE
#include <libweston/libweston.h>
#include <wayland-server-core.h>

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

/* Exported by libweston 10 for its backends, but declared only in its
 * private headers. */
void weston_seat_init(struct weston_seat *seat, struct weston_compositor *ec, const char *seat_name);
void weston_seat_release(struct weston_seat *seat);
int weston_seat_init_keyboard(struct weston_seat *seat, struct xkb_keymap *keymap);
int weston_seat_init_pointer(struct weston_seat *seat);
void notify_key(struct weston_seat *seat, const struct timespec *time, uint32_t key,
                enum wl_keyboard_key_state state, enum weston_key_state_update update_state);
void notify_motion_absolute(struct weston_seat *seat, const struct timespec *time, double x, double y);
void notify_button(struct weston_seat *seat, const struct timespec *time, int32_t button,
                   enum wl_pointer_button_state state);
void notify_pointer_frame(struct weston_seat *seat);

enum { kLineMax = 256 };

struct zk_input {
    struct weston_seat seat;
    struct wl_event_source *source;
    struct wl_listener compositor_destroy;
    int fd;
    char line[kLineMax];
    size_t length;
};

static void run_command(struct zk_input *input, const char *line) {
    struct timespec now;
    unsigned code = 0;
    int down = 0;
    double x = 0, y = 0;
    weston_compositor_get_time(&now);
    if (sscanf(line, "key %u %d", &code, &down) == 2) {
        notify_key(&input->seat, &now, code,
                   down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED,
                   STATE_UPDATE_AUTOMATIC);
    } else if (sscanf(line, "motion %lf %lf", &x, &y) == 2) {
        notify_motion_absolute(&input->seat, &now, x, y);
        notify_pointer_frame(&input->seat);
    } else if (sscanf(line, "button %u %d", &code, &down) == 2) {
        notify_button(&input->seat, &now, (int32_t)code,
                      down ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
        notify_pointer_frame(&input->seat);
    } else if (line[0] != '\0') {
        weston_log("zk-weston-seat: cannot read the command \"%s\"\n", line);
    }
}

static int on_readable(int fd, uint32_t mask, void *data) {
    struct zk_input *input = data;
    char chunk[kLineMax];
    (void)mask;
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got <= 0) break; /* EAGAIN: all read; the module holds a writer, so never EOF */
        for (ssize_t i = 0; i < got; ++i) {
            if (chunk[i] == '\n') {
                input->line[input->length] = '\0';
                run_command(input, input->line);
                input->length = 0;
            } else if (input->length + 1 < sizeof input->line) {
                input->line[input->length++] = chunk[i];
            }
        }
    }
    return 0;
}

static void on_compositor_destroy(struct wl_listener *listener, void *data) {
    struct zk_input *input = wl_container_of(listener, input, compositor_destroy);
    (void)data;
    wl_event_source_remove(input->source);
    close(input->fd);
    weston_seat_release(&input->seat);
    free(input);
}

WL_EXPORT int wet_module_init(struct weston_compositor *compositor, int *argc, char *argv[]) {
    (void)argc;
    (void)argv;
    const char *path = getenv("ZK_WESTON_INPUT");
    if (path == NULL || path[0] == '\0') {
        weston_log("zk-weston-seat: ZK_WESTON_INPUT names no FIFO\n");
        return -1;
    }
    /* Opened for writing too, so that a writer coming and going is never
     * an end of file, and without blocking until the first writer. */
    const int fd = open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        weston_log("zk-weston-seat: cannot open %s: %s\n", path, strerror(errno));
        return -1;
    }
    struct zk_input *input = calloc(1, sizeof *input);
    if (input == NULL) {
        close(fd);
        return -1;
    }
    input->fd = fd;
    weston_seat_init(&input->seat, compositor, "seat0");
    if (weston_seat_init_keyboard(&input->seat, NULL) != 0 || weston_seat_init_pointer(&input->seat) != 0) {
        weston_log("zk-weston-seat: cannot give the seat a keyboard and a pointer\n");
        weston_seat_release(&input->seat);
        close(fd);
        free(input);
        return -1;
    }
    input->source = wl_event_loop_add_fd(wl_display_get_event_loop(compositor->wl_display), fd,
                                         WL_EVENT_READABLE, on_readable, input);
    weston_compositor_add_destroy_listener_once(compositor, &input->compositor_destroy, on_compositor_destroy);
    weston_log("zk-weston-seat: seat0 with a keyboard and a pointer, commands from %s\n", path);
    return 0;
}
