// A focused Wayland window that asks the compositor for an activation token,
// as a launcher or panel does before it starts a program, for the end-to-end
// tests: zorbex_test_wayland_token_window
// shows a 120x80 window, waits until it has the keyboard focus, asks for a
// token with the serial of that focus, prints the token and stays, covering
// what was under it, until it is terminated or the compositor goes away.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include <wayland-client.h>

// Made in the build tree by wayland-scanner: a system-style include.
#include <xdg-activation-v1-client-protocol.h>
#include <xdg-shell-client-protocol.h>

namespace {

// The window's size in pixels. GreyBuffer sizes its memory from these: a 480-byte stride times 80
// rows gives 38400 bytes.
constexpr int kWidth = 120;
constexpr int kHeight = 80;

// State the listeners share through their data pointer. main waits in turn for configured, then
// focused, then a non-empty token.
struct Client {
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    wl_seat* seat = nullptr;
    xdg_wm_base* shell = nullptr;
    xdg_activation_v1* activation = nullptr;
    wl_surface* surface = nullptr;
    bool configured = false;
    // The serial of the keyboard enter event on this window. The token request presents it,
    // together with the seat, as the user interaction it stems from.
    uint32_t focusSerial = 0;
    bool focused = false;
    std::string token;
};

// Binds each needed global as the registry announces it, at fixed versions. Only the first seat
// announced is kept, and interfaces not listed are ignored.
void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    auto* client = static_cast<Client*>(data);
    const std::string_view kind(interface);
    if (kind == wl_compositor_interface.name)
        client->compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    else if (kind == wl_shm_interface.name)
        client->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    else if (kind == wl_seat_interface.name && client->seat == nullptr)
        client->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (kind == xdg_wm_base_interface.name)
        client->shell = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
    else if (kind == xdg_activation_v1_interface.name)
        client->activation =
            static_cast<xdg_activation_v1*>(wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

// Answers the shell's ping, so the compositor does not treat the client as unresponsive while it
// waits.
void OnPing(void*, xdg_wm_base* shell, uint32_t serial)
{
    xdg_wm_base_pong(shell, serial);
}
const xdg_wm_base_listener kShellListener = {OnPing};

// The configure must be acknowledged before a buffer is attached; main waits on this flag before
// it calls GreyBuffer.
void OnSurfaceConfigure(void* data, xdg_surface* surface, uint32_t serial)
{
    xdg_surface_ack_configure(surface, serial);
    static_cast<Client*>(data)->configured = true;
}
const xdg_surface_listener kSurfaceListener = {OnSurfaceConfigure};

// The window keeps its own fixed size, so sizes, close requests, bounds and capabilities are
// ignored.
void OnToplevelConfigure(void*, xdg_toplevel*, int32_t, int32_t, wl_array*) {}
void OnToplevelClose(void*, xdg_toplevel*) {}
void OnToplevelBounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void OnToplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}
const xdg_toplevel_listener kToplevelListener = {OnToplevelConfigure, OnToplevelClose, OnToplevelBounds,
                                                 OnToplevelCapabilities};

// The keymap comes as a file descriptor the client now owns; keys are never read, so it is only
// closed.
void OnKeymap(void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t)
{
    close(fd);
}
// Only an enter on this window counts. client->surface is set before the first dispatch, so the
// comparison never sees it unset.
void OnEnter(void* data, wl_keyboard*, uint32_t serial, wl_surface* surface, wl_array*)
{
    auto* client = static_cast<Client*>(data);
    if (surface == client->surface) {
        client->focusSerial = serial;
        client->focused = true;
    }
}
void OnLeave(void*, wl_keyboard*, uint32_t, wl_surface*) {}
void OnKey(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void OnModifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
void OnRepeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}
const wl_keyboard_listener kKeyboardListener = {OnKeymap, OnEnter, OnLeave, OnKey, OnModifiers, OnRepeatInfo};

// Copying the token into the std::string ends main's wait, which tests the token for being empty.
void OnTokenDone(void* data, xdg_activation_token_v1*, const char* token)
{
    static_cast<Client*>(data)->token = token;
}
const xdg_activation_token_v1_listener kTokenListener = {OnTokenDone};

// A grey buffer, so that the compositor maps the window.
wl_buffer* GreyBuffer(wl_shm* shm)
{
    // XRGB8888 takes 4 bytes per pixel.
    const int stride = kWidth * 4;
    const int size = stride * kHeight;
    // An anonymous memory file; the compositor reads the pixels through this descriptor once it is
    // shared as a pool.
    const int fd = memfd_create("token-window", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, size) != 0)
        return nullptr;
    void* pixels = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    // Setting every byte to 0x80 gives a mid-grey; the X byte is ignored by the format.
    std::memset(pixels, 0x80, static_cast<std::size_t>(size));
    // Unmapping here leaves the file's contents in place, and the compositor maps the descriptor
    // on its own. After the pool and descriptor are released, the buffer still keeps the memory
    // alive.
    munmap(pixels, size);
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, size);
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, kWidth, kHeight, stride, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    return buffer;
}

} // namespace

