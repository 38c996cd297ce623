/*
 * Prepares letters to customers and vendors about their accounts and feeds the values to the
 * report. One message is built per account, with options that hold the account, its balance and
 * its customer or vendor record. The binding functions connect report pipelines to these options
 * and to the letter rows. Most of them store callbacks that fetch values when the report asks, so
 * the objects behind them must live as long as the binding. Balances are turned so that an amount
 * owed to a vendor is positive.
 */
#include "app/balances/KontoBriefe.h"

#include "app/balances/BilanzHilfen.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlKontakt.h"

#include "report/ReportModel.h"
#include "report/ReportPipeline.h"

#include "base/values/CTypInfo.h"
#include "base/values/SysFormat.h"
#include "base/values/Values.h"

// Reads its own copy of the account by id, so the caller's record may go away afterwards. Balance
// and partner are not filled here; that happens in Vorgaben or AssignFrom. An account with id 0
// leaves the copy unread.
TKontoBriefOptionen::TKontoBriefOptionen(TMassMessage* msg, const TKonto& konto)
    : TMassMessageCustomOptions(msg)
{
    if (konto.fID != 0) {
        fKonto.GetPB()->SetStatusFilter({4, 9});
        fKonto.SetKeyKonto_ID(int32_t(konto.fID));
        fKonto.GetPB()->Curr();
    }
}

QString TKontoBriefOptionen::GetValue(int index)
{
    return index == 0 ? FormatFloat(QStringLiteral("#,##0.00"), Saldo.ToDouble()) : QString();
}

// Options of another type are ignored and leave this object as it was. Account and partner are
// read again, but the balance is taken over, since the date and currency it was worked out for are
// not stored here.
void TKontoBriefOptionen::AssignFrom(TMassMessageCustomOptions* source)
{
    auto* o = dynamic_cast<TKontoBriefOptionen*>(source);
    if (!o)
        return;
    fKonto.GetPB()->SetStatusFilter({4, 9});
    fKonto.SetKeyKonto_ID(o->KontoID());
    fKonto.GetPB()->Curr();
    Saldo = o->Saldo;
    partnerLesen();
}

void TKontoBriefOptionen::partnerLesen() { KontoBriefe::PartnerLesen(fKonto, fKunde, fLieferant); }

// Needs a message, which it uses without a test. Without a form the message keeps the one it has,
// and an account that was not read gets a balance of zero.
void TKontoBriefOptionen::Vorgaben(const TFormular* formular, const QDate& stichtag, const TWaehrungDaten* w)
{
    if (formular)
        mMsg()->SetFormular(const_cast<TFormular*>(formular));
    partnerLesen();
    Saldo = fKonto.fID != 0 ? KontoBriefe::SaldoAm(fKonto, stichtag, w) : Currency();
    TAnsprechpartner* ap = mMsg()->OrigAnsprechpartner();
    FEmpfaengerID = ap ? int32_t(ap->fID) : 0;
}

// The text follows the language of the message, so without a message there is none to choose and
// the result is empty.
QString TKontoBriefOptionen::BriefText(int16_t stufe, TMahntextArt art)
{
    return mMsg() ? fTexte.Text(stufe, art, mMsg()->Sprache_Sprache.trimmed()) : QString();
}

