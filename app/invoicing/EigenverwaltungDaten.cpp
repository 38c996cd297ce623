/*
 * Reads, deletes and rearranges the records of the in-house administration. Reads of several rows
 * share one pattern: set a start key, let Get(9) find the first row at or after it, then call
 * Next() while the row still belongs to the wanted parent. Deletion cascades through the
 * RICheckRemove overrides, from the administration record to its programmes and notes, and from a
 * programme to its module rows. The programme parts form a tree linked by fVorgaenger_ID;
 * Programmteile changes it in transactions and takes the order of siblings from Kinder.
 */
#include "app/invoicing/EigenverwaltungDaten.h"

#include "datamodel/records/DMandantKlKunde.h"

#include "datamodel/services/InTransaction.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"

#include <QtCore/QStringList>

#include <climits>

namespace {

const TDateTime kFruehestesDatum(-693593);
// Start value for the date segment of keys that hold the newest row first; an earlier date would
// skip the rows after it.
const TDateTime kSpaetestesDatum(2958465);

bool gefunden(TRecord& r) { return r.GetPB()->status() == 0; }

// Every record of table R whose first key segments name the programme (administration record,
// category, running number), walked on the given key from its lowest entry.
template <class R, class Start>
std::vector<std::unique_ptr<R>> programmSaetze(int32_t ev, int32_t kategorie, int32_t lfdNr, Start start)
{
    std::vector<std::unique_ptr<R>> saetze;
    R r;
    r.GetPB()->SetStatusFilter({4, 9});
    start(r);
    r.GetPB()->Get(9);
    // r is only the cursor and Next() overwrites it, so each hit is copied first. Without all
    // three comparisons the walk would run on into the next programme.
    while (gefunden(r) && r.fEigenverwaltung_ID == ev && r.fKategorie == kategorie && r.fLfdNr == lfdNr) {
        auto kopie = std::make_unique<R>();
        kopie->Assign(&r);
        saetze.push_back(std::move(kopie));
        r.GetPB()->Next();
    }
    return saetze;
}

} // namespace

QString EVText(const QString& feld)
{
    // trimmed() leaves NULs alone, so the cut comes first: "Abc " followed by NULs becomes "Abc",
    // and a field of NULs alone becomes empty. Leading blanks go too.
    const qsizetype nul = feld.indexOf(QChar(u'\0'));
    return (nul >= 0 ? feld.left(nul) : feld).trimmed();
}

QString PrModulText(int modul)
{
    // The position is the stored ordinal: 5 gives "KoRe", 15 "BWA", while 16 and -1 give an empty
    // text. Inserting a kind in between would rename those after it.
    static const char* const texte[] = {"-", "Sonstiges", "Land", "TVB", "Bilanz", "KoRe", "AFA", "OP Kunden",
                                        "OP Lieferanten", "Viele Mandanten", "Mitglieder", "PowerUser",
                                        "Vozi Produktion", "Vozi Kassa", "Vozi ECommerce", "BWA"};
    return modul >= 0 && modul < int(std::size(texte)) ? QString::fromUtf8(texte[modul]) : QString();
}

// ---------------------------------------------------------------- administration record

void TEigenverwaltung::ReInit()
{
    TBaseEigenverwaltung::ReInit();
    fEndAbnehmer = true;
}

void TEigenverwaltung::RICheckRemove()
{
    TBaseEigenverwaltung::RICheckRemove();
    // Programmes (every version) and their notes go with the record.
    for (int pass = 0; pass < 2; ++pass) {
        // Each turn seeks again from the start of the record's range, because the row just found
        // is deleted and gives no position to go on from. The loop ends at the first row of
        // another administration record, or when no row is left.
        for (;;) {
            std::unique_ptr<TRecord> r;
            if (pass == 0) {
                auto p = std::make_unique<TProgramm>();
                p->GetPB()->SetStatusFilter({4, 9});
                p->SetKeyCode(fID, 0, 0, kSpaetestesDatum, INT32_MAX);
                p->GetPB()->Get(9);
                if (!gefunden(*p) || p->fEigenverwaltung_ID != fID)
                    break;
                r = std::move(p);
            } else {
                auto n = std::make_unique<TPrNotiz>();
                n->GetPB()->SetStatusFilter({4, 9});
                n->SetKeyProgramm(fID, 0, 0, kSpaetestesDatum, TDateTime(0.99999), 0);
                n->GetPB()->Get(9);
                if (!gefunden(*n) || n->fEigenverwaltung_ID != fID)
                    break;
                r = std::move(n);
            }
            r->GetPB()->Remove();
        }
    }
}

