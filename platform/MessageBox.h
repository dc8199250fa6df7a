#pragma once
// The platform's dialogs and the link opener, reached through the engine's Java helper.

// One-button message box; returns at once. A null message shows nothing; a null title is "".
void MessageBox(const char* message, const char* title);

// Two-button question; returns at once. The answer arrives later as the notification named
// by the button pressed. A null message shows nothing (and no answer ever comes).
void MessageBoxEx(const char* message, const char* title, const char* yesNotification,
                  const char* noNotification);

// Opens a web page or mail link through the application; a null URL does nothing.
void openURL(const char* url);
