#include "servers/ui/away_mode.h"

#include "session/output_buffer.h"
#include "session/session.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <utility>

namespace parvel {

namespace {

constexpr int kAdvertEvery = 30; // minutes

const char* const kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

} // namespace

AwayMode::AwayMode(Controls controls, Session& session, OutputBuffer& buffer,
                   TimestampHook timestamp, QString logPath, QString homePage, QObject* parent)
    : QObject(parent), c_(controls), session_(session), buffer_(buffer),
      timestamp_(std::move(timestamp)), homePage_(std::move(homePage)), log_(logPath) {
    if (!c_.tmrAD) {
        c_.tmrAD = new QTimer(this);
        c_.tmrAD->setObjectName(QStringLiteral("tmrAD"));
    }
    c_.tmrAD->setInterval(60000);
    c_.tmrAD->stop();
    connect(c_.tmrAD, &QTimer::timeout, this, &AwayMode::onAdvertTick);
    if (c_.cmdIdle) {
        c_.cmdIdle->setText(kIdle);
        connect(c_.cmdIdle, &QPushButton::clicked, this, &AwayMode::toggle);
    }
    if (c_.lblSentAd) {
        c_.lblSentAd->setTextFormat(Qt::PlainText);
        c_.lblSentAd->setText(sentAdCaption(adverts_));
    }
    clock = [] { return QDateTime::currentDateTime(); };
    timeFormat = longTimeFormat();
}

QString AwayMode::advertLine1() {
    return QStringLiteral("\x03"
                          "6\x02[\x03"
                          "10AD : 30min\x03"
                          "6] Parvel server helper\x03"
                          "10. No need for IRC, \x03"
                          "6auto requests accesscodes");
}

QString AwayMode::advertLine2(const QString& homePage) {
    return QStringLiteral("\x03"
                          "10\x02"
                          "and much more! Check out \x03"
                          "6") +
           homePage +
           QStringLiteral(" \x03"
                          "10for \x03"
                          "6"
                          "features \x03"
                          "10and to \x03"
                          "6"
                          "download! [\x03"
                          "10/ad\x03"
                          "6]");
}

QString AwayMode::sentAdCaption(int count) {
    return QStringLiteral("Sent advertise %1 time(s)").arg(count);
}

QString AwayMode::withoutTimeZone(QString format) {
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b"));
    return format.remove(zone).trimmed();
}

QString AwayMode::longTimeFormat() {
    return withoutTimeZone(QLocale::system().timeFormat(QLocale::LongFormat));
}

QString AwayMode::idleLogLine(const QString& prefix, const QDateTime& when,
                              const QString& timeFormat) {
    const QDate d = when.date();
    return prefix + QLatin1String(kDays[d.dayOfWeek() - 1]) + QLatin1Char(' ') +
           QLatin1String(kMonths[d.month() - 1]) + QLatin1Char(' ') +
           QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0')) + QLatin1Char(' ') +
           QLocale::system().toString(when.time(), timeFormat) + QLatin1Char(' ') +
           QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
}

void AwayMode::toggle() {
    if (isAway())
        endAway();
    else
        startAway();
}

void AwayMode::setAway(bool away) {
    away_ = away;
    if (c_.cmdIdle)
        c_.cmdIdle->setText(away ? kBack : kIdle);
    Q_EMIT awayChanged(away);
}

void AwayMode::tellOnce() {
    if (std::exchange(told_, true) || !failed_)
        return;
    failed_(log_.fileName());
}

void AwayMode::writeLog(const QString& prefix) {
    // An unwritable log never stops the away mode; the user is told and the mode goes on.
    if (!log_.isOpen()) {
        tellOnce();
        return;
    }
    // A line whole or none of it; unbuffered, so a short write shows in the count.
    const QByteArray line =
        (idleLogLine(prefix, clock(), timeFormat) + QStringLiteral("\r\n")).toUtf8();
    const qint64 before = log_.size();
    if (log_.write(line) != line.size()) {
        log_.resize(before);
        tellOnce();
    }
}

void AwayMode::startAway() {
    setAway(true);
    minutes_ = 0;
    told_ = false;
    if (!log_.isOpen())
        log_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
    writeLog(kStart);
    c_.tmrAD->start();
}

void AwayMode::endAway() {
    setAway(false);
    c_.tmrAD->stop();
    writeLog(kClose);
    log_.close();
}

void AwayMode::onAdvertTick() {
    ++minutes_;
    if (minutes_ == 1) {
        if (session_.inRoom())
            postAdvert();
        else
            endAway();
    } else if (minutes_ == kAdvertEvery) {
        minutes_ = 0;
    }
}

void AwayMode::postAdvert() {
    ++adverts_;
    for (const QString& line : {advertLine1(), advertLine2(homePage_)}) {
        const QString stamp = timestamp_ ? timestamp_() : QString();
        buffer_.Buffer_Line(ownRoomLine(stamp, session_.currentNick(), line), LineKind::Room);
        session_.Send_Line(QStringLiteral("PRIVMSG ") + session_.currentRoom() +
                           QStringLiteral(" :") + line + QStringLiteral("\r\n"));
    }
    if (c_.lblSentAd)
        c_.lblSentAd->setText(sentAdCaption(adverts_));
}

} // namespace parvel
