#include "platform/dialogs.h"

namespace parvel {

void ScriptedDialogs::message(const QString& text, const QString& title, Icon icon) {
    asked.append({QStringLiteral("message"), text, title, icon, {}});
}

bool ScriptedDialogs::yesNo(const QString& text, const QString& title, Icon icon, bool defaultYes) {
    asked.append({QStringLiteral("yesno"), text, title, icon, defaultYes});
    return yesNoAnswers.isEmpty() ? false : yesNoAnswers.dequeue();
}

QString ScriptedDialogs::prompt(const QString& text, const QString& title,
                                const QString& defaultAnswer, bool* cancelled) {
    asked.append({QStringLiteral("prompt"), text, title, Icon::Question, defaultAnswer});
    const QVariant answer = promptAnswers.isEmpty() ? QVariant() : promptAnswers.dequeue();
    if (cancelled)
        *cancelled = !answer.isValid();
    return answer.isValid() ? answer.toString() : QString();
}

QString ScriptedDialogs::secret(const QString& text, const QString& title, bool* cancelled) {
    // The answer is not recorded: a test's log of questions must not hold a password either.
    asked.append({QStringLiteral("secret"), text, title, Icon::Question, {}});
    const QVariant answer = promptAnswers.isEmpty() ? QVariant() : promptAnswers.dequeue();
    if (cancelled)
        *cancelled = !answer.isValid();
    return answer.isValid() ? answer.toString() : QString();
}

QString ScriptedDialogs::openFile(const QString& title, const QString& filter,
                                  const QString& startFolder) {
    asked.append({QStringLiteral("open"), startFolder, title, Icon::Question, filter});
    return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}

QColor ScriptedDialogs::pickColor(const QColor& initial, const QString& title) {
    asked.append({QStringLiteral("color"), QString(), title, Icon::Question, initial});
    return colorAnswers.isEmpty() ? QColor() : colorAnswers.dequeue();
}

QStringList ScriptedDialogs::texts() const {
    QStringList all;
    for (const Asked& a : asked)
        all << a.text;
    return all;
}

} // namespace parvel
