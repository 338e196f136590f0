#pragma once

#include "platform/string_list_model.h"

namespace parvel {

// The server handles (cmbServers): without the leading "!", in alphabetical order without
// regard to case. The scan adds cleaned handles; by hand a handle is stored as typed. Never
// saved.
class ServerHandleList : public StringListModel {
    Q_OBJECT
public:
    using StringListModel::StringListModel;

    // Exact, case-sensitive.
    bool contains(const QString& handle) const;
    // Inserts at its sorted place, after entries that compare equal.
    void add(const QString& handle);
    void clear();

    enum class TypedOutcome { Nothing, Duplicate, Added };
    // What the Add button does with the edit field's text: blank does nothing; a leading "!"
    // is dropped; an entry equal to it apart from blanks is a duplicate.
    TypedOutcome addTyped(const QString& typed);
};

} // namespace parvel