std::unique_ptr<TKunde> TEigenverwaltung::KundeLesen() const
{
    // fKunde_ID holds the ID of the customer's address, hence the address key below; 0 skips the
    // read.
    if (fKunde_ID == 0)
        return nullptr;
    auto k = std::make_unique<TKunde>();
    k->GetPB()->SetStatusFilter({4});
    k->SetKeyAdresseID(fKunde_ID);
    k->GetPB()->Curr();
    return gefunden(*k) ? std::move(k) : nullptr;
}

// Key and read work on this record itself, so its earlier contents must no longer be needed. For 0
// the answer is false whatever the read finds.
bool TEigenverwaltung::LesenFuerKunde(int32_t kundeID)
{
    GetPB()->SetStatusFilter({4});
    SetKeyKunde(kundeID);
    GetPB()->Curr();
    return kundeID != 0 && gefunden(*this);
}

std::vector<std::unique_ptr<TProgramm>> TEigenverwaltung::ProgrammeAktuell() const
{
    std::vector<std::unique_ptr<TProgramm>> liste;
    if (fID == 0)
        return liste;
    TProgramm p;
    p.GetPB()->SetStatusFilter({4, 9});
    // The loop does not test fAktiv: it relies on this key holding only current versions, one per
    // programme.
    p.SetKeyAktuell(fID, 0, 0, false);
    p.GetPB()->Get(9);
    while (gefunden(p) && p.fEigenverwaltung_ID == fID) {
        auto kopie = std::make_unique<TProgramm>();
        kopie->Assign(&p);
        liste.push_back(std::move(kopie));
        p.GetPB()->Next();
    }
    return liste;
}

// ---------------------------------------------------------------- articles and programmes

std::unique_ptr<TPrArtikel> TPrArtikel::Lesen(int32_t id)
{
    if (id == 0)
        return nullptr;
    auto a = std::make_unique<TPrArtikel>();
    a->GetPB()->SetStatusFilter({4});
    a->SetKeyID(id);
    a->GetPB()->Curr();
    return gefunden(*a) ? std::move(a) : nullptr;
}

void TProgramm::RICheckRemove()
{
    TBaseProgramm::RICheckRemove();
    // Only this version's module rows go here. Notes are keyed by administration record, category
    // and running number, which all versions of the programme share.
    for (;;) {
        TProgrammModul m;
        m.GetPB()->SetStatusFilter({4, 9});
        m.SetKeyProgramm(fID, 0);
        m.GetPB()->Get(9);
        if (!gefunden(m) || m.fProgramm_ID != fID)
            break;
        m.GetPB()->Remove();
    }
}

QString TProgramm::Version() const
{
    return QStringLiteral("%1.%2.%3.%4").arg(fHauptVersionsNr).arg(fUnterVersionsNr).arg(fReleaseNr).arg(fBuildNr);
}

std::vector<std::pair<int, std::unique_ptr<TPrArtikel>>> TProgramm::Module() const
{
    std::vector<std::pair<int, std::unique_ptr<TPrArtikel>>> module;
    if (fID == 0)
        return module;
    TProgrammModul m;
    m.GetPB()->SetStatusFilter({4, 9});
    m.SetKeyProgramm(fID, 0);
    m.GetPB()->Get(9);
    while (gefunden(m) && m.fProgramm_ID == fID) {
        // A row whose article ID is 0 or whose article is gone is passed over: rows 1, 2 and 4
        // with no article in 2 give slots 1 and 4.
        if (auto a = TPrArtikel::Lesen(m.fModul_PrArtikel_ID))
            module.emplace_back(int(m.fNummer), std::move(a));
        m.GetPB()->Next();
    }
    return module;
}

