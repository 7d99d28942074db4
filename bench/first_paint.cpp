// Starts a program and tells when the first pixels of its window reach the
// screen, as the X server's DAMAGE extension reports them:
//
//     first_paint [--own-network] NAME PROGRAM [ARGS...]
//
// prints one line "first paint: pid PID window 0xID ms MS cpu-ms CPU" on
// stdout, MS counted from the moment the program's exec succeeded to the
// first damage of a top-level window named NAME (_NET_WM_NAME or WM_NAME)
// that does not sit in the system tray: the tray icon's window bears the
// program's name as well, and it maps earlier. CPU is the processor time
// all the program's threads had used by then (the scheduler's own count,
// which a busy machine disturbs far less than the wall-clock time). Then
// waits for the program and ends with its status. Nothing is polled: the X server sends the window's creation and
// its first damage, and the end of the exec shows as the close of a
// close-on-exec pipe.
//
// --own-network starts the program in a network namespace of its own: a
// program that claims an abstract socket name (one copy per user) then
// cannot meet another copy that runs elsewhere on the machine. X and D-Bus
// are still reached through their socket files.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

namespace {

double NowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Processor time of all threads of the process so far, in ms.
double CpuMsOf(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir) return -1;
    double ns = 0;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        if (std::FILE* f = std::fopen((tasks + "/" + entry->d_name + "/schedstat").c_str(), "r")) {
            unsigned long long onCpu = 0;
            if (std::fscanf(f, "%llu", &onCpu) == 1) ns += static_cast<double>(onCpu);
            std::fclose(f);
        }
    }
    closedir(dir);
    return ns / 1e6;
}

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <class T>
Reply<T> Own(T* reply) {
    return Reply<T>(reply, &std::free);
}

class Display {
public:
    Display() {
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_)) Fail("cannot open the display");
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        root_ = xcb_setup_roots_iterator(setup).data->root;
        clientBits_ = ~setup->resource_id_mask;
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection_, &xcb_damage_id);
        if (!damage || !damage->present) Fail("the X server has no DAMAGE extension");
        damageNotify_ = damage->first_event + XCB_DAMAGE_NOTIFY;
        Own(xcb_damage_query_version_reply(connection_, xcb_damage_query_version(connection_, 1, 1), nullptr));
        netWmName_ = Atom("_NET_WM_NAME");
        trayAtom_ = Atom("_NET_SYSTEM_TRAY_S0");
        // Creation of every top-level window; the round trip makes sure the
        // selection holds before the program starts.
        const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &events);
        Own(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }
    ~Display() { xcb_disconnect(connection_); }

    int Descriptor() const { return xcb_get_file_descriptor(connection_); }
    bool Broken() const { return xcb_connection_has_error(connection_) != 0; }

    // Handles the events that have arrived; gives the window named `name`
    // once its first damage arrives, 0 before that.
    xcb_window_t Serve(const std::string& name) {
        while (auto event = Own(xcb_poll_for_event(connection_))) {
            const int type = event->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event.get());
                // Drawing is clipped to what shows on the screen, so the
                // first report is the first visible pixel of the window.
                if (created->parent == root_)
                    xcb_damage_create(connection_, xcb_generate_id(connection_), created->window,
                                      XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                xcb_flush(connection_);
            } else if (type == damageNotify_) {
                const xcb_window_t window = reinterpret_cast<xcb_damage_notify_event_t*>(event.get())->drawable;
                if (Named(window, name) && !InTray(window)) return window;
            }
            // Errors (a window gone before its damage object was made) and
            // other events do not matter here.
        }
        xcb_flush(connection_);
        return 0;
    }

private:
    [[noreturn]] static void Fail(const char* what) {
        std::fprintf(stderr, "first_paint: %s\n", what);
        std::exit(2);
    }

    xcb_atom_t Atom(const char* name) {
        auto reply = Own(xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    std::string Text(xcb_window_t window, xcb_atom_t property) {
        auto reply = Own(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
            nullptr));
        if (!reply || reply->format != 8) return {};
        return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                           static_cast<size_t>(xcb_get_property_value_length(reply.get())));
    }

    bool Named(xcb_window_t window, const std::string& name) {
        return Text(window, netWmName_) == name || Text(window, XCB_ATOM_WM_NAME) == name;
    }

    // An icon the tray has embedded sits in a window of the tray's own X client.
    bool InTray(xcb_window_t window) {
        auto owner =
            Own(xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, trayAtom_), nullptr));
        auto tree = Own(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
        if (!owner || owner->owner == XCB_WINDOW_NONE || !tree || tree->parent == root_) return false;
        return (tree->parent & clientBits_) == (owner->owner & clientBits_);
    }

    xcb_connection_t* connection_;
    xcb_window_t root_;
    uint32_t clientBits_;
    int damageNotify_;
    xcb_atom_t netWmName_;
    xcb_atom_t trayAtom_;
};

// Forks and execs the program; returns once the exec has succeeded (the
// close-on-exec pipe closes) with its pid, or fails with the reason.
pid_t Launch(char** argv, bool ownNetwork) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) std::exit(2);
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeEnds[0]);
        if (ownNetwork && unshare(CLONE_NEWNET) != 0)
            std::fprintf(stderr, "first_paint: no network namespace of its own (%s); another copy may answer\n",
                         std::strerror(errno));
        execvp(argv[0], argv);
        const int error = errno;
        [[maybe_unused]] const ssize_t sent = write(pipeEnds[1], &error, sizeof error);
        _exit(127);
    }
    close(pipeEnds[1]);
    int error = 0;
    ssize_t got;
    while ((got = read(pipeEnds[0], &error, sizeof error)) < 0 && errno == EINTR) {}
    close(pipeEnds[0]);
    if (pid < 0 || got > 0) {
        std::fprintf(stderr, "first_paint: cannot start %s: %s\n", argv[0], std::strerror(pid < 0 ? errno : error));
        std::exit(2);
    }
    return pid;
}

int ExitStatusOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    const bool ownNetwork = argc > 1 && std::strcmp(argv[1], "--own-network") == 0;
    if (ownNetwork) ++first;
    if (argc - first < 2) {
        std::fprintf(stderr, "usage: first_paint [--own-network] NAME PROGRAM [ARGS...]\n");
        return 2;
    }
    const std::string name = argv[first];
    int status = 0;
    pid_t pid;
    {
        Display display;
        pid = Launch(argv + first + 1, ownNetwork);
        const double started = NowMs();
        for (;;) {
            if (const xcb_window_t window = display.Serve(name)) {
                const double ms = NowMs() - started;
                std::printf("first paint: pid %d window 0x%x ms %.2f cpu-ms %.2f\n", static_cast<int>(pid), window, ms,
                            CpuMsOf(pid));
                std::fflush(stdout);
                break;
            }
            if (display.Broken()) {
                std::fprintf(stderr, "first_paint: lost the display\n");
                return 2;
            }
            if (waitpid(pid, &status, WNOHANG) == pid) {
                std::fprintf(stderr, "first_paint: %s ended (status %d) before its first paint\n", argv[first + 1],
                             ExitStatusOf(status));
                return 3;
            }
            pollfd ready{display.Descriptor(), POLLIN, 0};
            poll(&ready, 1, 50);  // the bound only matters for noticing an early end
        }
    }
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    return ExitStatusOf(status);
}
