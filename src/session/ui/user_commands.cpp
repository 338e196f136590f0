#include "session/ui/user_commands.h"

#include "platform/dialogs.h"
#include "platform/program_name.h"
#include "platform/ui/typed_box.h"
#include "session/line_pieces.h"
#include "session/output_buffer.h"
#include "session/session.h"
#include "session/text_rules.h"
#include "session/wire_limit.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace parvel {

UserCommands::UserCommands(QComboBox* cmbSend, QPushButton* cmdSend, Session& session,
                           OutputBuffer& buffer, Dialogs& dialogs, QObject* parent)
    : QObject(parent), cmbSend_(cmbSend), session_(session), buffer_(buffer), dialogs_(dialogs)
{
    connect(cmdSend, &QPushButton::clicked, this, &UserCommands::cmdSend_Click);
    // Enter must send without the combo box adding the line itself, and what is sent is what
    // was typed: the history is offered in the drop-down and on the Up/Down keys, never
    // filled into the line by itself.
    makeTypedBox(cmbSend_);
    cmbSend_->installEventFilter(this);
    if (cmbSend_->lineEdit())
        cmbSend_->lineEdit()->installEventFilter(this);
}

bool UserCommands::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmdSend_Click();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void UserCommands::cmdSend_Click()
{
    if (!session_.isRegistered()) {
        dialogs_.message(
            QStringLiteral("You must first connect to a server before sending text to a room."),
            programName(), Dialogs::Icon::Information);
        return;
    }
    if (session_.currentRoom().isEmpty())
        return;
    const QString line = cmbSend_->currentText();
    if (isBlank(line))
        return;
    const QStringList words = line.split(QLatin1Char(' '));
    const QString command = words[0].toLower();
    // "/message" is what the start-up tip teaches, so it works like "/msg".
    if (command == QLatin1String("/msg") || command == QLatin1String("/tell") ||
        command == QLatin1String("/message"))
        tell(words);
    else if (command == QLatin1String("/j") || command == QLatin1String("/join"))
        join(words);
    else
        chat(line);
    remember(line);
    cmbSend_->setFocus();
}

void UserCommands::tell(const QStringList& words)
{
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
                            text + colour(15) + QLatin1Char('\''),
                        LineKind::StatusAndRoom);
}

void UserCommands::join(const QStringList& words)
{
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

void UserCommands::chat(const QString& line)
{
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

void UserCommands::sendText(const QString& target, const QString& text)
{
    // Text longer than a server takes on one line goes out as several, in order.
    const QString head = QStringLiteral("PRIVMSG ") + target + QStringLiteral(" :");
    for (const QString& piece : splitForWire(head, text))
        session_.Send_Line(head + piece + kCrLf);
}

void UserCommands::remember(const QString& line)
{
    // Changing the list must not change the line being typed.
    const QString typed = cmbSend_->currentText();
    if (cmbSend_->count() >= kHistorySize)
        cmbSend_->removeItem(cmbSend_->count() - 1);
    cmbSend_->insertItem(0, line);
    cmbSend_->setCurrentIndex(-1);
    cmbSend_->setEditText(typed);
}

} // namespace parvel
