#pragma once
// Data protection of the master data: personal accounts that were not posted for seven years (or
// never) are marked as deleted, and every master record marked as deleted that nothing refers to
// any more is removed for good.

#include <QtCore/QDate>

#include <cstdint>

enum TKontoart : int32_t;

namespace GeloeschteStammdaten {

// The day on or before which an account counts as old: seven years before the day before the
// fiscal year of heute starts; without such a year seven years before 31 December of last year.
QDate Stichtag(const QDate& heute);

// Marks the customer (kaKundenkonto) or vendor accounts that pass the test as deleted, the address
// too when its other account passes as well; answers how many accounts were marked. ohneBuchung:
// only accounts without any posting. Both tests take only accounts older than the cut-off, so an
// account created yesterday is never marked.
int MarkiereKonten(TKontoart art, bool ohneBuchung, const QDate& heute);

// "Sieben Jahre nicht bebuchte Konten als Gelöscht markieren": customers, then vendors.
void SiebenJahreAufGeloescht();
// "Nicht bebuchte Konten als Gelöscht markieren": customers, then vendors, without postings.
void OhneBuchungAufGeloescht();

struct TErgebnis {
    int gelesen = 0;
    int markiert = 0;
    int geloescht = 0;
};
// Removes every record marked as deleted that the record layer lets go, table by table, one
// transaction per record; a record still referred to stays. Answers the sums over all tables.
TErgebnis VersucheKontenLoeschen();

// Registers the task "DeleteGeloeschte" and the three commands of the data-protection menu.
void Installieren();

} // namespace GeloeschteStammdaten
