#pragma once

#include "session/account.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>

namespace parvel {

struct ServerEntry {
    QString host;
    qint32 port = 0;
    bool tls = false;         // written "+port": the usual IRC sign of a TLS port
    QByteArray fingerprint{}; // SHA-256 of a certificate the user accepted for it, or empty
    Account account{};        // the account it logs in to; no name for none
    bool operator==(const ServerEntry&) const = default;
};

// A port as the port box and irc_servers.txt write it: "6667", or "+6697" for TLS.
QString portText(qint32 port, bool tls);
// The number of such a text, trimmed and without the plus; *tls tells whether there was one.
// A null text for a plus followed by another sign ("++6697", "+-1"), which is no port.
QString withoutTlsSign(const QString& text, bool* tls);
// Reads such a text (blanks around it allowed, any number the box accepts); false when the
// part after an optional "+" is not numeric.
bool readPortText(const QString& text, qint32* port, bool* tls);

// The IRC servers of the Connect page, in the order they were added. A row shows its host;
// its port is the row's Qt::UserRole data, which is what a combo box's item data reads.
class IrcServerList : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int PortRole = Qt::UserRole;

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const QList<ServerEntry>& entries() const { return rows_; }
    int size() const { return int(rows_.size()); }
    // The entry of a row; an empty one for a row that does not exist.
    ServerEntry at(int row) const { return rows_.value(row); }

    enum class AddOutcome { NoPort, NoServer, PortNotNumeric, Added };
    // The answer of the Add prompt, "host:port" or "host:+port" for TLS: the host is stored in
    // lower case (inner blanks kept), fields after a second ":" are ignored, duplicates are
    // allowed.
    AddOutcome addAnswer(const QString& answer);

    void append(const ServerEntry& entry);
    // Entries read from irc_servers.txt, in file order, in one step.
    void append(const QList<ServerEntry>& entries);
    bool removeAt(int row);
    void setPort(int row, qint32 port, bool tls);
    // The certificate fingerprint accepted for a row; empty forgets it.
    void setFingerprint(int row, const QByteArray& fingerprint);
    // The account a row logs in to.
    void setAccount(int row, const Account& account);
    // The first row with this host (any case), port and kind of link, or -1.
    int indexOf(const QString& host, qint32 port, bool tls = false) const;

private:
    QList<ServerEntry> rows_;
};

} // namespace parvel
