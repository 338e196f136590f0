#pragma once

#include <QString>

namespace parvel {

// The list the program verified before it handed over, as it stands in update/parvel.txt.
struct KeptUpdate {
    QString major;
    QString minor;
    QString revision;
    QString sha256;
    QString signature;
};

KeptUpdate readKeptUpdate(const QString& listPath);

// True only when the list is signed by publicKey and file has the digest it names. The
// installer checks again instead of trusting the program: the files lay in a folder the
// user (or anything running as the user) could change after the program had looked.
bool keptUpdateMatches(const KeptUpdate& list, const QString& file, const QString& publicKey);

} // namespace parvel
