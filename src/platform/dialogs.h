#pragma once

#include <QColor>
#include <QList>
#include <QQueue>
#include <QString>
#include <QVariant>

namespace parvel {

// Every modal question the program asks goes through here, so tests can answer from a script
// instead of blocking on a real box.
class Dialogs {
public:
    enum class Icon { Information, Exclamation, Critical, Question, None };

    virtual ~Dialogs() = default;

    virtual void message(const QString& text, const QString& title, Icon icon) = 0;
    // True for Yes.
    virtual bool yesNo(const QString& text, const QString& title, Icon icon, bool defaultYes) = 0;
    // A cancelled prompt returns an empty text and sets *cancelled when given.
    virtual QString prompt(const QString& text, const QString& title, const QString& defaultAnswer,
                           bool* cancelled = nullptr) = 0;
    // A prompt whose answer is not shown as it is typed (a password). Cancelled as prompt().
    virtual QString secret(const QString& text, const QString& title,
                           bool* cancelled = nullptr) = 0;
    // Empty when cancelled. The filter may be given as "Name|*.a;*.b|Name|*.c" pairs.
    virtual QString openFile(const QString& title, const QString& filter,
                             const QString& startFolder) = 0;
    // Invalid colour when cancelled.
    virtual QColor pickColor(const QColor& initial, const QString& title) = 0;
};

// Records every question and answers from queues; an empty queue answers as a user who
// cancels (No, empty text, no file, no colour).
class ScriptedDialogs : public Dialogs {
public:
    struct Asked {
        QString kind; // "message", "yesno", "prompt", "secret", "open", "color"
        QString text;
        QString title;
        Icon icon = Icon::Information;
        QVariant extra; // default answer, default button, filter or initial colour
    };

    QList<Asked> asked;
    QQueue<bool> yesNoAnswers;
    QQueue<QVariant> promptAnswers; // QString, or an invalid QVariant for Cancel; also secret()
    QQueue<QString> fileAnswers;
    QQueue<QColor> colorAnswers;

    void message(const QString& text, const QString& title, Icon icon) override;
    bool yesNo(const QString& text, const QString& title, Icon icon, bool defaultYes) override;
    QString prompt(const QString& text, const QString& title, const QString& defaultAnswer,
                   bool* cancelled = nullptr) override;
    QString secret(const QString& text, const QString& title, bool* cancelled = nullptr) override;
    QString openFile(const QString& title, const QString& filter,
                     const QString& startFolder) override;
    QColor pickColor(const QColor& initial, const QString& title) override;

    // Text of the last question asked, or empty.
    QString lastText() const { return asked.isEmpty() ? QString() : asked.last().text; }
    QStringList texts() const;
};

} // namespace parvel
