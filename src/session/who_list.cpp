#include "session/who_list.h"

#include <algorithm>

namespace parvel {

namespace {

bool lessNoCase(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

} // namespace

bool WhoList::matches(const QString& entry, const QString& nick)
{
    if (QString::compare(entry, nick, Qt::CaseInsensitive) == 0)
        return true;
    static const QString modeSigns = QStringLiteral("~&@%+");
    return entry.size() == nick.size() + 1 && modeSigns.contains(entry[0]) &&
           QString::compare(QStringView(entry).mid(1), nick, Qt::CaseInsensitive) == 0;
}

void WhoList::insertSorted(const QString& nick)
{
    const auto at = std::upper_bound(entries_.begin(), entries_.end(), nick, lessNoCase);
    entries_.insert(at, nick);
}

void WhoList::updateCaption()
{
    caption_ = QStringLiteral("Who's here (%1)").arg(entries_.size());
}

void WhoList::Add_Who(const QString& nick)
{
    insertSorted(nick);
    updateCaption();
    Q_EMIT changed();
}

void WhoList::Remove_Who(const QString& nick)
{
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [&](const QString& e) { return matches(e, nick); });
    if (it != entries_.end())
        entries_.erase(it);
    updateCaption();
    Q_EMIT changed();
}

void WhoList::Add_Names(const QString& line, bool namesDone)
{
    if (namesDone)
        entries_.clear();
    const QStringList words = line.split(QLatin1Char(' '));
    for (qsizetype i = 5; i < words.size(); ++i) {
        const QString name = i == 5 ? words[i].mid(1) : words[i];
        if (!name.isEmpty())
            insertSorted(name);
    }
    updateCaption();
    Q_EMIT changed();
}

void WhoList::clear()
{
    entries_.clear();
    Q_EMIT changed();
}

} // namespace parvel