int main()
{
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "cannot connect to the Wayland display\n");
        return 1;
    }
    Client client;
    wl_registry_add_listener(wl_display_get_registry(display), &kRegistryListener, &client);
    // One round trip delivers the globals announced when the registry is bound, so the check that
    // follows sees all of them.
    wl_display_roundtrip(display);
    if (!client.compositor || !client.shm || !client.seat || !client.shell || !client.activation) {
        std::fprintf(stderr, "the compositor lacks a global this window needs (xdg_activation_v1 or a seat)\n");
        return 1;
    }
    xdg_wm_base_add_listener(client.shell, &kShellListener, nullptr);
    wl_keyboard_add_listener(wl_seat_get_keyboard(client.seat), &kKeyboardListener, &client);

    client.surface = wl_compositor_create_surface(client.compositor);
    xdg_surface* shellSurface = xdg_wm_base_get_xdg_surface(client.shell, client.surface);
    xdg_surface_add_listener(shellSurface, &kSurfaceListener, &client);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(shellSurface);
    xdg_toplevel_add_listener(toplevel, &kToplevelListener, nullptr);
    xdg_toplevel_set_title(toplevel, "Token window");
    // A commit without a buffer asks the compositor for the first configure.
    wl_surface_commit(client.surface);
    // Each wait loop also ends when dispatch returns a negative value, which happens when the
    // connection fails.
    while (!client.configured && wl_display_dispatch(display) >= 0) {
    }
    // Attaching content lets the compositor map the window, and only a mapped window can receive
    // the keyboard focus the next loop waits for.
    wl_surface_attach(client.surface, GreyBuffer(client.shm), 0, 0);
    wl_surface_commit(client.surface);
    while (!client.focused && wl_display_dispatch(display) >= 0) {
    }

    // The request carries the focus serial with its seat and this surface; commit sends it, and
    // the token arrives later as a done event.
    xdg_activation_token_v1* request = xdg_activation_v1_get_activation_token(client.activation);
    xdg_activation_token_v1_add_listener(request, &kTokenListener, &client);
    xdg_activation_token_v1_set_serial(request, client.focusSerial, client.seat);
    xdg_activation_token_v1_set_surface(request, client.surface);
    xdg_activation_token_v1_commit(request);
    while (client.token.empty() && wl_display_dispatch(display) >= 0) {
    }
    // Flushed at once, so a reader on a pipe sees the token without waiting for the process to
    // end.
    std::printf("%s\n", client.token.c_str());
    std::fflush(stdout);
    // Keeps dispatching so the window stays shown and pings keep getting answers.
    while (wl_display_dispatch(display) >= 0) {
    }
    return 0;
}
