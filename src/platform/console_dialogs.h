#pragma once

#include "platform/dialogs.h"

namespace parvel {

// For runs without anyone at the screen (PARVEL_DIALOGS=stderr): every question is written to
// standard error as one line and answered as a user who cancels.
class ConsoleDialogs : public ScriptedDialogs {
public:
    void message(const QString& text, const QString& title, Icon icon) override;
    bool yesNo(const QString& text, const QString& title, Icon icon, bool defaultYes) override;
};

} // namespace parvel
