#pragma once

#include "session/request_target.h"

#include <QObject>

#include <functional>
#include <vector>

class QComboBox;
class QLineEdit;

namespace parvel {

// Keeps boxes and the request target in step both ways: what the user types or picks in a box
// becomes its field, and a field set by the program (a list file's handle line, a handle the
// scan found, the screen name at start) shows in its box. Nothing reads the boxes themselves.
class RequestTargetBinding : public QObject {
    Q_OBJECT
public:
    explicit RequestTargetBinding(RequestTarget& target, QObject* parent = nullptr);

    // pickListed: a field set by the program picks the box's entry that equals it exactly, so
    // the box's Remove finds it chosen, as if the user had picked it.
    void bind(QComboBox* box, RequestTarget::Field field, bool pickListed = false);
    void bind(QLineEdit* box, RequestTarget::Field field);

private:
    struct Bound {
        RequestTarget::Field field;
        QComboBox* combo = nullptr;
        QLineEdit* edit = nullptr;
        bool pickListed = false;
    };
    std::function<void(const QString&)> edited(RequestTarget::Field field);
    void track(const Bound& bound);
    void show(RequestTarget::Field field);
    static void show(const Bound& bound, const QString& text);

    RequestTarget& target_;
    std::vector<Bound> bound_;
};

} // namespace parvel
