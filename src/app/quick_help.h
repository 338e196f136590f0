#pragma once

#include <QString>
#include <QStringList>

namespace parvel {

// The Options tab's quick help of a control, found by its object name: the group (when it has
// one) and a line break, the title, two line breaks and the text. Empty for other names.
QString quickHelpFor(const QString& control);

// The menu column and its entries empty the quick-help box.
bool clearsQuickHelp(const QString& control);

// Every key of the program, place by place, for the Help tab's panel.
QString keysQuickHelp();
// The keys that text names, each as written there ("Ctrl+Tab").
QStringList quickHelpKeys();

} // namespace parvel
