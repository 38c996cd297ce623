#pragma once
// Whether the format settings are fixed by the program or follow the user's locale; a caller
// that changes them for a while puts back the state it found.

// True after SetFormatSettings, false while they follow the locale.
bool FormatSettingsFixed();
