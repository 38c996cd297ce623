#pragma once
// The partial values of the fixed-asset register per GL account for one fiscal year: the
// low-value acquisitions of the year and of the two years before with the share they still
// carry, the book values of ordinary assets against a floor of 15 % of their value, and the
// securities at 95 % of their value.

#include "datamodel/records/DMandantKlSachkonto.h"

#include <memory>
#include <vector>

class TBaseBuchungsjahr;

class TAfaTeilwertSachkontosumme {
public:
    explicit TAfaTeilwertSachkontosumme(const TBaseSachkonto& konto);

    const TBaseSachkonto& Sachkonto() const { return *fSachkonto; }
    int32_t FAnzahlAnlagegueter = 0;
    Currency TeilwertBasisGWGAktuell, TeilwertBasisGWGVJ1, TeilwertBasisGWGVJ2;
    Currency TeilwertBasisGWGAktuell_75, TeilwertBasisGWGVJ1_50, TeilwertBasisGWGVJ2_25;
    Currency BuchwertNormal, TeilwertNormal;
    Currency TeilwertBasisWertpapier, TeilwertWertpapier_95;
    // The same value as BuchwertNormal under the name the print layouts also use.
    Currency Anschaffungswert() const { return BuchwertNormal; }
    bool Leer() const;

private:
    std::unique_ptr<TBaseSachkonto> fSachkonto;
};

class TAfaTeilwertSachkontosummeListe {
public:
    int Count() const { return int(fListe.size()); }
    TAfaTeilwertSachkontosumme* GetItem(int i) const { return fListe[size_t(i)].get(); }
    // The sum of the account (same record ID), appended with a copy of it when missing.
    TAfaTeilwertSachkontosumme& GetOrCreateItem(const TBaseSachkonto& konto);
    // Ascending by account number in the collating order.
    void SortMe();
    void Remove(int i) { fListe.erase(fListe.begin() + i); }

private:
    std::vector<std::unique_ptr<TAfaTeilwertSachkontosumme>> fListe;
};

class TAfaTeilwertMgr {
public:
    TAfaTeilwertSachkontosummeListe& TeilwertListe() { return fTeilwertListe; }
    // Fills the list for the client's current fiscal year.
    void Start();

private:
    // Adds the partial-value bases the accounts carry from before the register's start year;
    // n tells how many of the evaluation's years the register covers (3: all of them).
    void UebernahmeVorjahre(int n);
    TAfaTeilwertSachkontosummeListe fTeilwertListe;
};

// r(x * num / den): a share of an amount rounded to the cent, half away from zero.
Currency AfaAnteil(Currency x, int num, int den);
