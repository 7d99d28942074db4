#include "platform/os/SingleInstance.h"

#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <list>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// The holder is a listening socket beside a lock file that the first copy
// keeps locked: the kernel drops the lock when the copy ends, also after
// kill -9, so a socket file left behind is known to be stale.
constexpr char kRaiseRequest[] = "raise\n";
// A peer that has not sent its request within this time, or sends more
// than this many bytes, is dropped; at most kMaxPeers are served at once
// (the oldest goes), so no peer can make the first copy hold more.
constexpr int kPeerTimeoutMs = 2000;
constexpr size_t kMaxRequestBytes = 64;
constexpr size_t kMaxPeers = 8;
constexpr int kBacklog = 8;
// How long a second copy tries to reach a first copy that does not take
// its connection (hung, or not yet listening) before it ends quietly.
constexpr auto kAnswerTimeout = std::chrono::milliseconds(300);
constexpr auto kRetryInterval = std::chrono::milliseconds(20);
// After accept() fails for want of file descriptors the listener rests
// this long rather than spinning on the still-pending connection.
constexpr int kAcceptRestMs = 100;

void Log(const std::string& text) {
    std::fprintf(stderr, "%s: single instance: %s\n", program_invocation_short_name, text.c_str());
}

std::string Errno() { return std::strerror(errno); }

// A folder only this user can enter: owned by the user, no rights for
// group or others, not a symbolic link.
bool IsPrivateFolder(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
           (info.st_mode & 077) == 0;
}

// $XDG_RUNTIME_DIR, or a folder of our own in /tmp where that is unset or
// open to others.
std::optional<std::string> PrivateFolder(const std::string& name) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime && IsPrivateFolder(runtime)) return std::string(runtime);
    const std::string fallback = "/tmp/" + name + "-" + std::to_string(getuid());
    if (mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST) {
        Log("cannot create " + fallback + ": " + Errno());
        return std::nullopt;
    }
    if (!IsPrivateFolder(fallback)) {
        Log(fallback + " is not a private folder of this user");
        return std::nullopt;
    }
    return fallback;
}

// The login session: XDG_SESSION_ID, or the display where there is none.
std::string SessionTag() {
    for (const char* variable : {"XDG_SESSION_ID", "WAYLAND_DISPLAY", "DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value) continue;
        std::string tag = std::strcmp(variable, "XDG_SESSION_ID") == 0 ? "" : "display";
        for (const char* c = value; *c; ++c)
            tag += std::isalnum(static_cast<unsigned char>(*c)) || *c == '.' || *c == '_' ? *c : '_';
        return tag;
    }
    return {};
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path)) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

class SocketSingleInstance final : public ISingleInstance {
public:
    explicit SocketSingleInstance(const AnsiString& name) : name_(name) {}

    ~SocketSingleInstance() override {
        while (!peers_.empty()) Drop(peers_.begin());
        retired_.clear();
        listener_.reset();
        if (listenFd_ >= 0) {
            ::close(listenFd_);
            ::unlink(socketPath_.c_str());
        }
        if (lockFd_ >= 0) ::close(lockFd_);
    }

    bool Claim() override {
        const auto folder = PrivateFolder(name_);
        if (!folder) return RunAlone("no private folder for the name");
        const std::string tag = SessionTag();
        socketPath_ = *folder + "/" + name_ + (tag.empty() ? "" : "-" + tag);
        sockaddr_un address;
        if (!FillAddress(socketPath_, address)) return RunAlone(socketPath_ + " is too long for a socket");

        const std::string lockPath = socketPath_ + ".lock";
        lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (lockFd_ < 0) return RunAlone("cannot open " + lockPath + ": " + Errno());
        if (flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
            const bool held = errno == EWOULDBLOCK;
            if (!held) return RunAlone("cannot lock " + lockPath + ": " + Errno());
            ::close(lockFd_);
            lockFd_ = -1;
            AskHolderToRaise(address);
            return false;
        }
        Listen(address);
        return true;
    }

private:
    // The name cannot be had for a reason other than another copy: run as
    // the first copy, as a failed mutex would.
    bool RunAlone(const std::string& why) {
        Log(why + "; running without the single-instance test");
        return true;
    }

