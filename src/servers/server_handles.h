#pragma once

#include <QObject>
#include <QStringList>

class QAbstractButton;
class QComboBox;

namespace parvel {

class Dialogs;

// The handles list cmbServers: kept in alphabetical order without regard to case, filled by
// the scan and by hand. The edit field is the handle the command menu addresses.
class ServerHandles : public QObject {
    Q_OBJECT
public:
    ServerHandles(QComboBox* cmbServers, Dialogs& dialogs, QObject* parent = nullptr);

    static inline const QString kDuplicate =
        QStringLiteral("That server already exists in the list.");

    // Exact, case-sensitive.
    bool contains(const QString& handle) const;
    // Inserts at its sorted place; the edit field keeps what it showed.
    void add(const QString& handle);
    QStringList entries() const;
    void clear();

    // cmdInfoAdd / cmdInfoRemove.
    void Add_Typed();
    void Remove_Selected();
    // Wires cmdInfoAdd and cmdInfoRemove to the two above.
    void connectButtons(QAbstractButton* cmdInfoAdd, QAbstractButton* cmdInfoRemove);

    QComboBox* combo() const { return cmb_; }

private:
    QComboBox* cmb_;
    Dialogs& dialogs_;
};

} // namespace parvel
