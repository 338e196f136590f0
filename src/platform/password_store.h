#pragma once

#include <QString>

#include <functional>

namespace parvel {

// Where account passwords are kept between runs: the desktop's keyring, or nowhere. Answers
// may come later (a keyring asks over D-Bus), always on the event loop.
class PasswordStore {
public:
    virtual ~PasswordStore() = default;

    // done(found, password): found is false when nothing is stored under key and also when no
    // keyring answers.
    virtual void read(const QString& key,
                      std::function<void(bool found, const QString& password)> done) = 0;
    // done(stored): false when no keyring took it; nothing is kept anywhere else then.
    virtual void write(const QString& key, const QString& password,
                       std::function<void(bool stored)> done) = 0;
    virtual void remove(const QString& key) = 0;
    // Whether a keyring answered the last time one was asked; true until one fails.
    virtual bool available() const = 0;
};

// The store where no keyring is: nothing is found and nothing is kept, so the password is
// asked for at each connect.
class NoPasswordStore : public PasswordStore {
public:
    void read(const QString&, std::function<void(bool, const QString&)> done) override {
        done(false, QString());
    }
    void write(const QString&, const QString&, std::function<void(bool)> done) override {
        done(false);
    }
    void remove(const QString&) override {}
    bool available() const override { return false; }
};

} // namespace parvel
