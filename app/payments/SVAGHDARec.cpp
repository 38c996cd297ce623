/*
 * Keeps the vendors of a contractor-liability check and ties each one to its entry in the query
 * client. Start rebuilds the list outside payment mode, passes on the company's own number and
 * runs the query; the answers land in the client's entries, which the vendor items reach through
 * raw pointers. The manager owns both the items and the client. Vendor records come from its
 * two-place cache, so a returned record pointer is short-lived.
 */
#include "app/payments/SVAGHDARec.h"

#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlZahllauf.h"

#include "base/forms/WaitProxy.h"

// ---------------------------------------------------------------- invoices

TSVAGHDARecZVZDItm::TSVAGHDARecZVZDItm() = default;
TSVAGHDARecZVZDItm::~TSVAGHDARecZVZDItm() = default;

void TSVAGHDARecZVZDItm::Szvzd(TZahlungsZeileDetail* d)
{
    if (!d) {
        Fzvzd.reset();
        return;
    }
    Fzvzd = std::make_unique<TZahlungsZeileDetail>();
    OPLiesID(*Fzvzd, d->fID);
}

TSVAGHDARecZVZDItm* TSVAGHDARecZVZDList::Add(std::unique_ptr<TSVAGHDARecZVZDItm> i)
{
    fItems.push_back(std::move(i));
    return fItems.back().get();
}

// ---------------------------------------------------------------- vendors

TSVAGHDARecItm::~TSVAGHDARecItm() = default;

TLieferant* TSVAGHDARecItm::Lieferant() { return FLieferantID == 0 ? nullptr : FParent->LieferantLesen(FLieferantID); }

void TSVAGHDARecItm::SLieferant(TLieferant* l)
{
    if (!l) {
        FLieferantID = 0;
        return;
    }
    // Setting the same vendor again must not register a second entry with the query client.
    if (int32_t(l->fAdresse_ID) == FLieferantID)
        return;
    FLieferantID = l->fAdresse_ID;
    FInfo = FParent->Mgr().Dienstgebernummern().AddDG(l->LDienstgebernummer().trimmed(), FLieferantID);
}

TSVAGHDARecZVZDList& TSVAGHDARecItm::zvzd()
{
    if (!FZvzdList)
        FZvzdList = std::make_unique<TSVAGHDARecZVZDList>();
    return *FZvzdList;
}

bool TSVAGHDARecItm::Gewuenscht()
{
    // A vendor without answer counts as not on the list.
    if (FInfo && FInfo->FInAntwort && FInfo->FhfuListeJN)
        return false;
    // A vendor whose record cannot be read still counts as wanted; only a set fKeineDGNummer rules
    // it out here.
    TLieferant* l = Lieferant();
    return !(l && bool(l->fKeineDGNummer));
}

TSVAGHDARecItm* TSVAGHDARecList::Add(std::unique_ptr<TSVAGHDARecItm> i)
{
    fItems.push_back(std::move(i));
    return fItems.back().get();
}

TSVAGHDARecItm* TSVAGHDARecList::GetItemByID(int32_t lieferantID) const
{
    for (const auto& i : fItems)
        if (i->LieferantID() == lieferantID)
            return i.get();
    return nullptr;
}

TSVAGHDARecMgr::TSVAGHDARecMgr() : FMgr(std::make_unique<TSVAGHDAWS>()) { }
TSVAGHDARecMgr::~TSVAGHDARecMgr() = default;

// A miss moves the first place to the second and destroys what was there; a hit changes no order.
// Reading 5, 7 and then 9 leaves 9 and 7, and a pointer to record 5 is dead. A failed read empties
// the first place.
TLieferant* TSVAGHDARecMgr::LieferantLesen(int32_t id)
{
    if (FLieferant1 && int32_t(FLieferant1->fAdresse_ID) == id)
        return FLieferant1.get();
    if (FLieferant2 && int32_t(FLieferant2->fAdresse_ID) == id)
        return FLieferant2.get();
    FLieferant2 = std::move(FLieferant1);
    FLieferant1 = std::make_unique<TLieferant>();
    if (!OPLiesID(*FLieferant1, id)) {
        FLieferant1.reset();
        return nullptr;
    }
    return FLieferant1.get();
}

void TSVAGHDARecMgr::Start(bool ZVModus)
{
    if (!ZVModus) {
        // The items point into the client's entries, so they go before the client is replaced.
        FListe.Clear();
        FMgr = std::make_unique<TSVAGHDAWS>();
        TLieferant l;
        l.GetPB()->SetStatusFilter({4, 9});
        l.SetKeyDienstgebernummer(QString(), 0);
        for (l.GetPB()->Get(9); l.GetPB()->status() == 0; l.GetPB()->Next()) {
            if (l.LDienstgebernummer().trimmed().isEmpty())
                continue;
            auto i = std::make_unique<TSVAGHDARecItm>(this);
            i->SLieferant(&l);
            FListe.Add(std::move(i));
        }
    }
    WaitSetStaticText(QStringLiteral("Dienstgebernummer: Überprüfung läuft..."));
    FMgr->FEigeneDienstgebernummer = firmenStamm ? firmenStamm->LDienstgebernummer().trimmed() : QString();
    FMgr->Abfragen();
}

