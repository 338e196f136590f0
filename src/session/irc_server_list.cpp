#include "session/irc_server_list.h"

#include "platform/shown_text.h"
#include "platform/string_list_model.h"
#include "session/text_rules.h"

namespace parvel {

QString portText(qint32 port, bool tls) {
    return (tls ? QStringLiteral("+") : QString()) + QString::number(port);
}

QString withoutTlsSign(const QString& text, bool* tls) {
    QString number = text.trimmed();
    *tls = number.startsWith(QLatin1Char('+'));
    if (!*tls)
        return number;
    number.remove(0, 1);
    // The number must not carry a sign of its own after the plus.
    if (number.startsWith(QLatin1Char('+')) || number.startsWith(QLatin1Char('-')))
        return QString();
    return number;
}

bool readPortText(const QString& text, qint32* port, bool* tls) {
    const QString number = withoutTlsSign(text, tls);
    if (number.isNull() || !isNumeric(number))
        return false;
    *port = toWholeNumber(number);
    return true;
}

int IrcServerList::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : size();
}

QVariant IrcServerList::data(const QModelIndex& index, int role) const {
    // A box with nothing chosen asks for the text of no row.
    if (!index.isValid() || index.parent().isValid() || index.row() >= size())
        return {};
    const ServerEntry& e = rows_.at(index.row());
    if (role == Qt::DisplayRole)
        return shownOnOneLine(e.host);
    if (role == Qt::EditRole)
        return e.host;
    if (role == PortRole)
        return e.port;
    return {};
}

Qt::ItemFlags IrcServerList::flags(const QModelIndex& index) const {
    return StringListModel::shownOnlyFlags(index);
}

IrcServerList::AddOutcome IrcServerList::addAnswer(const QString& answer) {
    // A cancelled or empty answer has no colon either.
    if (!answer.contains(QLatin1Char(':')))
        return AddOutcome::NoPort;
    const QStringList parts = answer.split(QLatin1Char(':'));
    if (isBlank(parts[0]))
        return AddOutcome::NoServer;
    if (isBlank(parts[1]))
        return AddOutcome::NoPort;
    qint32 port = 0;
    bool tls = false;
    if (!readPortText(parts[1], &port, &tls))
        return AddOutcome::PortNotNumeric;
    append(ServerEntry{parts[0].toLower(), port, tls, {}});
    return AddOutcome::Added;
}

void IrcServerList::append(const ServerEntry& entry) {
    append(QList<ServerEntry>{entry});
}

void IrcServerList::append(const QList<ServerEntry>& entries) {
    if (entries.isEmpty())
        return;
    beginInsertRows({}, size(), size() + int(entries.size()) - 1);
    rows_.append(entries);
    endInsertRows();
}

bool IrcServerList::removeAt(int row) {
    if (row < 0 || row >= size())
        return false;
    beginRemoveRows({}, row, row);
    rows_.removeAt(row);
    endRemoveRows();
    return true;
}

void IrcServerList::setPort(int row, qint32 port, bool tls) {
    if (row < 0 || row >= size() || (rows_[row].port == port && rows_[row].tls == tls))
        return;
    rows_[row].port = port;
    rows_[row].tls = tls;
    const QModelIndex i = index(row);
    Q_EMIT dataChanged(i, i, {PortRole});
}

void IrcServerList::setFingerprint(int row, const QByteArray& fingerprint) {
    if (row >= 0 && row < size())
        rows_[row].fingerprint = fingerprint;
}

void IrcServerList::setAccount(int row, const Account& account) {
    if (row >= 0 && row < size())
        rows_[row].account = account;
}

int IrcServerList::indexOf(const QString& host, qint32 port, bool tls) const {
    for (int i = 0; i < size(); ++i)
        if (rows_[i].host.compare(host, Qt::CaseInsensitive) == 0 && rows_[i].port == port &&
            rows_[i].tls == tls)
            return i;
    return -1;
}

} // namespace parvel
