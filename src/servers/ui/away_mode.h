#pragma once

#include "platform/write_failure.h"
#include "servers/room_echo.h"

#include <QDateTime>
#include <QFile>
#include <QObject>

#include <functional>

class QLabel;
class QPushButton;
class QTimer;

namespace parvel {

class OutputBuffer;
class Session;

// The away mode behind cmdIdle: the session log idle.log, and while away an advert in the
// room one minute after leaving and then every thirty minutes.
class AwayMode : public QObject {
    Q_OBJECT
public:
    struct Controls {
        QPushButton* cmdIdle = nullptr;
        QLabel* lblSentAd = nullptr;
        QTimer* tmrAD = nullptr; // created here when not given
    };

    AwayMode(Controls controls, Session& session, OutputBuffer& buffer, TimestampHook timestamp,
             QString logPath, QString homePage, QObject* parent = nullptr);

    static inline const QString kIdle = QStringLiteral("Idle");
    static inline const QString kBack = QStringLiteral("Back");
    static inline const QString kStart = QStringLiteral("Session Start : ");
    static inline const QString kClose = QStringLiteral("Session Close : ");

    static QString advertLine1();
    static QString advertLine2(const QString& homePage);
    static QString sentAdCaption(int count);
    // prefix, English day and month, day of month, time of day, year.
    static QString idleLogLine(const QString& prefix, const QDateTime& when,
                               const QString& timeFormat);
    // The system's long time format without its time-zone name: hours, minutes, seconds.
    static QString longTimeFormat();
    static QString withoutTimeZone(QString format);

    // For tests: the moment written into the log and the format of its time.
    std::function<QDateTime()> clock;
    QString timeFormat;

    bool isAway() const { return away_; }
    int minuteCounter() const { return minutes_; }
    int advertCount() const { return adverts_; }
    QTimer* timer() const { return c_.tmrAD; }

    void toggle();
    void startAway();
    void endAway();
    void onAdvertTick();

    // Where an idle.log that cannot be opened or written is told: once per away period.
    void setWriteFailureHook(WriteFailureHook hook) { failed_ = std::move(hook); }

Q_SIGNALS:
    void awayChanged(bool away);

private:
    void setAway(bool away);
    void writeLog(const QString& prefix);
    void tellOnce();
    void postAdvert();

    Controls c_;
    Session& session_;
    OutputBuffer& buffer_;
    TimestampHook timestamp_;
    QString homePage_;
    QFile log_;
    WriteFailureHook failed_;
    bool away_ = false;
    bool told_ = false;
    int minutes_ = 0;
    int adverts_ = 0;
};

} // namespace parvel
