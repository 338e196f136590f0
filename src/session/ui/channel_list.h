#pragma once

#include <QObject>

#include <functional>

class QListView;
class QWidget;

namespace parvel {

class ChannelNames;
class Dialogs;
class Session;

// The rooms beside the chat: adding, removing, restoring the defaults and entering one.
class ChannelList : public QObject {
    Q_OBJECT
public:
    // lstChannels shows channels.
    ChannelList(QListView* lstChannels, ChannelNames& channels, Session& session, Dialogs& dialogs,
                QObject* parent = nullptr);

    // "Try to enter room upon adding it".
    std::function<bool()> joinOnAdd = [] { return false; };
    QWidget* focusTarget = nullptr;

    void add();
    void remove();
    void reset();
    void join();

private:
    // The row selected in the list, or -1.
    int selectedRow() const;
    void focusInput();

    QListView* list_;
    ChannelNames& channels_;
    Session& session_;
    Dialogs& dialogs_;
};

} // namespace parvel
