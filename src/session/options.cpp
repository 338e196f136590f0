/*
 * Holds the option values and carries them to and from the settings through one table, kFields,
 * which gives each field its kind, section, key and member. load() reads every key, with
 * readDefault() supplying the text to assume, and passes accepted values to the setters, which
 * emit changed() only for a real difference. store() writes the fields back in table order but
 * leaves the colours out; storeColor() writes one of those by itself. Typed access goes through
 * slot(), which finds a member by the field's number, so the table has to follow the order of
 * OptionField.
 */
#include "session/options.h"

#include "platform/settings.h"
#include "platform/stored_color.h"

#include <array>
#include <variant>

namespace parvel {

namespace {

using V = OptionValues;
using Member = std::variant<bool V::*, int V::*, QString V::*, QColor V::*>;

// How a field is kept in parvel.ini.
enum class Kind {
    Flag,      // "1" or "0" under the box's caption; anything else keeps the box
    Position,  // a position in the days list; outside it keeps the box
    Range,     // a scroll bar's value, taken at start-up only from lo to hi
    SoundPath, // read without the blanks around it, written with one blank after it
    Text,      // as is
    Color,     // a Windows RGB number, written only when picked
};

// The member's type has to suit the kind: bool for Flag, int for Position and Range, QString for
// SoundPath and Text, QColor for Color. readDefault() dereferences what slot() returns without a
// check, so a Flag row naming an int member would dereference null there. Only Range uses lo and
// hi, both inclusive.
struct Field {
    OptionField id;
    Kind kind;
    const char* section;
    const char* key; // for flags, the caption of the box
    Member member;
    int lo = 0;
    int hi = 0;
};

constexpr const char* kMisc = "misc options";
constexpr const char* kSound = "sound options";
constexpr const char* kList = "list options";
constexpr const char* kRoom = "room options";
constexpr const char* kLogging = "logging options";

using F = OptionField;
using K = Kind;

// In the order shutdown writes them.
constexpr std::array<Field, kOptionFieldCount> kFields = {{
    {F::ScanServers, K::Flag, kMisc, "Scan chat for servers", &V::scanServers},
    {F::RequestAccessCode, K::Flag, kMisc, "Request accesscode if found", &V::requestAccessCode},
    {F::RestrictScanning, K::Flag, kMisc, "Restrict scanning to servers only",
     &V::restrictScanning},
    {F::NoticesToStatus, K::Flag, kMisc, "Send notices to status window", &V::noticesToStatus},
    {F::MessagesToStatus, K::Flag, kMisc, "Send messages to status window", &V::messagesToStatus},
    {F::StayOnTop, K::Flag, kMisc, "Make window stay on top", &V::stayOnTop},
    {F::CheckForUpdates, K::Flag, kMisc, "Check for program updates every", &V::checkForUpdates},
    {F::SoundOnJoin, K::Flag, kSound, "Play when someone joins channel", &V::soundOnJoin},
    {F::SoundJoin, K::SoundPath, kSound, "sound0", &V::soundJoin},
    {F::SoundOnPart, K::Flag, kSound, "Play when someone parts channel", &V::soundOnPart},
    {F::SoundPart, K::SoundPath, kSound, "sound1", &V::soundPart},
    {F::SoundOnNotice, K::Flag, kSound, "Play when notice is recieved", &V::soundOnNotice},
    {F::SoundNotice, K::SoundPath, kSound, "sound2", &V::soundNotice},
    {F::SoundOnMessage, K::Flag, kSound, "Play when msg is received", &V::soundOnMessage},
    {F::SoundMessage, K::SoundPath, kSound, "sound3", &V::soundMessage},
    {F::SoundOnServerAdded, K::Flag, kSound, "Play when server is added", &V::soundOnServerAdded},
    {F::SoundServerAdded, K::SoundPath, kSound, "sound4", &V::soundServerAdded},
    {F::SoundOnConnect, K::Flag, kSound, "Play on irc server connection", &V::soundOnConnect},
    {F::SoundConnect, K::SoundPath, kSound, "sound5", &V::soundConnect},
    {F::SoundOnDisconnect, K::Flag, kSound, "Play on irc server disconnection",
     &V::soundOnDisconnect},
    {F::SoundDisconnect, K::SoundPath, kSound, "sound6", &V::soundDisconnect},
    {F::ViewChannelOnList, K::Flag, kList, "View channel on list tab", &V::viewChannelOnList},
    {F::DeselectAfterRequest, K::Flag, kList, "Deselect selected after requested",
     &V::deselectAfterRequest},
    {F::ClearFindsOnExit, K::Flag, kList, "Clear finds list on program exit", &V::clearFindsOnExit},
    {F::RemoveInactiveFinds, K::Flag, kList, "Remove inactive finds after",
     &V::removeInactiveFinds},
    {F::RoomTimestamps, K::Flag, kRoom, "Include timestamp on chat lines", &V::roomTimestamps},
    {F::JoinOnAdd, K::Flag, kRoom, "Try to enter room upon adding it", &V::joinOnAdd},
    {F::ClearHandlesOnPart, K::Flag, kRoom, "Clear server handles on part", &V::clearHandlesOnPart},
    {F::KeepRequestLog, K::Flag, kLogging, "Keep a request log", &V::keepRequestLog},
    {F::NotUsed, K::Flag, kLogging, "Not used", &V::notUsed},
    {F::LogSizeLimit, K::Range, kLogging, "file size", &V::logSizeLimit, 100, 500},
    {F::FindsDays, K::Position, kList, "days", &V::findsDays},
    {F::AutoUpdateDays, K::Position, kMisc, "days", &V::autoUpdateDays},
    {F::RequestDelay, K::Range, kList, "wait between requests", &V::requestDelayMs, 200, 5000},
    {F::ListFontFace, K::Text, kList, "font face", &V::listFontFace},
    {F::ListFontSize, K::Text, kList, "font size", &V::listFontSize},
    {F::LogFontFace, K::Text, kLogging, "font face", &V::logFontFace},
    {F::LogFontSize, K::Text, kLogging, "font size", &V::logFontSize},
    {F::ListForeColor, K::Color, kList, "forecolor", &V::listForeColor},
    {F::ListBackColor, K::Color, kList, "backcolor", &V::listBackColor},
    {F::LogForeColor, K::Color, kLogging, "forecolor", &V::logForeColor},
    {F::LogBackColor, K::Color, kLogging, "backcolor", &V::logBackColor},
    {F::RoomForeColor, K::Color, kRoom, "forecolor", &V::roomForeColor},
    {F::RoomBackColor, K::Color, kRoom, "backcolor", &V::roomBackColor},
    {F::Reconnect, K::Flag, kMisc, "Reconnect when the connection is lost", &V::reconnect},
    {F::SayFarewell, K::Flag, kMisc, "Say goodbye with Parvel's line when leaving a room",
     &V::sayFarewell},
}};

// Each field sits at its own position, so a field is found by its number.
constexpr bool inFieldOrder() {
    // With a row too few, the last array element is value-initialised and its key is null, which
    // the second test catches.
    for (size_t i = 0; i < kFields.size(); ++i)
        if (kFields[i].id != OptionField(i) || kFields[i].key == nullptr)
            return false;
    return true;
}
// fieldOf() indexes by the enum's value, so two swapped rows would make one option read and write
// another's member and key. The build stops here instead.
static_assert(inFieldOrder());

const Field& fieldOf(OptionField id) {
    const Field& f = kFields[size_t(id)];
    Q_ASSERT(f.id == id);
    return f;
}

QString latin1(const char* s) {
    return QString::fromLatin1(s);
}

// Null when the field holds another type, such as slot<int> on a Flag. The public setters then do
// nothing, and the getters return false, 0 or an empty value.
template <typename T> T* slot(OptionValues& v, OptionField id) {
    const auto* m = std::get_if<T V::*>(&fieldOf(id).member);
    return m ? &(v.**m) : nullptr;
}
template <typename T> const T* slot(const OptionValues& v, OptionField id) {
    const auto* m = std::get_if<T V::*>(&fieldOf(id).member);
    return m ? &(v.**m) : nullptr;
}

// The text a field reads with when its key is missing or empty: a box keeps its state.
QString readDefault(const Field& f, const OptionValues& current) {
    // Only flags fall back to the current state. Positions, sound paths and colours fall back to
    // these built-in values, so loading without their keys can replace what is held now.
    static const OptionValues builtIn;
    switch (f.kind) {
    case Kind::Flag:
        return *slot<bool>(current, f.id) ? QStringLiteral("1") : QStringLiteral("0");
    case Kind::Position:
        return QString::number(*slot<int>(builtIn, f.id));
    case Kind::Range:
        // 0 lies below the lower bounds of both ranges, 100 and 200, so load() refuses it.
        return QStringLiteral("0"); // nothing stored: the bar keeps its built-in value
    case Kind::SoundPath:
        return *slot<QString>(builtIn, f.id);
    case Kind::Text:
        // The four Text fields are two faces and two sizes, so whatever is not a face gets the
        // size.
        return f.id == OptionField::ListFontFace || f.id == OptionField::LogFontFace
                   ? QStringLiteral("comic sans ms")
                   : QStringLiteral("8");
    case Kind::Color:
        // Written in the same form as storeColor() uses, so load() parses defaults and stored
        // colours alike.
        return QString::number(winRgbFromColor(*slot<QColor>(builtIn, f.id)));
    }
    return QString();
}

} // namespace

bool OptionValues::soundOn(int cue) const {
    // The range test has to come first: soundOnField() does plain arithmetic, and a cue of -1
    // would land on a field that is no sound switch.
    return cue >= 0 && cue < kCues && *slot<bool>(*this, Options::soundOnField(cue));
}

QString OptionValues::soundPath(int cue) const {
    return cue >= 0 && cue < kCues ? *slot<QString>(*this, Options::soundPathField(cue))
                                   : QString();
}

Options::Options(QObject* parent) : QObject(parent) {}

// A stored position is an index into this list, not a number of days: 3 means "5". Reordering the
// entries or inserting one would change the meaning of settings already written.
const QStringList& Options::dayChoices() {
    static const QStringList days{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                  QStringLiteral("5"), QStringLiteral("7"), QStringLiteral("10")};
    return days;
}

QString Options::caption(OptionField field) {
    const Field& f = fieldOf(field);
    // For the other kinds the key is just a name in the file, so there is no caption to give.
    return f.kind == Kind::Flag ? latin1(f.key) : QString();
}

OptionField Options::soundOnField(int cue) {
    // Switch and path alternate in OptionField, starting at SoundOnJoin, hence the step of 2. Cue
    // 3 is 6 places on, at SoundOnMessage. A new field placed between them would shift the later
    // cues.
    return OptionField(int(OptionField::SoundOnJoin) + 2 * cue);
}

OptionField Options::soundPathField(int cue) {
    return OptionField(int(OptionField::SoundJoin) + 2 * cue);
}

void Options::setFlag(OptionField field, bool on) {
    bool* s = slot<bool>(v_, field);
    if (!s || *s == on)
        return;
    *s = on;
    Q_EMIT changed(field);
}

// Takes any int; the bounds in kFields are checked in load(), not here.
void Options::setNumber(OptionField field, int value) {
    int* s = slot<int>(v_, field);
    if (!s || *s == value)
        return;
    *s = value;
    Q_EMIT changed(field);
}

void Options::setText(OptionField field, const QString& text) {
    QString* s = slot<QString>(v_, field);
    if (!s || *s == text)
        return;
    *s = text;
    Q_EMIT changed(field);
}

void Options::setColor(OptionField field, const QColor& color) {
    QColor* s = slot<QColor>(v_, field);
    if (!s || *s == color)
        return;
    *s = color;
    Q_EMIT changed(field);
}

bool Options::flag(OptionField field) const {
    const bool* s = slot<bool>(v_, field);
    return s && *s;
}

int Options::number(OptionField field) const {
    const int* s = slot<int>(v_, field);
    return s ? *s : 0;
}

QString Options::text(OptionField field) const {
    const QString* s = slot<QString>(v_, field);
    return s ? *s : QString();
}

QColor Options::color(OptionField field) const {
    const QColor* s = slot<QColor>(v_, field);
    return s ? *s : QColor();
}

// Goes through the setters, so changed() comes field by field, while fields later in the table
// still hold their old values.
void Options::load() {
    for (const Field& f : kFields) {
        const QString stored = Read_Setting(latin1(f.section), latin1(f.key), readDefault(f, v_));
        switch (f.kind) {
        case Kind::Flag:
            // The match is exact: a stored "true" leaves the flag alone.
            if (stored == QLatin1String("1") || stored == QLatin1String("0"))
                setFlag(f.id, stored == QLatin1String("1"));
            break;
        case Kind::Position: {
            const int pos = settingNumber(stored, -1);
            // With six choices, 0 to 5 are accepted; 6 leaves the current position in place.
            if (pos >= 0 && pos < dayChoices().size())
                setNumber(f.id, pos);
            break;
        }
        case Kind::Range: {
            bool ok = false;
            const int value = stored.trimmed().toInt(&ok);
            // A value outside the range is ignored, not clamped: with "file size" limited to 100
            // to 500, 501 keeps the present limit.
            if (ok && value >= f.lo && value <= f.hi)
                setNumber(f.id, value);
            break;
        }
        case Kind::SoundPath:
            // Removes the blank that store() appends, so a path does not grow with each save and
            // load.
            setText(f.id, stored.trimmed());
            break;
        case Kind::Text:
            setText(f.id, stored);
            break;
        case Kind::Color:
            if (const std::optional<QColor> c = storedColor(stored))
                setColor(f.id, *c);
            break;
        }
    }
}

void Options::store() const {
    // Writes every field except colours, changed or not, so after a save the keys exist even for
    // options nobody touched.
    for (const Field& f : kFields) {
        QString value;
        switch (f.kind) {
        case Kind::Flag:
            value = flag(f.id) ? QStringLiteral("1") : QStringLiteral("0");
            break;
        case Kind::Position:
        case Kind::Range:
            value = QString::number(number(f.id));
            break;
        case Kind::SoundPath:
            // The blank keeps a cleared path apart from a missing key in the file.
            value = text(f.id) + QLatin1Char(' ');
            break;
        case Kind::Text:
            value = text(f.id);
            break;
        case Kind::Color:
            // Skips the write below as well; a break here would overwrite a picked colour with an
            // empty value.
            continue;
        }
        Write_Setting(latin1(f.section), latin1(f.key), value);
    }
}

void Options::storeColor(OptionField field) const {
    const Field& f = fieldOf(field);
    if (f.kind != Kind::Color)
        return;
    // Writes the colour held now, so setColor() has to run before this.
    Write_Setting(latin1(f.section), latin1(f.key), QString::number(winRgbFromColor(color(field))));
}

} // namespace parvel
