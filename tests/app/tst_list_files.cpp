#include "app/list_files.h"
#include "platform/dialogs.h"

#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace parvel;

namespace {
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
QStringList items(const QListWidget& list) {
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out << list.item(i)->text();
    return out;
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
        QTest::newRow("host and port")
            << "irc.example.net:7000" << true << "irc.example.net" << 7000;
        QTest::newRow("port above 32767 unchanged") << "h:40000" << true << "h" << 40000;
        QTest::newRow("no colon") << "irc.example.net" << false << "" << 0;
        QTest::newRow("port not a number") << "h:abc" << false << "" << 0;
        QTest::newRow("two colons") << "h:1:2" << false << "" << 0;
    }
    void serverFields() {
        QFETCH(QString, field);
        QFETCH(bool, accepted);
        QFETCH(QString, host);
        QFETCH(int, port);
        ServerEntry e;
        QCOMPARE(parseServerField(field, &e), accepted);
        if (accepted) {
            QCOMPARE(e.host, host);
            QCOMPARE(e.port, port);
        }
    }

    void channelsSkipHeaderAndNamesWithoutHash() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("channels.txt"));
        writeFile(path, "// PLEASE DO NOT TRY TO MODIFY THIS FILE DIRECTLY.\r\n \r\n"
                        "#one,#two\r\nnohash\r\n#three\r\n");
        ScriptedDialogs dialogs;
        QListWidget list;
        Load_Channels(&list, path, dialogs);
        QCOMPARE(items(list), (QStringList{"#one", "#two", "#three"}));
        QVERIFY(dialogs.asked.isEmpty());
    }

    void serversRoundTrip() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("irc_servers.txt"));
        writeFile(path, "// header: 1\r\n \r\nlocalhost:6667\r\nbad\r\nirc.example.net:40000\r\n");
        ScriptedDialogs dialogs;
        QComboBox box;
        Load_IrcServers(&box, path, dialogs);
        QCOMPARE(box.count(), 2);
        QCOMPARE(box.itemText(1), QStringLiteral("irc.example.net"));
        QCOMPARE(box.itemData(1).toInt(), 40000);
        Save_IrcServers(&box, path);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(),
                 listFileHeader().toUtf8() + "localhost:6667\r\nirc.example.net:40000\r\n");
        QComboBox again;
        Load_IrcServers(&again, path, dialogs);
        QCOMPARE(again.count(), 2);
        QCOMPARE(again.itemData(0).toInt(), 6667);
    }

    void missingFileIsReportedAndListKept() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("channels.txt"));
        ScriptedDialogs dialogs;
        QListWidget list;
        list.addItem(QStringLiteral("#kept"));
        Load_Channels(&list, path, dialogs);
        QCOMPARE(items(list), QStringList{"#kept"});
        QCOMPARE(dialogs.asked.size(), 1);
        QCOMPARE(dialogs.asked[0].text, QStringLiteral("Error : File not found.\r") + path);
        QCOMPARE(dialogs.asked[0].icon, Dialogs::Icon::Exclamation);
    }
};

QTEST_MAIN(TestListFiles)
#include "tst_list_files.moc"
