#pragma once

#include "platform/string_list_model.h"

namespace parvel {

// The user's screen names (the options page list, copied into the screen-name boxes): in the
// order they were added, as typed, at most kMaxNames. Stored in sns.ini, section
// "screen names": key count, then name0 to name<count - 1>.
class ScreenNameList : public StringListModel {
    Q_OBJECT
public:
    static constexpr int kMaxNames = 256;

    using StringListModel::StringListModel;

    enum class AddOutcome { Blank, Listed, Full, Added };
    // The typed name is lower-cased before it is compared with the entries, the entries are
    // not: "Bob" is not added beside "bob", but is beside "Bob".
    AddOutcome addTyped(const QString& typed);

    // Appends the names stored in the text of an sns.ini (nothing when count is not positive;
    // a missing name below count is an empty entry).
    void load(const QString& snsText);
    // The text of an sns.ini with count and every name set, and everything else it held kept
    // (names at count and above may be left from earlier saves).
    QString storedInto(const QString& snsText) const;
};

} // namespace parvel
