#pragma once
// The three print-preview widths of the logged-in user, kept in the profile
// "BenutzerSystemEinstellungen" and handed to and from the client-settings view.

#include "datamodel/services/PropCollector.h"

// The three values of the client-settings view the profile keeps.
struct TDruckvorschauBreiten {
    int32_t DruckvorschauBreite = 0;
    int32_t DruckvorschauBenutzerbreite = 0;
    int32_t DruckvorschauBenutzerbreiteLS = 0;
};

class TfmBenutzerSystemEinstellungenDM {
public:
    TfmBenutzerSystemEinstellungenDM();
    // Reads the user's values into Sender; a stored text that is no number gives the default
    // (2, 1024, 1280).
    void Load(TDruckvorschauBreiten& Sender);
    void Save(const TDruckvorschauBreiten& Sender);

private:
    TPropCollector pcBenutzerSystemeinstellungen;
    // The view during a Load or Save call only.
    TDruckvorschauBreiten* fSender = nullptr;
};

// Made on first use.
TfmBenutzerSystemEinstellungenDM& fmBenutzerSystemEinstellungenDM();
void FreeBenutzerSystemEinstellungenDM();
