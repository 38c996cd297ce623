/*
 * Builds a structure in memory from a classic key tree, leaving the saving to the caller. The
 * head's kind picks the structure's kind, then the keys are walked depth first, each becoming a
 * sum line below its parent's line. At every key its assignments are turned into lines before its
 * subkeys are visited. One set of linked basis groups is shared by the whole walk, so the order of
 * the visits decides which key receives a group.
 */
#include "app/structures/EAGliederungEx.h"
#include "app/structures/KlassischeGliederung.h"

#include "base/records/SSMkAccPB.h"
#include "base/values/Validators.h"

#include <QtCore/QSet>

#include <climits>

std::vector<int32_t> GliederschluesselKinder(int32_t id)
{
    std::vector<int32_t> ids;
    TBaseGliederschluessel k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyVorgaengerSortierungID(id, INT32_MIN, INT32_MIN);
    // INT32_MIN in the remaining key parts starts the walk before the first child; the first
    // record of another parent ends it.
    for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fVorgaenger == id; k.GetPB()->Next())
        ids.push_back(k.fID);
    return ids;
}

namespace {

TEAGliederungEx* neueSumme(TEAGliederungEx* parent, TEAGliederungArt art, const QString& text)
{
    auto* s = new TEAGliederungEx(parent);
    s->InitAsNewSumme(art);
    s->Rec().fIstEnduser = true;
    s->Rec().SBezeichnung(text.trimmed());
    return s;
}

struct Kopie {
    TEAGliederungArt art;
    TEAGliederungEx* basis = nullptr;
    // Every basis group is linked once in the whole structure.
    QSet<TEAGliederungEx*> genommen;

    void zuordnungen(int32_t keyID, TEAGliederungEx* ziel)
    {
        TBaseKoartGliederung ka;
        ka.GetPB()->SetStatusFilter({4, 9});
        ka.SetKeyNach_Gliederung(keyID, INT32_MIN);
        for (ka.GetPB()->Get(9); ka.GetPB()->status() == 0 && ka.fGliederschl_ID == keyID; ka.GetPB()->Next()) {
            TBaseKostenart k;
            k.GetPB()->SetStatusFilter({4});
            k.SetKeyID(ka.fKostenart_ID);
            k.GetPB()->Curr();
            // A cost type whose record is not found still gets its line, with an empty text and
            // the ID kept.
            TEAGliederungEx* d = neueSumme(ziel, art, k.GetPB()->status() == 0 ? k.LBezeichnung() : QString());
            d->Rec().fIstDaten = true;
            d->Rec().fKostenart_ID = ka.fKostenart_ID;
        }
        if (!basis)
            return;
        TBaseSachkontoGliederung sg;
        sg.GetPB()->SetStatusFilter({4, 9});
        sg.SetKeyNach_Gliederung(keyID, INT32_MIN);
        for (sg.GetPB()->Get(9); sg.GetPB()->status() == 0 && sg.fGliederschl_ID == keyID; sg.GetPB()->Next()) {
            TEAGliederungEx* zeile = basis->SearchByKontoID(sg.fSachkonto_ID);
            TEAGliederungEx* gruppe = zeile ? zeile->Vorgaenger() : nullptr;
            // Accounts are linked through their whole basis group, not singly: three accounts of
            // one group give one line, below the first key that reaches it. Groups that contain
            // sums are left out.
            if (!gruppe || gruppe->AnzahlSummen() > 0 || genommen.contains(gruppe))
                continue;
            genommen.insert(gruppe);
            TEAGliederungEx* s = neueSumme(ziel, art, gruppe->Rec().LBezeichnung());
            s->SetExterneGliederung(gruppe);
        }
    }

    void schluessel(int32_t keyID, TEAGliederungEx* ziel, bool bilanzOben)
    {
        zuordnungen(keyID, ziel);
        bool erste = true;
        for (int32_t kind : GliederschluesselKinder(keyID)) {
            TBaseGliederschluessel k;
            k.SetKeyID(kind);
            k.GetPB()->Curr();
            TEAGliederungEx* s = neueSumme(ziel, art, k.LBezeichnung());
            // A balance sheet's first top key is the assets side, the others the liabilities.
            if (bilanzOben)
                s->Rec().SSubAllowed_Nr(erste ? gaAktiv : gaPassiv);
            erste = false;
            // Only the top keys choose a side, hence false for everything deeper.
            schluessel(kind, s, false);
        }
    }
};

} // namespace

void TEAGliederungEx::CopyFromGliederschluessel(int32_t kopfID)
{
    TBaseGliederschluessel kopf;
    kopf.SetKeyID(kopfID);
    kopf.GetPB()->Curr();
    const TGliederkopfart ka = kopf.LArt_Nr();
    // Checked before the structure is touched, so a refused head leaves it as it was.
    if (ka != gkBilanz && ka != gkGuV && ka != gkKoart)
        throw EValidationViolation(QStringLiteral("Zuordnug Gliederschlüssel - Gliederung nicht gefunden."));
    const TEAGliederungArt art = ka == gkBilanz ? gtBilanz : ka == gkGuV ? gtGuV : gtKoart;
    fRec.SArt_Nr(art);
    InitAsNewSumme(art);
    fRec.fIstRoot = true;
    // Zero lets Speichern number a new root: with 1 and 4 taken in its kind, it becomes 5.
    fRec.fPosIndex = 0;
    fRec.SBezeichnung(QStringLiteral("Kopie von ") + kopf.LBezeichnung().trimmed());
    // Without a basis, account assignments are skipped, so a cost-type copy holds cost types only.
    Kopie k {art, art == gtKoart ? nullptr : BasisGliederung(), {}};
    TEAGliederungEx* oben = this;
    // A P&L or cost-type structure holds its lines below one first line named by the head's sum.
    if (art != gtBilanz)
        oben = neueSumme(this, art, kopf.LSummenBezeichnung());
    k.schluessel(kopfID, oben, art == gtBilanz);
}
