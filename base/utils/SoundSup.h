#pragma once
// Wave sounds from files or from the program's resources, played by the desktop's sound player
// (paplay, pw-play or aplay, whichever is installed), synchronously or in the background.
// A file that is missing or no wave file is not played, and no default sound is played instead.

#include <QtCore/QString>

#include <functional>

using TNotifyEvent = std::function<void(void* sender)>;

// The module value that stands for the main program.
constexpr long long MainModule = -1;

bool PlayWaveFile(const QString& fileName);
// Resources are Qt resources ":/<name>" (".wav" added when the name has no extension).
bool PlayWaveRes(const QString& resName, long long module = MainModule);
// Return at once; the notification is accepted and not called.
bool PlayWaveFileAsync(const QString& fileName, const TNotifyEvent& notify = nullptr);
bool PlayWaveResAsync(const QString& resName, const TNotifyEvent& notify = nullptr, long long module = MainModule);
