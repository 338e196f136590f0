#include "app/list_files.h"
#include "platform/dialogs.h"
#include "platform/write_failure.h"
#include "session/channel_names.h"
#include "support/failing_writes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

using namespace parvel;
using parvel::test::WriteFault;

Q_DECLARE_METATYPE(parvel::test::WriteFault)

namespace {
void writeFile(const QString& path, const QByteArray& bytes) {
    QVERIFY(parvel::test::writeBytes(path, bytes));
}
} // namespace

class TestListFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fieldReader_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("two on a line") << "#a,#b\r\n" << QStringList{"#a", "#b"};
        QTest::newRow("blanks before a field skipped") << "   #a,   #b\r\n"
                                                       << QStringList{"#a", "#b"};
        QTest::newRow("quoted field keeps comma") << "\"#a,b\",#c\r\n" << QStringList{"#a,b", "#c"};
        QTest::newRow("quoted field keeps leading blank") << "\" #a\"\n" << QStringList{" #a"};
        QTest::newRow("lf only and no final end") << "#a\n#b" << QStringList{"#a", "#b"};
        QTest::newRow("blank line") << "#a\r\n \r\n#b\r\n" << QStringList{"#a", "", "#b"};
    }
    void fieldReader() {
        QFETCH(QString, text);
        QFETCH(QStringList, fields);
        QCOMPARE(readListFields(text), fields);
    }

    void serverFields_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("tls");
        QTest::newRow("host and port")
            << "irc.example.net:7000" << true << "irc.example.net" << 7000 << false;
        QTest::newRow("port above 32767 unchanged") << "h:40000" << true << "h" << 40000 << false;
        QTest::newRow("a plus before the port is TLS") << "h:+6697" << true << "h" << 6697 << true;
        QTest::newRow("no colon") << "irc.example.net" << false << "" << 0 << false;
        QTest::newRow("port not a number") << "h:abc" << false << "" << 0 << false;
        QTest::newRow("two colons") << "h:1:2" << false << "" << 0 << false;
        QTest::newRow("two plus signs") << "h:++6697" << false << "" << 0 << false;
        QTest::newRow("a plus alone") << "h:+" << false << "" << 0 << false;
    }
    void serverFields() {
        QFETCH(QString, field);
        QFETCH(bool, accepted);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(bool, tls);
        ServerEntry e;
        QCOMPARE(parseServerField(field, &e), accepted);
        if (accepted) {
            QCOMPARE(e.host, host);
            QCOMPARE(e.port, port);
            QCOMPARE(e.tls, tls);
        }
    }

    void channelsSkipHeaderAndNamesWithoutHash() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("channels.txt"));
        writeFile(path, "// PLEASE DO NOT TRY TO MODIFY THIS FILE DIRECTLY.\r\n \r\n"
                        "#one,#two\r\nnohash\r\n#three\r\n");
        ScriptedDialogs dialogs;
        ChannelNames channels;
        Load_Channels(channels, path, dialogs);
        QCOMPARE(channels.entries(), (QStringList{"#one", "#three", "#two"}));
        QVERIFY(dialogs.asked.isEmpty());
    }

    void channelsRoundTrip() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("channels.txt"));
        ScriptedDialogs dialogs;
        ChannelNames channels;
        channels.resetToDefaults();
        channels.addAnswer(QStringLiteral("Added"));
        QVERIFY(Save_Channels(channels, path, dialogs));
        QVERIFY(dialogs.asked.isEmpty());
        const QByteArray bytes = parvel::test::fileBytes(path);
        QVERIFY(bytes.startsWith(listFileHeader().toUtf8() + "#added\r\n#amxmails\r\n"));
        QVERIFY(bytes.endsWith("#upss\r\n"));
        ChannelNames again;
        Load_Channels(again, path, dialogs);
        QCOMPARE(again.entries(), channels.entries());
    }

    void serversRoundTrip() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("irc_servers.txt"));
        writeFile(path, "// header: 1\r\n \r\nlocalhost:6667\r\nbad\r\nirc.example.net:40000\r\n");
        ScriptedDialogs dialogs;
        IrcServerList servers;
        Load_IrcServers(servers, path, dialogs);
        const QList<ServerEntry> loaded{{"localhost", 6667}, {"irc.example.net", 40000}};
        QCOMPARE(servers.entries(), loaded);
        QVERIFY(Save_IrcServers(servers, path, dialogs));
        QCOMPARE(parvel::test::fileBytes(path),
                 listFileHeader().toUtf8() + "localhost:6667\r\nirc.example.net:40000\r\n");
        IrcServerList again;
        Load_IrcServers(again, path, dialogs);
        QCOMPARE(again.entries(), loaded);
        QVERIFY(dialogs.asked.isEmpty());
    }

    // What irc_servers.txt holds, what is read from it and what is written back.
    void serverFiles_data() {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QList<ServerEntry>>("loaded");
        QTest::addColumn<QByteArray>("saved");
        const QByteArray fp(64, 'a');
        const QByteArray fpUpper(64, 'A');
        QTest::newRow("a file of plain servers reads as before")
            << QByteArray("localhost:6667\r\nirc.example.net:7000\r\n")
            << QList<ServerEntry>{{"localhost", 6667, false, {}},
                                  {"irc.example.net", 7000, false, {}}}
            << QByteArray("localhost:6667\r\nirc.example.net:7000\r\n");
        QTest::newRow("TLS and plain entries")
            << QByteArray("irc.libera.chat:+6697\r\nlocalhost:6667\r\n")
            << QList<ServerEntry>{{"irc.libera.chat", 6697, true, {}},
                                  {"localhost", 6667, false, {}}}
            << QByteArray("irc.libera.chat:+6697\r\nlocalhost:6667\r\n");
        QTest::newRow("an accepted certificate beside its server")
            << QByteArray("self.example:+6697,sha256=" + fpUpper + "\r\nlocalhost:6667\r\n")
            << QList<ServerEntry>{{"self.example", 6697, true, fp}, {"localhost", 6667, false, {}}}
            << QByteArray("self.example:+6697,sha256=" + fp + "\r\nlocalhost:6667\r\n");
        QTest::newRow("a fingerprint beside a plain server is dropped")
            << QByteArray("localhost:6667,sha256=" + fp + "\r\n")
            << QList<ServerEntry>{{"localhost", 6667, false, {}}}
            << QByteArray("localhost:6667\r\n");
        QTest::newRow("a fingerprint before any server is dropped")
            << QByteArray("sha256=" + fp + "\r\nh:+6697\r\n")
            << QList<ServerEntry>{{"h", 6697, true, {}}} << QByteArray("h:+6697\r\n");
        QTest::newRow("a fingerprint that is not one is dropped")
            << QByteArray("h:+6697,sha256=abc\r\n") << QList<ServerEntry>{{"h", 6697, true, {}}}
            << QByteArray("h:+6697\r\n");
        Account external;
        external.name = QStringLiteral("me");
        external.method = Account::Method::SaslExternal;
        external.certificateFile = QStringLiteral("/home/u/my, odd:cert\".pem");
        external.keyFile = QStringLiteral("/home/u/key.pem");
        external.quitOnFailure = true;
        QTest::newRow("an account beside the fingerprint")
            << QByteArray("self.example:+6697,sha256=" + fp +
                          ",account=me,login=external,cert=%2Fhome%2Fu%2Fmy%2C%20odd%3Acert%22.pem,"
                          "key=%2Fhome%2Fu%2Fkey.pem,onfail=quit\r\nlocalhost:6667\r\n")
            << QList<ServerEntry>{{"self.example", 6697, true, fp, external},
                                  {"localhost", 6667, false, {}}}
            << QByteArray("self.example:+6697,sha256=" + fp +
                          ",account=me,login=external,cert=%2Fhome%2Fu%2Fmy%2C%20odd%3Acert%22.pem,"
                          "key=%2Fhome%2Fu%2Fkey.pem,onfail=quit\r\nlocalhost:6667\r\n");
        Account nickServ;
        nickServ.name = QStringLiteral("a b");
        nickServ.method = Account::Method::NickServ;
        nickServ.servicesNick = QStringLiteral("Q");
        QTest::newRow("an account on a plain server, to another services nick")
            << QByteArray("localhost:6667,account=a%20b,login=nickserv,services=Q\r\n")
            << QList<ServerEntry>{{"localhost", 6667, false, {}, nickServ}}
            << QByteArray("localhost:6667,account=a%20b,login=nickserv,services=Q\r\n");
        Account plain;
        plain.name = QStringLiteral("acct");
        QTest::newRow("a PLAIN account, and one before any server is dropped")
            << QByteArray("account=stray\r\nh:6667,account=acct,login=plain\r\n")
            << QList<ServerEntry>{{"h", 6667, false, {}, plain}}
            << QByteArray("h:6667,account=acct,login=plain\r\n");
    }
    void serverFiles() {
        QFETCH(QByteArray, lines);
        QFETCH(QList<ServerEntry>, loaded);
        QFETCH(QByteArray, saved);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("irc_servers.txt"));
        writeFile(path, listFileHeader().toUtf8() + lines);
        ScriptedDialogs dialogs;
        IrcServerList servers;
        Load_IrcServers(servers, path, dialogs);
        QCOMPARE(servers.entries(), loaded);
        QVERIFY(Save_IrcServers(servers, path, dialogs));
        QCOMPARE(parvel::test::fileBytes(path), listFileHeader().toUtf8() + saved);
        QVERIFY(dialogs.asked.isEmpty());
        // A reader that knows only servers takes none of the other fields for one.
        int serversRead = 0;
        for (const QString& field : readListFields(QString::fromUtf8(saved))) {
            ServerEntry e;
            serversRead += parseServerField(field, &e) ? 1 : 0;
        }
        QCOMPARE(serversRead, int(loaded.size()));
    }

    void missingFileIsReportedAndListKept() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("channels.txt"));
        ScriptedDialogs dialogs;
        ChannelNames channels;
        channels.addLoaded({QStringLiteral("#kept")});
        Load_Channels(channels, path, dialogs);
        QCOMPARE(channels.entries(), QStringList{"#kept"});
        QCOMPARE(dialogs.asked.size(), 1);
        QCOMPARE(dialogs.asked[0].text, QStringLiteral("Error : File not found.\r") + path);
        QCOMPARE(dialogs.asked[0].icon, Dialogs::Icon::Exclamation);
    }

    // A list file that cannot be stored keeps what it held, and the user is told once which
    // file it is.
    void failedSaveKeepsTheFileAndSaysWhich_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<WriteFault>("fault");
        for (const char* file : {"channels.txt", "irc_servers.txt"}) {
            QTest::addRow("%s, a folder of that name", file)
                << QString::fromLatin1(file) << WriteFault::PathIsFolder;
            QTest::addRow("%s, file size limit", file)
                << QString::fromLatin1(file) << WriteFault::FileSizeLimit;
        }
    }
    void failedSaveKeepsTheFileAndSaysWhich() {
        QFETCH(QString, file);
        QFETCH(WriteFault, fault);
        QTemporaryDir dir;
        const QString path = dir.filePath(file);
        const QByteArray old = "// old\r\n \r\n#old:6667\r\n";
        if (fault == WriteFault::PathIsFolder)
            QVERIFY(QDir(dir.path()).mkdir(file));
        else
            writeFile(path, old);
        // Far more than the limit lets through.
        ChannelNames channels;
        IrcServerList servers;
        for (int i = 0; i < 200; ++i) {
            channels.addAnswer(QStringLiteral("#room%1").arg(i));
            servers.append(ServerEntry{QStringLiteral("irc%1.example.net").arg(i), 6667});
        }
        ScriptedDialogs dialogs;
        std::optional<parvel::test::FileSizeLimit> limit;
        if (fault == WriteFault::FileSizeLimit) {
            limit.emplace(1024);
            QVERIFY(limit->active());
        }
        const bool stored = file == QLatin1String("channels.txt")
                                ? Save_Channels(channels, path, dialogs)
                                : Save_IrcServers(servers, path, dialogs);
        limit.reset();
        QVERIFY(!stored);
        if (fault == WriteFault::PathIsFolder)
            QVERIFY(QFileInfo(path).isDir());
        else
            QCOMPARE(parvel::test::fileBytes(path), old);
        QCOMPARE(parvel::test::folderEntries(dir.path()), QStringList{file});
        QCOMPARE(dialogs.texts(), QStringList{writeFailureText(path)});
        QVERIFY(dialogs.asked[0].text.contains(file));
        QCOMPARE(dialogs.asked[0].icon, Dialogs::Icon::Critical);
        QCOMPARE(dialogs.asked[0].title, QStringLiteral("Parvel"));
    }
};

QTEST_MAIN(TestListFiles)
#include "tst_list_files.moc"
