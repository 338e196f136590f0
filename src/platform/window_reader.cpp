#include "platform/window_reader.h"

namespace parvel {

WindowId FakeWindowTree::add(WindowId parent, const QString& className, const QString& title) {
    nodes_.append({parent, className, title});
    return WindowId(nodes_.size());
}

WindowId FakeWindowTree::FindWindow(const QString& className) const {
    return FindWindowEx(0, 0, className);
}

WindowId FakeWindowTree::FindWindowEx(WindowId parent, WindowId after, const QString& className,
                                      const QString& title) const {
    // A search under a missing parent finds nothing, as the system does.
    if (parent != 0 && (parent > WindowId(nodes_.size())))
        return 0;
    qsizetype start = 0;
    if (after != 0) {
        if (after > WindowId(nodes_.size()) || nodes_[qsizetype(after) - 1].parent != parent)
            return 0;
        start = qsizetype(after);
    }
    for (qsizetype i = start; i < nodes_.size(); ++i) {
        const Node& n = nodes_[i];
        if (n.parent != parent)
            continue;
        if (n.className.compare(className, Qt::CaseInsensitive) != 0)
            continue;
        if (!title.isEmpty() && n.title != title)
            continue;
        return WindowId(i + 1);
    }
    return 0;
}

QString FakeWindowTree::Get_WindowText(WindowId window) const {
    if (window == 0 || window > WindowId(nodes_.size()))
        return QString();
    return nodes_[qsizetype(window) - 1].title;
}

} // namespace parvel
