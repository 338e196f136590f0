#pragma once

#include <QObject>
#include <QString>

#include <array>

namespace parvel {

// Who we connect as and where, as the user typed or picked it on the Connect page: the boxes
// are bound to these, and connecting reads them here, never from a box. Each text is kept
// exactly as given, blanks included.
class Identity : public QObject {
    Q_OBJECT
public:
    enum class Field {
        PreferredNick, // "Preferred Nick :"
        AlternateNick, // "Alternate Nick :"
        Port,          // the port box beside the server, "+port" for TLS
        ServerEntry,   // the row of the chosen server in the server list, -1 for none
    };
    static constexpr int kTextCount = 3; // the fields before ServerEntry hold texts

    using QObject::QObject;

    const QString& text(Field field) const;
    // Tells changed() only when the text is another one.
    void setText(Field field, const QString& text);
    int serverRow() const { return serverRow_; }
    void setServerRow(int row);

    const QString& preferredNick() const { return text(Field::PreferredNick); }
    const QString& alternateNick() const { return text(Field::AlternateNick); }
    const QString& port() const { return text(Field::Port); }

Q_SIGNALS:
    void changed(parvel::Identity::Field field);

private:
    std::array<QString, kTextCount> texts_;
    int serverRow_ = -1;
};

} // namespace parvel
