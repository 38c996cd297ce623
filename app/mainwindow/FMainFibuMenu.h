#pragma once
// The table of the accounting main menu's entries.

#include <cstdint>
#include <span>

enum TMainMenuFlag : uint32_t {
    mfFibuBenutzer = 1,          // only for users with the accounting right
    mfAdministrator = 2,         // only for administrators of the system
    mfVersteckt = 4,             // hidden and disabled unless the service mode is on
    mfEigenverwaltung = 8,       // part of the own-administration menu
    mfKore = 16,                 // only for users with the cost-accounting right
    mfAlleFensterSchliessbar = 32, // only when every child window can close
    mfEinKonto = 64,             // the evaluation of one account (the journals' account sheet)
};

struct TMainMenuEntry {
    const char16_t* Pfad;     // top-level entry and submenus, separated by "|"
    const char16_t* Caption;
    const char16_t* Name;     // component name (object name of the action)
    uint32_t Flags;
    // The list an evaluation entry opens (its evaluation window's list id); 0 for other entries.
    int16_t ListenId = 0;
};

std::span<const TMainMenuEntry> MainMenuEntries();
