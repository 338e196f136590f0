#include "platform/ui/typed_box.h"

#include <QComboBox>

namespace parvel {

void makeTypedBox(QComboBox* box) {
    box->setEditable(true); // makes the line edit, and with it a new completer
    box->setInsertPolicy(QComboBox::NoInsert);
    // Without a completer the box also matches its list case-sensitively and exactly, so
    // leaving it with "bob" typed beside a listed "Bob" keeps "bob".
    box->setCompleter(nullptr);
}

} // namespace parvel
