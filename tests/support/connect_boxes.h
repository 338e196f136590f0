#pragma once

#include "session/irc_server_list.h"
#include "session/ui/connect_page.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace parvel::test {

// The Connect page's controls, standing alone, for a ConnectPage under test.
struct ConnectBoxes {
    QWidget window;
    QLineEdit nick, alt, port;
    IrcServerList servers;
    QComboBox server;
    QPushButton connect, add, remove, account;
    QLabel panel, header;
    QLineEdit input;

    ConnectControls controls() {
        return ConnectControls{&nick,  &alt,    &server, &port,  &connect, &add,    &remove,
                               &panel, &header, &window, &input, &servers, &account};
    }
};

} // namespace parvel::test
