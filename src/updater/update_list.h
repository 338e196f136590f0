#pragma once

#include <QString>

namespace parvel {

// The update list as the server gives it: an INI file whose values are kept as they stand,
// because the signature covers them in that exact form.
struct UpdateList {
    QString major;
    QString minor;
    QString revision;
    QString sha256;
    QString signature; // `full signature`: over everything above and below
    QString news;
    QString kb;
};

// Reads a downloaded list through the settings store's reader: the version numbers default to
// "0" and the size to "1"; digest, signature and news default to empty.
UpdateList readUpdateList(const QString& path);

// Version numbers that are not whole numbers count as 0.
int updateNumber(const QString& text);

// True when the list's version is newer than major.minor.revision: the first unequal part
// decides.
bool isNewerVersion(const UpdateList& list, int major, int minor, int revision);
// Against the running program's version.
bool isNewerThanRunning(const UpdateList& list);

// The text the list's full signature must cover.
QByteArray updateSignedText(const UpdateList& list);

// True only when the list carries a full signature by publicKey over its version, digest,
// size and news. A list without a digest or such a signature (one made for older builds
// only), or an empty key, never verifies.
bool isSignedUpdateList(const UpdateList& list, const QString& publicKey);

// 'Update to v0.6.16; 250kb; 00m:50s on a 56k modem': the numbers as the list gives them and
// the time at five kilobytes a second,
// past an hour with the hours before it ('2h:05m:10s').
QString updateOfferText(const UpdateList& list);

// What the progress bar and its label show after received bytes of announced (0 when the
// server gave no length). The bar stays within 0..100; without a usable length (none, zero or
// less than what came) the label shows only the bytes received.
struct TransferProgress {
    int percent = 0;
    QString text;
};
TransferProgress transferProgress(qint64 received, qint64 announced);

// The most a download may bring before it is cut off: twice the announced length, but never
// more than limit whatever is announced, so neither an endless stream nor a huge announced
// length can fill the disk.
qint64 transferCap(qint64 announced, qint64 limit);

// What the two fetches may take. The list is small: 64 KiB in 60 s. The executable: 200 MiB,
// in the time its listed size takes at 20 KB/s, and never less than 60 s.
struct FetchLimits {
    qint64 maxBytes = 0;
    int totalMs = 0;
};
FetchLimits listFetchLimits();
FetchLimits executableFetchLimits(const UpdateList& list);

} // namespace parvel
