#pragma once

#include "platform/dialogs.h"

class QWidget;

namespace parvel {

// The real boxes, parented to a window so they stay on top of it: the main window, or the
// modal or on-top window the user is in when the box opens (boxOwner).
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent = nullptr) : window_(parent) {}
    void setParent(QWidget* parent) { window_ = parent; }

    void message(const QString& text, const QString& title, Icon icon) override;
    bool yesNo(const QString& text, const QString& title, Icon icon, bool defaultYes) override;
    QString prompt(const QString& text, const QString& title, const QString& defaultAnswer,
                   bool* cancelled = nullptr) override;
    QString secret(const QString& text, const QString& title, bool* cancelled = nullptr) override;
    QString openFile(const QString& title, const QString& filter,
                     const QString& startFolder) override;
    QColor pickColor(const QColor& initial, const QString& title) override;

    // The program is ending: every box still open is dismissed as if cancelled, and every
    // later question is answered that way without a box, so nothing waits on a user.
    void endAll();

private:
    // A one-line prompt; hidden: the answer shows as dots while it is typed.
    QString askText(const QString& text, const QString& title, const QString& defaultAnswer,
                    bool hidden, bool* cancelled);
    QWidget* window_;
    // The owner of the box being opened, found anew for each.
    QWidget* parent_ = nullptr;
    bool ending_ = false;
};

} // namespace parvel
