#pragma once

#include <QList>
#include <QString>

#include <cstdint>

namespace parvel {

// Window handles as the reading functions see them; 0 is "no window".
using WindowId = std::uintptr_t;

// Reads other programs' windows: the top-level window of a class, a child of a class after a
// given sibling (optionally with an exact title), and a window's title.
class WindowReader {
public:
    virtual ~WindowReader() = default;
    virtual WindowId FindWindow(const QString& className) const = 0;
    // after == 0 searches from the first child; an empty title matches any title.
    virtual WindowId FindWindowEx(WindowId parent, WindowId after, const QString& className,
                                  const QString& title = QString()) const = 0;
    virtual QString Get_WindowText(WindowId window) const = 0;
};

// This system has no chat client whose windows could be read: nothing is ever found.
class NoWindowReader : public WindowReader {
public:
    WindowId FindWindow(const QString&) const override { return 0; }
    WindowId FindWindowEx(WindowId, WindowId, const QString&, const QString&) const override {
        return 0;
    }
    QString Get_WindowText(WindowId) const override { return QString(); }
};

// A window tree built in memory, for tests and demonstrations.
class FakeWindowTree : public WindowReader {
public:
    // Adds a window under parent (0 for top level) and returns its handle.
    WindowId add(WindowId parent, const QString& className, const QString& title = QString());

    WindowId FindWindow(const QString& className) const override;
    WindowId FindWindowEx(WindowId parent, WindowId after, const QString& className,
                          const QString& title = QString()) const override;
    QString Get_WindowText(WindowId window) const override;

private:
    struct Node {
        WindowId parent;
        QString className;
        QString title;
    };
    QList<Node> nodes_; // handle = index + 1
};

} // namespace parvel
