#pragma once

#include <QString>

namespace parvel {

// The Options tab's quick help of a control, found by its object name: the group (when it has
// one) and a line break, the title, two line breaks and the text. Empty for other names.
QString quickHelpFor(const QString& control);

// The menu column and its entries empty the quick-help box.
bool clearsQuickHelp(const QString& control);

} // namespace parvel
