#include "platform/ui/typed_box.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace parvel {

namespace {

// Whether the style shows an editable box's list as a pop-up menu rather than a list.
bool listIsMenu(QComboBox* box) {
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = true;
    return box->style()->styleHint(QStyle::SH_ComboBox_Popup, &option, box) != 0;
}

} // namespace

void makeTypedBox(QComboBox* box) {
    if (!box->isEditable()) {
        // setEditable() builds the drop-down at once, to set its scroll bar; a line edit of our
        // own leaves it to be built when it is first opened, with the same scroll bar, unless
        // the style makes the list a menu, whose scroll bar only setEditable() sets.
        if (listIsMenu(box)) {
            box->setEditable(true);
        } else {
            auto* edit = new QLineEdit(box);
            edit->setPalette(box->palette());
            box->setLineEdit(edit); // makes a new completer
        }
    }
    box->setInsertPolicy(QComboBox::NoInsert);
    // Without a completer the box also matches its list case-sensitively and exactly, so
    // leaving it with "bob" typed beside a listed "Bob" keeps "bob".
    box->setCompleter(nullptr);
}

} // namespace parvel
