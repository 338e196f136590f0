#pragma once

#include <QObject>
#include <QString>

class QAbstractButton;
class QComboBox;

namespace parvel {

class Dialogs;
class ServerHandleList;

// cmbServers over the handles list: the Add and Remove buttons, and the edit field, which is
// the handle the command menu addresses. A handle found or added keeps what the field shows,
// or becomes its text when it shows none; emptying the list empties the field too.
class ServerHandles : public QObject {
    Q_OBJECT
public:
    ServerHandles(QComboBox* cmbServers, ServerHandleList& handles, Dialogs& dialogs,
                  QObject* parent = nullptr);

    static inline const QString kDuplicate =
        QStringLiteral("That server already exists in the list.");

    // cmdInfoAdd / cmdInfoRemove.
    void Add_Typed();
    void Remove_Selected();
    // Wires cmdInfoAdd and cmdInfoRemove to the two above.
    void connectButtons(QAbstractButton* cmdInfoAdd, QAbstractButton* cmdInfoRemove);

private:
    void rememberEditField();
    void restoreEditField();

    QComboBox* cmb_;
    ServerHandleList& handles_;
    Dialogs& dialogs_;
    QString shown_;
    bool noChoice_ = true;
};

} // namespace parvel
