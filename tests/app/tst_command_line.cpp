#include "app/command_line.h"
#include "app/desktop_identity.h"
#include "session/version.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QWidget>
#include <QtTest>

using namespace parvel;

namespace {

QString programPath() {
    return QDir(QCoreApplication::applicationDirPath())
        .absoluteFilePath(QStringLiteral("../parvel"));
}

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsTheLine_data();
    void readsTheLine();
    void realProgram_data();
    void realProgram();
    void windowKnowsItsDesktopEntry();
};

void TestCommandLine::readsTheLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("refusal");
    using A = CommandLine::Action;
    const QString url = QStringLiteral("irc://me@host:7000/#room");
    QTest::newRow("nothing") << QStringList{} << int(A::Run) << ""
                             << ""
                             << "";
    QTest::newRow("home, address")
        << QStringList{"--home", "/h", url} << int(A::Run) << "/h" << url << "";
    QTest::newRow("address, home=")
        << QStringList{url, "--home=/h"} << int(A::Run) << "/h" << url << "";
    QTest::newRow("a folder named like an option")
        << QStringList{"--home", "--help"} << int(A::Run) << "--help"
        << ""
        << "";
    QTest::newRow("help") << QStringList{"--help"} << int(A::Help) << ""
                          << ""
                          << "";
    QTest::newRow("help wins over version") << QStringList{"--version", "-h"} << int(A::Help) << ""
                                            << ""
                                            << "";
    QTest::newRow("version") << QStringList{"-v"} << int(A::Version) << ""
                             << ""
                             << "";
    QTest::newRow("unknown beats help") << QStringList{"--help", "--colour"} << int(A::Refuse) << ""
                                        << ""
                                        << "unknown option '--colour'";
    // The toolkit's options are left for QApplication, values included.
    QTest::newRow("toolkit option with its value")
        << QStringList{"-platform", "xcb", url} << int(A::Run) << "" << url << "";
    QTest::newRow("session manager restart")
        << QStringList{"-session", "1a2b", "--home", "/h"} << int(A::Run) << "/h"
        << ""
        << "";
    QTest::newRow("toolkit option with = and a plain one")
        << QStringList{"-style=fusion", "-reverse"} << int(A::Run) << ""
        << ""
        << "";
    QTest::newRow("toolkit-like name is still unknown")
        << QStringList{"-platforms"} << int(A::Refuse) << ""
        << ""
        << "unknown option '-platforms'";
    QTest::newRow("home without folder") << QStringList{"--home"} << int(A::Refuse) << ""
                                         << ""
                                         << "--home needs a folder";
    QTest::newRow("home= without folder") << QStringList{"--home="} << int(A::Refuse) << ""
                                          << ""
                                          << "--home needs a folder";
    QTest::newRow("two addresses") << QStringList{url, "irc://b/"} << int(A::Refuse) << "" << url
                                   << "only one address can be opened, 'irc://b/' is a second one";
}

void TestCommandLine::readsTheLine() {
    QFETCH(QStringList, arguments);
    QFETCH(int, action);
    QFETCH(QString, home);
    QFETCH(QString, address);
    QFETCH(QString, refusal);
    const CommandLine line = parseCommandLine(QStringList{QStringLiteral("parvel")} + arguments);
    QCOMPARE(int(line.action), action);
    QCOMPARE(line.refusal, refusal);
    if (line.action != CommandLine::Action::Refuse)
        QCOMPARE(line.home, home);
    QCOMPARE(line.address, address);
}

void TestCommandLine::realProgram_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("outHas");
    QTest::addColumn<QStringList>("errHas");
    QTest::addColumn<QString>("display"); // DISPLAY, unset when empty
    const QStringList forms{"--home DIR", "irc://[nick@]host[:port]/[#channel]",
                            "ircs://[nick@]host[:port]/[#channel]", "--version", "--help"};
    QTest::newRow("help") << QStringList{"--help"} << 0 << forms << QStringList{} << QString();
    QTest::newRow("version") << QStringList{"--version"} << 0
                             << QStringList{programName() + " " + versionText() + "\n"}
                             << QStringList{} << QString();
    QTest::newRow("unknown option")
        << QStringList{"--frobnicate"} << 2 << QStringList{}
        << QStringList{"parvel: unknown option '--frobnicate'"} + forms << QString();
    QTest::newRow("unknown short option after an address")
        << QStringList{"irc://127.0.0.1:1/#room", "-x"} << 2 << QStringList{}
        << QStringList{"parvel: unknown option '-x'", "Usage:"} << QString();
    // A start that cannot go on says why and ends before any window, screen or not.
    QTest::newRow("no display") << QStringList{} << 1 << QStringList{}
                                << QStringList{"parvel: no display to show the window on: "
                                               "neither DISPLAY nor WAYLAND_DISPLAY is set"}
                                << QString();
    QTest::newRow("display that is gone")
        << QStringList{} << 1 << QStringList{}
        << QStringList{"parvel: no display to show the window on: the display :4093 cannot be "
                       "opened"}
        << QStringLiteral(":4093");
    QTest::newRow("home is a file")
        << QStringList{"--home", "@FILE"} << 1 << QStringList{}
        << QStringList{"parvel: --home: @FILE is a file, not a folder"} << QString();
    QTest::newRow("home under a file")
        << QStringList{"--home", "@FILE/sub"} << 1 << QStringList{}
        << QStringList{"parvel: --home: the folder @FILE/sub cannot be made: Not a directory"}
        << QString();
}

void TestCommandLine::realProgram() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, outHas);
    QFETCH(QStringList, errHas);
    QFETCH(QString, display);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QTemporaryFile file;
    QVERIFY(file.open());
    arguments.replaceInStrings(QStringLiteral("@FILE"), file.fileName());
    errHas.replaceInStrings(QStringLiteral("@FILE"), file.fileName());
    // No screen at all: none of these answers may need one.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (!display.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("PARVEL_DIALOGS"), QStringLiteral("stderr"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(programPath(), QStringList{QStringLiteral("--home"), home.path()} + arguments);
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    QCOMPARE(p.exitCode(), exitCode);
    for (const QString& s : outHas)
        QVERIFY2(out.contains(s), qPrintable(out));
    for (const QString& s : errHas)
        QVERIFY2(err.contains(s), qPrintable(err));
    if (outHas.isEmpty())
        QCOMPARE(out, QString());
    if (errHas.isEmpty())
        QCOMPARE(err, QString());
    QVERIFY2(!err.contains(QLatin1String("message:")), qPrintable(err)); // no box either
    // None of them starts the program: its folder stays untouched.
    QCOMPARE(QDir(home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

void TestCommandLine::windowKnowsItsDesktopEntry() {
    setDesktopIdentity();
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("org.parvel.Parvel"));
    const QString entry = qEnvironmentVariable("PARVEL_SOURCE_DIR") +
                          QStringLiteral("/resources/%1.desktop").arg(desktopEntryId());
    QVERIFY2(QFileInfo::exists(entry), qPrintable(entry));

    // The icon comes once the first window is drawn.
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(!QGuiApplication::windowIcon().isNull());
    QCOMPARE(window.windowIcon().cacheKey(), QGuiApplication::windowIcon().cacheKey());
    const QIcon icon = QGuiApplication::windowIcon();
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QPixmap pixmap = icon.pixmap(QSize(size, size));
        QVERIFY2(!pixmap.isNull(), qPrintable(QString::number(size)));
        QCOMPARE(pixmap.size(), QSize(size, size));
    }
}

QTEST_MAIN(TestCommandLine)
#include "tst_command_line.moc"
