#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QtGlobal>

#include <csignal>
#include <sys/resource.h>

namespace parvel::testing {

// While one lives, no file of this process can grow past limit bytes (a few by default): writes
// fail as on a full disk, also for root (for whom a read-only file is no obstacle), while
// reading and removing still work. The signal that would end the process at the limit is
// ignored meanwhile.
class BlockedWrites {
public:
    explicit BlockedWrites(qint64 limit = 8) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tight = old_;
        tight.rlim_cur = rlim_t(limit);
        setrlimit(RLIMIT_FSIZE, &tight);
    }
    ~BlockedWrites() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    BlockedWrites(const BlockedWrites&) = delete;
    BlockedWrites& operator=(const BlockedWrites&) = delete;

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

// A folder where the file should be: it cannot be opened for writing at all.
inline bool blockPath(const QString& path) {
    QFile::remove(path);
    return QDir().mkpath(path);
}

inline QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace parvel::testing
