#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace parvel {

// One running copy of the program per program folder. The lock file sits in the folder and
// is removed when the holder ends; a lock that no running copy holds is taken over, whatever
// it holds: one left by a copy that died, and an empty or garbled one (what a power cut
// leaves).
class InstanceLock {
public:
    explicit InstanceLock(const QString& folder);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    enum class Outcome {
        Taken,         // this copy holds the folder
        HeldElsewhere, // another running copy does
        CannotWrite,   // the lock file could not be made; problem() says why
    };
    Outcome take();
    // True when this copy holds the folder; false when another running copy does or the lock
    // could not be written.
    bool acquire() { return take() == Outcome::Taken; }
    bool held() const { return held_; }
    // The system's reason after Outcome::CannotWrite ("No space left on device").
    const QString& problem() const { return problem_; }
    const QString& path() const { return path_; }

private:
    QString path_;
    std::unique_ptr<QLockFile> lock_; // reads what a lock file says
    int fd_ = -1;                     // the lock file this copy holds
    bool held_ = false;
    QString problem_;
};

} // namespace parvel
