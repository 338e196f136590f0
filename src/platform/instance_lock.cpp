#include "platform/instance_lock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace parvel {

namespace {

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

enum class Leftover { Held, Removed, Failed };

// A running copy keeps a file lock (flock) on its lock file for as long as it runs, so a lock
// file that nobody holds that way is a leftover, whatever it says. QLockFile itself takes only
// a file naming a dead process for one: an empty or garbled file it never takes over.
Leftover removeLeftover(const QString& path, QLockFile& lock, QString* why) {
    const QByteArray name = QFile::encodeName(path);
    for (int look = 0;; ++look) {
        const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            if (errno == ENOENT)
                return Leftover::Removed; // gone meanwhile: try again
            *why = systemReason(errno);
            return Leftover::Failed;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK)
                return Leftover::Held;
            *why = systemReason(error);
            return Leftover::Failed;
        }
        struct stat opened = {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            // A folder or a device in its place: nothing to read or remove.
            const int error = S_ISDIR(opened.st_mode) ? EISDIR : EEXIST;
            ::close(fd);
            *why = systemReason(error);
            return Leftover::Failed;
        }
        qint64 pid = 0;
        QString host, app;
        // A copy that is starting makes the file and locks it a moment before it writes what
        // it holds: an unreadable file is looked at once more, a little later.
        if (look == 0 && !lock.getLockInfo(&pid, &host, &app)) {
            ::close(fd);
            QThread::msleep(100);
            continue;
        }
        struct stat named = {};
        const bool same = ::stat(name.constData(), &named) == 0 && opened.st_dev == named.st_dev &&
                          opened.st_ino == named.st_ino;
        // Only the file looked at goes: another copy may have put a new one in its place.
        const bool removed = !same || ::unlink(name.constData()) == 0;
        const int error = errno;
        ::close(fd);
        if (removed)
            return Leftover::Removed;
        *why = systemReason(error);
        return Leftover::Failed;
    }
}

// What QLockFile writes into its file, so that a copy that looks at the lock with QLockFile
// reads who holds it: the process, its program's name, the host, the machine and the boot.
QByteArray holderText() {
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
           QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + '\n' +
           QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' +
           QSysInfo::bootUniqueId() + '\n';
}

// Makes the lock file and holds it, as QLockFile does but without waiting for the disk to
// have it (QLockFile syncs the file, which can hold a start up for a long while on a busy
// disk): a lock file that a crash loses is one nobody holds anyway. -1 with errno set when
// the file is there already or cannot be made or written.
int makeHeldFile(const QByteArray& name) {
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    ::flock(fd, LOCK_EX | LOCK_NB); // ours alone: it was just made
    const QByteArray text = holderText();
    if (::write(fd, text.constData(), size_t(text.size())) != text.size()) {
        const int error = errno;
        ::unlink(name.constData());
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// Why the lock file cannot be written, found by writing one as QLockFile does.
QString writeProblem(const QString& path) {
    QFile probe(path);
    if (!probe.open(QIODevice::NewOnly | QIODevice::WriteOnly | QIODevice::Unbuffered))
        return probe.errorString();
    const QByteArray bytes(64, 'x');
    const bool written = probe.write(bytes) == bytes.size();
    const QString why = probe.errorString();
    probe.close();
    probe.remove();
    return written ? QStringLiteral("the lock file could not be written") : why;
}

} // namespace

InstanceLock::InstanceLock(const QString& folder)
    : path_(QDir(folder).filePath(QStringLiteral("parvel.lock"))),
      lock_(std::make_unique<QLockFile>(path_)) {
    // Only a dead holder makes the lock stale, never its age: a copy may run for weeks.
    lock_->setStaleLockTime(0);
}

InstanceLock::~InstanceLock() {
    if (fd_ < 0)
        return;
    // Removed while still held, so that no other copy takes it for a leftover meanwhile.
    ::unlink(QFile::encodeName(path_).constData());
    ::close(fd_);
}

InstanceLock::Outcome InstanceLock::take() {
    if (held_)
        return Outcome::Taken;
    problem_.clear();
    // A few rounds: a leftover removed here may be replaced by another copy starting now.
    for (int round = 0; round < 4; ++round) {
        fd_ = makeHeldFile(QFile::encodeName(path_));
        if (fd_ >= 0) {
            held_ = true;
            return Outcome::Taken;
        }
        if (errno != EEXIST)
            break; // the file could not be made at all
        switch (removeLeftover(path_, *lock_, &problem_)) {
        case Leftover::Held:
            return Outcome::HeldElsewhere;
        case Leftover::Failed:
            return Outcome::CannotWrite;
        case Leftover::Removed:
            break;
        }
    }
    problem_ = writeProblem(path_);
    return Outcome::CannotWrite;
}

} // namespace parvel