namespace KontoBriefe {

// Vendors use their vendor address and all other kinds the customer address. Id 0 gives false
// before anything is read, and a is then left untouched; callers must not use a after false.
bool AdresseLesen(const TKonto& konto, TAdresse& a)
{
    const int32_t adresseID = konto.LKontoart_Nr() == kaLieferantenkonto ? konto.fLieferant_Adresse_ID : konto.fKunde_Adresse_ID;
    if (adresseID == 0)
        return false;
    a.GetPB()->SetStatusFilter({4, 9});
    a.SetKeyID(adresseID);
    a.GetPB()->Get(5);
    return a.GetPB()->status() == 0;
}

// At most one of the two pointers is set on return, and both are cleared first so that no partner
// of an earlier account remains.
void PartnerLesen(const TKonto& konto, std::shared_ptr<TKunde>& kunde, std::shared_ptr<TLieferant>& lieferant)
{
    kunde.reset();
    lieferant.reset();
    if (konto.fID == 0)
        return;
    auto lesen = [](auto& r, int32_t adresseID) {
        r->GetPB()->SetStatusFilter({4, 9});
        r->SetKeyAdresseID(adresseID);
        r->GetPB()->Curr();
        // Dropping the record turns a failed read into a null pointer, so callers test the pointer
        // and do not meet a blank record. Id 0 counts as no partner whatever the read found.
        if (adresseID == 0 || r->GetPB()->status() != 0)
            r.reset();
    };
    if (konto.LKontoart_Nr() == kaKundenkonto) {
        kunde = std::make_shared<TKunde>();
        lesen(kunde, int32_t(konto.fKunde_Adresse_ID));
    } else {
        lieferant = std::make_shared<TLieferant>();
        lesen(lieferant, int32_t(konto.fLieferant_Adresse_ID));
    }
}

// Opening balance plus debit minus credit, with the sign turned for vendors. Debit 200 and credit
// 500 without an opening balance give -300, returned as 300 for a vendor. An invalid date gives
// zero, and a missing currency means the home currency.
Currency SaldoAm(TKonto& konto, const QDate& tag, const TWaehrungDaten* w)
{
    if (!tag.isValid())
        return Currency();
    if (!w)
        w = Bilanzlisten::HeimWaehrung();
    TbetragRec eb, soll, haben, budget, budgetJahr;
    konto.Saldo_Am(Bilanzlisten::Tdt(tag), 0, w, eb, soll, haben, budget, budgetJahr, false, false);
    const Currency saldo = eb.CurrencyFromWEH(w) + soll.CurrencyFromWEH(w) - haben.CurrencyFromWEH(w);
    return konto.LKontoart_Nr() == kaLieferantenkonto ? Currency() - saldo : saldo;
}

// Adds up the stored year totals instead of asking the account for a balance on a date; the sign
// rule is the same as in SaldoAm.
Currency JahresSaldo(TKonto& konto, const TBuchungsjahr& bj)
{
    const TWaehrungDaten* w = Bilanzlisten::HeimWaehrung();
    TBaseSaldoJahr sj;
    // When the row's first currency is the home currency, the field is taken as it stands;
    // otherwise the amount is fetched by its name and converted.
    auto wert = [&](const TCurrencyField& feld, const char* name) {
        return w && int32_t(sj.fWaehrung_1_ID) == w->ID ? Currency(feld) : SaldoBetrag(sj, QString::fromLatin1(name))->CurrencyFromWEH(w);
    };
    Currency s;
    sj.GetPB()->SetStatusFilter({4, 9});
    sj.SetKeyNach_Jahr(int32_t(bj.fID), int32_t(konto.fID), 0);
    // One account can have several rows in a year, and all of them are added. The walk runs on
    // along the key, so year and account are tested on each row to stop before the next account's
    // totals are counted.
    for (sj.GetPB()->Get(9); sj.GetPB()->status() == 0 && sj.fBuchungsjahr_ID == bj.fID && sj.fKonto_ID == konto.fID; sj.GetPB()->Next())
        s += wert(sj.fEB, "EB") + wert(sj.fSoll_Umsatz, "Soll_Umsatz") - wert(sj.fHaben_Umsatz, "Haben_Umsatz");
    return konto.LKontoart_Nr() == kaLieferantenkonto ? Currency() - s : s;
}

Currency SaldoZum(TKonto& konto, const QDate& tag, const TBuchungsjahr* bj)
{
    // On the last day of the given year the stored totals are used; any other date, or no year,
    // takes the way through SaldoAm.
    return bj && tag == bj->LBis_Datum().ToDate() ? JahresSaldo(konto, *bj) : SaldoAm(konto, tag);
}

// One read is enough because the key is ordered by account and then by date: it finds the first
// movement from von on. For January to March, a first movement on 15 February gives true; one on 2
// April gives false, and later ones could only lie further out.
bool BewegungZwischen(int32_t kontoID, const QDate& von, const QDate& bis)
{
    TBaseKontoBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyKonto(kontoID, Bilanzlisten::Tdt(von), QString(), 0, 0);
    b.GetPB()->Get(9);
    return b.GetPB()->status() == 0 && int32_t(b.fKonto_ID) == kontoID && b.LBelegdatum().ToDate() <= bis;
}

void DruckOptionenSetzen(TKontoBriefDruckOptionen& po, TKontoart art, const TMassMessengerDruck* mmd, bool opNachProjekten)
{
    po.Kontoart = art;
    po.Probedruck = mmd && mmd->Preview;
    po.OPNachProjekten = opNachProjekten;
    // Without the settings record the flag is false; with it, the stored negative is turned round.
    po.Optimiert = MandantDivEinstellung2 && !MandantDivEinstellung2->LOPHeaderSindNichtOptimiert();
}

// Binds rows that mix ready-made values with the properties of a record. werte gives the values in
// the order of felder, and satz gives the record for the other names.
void SatzZeilenBinden(TObjectPipeline& p, const TClassInfo* klasse, const QStringList& felder, std::function<int()> anzahl,
                      std::function<const QVariantList*(int)> werte, std::function<TRecord*(int)> satz, TSatzRahmen rahmen)
{
    QStringList alle = felder;
    std::vector<const TPropInfo*> props;
    TypInfoProxy::GetPropList(klasse, tkProperties, &props);
    // A property named like one of the row's own columns, whatever its case, is not added again.
    // The lookup below tries the own columns first as well, so the row's value hides the record's.
    for (const TPropInfo* prop : props)
        if (!alle.contains(prop->Name, Qt::CaseInsensitive))
            alle << prop->Name;
    p.Bind(alle, anzahl, [werte, satz, felder, rahmen](int rec, const QString& feld) -> QVariant {
        const QVariantList* w = werte(rec);
        if (!w)
            return {};
        for (int i = 0; i < felder.size(); ++i)
            if (felder[i].compare(feld, Qt::CaseInsensitive) == 0)
                return w->value(i);
        // The record is fetched only for a name that is not an own column. The lambda holds
        // references to local values, so rahmen has to run it before returning and must not keep
        // it.
        const auto lesen = [&]() -> QVariant {
            TRecord* r = satz(rec);
            return r ? PfadWert(TInstance(r), feld) : QVariant();
        };
        return rahmen ? rahmen(lesen) : lesen();
    });
    p.SetRecordClass(klasse);
    p.SetReadsRecordPaths(true);
    p.SetRowInstance([werte, satz](int rec) -> TObject* { return werte(rec) ? satz(rec) : nullptr; });
}

void BriefeBinden(TObjectPipeline& p, TKontoart art, const QStringList& felder, std::function<const std::vector<TBriefZeile>*()> zeilen)
{
    // The list is asked for on each access, so it may be replaced between two reads. A missing
    // list or a row outside it gives null, which reaches the report as an empty value.
    auto zeile = [zeilen](int rec) -> const TBriefZeile* {
        const std::vector<TBriefZeile>* z = zeilen();
        return z && rec >= 0 && rec < int(z->size()) ? &(*z)[size_t(rec)] : nullptr;
    };
    // The record class follows the account kind, so the partners in the rows have to be of that
    // same class.
    SatzZeilenBinden(
        p, art == kaKundenkonto ? TKunde::StaticClass() : TLieferant::StaticClass(), felder,
        [zeilen] {
            const std::vector<TBriefZeile>* z = zeilen();
            return z ? int(z->size()) : 0;
        },
        [zeile](int rec) -> const QVariantList* {
            const TBriefZeile* z = zeile(rec);
            return z ? &z->werte : nullptr;
        },
        [zeile](int rec) -> TRecord* {
            const TBriefZeile* z = zeile(rec);
            return z ? z->partner.get() : nullptr;
        });
}

// Returns false and binds nothing without options or without a fitting pipeline "Optionen". The
// pointer po is kept, so changes to the options show at the next read.
bool OptionenBinden(TPipelineMgr* m, const TKontoBriefDruckOptionen* po, std::function<TKontoBriefOptionen*()> aktuell,
                    std::vector<TBriefFeld> felder)
{
    auto* p = po ? dynamic_cast<TObjectPipeline*>(m->PipelineByName(QStringLiteral("Optionen"))) : nullptr;
    if (!p)
        return false;
    const QString konto = QStringLiteral("co.Konto.");
    QStringList namen = {QStringLiteral("Kontoart"), QStringLiteral("OPNachProjekten"), QStringLiteral("Optimiert"),
                         QStringLiteral("Probedruck"), QStringLiteral("co.Saldo")};
    // The names are gathered before felder is moved into the callback below; afterwards the list
    // can no longer be relied on.
    for (const TBriefFeld& f : felder)
        namen << QStringLiteral("co.") + f.first;
    namen << PfadNamen(TKonto::StaticClass(), konto);
    p->Bind(namen, [] { return 1; }, [po, aktuell, felder = std::move(felder), konto](int, const QString& feld) -> QVariant {
        const auto ist = [&](const QString& n) { return feld.compare(n, Qt::CaseInsensitive) == 0; };
        if (ist(QStringLiteral("Kontoart")))
            return int(po->Kontoart);
        if (ist(QStringLiteral("OPNachProjekten")))
            return int(po->OPNachProjekten);
        if (ist(QStringLiteral("Optimiert")))
            return int(po->Optimiert);
        if (ist(QStringLiteral("Probedruck")))
            return int(po->Probedruck);
        // The current letter is asked for at each read, so the single row follows the printing
        // from letter to letter. The four print options above are answered even when there is no
        // letter.
        TKontoBriefOptionen* o = aktuell ? aktuell() : nullptr;
        if (!o)
            return {};
        if (ist(QStringLiteral("co.Saldo")))
            return o->Saldo.ToDouble();
        // For "co.Konto.Ktonr" the first nine characters are cut and "Ktonr" is read from the
        // account. This test comes before the extra fields, so an extra field whose name starts
        // with "Konto." would not be reached.
        if (feld.startsWith(konto, Qt::CaseInsensitive))
            return PfadWert(TInstance(&o->Konto()), feld.mid(konto.size()));
        for (const TBriefFeld& f : felder)
            if (ist(QStringLiteral("co.") + f.first))
                return f.second(*o);
        return {};
    });
    p->AddPathRoot(konto, TKonto::StaticClass());
    return true;
}

// Flags as 1 and 0, as the forms' visibility formulas take them.
bool DetailUnterBrief(TPipelineMgr& m, const TDataPipeline* brief, const TDataPipeline* detail)
{
    // A detail belongs to the letter either through its own MasterPipeline reference or because
    // the letter drives the report as a whole; in the second case any other pipeline counts.
    return brief && detail && brief != detail
           && (detail->RefTarget(QStringLiteral("MasterPipeline")) == brief || PipelineForComp(m.Report()) == brief);
}

// The order must match the row of values in SOSetzen, which are assigned by position.
QStringList SOFelder()
{
    return {QStringLiteral("Kontoart"), QStringLiteral("OPNachProjekten"), QStringLiteral("Optimiert"), QStringLiteral("Probedruck")};
}

// Writes the values as they are now, unlike OptionenBinden, so it has to be called again after the
// options change.
bool SOSetzen(TPipelineMgr* m, const TKontoBriefDruckOptionen* po)
{
    auto* p = po ? dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("SO"))) : nullptr;
    if (!p)
        return false;
    p->SetList(SOFelder(), {{int(po->Kontoart), int(po->OPNachProjekten), int(po->Optimiert), int(po->Probedruck)}});
    return true;
}