    // Connects and sends the request without waiting for any answer, so a
    // first copy that hangs cannot hang this one.
    void AskHolderToRaise(const sockaddr_un& address) {
        const auto deadline = std::chrono::steady_clock::now() + kAnswerTimeout;
        for (;;) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (fd < 0) {
                Log("socket: " + Errno());
                return;
            }
            // A local stream socket connects at once or fails at once.
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
                const ssize_t sent = ::send(fd, kRaiseRequest, sizeof(kRaiseRequest) - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
                if (sent != static_cast<ssize_t>(sizeof(kRaiseRequest) - 1))
                    Log("the running copy did not take the request: " + Errno());
                ::close(fd);
                return;
            }
            // EAGAIN: its queue is full; ENOENT, ECONNREFUSED: it is not
            // listening (yet).
            const std::string why = Errno();
            ::close(fd);
            if (std::chrono::steady_clock::now() + kRetryInterval >= deadline) {
                Log("a copy runs in this session but does not answer (" + why + ")");
                return;
            }
            std::this_thread::sleep_for(kRetryInterval);
        }
    }

    void Listen(const sockaddr_un& address) {
        ::unlink(socketPath_.c_str());  // left by a copy that ended without cleaning up
        listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
            ::listen(listenFd_, kBacklog) != 0) {
            Log("cannot listen on " + socketPath_ + ": " + Errno() + "; later copies will not reach this one");
            if (listenFd_ >= 0) ::close(listenFd_);
            listenFd_ = -1;
            return;
        }
        listener_ = std::make_unique<QSocketNotifier>(listenFd_, QSocketNotifier::Read);
        QObject::connect(listener_.get(), &QSocketNotifier::activated, listener_.get(), [this] { AcceptAll(); });
    }

    // Never ends the listening: a connection that cannot be taken now is
    // taken after a rest.
    void AcceptAll() {
        for (;;) {
            const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd >= 0) {
                Serve(fd);
                continue;
            }
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                listener_->setEnabled(false);
                QTimer::singleShot(kAcceptRestMs, listener_.get(), [this] { listener_->setEnabled(true); });
            }
            return;  // EAGAIN: all taken
        }
    }

    struct Peer {
        int fd;
        std::string request;
        std::unique_ptr<QSocketNotifier> notifier;  // with its time-out as child
    };

    void Serve(int fd) {
        // Only this user reaches the folder; the kernel's word on the peer
        // keeps it that way should the folder's rights ever be wider.
        ucred peer{};
        socklen_t size = sizeof(peer);
        if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != getuid()) {
            ::close(fd);
            return;
        }
        retired_.clear();  // not inside any of their slots here
        if (peers_.size() >= kMaxPeers) Drop(peers_.begin());
        auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        auto* timeout = new QTimer(notifier.get());
        timeout->setSingleShot(true);
        peers_.push_back(Peer{fd, {}, std::move(notifier)});
        const auto it = std::prev(peers_.end());
        QObject::connect(it->notifier.get(), &QSocketNotifier::activated, it->notifier.get(), [this, it] { Read(it); });
        QObject::connect(timeout, &QTimer::timeout, it->notifier.get(), [this, it] { Drop(it); });
        timeout->start(kPeerTimeoutMs);
        // A copy queued while this one was busy has sent its request
        // already: take it now, before a later connection could push it out.
        Read(it);
    }

    void Read(std::list<Peer>::iterator it) {
        char buffer[kMaxRequestBytes];
        const ssize_t n = ::read(it->fd, buffer, kMaxRequestBytes - it->request.size());
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
        if (n > 0) it->request.append(buffer, static_cast<size_t>(n));
        const bool complete = it->request.find('\n') != std::string::npos;
        if (!complete && n > 0 && it->request.size() < kMaxRequestBytes) return;
        const bool raise = it->request == kRaiseRequest;
        Drop(it);
        if (raise && OnRaiseRequest) OnRaiseRequest();
    }

    void Drop(std::list<Peer>::iterator it) {
        // The notifier or its time-out may be the sender of the running
        // slot: it is deleted at the next connection or at the end.
        it->notifier->setEnabled(false);
        for (QTimer* timeout : it->notifier->findChildren<QTimer*>()) timeout->stop();
        retired_.push_back(std::move(it->notifier));
        ::close(it->fd);
        peers_.erase(it);
    }

    std::string name_;
    std::string socketPath_;
    int lockFd_ = -1;
    int listenFd_ = -1;
    std::unique_ptr<QSocketNotifier> listener_;
    std::list<Peer> peers_;
    std::vector<std::unique_ptr<QSocketNotifier>> retired_;
};

}  // namespace

std::unique_ptr<ISingleInstance> CreateSingleInstance(const AnsiString& name) {
    return std::make_unique<SocketSingleInstance>(name);
}
