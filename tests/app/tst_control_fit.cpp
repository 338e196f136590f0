// The right-hand column and the input row, brought up as the program builds them: every
// control gets at least the room its font needs, so no text is cut.
#include "app/assembly.h"
#include "app/options_pages.h"
#include "lists/server_list_model.h"
#include "lists/ui/frm_results.h"
#include "lists/ui/list_panel.h"
#include "platform/dialogs.h"
#include "platform/sound_output.h"
#include "platform/window_reader.h"
#include "support/text_fit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace parvel;
using parvel::testing::textShortfall;

class TestControlFit : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir_;
    ScriptedDialogs dialogs_;
    NoWindowReader windowReader_;
    RecordingSoundOutput sound_;
    std::unique_ptr<Assembly> app_;
    frmMain* w_ = nullptr;

private Q_SLOTS:
    // The whole program once, at its design size, with the shipped server list.
    void initTestCase() {
        dir_ = std::make_unique<QTemporaryDir>();
        installShippedDefaults(dir_->path());
        app_ = std::make_unique<Assembly>(dir_->path(), dialogs_, windowReader_, sound_);
        w_ = &app_->window();
        // A nick with an underscore and descenders: both are cut first by a box too low.
        w_->txtConnectNick->setText(QStringLiteral("Newbie_gyp"));
        w_->txtAlternateNick->setText(QStringLiteral("Newbie_gyp2"));
        w_->txtConnectPort->setText(QStringLiteral("+65535")); // the widest port there is (TLS)
        w_->show();
        QVERIFY(QTest::qWaitForWindowExposed(w_));
    }
    void cleanupTestCase() { app_.reset(); }

    void toolPanelsAndInputRow_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("connect") << 0 << QStringList{"cmbConnectServer", "txtConnectPort",
                                                     "txtConnectNick",   "txtAlternateNick",
                                                     "cmdConnect",       "cmdConnectAdd",
                                                     "cmdConnectRemove", "cmbSend",
                                                     "cmdSend"};
        QTest::newRow("info / commands")
            << 1 << QStringList{"cmbInfoAOLSN", "cmbServers",       "txtAccessCode",
                                "cmdInfoAdd",   "cmdInfoRemove",    "cmdCommands",
                                "cmdIdle",      "cmdManualRequest", "cmbSend"};
        QTest::newRow("list") << 2 << QStringList{"cmbListAOLSN", "txtListServer", "cmdLoadList",
                                                  "cmdFilter",    "cmdFind",       "cmdSelect",
                                                  "cmdRequest",   "cmbSend"};
    }

    void toolPanelsAndInputRow() {
        QFETCH(int, tab);
        QFETCH(QStringList, names);
        w_->tabMain->setCurrentIndex(tab);
        QCoreApplication::processEvents();
        QStringList cut;
        for (const QString& name : names) {
            auto* w = w_->findChild<QWidget*>(name);
            QVERIFY2(w, qPrintable(name));
            if (const QString why = textShortfall(w); !why.isEmpty())
                cut << name + QStringLiteral(": ") + why;
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    }

    // The secondary windows as they are opened from the main window, the search window after a
    // search through a million items (the widest numbers its labels show): no text is cut, and
    // no control covers its neighbour.
    void secondaryWindows_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("search") << "frmResults"
                                << QStringList{"lblSearchFor",     "cmbSearch",
                                               "cmdSearch",        "lblSearchedThrough",
                                               "lblSearchMatches", "lblSearchTime",
                                               "cmdSelect",        "cmdSelected",
                                               "cmdAll",           "cmdReturn"};
        QTest::newRow("manual request")
            << "frmManualRequest"
            << QStringList{"lblRequestFrom", "cmbRequestFrom", "lblRequest",     "txtRequest",
                           "cmdAdd",         "lblManualAOLSN", "cmbManualAOLSN", "cmdRemove",
                           "cmdClear",       "cmdRequest",     "cmdReturn",      "lblStatus"};
        QTest::newRow("request log") << "frmRequestLog" << QStringList{"cmdDelete", "cmdReturn"};
    }

    void secondaryWindows() {
        QFETCH(QString, window);
        QFETCH(QStringList, names);
        ServerListModel& list = app_->lists().serverList();
        if (list.size() != 1000000) {
            ListData data;
            for (int i = 1; i <= 1000000; ++i)
                data.append(QByteArray::number(i),
                            "Quiet River - Field Notes vol. " + QByteArray::number(i % 12 + 1));
            list.replaceAll(std::move(data));
        }
        QPushButton* opener = window == QLatin1String("frmResults") ? app_->lists().cmdFind
                              : window == QLatin1String("frmManualRequest")
                                  ? w_->cmdManualRequest
                                  : app_->runtime().optionPages().cmdLogShow;
        QStringList cut;
        bool seen = false;
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog->objectName() != window || !dialog->isVisible())
                return;
            poll.stop();
            seen = true;
            if (auto* results = qobject_cast<frmResults*>(dialog)) {
                results->cmbSearch->setEditText(QStringLiteral("quiet"));
                results->Search();
            }
            QCoreApplication::processEvents();
            QList<QWidget*> shown;
            for (const QString& name : names) {
                auto* w = dialog->findChild<QWidget*>(name);
                if (!w) {
                    cut << name + QStringLiteral(": missing");
                    continue;
                }
                if (const QString why = textShortfall(w); !why.isEmpty())
                    cut << name + QStringLiteral(": ") + why;
                for (const QWidget* other : shown) {
                    if (other->parentWidget() != w->parentWidget())
                        continue;
                    const QRect a = other->geometry(), b = w->geometry();
                    if (a.intersects(b))
                        cut << name + QStringLiteral(" covers ") + other->objectName();
                    // A label's text ends a blank's width before the next label in its row
                    // begins, or the two read as one.
                    const bool sameRow = a.top() <= b.bottom() && b.top() <= a.bottom();
                    if (qobject_cast<const QLabel*>(other) && sameRow && a.left() < b.left() &&
                        a.left() + other->sizeHint().width() +
                                other->fontMetrics().horizontalAdvance(QLatin1Char(' ')) >
                            b.left())
                        cut << name + QStringLiteral(" stands against ") + other->objectName();
                }
                shown << w;
            }
            dialog->reject();
        });
        poll.start();
        opener->click();
        QTRY_VERIFY(seen);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    }

    void serverDropDownHoldsTheLongestHost() {
        w_->tabMain->setCurrentIndex(0);
        QComboBox* box = w_->cmbConnectServer;
        QVERIFY(box->count() > 1);
        int longest = 0;
        for (int i = 0; i < box->count(); ++i)
            longest = qMax(longest, box->view()->fontMetrics().horizontalAdvance(box->itemText(i)));
        box->showPopup();
        QVERIFY(box->view()->isVisible());
        QVERIFY2(box->view()->viewport()->width() >= longest,
                 qPrintable(
                     QStringLiteral("%1 < %2").arg(box->view()->viewport()->width()).arg(longest)));
        box->hidePopup();
    }
};

QTEST_MAIN(TestControlFit)
#include "tst_control_fit.moc"
