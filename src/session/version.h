#pragma once

#include "platform/program_name.h"

#include <QString>

namespace parvel {

constexpr int kVersionMajor = PARVEL_VERSION_MAJOR;
constexpr int kVersionMinor = PARVEL_VERSION_MINOR;
constexpr int kVersionRevision = PARVEL_VERSION_REVISION;

// major.minor.revision, each part in decimal without padding.
inline QString versionText() {
    return QStringLiteral("%1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision);
}

// The window caption while not registered.
inline QString baseCaption() {
    return programName() + QStringLiteral(" v") + versionText();
}

} // namespace parvel
