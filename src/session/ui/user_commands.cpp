#include "session/ui/user_commands.h"

#include "platform/dialogs.h"
#include "platform/program_name.h"
#include "platform/ui/typed_box.h"
#include "session/line_pieces.h"
#include "session/output_buffer.h"
#include "session/services_secret.h"
#include "session/session.h"
#include "session/text_rules.h"
#include "session/wire_limit.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace parvel {

UserCommands::UserCommands(QComboBox* cmbSend, QPushButton* cmdSend, Session& session,
                           OutputBuffer& buffer, Dialogs& dialogs, QObject* parent)
    : QObject(parent), cmbSend_(cmbSend), session_(session), buffer_(buffer), dialogs_(dialogs) {
    connect(cmdSend, &QPushButton::clicked, this, &UserCommands::cmdSend_Click);
    // Enter must send without the combo box adding the line itself, and what is sent is what
    // was typed: the history is offered in the drop-down and on the Up/Down keys, never
    // filled into the line by itself.
    makeTypedBox(cmbSend_);
    cmbSend_->installEventFilter(this);
    if (QLineEdit* edit = cmbSend_->lineEdit()) {
        edit->installEventFilter(this);
        // Typing makes the line the user's own again: Up starts from the newest entry.
        connect(edit, &QLineEdit::textEdited, this, [this] { historyAt_ = -1; });
    }
}

