#pragma once

#include "platform/string_list_model.h"

namespace parvel {

// The rooms of the channel list: names in lower case beginning with "#", kept in alphabetical
// order without regard to case as rooms are added.
class ChannelNames : public StringListModel {
    Q_OBJECT
public:
    using StringListModel::StringListModel;

    static const QStringList& defaultChannels();

    enum class AddOutcome {
        Nothing,   // blank or cancelled answer
        TooShort,  // fewer than two characters besides a leading "#"
        Duplicate, // the room is listed already
        Added,
    };
    // The answer of the Add prompt, as typed: blanks removed, lower-cased, "#" put in front
    // when its first character is not one. *name gets the room's name when it is added.
    AddOutcome addAnswer(const QString& answer, QString* name = nullptr);

    // True when an entry, without blanks and lower-cased, is name.
    bool containsRoom(const QString& name) const;
    // Inserts name at its sorted place (after entries that compare equal).
    void insertSorted(const QString& name);
    // Names read from channels.txt, each sorted into place as insertSorted would put it (file
    // order among names that compare equal), the list changing in one step.
    void addLoaded(const QStringList& names);
    void resetToDefaults();
};

} // namespace parvel
