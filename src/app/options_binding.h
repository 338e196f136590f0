#pragma once

#include "session/options.h"

#include <QObject>

#include <utility>
#include <vector>

class QCheckBox;
class QFrame;

namespace parvel {

class Dialogs;
class OptionsPages;

// Keeps the option pages and the options value in step both ways: a user's change of a
// control sets its field, and a field set from the file (or anywhere) shows in its control,
// whose own reactions then run as for a click.
class OptionsBinding : public QObject {
    Q_OBJECT
public:
    OptionsBinding(OptionsPages& pages, Options& options, Dialogs& dialogs,
                   QObject* parent = nullptr);

    // What a colour click does: asks for a colour; on confirm sets and stores it.
    void pickSwatchColor(QFrame* swatch);

private:
    void bindFlags();
    void bindLists();
    void bindFonts();
    void showField(OptionField field);
    QFrame* swatchOf(OptionField field) const;

    OptionsPages& pages_;
    Options& options_;
    Dialogs& dialogs_;
    std::vector<std::pair<QCheckBox*, OptionField>> boxes_;
    std::vector<std::pair<QFrame*, OptionField>> swatches_;
};

} // namespace parvel
