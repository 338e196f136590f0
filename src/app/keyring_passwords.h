#pragma once

#include "platform/password_store.h"

namespace parvel {

// Account passwords in the desktop's keyring (Secret Service, KWallet) through QtKeychain.
// Without a keyring nothing is kept: QtKeychain's fallback to a plain file stays off.
class KeyringPasswords : public PasswordStore {
public:
    void read(const QString& key,
              std::function<void(bool found, const QString& password)> done) override;
    void write(const QString& key, const QString& password,
               std::function<void(bool stored)> done) override;
    void remove(const QString& key) override;
    bool available() const override { return available_; }

private:
    bool available_ = true;
};

} // namespace parvel
