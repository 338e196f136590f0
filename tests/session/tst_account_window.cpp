// The account window of a server entry, as the Connect page opens it: what it stores for the
// entry, where the password goes, and what it says where no keyring answers.
#include "platform/dialogs.h"
#include "session/irc_server_list.h"
#include "session/output_buffer.h"
#include "session/session.h"
#include "session/ui/account_dialog.h"
#include "session/ui/connect_page.h"
#include "support/connect_boxes.h"
#include "support/memory_passwords.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace parvel;
using parvel::test::MemoryPasswords;

namespace {

// The boxes live in the base class and `page` is declared last, so the page is destroyed first,
// while the boxes, session, buffer, dialogs and password store it was given still exist. Keep that
// order when adding members.
struct Page : parvel::test::ConnectBoxes {
    Session session;
    OutputBuffer buffer;
    ScriptedDialogs dialogs;
    MemoryPasswords passwords;
    std::unique_ptr<ConnectPage> page;
    Page() {
        page = std::make_unique<ConnectPage>(ConnectControls{&nick, &alt, &server, &port, &connect,
                                                             &add, &remove, &panel, &header,
                                                             &window, &input, &servers, &account},
                                             session, buffer, dialogs);
        page->setPasswordStore(&passwords);
    }
    // The click runs its handler before returning, so the window can be looked up right away. It
    // is found as a child of `window`, and the result is null if the click opened none; callers
    // check that first.
    AccountDialog* open() {
        account.click();
        return window.findChild<AccountDialog*>();
    }
    // Flattens the store to the "key=password" form the test rows use, sorted so that a comparison
    // does not depend on the order in which the store is walked.
    QStringList stored() const {
        QStringList out;
        for (auto it = passwords.stored.begin(); it != passwords.stored.end(); ++it)
            out << it.key() + QLatin1Char('=') + it.value();
        out.sort();
        return out;
    }
};

} // namespace

class TestAccountWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Keys have the form account@host:+port and belong to the entry that editing() builds. The
    // account name is part of the key, so a new name means another key, while a new method leaves
    // the key alone.
    void editing_data() {
        QTest::addColumn<QString>("before");     // the entry's account name before
        QTest::addColumn<QStringList>("stored"); // "key=password" in the keyring before
        QTest::addColumn<bool>("keyring");       // a keyring answers
        QTest::addColumn<QString>("name");       // typed into the window
        QTest::addColumn<int>("method");         // Account::Method chosen
        QTest::addColumn<QString>("password");   // typed, "" for none
        QTest::addColumn<QStringList>("after");  // "key=password" in the keyring after
        QTest::addColumn<bool>("passwordBox");   // the password box could be typed in
        QTest::addColumn<QString>("note");       // the start of what the window says
        // These numbers serve both as the index chosen in the method box and as the value expected
        // in the entry, so the box must list the methods in the order of the enum.
        const int plain = int(Account::Method::SaslPlain);
        const int external = int(Account::Method::SaslExternal);
        const int nickServ = int(Account::Method::NickServ);
        const QString keyringNote = QStringLiteral("The password is kept in the desktop's keyring");
        QTest::newRow("a new account: its password goes to the keyring")
            << "" << QStringList{} << true << "acct" << plain << "pw-1"
            << QStringList{"acct@irc.example:+6697=pw-1"} << true << keyringNote;
        QTest::newRow("left empty, the stored password stays")
            << "acct" << QStringList{"acct@irc.example:+6697=pw-1"} << true << "acct" << nickServ
            << "" << QStringList{"acct@irc.example:+6697=pw-1"} << true << keyringNote;
        QTest::newRow("another name: the old password goes")
            << "old" << QStringList{"old@irc.example:+6697=pw-1"} << true << "new" << plain
            << "pw-2" << QStringList{"new@irc.example:+6697=pw-2"} << true << keyringNote;
        // The box is disabled here, so the empty password is never typed. Unlike the row that
        // leaves an enabled box empty, accepting removes the stored password.
        QTest::newRow("EXTERNAL needs none: the stored one goes")
            << "acct" << QStringList{"acct@irc.example:+6697=pw-1"} << true << "acct" << external
            << "" << QStringList{} << false << "The certificate names the account";
        // An empty name disables the password box even though PLAIN would use one, yet the note
        // still speaks of the keyring.
        QTest::newRow("no account any more")
            << "acct" << QStringList{"acct@irc.example:+6697=pw-1"} << true << "" << plain << ""
            << QStringList{} << false << keyringNote;
        QTest::newRow("no keyring: nothing to type, nothing kept")
            << "" << QStringList{} << false << "acct" << plain << "" << QStringList{} << false
            << "No keyring answers: Parvel will ask for the password at each connect and store "
               "nothing.";
    }
    void editing() {
        QFETCH(QString, before);
        QFETCH(QStringList, stored);
        QFETCH(bool, keyring);
        QFETCH(QString, name);
        QFETCH(int, method);
        QFETCH(QString, password);
        QFETCH(QStringList, after);
        QFETCH(bool, passwordBox);
        QFETCH(QString, note);
        Page p;
        ServerEntry entry{QStringLiteral("irc.example"), 6697, true, {}};
        entry.account.name = before;
        p.servers.append(entry);
        p.page->identity().setServerRow(0);
        // Splits at the first "=" only: section 0 is the key, and everything from section 1 on is
        // the password, which may therefore contain "=" itself.
        for (const QString& s : stored)
            p.passwords.stored.insert(s.section(QLatin1Char('='), 0, 0),
                                      s.section(QLatin1Char('='), 1));
        // Set before the window opens, since its note and its password box depend on whether a
        // keyring answers.
        p.passwords.answers = keyring;
        AccountDialog* w = p.open();
        QVERIFY(w);
        // A stored password is never put on the screen.
        QVERIFY(w->txtAccountPassword->text().isEmpty());
        w->txtAccountName->setText(name);
        w->cmbAccountMethod->setCurrentIndex(method);
        QCOMPARE(w->txtAccountPassword->isEnabled(), passwordBox);
        QVERIFY2(w->lblAccountKeyring->text().startsWith(note),
                 qPrintable(w->lblAccountKeyring->text()));
        // setText() also works on a disabled box, so without this check the test could enter a
        // password that a user could not type.
        if (passwordBox)
            w->txtAccountPassword->setText(password);
        w->accept();
        QCOMPARE(p.servers.at(0).account.name, name);
        QCOMPARE(int(p.servers.at(0).account.method), method);
        QCOMPARE(p.stored(), after);
    }

    // Where no keyring answers the password is asked for, hidden, at each connect, and a
    // cancelled question connects to nothing.
    void askedAtConnectWithoutKeyring() {
        Page p;
        // Loopback and port 1: if the connect went ahead in spite of the cancelled question, it
        // would stay on this machine.
        ServerEntry entry{QStringLiteral("127.0.0.1"), 1, false, {}};
        entry.account.name = QStringLiteral("acct");
        p.servers.append(entry);
        p.page->identity().setServerRow(0);
        p.page->identity().setText(Identity::Field::PreferredNick, QStringLiteral("me"));
        p.passwords.answers = false;
        // No answer is scripted in `dialogs`, so the password question comes back as cancelled
        // within this call.
        p.page->cmdConnect_Click();
        // QCOMPARE leaves the test function on failure, so the lines below index the list only
        // when it holds exactly one question.
        QCOMPARE(p.dialogs.asked.size(), 1);
        QCOMPARE(p.dialogs.asked[0].kind, QStringLiteral("secret"));
        QCOMPARE(p.dialogs.asked[0].text,
                 QStringLiteral("Password of the account \"acct\" on 127.0.0.1 (it is not "
                                "stored):"));
        QCOMPARE(p.session.state(), ConnectionState::Disconnected);
        // After the cancelled question the page is ready for another try, with the nick box and
        // the account button still usable.
        QVERIFY(p.nick.isEnabled());
        QVERIFY(p.account.isEnabled());
    }
};

// The page and its window are widgets, so this needs the full application object that QTEST_MAIN
// creates.
QTEST_MAIN(TestAccountWindow)
#include "tst_account_window.moc"
