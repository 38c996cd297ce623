/*
 * Fits the general export and import engine to an accounting client's master data.
 * ErzeugeFWSupportInfos builds the rules and hooks for each table, and ApplyTo installs the
 * helper's callbacks in a manager, which calls them while it looks up, inserts and updates
 * records. SetzeSupportInfos gives helper and manager the same rule set, so that banks met on the
 * way can be remembered there and found again by code. The journal takes a separate path:
 * ImportiereJournalStream writes it to a file, runs the booking import on it and marks the stream
 * when lines were refused.
 */
#include "app/exchange/masterdata/FibuExImHelper.h"

#include "app/bookingimport/BuchungsImport.h"
#include "app/exchange/engine/ExImMgr.h"
#include "app/printing/VeltaraLibrary.h"
#include "app/services/HBBase.h"

#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccKeys.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/records/SSMkAccSchema.h"
#include "base/utils/LogUtils.h"
#include "base/utils/PelkitIOUtils.h"
#include "base/utils/Rtl.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlBank.h"
#include "datamodel/records/DMandantKlBereich.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlKontakt.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlMandantInfo.h"
#include "datamodel/records/DMandantKlProfitcenter.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlUVA.h"
#include "datamodel/records/DMandantKlUstBereich.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/records/DMandantKlZahlung.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <cstring>
#include <initializer_list>

bool glbBewegungsdatenImportLaeuft = false;

// The one instance is created at the first call and shared by its callers, so the rule set
// pointer, the log and the state of the last journal run it holds are common to them as well.
TFibuExImHelper& glbFibuExImHelper()
{
    static TFibuExImHelper helfer;
    return helfer;
}

