// The real boxes: what they show of the program's texts.
#include "platform/ui/qt_dialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace parvel;

namespace {

// Runs ask while a timer reads the text of the box it opens and then cancels the box.
QString shownText(const std::function<void()>& ask) {
    // Stays as it is if no message box or input dialog turns up, so the comparison fails with a
    // readable value instead of an empty one.
    QString shown = QStringLiteral("(no box)");
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The timer fires inside the event loop that the open box runs, while ask is still on the
        // stack. Until a modal dialog is up, a tick just returns and the next one looks again 10
        // ms later.
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (auto* box = qobject_cast<QMessageBox*>(dialog))
            shown = box->text();
        else if (auto* input = qobject_cast<QInputDialog*>(dialog))
            shown = input->labelText();
        // Stopped before the reject so that no later tick touches another dialog. The reject is
        // what lets a blocking ask return.
        poll.stop();
        dialog->reject();
    });
    // Must come before ask, which does not come back while its box is open.
    poll.start();
    ask();
    return shown;
}

} // namespace

class TestQtDialogs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every kind of box and prompt shows each line break of its text as one.
    void lineBreaks_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const QString addServer =
            QStringLiteral("Enter the server and port.\r\rirc.example.net:6667");
        const QString addServerShown =
            QStringLiteral("Enter the server and port.\n\nirc.example.net:6667");
        for (const char* kind : {"message", "yesno", "prompt"}) {
            const QString k = QString::fromLatin1(kind);
            QTest::addRow("%s two CRs", kind) << k << addServer << addServerShown;
            QTest::addRow("%s CR LF", kind)
                << k << QStringLiteral("one\r\ntwo") << QStringLiteral("one\ntwo");
            QTest::addRow("%s LF", kind)
                << k << QStringLiteral("one\ntwo") << QStringLiteral("one\ntwo");
            // CR LF is one break and the lone CR after it a second, so two LFs are expected.
            // Turning each CR into an LF and keeping the old LF as well would give three.
            QTest::addRow("%s CR LF then CR", kind)
                << k << QStringLiteral("a\r\n\rb") << QStringLiteral("a\n\nb");
        }
    }

    void lineBreaks() {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QtDialogs dialogs;
        const QString title = QStringLiteral("Parvel");
        const QString got = shownText([&] {
            if (kind == QLatin1String("message"))
                dialogs.message(text, title, Dialogs::Icon::Exclamation);
            else if (kind == QLatin1String("yesno"))
                dialogs.yesNo(text, title, Dialogs::Icon::Question, false);
            else
                dialogs.prompt(text, title, QString());
        });
        QCOMPARE(got, shown);
    }
};

QTEST_MAIN(TestQtDialogs)
#include "tst_qt_dialogs.moc"
