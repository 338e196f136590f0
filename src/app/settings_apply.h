#pragma once

#include <QString>

class QComboBox;

namespace parvel {

class Dialogs;
class IrcServerList;

// Throws all settings away when the marker of the current options layout is missing.
// True when the settings were reset (the message was shown).
bool Reset_Settings(Dialogs& dialogs);

// The stored server position is applied to the box only when it is below the number of
// servers.
void applyServerPosition(QComboBox* cmbConnectServer, const IrcServerList& servers);

// Selects a saved font face and size in a pair of boxes. Blanks and case do not count; a face
// that is not offered gives the main window's own font (or none), a size that is not offered
// the first size. selectSavedFace tells whether it found a face to select.
void Select_SavedFont(const QString& face, const QString& size, QComboBox* faceBox,
                      QComboBox* sizeBox,
                      const QString& mainWindowFont = QStringLiteral("Comic Sans MS"));
bool selectSavedFace(QComboBox* faceBox, const QString& face,
                     const QString& mainWindowFont = QStringLiteral("Comic Sans MS"));
void selectSavedSize(QComboBox* sizeBox, const QString& size);
// Fills a face box with the installed screen fonts, in the system's order.
void Fill_FontFaces(QComboBox* faceBox);

} // namespace parvel
