#pragma once
// The state of one booking-file import: what the run was given and what it did, handed to every
// step instead of process-wide switches or changed client settings.

#include "app/booking/BuchenAutoOP.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <map>
#include <set>
#include <vector>

struct TBuchungsImportLauf {
    // The folder relative names of the file resolve against (never the process's current one).
    QString QuellOrdner;
    QString DateiName;
    // The file has the extension ".CSV": its fields are separated by ";".
    bool Csv = false;
    // The voucher identities already in the journal from earlier imports, and those of this run.
    std::set<QString> Importiert;
    // The journal headers this run wrote, in their order.
    std::vector<int32_t> JournalHeader;
    // The item movements of on-account invoices posted on an item of another number than their
    // voucher's, settled against the matching items when the run ends; and why that failed
    // (empty: it did not).
    std::vector<int32_t> ImportOPBewegungen;
    QString OPZusammenfuehrungFehler;
    // The log of the run, one message a line, and the number of its errors (rejected vouchers).
    QStringList Protokoll;
    int32_t Fehler = 0;
    int32_t Warnungen = 0;
    int32_t GebuchteBelege = 0;
    int32_t UebersprungeneBelege = 0;
    int32_t AbgelehnteZeilen = 0;
    // The user stopped the run: the lines not yet posted went to the reject output, and a batch
    // of files goes on with none of its further files.
    bool Abgebrochen = false;
    // Payroll and de-duplicated converter runs: no "existierte bereits" warning for an open item
    // that exists already.
    bool OhneOPWarnung = false;
    // The line being posted came with an open-item movement line: an item's exchange difference
    // that its posting books is said ("KursDiff bei OP: ").
    bool OPKursdiffMelden = false;
    // A payroll run ("DPW-LOHN"): an account given empty or as "0" is the G/L account of the
    // document type "LV".
    bool Lohn = false;
    // The import-error configuration whose reactions decide what the tax checks do with a line
    // (see BuchungsImport::SetzeImportFehlerKonfiguration).
    QString ImportFehlerKonfiguration = QStringLiteral("VELTARA");

    // The line being posted: its number in the file and the cost lines (record type K, their
    // fields) that follow it.
    int32_t ZeilenNr = 0;
    // The client's oldest fiscal year, read once (0: not yet).
    int32_t ErstesBuchungsjahr = 0;
    // The document types found so far, by their upper-cased description.
    std::map<QString, int32_t> Belegarten;
    std::vector<QStringList> KoreZeilen;
    // The line gave a rate although it is posted without tax: a cost line of the amount less
    // that rate stands for the whole (untaxed) amount.
    bool KoreBruttoAufNetto = false;
    // The voucher being posted as far as its general-ledger open items are done (KopfID 0: the
    // caller posts lines of its own voucher, each followed by a scan of the whole voucher).
    TSachkontoOPStand SachkontoOP;

    // Logs text at stufe (5 progress, 6 warning, 7 error) through the import messages, prefixed
    // with the file and the line being read.
    void Melden(int stufe, const QString& text);
};
