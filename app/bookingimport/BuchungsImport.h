#pragma once
// The import of booking text files in the intermediate booking format: journal lines (record
// type "J") with their cost lines ("K"), instalment items ("R") and stand-alone cost lines ("X").
// Each voucher is posted in one transaction or not at all; the lines of a refused voucher go to
// the error file, the source to the sub-folder "orig", the refused lines to "Fehlerhaft" with
// the run's log, and the next import of the folder offers them again.

#include "app/bookingimport/BuchungsImportLauf.h"

#include <QtCore/QString>

#include <functional>
#include <set>
#include <vector>

#include <QtCore/QStringList>

class QIODevice;
enum TKUUIDLieferart : int32_t;
enum TLIUIDLieferart : int32_t;
class TBaseUVA;
class TbetragRec;
class TJournalHeader;
struct TVtlBewImpLine;

namespace BuchungsImport {

// The prefixes of the open client's current reject file and of a file prepared for re-import:
// "AKTUELL_" and "REIMPORT_", each followed by the client's number and "_" while a client is open.
QString AktuellPraefix();
QString ReimportPraefix();

// Run before an import of datei: a current reject file in "Fehlerhaft" beside it is offered;
// true when it was prepared for re-import, datei then names it. One without journal lines is
// deleted without a question.
bool PruefeFehlerhaftenImport(QString& datei);

// The reactions of the import-error configuration name decide what the run's tax checks do with
// a line; an empty name is the booking import's own "VELTARA". Kept in the run, so nothing
// outlives it: the income/expense takeover imports its journal under "EINAUS".
void SetzeImportFehlerKonfiguration(TBuchungsImportLauf& lauf, const QString& name);

// Imports one booking file and files it away; true when no line was refused. quellOrdner is the
// folder relative names of the file's lines resolve against (empty: the file's own). lauf, when
// given, receives the run's state. Refuses to start inside an open transaction.
bool ImportiereDatei(const QString& datei, const QString& quellOrdner = QString(), TBuchungsImportLauf* lauf = nullptr);
// The same under the logging wait window titled titel, then the run's result told to the user
// ("Import beendet: …"); nothing is told when the run failed (the window showed why).
void ImportiereDateiMitErgebnis(const QString& datei, const QString& titel);

// A VAT return that was printed and takes imported tax again is marked as a correction; this
// makes the figures of the consolidation follow. Installed by the program.
std::function<void(const TBaseUVA& uva)>& UVABerichtigung();

// The number of the G/L account of the document type "LV", which stands for an account a payroll
// line leaves empty or gives as "0"; raises "Belegart LV existiert nicht!" or "Bei der Belegart LV
// muss ein Sachkonto hinterlegt sein!".
QString LVKontonummer();
// Set for the length of a payroll run: the configured account import takes the same rule.
bool& LohnImportAktiv();
// Set by the SWS and IGEL takeovers for their run: an input-tax line whose VAT does not fit its
// rate is reported in the run's protocol instead of refused.
bool& ImportMwstToleranz();

// Reads booking lines from quelle and posts them; refused lines go to fehler (dropped without).
void ImportiereBuchungsStream(QIODevice& quelle, QIODevice* fehler, TBuchungsImportLauf& lauf);
// Says so when the file holds no line of text (true then): a transfer that arrived empty must
// not look like one without vouchers.
bool LeereDateiMelden(const QString& datei, TBuchungsImportLauf& lauf);
// The end of a run: the item movements of its on-account invoices (lauf.ImportOPBewegungen)
// settled against the matching items in one transaction; a failure takes that step back, is
// logged and kept in lauf.OPZusammenfuehrungFehler. Outside any transaction.
void OPBewegungenZusammenfuehren(TBuchungsImportLauf& lauf);

// The steps of one voucher for imports that read their lines elsewhere (the configured journal
// lines), inside the caller's transaction. The header of a voucher whose first line is l, not yet
// inserted: its document type, fiscal year (none: refused), number, user and source.
void BelegKopfVorbereiten(TJournalHeader& kopf, const TVtlBewImpLine& l, const QString& quelle, TBuchungsImportLauf& lauf);
// Posts the line l with its cost lines into kopf as the booking entry posts it, sort being the
// line's sort number in the voucher (1 for the first, counted on); false when it went into the
// opening balances instead.
bool BelegZeileBuchen(TJournalHeader& kopf, const TVtlBewImpLine& l, const std::vector<QStringList>& kore, int& sort,
                      TBuchungsImportLauf& lauf);
// Whether zeile continues the voucher of the line vorher: the same voucher data and one of the
// two accounts on the same side.
bool SetztBelegFort(const TVtlBewImpLine& vorher, const TVtlBewImpLine& zeile);
// The document type of the description (cached in the run); raises when there is none.
int32_t BelegartID(const QString& bezeichnung, TBuchungsImportLauf& lauf);
// The letter of a file's delivery-type field that reads as art, empty for one no letter names.
QString LieferartBuchstabe(TKUUIDLieferart art);
QString LieferartBuchstabe(TLIUIDLieferart art);
// The identity of a voucher of these lines (with their cost lines), kept in its header's source
// field so that the same voucher is never imported twice; and those already in the journal.
QString BelegKennung(const std::vector<TVtlBewImpLine>& buchungen, const std::vector<std::vector<QStringList>>& kore = {});
std::set<QString> ImportierteBelege();
// An amount without a value in its primary currency whose book, euro and transaction parts all
// exceed half a unit cannot be posted: "Buchungsbetrag falsch!".
void BetragPruefen(const TbetragRec& b);

} // namespace BuchungsImport
