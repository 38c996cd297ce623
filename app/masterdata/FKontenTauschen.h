#pragma once
// Swaps the account movements of the current fiscal year between two G/L accounts: the first
// account's movements go to the second and the second's to the first, each update moving its
// amounts between the two accounts' balances. The whole swap runs in one transaction, so a
// failure leaves both accounts as they were.

#include "app/masterdata/FBaseStamm.h"

#include "base/utils/Rtl.h"

#include <functional>

class TKontoselector;
class TMkSpeedEdit;

struct TKontenTausch {
    int32_t konto1 = 0, konto2 = 0;
    TDateTime von, bis; // the movements dated in this range (the fiscal year)
};

// Both lists are read before any movement changes. schritt hears each movement before it is
// changed: the list (1: first account's, 2: second's), its position from 0 and the list's length.
// Answers the number of movements moved; a failure rolls all back and raises a message saying so.
int KontenTauschen(const TKontenTausch& auftrag, const std::function<void(int liste, int pos, int anzahl)>& schritt = {});

class TfmKontenTauschen : public TFormWerkzeugD {
    Q_OBJECT
public:
    explicit TfmKontenTauschen(QWidget* owner = nullptr);
    ~TfmKontenTauschen() override;

    TMkSpeedEdit* edKonto1 = nullptr;
    TMkSpeedEdit* edKonto2 = nullptr;
    TKontoselector* ks1 = nullptr;
    TKontoselector* ks2 = nullptr;

protected:
    void Ausfuehren() override;
    void Abbrechen() override { close(); }

private:
    void pruefen();
};

// The main menu's "Konten tauschen...": one modeless instance, brought to the front when open.
void KontenTauschenZeigen();
