// Single instance with real processes: per login session, not to be blocked
// by another user, robust against a hung first copy and against peers that
// misbehave.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A name of this test run only, so that a copy of the real program running
// on this machine is neither disturbed nor in the way.
QString UniqueName() { return QStringLiteral("vuvuviro-test-%1").arg(getpid()); }

// The environment of one login session; the runtime folder is the user's,
// shared by all the sessions of the user as under systemd-logind.
QProcessEnvironment Session(const QString& runtime, const QString& sessionId, const QString& display = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"XDG_SESSION_ID", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"})
        env.remove(QLatin1String(name));
    if (!runtime.isEmpty()) env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    if (!sessionId.isEmpty()) env.insert(QStringLiteral("XDG_SESSION_ID"), sessionId);
    if (!display.isEmpty()) env.insert(QStringLiteral("DISPLAY"), display);
    return env;
}

class Copy {
public:
    Copy(const QString& name, const QProcessEnvironment& env, const QStringList& extra = {}) {
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        started.start();
        process.start(QStringLiteral(SINGLE_INSTANCE_HELPER), QStringList{name} + extra);
        EXPECT_TRUE(process.waitForStarted());
    }
    ~Copy() {
        if (process.state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(process.processId()), SIGCONT);
            process.kill();
            process.waitForFinished();
        }
    }
    QString ReadLine(int timeoutMs = 5000) {
        QElapsedTimer waited;
        waited.start();
        while (!process.canReadLine() && waited.elapsed() < timeoutMs && process.state() != QProcess::NotRunning)
            process.waitForReadyRead(timeoutMs - static_cast<int>(waited.elapsed()));
        if (!process.canReadLine()) process.waitForReadyRead(0);
        return QString::fromUtf8(process.readLine()).trimmed();
    }
    // A second copy: ends by itself with status 0 and says so.
    void ExpectSecondWithin(int ms) {
        ASSERT_TRUE(process.waitForFinished(5000));
        EXPECT_LT(started.elapsed(), ms);
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
        EXPECT_EQ(ReadLine(), "second");
    }
    void Signal(int sig) { ::kill(static_cast<pid_t>(process.processId()), sig); }
    QProcess process;
    QElapsedTimer started;
};

class SingleInstance : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(runtime.isValid()); }
    QProcessEnvironment InSession(const QString& id) { return Session(runtime.path(), id); }
    QTemporaryDir runtime;  // 0700, as logind makes it
    const QString name = UniqueName();
};

TEST_F(SingleInstance, SecondCopyRaisesTheFirstAndExitsZero) {
    Copy first(name, InSession("s1"));
    ASSERT_EQ(first.ReadLine(), "first");

    Copy second(name, InSession("s1"));
    second.ExpectSecondWithin(5000);

    // The first copy got the request on its event loop and stops on it.
    EXPECT_EQ(first.ReadLine(), "raised");
    ASSERT_TRUE(first.process.waitForFinished(5000));
    EXPECT_EQ(first.process.exitCode(), 0);
}

TEST_F(SingleInstance, NameIsFreeAgainAfterKillMinus9) {
    {
        Copy first(name, InSession("s1"));
        ASSERT_EQ(first.ReadLine(), "first");
        first.process.kill();  // SIGKILL: no clean-up code runs, the socket file stays
        ASSERT_TRUE(first.process.waitForFinished(5000));
    }
    Copy next(name, InSession("s1"));
    EXPECT_EQ(next.ReadLine(), "first");
}

TEST_F(SingleInstance, NamesAreSeparate) {
    Copy first(name, InSession("s1"));
    ASSERT_EQ(first.ReadLine(), "first");
    Copy other(name + "-other", InSession("s1"));
    EXPECT_EQ(other.ReadLine(), "first");
}

// Two sessions of one user share the runtime folder; each runs its own copy,
// and a second start raises the copy of its own session only.
TEST_F(SingleInstance, EachLoginSessionRunsItsOwnCopy) {
    for (const auto& [a, b] : {std::pair{InSession("s1"), InSession("s2")},
                               // without a session id, the display tells sessions apart
                               std::pair{Session(runtime.path(), {}, ":5"), Session(runtime.path(), {}, ":6")}}) {
        Copy firstA(name, a);
        ASSERT_EQ(firstA.ReadLine(), "first");
        Copy firstB(name, b);
        ASSERT_EQ(firstB.ReadLine(), "first");

        Copy secondA(name, a);
        secondA.ExpectSecondWithin(5000);
        EXPECT_EQ(firstA.ReadLine(), "raised");
        EXPECT_EQ(firstB.ReadLine(300), "");  // not asked
        EXPECT_EQ(firstB.process.state(), QProcess::Running);
    }
}