int TProgramm::GetMaxModulNr() const
{
    int hoechste = 0;
    for (const auto& [nr, a] : Module())
        hoechste = std::max(hoechste, nr);
    return hoechste;
}

QString TProgramm::ModulInfo() const
{
    // The slot is filled in first, then both texts in one arg() call, so a "%3" inside an
    // article's name is not taken for a placeholder.
    QStringList zeilen;
    for (const auto& [nr, a] : Module())
        zeilen << QStringLiteral("%1: %2 (%3)").arg(nr).arg(a->LBezeichnung().trimmed(), PrModulText(a->fModul));
    return zeilen.join(QLatin1Char('\n'));
}

Currency TProgramm::GesamtPreis() const
{
    Currency summe = Currency(fPreis);
    for (const auto& [nr, a] : Module())
        summe = summe + Currency(a->fPreis);
    return summe;
}

int TProgramm::NotizOffenCnt() const
{
    // Notes belong to the programme, not to one version, so each version gives the same count. Art
    // 2 is the one value not counted as open.
    int offen = 0;
    for (const auto& n : programmSaetze<TPrNotiz>(fEigenverwaltung_ID, fKategorie, fLfdNr, [&](TPrNotiz& r) {
             r.SetKeyProgramm(fEigenverwaltung_ID, fKategorie, fLfdNr, kSpaetestesDatum, TDateTime(0.99999), 0);
         }))
        if (n->fPrNotiz_Art != 2)
            ++offen;
    return offen;
}

std::unique_ptr<TPrArtikel> TProgramm::Artikel() const { return TPrArtikel::Lesen(fPrArtikel_ID); }

// ---------------------------------------------------------------- programme parts

namespace {

bool notizVerweistAuf(int32_t teilID)
{
    TPrNotiz n;
    n.GetPB()->SetStatusFilter({4, 9});
    n.SetKeyProgrammteil(teilID, 0);
    n.GetPB()->Get(9);
    return gefunden(n) && n.fProgrammteil_ID == teilID;
}

// Appends parents before their children and leaves out id itself: if 1 has children 2 and 3, and 2
// has 4, the call for 1 appends 2, 4, 3. A circle of parents would never end.
void nachfolgerSammeln(int32_t id, std::vector<int32_t>& ids)
{
    for (const auto& k : Programmteile::Kinder(id)) {
        ids.push_back(k->fID);
        nachfolgerSammeln(k->fID, ids);
    }
}

std::unique_ptr<TProgrammteil> teilLesen(int32_t id)
{
    auto t = std::make_unique<TProgrammteil>();
    t->GetPB()->SetStatusFilter({4});
    t->SetKeyID(id);
    t->GetPB()->Curr();
    if (!gefunden(*t))
        throw EValidationViolation(QStringLiteral("Der Programmteil %1 existiert nicht mehr.").arg(id));
    return t;
}

} // namespace

void TProgrammteil::RICheckRemove()
{
    TBaseProgrammteil::RICheckRemove();
    if (notizVerweistAuf(fID))
        throw ERIViolation(QStringLiteral("Der Programmteil \"%1\" wird von einer Notiz verwendet und kann nicht gelöscht werden!")
                               .arg(LBezeichnung().trimmed()));
}

int32_t TProgrammteil::NextSort() const
{
    // Needs only fID, so an unread record will do, as in LoeschenEinzeln. Children numbered 1, 2
    // and 7 give 8; no children give 1.
    int32_t hoechste = 0;
    for (const auto& k : Programmteile::Kinder(fID))
        hoechste = std::max(hoechste, int32_t(k->fSortierung));
    return hoechste + 1;
}

