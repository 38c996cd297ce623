#pragma once
// The classic balance sheet and P&L: a tree of structure keys (Gliederschluessel) below a head,
// general-ledger accounts assigned to keys, whole or split into their negative and positive
// part. Each account line is computed for the previous, the current and the next fiscal year,
// and every key sums its lines and the keys below it.

#include "datamodel/layouts/DMandantBase.h"

#include "base/utils/Rtl.h"

#include <QtCore/QDate>
#include <QtCore/QString>

#include <array>
#include <memory>
#include <vector>

// The three years side by side: 0 previous, 1 current, 2 next.
enum TKlassJahr : int { kjVorjahr = 0, kjLaufend = 1, kjNaechstes = 2 };

struct TKlassZeitraum {
    QDate von, bis, bisGesamtjahr;
    bool aktiv = false;
};
using TKlassZeitraeume = std::array<TKlassZeitraum, 3>;

// The comparison periods by fiscal year: the period entered widened to whole months within its
// fiscal year, and the same months of the previous and the next fiscal year (a year the client
// does not have gives no column).
TKlassZeitraeume ZeitraeumeNachBuchungsjahr(const QDate& von, const QDate& bis);

struct TKlassBetraege {
    Currency Saldo, EBSaldo, AnfangsSaldo;
};

struct TKlassZeile {
    int32_t kontoID = 0;
    QString ktonr, bezeichnung;
    TGliederschlArt art = gsNormal;
    bool erfolgskonto = false;
    std::array<TKlassBetraege, 3> jahre {};
};

struct TKlassSchluessel {
    int32_t id = 0;
    QString bezeichnung;
    int tiefe = 0;
    std::vector<TKlassZeile> zeilen;
    std::vector<std::unique_ptr<TKlassSchluessel>> kinder;
    std::array<Currency, 3> summe {};
};

class TKlassGliederungBerechnung {
public:
    // Computes the structure below the head for the period; with anfangswerte the values before
    // the period start are computed too.
    void Berechne(int32_t kopfID, const QDate& von, const QDate& bis, bool anfangswerte = false);
    const TKlassSchluessel& Kopf() const { return *fKopf; }
    const TKlassZeitraeume& Zeitraeume() const { return fZeitraeume; }
    TGliederkopfart Art() const { return fArt; }

    // One year of an account line (exposed for the comparison of a single account).
    static TKlassBetraege Jahr(int32_t kontoID, bool erfolgskonto, TGliederkopfart art, const TKlassZeitraum& z, bool anfangswerte);

private:
    void ladeSchluessel(TKlassSchluessel& k, int tiefe);
    void berechneSchluessel(TKlassSchluessel& k);

    std::unique_ptr<TKlassSchluessel> fKopf;
    TKlassZeitraeume fZeitraeume {};
    TGliederkopfart fArt = gkBilanz;
    bool fAnfangswerte = false;
};
