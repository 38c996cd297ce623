#pragma once
// The lists of the evaluations window by list id: the page that prints each, its window caption,
// the groups of stored settings it loads and saves, and the account kind of its account edits.

#include <QtCore/QList>
#include <QtCore/QString>

#include <cstdint>

namespace Auswertung {

struct TListe {
    int16_t id;
    const char16_t* seite;   // page of the notebook
    const char16_t* caption; // window caption
    const char* gruppen;     // stored groups loaded on opening and saved on closing ("4,9"); the lists
                             // whose forms keep option values take the user's with the form
};

// The list of the id; none for an id the window does not print.
const TListe* Liste(int16_t listenId);
// The groups of a list as numbers.
QList<int> Gruppen(const TListe& l);

// The account kind of a list's account edits: customers 0, vendors 1, G/L accounts 2; -1 for all
// kinds (the entry and processing journals).
int Kontoart(int16_t listenId);

// The list whose standard form and print pipeline a list shares (the trial balances print on the
// trial balance's layout, the account sheets on the account sheet's); the list itself otherwise.
int16_t Formularliste(int16_t listenId);

// Trial balances and account sheets.
bool IstSaldenliste(int16_t listenId);
bool IstKontoblatt(int16_t listenId);

} // namespace Auswertung
