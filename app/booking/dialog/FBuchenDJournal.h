#pragma once
// The booking dialog's journal list: the capture journal of the fiscal year, one row per line,
// and the helpers the correction of saved bookings shares with the dialog's save road.

#include "base/utils/Rtl.h"

#include <QtCore/QString>

#include <cstdint>
#include <functional>
#include <memory>

class TBaseSachkonto;

// The list's columns in design order.
enum TBuchenDJournalSpalte {
    jsArchiv, jsBelegdatum, jsArt, jsBelegNr, jsSollKto, jsHabenKto, jsNetto, jsMwst, jsProzent, jsBrutto, jsWEH,
    jsZNr, jsBuchungstext, jsAnzahl
};

// Rows read around the position shown; the list never holds the whole capture journal.
constexpr int kBuchenDJournalFenster = 150;
// Rows above and below the view that get their texts in advance.
constexpr int kBuchenDJournalRand = 10;
// Item data of a row: the line's and its header's id.
constexpr int kBuchenDRolleZeile = 0x0101;
constexpr int kBuchenDRolleKopf = 0x0102;
constexpr int kBuchenDRolleGezeichnet = 0x0103;
// The shading group of a row (vouchers counted from the top of the rows read).
constexpr int kBuchenDRolleGruppe = 0x0104;

QString BuchenDBetragText(Currency c);
// An amount as typed or shown ("1.234,56", "1234.56"); false when the text is none.
bool BuchenDBetragLesen(const QString& text, Currency& out);
// The message of a command whose part of the program is not there yet (caption without its '&').
void BuchenDNichtVerfuegbar(QString caption);
// The currency an account is kept in (0: none of its own or the account is gone).
int32_t BuchenDKontoWaehrung(int32_t kontoID);
// Whether a currency counts as foreign (an unreadable one does).
bool BuchenDIstFremdwaehrung(int32_t waehrungID);
// The number of an account row (empty when it is gone).
QString BuchenDKtonr(int32_t kontoID);
// Removes the open-item movements of a stored line, and the open items left without any.
void BuchenDOPDerZeileEntfernen(int32_t zeileID);
// Removes a stored line's movements (their balances taken back), and the line itself when asked.
void BuchenDZeileEntfernen(int32_t zeileID, bool mitZeile);
bool BuchenDIstSachkonto(int32_t kontoID);
// The general-ledger master record of an account row (none for a personal account).
std::unique_ptr<TBaseSachkonto> buchenDKSachkonto(int32_t kontoID);
// Runs f in a transaction that first reads the current fiscal year again; an error aborts it.
void BuchenDTransaktion(const std::function<void()>& f);
// The number of a document type's own ledger account (empty for none or when it is gone).
QString BuchenDBelegartKonto(int32_t sachkontoID);
