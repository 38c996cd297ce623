#pragma once
// The accounting's side of the record exchange: the one helper every master-data and movement-data
// exchange applies to its manager (look-up keys, the client's SEPA mandates and bank data kept,
// combined profit-centre codes split, a delivery address for new customers, the exchange log), the
// accounting's support information per table with the filter by address kind, and the engine's
// default support information of the open client.

#include "app/bookingimport/BuchungsImportLauf.h"
#include "app/exchange/engine/ExImDescr.h"
#include "app/exchange/engine/SharedExImHelper.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QIODevice>

#include <cstdint>
#include <memory>
#include <vector>

class TBank;
class TBaseMgr;
class TRecord;

enum TAdresseArt : uint8_t { aaAdresse, aaKunde, aaLieferant, aaInteressent, aaLieferadresse };
using TAdresseFilter = uint8_t;
constexpr TAdresseFilter AdresseArt(TAdresseArt a) { return TAdresseFilter(1u << a); }

class TFWSupportInfos : public TExImSupportInfos {
public:
    TFWSupportInfos();
    ~TFWSupportInfos();

    // The customer's and the vendor's account number of an address, after its look-up key.
    void AdresseLUWrite(TBaseMgr* mgr, TRecord* rec, QIODevice& stream);
    // An address whose customer or vendor exists here by account number becomes that one's address.
    void AdresseLURead(TBaseMgr* mgr, TRecord* rec, QIODevice& stream);
    // A bank looked up by its code takes the package's bank of that code, completed from the bank
    // directory.
    void BankLURead(TBaseMgr* mgr, TRecord* rec, QIODevice& stream);
    // The package's bank whose key "Code" is keyBuffer, or none.
    TBank* FindVoziBank(const TKeyBuffer& keyBuffer) const;
    void AddVOZIBank(const TBank& bank);
    // Accepts a record when its address kinds meet the filter.
    void AdresseFilter(TExImSupportInfo* info, TRecord* rec, bool& displayIf) const;

    TAdresseFilter adrFilter = 0;

private:
    std::vector<std::unique_ptr<TBank>> FVoziBanken;
    // The first of FVoziBanken by the bytes of its key "Code": a package brings thousands.
    QHash<QByteArray, TBank*> fNachCode;
};

// The address kinds of a record: an address by its roles, its contacts, banks, VAT ids and delivery
// addresses through it, the code tables by whom they are for (and as a part of all addresses);
// none for any other record.
TAdresseFilter AdressArten(TRecord* rec);

class TFibuExImHelper : public TSharedExImHelper {
public:
    // Then the accounting's handlers on the manager's events.
    void ApplyTo(TBaseMgr* mgr) override;
    // Hands the manager the support information of its run (none: the engine's default again).
    void SetzeSupportInfos(TBaseMgr* mgr, TFWSupportInfos* infos);

    void EvalLUIndex(TBaseMgr* mgr, TTable* table, TIndex*& index);
    // Packages of builds before KontoverbindungIBBis refer to the bank-connection kind "IB",
    // which this dictionary no longer has: such a reference is not read, it takes the marker.
    void BeforeLU(TBaseMgr* mgr, TRecord*& rec, bool& done, bool& skip);
    void ChangeLUIndex(TBaseMgr* mgr, TTable* table, TRecord* rec, TIndex*& index);
    // False: the record must not be inserted (a combined profit-centre code went in as its parts).
    bool ImportBeforeInsert(TBaseMgr* mgr, TRecord* rec);
    void ImportBeforeUpdate(TBaseMgr* mgr, TRecord* rec);
    void ImportAfterInsert(TBaseMgr* mgr, TRecord* rec);
    // A broadcast message of level 6 and above, with its time, into the exchange log.
    void onBroadcastMsg(const QString& text);
    // Imports the journal a package carries (its 32-bit length, then the booking lines): the lines
    // as received go to "orig", rejected lines to "Fehlerhaft" with the exchange log. When lines
    // were refused the stream (a writable buffer) is emptied to the mark JournalGeleertMarke, which
    // a later run of the package takes for a journal already imported. True.
    bool ImportiereJournalStream(QIODevice& stream);

    // The run of the last movement-data import's journal, and whether its package's master data
    // were refused (its journal then not imported).
    TBuchungsImportLauf fLetzterJournalLauf;
    bool fStammdatenAbgelehnt = false;
    // The last journal stream was emptied: its package is to be stored again.
    bool fJournalGeleert = false;

private:
    TFWSupportInfos* fFWInfos = nullptr;
};

// The merchandise-system interface folder below the user's import folder, with a separator.
QString VoziSchnittstellenOrdner();

// Packages written by builds below this one may carry the bank-connection kind "IB".
inline constexpr int KontoverbindungIBBis = 860;
// What a reference to that kind becomes on import, until the record is corrected.
int32_t KontoverbindungIBMarke();
// The kind "IB" of an old package's house bank, tax office or address bank as this program keeps
// it: a connection by code, the address banks and tax offices entered as IBAN; the entry kind of
// the other connections follows from their kind.
void KontoverbindungKorrigieren(TBaseMgr* mgr, TRecord* rec);

// The journal stream of a package whose journal was imported: this 32-bit value and nothing more.
inline constexpr int32_t JournalGeleertMarke = 4;

// The kind of the package's extra data entry that carries its journal, named "Journal".
inline constexpr int16_t JournalStreamArt = 1;

// The process's helper.
TFibuExImHelper& glbFibuExImHelper();
// True while a movement-data import runs.
extern bool glbBewegungsdatenImportLaeuft;

// The accounting's support information for an export or import of a package of that sub-version,
// exporting the address kinds of adrFilter; the caller owns it.
std::unique_ptr<TFWSupportInfos> ErzeugeFWSupportInfos(TAdresseFilter adrFilter, int subVersion);
// The engine's default support information for the client just opened.
void RichteStdSupportInfosEin();
