// The lists' face where the configured one is not installed: every list is drawn in the
// system's own face at the configured size, the face boxes show that face, and the face
// chosen is stored as it was.
#include "app/assembly.h"
#include "app/frm_main.h"
#include "app/options_pages.h"
#include "lists/server_list_model.h"
#include "lists/ui/frm_manual_request.h"
#include "lists/ui/frm_results.h"
#include "lists/ui/list_panel.h"
#include "lists/ui/server_list_view.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "platform/sound_output.h"
#include "platform/window_reader.h"
#include "servers/ui/frm_request_log.h"
#include "session/options.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

using namespace parvel;

namespace {

// The configured face of a new user, and one no system has.
const QString kDefaultFace = QStringLiteral("Comic Sans MS");
const QString kMissingFace = QStringLiteral("Parvel Missing Face");

bool installed(const QString& face) {
    QFont f;
    f.setFamily(face);
    return QFontInfo(f).family().compare(face, Qt::CaseInsensitive) == 0;
}

QString systemFamily() {
    return QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family();
}

// The font of the list a window shows, read while the window is open (modal or not), which
// is then closed; nothing when the window did not open.
std::optional<QFont> listFontWhileOpen(QPushButton* opener, const std::function<QWidget*()>& list,
                                       const std::function<void()>& close) {
    std::optional<QFont> seen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QWidget* w = list()) {
            seen = w->font();
            poll.stop();
            close();
        }
    });
    poll.start();
    opener->click();
    if (!QTest::qWaitFor([&] { return seen.has_value(); }, 2000))
        return std::nullopt;
    return seen;
}

} // namespace

class TestListFaces : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void missingFace_data() {
        QTest::addColumn<QString>("face"); // empty: nothing stored, the built-in face
        QTest::addColumn<QString>("where");
        for (const char* where : {"server list", "search results", "manual queue", "request log",
                                  "list face box", "log face box"}) {
            QTest::addRow("built-in, %s", where) << QString() << QString::fromLatin1(where);
            QTest::addRow("missing, %s", where) << kMissingFace << QString::fromLatin1(where);
        }
    }

    void missingFace() {
        QFETCH(QString, face);
        QFETCH(QString, where);
        if (face.isEmpty() && installed(kDefaultFace))
            QSKIP("Comic Sans MS is installed here");
        const QString stored = face.isEmpty() ? QStringLiteral("comic sans ms") : face;
        QTemporaryDir home;
        const QString ini = home.filePath(QStringLiteral("parvel.ini"));
        // A folder as a user's earlier run left it: past the first-start reset.
        Write_Setting(QStringLiteral("version_update"), QStringLiteral("v0.5.95"), "1", ini);
        for (const char* section : {"list options", "logging options"}) {
            if (!face.isEmpty())
                Write_Setting(QString::fromLatin1(section), QStringLiteral("font face"), face, ini);
            Write_Setting(QString::fromLatin1(section), QStringLiteral("font size"), "11", ini);
        }
        ScriptedDialogs dialogs;
        NoWindowReader reader;
        RecordingSoundOutput sound;
        auto app = std::make_unique<Assembly>(home.path(), dialogs, reader, sound);
        app->runtime().options().setFlag(OptionField::CheckForUpdates, false);
        frmMain& w = app->window();
        OptionsPages& pages = app->runtime().optionPages();
        ListPanel& lists = app->lists();
        ListData data;
        data.append(QByteArrayLiteral("0001"), QByteArrayLiteral("Quiet River"));
        lists.serverList().replaceAll(std::move(data));

        std::optional<QFont> drawn;
        if (where == QLatin1String("server list")) {
            drawn = lists.lstServerList->font();
        } else if (where == QLatin1String("search results")) {
            drawn = listFontWhileOpen(
                lists.cmdFind,
                [] {
                    auto* r = qobject_cast<frmResults*>(QApplication::activeModalWidget());
                    return r ? static_cast<QWidget*>(r->lstResults) : nullptr;
                },
                [] {
                    if (auto* r = qobject_cast<frmResults*>(QApplication::activeModalWidget()))
                        r->cmdReturn->click();
                });
        } else if (where == QLatin1String("manual queue")) {
            drawn = listFontWhileOpen(
                w.cmdManualRequest,
                [&app]() -> QWidget* {
                    frmManualRequest* m = app->manualRequestWindow();
                    return m ? m->lstRequests : nullptr;
                },
                [&app] {
                    if (frmManualRequest* m = app->manualRequestWindow())
                        m->cmdReturn->click();
                });
        } else if (where == QLatin1String("request log")) {
            drawn = listFontWhileOpen(
                pages.cmdLogShow,
                [&app]() -> QWidget* {
                    frmRequestLog* l = app->runtime().requestLogWindow();
                    return l ? l->lstRequestLog : nullptr;
                },
                [&app] {
                    if (frmRequestLog* l = app->runtime().requestLogWindow())
                        l->cmdReturn->click();
                });
        }
        if (where.endsWith(QLatin1String("face box"))) {
            QComboBox* box = where.startsWith(QLatin1String("list")) ? pages.cmbListManualFontFace
                                                                     : pages.cmbLogFontFace;
            QCOMPARE(box->currentText(), systemFamily());
        } else {
            QVERIFY2(drawn, "the window did not open");
            // Asked for the system's face itself, not for what fontconfig puts in the place of
            // the missing one (on some systems a script face).
            QCOMPARE(drawn->family(),
                     QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
            QCOMPARE(QFontInfo(*drawn).family(), systemFamily());
            QCOMPARE(drawn->pointSize(), 11);
        }
        // What is stored is the face chosen, not the one drawn in its place.
        w.close();
        app.reset();
        for (const char* section : {"list options", "logging options"})
            QCOMPARE(Read_Setting(QString::fromLatin1(section), QStringLiteral("font face"),
                                  QString(), ini),
                     stored);
    }
};

QTEST_MAIN(TestListFaces)
#include "tst_list_faces.moc"
