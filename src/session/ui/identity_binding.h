#pragma once

#include "session/identity.h"

#include <QObject>

class QComboBox;
class QLineEdit;

namespace parvel {

// Keeps the Connect page's boxes and the identity in step both ways: what the user types or
// picks becomes its field, and a field set by the program (the port of the chosen server, a
// server taken back out of the list) shows in its box. Nothing reads the boxes themselves.
class IdentityBinding : public QObject {
    Q_OBJECT
public:
    explicit IdentityBinding(Identity& identity, QObject* parent = nullptr);

    void bind(QLineEdit* box, Identity::Field field);
    // The server list's box: its chosen row is the ServerEntry field.
    void bindServers(QComboBox* box);

private:
    void show(Identity::Field field);

    Identity& identity_;
    QLineEdit* edits_[Identity::kTextCount] = {};
    QComboBox* servers_ = nullptr;
};

} // namespace parvel
