#include "platform/ui/qt_dialogs.h"
#include "platform/ui/window_on_top.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace parvel {

namespace {

QMessageBox::Icon toQt(Dialogs::Icon icon) {
    switch (icon) {
    case Dialogs::Icon::Information:
        return QMessageBox::Information;
    case Dialogs::Icon::Exclamation:
        return QMessageBox::Warning;
    case Dialogs::Icon::Critical:
        return QMessageBox::Critical;
    case Dialogs::Icon::Question:
        return QMessageBox::Question;
    case Dialogs::Icon::None:
        return QMessageBox::NoIcon;
    }
    return QMessageBox::NoIcon;
}

// "Text|*.txt|Pages|*.htm;*.html" pairs become Qt's "Text (*.txt);;Pages (*.htm *.html)".
QString qtFilter(const QString& filter) {
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        entries << parts[i] + QStringLiteral(" (") +
                       QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')) +
                       QLatin1Char(')');
    return entries.join(QStringLiteral(";;"));
}

// The program's texts break lines as the system they came from did (CR LF, or a lone CR);
// a box draws only LF as a line break and a CR as a blank.
QString withLineFeeds(const QString& text) {
    return QString(text)
        .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

} // namespace

void QtDialogs::endAll() {
    ending_ = true;
    // Boxes nest; each one's own loop returns once it is rejected.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible())
            dialog->reject();
    }
}

void QtDialogs::message(const QString& text, const QString& title, Icon icon) {
    parent_ = boxOwner(window_);
    if (ending_)
        return;
    QMessageBox box(toQt(icon), title, withLineFeeds(text), QMessageBox::Ok, parent_);
    box.setTextFormat(Qt::PlainText);
    standAboveOwner(&box);
    box.exec();
}

bool QtDialogs::yesNo(const QString& text, const QString& title, Icon icon, bool defaultYes) {
    parent_ = boxOwner(window_);
    if (ending_)
        return false;
    QMessageBox box(toQt(icon), title, withLineFeeds(text), QMessageBox::Yes | QMessageBox::No,
                    parent_);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
    standAboveOwner(&box);
    return box.exec() == QMessageBox::Yes;
}

QString QtDialogs::prompt(const QString& text, const QString& title, const QString& defaultAnswer,
                          bool* cancelled) {
    return askText(text, title, defaultAnswer, false, cancelled);
}

QString QtDialogs::secret(const QString& text, const QString& title, bool* cancelled) {
    return askText(text, title, QString(), true, cancelled);
}

QString QtDialogs::askText(const QString& text, const QString& title, const QString& defaultAnswer,
                           bool hidden, bool* cancelled) {
    parent_ = boxOwner(window_);
    if (ending_) {
        if (cancelled)
            *cancelled = true;
        return QString();
    }
    bool ok = false;
    const QString answer =
        QInputDialog::getText(parent_, title, withLineFeeds(text),
                              hidden ? QLineEdit::Password : QLineEdit::Normal, defaultAnswer, &ok);
    if (cancelled)
        *cancelled = !ok;
    return ok ? answer : QString();
}

QString QtDialogs::openFile(const QString& title, const QString& filter,
                            const QString& startFolder) {
    parent_ = boxOwner(window_);
    if (ending_)
        return QString();
    return QFileDialog::getOpenFileName(parent_, title, startFolder, qtFilter(filter));
}

QColor QtDialogs::pickColor(const QColor& initial, const QString& title) {
    parent_ = boxOwner(window_);
    if (ending_)
        return QColor();
    return QColorDialog::getColor(initial, parent_, title);
}

} // namespace parvel
