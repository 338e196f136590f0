#pragma once

namespace parvel {

class AppRuntime;
class IrcWiring;

// Lets the IRC session, the typed commands and the window layout follow the options,
// and start-up and shutdown reach the session. Call before Build_MainWindow.
void wireSettings(AppRuntime& runtime, IrcWiring& irc);

} // namespace parvel
