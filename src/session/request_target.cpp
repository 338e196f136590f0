/*
 * Holds one text per field and emits changed() after storing a different one.
 */
#include "session/request_target.h"

namespace parvel {

void RequestTarget::setText(Field field, const QString& text) {
    QString& held = texts_[size_t(field)];
    if (held == text)
        return;
    held = text;
    Q_EMIT changed(field);
}

} // namespace parvel
