#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>

#include <utility>

namespace parvel {

// Every option of the Options tab, one field each. The defaults are the states the controls
// have when the window is built.
struct OptionValues {
    // misc options
    bool scanServers = true;
    bool requestAccessCode = true;
    bool restrictScanning = false;
    bool noticesToStatus = false;
    bool messagesToStatus = false;
    bool stayOnTop = false;
    bool checkForUpdates = true;
    int autoUpdateDays = 5;  // position in dayChoices(): 10 days
    bool reconnect = true;   // connect again after a lost connection
    bool sayFarewell = true; // the program's line to the room before QUIT

    // sound options, one cue each
    bool soundOnJoin = false;
    bool soundOnPart = false;
    bool soundOnNotice = true;
    bool soundOnMessage = true;
    bool soundOnServerAdded = true;
    bool soundOnConnect = true;
    bool soundOnDisconnect = true;
    QString soundJoin;
    QString soundPart;
    QString soundNotice = QStringLiteral(":/sounds/notify.wav");
    QString soundMessage = QStringLiteral(":/sounds/ding.wav");
    QString soundServerAdded = QStringLiteral(":/sounds/ding.wav");
    QString soundConnect = QStringLiteral(":/sounds/tada.wav");
    QString soundDisconnect = QStringLiteral(":/sounds/chimes.wav");

    // list options
    bool viewChannelOnList = true;
    bool deselectAfterRequest = true;
    bool clearFindsOnExit = false;
    bool removeInactiveFinds = false;
    int findsDays = 1;        // position in dayChoices(): 2 days
    int requestDelayMs = 200; // between two requests
    QColor listForeColor = Qt::black;
    QColor listBackColor = Qt::white;
    QString listFontFace; // as the face box shows it; none chosen yet
    QString listFontSize = QStringLiteral("8");

    // room options
    bool roomTimestamps = false;
    bool joinOnAdd = false;
    bool clearHandlesOnPart = false;
    QColor roomForeColor = Qt::black;
    QColor roomBackColor = Qt::white;

    // logging options
    bool keepRequestLog = true;
    bool notUsed = true;
    int logSizeLimit = 100; // in requests
    QColor logForeColor = Qt::black;
    QColor logBackColor = Qt::white;
    QString logFontFace;
    QString logFontSize = QStringLiteral("8");

    static constexpr int kCues = 7;
    // The cue's on/off state and sound file, by cue number 0 to 6.
    bool soundOn(int cue) const;
    QString soundPath(int cue) const;

    bool operator==(const OptionValues&) const = default;
};

// Names a field of OptionValues, in the order the fields are stored.
enum class OptionField {
    ScanServers,
    RequestAccessCode,
    RestrictScanning,
    NoticesToStatus,
    MessagesToStatus,
    StayOnTop,
    CheckForUpdates,
    SoundOnJoin,
    SoundJoin,
    SoundOnPart,
    SoundPart,
    SoundOnNotice,
    SoundNotice,
    SoundOnMessage,
    SoundMessage,
    SoundOnServerAdded,
    SoundServerAdded,
    SoundOnConnect,
    SoundConnect,
    SoundOnDisconnect,
    SoundDisconnect,
    ViewChannelOnList,
    DeselectAfterRequest,
    ClearFindsOnExit,
    RemoveInactiveFinds,
    RoomTimestamps,
    JoinOnAdd,
    ClearHandlesOnPart,
    KeepRequestLog,
    NotUsed,
    LogSizeLimit,
    FindsDays,
    AutoUpdateDays,
    RequestDelay,
    ListFontFace,
    ListFontSize,
    LogFontFace,
    LogFontSize,
    ListForeColor,
    ListBackColor,
    LogForeColor,
    LogBackColor,
    RoomForeColor,
    RoomBackColor,
    Reconnect,
    SayFarewell,
};
constexpr int kOptionFieldCount = int(OptionField::SayFarewell) + 1;

// The options as one value, read from parvel.ini and stored to it here and nowhere else.
// One change signal names the field: loading, storing and the option pages work over the
// whole table of fields, and a reader follows the one field it needs with watch().
class Options : public QObject {
    Q_OBJECT
public:
    explicit Options(QObject* parent = nullptr);

    static const QStringList& dayChoices(); // "1", "2", "3", "5", "7", "10"
    // The check box caption of a flag field, which is also its key in parvel.ini.
    static QString caption(OptionField field);
    static OptionField soundOnField(int cue);
    static OptionField soundPathField(int cue);

    const OptionValues& values() const { return v_; }
    const OptionValues* operator->() const { return &v_; }

    // Each setter signals only a real change. A field of another kind is left alone.
    void setFlag(OptionField field, bool on);
    void setNumber(OptionField field, int value);
    void setText(OptionField field, const QString& text);
    void setColor(OptionField field, const QColor& color);

    bool flag(OptionField field) const;
    int number(OptionField field) const;
    QString text(OptionField field) const;
    QColor color(OptionField field) const;

    // Applies every stored option, in stored order, as if the user had made each change.
    void load();
    // Writes every option that shutdown stores (colours are stored when picked).
    void store() const;
    // Writes one colour at once, as a pick does.
    void storeColor(OptionField field) const;

    // Calls fn() after every change of the field, for as long as context lives.
    template <typename F> QMetaObject::Connection watch(OptionField field, QObject* context, F fn) {
        return connect(this, &Options::changed, context,
                       [field, fn = std::move(fn)](OptionField changedField) {
                           if (changedField == field)
                               fn();
                       });
    }

Q_SIGNALS:
    void changed(parvel::OptionField field);

private:
    OptionValues v_;
};

} // namespace parvel

Q_DECLARE_METATYPE(parvel::OptionField)
