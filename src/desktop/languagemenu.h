#pragma once
// The menu "语言 / Language" of the options menu: each language named in its
// own words, so it can be found whatever the program speaks now; the one
// chosen is written to the settings and takes effect at the next start.

#include <functional>

class QMenu;
class QWidget;
class Settings;
class SettingsWriteError;

// Adds the menu at the end of `options`; `window` is the parent of the box
// that tells when the choice takes effect, `settingsError` tells a write
// that failed.
void AddLanguageMenu(QMenu *options, Settings &settings, QWidget *window,
                     std::function<void(const SettingsWriteError &)> settingsError);
