#include "app/list_files.h"

#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "platform/program_name.h"
#include "platform/settings.h"

#include <QComboBox>
#include <QFile>
#include <QListWidget>

namespace parvel {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

void runEvents(const std::function<void()>& processEvents) {
    if (processEvents)
        processEvents();
}

// Reports a missing file; true when it exists.
bool checkListFile(const QString& path, Dialogs& dialogs) {
    if (File_Exists(path))
        return true;
    dialogs.message(QStringLiteral("Error : File not found.\r") + path, programName(),
                    Dialogs::Icon::Exclamation);
    return false;
}

QString readText(const QString& path) {
    return ini::readFileText(path);
}

} // namespace

QStringList readListFields(const QString& text) {
    QStringList fields;
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto isLineEnd = [](QChar c) { return c == QLatin1Char('\n') || c == QLatin1Char('\r'); };
    while (i < n) {
        while (i < n && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
            ++i;
        if (i < n && isLineEnd(text.at(i))) {
            // An empty line (or the end of one after a comma) gives an empty field.
            fields.append(QString());
            if (text.at(i) == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            ++i;
            continue;
        }
        if (i >= n)
            break;
        QString field;
        if (text.at(i) == QLatin1Char('"')) {
            const qsizetype close = text.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype stop = close < 0 ? n : close;
            field = text.mid(i + 1, stop - i - 1);
            i = close < 0 ? n : close + 1;
            // Whatever follows the closing quote up to the field's end is not part of it.
            while (i < n && text.at(i) != QLatin1Char(',') && !isLineEnd(text.at(i)))
                ++i;
        } else {
            const qsizetype start = i;
            while (i < n && text.at(i) != QLatin1Char(',') && !isLineEnd(text.at(i)))
                ++i;
            field = text.mid(start, i - start);
        }
        fields.append(field);
        if (i < n && text.at(i) == QLatin1Char(',')) {
            ++i;
        } else if (i < n) {
            if (text.at(i) == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            ++i;
        }
    }
    return fields;
}

bool parseServerField(const QString& field, ServerEntry* entry) {
    const QStringList parts = field.split(QLatin1Char(':'));
    if (parts.size() != 2)
        return false;
    bool ok = false;
    const qint32 port = parts[1].trimmed().toInt(&ok);
    if (!ok)
        return false;
    entry->host = parts[0];
    entry->port = port;
    return true;
}

QString listFileHeader() {
    return QStringLiteral("// PLEASE DO NOT TRY TO MODIFY THIS FILE DIRECTLY.\r\n"
                          "// INSTEAD PLEASE USE THE ABILITY TO DO SO IN THE\r\n"
                          "// PROGRAM. THANK YOU.\r\n"
                          " \r\n");
}

void Load_Channels(QListWidget* lstChannels, const QString& path, Dialogs& dialogs,
                   const std::function<void()>& processEvents) {
    if (!checkListFile(path, dialogs))
        return;
    for (const QString& field : readListFields(readText(path))) {
        if (field.startsWith(QLatin1Char('#')))
            lstChannels->addItem(field);
        runEvents(processEvents);
    }
}

void Save_Channels(const QListWidget* lstChannels, const QString& path) {
    QString text = listFileHeader();
    for (int i = 0; i < lstChannels->count(); ++i)
        text += lstChannels->item(i)->text() + kCrLf;
    ini::writeFileText(path, text);
}

void Load_IrcServers(QComboBox* cmbConnectServer, const QString& path, Dialogs& dialogs,
                     const std::function<void()>& processEvents) {
    if (!checkListFile(path, dialogs))
        return;
    // Adding to a box without a selection must not select its first entry: which server is
    // chosen is the stored position's business.
    const int selected = cmbConnectServer->currentIndex();
    for (const QString& field : readListFields(readText(path))) {
        ServerEntry e;
        if (!field.startsWith(QLatin1Char('/')) && parseServerField(field, &e))
            cmbConnectServer->addItem(e.host, e.port);
        runEvents(processEvents);
    }
    cmbConnectServer->setCurrentIndex(selected);
}

void Save_IrcServers(const QComboBox* cmbConnectServer, const QString& path) {
    QString text = listFileHeader();
    for (int i = 0; i < cmbConnectServer->count(); ++i)
        text += cmbConnectServer->itemText(i) + QLatin1Char(':') +
                QString::number(cmbConnectServer->itemData(i).toInt()) + kCrLf;
    ini::writeFileText(path, text);
}

} // namespace parvel