bool UserCommands::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* press = static_cast<QKeyEvent*>(event);
        const int key = press->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmdSend_Click();
            return true;
        }
        // With a modifier the keys keep the box's own meaning (Alt+Down opens the drop-down).
        const bool plain = (press->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (plain && (key == Qt::Key_Up || key == Qt::Key_Down)) {
            walkHistory(key == Qt::Key_Up ? 1 : -1);
            return true;
        }
        if (plain && key == Qt::Key_Tab) {
            completeNickAtCaret();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void UserCommands::walkHistory(int step) {
    QLineEdit* edit = cmbSend_->lineEdit();
    if (!edit)
        return;
    const int to = std::clamp(historyAt_ + step, -1, cmbSend_->count() - 1);
    if (to == historyAt_)
        return;
    if (historyAt_ < 0)
        draft_ = edit->text();
    historyAt_ = to;
    edit->setText(to < 0 ? draft_ : cmbSend_->itemText(to));
    edit->end(false);
}

void UserCommands::completeNickAtCaret() {
    QLineEdit* edit = cmbSend_->lineEdit();
    if (!edit)
        return;
    const auto done = completeNick(whoNames(), session_.currentNick(), edit->text(),
                                   edit->cursorPosition(), completion_);
    if (!done)
        return;
    completion_ = done;
    edit->setText(done->line);
    edit->setCursorPosition(done->caret);
    historyAt_ = -1;
}

// What a typed command word does, and whether it needs a room to be said in.
struct UserCommands::Command {
    const char* word;
    void (UserCommands::*run)(const QStringList& words);
    bool needsRoom;
};

const UserCommands::Command* UserCommands::findCommand(const QString& word) {
    // "/message" is what the start-up tip teaches, so it works like "/msg". The commands
    // after the join are the ones users of other IRC clients type out of habit.
    static constexpr Command kCommands[] = {
        {"/msg", &UserCommands::tell, true},     {"/tell", &UserCommands::tell, true},
        {"/message", &UserCommands::tell, true}, {"/j", &UserCommands::join, true},
        {"/join", &UserCommands::join, true},    {"/me", &UserCommands::action, true},
        {"/part", &UserCommands::part, true},    {"/nick", &UserCommands::nick, false},
        {"/quit", &UserCommands::quit, false},   {"/notice", &UserCommands::notice, false},
        {"/raw", &UserCommands::raw, false},     {"/quote", &UserCommands::raw, false},
    };
    for (const Command& c : kCommands)
        if (word == QLatin1String(c.word))
            return &c;
    return nullptr;
}

namespace {

// The text after the command word, as typed.
QString argumentText(const QStringList& words) {
    return words.mid(1).join(QLatin1Char(' '));
}

} // namespace

void UserCommands::cmdSend_Click() {
    if (!session_.isRegistered()) {
        dialogs_.message(
            QStringLiteral("You must first connect to a server before sending text to a room."),
            programName(), Dialogs::Icon::Information);
        return;
    }
    const QString line = cmbSend_->currentText();
    const QStringList words = line.split(QLatin1Char(' '));
    const Command* command = findCommand(words[0].toLower());
    const bool inRoom = !session_.currentRoom().isEmpty();
    // In no room only the commands that are not said in a room go out; the rest is ignored.
    if (!inRoom && (!command || command->needsRoom))
        return;
    if (isBlank(line))
        return;
    if (command)
        (this->*command->run)(words);
    else if (line.startsWith(QLatin1String("//")))
        chat(line.mid(1)); // the way to say a line that starts with "/"
    else if (line.startsWith(QLatin1Char('/')))
        unknown(words[0]);
    else
        chat(line);
    cmbSend_->setFocus();
    if (typedLineHoldsSecret(line)) {
        // A password is neither kept in the history nor left standing in the box.
        cmbSend_->setEditText(QString());
        return;
    }
    remember(line);
    // The sent line stays, to be sent again with Enter, but the next keys replace it.
    if (QLineEdit* edit = cmbSend_->lineEdit())
        edit->selectAll();
}

void UserCommands::localLine(const QString& text) {
    buffer_.Buffer_Line(kCrLf + timestamp() + colour(2) + text, LineKind::StatusAndRoom);
}

void UserCommands::missing(const QString& command) {
    localLine(QStringLiteral("Not enough parameters for ") + command + QLatin1Char('.'));
}

void UserCommands::unknown(const QString& word) {
    localLine(QStringLiteral("Unknown command ") + word +
              QStringLiteral(". Nothing was sent; start the line with // to say it in the room."));
}

void UserCommands::action(const QStringList& words) {
    const QString text = argumentText(words);
    if (isBlank(text)) {
        missing(words[0]);
        return;
    }
    const QString ctcp(QChar(1));
    sendSplit(QStringLiteral("PRIVMSG ") + session_.currentRoom() + QStringLiteral(" :") + ctcp +
                  QStringLiteral("ACTION "),
              text, ctcp);
    // As the room's own actions are shown.
    buffer_.Buffer_Line(kCrLf + colour(14) + QStringLiteral("* ") + session_.currentNick() +
                            QLatin1Char(' ') + text,
                        LineKind::Room);
}

void UserCommands::part(const QStringList& words) {
    const QString reason = argumentText(words);
    // The room is left when the server confirms it.
    session_.Send_Line(QStringLiteral("PART ") + session_.currentRoom() +
                       (isBlank(reason) ? QString() : QStringLiteral(" :") + reason) + kCrLf);
}

void UserCommands::nick(const QStringList& words) {
    if (words.size() < 2 || isBlank(words[1])) {
        missing(words[0]);
        return;
    }
    // The nick changes when the server confirms it.
    session_.Send_Line(QStringLiteral("NICK ") + words[1] + kCrLf);
}

void UserCommands::quit(const QStringList& words) {
    quitWithReason(argumentText(words));
}

void UserCommands::notice(const QStringList& words) {
    const QString text = words.mid(2).join(QLatin1Char(' '));
    if (words.size() < 3 || isBlank(words[1]) || isBlank(text)) {
        missing(words[0]);
        return;
    }
    sendSplit(QStringLiteral("NOTICE ") + words[1] + QStringLiteral(" :"), text);
    buffer_.Buffer_Line(kCrLf + timestamp() + colour(5) + QStringLiteral("->-") + words[1] +
                            QStringLiteral("- ") + text,
                        LineKind::StatusAndRoom);
}

void UserCommands::raw(const QStringList& words) {
    const QString text = argumentText(words);
    if (isBlank(text)) {
        missing(words[0]);
        return;
    }
    session_.Send_Line(text + kCrLf);
}

void UserCommands::tell(const QStringList& words) {
    if (words.size() < 3) {
        buffer_.Buffer_Line(kCrLf + timestamp() + colour(2) +
                                QStringLiteral("Not enough parameters for tell."),
                            LineKind::StatusAndRoom);
        return;
    }
    const QString text = words.mid(2).join(QLatin1Char(' '));
    sendText(words[1], text);
    buffer_.Buffer_Line(kCrLf + timestamp() + colour(11) + QStringLiteral("You tell ") + words[1] +
                            QStringLiteral(", ") + colour(15) + QLatin1Char('\'') + colour(11) +
                            maskedForServices(words[1], text) + colour(15) + QLatin1Char('\''),
                        LineKind::StatusAndRoom);
}

void UserCommands::join(const QStringList& words) {
    if (words.size() != 2) {
        writeStatusDirect(
            kCrLf + QStringLiteral("Either not enough or too many parameters for room change."),
            QColor(0, 0, 255));
        return;
    }
    QString room = words[1];
    if (!room.startsWith(QLatin1Char('#')))
        room.prepend(QLatin1Char('#'));
    session_.Send_Line(QStringLiteral("JOIN ") + room + kCrLf);
}

void UserCommands::chat(const QString& line) {
    if (keepRequestLog())
        logTypedRequest(line);
    sendText(session_.currentRoom(), line);
    const int tab = currentTab();
    // The Status tab shows the status window, the room and List tabs the room window.
    const LineKind kind = tab == 0               ? LineKind::Status
                          : tab == 1 || tab == 2 ? LineKind::Room
                                                 : LineKind::StatusAndRoom;
    buffer_.Buffer_Line(kCrLf + timestamp() + colour(1) + QLatin1Char('<') +
                            session_.currentNick() + QStringLiteral("> ") + line,
                        kind);
}

void UserCommands::sendText(const QString& target, const QString& text) {
    sendSplit(QStringLiteral("PRIVMSG ") + target + QStringLiteral(" :"), text);
}

void UserCommands::sendSplit(const QString& head, const QString& text, const QString& tail) {
    // Text longer than a server takes on one line goes out as several, in order.
    for (const QString& piece : splitForWire(head + tail, text))
        session_.Send_Line(head + piece + tail + kCrLf);
}

void UserCommands::remember(const QString& line) {
    // Changing the list must not change the line being typed.
    const QString typed = cmbSend_->currentText();
    if (cmbSend_->count() >= kHistorySize)
        cmbSend_->removeItem(cmbSend_->count() - 1);
    cmbSend_->insertItem(0, line);
    cmbSend_->setCurrentIndex(-1);
    cmbSend_->setEditText(typed);
    // The box shows the line just sent, the newest entry: Up goes on to the one before it,
    // Down to an empty line.
    historyAt_ = 0;
    draft_.clear();
}

} // namespace parvel
