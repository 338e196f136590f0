/*
 * Reads, writes and removes passwords in the desktop's keyring. Each call sets up a QtKeychain
 * job, starts it and returns; the result of a read or write arrives later through done, when the
 * job finishes. Those results also set available_, while a removal leaves it alone.
 */
#include "app/keyring_passwords.h"

#include "platform/program_name.h"

#include <qt6keychain/keychain.h>

namespace parvel {

namespace {

// Errors that say there is no keyring to ask, rather than nothing under the key.
bool noKeyring(QKeychain::Error error) {
    // EntryNotFound and AccessDeniedByUser are not among these, so a read ending in either leaves
    // available_ true.
    return error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented ||
           error == QKeychain::AccessDenied || error == QKeychain::OtherError;
}

template <typename J> J* job() {
    // The job deletes itself after it has finished, so nobody here owns it, and the finished
    // handlers can still read j.
    auto* j = new J(programName());
    j->setAutoDelete(true);
    j->setInsecureFallback(false);
    return j;
}

} // namespace

void KeyringPasswords::read(const QString& key,
                            std::function<void(bool found, const QString& password)> done) {
    auto* j = job<QKeychain::ReadPasswordJob>();
    j->setKey(key);
    QObject::connect(j, &QKeychain::Job::finished, [this, j, done](QKeychain::Job*) {
        const bool found = j->error() == QKeychain::NoError;
        if (noKeyring(j->error()))
            available_ = false;
        else
            available_ = true;
        done(found, found ? j->textData() : QString());
    });
    j->start();
}

void KeyringPasswords::write(const QString& key, const QString& password,
                             std::function<void(bool stored)> done) {
    auto* j = job<QKeychain::WritePasswordJob>();
    j->setKey(key);
    j->setTextData(password);
    QObject::connect(j, &QKeychain::Job::finished, [this, j, done](QKeychain::Job*) {
        const bool stored = j->error() == QKeychain::NoError;
        // Unlike in read(), every error counts here, as the password was not stored.
        available_ = stored;
        done(stored);
    });
    j->start();
}

void KeyringPasswords::remove(const QString& key) {
    auto* j = job<QKeychain::DeletePasswordJob>();
    j->setKey(key);
    j->start();
}

} // namespace parvel
