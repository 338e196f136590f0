#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace parvel {

// The people in the current room, kept sorted without regard to case, with the caption of
// its header. The caption is rewritten only by the three updates, not when the list is
// emptied on leaving a room.
class WhoList : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const QStringList& entries() const { return entries_; }
    const QString& caption() const { return caption_; }

    void Add_Who(const QString& nick);
    void Remove_Who(const QString& nick);
    // A names reply: when namesDone the list starts afresh; the names are words 5 on.
    void Add_Names(const QString& line, bool namesDone);
    void clear();

    // An entry stands for nick when it equals it ignoring case, or is one mode sign followed
    // by it.
    static bool matches(const QString& entry, const QString& nick);

Q_SIGNALS:
    void changed();

private:
    void insertSorted(const QString& nick);
    void updateCaption();

    QStringList entries_;
    QString caption_ = QStringLiteral("Who's Here (0)");
};

} // namespace parvel
