#pragma once

#include <QString>

namespace parvel {

constexpr int kVersionMajor = PARVEL_VERSION_MAJOR;
constexpr int kVersionMinor = PARVEL_VERSION_MINOR;
constexpr int kVersionRevision = PARVEL_VERSION_REVISION;

// "0.6.15": each part in decimal without padding.
inline QString versionText()
{
    return QStringLiteral("%1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision);
}

// The window caption while not registered.
inline QString baseCaption() { return QStringLiteral("Parvel v") + versionText(); }

} // namespace parvel
