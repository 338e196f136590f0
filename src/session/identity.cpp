/*
 * Keeps the connection texts and the chosen server row, storing a new value before emitting
 * changed(), so a listener reads it at once.
 */
#include "session/identity.h"

namespace parvel {

const QString& Identity::text(Field field) const {
    static const QString none;
    return field == Field::ServerEntry ? none : texts_[size_t(field)];
}

void Identity::setText(Field field, const QString& text) {
    // No slot in texts_ belongs to ServerEntry; indexing with it would run past the end.
    if (field == Field::ServerEntry)
        return;
    QString& held = texts_[size_t(field)];
    if (held == text)
        return;
    held = text;
    Q_EMIT changed(field);
}

void Identity::setServerRow(int row) {
    if (row < 0)
        row = -1;
    if (serverRow_ == row)
        return;
    serverRow_ = row;
    Q_EMIT changed(Field::ServerEntry);
}

} // namespace parvel