// The caller owns the copy; null gives null. The cast is there because Assign takes a non-const
// source.
std::unique_ptr<TFormular> FormularKopie(const TFormular* value)
{
    if (!value)
        return nullptr;
    auto f = std::make_unique<TFormular>();
    f->Assign(const_cast<TFormular*>(value));
    return f;
}

// Accounts that cannot be read or have no address are passed over silently, so there can be fewer
// messages than ids. An id listed twice gives two messages.
void BriefeLaden(TMassMessenger& mm, const std::vector<int32_t>& konten,
                 const std::function<std::unique_ptr<TKontoBriefOptionen>(TMassMessage*, const TKonto&)>& neu)
{
    for (int32_t id : konten) {
        TKonto konto;
        konto.GetPB()->SetStatusFilter({4, 9});
        konto.SetKeyKonto_ID(id);
        konto.GetPB()->Curr();
        if (konto.GetPB()->status() != 0)
            continue;
        TAdresse a;
        if (!AdresseLesen(konto, a))
            continue;
        auto m = std::make_unique<TMassMessage>(&mm.Messages());
        m->SetAdresse(&a);
        // The options may keep the message pointer they get here: moving the unique_ptr into the
        // list below hands over ownership but does not move the message itself.
        m->SetCustomOptions(neu(m.get(), konto));
        m->ResetToDefault(true, false);
        mm.Messages().Add(std::move(m));
    }
}

} // namespace KontoBriefe
