#include "app/hover_help.h"

#include "app/frm_main.h"
#include "app/quick_help.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace parvel {

namespace {

struct StatusHelp {
    const char* control;
    const char* text;
};

// clang-format off
const StatusHelp kStatusHelp[] = {
    {"cmdConnectAdd", "Add a new IRC server to connect to."},
    {"cmdConnectRemove", "Remove selected IRC server."},
    {"cmdConnectAccount", "The account the selected IRC server logs you in to."},
    {"txtConnectNick", "The name you wish to be known by on IRC."},
    {"txtAlternateNick", "An Alternate name in case your preferred nick is in use."},
    {"cmdInfoAdd", "Add a servers handle."},
    {"cmdInfoRemove", "Remove selected servers  handle."},
    {"txtAccessCode",
     "This is used when selecting 'Verify Accesscode' menu item from the 'Commands' button."},
    {"cmdCommands", "Click this for commonly used commands when dealing with servers."},
    {"cmdLoadList", "Load a servers list to make requesting mails easier."},
    {"cmdRequest",
     "Requests any items selected on the list from the server in the 'Requests Sent To' "
     "textbox."},
    {"cmdSelect", "Click for several easy ways to make selecting quicker."},
    {"cmdFind", "Search for a specific item in the list and display the results."},
    {"cmdFilter", "Want to browse the list, but not view some file types? Use this."},
    {"txtListServer", "Requests will be sent to this server handle."},
    {"lstServerList",
     "Selecting list items made easier by shift+left clicking, using the 'Select' button, or "
     "double clicking the item."},
    {"lblJoin", "Join selected channel."},
    {"lblChannelsAdd", "Add a channel."},
    {"lblChannelsRemove", "Remove selected channel."},
};
// clang-format on

QString captionOf(const QWidget* w) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->text();
    return {};
}

} // namespace

QString hoverHelpFor(const QString& control, const QString& caption) {
    if (control == QLatin1String("cmdConnect")) {
        if (caption == QLatin1String("Connect"))
            return QStringLiteral("Connect to the selected IRC server.");
        if (caption == QLatin1String("Cancel"))
            return QStringLiteral("Stop waiting to connect again, and stay disconnected.");
        return QStringLiteral("Disconnect from the current IRC server.");
    }
    if (control == QLatin1String("cmdRequest") && caption == QLatin1String("Stop Requests"))
        return QStringLiteral("Stop the requests under way (Esc in the list does the same). Items "
                              "not yet requested stay checked; Request Selected goes on with "
                              "them.");
    for (const StatusHelp& entry : kStatusHelp) {
        if (control == QLatin1String(entry.control))
            return QString::fromLatin1(entry.text);
    }
    return {};
}

bool clearsHoverHelp(const QString& control) {
    // The header captions fill their headers, so they count as the headers.
    static const QStringList names{QStringLiteral("frmMain"),     QStringLiteral("picWhosHere"),
                                   QStringLiteral("lblWhoshere"), QStringLiteral("picChannels"),
                                   QStringLiteral("lblChannels"), QStringLiteral("picTab0"),
                                   QStringLiteral("picTab1"),     QStringLiteral("picTab2"),
                                   QStringLiteral("picTab3"),     QStringLiteral("picTab4")};
    return names.contains(control);
}

HoverHelp::HoverHelp(frmMain& window) : QObject(&window), window_(window) {
    qApp->installEventFilter(this);
}

HoverHelp::~HoverHelp() {
    qApp->removeEventFilter(this);
}

void HoverHelp::showFor(QWidget* widget) {
    // The pointer may be on a part of a control (a combo box's edit field, a list's viewport):
    // the nearest named widget above it decides.
    for (QWidget* at = widget; at; at = at->parentWidget()) {
        const QString name = at->objectName();
        if (const QString quick = quickHelpFor(name); !quick.isEmpty()) {
            if (window_.lblQuickHelp)
                window_.lblQuickHelp->setText(quick);
            return;
        }
        if (const QString help = hoverHelpFor(name, captionOf(at)); !help.isEmpty()) {
            window_.barStatusPanel2->setText(help);
            return;
        }
        if (clearsQuickHelp(name)) {
            if (window_.lblQuickHelp)
                window_.lblQuickHelp->clear();
            return;
        }
        if (clearsHoverHelp(name)) {
            window_.barStatusPanel2->clear();
            return;
        }
        if ((!name.isEmpty() && !name.startsWith(QLatin1String("qt_"))) || at == &window_)
            return; // a control of its own, without help
    }
}

bool HoverHelp::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type != QEvent::Enter && type != QEvent::MouseMove) || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != &window_)
        return false;
    // A move a child did not take travels on to its parents; only the widget under the
    // pointer counts.
    if (type == QEvent::MouseMove &&
        widget->childAt(static_cast<QMouseEvent*>(event)->position().toPoint()))
        return false;
    showFor(widget);
    return false;
}

void installHoverHelp(frmMain& window) {
    // The panel itself carries the "Options" header.
    QWidget* panel = window.picTab[3];
    window.lblQuickHelp = new QLabel(panel);
    window.lblQuickHelp->setObjectName(QStringLiteral("lblQuickHelp"));
    window.lblQuickHelp->setTextFormat(Qt::PlainText);
    window.lblQuickHelp->setWordWrap(true);
    window.lblQuickHelp->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* box = new QVBoxLayout(panel);
    box->setContentsMargins(6, 6, 6, 6);
    box->addWidget(window.lblQuickHelp, 1);
    new HoverHelp(window);
}

} // namespace parvel
