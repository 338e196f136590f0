#pragma once

#include "lists/server_list_model.h"

#include <QString>

namespace parvel::test {

// The list's check marks, one character a row: 'x' checked, '.' not.
inline QString marksOf(const ServerListModel& list) {
    QString out;
    for (int i = 0; i < list.size(); ++i)
        out += list.isChecked(i) ? QLatin1Char('x') : QLatin1Char('.');
    return out;
}

} // namespace parvel::test
