#pragma once

#include "platform/dialogs.h"

class QWidget;

namespace parvel {

// The real boxes, parented to a window so they stay on top of it.
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    void message(const QString& text, const QString& title, Icon icon) override;
    bool yesNo(const QString& text, const QString& title, Icon icon, bool defaultYes) override;
    QString prompt(const QString& text, const QString& title, const QString& defaultAnswer,
                   bool* cancelled = nullptr) override;
    QString openFile(const QString& title, const QString& filter,
                     const QString& startFolder) override;
    QColor pickColor(const QColor& initial, const QString& title) override;

    // The program is ending: every box still open is dismissed as if cancelled, and every
    // later question is answered that way without a box, so nothing waits on a user.
    void endAll();

private:
    QWidget* parent_;
    bool ending_ = false;
};

} // namespace parvel
