#include "lists/list_data.h"

#include "lists/list_text.h"

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <limits>

namespace parvel {

namespace {

constexpr qsizetype kArenaLimit = std::numeric_limits<quint32>::max();

QByteArrayView slice(const std::string& arena, const std::vector<quint32>& starts, qsizetype row) {
    const quint32 b = starts[size_t(row)];
    return QByteArrayView(arena.data() + b, starts[size_t(row) + 1] - b);
}

} // namespace

ListData::ListData() {
    mail_start_.push_back(0);
    title_start_.push_back(0);
}

bool ListData::append(QByteArrayView mail, QByteArrayView title) {
    return append(mail, title, list_text::isAscii(title));
}

bool ListData::append(QByteArrayView mail, QByteArrayView title, bool titleIsAscii) {
    if (qsizetype(mails_.size()) + mail.size() > kArenaLimit ||
        qsizetype(titles_.size()) + title.size() > kArenaLimit)
        return false;
    if (lower_size_ + 3 * title.size() > kArenaLimit) {
        // Only now does the room the lower case takes matter: counted exactly from here on.
        if (!lower_size_exact_) {
            lower_size_ = exactLowerSize();
            lower_size_exact_ = true;
        }
        if (lower_size_ + 3 * title.size() > kArenaLimit)
            return false;
    }
    lower_size_ += lowerSizeOf(title, titleIsAscii);
    reachAhead(mail.size(), title.size());
    mails_.append(mail.data(), size_t(mail.size()));
    mail_start_.push_back(quint32(mails_.size()));
    titles_.append(title.data(), size_t(title.size()));
    title_start_.push_back(quint32(titles_.size()));
    all_ascii_ = all_ascii_ && titleIsAscii;
    return true;
}

// A lower-cased title takes at most three times its bytes; telling the exact size means
// lower-casing it, which costs far more than keeping the title.
qsizetype ListData::lowerSizeOf(QByteArrayView title, bool titleIsAscii) const {
    if (titleIsAscii)
        return title.size();
    return lower_size_exact_ ? list_text::toLower(title).size() : 3 * title.size();
}

qsizetype ListData::exactLowerSize() const {
    qsizetype bytes = 0;
    for (qsizetype row = 0; row < size(); ++row) {
        const QByteArrayView t = title(row);
        bytes += list_text::isAscii(t) ? t.size() : list_text::toLower(t).size();
    }
    return bytes;
}

void ListData::makeLower() const {
    if (lower_rows_ == size())
        return;
    if (all_ascii_) {
        lower_.resize(titles_.size());
        const qsizetype from = title_start_[size_t(lower_rows_)];
        list_text::appendLowerAscii(
            QByteArrayView(titles_.data() + from, qsizetype(titles_.size()) - from),
            lower_.data() + from);
        lower_rows_ = size();
        return;
    }
    for (; lower_rows_ < size(); ++lower_rows_) {
        const QByteArrayView t = title(lower_rows_);
        if (list_text::isAscii(t)) {
            const size_t at = lower_.size();
            lower_.resize(at + size_t(t.size()));
            list_text::appendLowerAscii(t, lower_.data() + at);
        } else {
            const QByteArray lower = list_text::toLower(t);
            if (lower_start_.empty() && lower.size() != t.size())
                lower_start_.assign(title_start_.begin(), title_start_.begin() + lower_rows_ + 1);
            lower_.append(lower.constData(), size_t(lower.size()));
        }
        if (!lower_start_.empty())
            lower_start_.push_back(quint32(lower_.size()));
    }
}

void ListData::keepOnly(const std::vector<bool>& keep) {
    const qsizetype rows = size();
    qsizetype kept = 0;
    qsizetype mailAt = 0;
    qsizetype titleAt = 0;
    // Kept rows move down a run of neighbours at a time. A row's end is read before a start is
    // written over it.
    bool inRun = false;
    quint32 runMail = 0;
    quint32 runTitle = 0;
    quint32 mailBegin = mail_start_[0];
    quint32 titleBegin = title_start_[0];
    const auto endRun = [&] {
        if (!inRun)
            return;
        inRun = false;
        const qsizetype mailSize = mailBegin - runMail;
        const qsizetype titleSize = titleBegin - runTitle;
        if (mailAt != runMail)
            std::memmove(mails_.data() + mailAt, mails_.data() + runMail, size_t(mailSize));
        if (titleAt != runTitle)
            std::memmove(titles_.data() + titleAt, titles_.data() + runTitle, size_t(titleSize));
        mailAt += mailSize;
        titleAt += titleSize;
    };
    for (qsizetype row = 0; row < rows; ++row) {
        const quint32 mailEnd = mail_start_[size_t(row) + 1];
        const quint32 titleEnd = title_start_[size_t(row) + 1];
        if (keep[size_t(row)]) {
            if (!inRun) {
                inRun = true;
                runMail = mailBegin;
                runTitle = titleBegin;
            }
            ++kept;
            mail_start_[size_t(kept)] = quint32(mailAt + (mailEnd - runMail));
            title_start_[size_t(kept)] = quint32(titleAt + (titleEnd - runTitle));
        } else {
            endRun();
        }
        mailBegin = mailEnd;
        titleBegin = titleEnd;
    }
    endRun();
    mails_.resize(size_t(mailAt));
    titles_.resize(size_t(titleAt));
    mail_start_.resize(size_t(kept) + 1);
    title_start_.resize(size_t(kept) + 1);
    if (!all_ascii_) {
        all_ascii_ = true;
        lower_size_ = 0;
        for (qsizetype row = 0; row < kept; ++row) {
            const QByteArrayView t = title(row);
            const bool ascii = list_text::isAscii(t);
            all_ascii_ = all_ascii_ && ascii;
            lower_size_ += lowerSizeOf(t, ascii);
        }
    } else {
        lower_size_ = titleAt;
    }
    // The lower-cased titles are made again when a search needs them.
    lower_.clear();
    lower_start_.clear();
    lower_rows_ = 0;
    releaseUnused();
}

void ListData::releaseUnused() {
    constexpr qsizetype kStart = sizeof(quint32);
    const auto release = [](void* data, qsizetype capacity, qsizetype used) {
        releasePages(static_cast<char*>(data) + used, capacity - used);
    };
    release(mails_.data(), qsizetype(mails_.capacity()), qsizetype(mails_.size()));
    release(titles_.data(), qsizetype(titles_.capacity()), qsizetype(titles_.size()));
    release(lower_.data(), qsizetype(lower_.capacity()), 0);
    release(mail_start_.data(), qsizetype(mail_start_.capacity()) * kStart,
            qsizetype(mail_start_.size()) * kStart);
    release(title_start_.data(), qsizetype(title_start_.capacity()) * kStart,
            qsizetype(title_start_.size()) * kStart);
    // The pages given back are no longer ready for writing.
    ahead_ = {};
}

QByteArrayView ListData::lowerArena() const {
    makeLower();
    return {lower_.data(), qsizetype(lower_.size())};
}

void ListData::reserveForFile(qsizetype bytes) {
    // Only pages that get written count against memory, so reserving generously is cheap.
    const qsizetype capped = qMin(bytes, kArenaLimit);
    reserve(capped / 16 + 16, capped / 4, capped);
}

void ListData::reserve(qsizetype rows, qsizetype mailBytes, qsizetype titleBytes) {
    titles_.reserve(size_t(qMin(titleBytes, kArenaLimit)));
    mails_.reserve(size_t(qMin(mailBytes, kArenaLimit)));
    mail_start_.reserve(size_t(rows) + 1);
    title_start_.reserve(size_t(rows) + 1);
}

// Filling a list of millions otherwise spends much of its time in page faults, one per 4 KiB
// written.
void ListData::reachAhead(qsizetype mail, qsizetype title) {
    constexpr qsizetype kStart = sizeof(quint32);
    ahead_[0].reach(titles_.data(), qsizetype(titles_.capacity()), qsizetype(titles_.size()),
                    title);
    ahead_[1].reach(mails_.data(), qsizetype(mails_.capacity()), qsizetype(mails_.size()), mail);
    ahead_[2].reach(mail_start_.data(), qsizetype(mail_start_.capacity()) * kStart,
                    qsizetype(mail_start_.size()) * kStart, kStart);
    ahead_[3].reach(title_start_.data(), qsizetype(title_start_.capacity()) * kStart,
                    qsizetype(title_start_.size()) * kStart, kStart);
}

QByteArrayView ListData::mail(qsizetype row) const {
    return slice(mails_, mail_start_, row);
}

QByteArrayView ListData::title(qsizetype row) const {
    return slice(titles_, title_start_, row);
}

QByteArrayView ListData::lowerTitle(qsizetype row) const {
    makeLower();
    return slice(lower_, lowerStarts(), row);
}

qsizetype ListData::rowAtLowerOffset(qsizetype offset, qsizetype low, qsizetype high) const {
    // The first row whose end lies past the offset; empty titles share an offset with the next.
    const std::vector<quint32>& starts = lowerStarts();
    const auto it =
        std::upper_bound(starts.begin() + low + 1, starts.begin() + high + 2, quint32(offset));
    return qsizetype(it - starts.begin()) - 1;
}

} // namespace parvel
