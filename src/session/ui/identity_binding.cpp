/*
 * Ties Qt's change signals to the setters of Identity, and Identity::changed back to show(). A
 * change made on either side therefore comes round to show(), which writes to a box only when it
 * differs from its field; this ends the circle. On binding, the content of the box wins over what
 * the field held.
 */
#include "session/ui/identity_binding.h"

#include <QComboBox>
#include <QLineEdit>

namespace parvel {

IdentityBinding::IdentityBinding(Identity& identity, QObject* parent)
    : QObject(parent), identity_(identity) {
    connect(&identity_, &Identity::changed, this, &IdentityBinding::show);
}

void IdentityBinding::bind(QLineEdit* box, Identity::Field field) {
    // ServerEntry is a row, not a text, and goes through bindServers instead.
    if (!box || field == Identity::Field::ServerEntry)
        return;
    edits_[size_t(field)] = box;
    connect(box, &QLineEdit::textChanged, this,
            [this, field](const QString& text) { identity_.setText(field, text); });
    // What the box held before it was bound is the field.
    identity_.setText(field, box->text());
}

void IdentityBinding::bindServers(QComboBox* box) {
    if (!box)
        return;
    servers_ = box;
    connect(box, &QComboBox::currentIndexChanged, this,
            [this](int row) { identity_.setServerRow(row); });
    identity_.setServerRow(box->currentIndex());
}

void IdentityBinding::show(Identity::Field field) {
    if (field == Identity::Field::ServerEntry) {
        if (servers_ && servers_->currentIndex() != identity_.serverRow())
            servers_->setCurrentIndex(identity_.serverRow());
        return;
    }
    QLineEdit* box = edits_[size_t(field)];
    if (box && box->text() != identity_.text(field))
        box->setText(identity_.text(field));
}

} // namespace parvel
