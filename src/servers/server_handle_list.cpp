#include "servers/server_handle_list.h"

#include "session/text_rules.h"

namespace parvel {

namespace {

QString withoutBlanks(QString s) {
    s.remove(QLatin1Char(' '));
    return s;
}

} // namespace

bool ServerHandleList::contains(const QString& handle) const {
    return entries().contains(handle);
}

void ServerHandleList::add(const QString& handle) {
    int at = 0;
    while (at < size() && QString::compare(this->at(at), handle, Qt::CaseInsensitive) <= 0)
        ++at;
    insertAt(at, handle);
}

void ServerHandleList::clear() {
    replaceAll({});
}

ServerHandleList::TypedOutcome ServerHandleList::addTyped(const QString& typed) {
    if (isBlank(typed))
        return TypedOutcome::Nothing;
    // Compared as it would be stored, so "!name" cannot slip in a second "name".
    const QString entry = typed.startsWith(QLatin1Char('!')) ? typed.mid(1) : typed;
    const QString key = withoutBlanks(entry);
    for (const QString& listed : entries())
        if (withoutBlanks(listed) == key)
            return TypedOutcome::Duplicate;
    add(entry);
    return TypedOutcome::Added;
}

} // namespace parvel