namespace Programmteile {

int32_t RootSicherstellen()
{
    TProgrammteil t;
    t.GetPB()->SetStatusFilter({4, 9});
    // The seek starts at sort number 0 under parent 0, so a later call finds the root created
    // below with number 1 and makes no second one.
    t.SetKeyVorgaenger_Sortiert(0, 0, 0);
    t.GetPB()->Get(9);
    if (gefunden(t) && t.fVorgaenger_ID == 0)
        return t.fID;
    int32_t id = 0;
    RunInTransaction([&] {
        TProgrammteil root;
        root.ReInit();
        root.SMatchcode(QStringLiteral("ALLE"));
        root.SBezeichnung(QStringLiteral("Alle"));
        root.fVorgaenger_ID = 0;
        root.fSortierung = 1;
        root.GetPB()->Insert();
        id = root.fID;
    });
    return id;
}

std::vector<std::unique_ptr<TProgrammteil>> Kinder(int32_t vorgaengerID)
{
    std::vector<std::unique_ptr<TProgrammteil>> kinder;
    TProgrammteil t;
    t.GetPB()->SetStatusFilter({4, 9});
    t.SetKeyVorgaenger_Sortiert(vorgaengerID, INT32_MIN, 0);
    t.GetPB()->Get(9);
    while (gefunden(t) && t.fVorgaenger_ID == vorgaengerID) {
        // the root has no parent: it is no child of "0"
        if (!(vorgaengerID == 0)) {
            auto k = std::make_unique<TProgrammteil>();
            k->Assign(&t);
            kinder.push_back(std::move(k));
        }
        t.GetPB()->Next();
    }
    return kinder;
}

void LoeschenMitNachfolgern(int32_t id)
{
    // The part goes in first and so comes out last: a list of 1, 2, 4, 3 is removed as 3, 4, 2, 1.
    std::vector<int32_t> ids {id};
    nachfolgerSammeln(id, ids);
    RunInTransaction([&] {
        // the deepest first, so that no part is left without its parent
        for (auto it = ids.rbegin(); it != ids.rend(); ++it)
            teilLesen(*it)->GetPB()->Remove();
    });
}

void LoeschenEinzeln(int32_t id)
{
    RunInTransaction([&] {
        auto t = teilLesen(id);
        TProgrammteil vater;
        vater.fID = t->fVorgaenger_ID;
        // The children go behind all present siblings: with siblings 1, 2 and 3, the two children
        // of part 2 get 4 and 5.
        int32_t sort = vater.NextSort();
        // Kinder returns copies, so changing the parent, a segment of the walked key, cannot upset
        // this loop. It must finish before the part is removed, or the children would hang under a
        // missing parent.
        for (const auto& k : Kinder(id)) {
            auto kind = teilLesen(k->fID);
            kind->fVorgaenger_ID = t->fVorgaenger_ID;
            kind->fSortierung = sort++;
            kind->GetPB()->Update();
        }
        t->GetPB()->Remove();
    });
}

bool Verschieben(int32_t id, int richtung)
{
    auto t = teilLesen(id);
    auto geschwister = Kinder(t->fVorgaenger_ID);
    for (size_t i = 0; i < geschwister.size(); ++i) {
        if (geschwister[i]->fID != id)
            continue;
        // Signed, because the first place moved by -1 gives -1, which an unsigned index would turn
        // into a huge number.
        const long j = long(i) + richtung;
        if (j < 0 || j >= long(geschwister.size()))
            return false;
        RunInTransaction([&] {
            // renumber the siblings so that equal or missing sort numbers cannot hide the swap
            std::swap(geschwister[i], geschwister[size_t(j)]);
            for (size_t n = 0; n < geschwister.size(); ++n) {
                // Only changed numbers are written: A, B, C with 5, 5, 9 and A moved down become B
                // 1, A 2, C 3, while from 1, 2, 3 only A and B are updated.
                if (geschwister[n]->fSortierung == int32_t(n + 1))
                    continue;
                auto g = teilLesen(geschwister[n]->fID);
                g->fSortierung = int32_t(n + 1);
                g->GetPB()->Update();
            }
        });
        return true;
    }
    return false;
}

} // namespace Programmteile

QK_DEFINE_CLASS(TEigenverwaltung, "Eigenverwaltung")
QK_DEFINE_CLASS(TPrGruppe, "Eigenverwaltung")
QK_DEFINE_CLASS(TPrArtikel, "Eigenverwaltung")
QK_DEFINE_CLASS(TProgrammModul, "Eigenverwaltung")
QK_DEFINE_CLASS(TProgramm, "Eigenverwaltung")
QK_DEFINE_CLASS(TPrNotiz, "Eigenverwaltung")
QK_DEFINE_CLASS(TProgrammteil, "Eigenverwaltung")
