#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class QListWidget;
class QWidget;

namespace parvel {

class Dialogs;
class Session;

// The rooms beside the chat: adding, removing, restoring the defaults and entering one.
class ChannelList : public QObject {
    Q_OBJECT
public:
    ChannelList(QListWidget* lstChannels, Session& session, Dialogs& dialogs,
                QObject* parent = nullptr);

    static const QStringList& defaultChannels();

    // "Try to enter room upon adding it".
    std::function<bool()> joinOnAdd = [] { return false; };
    QWidget* focusTarget = nullptr;

    void add();
    void remove();
    void reset();
    void join();

    // Inserts a name at its place in a list kept sorted without regard to case.
    static void insertSorted(QListWidget* list, const QString& name);

private:
    void focusInput();

    QListWidget* list_;
    Session& session_;
    Dialogs& dialogs_;
};

} // namespace parvel
