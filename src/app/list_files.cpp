#include "app/list_files.h"

#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "platform/program_name.h"
#include "platform/settings.h"
#include "platform/write_failure.h"
#include "session/certificate_check.h"
#include "session/channel_names.h"

#include <QUrl>

namespace parvel {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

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

bool writeListFile(const QString& path, const QString& lines, Dialogs& dialogs) {
    if (ini::writeFileText(path, listFileHeader() + lines))
        return true;
    reportWriteFailure(dialogs, path);
    return false;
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
    bool tls = false;
    bool ok = false;
    const qint32 port = withoutTlsSign(parts[1], &tls).toInt(&ok);
    if (!ok)
        return false;
    entry->host = parts[0];
    entry->port = port;
    entry->tls = tls;
    return true;
}

namespace {

// An accepted certificate is written as its own field after its server's, so a reader
// that knows nothing of it skips the field (it holds no colon) and keeps the server.
const QString kFingerprintField = QStringLiteral("sha256=");

// An entry's account goes the same way, one field per value after the fingerprint's place;
// each value is percent-encoded, so no comma, colon or quote of a name or a path can end the
// field or make it look like a server.
const QString kAccountField = QStringLiteral("account=");
const QString kMethodField = QStringLiteral("login=");
const QString kCertificateField = QStringLiteral("cert=");
const QString kKeyField = QStringLiteral("key=");
const QString kServicesField = QStringLiteral("services=");
const QString kFailureField = QStringLiteral("onfail=");

QString encoded(const QString& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString decoded(const QString& field, const QString& name) {
    return QUrl::fromPercentEncoding(field.mid(name.size()).trimmed().toLatin1());
}

QString methodText(Account::Method m) {
    switch (m) {
    case Account::Method::SaslExternal:
        return QStringLiteral("external");
    case Account::Method::NickServ:
        return QStringLiteral("nickserv");
    case Account::Method::SaslPlain:
        break;
    }
    return QStringLiteral("plain");
}

// Reads one account field into account; false when the field is none of them.
bool readAccountField(const QString& field, Account* account) {
    if (field.startsWith(kAccountField)) {
        account->name = decoded(field, kAccountField);
    } else if (field.startsWith(kMethodField)) {
        const QString m = decoded(field, kMethodField).toLower();
        account->method = m == QLatin1String("external")   ? Account::Method::SaslExternal
                          : m == QLatin1String("nickserv") ? Account::Method::NickServ
                                                           : Account::Method::SaslPlain;
    } else if (field.startsWith(kCertificateField)) {
        account->certificateFile = decoded(field, kCertificateField);
    } else if (field.startsWith(kKeyField)) {
        account->keyFile = decoded(field, kKeyField);
    } else if (field.startsWith(kServicesField)) {
        const QString nick = decoded(field, kServicesField).trimmed();
        if (!nick.isEmpty() && !nick.contains(QLatin1Char(' ')))
            account->servicesNick = nick;
    } else if (field.startsWith(kFailureField)) {
        account->quitOnFailure = decoded(field, kFailureField) == QLatin1String("quit");
    } else {
        return false;
    }
    return true;
}

QString accountFields(const Account& a) {
    if (!a.isSet())
        return QString();
    const QChar comma = QLatin1Char(',');
    QString fields =
        comma + kAccountField + encoded(a.name) + comma + kMethodField + methodText(a.method);
    if (!a.certificateFile.isEmpty())
        fields += comma + kCertificateField + encoded(a.certificateFile);
    if (!a.keyFile.isEmpty())
        fields += comma + kKeyField + encoded(a.keyFile);
    if (a.servicesNick != Account::defaultServicesNick())
        fields += comma + kServicesField + encoded(a.servicesNick);
    if (a.quitOnFailure)
        fields += comma + kFailureField + QStringLiteral("quit");
    return fields;
}

} // namespace

QString listFileHeader() {
    return QStringLiteral("// PLEASE DO NOT TRY TO MODIFY THIS FILE DIRECTLY.\r\n"
                          "// INSTEAD PLEASE USE THE ABILITY TO DO SO IN THE\r\n"
                          "// PROGRAM. THANK YOU.\r\n"
                          " \r\n");
}

void Load_Channels(ChannelNames& channels, const QString& path, Dialogs& dialogs) {
    if (!checkListFile(path, dialogs))
        return;
    QStringList rooms;
    for (const QString& field : readListFields(readText(path))) {
        if (field.startsWith(QLatin1Char('#')))
            rooms << field;
    }
    channels.addLoaded(rooms);
}

bool Save_Channels(const ChannelNames& channels, const QString& path, Dialogs& dialogs) {
    QString lines;
    for (const QString& room : channels.entries())
        lines += room + kCrLf;
    return writeListFile(path, lines, dialogs);
}

void Load_IrcServers(IrcServerList& servers, const QString& path, Dialogs& dialogs) {
    if (!checkListFile(path, dialogs))
        return;
    QList<ServerEntry> entries;
    for (const QString& field : readListFields(readText(path))) {
        ServerEntry e;
        if (field.startsWith(kFingerprintField)) {
            const QByteArray fingerprint = field.mid(kFingerprintField.size()).trimmed().toLatin1();
            if (!entries.isEmpty() && entries.last().tls && isFingerprint(fingerprint))
                entries.last().fingerprint = fingerprint.toLower();
        } else if (readAccountField(field,
                                    entries.isEmpty() ? &e.account : &entries.last().account)) {
            continue; // one before any server is read into nothing
        } else if (!field.startsWith(QLatin1Char('/')) && parseServerField(field, &e)) {
            entries << e;
        }
    }
    servers.append(entries);
}

bool Save_IrcServers(const IrcServerList& servers, const QString& path, Dialogs& dialogs) {
    QString lines;
    for (const ServerEntry& e : servers.entries())
        lines += e.host + QLatin1Char(':') + portText(e.port, e.tls) +
                 (e.tls && !e.fingerprint.isEmpty()
                      ? QLatin1Char(',') + kFingerprintField + QString::fromLatin1(e.fingerprint)
                      : QString()) +
                 accountFields(e.account) + kCrLf;
    return writeListFile(path, lines, dialogs);
}

} // namespace parvel
