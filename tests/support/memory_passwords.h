#pragma once

#include "platform/password_store.h"

#include <QHash>

namespace parvel::test {

// Passwords held for a test alone: nothing reaches a keyring. With answers false it acts
// as a desktop where no keyring answers.
class MemoryPasswords : public PasswordStore {
public:
    QHash<QString, QString> stored;
    bool answers = true;
    void read(const QString& key, std::function<void(bool, const QString&)> done) override {
        done(answers && stored.contains(key), answers ? stored.value(key) : QString());
    }
    void write(const QString& key, const QString& password,
               std::function<void(bool)> done) override {
        if (answers)
            stored.insert(key, password);
        done(answers);
    }
    void remove(const QString& key) override { stored.remove(key); }
    bool available() const override { return answers; }
};

} // namespace parvel::test
