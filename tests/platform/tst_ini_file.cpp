/*
 * Checks how INI text is read and changed, and how settings reach the disk. The first tests use
 * the text functions in ini alone, with no file. The later ones go through Read_Setting and
 * Write_Setting on files in a temporary folder made for each run, partly inside a SettingsBatch,
 * which holds writes back until it ends. Two tests make writes fail to show that the old file
 * survives and that the failure is reported. The settings path and the failure hook are shared by
 * the whole program, so the test that sets them clears them again.
 */
#include "platform/ini_file.h"
#include "platform/settings.h"
#include "support/blocked_writes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

using namespace parvel;

class TestIniFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsLikeTheProfileFunctions_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("value");
        const QString base = QStringLiteral("[Misc Options]\r\nScan chat for servers=1\r\n");
        QTest::newRow("exact") << base << "Misc Options"
                               << "Scan chat for servers" << true << "1";
        QTest::newRow("names ignore case") << base << "misc options"
                                           << "SCAN CHAT FOR SERVERS" << true << "1";
        // Blanks go from inside the brackets and from both sides of the key, so "[  nicks ]" is
        // found as "nicks".
        QTest::newRow("blanks around names") << "[  nicks ]\r\n  preferred  =bob\r\n"
                                             << "nicks"
                                             << "preferred" << true << "bob";
        // Blanks and tabs at either end of the value are dropped, while the blank inside "x y"
        // stays.
        QTest::newRow("blanks around value") << "[a]\r\nk=   x y  \t\r\n"
                                             << "a"
                                             << "k" << true << "x y";
        // The blanks go first and the quotes after them; in the other order the quotes would not
        // be at the ends of the value.
        QTest::newRow("double quotes dropped") << "[a]\r\nk= \"quoted value\" \r\n"
                                               << "a"
                                               << "k" << true << "quoted value";
        QTest::newRow("single quotes dropped") << "[a]\r\nk='v'\r\n"
                                               << "a"
                                               << "k" << true << "v";
        // Only the outer pair goes, so two double quotes on each side leave one on each side.
        QTest::newRow("one pair only") << "[a]\r\nk=\"\"v\"\"\r\n"
                                       << "a"
                                       << "k" << true << "\"v\"";
        // A quote is dropped only when the same kind stands at the other end.
        QTest::newRow("unmatched quotes kept") << "[a]\r\nk=\"v'\r\n"
                                               << "a"
                                               << "k" << true << "\"v'";
        // The first equals sign ends the key; later ones belong to the value.
        QTest::newRow("value holds equals") << "[a]\r\nk=x=y\r\n"
                                            << "a"
                                            << "k" << true << "x=y";
        QTest::newRow("key in other section") << "[a]\r\nk=1\r\n[b]\r\nj=2\r\n"
                                              << "b"
                                              << "k" << false << "";
        // Section names match without regard to case, so [A] repeats [a]. The first one answers.
        QTest::newRow("first section wins") << "[a]\r\nk=1\r\n[A]\r\nk=2\r\n"
                                            << "a"
                                            << "k" << true << "1";
        QTest::newRow("first key wins") << "[a]\r\nk=1\r\nK=2\r\n"
                                        << "a"
                                        << "k" << true << "1";
        // Even a key asked for with its semicolon is not found, because the line is skipped as a
        // comment.
        QTest::newRow("comment is no entry") << "[a]\r\n;k=1\r\n"
                                             << "a"
                                             << ";k" << false << "";
        QTest::newRow("lf line ends") << "[a]\nk=1\n"
                                      << "a"
                                      << "k" << true << "1";
        QTest::newRow("no newline at end") << "[a]\r\nk=1"
                                           << "a"
                                           << "k" << true << "1";
        // An empty value still counts as found, which sets it apart from a missing key.
        QTest::newRow("empty value") << "[a]\r\nk=\r\n"
                                     << "a"
                                     << "k" << true << "";
        // An entry ahead of the first section header belongs to no section and cannot be reached
        // through one.
        QTest::newRow("no section") << "k=1\r\n"
                                    << "a"
                                    << "k" << false << "";
    }
    void readsLikeTheProfileFunctions() {
        QFETCH(QString, text);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(bool, found);
        QFETCH(QString, value);
        // Starts as the opposite of the expected answer, so a reader that never sets the flag
        // fails the check.
        bool wasFound = !found;
        QCOMPARE(ini::readValue(text, section, key, &wasFound), value);
        QCOMPARE(wasFound, found);
        // The whole text read once for many keys reads each of them the same way.
        wasFound = !found;
        QCOMPARE(ini::Sections(text).value(section, key, &wasFound), value);
        QCOMPARE(wasFound, found);
    }

    void writesInPlaceAndKeepsOtherLines_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("after");
        QTest::newRow("new file") << ""
                                  << "nicks"
                                  << "preferred"
                                  << "bob"
                                  << "[nicks]\r\npreferred=bob\r\n";
        // The key's line is written anew with the caller's spelling, "preferred", while the header
        // keeps its own, "[Nicks]", and the lines around it stay as they were.
        QTest::newRow("replaced in place, case kept elsewhere")
            << "; mine\r\n[Nicks]\r\nPreferred=old\r\nalternate=x\r\n"
            << "nicks"
            << "preferred"
            << "new"
            << "; mine\r\n[Nicks]\r\npreferred=new\r\nalternate=x\r\n";
        // The new entry goes behind the last entry of [a] and ahead of the blank line, so the gap
        // between the sections remains.
        QTest::newRow("new key at end of its section, before the blank separator")
            << "[a]\r\nk=1\r\n\r\n[b]\r\nj=2\r\n"
            << "a"
            << "n"
            << "3"
            << "[a]\r\nk=1\r\nn=3\r\n\r\n[b]\r\nj=2\r\n";
        // Lines that are neither header nor entry are kept, as are the old bare line feeds; only
        // the added lines end in "\r\n".
        QTest::newRow("new section at the end, odd lines kept")
            << "garbage line\n[x]\nodd\n"
            << "y"
            << "k"
            << "v"
            << "garbage line\n[x]\nodd\n[y]\r\nk=v\r\n";
        // The last line gets its missing line end first, or the new entry would run on as
        // "k=1n=2".
        QTest::newRow("file without final line end") << "[a]\r\nk=1"
                                                     << "a"
                                                     << "n"
                                                     << "2"
                                                     << "[a]\r\nk=1\r\nn=2\r\n";
        // Each carriage return and line feed becomes one blank, hence two blanks on either side of
        // "[evil]". Written as it came, the value would start a new section.
        QTest::newRow("value kept on one line") << ""
                                                << "a"
                                                << "k"
                                                << "x\r\n[evil]\r\ny"
                                                << "[a]\r\nk=x  [evil]  y\r\n";
        QTest::newRow("key with blanks") << ""
                                         << "misc options"
                                         << "Make window stay on top"
                                         << "0"
                                         << "[misc options]\r\nMake window stay on top=0\r\n";
    }
    void writesInPlaceAndKeepsOtherLines() {
        QFETCH(QString, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, after);
        QCOMPARE(ini::writeValue(before, section, key, value), after);
    }

    void readSettingRules_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("defaultValue");
        QTest::addColumn<QString>("result");
        // A null string here means that nothing is stored, so the setting is read from a file that
        // was never made.
        QTest::newRow("missing key gives default") << QString() << "8"
                                                   << "8";
        // This string is empty but not null, so an entry "k=" does get written. Reading it still
        // gives the default, although the text reader above counts such a key as found.
        QTest::newRow("empty value gives default") << ""
                                                   << "8"
                                                   << "8";
        QTest::newRow("empty default keeps empty") << ""
                                                   << ""
                                                   << "";
        QTest::newRow("stored wins") << "12"
                                     << "8"
                                     << "12";
        // Of 1200 characters the first 999 come back.
        QTest::newRow("long value cut to 999")
            << QString(1200, QLatin1Char('x')) << "" << QString(999, QLatin1Char('x'));
    }
    void readSettingRules() {
        QFETCH(QString, stored);
        QFETCH(QString, defaultValue);
        QFETCH(QString, result);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("parvel.ini"));
        // Has to test for null and not for empty, or the rows with an empty stored value would
        // turn into rows with a missing key.
        if (!stored.isNull())
            Write_Setting(QStringLiteral("s"), QStringLiteral("k"), stored, path);
        QCOMPARE(Read_Setting(QStringLiteral("s"), QStringLiteral("k"), defaultValue, path),
                 result);
    }

    // Lines from a single-byte code page keep their bytes and read as Windows-1252; what the
    // program writes reads back unchanged whatever else the file holds.
    void foreignBytesKept_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("stored");  // nicks/preferred as read before the write
        QTest::addColumn<QString>("written"); // written to nicks/alternate
        QTest::addColumn<QByteArray>("after");
        // The bytes 0xe9, 0x93 and 0x94 stand alone here and are not valid UTF-8, so reading these
        // lines as UTF-8 would lose them.
        const QByteArray old = "; caf\xe9 \x93quoted\x94\r\n[nicks]\r\npreferred=Jos\xe9\r\n";
        QTest::newRow("other lines keep their bytes")
            << old << QStringLiteral("Jos\u00e9") << QStringLiteral("x") << old + "alternate=x\r\n";
        // The Greek letter has no place in Windows-1252, so the new line is written as UTF-8, 0xce
        // 0xa9, next to an old line that is not.
        QTest::newRow("value outside Latin-1 beside an old line")
            << old << QStringLiteral("Jos\u00e9") << QStringLiteral("\u03a9mega")
            << old + "alternate=\xce\xa9mega\r\n";
        // The same sign ends up in the file in two forms: the old line keeps its single byte 0x80,
        // and the new one gets the three UTF-8 bytes 0xe2 0x82 0xac.
        QTest::newRow("0x80 is the euro sign")
            << QByteArray("[nicks]\r\npreferred=\x80uro\r\n") << QStringLiteral("\u20acuro")
            << QStringLiteral("\u20ac")
            << QByteArray("[nicks]\r\npreferred=\x80uro\r\nalternate=\xe2\x82\xac\r\n");
        // The first value reads as one Greek letter, although the comment line below it holds a
        // byte that is not UTF-8. One odd line must not change how the others are read.
        QTest::newRow("utf-8 and single-byte lines side by side")
            << QByteArray("[nicks]\r\npreferred=\xce\xa9\r\n; \xe9\r\n") << QStringLiteral("\u03a9")
            << QStringLiteral("\u00e9")
            << QByteArray("[nicks]\r\npreferred=\xce\xa9\r\n; \xe9\r\nalternate=\xc3\xa9\r\n");
    }
    void foreignBytesKept() {
        QFETCH(QByteArray, before);
        QFETCH(QString, stored);
        QFETCH(QString, written);
        QFETCH(QByteArray, after);
        // Runs the same steps with and without a batch, since text held in memory must treat
        // foreign bytes just as a direct write does.
        for (const bool batch : {false, true}) {
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("parvel.ini"));
            {
                // The inner block closes the file, so its bytes are on disk before the settings
                // code opens it.
                QFile f(path);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write(before);
            }
            // An optional lets the batch exist in one round only and lets it be ended by hand
            // before the test does.
            std::optional<SettingsBatch> open;
            if (batch)
                open.emplace(path);
            QCOMPARE(Read_Setting(QStringLiteral("nicks"), QStringLiteral("preferred"), "", path),
                     stored);
            Write_Setting(QStringLiteral("nicks"), QStringLiteral("alternate"), written, path);
            // Ends the batch, which writes the file; the reads after this see what was stored.
            // Without a batch it does nothing.
            open.reset();
            QCOMPARE(Read_Setting(QStringLiteral("nicks"), QStringLiteral("alternate"), "", path),
                     written);
            QCOMPARE(Read_Setting(QStringLiteral("nicks"), QStringLiteral("preferred"), "", path),
                     stored);
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // Compares raw bytes, since a comparison of decoded text could hide a line that was
            // converted on the way.
            QCOMPARE(f.readAll(), after);
        }
    }

    void fileExistsOnlyForFiles() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("f.txt"));
        QVERIFY(!File_Exists(file));
        QFile f(file);
        // Opening for writing creates the file, so an empty file already counts as existing.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(File_Exists(file));
        // A folder exists as a path but is not a file, so the answer must be false.
        QVERIFY(!File_Exists(dir.path()));
        QVERIFY(!File_Exists(QString()));
    }

    // A batch reads its own writes and touches the file once, when the outermost one ends.
    void batchWritesOnceAtTheEnd() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("parvel.ini"));
        const QString other = dir.filePath(QStringLiteral("sns.ini"));
        Write_Setting(QStringLiteral("nicks"), QStringLiteral("preferred"), QStringLiteral("bob"),
                      path);
        // Reads the disk directly, past the settings functions, which would also show writes still
        // held in the batch. A file that cannot be opened gives a null string.
        const auto fileText = [](const QString& p) {
            QFile f(p);
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        };
        const QString before = fileText(path);
        {
            // The inner batch on the same path ends first. Its end must not write, which the
            // comparison with the earlier file text shows while the outer one is still open.
            const SettingsBatch outer(path);
            {
                const SettingsBatch inner(path);
                Write_Setting(QStringLiteral("nicks"), QStringLiteral("alternate"),
                              QStringLiteral("rob"), path);
            }
            QCOMPARE(fileText(path), before);
            // The value is not on disk yet, so this answer can only come from the open batch.
            QCOMPARE(
                Read_Setting(QStringLiteral("nicks"), QStringLiteral("alternate"), QString(), path),
                QStringLiteral("rob"));
            // Other files are written at once as usual.
            Write_Setting(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v"), other);
            QCOMPARE(Read_Setting(QStringLiteral("s"), QStringLiteral("k"), QString(), other),
                     QStringLiteral("v"));
        }
        // The outer batch has ended at the closing brace, and the inner write now stands behind
        // the entry stored earlier.
        QCOMPARE(fileText(path), QStringLiteral("[nicks]\r\npreferred=bob\r\nalternate=rob\r\n"));
        QVERIFY(fileText(other).contains(QStringLiteral("k=v")));
    }

    // The write runs into the file-size limit half way: the stored file must stay whole.
    void failedWriteLeavesPreviousFileWhole() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("parvel.ini"));
        Write_Setting(QStringLiteral("nicks"), QStringLiteral("preferred"), QStringLiteral("bob"),
                      path);
        const QByteArray before = [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        // A failed read also gives empty bytes, and comparing against those later would prove
        // nothing.
        QVERIFY(!before.isEmpty());

        // The limit lasts only as long as this lambda, so the checks below run without it; just
        // the result is carried out.
        const bool ok = [&] {
            const testing::BlockedWrites small(4096);
            // The value alone is 8000 bytes against a limit of 4096, so the new text cannot be
            // stored in full.
            return WritePrivateProfileString(QStringLiteral("nicks"), QStringLiteral("alternate"),
                                             QString(8000, QLatin1Char('z')), path);
        }();

        QVERIFY(!ok);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        // Only the settings file may be listed, so a half-written file left beside it fails the
        // test.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 QStringList{QStringLiteral("parvel.ini")});
    }

    // A settings file that cannot be stored is told once per write, or once for a whole batch
    // however many keys it held, and keeps its old bytes. Other files are their owners' to
    // tell: the store only answers false.
    void unstoredSettingsAreToldOnce_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("keys");
        QTest::addColumn<bool>("batch");
        QTest::addColumn<int>("told");
        QTest::newRow("one key") << "parvel.ini" << 1 << false << 1;
        // Without a batch each failed write is told by itself, so two keys give two tellings.
        QTest::newRow("two keys, two writes") << "parvel.ini" << 2 << false << 2;
        QTest::newRow("forty keys in a batch") << "parvel.ini" << 40 << true << 1;
        // The hook speaks for the path set with setSettingsPath alone, so a failure on another
        // path is not told, though the write still returns false.
        QTest::newRow("another file") << "sns.ini" << 2 << false << 0;
        QTest::newRow("another file in a batch") << "sns.ini" << 40 << true << 0;
    }
    void unstoredSettingsAreToldOnce() {
        QFETCH(QString, file);
        QFETCH(int, keys);
        QFETCH(bool, batch);
        QFETCH(int, told);
        QTemporaryDir dir;
        // Set before the writes, because this path decides whether a failure is told.
        setSettingsPath(dir.filePath(QStringLiteral("parvel.ini")));
        const QString path = dir.filePath(file);
        // Must succeed while writes still work, so that there are old bytes to keep.
        QVERIFY(Write_Setting(QStringLiteral("nicks"), QStringLiteral("preferred"),
                              QStringLiteral("bob"), path));
        const QByteArray before = testing::fileBytes(path);
        QStringList tellings;
        // The hook holds a reference to the local list and so must be removed before this function
        // ends.
        setSettingsWriteFailureHook([&](const QString& p) { tellings << p; });
        bool allStored = true;
        {
            const testing::BlockedWrites full;
            // Declared after the write block, so the batch is destroyed first, while writes still
            // fail. Its destructor must not tell of the same failure a second time.
            std::optional<SettingsBatch> b;
            if (batch)
                b.emplace(path);
            for (int k = 0; k < keys; ++k)
                allStored &= Write_Setting(QStringLiteral("s"), QStringLiteral("k%1").arg(k),
                                           QStringLiteral("v"), path);
            // Commits by hand because a destructor cannot return a result. For a batch, this
            // answer brings the failed store into allStored.
            if (b)
                allStored &= b->commit();
        }
        // Both settings outlive this run, so they are put back before the checks, which leave the
        // function when they fail.
        setSettingsWriteFailureHook(nullptr);
        setSettingsPath(QString());
        QVERIFY(!allStored);
        // Builds a list of as many copies of the path as tellings are expected; 0 gives an empty
        // list. This checks the number and the path reported in one go.
        QCOMPARE(tellings, QStringList(told, path));
        QCOMPARE(testing::fileBytes(path), before);
    }
};

// Makes a plain core application, so these tests need no display.
QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_ini_file.moc"
