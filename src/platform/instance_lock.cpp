#include "platform/instance_lock.h"

#include <QDir>
#include <QLockFile>

namespace parvel {

InstanceLock::InstanceLock(const QString& folder)
    : lock_(std::make_unique<QLockFile>(QDir(folder).filePath(QStringLiteral("parvel.lock")))) {
    // Only a dead holder makes the lock stale, never its age: a copy may run for weeks.
    lock_->setStaleLockTime(0);
}

InstanceLock::~InstanceLock() = default;

bool InstanceLock::acquire() {
    if (!held_)
        held_ = lock_->tryLock(0);
    return held_;
}

} // namespace parvel
