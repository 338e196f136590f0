/*
 * Carries text between input boxes and the fields of one RequestTarget. An edit in a box goes
 * through the function from edited() into the target, and the target's changed signal goes through
 * show() into the boxes bound to that field, so several boxes can share one. The boxes are kept as
 * plain pointers and are not dropped from the list, so they must live as long as the target can
 * still report changes.
 */
#include "app/request_target_binding.h"

#include <QComboBox>
#include <QLineEdit>

namespace parvel {

RequestTargetBinding::RequestTargetBinding(RequestTarget& target, QObject* parent)
    : QObject(parent), target_(target) {
    connect(&target_, &RequestTarget::changed, this,
            qOverload<RequestTarget::Field>(&RequestTargetBinding::show));
}

void RequestTargetBinding::bind(QComboBox* box, RequestTarget::Field field, bool pickListed) {
    if (!box)
        return;
    connect(box, &QComboBox::editTextChanged, this, edited(field));
    track({field, box, nullptr, pickListed});
}

void RequestTargetBinding::bind(QLineEdit* box, RequestTarget::Field field) {
    if (!box)
        return;
    connect(box, &QLineEdit::textChanged, this, edited(field));
    track({field, nullptr, box, false});
}

std::function<void(const QString&)> RequestTargetBinding::edited(RequestTarget::Field field) {
    return [this, field](const QString& text) { target_.setText(field, text); };
}

// The target wins over the box at binding: text already in the box is replaced, even by an empty
// field.
void RequestTargetBinding::track(const Bound& bound) {
    bound_.push_back(bound);
    // A field set before its box was bound shows.
    show(bound, target_.text(bound.field));
}

void RequestTargetBinding::show(RequestTarget::Field field) {
    for (const Bound& b : bound_)
        if (b.field == field)
            show(b, target_.text(field));
}

void RequestTargetBinding::show(const Bound& b, const QString& text) {
    if (b.edit) {
        // Setting equal text would still move the cursor to the end while the user types in the
        // middle.
        if (b.edit->text() != text)
            b.edit->setText(text);
        return;
    }
    if (b.combo->currentText() == text)
        return;
    if (b.pickListed) {
        const int i = b.combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (i >= 0) {
            b.combo->setCurrentIndex(i);
            return;
        }
    }
    b.combo->setEditText(text);
}

} // namespace parvel
