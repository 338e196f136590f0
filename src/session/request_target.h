#pragma once

#include <QObject>
#include <QString>

#include <array>

namespace parvel {

// What a request to a server is made of, as the user typed or picked it: the boxes are bound
// to these texts, and the rules that build requests read them here, never from a box, so a
// box's completion or caption can never change what is sent. Each text is kept exactly as
// given, blanks included.
class RequestTarget : public QObject {
    Q_OBJECT
public:
    enum class Field {
        ServerHandle,   // the handle the Commands menu addresses ("Server Handles :")
        AccessCode,     // "Access Code :"
        InfoScreenName, // the screen name in use ("AOL Screen Name :" on the Info tab)
        ListHandle,     // "Requests Sent To :" on the List tab
        ListScreenName, // "AOL Screen Name :" on the List tab
    };
    static constexpr int kFieldCount = 5;

    using QObject::QObject;

    const QString& text(Field field) const { return texts_[size_t(field)]; }
    // Tells changed() only when the text is another one.
    void setText(Field field, const QString& text);

    const QString& serverHandle() const { return text(Field::ServerHandle); }
    const QString& accessCode() const { return text(Field::AccessCode); }
    const QString& infoScreenName() const { return text(Field::InfoScreenName); }
    const QString& listHandle() const { return text(Field::ListHandle); }
    const QString& listScreenName() const { return text(Field::ListScreenName); }

Q_SIGNALS:
    void changed(parvel::RequestTarget::Field field);

private:
    std::array<QString, kFieldCount> texts_;
};

} // namespace parvel
