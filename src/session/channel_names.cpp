#include "session/channel_names.h"

#include <algorithm>
#include <iterator>

namespace parvel {

namespace {

QString withoutBlanks(const QString& s) {
    return QString(s).remove(QLatin1Char(' '));
}

bool sortsBefore(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

} // namespace

const QStringList& ChannelNames::defaultChannels() {
    static const QStringList names{
        "#amxmails", "#cerver",      "#cerver2",   "#cerver3", "#eon",    "#exmails",
        "#impmails", "#legionmails", "#livemails", "#mails",   "#mails2", "#mails3",
        "#mp3mails", "#ragemails",   "#slnmails",  "#ups-mp3", "#upss"};
    return names;
}

ChannelNames::AddOutcome ChannelNames::addAnswer(const QString& answer, QString* name) {
    const QString compact = withoutBlanks(answer);
    if (compact.isEmpty())
        return AddOutcome::Nothing;
    // The first character of the answer as typed decides, so " #a" gets a second "#".
    const bool hash = answer.startsWith(QLatin1Char('#'));
    if (compact.size() < (hash ? 3 : 2))
        return AddOutcome::TooShort;
    const QString room = (hash ? QString() : QStringLiteral("#")) + compact.toLower();
    if (containsRoom(room))
        return AddOutcome::Duplicate;
    insertSorted(room);
    if (name)
        *name = room;
    return AddOutcome::Added;
}

bool ChannelNames::containsRoom(const QString& name) const {
    for (const QString& entry : entries())
        if (withoutBlanks(entry).toLower() == name)
            return true;
    return false;
}

void ChannelNames::insertSorted(const QString& name) {
    int row = 0;
    while (row < size() && QString::compare(at(row), name, Qt::CaseInsensitive) <= 0)
        ++row;
    insertAt(row, name);
}

void ChannelNames::addLoaded(const QStringList& names) {
    // The same order as putting each name in its place, after the entries equal to it, but in
    // one sort and one merge: placing them one by one walks the list once per name.
    if (names.isEmpty())
        return;
    QStringList sorted = names;
    std::stable_sort(sorted.begin(), sorted.end(), sortsBefore);
    QStringList merged;
    merged.reserve(size() + sorted.size());
    std::merge(entries().cbegin(), entries().cend(), sorted.cbegin(), sorted.cend(),
               std::back_inserter(merged), sortsBefore);
    replaceAll(merged);
}

void ChannelNames::resetToDefaults() {
    replaceAll(defaultChannels());
}

} // namespace parvel