namespace {

template <class T>
TTable* Tabelle()
{
    return T::StaticClass()->GetTable();
}

// Tables are compared by pointer. Both sides must be non-null, so a class that has no table yet
// does not match a missing table.
bool IstTabelle(const TTable* t, const TRecordClassInfo* c) { return t && c->GetTable() && t == c->GetTable(); }

// The field of a table by its name; none when the table lacks it.
TField* Feld(TTable* t, const char* name)
{
    for (TField* f : t->fFields)
        if (f->fName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

// The relation of the dependent table t by its name; none when the table lacks it.
TRelate* Relation(TTable* t, const char* name)
{
    // The test on fDTable passes over relations in which t is the parent, so a relation of the
    // same name that belongs to another table is not picked.
    for (TRelate* r : t->fRelations)
        if (r->fDTable == t && r->fName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return r;
    return nullptr;
}

// The 32-bit value of an ID field of rec; 0 when the table has no such field.
int32_t IDWert(TRecord* rec, const char* name)
{
    TField* f = Feld(rec->GetTable(), name);
    // The width check protects the four-byte copy below. A field of another size is treated like a
    // missing one and gives 0, which AdresseLUWrite takes as "no address".
    if (!f || f->fSize != 4)
        return 0;
    int32_t v = 0;
    std::memcpy(&v, f->FieldPtr(rec), 4);
    return v;
}

// When the field is missing, wert stays untouched and the result is false, so a caller that
// ignores the result works on with the value it set beforehand.
bool Logisch(TRecord* rec, const char* name, bool& wert)
{
    TField* f = Feld(rec->GetTable(), name);
    if (!f)
        return false;
    wert = *f->FieldPtr(rec) != 0;
    return true;
}

// What an entry of the accounting's support table names by the fields and relations of this
// dictionary; a name it lacks is a programming error, never a check silently left out.
struct TEintrag {
    // Points at the entry inside the rule set and owns nothing. A TEintrag can be passed by value,
    // because its copies still change the same entry.
    TExImSupportInfo* s;
    TField* feld(const char* n) const
    {
        TField* f = Feld(s->fTable, n);
        Assert(f, QStringLiteral("ErzeugeFWSupportInfos: Feld %1.%2").arg(s->fTable->fName, QLatin1String(n)));
        return f;
    }
    TRelate* relation(const char* n) const
    {
        TRelate* r = Relation(s->fTable, n);
        Assert(r, QStringLiteral("ErzeugeFWSupportInfos: Relation %1.%2").arg(s->fTable->fName, QLatin1String(n)));
        return r;
    }
    void ausgeschlossen(std::initializer_list<const char*> felder) const
    {
        for (const char* n : felder)
            s->AddExcludedField(feld(n)->fId);
    }
    void pruefen(std::initializer_list<const char*> felder, TExImCheckMode m) const
    {
        for (const char* n : felder)
            s->AddCheckField(feld(n)->fId, m);
    }
    void rezessiv(std::initializer_list<const char*> rels) const
    {
        for (const char* n : rels)
            s->AddRecessiveRel(relation(n)->fId);
    }
    void ohne(std::initializer_list<const char*> rels) const
    {
        for (const char* n : rels)
            s->AddExcludedRel(relation(n)->fId);
    }
    void uebersetzt(std::initializer_list<const char*> rels) const
    {
        for (const char* n : rels)
            s->LUKTransRelation(relation(n)->fId);
    }
    // Replaces the permitted import operations of the entry by insert alone, which rules out
    // updates of records that are already here.
    void nurNeu() const { s->fImportOps = ImportOp(ioInsert); }
};

TEintrag Eintrag(TExImSupportInfos& infos, TTable* t) { return TEintrag {infos.Add(t)}; }

// A copy of a bank as the program keeps it.
std::unique_ptr<TBank> BankKopie(const TBank& b)
{
    auto k = std::make_unique<TBank>();
    // The cast is needed because CopyDataFrom takes a non-const pointer. The caller owns the copy
    // and can change it without touching the source.
    k->CopyDataFrom(const_cast<TBank*>(&b));
    return k;
}

} // namespace

// ---------------------------------------------------------------- address kinds

TAdresseFilter AdressArten(TRecord* rec)
{
    // The kinds are found in three ways: from the role flags of an address itself, from the
    // address a dependent record refers to, or from the customer/vendor flag of a code table. A
    // record of any other table gives 0 and so passes no filter.
    TTable* t = rec->GetTable();
    const auto nachAdresse = [](TBaseAdresse& a) {
        // The general kind is set first and the roles are added to it. An address that is both
        // customer and vendor yields aaAdresse, aaKunde and aaLieferant together, so a filter on
        // any one of the three takes it.
        TAdresseFilter arten = AdresseArt(aaAdresse);
        if (a.fIst_Kunde)
            arten |= AdresseArt(aaKunde);
        if (a.fIst_Lieferant)
            arten |= AdresseArt(aaLieferant);
        if (a.fIst_Interessent)
            arten |= AdresseArt(aaInteressent);
        if (a.fIst_Lieferadresse)
            arten |= AdresseArt(aaLieferadresse);
        return arten;
    };
    if (auto* a = dynamic_cast<TBaseAdresse*>(rec))
        return nachAdresse(*a);
    for (const TRecordClassInfo* c : {static_cast<const TRecordClassInfo*>(TAnsprechpartner::StaticClass()), TAdresseBank::StaticClass(),
                                      TAdresseUIDNR::StaticClass(), TLieferadresse::StaticClass()})
        if (IstTabelle(t, c)) {
            // Contacts, bank connections, VAT ids and delivery addresses have no roles of their
            // own here. The address is loaded by its id so that they follow it into or out of the
            // package.
            TBaseAdresse a;
            a.GetPB()->SetStatusFilter({4, 9});
            a.SetKeyID(IDWert(rec, "Adresse_ID"));
            a.GetPB()->Curr();
            // A status other than 0 means the address was not read. The empty set then keeps the
            // orphaned record out, whatever the filter is.
            return a.GetPB()->status() == 0 ? nachAdresse(a) : TAdresseFilter(0);
        }
    for (const TRecordClassInfo* c : {static_cast<const TRecordClassInfo*>(TBereich::StaticClass()), TBranche::StaticClass(),
                                      TGebiet::StaticClass(), TGruppe::StaticClass(), TLieferbedingung::StaticClass(),
                                      TMahnart::StaticClass(), TVersandart::StaticClass(), TZahlungsbedingung::StaticClass()})
        if (IstTabelle(t, c)) {
            // The preset counts when the table has no Fuer_Kunde field: its rows are then taken as
            // vendor side. With a filter of aaKunde alone, a row with Fuer_Kunde false gives
            // aaAdresse and aaLieferant, shares no bit with the filter and is left out.
            bool fuerKunde = false;
            Logisch(rec, "Fuer_Kunde", fuerKunde);
            // An export of all addresses takes the code tables of both sides: its customers and
            // vendors refer to them.
            return AdresseArt(aaAdresse) | (fuerKunde ? AdresseArt(aaKunde) : AdresseArt(aaLieferant));
        }
    return 0;
}

// ---------------------------------------------------------------- support information

TFWSupportInfos::TFWSupportInfos() = default;
TFWSupportInfos::~TFWSupportInfos() = default;

void TFWSupportInfos::AdresseFilter(TExImSupportInfo*, TRecord* rec, bool& displayIf) const
{
    // One shared kind is enough to accept the record. A filter of 0 therefore accepts none.
    displayIf = (AdressArten(rec) & adrFilter) != 0;
}

void TFWSupportInfos::AdresseLUWrite(TBaseMgr*, TRecord* rec, QIODevice& stream)
{
    // Adds two strings to the look-up data of an address: the customer's account number, then the
    // vendor's. AdresseLURead takes them in this same order, so both methods have to change
    // together.
    const int32_t id = IDWert(rec, "ID");
    QString kunde, lieferant;
    // Without an id, or when no partner is found, the strings stay empty but are still written
    // below. The reader expects two strings in each case.
    if (id != 0) {
        TBaseKunde k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyAdresseID(id);
        k.GetPB()->Curr();
        if (k.GetPB()->status() == 0)
            kunde = k.LKtonr();
        TBaseLieferant l;
        l.GetPB()->SetStatusFilter({4, 9});
        l.SetKeyAdresseID(id);
        l.GetPB()->Curr();
        if (l.GetPB()->status() == 0)
            lieferant = l.LKtonr();
    }
    WriteStringToStreamLen(kunde, stream);
    WriteStringToStreamLen(lieferant, stream);
}

void TFWSupportInfos::AdresseLURead(TBaseMgr*, TRecord* rec, QIODevice& stream)
{
    // Both strings are taken from the stream before the record's type is checked. Returning
    // earlier would leave them unread and shift whatever follows in the stream.
    const QString kunde = ReadStringFromStreamLen(stream);
    const QString lieferant = ReadStringFromStreamLen(stream);
    auto* adresse = dynamic_cast<TBaseAdresse*>(rec);
    if (!adresse)
        return;
    // The partner's account number is what both sides share: the address is the one of the
    // partner here, whatever its number was over there. Without one the key read stays.
    const auto uebernehmen = [adresse](int32_t adresseID) {
        // The address is loaded into a separate record, and just its number is carried over to the
        // look-up record. If it cannot be read, the false result lets the caller go on to the
        // vendor.
        TBaseAdresse a;
        a.GetPB()->SetStatusFilter({4, 9});
        a.SetKeyID(adresseID);
        a.GetPB()->Curr();
        if (a.GetPB()->status() != 0)
            return false;
        adresse->SNummer(a.LNummer());
        return true;
    };
    // The customer goes first, and the vendor is tried only if that fails. If customer 2000 exists
    // here with address id 17, the number of address 17 is taken and the vendor's account is not
    // looked up. If customer 2000 is missing here, the vendor's account decides.
    if (!kunde.isEmpty()) {
        TBaseKunde k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyKtonr(kunde);
        k.GetPB()->Curr();
        if (k.GetPB()->status() == 0 && uebernehmen(k.fAdresse_ID))
            return;
    }
    if (!lieferant.isEmpty()) {
        TBaseLieferant l;
        l.GetPB()->SetStatusFilter({4, 9});
        l.SetKeyKtonr(lieferant);
        l.GetPB()->Curr();
        if (l.GetPB()->status() == 0)
            uebernehmen(l.fAdresse_ID);
    }
}

// Gives null for an unknown code. A bank that is found still belongs to FVoziBanken, so callers
// copy it instead of changing or deleting it.
TBank* TFWSupportInfos::FindVoziBank(const TKeyBuffer& keyBuffer) const { return fNachCode.value(KeyBufferBytes(keyBuffer)); }

void TFWSupportInfos::AddVOZIBank(const TBank& bank)
{
    // The list owns the copies, while fNachCode merely points at them. The map is keyed by the
    // bytes of key 5, the same key BankLURead searches with.
    FVoziBanken.push_back(BankKopie(bank));
    TKeyBuffer code;
    FVoziBanken.back()->ExtractToKeyBuffer(5, code);
    const QByteArray schluessel = KeyBufferBytes(code);
    // The first bank with a given code stays the one that is found. A later one with the same key
    // is stored in the list but does not replace it in the map.
    if (!fNachCode.contains(schluessel))
        fNachCode.insert(schluessel, FVoziBanken.back().get());
}

// Completes a bank that is merely referred to with the data of a full bank record met earlier. The
// stream is not read, because the rule set registers no write hook for banks and nothing was added
// for them.
void TFWSupportInfos::BankLURead(TBaseMgr*, TRecord* rec, QIODevice&)
{
    auto* bank = dynamic_cast<TBank*>(rec);
    // The remembered banks are keyed by key 5, so the bytes of another key could not be compared
    // with them. In that case the record stays as it was read.
    if (!bank || bank->GetPB()->keyNo() != 5)
        return;
    TBank* vozi = FindVoziBank(bank->GetPB()->keyBuffer());
    if (!vozi)
        return;
    // The library search may change the record it gets. It works on a copy, so the remembered bank
    // keeps matching the key it is stored under.
    std::unique_ptr<TBank> kopie = BankKopie(*vozi);
    TVeltaraLibrary::SucheBankCodeEx(kopie.get());
    bank->CopyDataFrom(kopie.get());
}

// Builds the rules for one package; the caller owns the result. The sub-version decides how
// customers and vendors are tied to their addresses: above 0 the address hooks carry the partners'
// account numbers, otherwise the relation "Adresse" is translated. Packages must be written and
// read with the same setting.
std::unique_ptr<TFWSupportInfos> ErzeugeFWSupportInfos(TAdresseFilter adrFilter, int subVersion)
{
    auto infos = std::make_unique<TFWSupportInfos>();
    infos->adrFilter = adrFilter;
    // The callbacks capture this plain pointer. It stays valid when the unique_ptr is moved to the
    // caller, because the object itself does not move, but the rule set has to live as long as its
    // callbacks may be called.
    TFWSupportInfos* fw = infos.get();
    const auto filter = [fw](const TEintrag& e) {
        e.s->fOnFilter = [fw](TExImSupportInfo* info, TRecord* rec, bool& accept) { fw->AdresseFilter(info, rec, accept); };
    };
    TFWSupportInfos& s = *infos;

    TEintrag nation = Eintrag(s, Tabelle<TNation>());
    // Whether the threshold of deliveries into a country is exceeded is the accounting's own state.
    nation.ausgeschlossen({"EU_Lieferschwelle"});
    nation.pruefen({"ISO_Code"}, moEqualLog);
    nation.rezessiv({"Waehrung"});

    // The relations are picked by their parent table instead of by name, so each link from this
    // table to an account or a house bank is covered, whatever it is called.
    TEintrag bereich = Eintrag(s, Tabelle<TBereich>());
    // Its accounts and house bank need not exist on the other side.
    for (TRelate* r : bereich.s->fTable->fRelations)
        if (r->fDTable == bereich.s->fTable && r->fPTable && (r->fPTable == Tabelle<TSachkonto>() || r->fPTable == Tabelle<THausbank>()))
            bereich.s->AddRecessiveRel(r->fId);
    filter(bereich);
    for (TTable* t : {Tabelle<TBranche>(), Tabelle<TGebiet>(), Tabelle<TGruppe>(), Tabelle<TLieferbedingung>(), Tabelle<TVersandart>()})
        filter(Eintrag(s, t));

    TEintrag sachkonto = Eintrag(s, Tabelle<TSachkonto>());
    // How an account is summed, its cost accounting, open items, limits and the public-sector
    // budget codes are the accounting's settings; its tax, VAT area, currency and group links too.
    sachkonto.ausgeschlossen({"Mwst_Prozent_Fix", "Summenbildung", "Waehrung_Auto", "Kostenrechnung", "OP_Verwaltung", "Skontosperre",
                              "Pruefe_MinSaldo", "Pruefe_Maxsaldo", "Land_Haushaltsstelle", "Land_Ansatz", "Land_Finanzkz", "Land_Konto"});
    sachkonto.pruefen({"Art"}, moEqualLog);
    sachkonto.ohne({"Summenbildung", "Waehrung_Auto", "Kostenrechnung", "Kore_Eingabeart", "Hausfinanzamt", "Mwst_Bereich", "Mwst_Prozent",
                    "OeNB_Leistungsart", "OeNB_Leistungsnation", "KonzernSachkonto"});
    // A new account cannot be stored without its currency: it takes the package's, an existing
    // one keeps its own.
    sachkonto.rezessiv({"Waehrung_1"});

    TEintrag adresse = Eintrag(s, Tabelle<TAdresse>());
    // The roles follow from the customers and vendors that come; GLN and electronic addressing
    // are never taken from a package.
    adresse.ausgeschlossen({"Ist_Kunde", "Ist_Lieferant", "Ist_Interessent", "Ist_Lieferadresse", "GLN", "B2B_Adressierung"});
    // ImportBeforeUpdate also empties these two fields on the incoming record. A change to how
    // they are treated has to be made in both places.
    adresse.pruefen({"GLN", "B2B_Adressierung"}, moIgnore);
    adresse.pruefen({"Exportzaehler"}, moNewOnly);
    adresse.ohne({"Benutzer", "FuehrenderAnsprechpartner", "LieferadresseUIDNR"});
    filter(adresse);
    // Reader and writer are installed together and under the same condition. With just one of
    // them, the two account number strings would be missing from the stream or left over in it.
    if (subVersion > 0) {
        adresse.s->fOnCustomLURead = [fw](TBaseMgr* m, TRecord* r, QIODevice& st) { fw->AdresseLURead(m, r, st); };
        adresse.s->fOnCustomLUWrite = [fw](TBaseMgr* m, TRecord* r, QIODevice& st) { fw->AdresseLUWrite(m, r, st); };
    }

    TEintrag ansprechpartner = Eintrag(s, Tabelle<TAnsprechpartner>());
    ansprechpartner.pruefen({"Nachname"}, moEqualLog);
    ansprechpartner.uebersetzt({"Adresse"});
    filter(ansprechpartner);

    TEintrag adresseBank = Eintrag(s, Tabelle<TAdresseBank>());
    adresseBank.ausgeschlossen({"SEPA_Mandatsreferenz"});
    adresseBank.pruefen({"Nation_ID", "Bank_ID", "Bankkonto"}, moEqualLog);
    adresseBank.uebersetzt({"Adresse"});
    filter(adresseBank);

    TEintrag uidnr = Eintrag(s, Tabelle<TAdresseUIDNR>());
    uidnr.pruefen({"UID_Nummer", "Nation_ID"}, moEqualLog);
    uidnr.uebersetzt({"Adresse"});
    filter(uidnr);

    TEintrag bank = Eintrag(s, Tabelle<TBank>());
    bank.pruefen({"Blz", "Swiftcode", "Plz"}, moEqualLog);
    bank.pruefen({"Ort"}, moNewOnly);
    // This hook can only supply banks that ChangeLUIndex has already handed to AddVOZIBank, so a
    // bank's own record has to come before the references that rely on it.
    bank.s->fOnCustomLURead = [fw](TBaseMgr* m, TRecord* r, QIODevice& st) { fw->BankLURead(m, r, st); };

    TEintrag finanzamt = Eintrag(s, Tabelle<TFinanzamt>());
    finanzamt.pruefen({"Bankkonto", "Kontoverbindung"}, moEqualLog);
    finanzamt.pruefen({"FA_Nummer_Neu"}, moNewOnly);
    finanzamt.rezessiv({"Bank"});

    TEintrag hausbank = Eintrag(s, Tabelle<THausbank>());
    hausbank.pruefen({"Bankkonto", "IBAN"}, moEqualLog);
    // The files and folders of the payment runs are those of this installation.
    hausbank.pruefen({"Datei_Ueb_Inland", "Datei_Ueb_Ausland", "Begleitzettel_Ueb", "Zahlungsliste_Ueb", "Datei_Einzieher_Inl",
                      "Datei_Einzieher_Ausl", "Lfd_Nummer", "ZESplitEinzelnBuchen", "ZahlungseingFilter", "ZahlungseingPfad"},
                     moNewOnly);
    hausbank.rezessiv({"Bank", "Nation"});
    hausbank.ohne({"ZE_Belegart"});
    hausbank.nurNeu();

    TEintrag hausfinanzamt = Eintrag(s, Tabelle<THausfinanzamt>());
    hausfinanzamt.pruefen({"Steuernummer", "Referat", "UID_Nummer"}, moEqualLog);
    hausfinanzamt.pruefen({"UST_Version_DEPR", "UVA_Art_DEPR", "StVert_Drucken", "StVert_Nation_ID", "StVert_Name1", "StVert_Name2",
                           "StVert_Strasse", "StVert_Plz", "StVert_Ort", "StVert_Telefon", "StVert_Fax", "Rueckzahlung_ID",
                           "UST_Zwischenkonto_ID", "VST_Zwischenkonto_ID", "Kammerumlage_Drucken", "UVA_Steuer_Umbuchen",
                           "FuehrendMwstProz_ID", "Kammerumlage_Kto_ID", "Kammerumlage_Prozent", "FON_Webservice", "FON_NurTest"},
                          moNewOnly);
    // The access data of the tax authority's services never leave the installation, not even
    // encrypted with its key: a package does not carry them.
    hausfinanzamt.ausgeschlossen({"FON_Teilnehmerkenn", "FON_Benutzerkennung", "FON_PIN", "LSE_Username", "LSE_Password"});
    hausfinanzamt.rezessiv({"Finanzamt"});
    hausfinanzamt.nurNeu();

    TEintrag zahlungsbedingung = Eintrag(s, Tabelle<TZahlungsbedingung>());
    zahlungsbedingung.pruefen({"Skontotage_1", "Skontoprozent_1", "Skontotage_2", "Skontoprozent_2", "Nettotage"}, moEqualLog);
    filter(zahlungsbedingung);

    TEintrag mahnart = Eintrag(s, Tabelle<TMahnart>());
    mahnart.pruefen({"Verzugszinsen", "Zinsen_ab_Mahnstufe", "Letzte_Mahnstufe", "Mahnsperre", "Mahnintervall_1", "Mahnintervall_2",
                     "Mahnintervall_3", "Mahnintervall_4", "Mahnintervall_5", "Mahnintervall_6", "Mahnintervall_7", "Mahnintervall_8",
                     "Mahnintervall_9", "Toleranz_Vor_Skonto", "Toleranz_Nach_Skonto", "Toleranz_Vor_Netto"},
                    moEqualLog);
    mahnart.rezessiv({"Hausbank"});
    mahnart.nurNeu();
    filter(mahnart);

    TEintrag kunde = Eintrag(s, Tabelle<TKunde>());
    // The dunning state belongs to the accounting.
    kunde.ausgeschlossen({"Letztes_Mahndatum", "Undo_Mahndatum", "Mahnspesenverrech", "Verzugszinsenverrech", "Kunde_Matchcode"});
    kunde.pruefen({"Druckanz_Mahnung", "Ausgabe_Mahnung"}, moNewOnly);
    kunde.pruefen({"Mahnsperre"}, moEqualLog);
    kunde.pruefen({"Kunde_Matchcode"}, moIgnore);
    kunde.rezessiv({"Adresse_Bank", "UIDNR", "Zahlungseingang"});
    kunde.ohne({"Lieferscheinadresse", "Angebotsformular", "Auftragsformular", "Lieferscheinformular", "Rechnungsformular",
                "Gutschriftsformular", "Mahnungsformular", "Zahlscheinformular", "Ausgabe_Angebot", "Ausgabe_Auftrag",
                "Ausgabe_Liefersch", "Ausgabe_Rechnung", "Ausgabe_Mahnung"});
    // Belongs together with EvalLUIndex, which for these same packages searches customers and
    // vendors over key 0. From sub-version 1 on, both steps are dropped and the link runs over the
    // account numbers that AdresseLURead resolves.
    if (subVersion <= 0)
        kunde.uebersetzt({"Adresse"});

    TEintrag lieferant = Eintrag(s, Tabelle<TLieferant>());
    // The payment kind and the print counts stay the accounting's; what a package cannot carry is
    // not compared either.
    lieferant.ausgeschlossen({"Zahlart", "Druckanz_Anfrage", "Druckanz_Bestellung", "Lieferant_Matchcode"});
    lieferant.pruefen({"Ueberweisungssperre", "Eig_Kundennummer"}, moEqualLog);
    lieferant.pruefen({"Dienstgebernummer", "KeineDGNummer", "ARA_Lizenznummer"}, moNewOnly);
    lieferant.pruefen({"Lieferant_Matchcode"}, moIgnore);
    lieferant.rezessiv({"Adresse_Bank", "UIDNR", "Zahlungsausgang"});
    // The payment kind is an enumeration: its look-up would carry it.
    lieferant.ohne({"Anfrageformular", "Bestellformular", "Ausgabe_Anfrage", "Ausgabe_Bestellung", "Zahlart"});
    if (subVersion <= 0)
        lieferant.uebersetzt({"Adresse"});

    TEintrag kostenart = Eintrag(s, Tabelle<TKostenart>());
    kostenart.ohne({"Mengeneinheit"});
    kostenart.nurNeu();
    TEintrag kostenstelle = Eintrag(s, Tabelle<TKostenstelle>());
    kostenstelle.ohne({"Hierarchie"});
    kostenstelle.nurNeu();
    for (TTable* t : {Tabelle<TKostentraeger>(), Tabelle<TProfitcenter>(), Tabelle<TKoreZusatzfeld1>(), Tabelle<TKoreZusatzfeld2>()})
        Eintrag(s, t).nurNeu();
    return infos;
}

void RichteStdSupportInfosEin()
{
    // Empties the global set first, so that a repeated call starts afresh and does not build on
    // entries from before. This set has neither address filter nor hooks, unlike the one from
    // ErzeugeFWSupportInfos.
    ClearExImSupportInfos();
    TExImSupportInfos& s = glbExImSupportInfos();
    Eintrag(s, Tabelle<TAdresse>()).ausgeschlossen({"Ist_Kunde", "Ist_Lieferant", "Ist_Interessent", "Ist_Lieferadresse"});
    Eintrag(s, Tabelle<TInteressent>()).uebersetzt({"Adresse"});
    Eintrag(s, Tabelle<TKunde>()).uebersetzt({"Adresse"});
    Eintrag(s, Tabelle<TLieferant>()).uebersetzt({"Adresse"});
    TEintrag lieferadresse = Eintrag(s, Tabelle<TLieferadresse>());
    // EvalLUIndex names the same key 2 for delivery addresses. The two have to agree, or this
    // table would be searched over different keys depending on which setting is used.
    lieferadresse.s->SetLUIndex(lieferadresse.s->fTable->GetIndexByNo(2));
    lieferadresse.uebersetzt({"Kundenadresse", "Adresse"});
    for (TTable* t : {Tabelle<TAnsprechpartner>(), Tabelle<TAdresseBank>(), Tabelle<TAdresseUIDNR>()})
        Eintrag(s, t).uebersetzt({"Adresse"});
}

// ---------------------------------------------------------------- the helper

void TFibuExImHelper::ApplyTo(TBaseMgr* mgr)
{
    // Runs first, so the assignments below have the last word over handlers the base class may
    // have set, including those that are switched off by null.
    TSharedExImHelper::ApplyTo(mgr);
    // The callbacks hold a pointer to this helper, which therefore has to outlive the manager's
    // use of them.
    mgr->fOnEvalLUIndex = [this](TBaseMgr* m, TTable* t, TIndex*& i) { EvalLUIndex(m, t, i); };
    mgr->fOnBeforeInsert = [this](TBaseMgr* m, TRecord* r) { return ImportBeforeInsert(m, r); };
    mgr->fOnAfterInsert = [this](TBaseMgr* m, TRecord* r) { ImportAfterInsert(m, r); };
    mgr->fOnBeforeUpdate = [this](TBaseMgr* m, TRecord* r) { ImportBeforeUpdate(m, r); };
    mgr->fChangeLUTableIndex = [this](TBaseMgr* m, TTable* t, TRecord* r, TIndex*& i) { ChangeLUIndex(m, t, r, i); };
    mgr->fOnBeforeLU = [this](TBaseMgr* m, TRecord*& r, bool& done, bool& skip) { BeforeLU(m, r, done, skip); };
    // It answers by the package's build and the key alone: a record found once may be taken again.
    mgr->fLUNachSchluessel = true;
    // The remaining events have nothing to do on the accounting's side.
    mgr->fOnAfterLU = nullptr;
    mgr->fOnFieldRemove = nullptr;
    mgr->fOnBeforeUpdateLUTable = nullptr;
    mgr->fOnAfterUpdate = nullptr;
    mgr->fonAfterReadFields = nullptr;
}

// Chooses the key a table is searched with. For a table not named here, index keeps the value it
// came in with.
void TFibuExImHelper::EvalLUIndex(TBaseMgr* mgr, TTable* table, TIndex*& index)
{
    if (!table)
        return;
    const auto schluessel = [&](int no) {
        // A key number the table does not have leaves the proposed index in place, so a valid
        // index is not replaced by null.
        if (TIndex* i = table->GetIndexByNo(no))
            index = i;
    };
    if (IstTabelle(table, TNation::StaticClass()) || IstTabelle(table, TWaehrung::StaticClass()) || IstTabelle(table, TLieferadresse::StaticClass())) {
        schluessel(2);
        return;
    }
    if (IstTabelle(table, TInteressent::StaticClass())) {
        schluessel(0);
        return;
    }
    // Packages of sub-version 1 find customers and vendors by their account numbers.
    if (mgr->fSubVersion > 0)
        return;
    if (IstTabelle(table, TKunde::StaticClass()) || IstTabelle(table, TLieferant::StaticClass()))
        schluessel(0);
}

// This id is computed from the base of the enumeration and not read from a record. BeforeLU hands
// it out for the dropped kind "IB", and KontoverbindungKorrigieren recognises it and replaces it
// by a real kind before the record is stored.
int32_t KontoverbindungIBMarke() { return EIDTKontoverbindung + 99; }

namespace {

// A package of a known build below the one that dropped the kind "IB" (-1: no build recorded).
bool AltesPaket(const TBaseMgr* mgr) { return mgr && mgr->fBuild >= 0 && mgr->fBuild < KontoverbindungIBBis; }

} // namespace

void TFibuExImHelper::BeforeLU(TBaseMgr* mgr, TRecord*& rec, bool& done, bool& skip)
{
    // A package from a later build, or one without a recorded build, takes the normal look-up,
    // since done and skip are left as they came.
    if (!AltesPaket(mgr))
        return;
    auto* e = dynamic_cast<TDDEnum*>(rec);
    TTable* t = e ? e->GetTable() : nullptr;
    // A record that is not an enumeration entry, or a key number its table lacks, ends up as a
    // null index here and leaves the look-up alone.
    TIndex* index = t ? t->GetIndexByNo(e->GetPB()->keyNo()) : nullptr;
    if (!index)
        return;
    // The key read from the package, in the fields it is made of; the read goes by the key.
    TransferKeyBufferToRec(e, e->GetPB()->keyBuffer(), index);
    // The code sits in a fixed-width field, so the character after it must be a blank or the
    // terminator. "IB" followed by a blank matches, while a longer code such as "IBX" does not.
    if (e->d.Base != EIDTKontoverbindung || std::memcmp(e->d.Short, "IB", 2) != 0 || (e->d.Short[2] != ' ' && e->d.Short[2] != '\0'))
        return;
    // No record is read for this kind. Marker id and status 0 make it look like a successful hit,
    // and the referring record then carries the marker as its connection kind.
    e->d.Id = KontoverbindungIBMarke();
    e->GetPB()->fStatus = 0;
    done = true;
    skip = true;
}

namespace {

template <class T>
bool KontoverbindungIB(const T& r) { return r.fKontoverbindung_ID == KontoverbindungIBMarke(); }

} // namespace

void KontoverbindungKorrigieren(TBaseMgr* mgr, TRecord* rec)
{
    if (!AltesPaket(mgr))
        return;
    // The marker becomes kvCode with input kind beIBAN. Otherwise the input kind follows from the
    // connection: kvCode gives beBankCode, anything else beKontonummer. This must run once per
    // record: afterwards the marker is gone, and a second pass would see plain kvCode and turn
    // beIBAN into beBankCode.
    const auto mitEingabeart = [](auto& r) {
        if (KontoverbindungIB(r)) {
            r.SKontoverbindung_Nr(kvCode);
            r.SBankkontoeingabeart_Nr(beIBAN);
        } else {
            r.SBankkontoeingabeart_Nr(r.LKontoverbindung_Nr() == kvCode ? beBankCode : beKontonummer);
        }
    };
    // Tax offices and address banks get both fields corrected. For a house bank just the marker is
    // replaced, and its input kind is not touched.
    if (auto* f = dynamic_cast<TBaseFinanzamt*>(rec))
        mitEingabeart(*f);
    else if (auto* b = dynamic_cast<TBaseAdresseBank*>(rec))
        mitEingabeart(*b);
    else if (auto* h = dynamic_cast<TBaseHausbank*>(rec); h && KontoverbindungIB(*h))
        h->SKontoverbindung_Nr(kvCode);
}

namespace {

// A bank connection over IBAN.
bool IstIBAN(const TBaseAdresseBank& b) { return b.LBankkontoeingabeart_Nr() == beIBAN && b.LKontoverbindung_Nr() == kvSwift; }

// Merges the SEPA data of the connection stored here into the incoming one, found by the same
// address and code. ChangeLUIndex calls it for each record; other types and connections not yet
// known here pass unchanged.
void UebernimmSEPAMandat(TRecord* rec)
{
    auto* neu = dynamic_cast<TAdresseBank*>(rec);
    if (!neu)
        return;
    TAdresseBank hier;
    hier.GetPB()->SetStatusFilter({4, 9});
    hier.SetKeyCode(neu->fAdresse_ID, neu->fCode);
    hier.GetPB()->Curr();
    if (hier.GetPB()->status() != 0)
        return;
    // The client's mandates were signed here; a package never takes them away.
    neu->fSEPA_ErsterEinzug = hier.fSEPA_ErsterEinzug;
    // A connection over IBAN keeps the mandate it brings. Reference and date are checked
    // separately, and each is taken from here when the package leaves it empty; a date value of 0
    // counts as empty.
    if (IstIBAN(*neu)) {
        if (neu->LSEPA_Mandatsreferenz().trimmed().isEmpty())
            neu->SSEPA_Mandatsreferenz(hier.LSEPA_Mandatsreferenz());
        if (neu->LSEPA_MandatDatum().Value() == 0)
            neu->SSEPA_MandatDatum(hier.LSEPA_MandatDatum());
        return;
    }
    // Without IBAN, the mandate stored here replaces whatever the package holds, even where the
    // package has a value.
    neu->SSEPA_Mandatsreferenz(hier.LSEPA_Mandatsreferenz());
    neu->SSEPA_MandatDatum(hier.LSEPA_MandatDatum());
    // The connection here is kept if it runs over IBAN or differs in input or connection kind. If
    // both agree and neither uses IBAN, the account data of the package goes through.
    if (IstIBAN(hier) || hier.LBankkontoeingabeart_Nr() != neu->LBankkontoeingabeart_Nr()
        || hier.LKontoverbindung_Nr() != neu->LKontoverbindung_Nr()) {
        // An account without IBAN data does not replace the client's connection.
        neu->CopyDataFrom(&hier);
        // The copy may have changed key fields. The key buffer is rebuilt for the current key,
        // because it would otherwise still hold the values from the package.
        TKeyBuffer kb;
        neu->ExtractToKeyBuffer(neu->GetPB()->keyNo(), kb);
        neu->GetPB()->keyBuffer() = kb;
    }
}

// Completes bank code and SWIFT code in three steps: a missing SWIFT code from the bank stored
// here, then the library search, then a return to the package's values where the search left a
// gap. The order matters, since the search is to see the filled SWIFT code.
void ErgaenzeBankdaten(TRecord* rec)
{
    auto* bank = dynamic_cast<TBank*>(rec);
    if (!bank)
        return;
    // Taken before anything is changed. The last step compares against it and so restores just
    // what the package itself brought, not a SWIFT code filled in from the bank stored here.
    const std::unique_ptr<TBank> wieGekommen = BankKopie(*bank);
    if (bank->LSwiftcode().trimmed().isEmpty()) {
        TBank hier;
        hier.GetPB()->SetStatusFilter({4, 9});
        hier.SetKeyCode(bank->LNation_Code(), bank->fCode);
        hier.GetPB()->Curr();
        if (hier.GetPB()->status() == 0 && hier.LBlz() == bank->LBlz() && hier.LNation_Code() == bank->LNation_Code())
            bank->SSwiftcode(hier.LSwiftcode());
    }
    TVeltaraLibrary::SucheBankCodeEx(bank);
    // The search may have turned the record into another bank. Old values are put back only if
    // country and id are still the same.
    const bool gleicheBank = bank->LNation_Code() == wieGekommen->LNation_Code() && bank->fID == wieGekommen->fID;
    // One code is restored only while the other is unchanged. If bank code 111 came with a SWIFT
    // code and the search returns 111 without one, the SWIFT code is put back; if it returns 222,
    // the field stays empty, as the old value would belong to another bank.
    if (bank->LSwiftcode().trimmed().isEmpty() && gleicheBank && bank->LBlz() == wieGekommen->LBlz())
        bank->SSwiftcode(wieGekommen->LSwiftcode());
    if (bank->LBlz().trimmed().isEmpty() && gleicheBank && bank->LSwiftcode() == wieGekommen->LSwiftcode())
        bank->SBlz(wieGekommen->LBlz());
}

// Inserts a cost centre or cost object of a combined code as its parts: the profit centre and
// the record with the cost part; true when the code was a combined one.
template <class T>
bool LegeProfitKoreAn(T* rec)
{
    const QString code = rec->LCode();
    const QString profit = ProfitFromProfitKst(code);
    // A code without a profit centre part is an ordinary one. Nothing has been written yet, and
    // the false result lets the normal insert go ahead.
    if (profit.isEmpty())
        return false;
    // Both parts are stored together or not at all. If the second insert fails, the new profit
    // centre is rolled back too and the exception goes on to the caller.
    BeginTransaction();
    try {
        TBaseProfitcenter p;
        p.GetPB()->SetStatusFilter({4, 9});
        p.SetKeyCode(profit);
        p.GetPB()->Curr();
        // Parts that already exist are used as they are. If the profit centre is here and the cost
        // part is not, only the cost part is inserted; if both are here, nothing is written and
        // the result is still true.
        if (p.GetPB()->status() != 0) {
            p.Init();
            p.SCode(profit);
            p.GetPB()->Insert();
        }
        const QString kst = KstFromProfitKst(code);
        // The copy is created from the record's actual class, as T may be just its base class. The
        // cast below holds because rec itself is a T.
        std::unique_ptr<TRecord> kopie(rec->ClassType()->Create());
        T& teil = *static_cast<T*>(kopie.get());
        teil.GetPB()->SetStatusFilter({4, 9});
        teil.SetKeyCode(kst);
        teil.GetPB()->Curr();
        if (teil.GetPB()->status() != 0) {
            teil.CopyDataFrom(rec);
            // The copied data includes the id of the incoming record. It is reset so that the new
            // record does not go in under it.
            teil.fID = 0;
            teil.SCode(kst);
            teil.GetPB()->Insert();
        }
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
    return true;
}

} // namespace

void TFibuExImHelper::ChangeLUIndex(TBaseMgr* mgr, TTable*, TRecord* rec, TIndex*& index)
{
    if (auto* u = dynamic_cast<TAdresseUIDNR*>(rec)) {
        index = u->GetTable()->GetIndexByNo(0);
        TBaseAdresse a;
        a.GetPB()->SetStatusFilter({4, 9});
        a.SetKeyID(u->fAdresse_ID);
        a.GetPB()->Curr();
        if (a.GetPB()->status() == 0) {
            // Customer and vendor are looked up by the address and passed on only if they exist;
            // otherwise the search for the VAT id gets null for them. Without a hit, the record
            // keeps the id it came with.
            TBaseKunde k;
            k.GetPB()->SetStatusFilter({4, 9});
            k.SetKeyAdresseID(a.fID);
            k.GetPB()->Curr();
            TBaseLieferant l;
            l.GetPB()->SetStatusFilter({4, 9});
            l.SetKeyAdresseID(a.fID);
            l.GetPB()->Curr();
            // The VAT id the client already keeps for that address is the one updated.
            if (std::unique_ptr<TAdresseUIDNR> da = TAdresseUIDNR::CreateUIDNRByNation(
                    &a, k.GetPB()->status() == 0 ? &k : nullptr, l.GetPB()->status() == 0 ? &l : nullptr, u->LUID_Nummer()))
                u->fID = da->fID;
        }
    }
    UebernimmSEPAMandat(rec);
    if (auto* b = dynamic_cast<TBank*>(rec)) {
        // Banks are remembered only while the manager works with this helper's own rule set, since
        // FindVoziBank of that set is what reads them back. It happens before ErgaenzeBankdaten
        // because that step may change the code, while later references in the package still use
        // the original one.
        if (fFWInfos && mgr->suppInfos() == fFWInfos)
            fFWInfos->AddVOZIBank(*b);
        ErgaenzeBankdaten(b);
        index = b->GetTable()->GetIndexByNo(5);
    }
}

bool TFibuExImHelper::ImportBeforeInsert(TBaseMgr* mgr, TRecord* rec)
{
    // An insert gets the same corrections as an update. They come first, so the parts created
    // below are copied from the corrected record.
    ImportBeforeUpdate(mgr, rec);
    // A combined code has already been stored as its parts, so false stops the manager from
    // inserting the combined record as well.
    if (auto* k = dynamic_cast<TBaseKostenstelle*>(rec))
        return !LegeProfitKoreAn(k);
    if (auto* k = dynamic_cast<TBaseKostentraeger*>(rec))
        return !LegeProfitKoreAn(k);
    return true;
}

void TFibuExImHelper::ImportBeforeUpdate(TBaseMgr* mgr, TRecord* rec)
{
    KontoverbindungKorrigieren(mgr, rec);
    if (auto* a = dynamic_cast<TBaseAdresse*>(rec)) {
        a->SGLN(QString());
        a->SB2B_Adressierung(QString());
    }
}

void TFibuExImHelper::ImportAfterInsert(TBaseMgr* mgr, TRecord* rec)
{
    TSharedExImHelper::ImportAfterInsert(mgr, rec);
    auto* k = dynamic_cast<TBaseKunde*>(rec);
    // A customer whose insert did not succeed gets no delivery address.
    if (!k || k->GetPB()->status() != 0)
        return;
    // A new customer is delivered to at his own address.
    TLieferadresse l;
    l.GetPB()->SetStatusFilter({4, 9});
    // The key is made of the customer's address and the delivery address, and both are the
    // customer's own here. For address id 17 the pair (17, 17) is searched, and if it exists no
    // second one is created.
    l.SetKeyKundeAdresseIDAdresseID(k->fAdresse_ID, k->fAdresse_ID);
    l.GetPB()->Curr();
    if (l.GetPB()->status() == 0)
        return;
    TAdresse a;
    a.GetPB()->SetStatusFilter({4, 9});
    a.SetKeyID(k->fAdresse_ID);
    a.GetPB()->Curr();
    if (a.GetPB()->status() != 0)
        return;
    // The record was last used for the search above, so it is reset before its fields are filled.
    l.Init();
    l.SAdresse(&a);
    l.fAdresse_ID = k->fAdresse_ID;
    l.fKunde_Adresse_ID = k->fAdresse_ID;
    l.GetPB()->Insert();
}

void TFibuExImHelper::SetzeSupportInfos(TBaseMgr* mgr, TFWSupportInfos* infos)
{
    // Helper and manager have to hold the same pointer: ChangeLUIndex compares the two before it
    // remembers a bank. The rule set must stay alive until the import is over.
    fFWInfos = infos;
    mgr->SetSuppInfos(infos);
}

// Messages collected here do not just stay in the helper: ImportiereJournalStream copies them to
// the head of the journal run's protocol.
void TFibuExImHelper::onBroadcastMsg(const QString& text) { Log().AddData(TDateTime::Now(), text); }

bool TFibuExImHelper::ImportiereJournalStream(QIODevice& stream)
{
    // Reset at the start so that the flag speaks for this call alone. It becomes true only when
    // the stream has been replaced by the marker.
    fJournalGeleert = false;
    const int32_t laenge = ReadLongintFromStream(stream);
    // A journal an earlier run of this package took: its lines are posted or wait in the reject
    // files, none is read from the package again.
    if (laenge == JournalGeleertMarke && stream.bytesAvailable() == 0) {
        TBroadcastMessage::QuickSend(TLogMessage::Klasse, TLogMessage::HoeheresLevel,
                                     QStringLiteral("Das Journal dieses Pakets wurde bereits importiert und wird nicht noch einmal gebucht."));
        return true;
    }
    // A length beyond the bytes the package holds is a damaged package, not a shorter journal.
    if (laenge < 0 || laenge > stream.bytesAvailable())
        throw EReadError(QStringLiteral("Der Journal-Datenstrom des Pakets ist beschädigt (Länge %1, vorhanden %2 Bytes).")
                             .arg(laenge)
                             .arg(stream.bytesAvailable()));
    const QByteArray journal = stream.read(laenge);
    // The booking-file import files the journal away itself: as received in "orig", its rejected
    // lines in "Fehlerhaft" (joined to the current reject file) with the run's log.
    const QDir ordner(VoziSchnittstellenOrdner());
    // Creates the folder with its missing parents and also succeeds if it already exists.
    if (!ordner.mkpath(QStringLiteral(".")))
        throw EInOutError(QStringLiteral("Der Ordner %1 kann nicht angelegt werden").arg(ordner.path()));
    QString datei = ordner.filePath(QStringLiteral("Journal.txt"));
    // Files already in the folder are not overwritten. With Journal.txt and Journal_2.txt present,
    // the journal goes to Journal_3.txt.
    for (int n = 2; QFileInfo::exists(datei); ++n)
        datei = ordner.filePath(QStringLiteral("Journal_%1.txt").arg(n));
    {
        // The surrounding block closes the file, and so flushes it to disk, before the booking
        // import opens it by name.
        QFile f(datei);
        if (!f.open(QIODevice::WriteOnly) || f.write(journal) != journal.size())
            throw EInOutError(QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2").arg(datei, f.errorString()));
    }
    TBuchungsImportLauf lauf;
    // What the master data import has logged so far goes into the protocol first, so the journal's
    // log covers the whole package.
    for (int i = 0; i < Log().Count(); ++i)
        lauf.Protokoll << Log().GetItem(i)->text();
    // Stored once before the import as well. If the import throws, the last run then shows this
    // package's protocol and not the result of an earlier one; the assignment after it adds the
    // counts.
    fLetzterJournalLauf = lauf;
    BuchungsImport::ImportiereDatei(datei, QString(), &lauf);
    fLetzterJournalLauf = lauf;
    // If no line was refused, the stream keeps its content and fJournalGeleert stays false.
    if (lauf.AbgelehnteZeilen > 0) {
        // The refused lines live on in the reject files: the package keeps no journal of its own.
        auto* puffer = qobject_cast<QBuffer*>(&stream);
        // Emptying the journal means replacing the bytes behind the stream, which is possible here
        // only for a writable QBuffer. The bookings have been made by then, so the exception
        // concerns the marking alone.
        if (!puffer || !puffer->isWritable())
            throw EInOutError(QStringLiteral("Der Journal-Datenstrom des Pakets kann nicht geleert werden."));
        // The position still stands behind the old journal and has to go back to the start. The
        // stream then holds just the marker, which the check at the top of this method recognises
        // on the next run.
        puffer->buffer().clear();
        puffer->seek(0);
        WriteLongintToStream(JournalGeleertMarke, *puffer);
        // Tells the caller that the content of the stream has changed.
        fJournalGeleert = true;
    }
    return true;
}

QString VoziSchnittstellenOrdner()
{
    // filePath returns no closing slash, so it is added for callers that append a file name
    // directly.
    return QDir(ProgImportOrdnerUSR).filePath(QStringLiteral("Veltara VOZI Schnittstelle")) + u'/';
}
