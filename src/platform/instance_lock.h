#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace parvel {

// One running copy of the program per program folder. The lock file sits in the folder and
// is removed when the holder ends; a lock left by a copy that died is taken over.
class InstanceLock {
public:
    explicit InstanceLock(const QString& folder);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when this copy holds the folder; false when another running copy does.
    bool acquire();
    bool held() const { return held_; }

private:
    std::unique_ptr<QLockFile> lock_;
    bool held_ = false;
};

} // namespace parvel
