#include "platform/signal_bridge.h"

#include <QSocketNotifier>

#include <QFile>

#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>
#include <sys/socket.h>
#include <unistd.h>

namespace parvel {

namespace {

int g_fds[2] = {-1, -1};

// The start-up's deadline, read and set inside signal handlers.
volatile sig_atomic_t g_startingUp = 0;
volatile sig_atomic_t g_deadlineSet = 0;
volatile sig_atomic_t g_signal = 0;
char g_lockPath[PATH_MAX] = {};
timer_t g_deadline;
bool g_haveDeadline = false;

// Async-signal-safe.
void armDeadline() {
    if (!g_startingUp || !g_haveDeadline || g_deadlineSet)
        return;
    g_deadlineSet = 1;
    itimerspec at = {};
    at.it_value.tv_sec = SignalBridge::kStartupGraceMs / 1000;
    at.it_value.tv_nsec = long(SignalBridge::kStartupGraceMs % 1000) * 1000000L;
    ::timer_settime(g_deadline, 0, &at, nullptr);
}

extern "C" void onTerminationSignal(int sig) {
    const unsigned char b = static_cast<unsigned char>(sig);
    // Only async-signal-safe work here; the notifier does the rest.
    [[maybe_unused]] const ssize_t n = ::write(g_fds[0], &b, 1);
    if (!g_signal)
        g_signal = sig;
    armDeadline();
}

extern "C" void onStartupDeadline(int) {
    if (!g_startingUp)
        return;
    if (g_lockPath[0] != 0)
        ::unlink(g_lockPath);
    struct sigaction dfl = {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(g_signal, &dfl, nullptr);
    ::raise(g_signal);
    ::_exit(128 + g_signal); // not reached: the signal's default ends the process
}

} // namespace

SignalBridge::SignalBridge(QObject* parent) : QObject(parent) {
    if (g_fds[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_fds) != 0)
        return;
    notifier_ = new QSocketNotifier(g_fds[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SignalBridge::onReadable);
    struct sigaction sa = {};
    sa.sa_handler = onTerminationSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
}

SignalBridge::~SignalBridge() {
    struct sigaction sa = {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
}

void SignalBridge::beginStartup(const QString& lockPath) {
    const QByteArray path = QFile::encodeName(lockPath);
    if (path.size() < qsizetype(sizeof g_lockPath))
        std::memcpy(g_lockPath, path.constData(), size_t(path.size()) + 1);
    if (!g_haveDeadline) {
        struct sigaction sa = {};
        sa.sa_handler = onStartupDeadline;
        sigemptyset(&sa.sa_mask);
        ::sigaction(SIGALRM, &sa, nullptr);
        sigevent ev = {};
        ev.sigev_notify = SIGEV_SIGNAL;
        ev.sigev_signo = SIGALRM;
        g_haveDeadline = ::timer_create(CLOCK_MONOTONIC, &ev, &g_deadline) == 0;
    }
    g_startingUp = 1;
    if (g_signal) // it came before the start-up began
        armDeadline();
}

void SignalBridge::endStartup() {
    g_startingUp = 0;
    if (g_haveDeadline) {
        const itimerspec off = {};
        ::timer_settime(g_deadline, 0, &off, nullptr);
    }
}

void SignalBridge::onReadable() {
    unsigned char b = 0;
    if (::read(g_fds[1], &b, 1) != 1)
        return;
    received_ = true;
    Q_EMIT terminationRequested(int(b));
}

} // namespace parvel
