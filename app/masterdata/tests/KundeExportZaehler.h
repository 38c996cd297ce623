#pragma once

#include "app/masterdata/FAnsprechpartner.h"

// Counts the customers handed to the merchandise export the program's start installed; the
// installed export still runs, and comes back when the counter goes.
class KundeExportZaehler
{
public:
    KundeExportZaehler() : installiert_(TfmAnsprechpartnerD::KundeExportieren)
    {
        TfmAnsprechpartnerD::KundeExportieren = [this](const QString& ktonr) {
            ++anzahl;
            if (installiert_)
                installiert_(ktonr);
        };
    }
    ~KundeExportZaehler() { TfmAnsprechpartnerD::KundeExportieren = installiert_; }
    KundeExportZaehler(const KundeExportZaehler&) = delete;
    KundeExportZaehler& operator=(const KundeExportZaehler&) = delete;

    int anzahl = 0;

private:
    std::function<void(const QString&)> installiert_;
};
