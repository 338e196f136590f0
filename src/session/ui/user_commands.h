#pragma once

#include "session/nick_completion.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QComboBox;
class QPushButton;

namespace parvel {

class Dialogs;
class OutputBuffer;
class Session;

// What the input box does with a typed line: chat to the room, private messages, changing
// rooms, and the history of sent lines.
class UserCommands : public QObject {
    Q_OBJECT
public:
    static constexpr int kHistorySize = 30;

    UserCommands(QComboBox* cmbSend, QPushButton* cmdSend, Session& session, OutputBuffer& buffer,
                 Dialogs& dialogs, QObject* parent = nullptr);

    std::function<QString()> timestamp = [] { return QString(); };
    // The tab shown in tabMain (0 status, 1 room, 2 list, 3 options, 4 help).
    std::function<int()> currentTab = [] { return 1; };
    std::function<bool()> keepRequestLog = [] { return false; };
    std::function<void(const QString&)> logTypedRequest = [](const QString&) {};
    std::function<void(const QString&, const QColor&)> writeStatusDirect = [](const QString&,
                                                                              const QColor&) {};

    // What the typed /quit asks for: Disconnect, with the reason in the QUIT line.
    std::function<void(const QString&)> quitWithReason = [](const QString&) {};
    // The entries of who's-here, which Tab completes nicks from.
    std::function<QStringList()> whoNames = [] { return QStringList(); };

    void cmdSend_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Command;
    static const Command* findCommand(const QString& word);
    // The typed commands, each given the line's words (split at every blank).
    void tell(const QStringList& words);
    void join(const QStringList& words);
    void action(const QStringList& words);
    void part(const QStringList& words);
    void nick(const QStringList& words);
    void quit(const QStringList& words);
    void notice(const QStringList& words);
    void raw(const QStringList& words);
    void chat(const QString& line);
    void unknown(const QString& word);
    void missing(const QString& command);
    // A line of our own in both windows.
    void localLine(const QString& text);
    void remember(const QString& line);
    // Up (older) and Down (newer) through the history; below the newest is the line that was
    // being typed.
    void walkHistory(int step);
    void completeNickAtCaret();
    void sendText(const QString& target, const QString& text);
    // head + text + tail + CR LF, as several lines when text is too long for one.
    void sendSplit(const QString& head, const QString& text, const QString& tail = QString());

    QComboBox* cmbSend_;
    Session& session_;
    OutputBuffer& buffer_;
    Dialogs& dialogs_;
    int historyAt_ = -1; // the entry shown, -1 for the typed line
    QString draft_;      // the typed line, while an entry is shown
    std::optional<NickCompletion> completion_;
};

} // namespace parvel