// Another local user can neither take the name (the old abstract socket
// name, or the files in the runtime folder) nor, where there is no runtime
// folder, the fallback folder, in a way that keeps the program from
// starting.
TEST_F(SingleInstance, AnotherUserCannotKeepItFromStarting) {
    if (getuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    const QString fallback = QStringLiteral("/tmp/%1-%2").arg(name).arg(getuid());
    const QString blocker = QStringLiteral(R"(
import os, socket, sys
name, runtime, fallback = sys.argv[1:4]
held = socket.socket(socket.AF_UNIX)
held.bind("\0%s-%d" % (name, int(sys.argv[4])))  # the old per-uid abstract name
held.listen()
results = []
for path in (runtime + "/" + name + "-s1", runtime + "/" + name + "-s1.lock"):
    try:
        open(path, "w")
        results.append("created")
    except OSError:
        results.append("denied")
os.mkdir(fallback, 0o777)
os.chmod(fallback, 0o777)
print(" ".join(results), flush=True)
sys.stdin.read()
)");
    QProcess other;
    other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    other.start(QStringLiteral("setpriv"),
                {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"), QStringLiteral("--clear-groups"),
                 QStringLiteral("/usr/bin/python3"), QStringLiteral("-c"), blocker, name, runtime.path(), fallback,
                 QString::number(getuid())});
    ASSERT_TRUE(other.waitForReadyRead(10000));
    EXPECT_EQ(QString::fromUtf8(other.readLine()).trimmed(), "denied denied");

    {
        Copy first(name, InSession("s1"));
        EXPECT_EQ(first.ReadLine(), "first");
        Copy second(name, InSession("s1"));
        second.ExpectSecondWithin(5000);
        EXPECT_EQ(first.ReadLine(), "raised");
    }
    // Without a runtime folder, the other user's fallback folder is not
    // used, and the program starts all the same.
    Copy withoutRuntime(name, Session({}, QStringLiteral("s1")));
    EXPECT_EQ(withoutRuntime.ReadLine(), "first");

    other.closeWriteChannel();
    other.waitForFinished(5000);
    QDir(fallback).removeRecursively();
}

int ConnectTo(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.toLocal8Bit().constData(), sizeof(address.sun_path) - 1);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A first copy that hangs (stopped, its queue of connections full) does not
// hang a second start, which ends quietly within a second; the first copy,
// once going again, still serves requests.
TEST_F(SingleInstance, HungFirstCopyDoesNotHangTheSecond) {
    Copy first(name, InSession("s1"));
    ASSERT_EQ(first.ReadLine(), "first");
    first.Signal(SIGSTOP);

    Copy second(name, InSession("s1"));
    second.ExpectSecondWithin(1000);

    std::vector<int> queue;
    for (int i = 0; i < 200; ++i)
        if (const int fd = ConnectTo(runtime.path() + "/" + name + "-s1"); fd >= 0) queue.push_back(fd);
    EXPECT_GT(queue.size(), 0u);    // they reached it
    EXPECT_LT(queue.size(), 200u);  // until its queue was full
    Copy third(name, InSession("s1"));
    third.ExpectSecondWithin(1000);

    first.Signal(SIGCONT);
    // The request of the second start, queued before the others.
    EXPECT_EQ(first.ReadLine(), "raised");
    for (int fd : queue) ::close(fd);
}

// Connections that use up the first copy's file descriptors never end its
// listening: once they are gone, a second start reaches it.
TEST_F(SingleInstance, RunningOutOfDescriptorsDoesNotEndTheListening) {
    Copy first(name, InSession("s1"), {QStringLiteral("--leave-fds"), QStringLiteral("2")});
    ASSERT_EQ(first.ReadLine(), "first");
    std::vector<int> flood;
    for (int i = 0; i < 40; ++i)
        if (const int fd = ConnectTo(runtime.path() + "/" + name + "-s1"); fd >= 0) flood.push_back(fd);
    ASSERT_FALSE(flood.empty());
    QThread::msleep(300);  // let it run into the limit
    for (int fd : flood) ::close(fd);

    Copy second(name, InSession("s1"));
    second.ExpectSecondWithin(5000);
    EXPECT_EQ(first.ReadLine(), "raised");
}

// What the first copy reads from a peer is bounded: a peer that sends
// without end is cut off, and the first copy still answers.
TEST_F(SingleInstance, ReadsAreBounded) {
    Copy first(name, InSession("s1"));
    ASSERT_EQ(first.ReadLine(), "first");
    const int fd = ConnectTo(runtime.path() + "/" + name + "-s1");
    ASSERT_GE(fd, 0);
    const std::string chunk(64 * 1024, 'x');
    size_t sent = 0;
    QElapsedTimer waited;
    waited.start();
    int error = 0;
    while (sent < 64u * 1024 * 1024 && waited.elapsed() < 5000) {
        const ssize_t n = ::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL);
        if (n > 0) sent += static_cast<size_t>(n);
        else if (errno != EAGAIN && errno != EINTR) {
            error = errno;
            break;
        } else QThread::msleep(1);
    }
    ::close(fd);
    // Cut off after its first bytes: what was sent fits in the socket's
    // buffers, long before the peer's time-out.
    EXPECT_TRUE(error == EPIPE || error == ECONNRESET) << "sent " << sent << " bytes, error " << error;
    EXPECT_LT(sent, 2u * 1024 * 1024);
    EXPECT_LT(waited.elapsed(), 1000);

    Copy second(name, InSession("s1"));
    second.ExpectSecondWithin(5000);
    EXPECT_EQ(first.ReadLine(), "raised");
}

}  // namespace
