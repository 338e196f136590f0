#pragma once

#include <QObject>
#include <QString>

class QAbstractButton;
class QComboBox;

namespace parvel {

class Dialogs;
class RequestTarget;
class ServerHandleList;

// cmbServers over the handles list: the Add and Remove buttons, and the edit field, bound to
// the handle the command menu addresses. A handle found or added keeps the handle addressed,
// or becomes it when there is none; emptying the list empties the handle too.
class ServerHandles : public QObject {
    Q_OBJECT
public:
    // cmbServers is bound to target's handle by whoever builds this.
    ServerHandles(QComboBox* cmbServers, ServerHandleList& handles, RequestTarget& target,
                  Dialogs& dialogs, QObject* parent = nullptr);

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
    void clearHandle();

    QComboBox* cmb_;
    ServerHandleList& handles_;
    RequestTarget& target_;
    Dialogs& dialogs_;
    QString shown_;
    bool noChoice_ = true;
};

} // namespace parvel
