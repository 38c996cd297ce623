/*
 * Holds a report structure (basis, P&L, balance sheet, key figures, form layout) as a tree of
 * lines in which a parent owns its children and the root keeps what they share: the GUID map, the
 * set of assigned records, cached master data, the account filter and the companion trees.
 * Structures are read from tab-separated lines, parents first, and written in the same form;
 * accounts, codes and links are resolved while reading. Links into another tree move counters
 * there, so they go through one setter. Account lists for queries are gathered from the data
 * lines, through links and replacement partners, then filtered by the root.
 */
#include "app/structures/EAGliederungEx.h"

#include <QtCore/QScopeGuard>

#include "app/structures/EAFormatVerweis.h"
#include "app/structures/EAGldFormeln.h"

#include "datamodel/records/DMandantKlEAGliederung.h"
#include "datamodel/records/DMandantKlFirma.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/utils/Rtl.h"

#include <QtCore/QDate>
#include <QtCore/QTime>
#include <QtCore/QUuid>

#include <algorithm>
#include <functional>
#include <string_view>
#include <cstring>

namespace {

// The position in the array is the numeric value of the structure kind, and the names below follow
// the same order: the third entry, "G", belongs to "G.u.V.". The conversion functions count to 13
// themselves, so a new kind needs an entry in both arrays and a new limit there.
const char* const kCodes[] = {"1", "Z", "G", "B", "F", "A", "K", "KA", "KS", "KT", "PS", "SG", "SB"};
const char* const kNamen[] = {"Basis", "Kennz", "G.u.V.", "Bilanz", "Formeln", "Form. Layout", "Koart Basis",
                              "Koart Gld", "Kst Gld", "Ktr Gld", "Prf Gld", "Sach. G.u.V.", "Sach. Bilanz"};
// Indexed by the side's number. Writing clamps to 0..4 and reading tries these five letters, so
// the array, the clamp and the loop have to grow together.
const char kSeiten[] = {'X', 'A', 'P', 'W', 'E'};
// Used for writing only; reading compares with "K", "M" and "L" directly and takes any other
// letter as frAlle.
const char kFristen[] = {'A', 'K', 'M', 'L'};
// Codes of what a line pulls in and of how deep pulled-in lines show, in the order of the kinds.
const char* const kExtDatenArten[] = {"F", "X", "G", "B", "S", "T", "1", "SK", "KA", "KB", "KS", "KT", "E", "SG", "SB"};
// The position is the stored number of the level kind. A code that is not listed reads as the
// first entry.
const char* const kExtLevelArten[] = {"A", "K", "L", "F", "LO", "FO", "D", "Z"};
// Indexed by the restriction's number when a line is written. Reading maps the letters itself and
// also accepts "Y" for gdKore.
const char kEinschraenkungen[] = {'B', 'K', 'F'};

// A value outside the array gives an empty field rather than a read past its end; the size comes
// from the array itself, so a longer table needs no change here.
template <size_t N>
QString codeAus(const char* const (&codes)[N], int wert)
{
    return wert >= 0 && wert < int(N) ? QString::fromLatin1(codes[wert]) : QString();
}

// Compares exactly, including case: "LO" in the level table gives 4. The callers treat the -1
// differently: the two level fields fall back to 0, while the kind of pulled-in data is left as it
// was.
template <size_t N>
int wertAus(const char* const (&codes)[N], const QString& code)
{
    for (size_t i = 0; i < N; ++i)
        if (code == QLatin1String(codes[i]))
            return int(i);
    return -1;
}

// The GUID of a stored structure line or root; empty without one.
QString gespeicherteGUID(int32_t id)
{
    // Id 0 stands for "no link", which is the usual case, so it costs no database access.
    if (id == 0)
        return QString();
    TBaseEAGliederung g;
    g.GetPB()->SetStatusFilter({4, 9});
    g.SetKeyID(id);
    g.GetPB()->Curr();
    return g.GetPB()->status() == 0 ? g.LGUID() : QString();
}

// Gives an empty text when the account cannot be read. Nothing is cached, so writing a structure
// as text costs one lookup for each account line.
QString ktonrVon(int32_t kontoID)
{
    TBaseKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKonto_ID(kontoID);
    k.GetPB()->Curr();
    return k.GetPB()->status() == 0 ? k.LKtonr().trimmed() : QString();
}

// The counterpart of ktonrVon for reading: 0 means that no ledger account has this number, and
// SetAsString then marks the line as deleted.
int32_t kontoIDVon(const QString& ktonr)
{
    TBaseKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKontoart(kaSachkonto, ktonr);
    k.GetPB()->Curr();
    return k.GetPB()->status() == 0 ? k.fID : 0;
}

// Tabs separate the fields and a line break would end the line, so both travel as markers: a
// formula "a<tab>b" is written as "a@@TAB@@b". Of the line breaks only the pair CR LF is replaced.
QString escape(QString s)
{
    s.replace(QLatin1String("\r\n"), QLatin1String("@@CRLF@@"));
    s.replace(u'\t', QLatin1String("@@TAB@@"));
    return s;
}

// Must run on a single field after the line has been split at its tabs; done earlier, a restored
// tab would open an additional field and shift the ones behind it.
QString unescape(QString s)
{
    s.replace(QLatin1String("@@CRLF@@"), QLatin1String("\r\n"));
    s.replace(QLatin1String("@@TAB@@"), QLatin1String("\t"));
    return s;
}

bool istSeitenGruppe(TEAGliederungSubAllowed s) { return s != gaAlle; }

} // namespace

// A kind out of range is written with the first code, so the first field of a text line is not
// left empty.
QString EAGliederungArtCode(TEAGliederungArt art)
{
    return int(art) >= 0 && int(art) < 13 ? QString::fromLatin1(kCodes[art]) : QString::fromLatin1(kCodes[0]);
}

// Unknown text, including a code in lower case, reads as the basis kind; the caller gets no sign
// of it.
TEAGliederungArt EAGliederungArtAusCode(const QString& code)
{
    for (int i = 0; i < 13; ++i)
        if (code == QLatin1String(kCodes[i]))
            return TEAGliederungArt(i);
    return gtBasis;
}

// Unlike the code, a kind out of range has an empty name here.
QString EAGliederungArtName(TEAGliederungArt art)
{
    return int(art) >= 0 && int(art) < 13 ? QString::fromLatin1(kNamen[art]) : QString();
}

// Three characters in base 36, padded with zeros, so that sorting as text equals sorting by
// number: 35 gives "00Z", 36 gives "010", and the highest value, 9998, gives "7PQ". The
// deleted-lines group gets "ZZZ" and so sorts behind them. Negative positions count as 0.
QString EAGldSortCode(int32_t posIndex)
{
    if (posIndex == kGeloeschtePosIndex)
        return QStringLiteral("ZZZ");
    const int32_t p = std::clamp<int32_t>(posIndex, 0, 9998);
    return QString::number(p, 36).toUpper().rightJustified(3, u'0');
}

// The GUID map compares text exactly, so new GUIDs are brought into one form, upper case with
// braces.
QString NeueEAGldGUID() { return QUuid::createUuid().toString(QUuid::WithBraces).toUpper(); }

// ------------------------------------------------------------------------------------ the node

TEAGliederungEx::TEAGliederungEx(TEAGliederungEx* parent)
    : fParent(parent)
{
    // Text fields start blank, as a record's initialisation leaves them.
    for (TEAGldZeile* z : {&fRec, &fOrig}) {
        z->SMatchcode(QString());
        z->SNegativMatchcode(QString());
        z->SBezeichnung(QString());
        z->SNegativBezeichnung(QString());
        z->SLinearSort(QString());
        z->SE1Code(QString());
        z->SBMDCode(QString());
        z->SKtonr_Von(QString());
        z->SKtonr_Bis(QString());
        z->SGUID(QString());
        z->SRoot_Base_GUID(QString());
        z->SBase_Info(QString());
        z->SBase_Changes(QString());
        z->SKontoklasse_Von(QString());
        z->SKontoklasse_Bis(QString());
    }
    // Enumeration fields are stored through their own value tables and read back with the matching
    // LEnum or L..._Nr call. Copying a stored field from one row to another, as done for the side,
    // needs no conversion.
    fRec.fSubAllowed_ID = qklayout::SEnum(gaAlle, EIDTEAGliederungSubAllowed);
    fRec.fArt_ID = qklayout::SEnum(gtBasis, EIDTEAGliederungArt);
    fRec.fExtDatenArt_ID = qklayout::SEnum(0, EIDTEAGliederungExtArt);
    fRec.fExtDatenLevelArt_ID = qklayout::SEnum(0, EIDTExtDatenLevelArt);
    fRec.fExtDatenLevel2Art_ID = qklayout::SEnum(0, EIDTExtDatenLevelArt);
    fRec.fFristigkeit_ID = qklayout::SEnum(frAlle, EIDTFristigkeit);
    fRec.fDatenEinschraenkung_ID = qklayout::SEnum(0, EIDTEAGliederungDatenEinschraenkung);
    // Passing a parent hands over ownership: the parent keeps the new line in a unique_ptr. Such a
    // line has to be created with new and must not be deleted by its creator. It is appended as
    // the last child, which can invalidate iterators into the parent's list while pointers to the
    // lines stay valid.
    if (parent)
        parent->fKinder.emplace_back(this);
}

// The order matters. A root first cuts links inside its family of trees, then its own link is
// released while the target can still be reached. The children go before this line's members do,
// because their destructors climb to the root to take their GUIDs out of its map.
TEAGliederungEx::~TEAGliederungEx()
{
    if (!fParent)
        familienVerweiseLoesen();
    SetExterneGliederung(nullptr);
    fKinder.clear();
    vergissGUID();
}

void TEAGliederungEx::familienVerweiseLoesen()
{
    // A root goes together with its companions and additional structures, whose lines name each
    // other's in both directions (a P&L beside a basis names the basis's lines, a key-figure
    // structure those of its companions): such links are dropped uncounted before any of them
    // goes; links into trees that stay are released counted as each line goes.
    QSet<const TEAGliederungEx*> familie {this};
    for (const auto* liste : {&fBegleiter, &fArtBegleiter, &fZusatz})
        for (const auto& b : *liste)
            familie.insert(b.get());
    // These four are owned by the root. The structure it serves is not owned and so is left out of
    // the family; links into it are released with counting.
    for (const TEAGliederungEx* b : {fBasis.get(), fBasisTeil2.get(), fKennzahlen.get(), fBaseTree.get()})
        if (b)
            familie.insert(b);
    // Sets the pointer directly instead of using the setter: the counters belong to lines that are
    // about to disappear, and the setter might reach one that is already gone.
    std::function<void(TEAGliederungEx*)> loesen = [&](TEAGliederungEx* n) {
        if (n->fExtern && familie.contains(n->fExtern->Root()))
            n->fExtern = nullptr;
        for (const auto& k : n->fKinder)
            loesen(k.get());
    };
    for (const TEAGliederungEx* r : familie)
        loesen(const_cast<TEAGliederungEx*>(r));
}

TEAGliederungArt TEAGliederungEx::Art() const { return TEAGliederungArt(qklayout::LEnum(fRec.fArt_ID, EIDTEAGliederungArt)); }

// Returns a snapshot of pointers, in child order. A caller may therefore append or mark lines as
// deleted while it loops over the result; deleting a line only changes its state and leaves it in
// the child list.
std::vector<TEAGliederungEx*> TEAGliederungEx::Lebende() const
{
    std::vector<TEAGliederungEx*> r;
    for (const auto& k : fKinder)
        if (k->Lebt())
            r.push_back(k.get());
    return r;
}

TEAGliederungEx* TEAGliederungEx::Root()
{
    TEAGliederungEx* n = this;
    while (n->fParent)
        n = n->fParent;
    return n;
}

// Zero-based place among the living siblings; deleted ones are skipped. With the children deleted,
// A, B, line B gets 1. The root and lines that are themselves deleted give -1.
int TEAGliederungEx::Position() const
{
    if (!fParent || !Lebt())
        return -1;
    int i = 0;
    for (const auto& k : fParent->fKinder) {
        if (k.get() == this)
            return i;
        if (k->Lebt())
            ++i;
    }
    return -1;
}

// The root is level 1, its top lines are level 2.
int TEAGliederungEx::Level() const { return fParent ? fParent->Level() + 1 : 1; }

// Joins the one-based positions from the top down: the second living child of the first top line
// is "1.2.". The root contributes nothing, and a deleted line shows as "0." because its position
// is -1.
QString TEAGliederungEx::Nummer_Lang() const
{
    if (!fParent)
        return QString();
    return fParent->Nummer_Lang() + QString::number(Position() + 1) + u'.';
}

// Counts direct living children that are plain sums; data lines and lines linked to another
// structure do not count.
int TEAGliederungEx::AnzahlSummen() const
{
    int n = 0;
    for (const auto& k : fKinder)
        if (k->Lebt() && !k->fRec.fIstDaten && !k->fExtern)
            ++n;
    return n;
}

// Makes a blank line a living, unsaved sum with a GUID of its own. The line must already hang
// below its parent, since the side is inherited from there and the GUID is registered in the
// root's map. Callers that need a data line or another side set these afterwards, because they are
// overwritten here.
void TEAGliederungEx::InitAsNewSumme(TEAGliederungArt art)
{
    fZustand = zsNeu;
    if (fParent)
        fRec.fSubAllowed_ID = fParent->fRec.fSubAllowed_ID;
    fRec.SArt_Nr(art);
    fRec.fIstDaten = false;
    fRec.SExtDatenLevelArt_Nr(elaAlle);
    fRec.fExtDatenLevel = 0;
    fRec.SExtDatenLevel2Art_Nr(elaKeine);
    fRec.fExtDatenLevel2 = 0;
    SetMyGUID(NeueEAGldGUID());
}

// Depth first, starting with this line and including deleted ones. Id 0 finds nothing, since
// unsaved lines share it.
TEAGliederungEx* TEAGliederungEx::SearchByID(int32_t id)
{
    if (id == 0)
        return nullptr;
    if (fRec.fID == id)
        return this;
    for (const auto& k : fKinder)
        if (TEAGliederungEx* f = k->SearchByID(id))
            return f;
    return nullptr;
}

// Works from any line of the tree and finds living lines only as long as they are registered:
// deleting a line takes its GUID out of the map.
TEAGliederungEx* TEAGliederungEx::SearchByGUID(const QString& guid) { return Root()->fGUIDs.value(guid, nullptr); }

// Looks at the direct living children only, not below them.
TEAGliederungEx* TEAGliederungEx::SearchByPosIndex(int32_t posIndex) const
{
    for (const auto& k : fKinder)
        if (k->Lebt() && k->fRec.fPosIndex == posIndex)
            return k.get();
    return nullptr;
}

// Shared depth-first search behind the lookups by account, cost type and other master records. The
// first match in tree order wins; the test sees only living data lines, but the walk goes on below
// lines of every sort.
TEAGliederungEx* TEAGliederungEx::suchDatenzeile(const std::function<bool(const TBaseEAGliederungRow&)>& passt)
{
    if (Lebt() && fRec.fIstDaten && passt(fRec))
        return this;
    for (const auto& k : fKinder)
        if (TEAGliederungEx* f = k->suchDatenzeile(passt))
            return f;
    return nullptr;
}

// Expects a real id: unset id fields hold 0, so 0 would match the first data line that carries no
// account.
TEAGliederungEx* TEAGliederungEx::SearchByKontoID(int32_t kontoID)
{
    return suchDatenzeile([kontoID](const TBaseEAGliederungRow& r) { return r.fKonto_ID == kontoID; });
}

TEAGliederungEx* TEAGliederungEx::SearchByKoartID(int32_t koartID)
{
    return suchDatenzeile([koartID](const TBaseEAGliederungRow& r) { return r.fKostenart_ID == koartID; });
}

TEAGliederungEx* TEAGliederungEx::SearchByKstID(int32_t kstID) { return SearchByStammID(TEAGldStamm::Kostenstelle, kstID); }
TEAGliederungEx* TEAGliederungEx::SearchByKtrID(int32_t ktrID) { return SearchByStammID(TEAGldStamm::Kostentraeger, ktrID); }
TEAGliederungEx* TEAGliederungEx::SearchByProfitID(int32_t profitID) { return SearchByStammID(TEAGldStamm::Profitcenter, profitID); }

TEAGliederungEx* TEAGliederungEx::SearchByStammID(TEAGldStamm stamm, int32_t id)
{
    // Unset fields hold 0, so without this check the first data line of some other sort of record
    // would be returned.
    if (id == 0)
        return nullptr;
    const auto feld = EAGldStammFeld(stamm);
    return suchDatenzeile([feld, id](const TBaseEAGliederungRow& r) { return r.*feld == id; });
}

// Answers which sides a line may have to be accepted here. A line without a side takes all five.
// In a basis, assets and liabilities mix with each other, as do expense and income, but not
// across. A P&L line with a side takes expense and income alike; the remaining kinds take only
// their own side.
TEAGliederungSubAllowedSet TEAGliederungEx::DragAccept() const
{
    const auto side = fRec.LSubAllowed_Nr();
    if (side == gaAlle)
        return {gaAlle, gaAktiv, gaPassiv, gaAufwand, gaErtrag};
    switch (Art()) {
    case gtBasis:
        return side == gaAktiv || side == gaPassiv ? TEAGliederungSubAllowedSet {gaAktiv, gaPassiv}
                                                   : TEAGliederungSubAllowedSet {gaAufwand, gaErtrag};
    case gtKennzahlen:
    case gtBilanz: return TEAGliederungSubAllowedSet {side};
    case gtGuV: return {gaAufwand, gaErtrag};
    default: return TEAGliederungSubAllowedSet {side};
    }
}

void TEAGliederungEx::CheckSubAllowed()
{
    if (Art() != gtKennzahlen)
        return;
    // The first living child with a link decides, and the loop ends there. Its side is the one of
    // the target's parent; if the target is a root, this line's present side stays. Both the child
    // and this line take it over.
    for (TEAGliederungEx* k : Lebende()) {
        if (k->fExtern) {
            const TEAGliederungEx* ep = k->fExtern->fParent;
            const auto side = ep ? ep->fRec.fSubAllowed_ID : fRec.fSubAllowed_ID;
            k->fRec.fSubAllowed_ID = side;
            fRec.fSubAllowed_ID = side;
            // A formula starting with "@" survives; any other is dropped each time a linked child
            // is found, even if the side did not change.
            if (!Formel.startsWith(u'@'))
                Formel.clear();
            return;
        }
    }
    // Without a linked child the line has no side. The formula is cleared only when a side is
    // really taken away, so repeated calls leave a later formula alone.
    if (fRec.LSubAllowed_Nr() != gaAlle) {
        fRec.SSubAllowed_Nr(gaAlle);
        Formel.clear();
    }
}

// The factor depends on kind and side together. In a basis or key-figure structure liabilities and
// income give -1. In a balance sheet only liabilities do. A P&L, cost-type or ledger P&L line
// gives -1 whatever its side: an expense line counts 1 in the basis but -1 in the P&L.
int TEAGliederungEx::Vorzeichen() const
{
    const auto side = fRec.LSubAllowed_Nr();
    switch (Art()) {
    case gtBasis:
    case gtKennzahlen: return side == gaPassiv || side == gaErtrag ? -1 : 1;
    case gtBilanz: return side == gaPassiv ? -1 : 1;
    case gtGuV:
    case gtKoart:
    case gtSaGuV: return -1;
    default: return 1;
    }
}

// Either the match code or the description is enough to count as filled. A line with no text at
// all reports epnNegativ, since only the positive half is tested at the end.
TEAGldPosNeg TEAGliederungEx::PosNeg() const
{
    const bool pos = !fRec.LMatchcode().isEmpty() || !fRec.LBezeichnung().isEmpty();
    const bool neg = !fRec.LNegativMatchcode().isEmpty() || !fRec.LNegativBezeichnung().isEmpty();
    if (pos && neg)
        return epnBeides;
    return pos ? epnPositiv : epnNegativ;
}

// Falls back to the negative description, so a line that exists only for negative balances still
// has a text. NegativBezeichnungEff does the same the other way round.
QString TEAGliederungEx::BezeichnungEff() const
{
    const QString b = fRec.LBezeichnung();
    return b.isEmpty() ? fRec.LNegativBezeichnung() : b;
}

bool TEAGliederungEx::IstFilterZeile() const
{
    // The stored text without its trailing blanks, as the description reads it.
    const auto text = [](const char* f, size_t n) {
        // The field has a fixed width and is padded with blanks, so its full size is taken and the
        // padding cut off. A field of blanks only has no last character to find and becomes an
        // empty text. Working on the raw field avoids building a string for each line asked.
        const std::string_view t(f, n);
        const size_t ende = t.find_last_not_of(' ');
        return ende == std::string_view::npos ? std::string_view() : t.substr(0, ende + 1);
    };
    std::string_view b = text(fRec.fBezeichnung, sizeof(fRec.fBezeichnung));
    if (b.empty())
        b = text(fRec.fNegativBezeichnung, sizeof(fRec.fNegativBezeichnung));
    return b == "FILTER" || b == "FILTERZEILE";
}

QString TEAGliederungEx::NegativBezeichnungEff() const
{
    const QString b = fRec.LNegativBezeichnung();
    return b.isEmpty() ? fRec.LBezeichnung() : b;
}

// Layout depth of a line. Data lines (99) and "davon" lines (98) have fixed levels, the root has
// 0. Other lines stand one below their parent plus their own offset, one less if the parent is a
// subtotal that does not keep its level. Below such a parent on level 2 and with offset 0 the
// result is 2 + 1 + 0 - 1 = 2. It never drops under 1.
int TEAGliederungEx::DesignFormatLevel() const
{
    if (fRec.fIstDaten)
        return 99;
    if (fRec.fDavonVonGld_ID != 0)
        return 98;
    if (!fParent)
        return 0;
    int l = fParent->DesignFormatLevel() + 1 + fRec.fFormatLevel;
    if (fParent->fRec.fZwischensumme && !fParent->fRec.fZwSummeLevelBehalten)
        --l;
    return std::max(l, 1);
}

// The number or code comes first, then a blank, then the description. Account numbers are read
// from the database on each call, the other codes come from the root's cache. If the record is not
// found the code is empty but the blank stays, as it does for sum lines.
QString TEAGliederungEx::TextBildschirm() const
{
    if (fRec.fIstDaten && fRec.fKonto_ID != 0)
        return ktonrVon(fRec.fKonto_ID) + u' ' + BezeichnungEff();
    for (TEAGldStamm stamm : {TEAGldStamm::Kostenart, TEAGldStamm::Kostenstelle, TEAGldStamm::Kostentraeger, TEAGldStamm::Profitcenter}) {
        const int32_t id = fRec.*EAGldStammFeld(stamm);
        if (!fRec.fIstDaten || id == 0)
            continue;
        const auto& infos = const_cast<TEAGliederungEx*>(this)->Root()->stammInfos(stamm);
        const auto it = infos.constFind(id);
        return (it == infos.cend() ? QString() : it->code) + u' ' + BezeichnungEff();
    }
    return u' ' + BezeichnungEff();
}

// ------------------------------------------------------------------------------ GUIDs, links

void TEAGliederungEx::registriereGUID(const QString& guid)
{
    // The map belongs to the root, so a GUID is unique in the whole tree. A duplicate throws
    // before anything has been changed.
    auto& map = Root()->fGUIDs;
    if (map.contains(guid))
        throw Exception(QStringLiteral("Die GUID %1 ist in der Gliederung bereits vergeben.").arg(guid));
    map.insert(guid, this);
}

void TEAGliederungEx::vergissGUID()
{
    if (fGUID.isEmpty())
        return;
    auto& map = Root()->fGUIDs;
    auto it = map.find(fGUID);
    // The entry is removed only if it points to this line, so that another line registered under
    // the same GUID is not lost. The GUID in the record stays, and UnDelete reads it from there.
    if (it != map.end() && it.value() == this)
        map.erase(it);
    fGUID.clear();
}

// Setting the same GUID again does nothing; it would otherwise collide with its own entry. The new
// GUID is registered before the old one is given up, so a duplicate throws with the line still
// under its old GUID. The member is assigned after vergissGUID because that call clears it.
void TEAGliederungEx::SetMyGUID(const QString& guid)
{
    if (guid == fGUID)
        return;
    if (!guid.isEmpty())
        registriereGUID(guid);
    vergissGUID();
    fGUID = guid;
    fRec.SGUID(guid);
}

// Each line carries the number of assigned lines in its subtree, itself included, so a change has
// to be passed up to the root.
void TEAGliederungEx::kinderNeuZaehlen(int delta)
{
    for (TEAGliederungEx* n = this; n; n = n->fParent)
        n->fZuordnungsRefCount += delta;
}

// Counts how many links point at this line, while the subtree counters see the line as one at
// most. Taking its share out and putting it back achieves that: going from 1 to 2 links is -1 and
// +1, from 0 to 1 only +1, from 1 to 0 only -1. The link count does not fall below 0.
void TEAGliederungEx::setIstZugeordnet(bool value)
{
    if (fIstZugeordnet > 0)
        kinderNeuZaehlen(-1);
    fIstZugeordnet = std::max(0, fIstZugeordnet + (value ? 1 : -1));
    if (fIstZugeordnet > 0)
        kinderNeuZaehlen(1);
}

// The one place that keeps the link, its record id and the counters of the target in step. The old
// target must still exist when this runs. The inactive flag is read here, so it has to have the
// same value when a link is taken and when it is released; UpdateInaktiv takes care of that.
void TEAGliederungEx::SetExterneGliederung(TEAGliederungEx* gld)
{
    // A tree read for another structure leaves the counters to the structures that own them.
    const bool zaehlt = !fRec.fInaktiv && !Root()->fIstOtherBasisGld;
    if (fExtern && zaehlt)
        fExtern->setIstZugeordnet(false);
    fExtern = gld;
    fRec.fExtEAGliederung_ID = gld ? gld->fRec.fID : 0;
    if (fExtern && zaehlt)
        fExtern->setIstZugeordnet(true);
}

// Rebuilds the counters of this tree from the links found in gld. With clear set they are only
// reset to zero.
void TEAGliederungEx::NeuZuordnen(TEAGliederungEx& gld, bool clear)
{
    const std::function<void(TEAGliederungEx&)> nullen = [&](TEAGliederungEx& n) {
        n.fIstZugeordnet = 0;
        n.fZuordnungsRefCount = 0;
        for (const auto& k : n.fKinder)
            nullen(*k);
    };
    nullen(*this);
    if (clear)
        return;
    const std::function<void(TEAGliederungEx&)> neu = [&](TEAGliederungEx& n) {
        if (TEAGliederungEx* ext = n.fExtern) {
            // The counters are already zero, so the link must not be released first. Through the
            // setter alone, a second link to the same line would go from 1 to 0 and back to 1
            // instead of reaching 2.
            n.fExtern = nullptr;
            n.SetExterneGliederung(ext);
        }
        for (const auto& k : n.fKinder)
            neu(*k);
    };
    neu(gld);
}

// Releases the link under the old flag, switches, and takes it again under the new one. Setting
// the flag directly would leave a counted link that is later not released, or release one that was
// not counted.
void TEAGliederungEx::UpdateInaktiv(bool value)
{
    TEAGliederungEx* ext = fExtern;
    SetExterneGliederung(nullptr);
    fRec.fInaktiv = value;
    SetExterneGliederung(ext);
}

// ------------------------------------------------------------------------- moves and deletes

void TEAGliederungEx::TransferTo(TEAGliederungEx* dest, TEAGliederungEx* rel, bool beforeRel)
{
    // A root has no owner to be taken from, so it cannot be moved; without a destination nothing
    // happens either.
    if (!fParent || !dest)
        return;
    // The GUIDs of the moving subtree go into the new root's map.
    std::vector<std::pair<TEAGliederungEx*, QString>> geparkt;
    // Runs while the line still hangs in its old tree, because each GUID is removed from the map
    // of the root that is reached from there.
    std::function<void(TEAGliederungEx*)> parke = [&](TEAGliederungEx* n) {
        geparkt.emplace_back(n, n->fGUID);
        n->vergissGUID();
        for (const auto& k : n->fKinder)
            parke(k.get());
    };
    parke(this);
    auto& alt = fParent->fKinder;
    auto it = std::find_if(alt.begin(), alt.end(), [this](const auto& p) { return p.get() == this; });
    // Ownership is taken out of the old list before the empty slot is erased; erasing first would
    // destroy the line and its subtree.
    std::unique_ptr<TEAGliederungEx> ich = std::move(*it);
    alt.erase(it);
    fParent = dest;
    auto& neu = dest->fKinder;
    // The place is searched only after the removal, since the destination may be the old parent
    // and erasing invalidates iterators. If rel is not given or is no child of the destination,
    // the line goes to the end.
    auto pos = neu.end();
    if (rel) {
        pos = std::find_if(neu.begin(), neu.end(), [rel](const auto& p) { return p.get() == rel; });
        if (pos != neu.end() && !beforeRel)
            ++pos;
    }
    neu.insert(pos, std::move(ich));
    // With the parent already changed, the GUIDs register in the new root's map. Deleted lines
    // were parked with an empty GUID and stay unregistered. A GUID that the new tree already has
    // throws here.
    for (auto& [n, g] : geparkt)
        if (!g.isEmpty())
            n->SetMyGUID(g);
    // Lines with a side take the side of their new parent.
    std::function<void(TEAGliederungEx*)> seite = [&](TEAGliederungEx* n) {
        // Stops at a line without a side, and also where the parent has none, leaving everything
        // below as it is. A parent is set before its children, which read the side from it.
        if (!n->fParent || n->fParent->fRec.LSubAllowed_Nr() == gaAlle || n->fRec.LSubAllowed_Nr() == gaAlle)
            return;
        n->fRec.fSubAllowed_ID = n->fParent->fRec.fSubAllowed_ID;
        for (const auto& k : n->fKinder)
            seite(k.get());
    };
    seite(this);
    // A move against the template is remembered, so that the next merge leaves the line there.
    TEAGliederungEx* base = Root()->fBaseTree.get();
    if (base && !fGUID.isEmpty() && base->SearchByGUID(fGUID)) {
        // Only moves of lines the template knows are noted. In key figures, P&L and balance sheet
        // that means lines without a link; in the two ledger-account structures it means every
        // line; in the other kinds, apart from formulas and form layouts, it means lines that are
        // not data lines.
        const TEAGliederungArt art = Root()->Art();
        if (((art == gtKennzahlen || art == gtGuV || art == gtBilanz) && !fExtern) || art == gtSaGuV || art == gtSaBilanz
            || (!fRec.fIstDaten && art != gtFormeln && art != gtAuswertung && art != gtKennzahlen && art != gtGuV && art != gtBilanz))
            OrigHasPosChanged = true;
    }
}

// Deletes by state only; the object stays in the child list. A line that was never saved becomes
// zsKeiner, a saved one zsGeloescht, so that the two can be told apart later. Living children are
// deleted along with it.
void TEAGliederungEx::Delete()
{
    if (fZustand == zsNeu)
        fZustand = zsKeiner;
    else if (fZustand == zsVorhanden)
        fZustand = zsGeloescht;
    vergissGUID();
    // The link is kept aside before it is released, because UnDelete restores it from there.
    fOrigExtern = fExtern;
    SetExterneGliederung(nullptr);
    // Once the key is gone, the account counts as unassigned again and SucheFehlendeKonten may
    // hang it in anew. Sums have an empty key, for which this does nothing.
    Root()->fZugeordnet.remove(StammKey(fRec));
    for (const auto& k : fKinder)
        if (k->Lebt())
            k->Delete();
}

// Brings back this one line; children deleted with it have to be restored one by one. The GUID
// comes from the record and throws if another line has taken it meanwhile. The link is taken again
// through the setter, so the target is counted once more.
void TEAGliederungEx::UnDelete()
{
    if (fZustand == zsKeiner)
        fZustand = zsNeu;
    else if (fZustand == zsGeloescht)
        fZustand = zsVorhanden;
    SetMyGUID(fRec.LGUID());
    SetExterneGliederung(fOrigExtern);
    const QString key = StammKey(fRec);
    if (!key.isEmpty())
        Root()->fZugeordnet.insert(key);
}

// The group is recognised by its reserved position among the top lines, not by its text. Null
// until SucheFehlendeKonten has created it.
TEAGliederungEx* TEAGliederungEx::GeloeschteGruppe()
{
    TEAGliederungEx* r = Root();
    for (const auto& k : r->fKinder)
        if (k->Lebt() && k->fRec.fPosIndex == kGeloeschtePosIndex)
            return k.get();
    return nullptr;
}

// True only for lines directly in the group: the parent has the reserved position and the
// grandparent is the root.
bool TEAGliederungEx::IstInGeloeschte() const
{
    return fParent && fParent->fParent && fParent->fParent->fParent == nullptr && fParent->fRec.fPosIndex == kGeloeschtePosIndex;
}

void TEAGliederungEx::LoescheDavonVonWennUnglueltig()
{
    // A line is "davon" only of a line above it; moved elsewhere it is an ordinary line again.
    if (fRec.fDavonVonGld_ID == 0)
        return;
    for (const TEAGliederungEx* p = fParent; p; p = p->fParent)
        if (p->fRec.fID == fRec.fDavonVonGld_ID)
            return;
    fRec.fDavonVonGld_ID = 0;
}

void TEAGliederungEx::MoveToGeloeschte()
{
    TEAGliederungEx* gruppe = GeloeschteGruppe();
    if (!gruppe || !fParent)
        return;
    // The children are kept by moving them up beside this line. Taking the last one first and
    // placing each directly behind this line preserves their order: from a, b first b is placed,
    // then a between this line and b.
    while (!fKinder.empty())
        fKinder.back()->TransferTo(fParent, this, false);
    // Has to come before the ids are cleared, as the key is built from them.
    Root()->fZugeordnet.remove(StammKey(fRec));
    SetExterneGliederung(nullptr);
    fRec.fExtSubEAGld_ID = 0;
    fRec.fDavonVonGld_ID = 0;
    fRec.fAlternativGld_ID = 0;
    fRec.fKonto_ID = fRec.fKostenart_ID = fRec.fKostenstelle_ID = fRec.fKostentraeger_ID = fRec.fProfitcenter_ID = 0;
    fRec.fIstDaten = false;
    fRec.SMatchcode(QString());
    fRec.SNegativMatchcode(QString());
    // Comes last, when the line is an empty sum without links, ids or match codes. Only the
    // descriptions are left to recognise it by.
    TransferTo(gruppe);
}

// --------------------------------------------------------------------------- account assignment

QString TEAGliederungEx::StammKey(const TBaseEAGliederungRow& r)
{
    // The first id that is set decides, accounts first. The letter keeps equal numbers apart:
    // account 17 has the key "17", cost type 17 the key "K17". An empty result means that the line
    // names no record. The set of assigned records holds keys in this form.
    if (r.fKonto_ID)
        return QString::number(r.fKonto_ID);
    if (r.fKostenart_ID)
        return u'K' + QString::number(r.fKostenart_ID);
    if (r.fKostenstelle_ID)
        return u'S' + QString::number(r.fKostenstelle_ID);
    if (r.fProfitcenter_ID)
        return u'P' + QString::number(r.fProfitcenter_ID);
    if (r.fKostentraeger_ID)
        return u'T' + QString::number(r.fKostentraeger_ID);
    return QString();
}

// The filter is kept in the root and holds for the whole tree, so a line asks there.
int TEAGliederungEx::BasisKoreOderKontoFiltern() const { return fParent ? const_cast<TEAGliederungEx*>(this)->Root()->fKoreOderKontoFilter : fKoreOderKontoFilter; }

void TEAGliederungEx::SetBasisKoreOderKontoFiltern(int filter)
{
    if (fParent)
        return Root()->SetBasisKoreOderKontoFiltern(filter);
    fKoreOderKontoFilter = filter;
    // The data lines the filter takes away are no longer shown.
    std::function<void(TEAGliederungEx*)> daten = [&daten](TEAGliederungEx* z) {
        for (const auto& k : z->fKinder) {
            // Only data lines change; the visibility of sums is left to
            // UpdateSelVisibleNachKontoklasse.
            if (k->fRec.fIstDaten)
                k->SelVisible = k->DurchBasisFilter();
            daten(k.get());
        }
    };
    daten(this);
}

bool TEAGliederungEx::DurchBasisFilter() const
{
    const int filter = BasisKoreOderKontoFiltern();
    // 255 switches the filter off, and sums pass in any case. With the value of gtKoartBasis cost
    // types remain; any other value keeps everything except cost types.
    if (filter == 255 || !fRec.fIstDaten)
        return true;
    // The filter of a basis shows either its accounts or its cost types.
    const bool kostenart = fRec.fKostenart_ID != 0;
    return filter == int(gtKoartBasis) ? kostenart : !kostenart;
}

namespace {

// The entry of a data line's master record: the account id, or "@K", "@S", "@P", "@T" and the id.
QString datenEintrag(const TBaseEAGliederungRow& d)
{
    // Takes the ids in the same order as StammKey but writes an "@" before the letter. That sign
    // lets the filter and the replacement lists tell cost-accounting entries from account ids.
    if (d.fKonto_ID)
        return QString::number(d.fKonto_ID);
    if (d.fKostenart_ID)
        return QStringLiteral("@K") + QString::number(d.fKostenart_ID);
    if (d.fKostenstelle_ID)
        return QStringLiteral("@S") + QString::number(d.fKostenstelle_ID);
    if (d.fProfitcenter_ID)
        return QStringLiteral("@P") + QString::number(d.fProfitcenter_ID);
    if (d.fKostentraeger_ID)
        return QStringLiteral("@T") + QString::number(d.fKostentraeger_ID);
    return QString();
}

} // namespace

// Covers the data lines directly below this line and nothing deeper. An account with id 12 and a
// cost type with id 7 give "12" and "@K7". Lines hidden by the basis filter are left out, then the
// account filter is applied.
QStringList TEAGliederungEx::KontoIDListeNurEigene() const
{
    QStringList r;
    for (const auto& k : fKinder) {
        if (!k->Lebt() || !k->fRec.fIstDaten || !k->DurchBasisFilter())
            continue;
        if (const QString e = datenEintrag(k->fRec); !e.isEmpty())
            r << e;
    }
    idFilterAnwenden(r);
    return r;
}

// Working memory for one computation: the replacement links per tree and the finished id list per
// line. Entries are not renewed when a tree changes, so lines must not be added, moved or relinked
// while a buffer is active.
struct TEAGliederungEx::TIDListenPuffer::TDaten {
    // The replacement links of one tree: the first line of each record id and the first living
    // sum naming each id, both in the tree's order.
    struct TErsatzIndex {
        QHash<int32_t, const TEAGliederungEx*> nachID;
        QHash<int32_t, const TEAGliederungEx*> benanntVon;
    };
    QHash<const TEAGliederungEx*, TErsatzIndex> index;
    QHash<const TEAGliederungEx*, QStringList> listen;
    // The links of a tree, read on first need.
    const TErsatzIndex& Index(const TEAGliederungEx* root)
    {
        auto it = index.find(root);
        if (it != index.end())
            return *it;
        // The reference stays valid only until another tree is added to the hash. Nothing is added
        // during the walk, and callers use the result at once.
        TErsatzIndex& x = index[root];
        const std::function<void(const TEAGliederungEx*, bool)> lies = [&x, &lies](const TEAGliederungEx* n, bool lebt) {
            // Deleted lines are entered as well, and the first of equal ids wins, as in
            // SearchByID. The caller checks whether the line is living.
            if (n->fRec.fID != 0 && !x.nachID.contains(n->fRec.fID))
                x.nachID.insert(n->fRec.fID, n);
            for (const auto& k : n->fKinder) {
                // A line below a deleted one does not count as living, which matches a walk that
                // does not enter deleted lines.
                const bool kLebt = lebt && k->Lebt();
                if (kLebt && !k->fRec.fIstDaten && k->fRec.fAlternativGld_ID != 0 && !x.benanntVon.contains(k->fRec.fAlternativGld_ID))
                    x.benanntVon.insert(k->fRec.fAlternativGld_ID, k.get());
                lies(k.get(), kLebt);
            }
        };
        lies(root, true);
        return x;
    }
};

namespace {
// One buffer per thread; null means that nothing is buffered and each list or link is worked out
// directly.
thread_local TEAGliederungEx::TIDListenPuffer::TDaten* tIDListen = nullptr;
}

TEAGliederungEx::TIDListenPuffer::TIDListenPuffer()
{
    // An inner computation shares the lists of the outer one.
    if (!tIDListen) {
        fDaten = std::make_unique<TDaten>();
        tIDListen = fDaten.get();
    }
}

TEAGliederungEx::TIDListenPuffer::~TIDListenPuffer()
{
    // Only the object that created the data resets the pointer; a nested one has none and leaves
    // the outer buffer active. The pointer is cleared before the data is freed, which happens when
    // the members are destroyed.
    if (fDaten)
        tIDListen = nullptr;
}

// Looks at this line and its ancestors below the root, in both directions of the link. A line deep
// below a replacement line therefore also counts as connected.
bool TEAGliederungEx::hatErsatzVerbindung() const
{
    for (const TEAGliederungEx* z = this; z && z->fParent; z = z->fParent)
        if (!z->fRec.fIstDaten && (z->fRec.fAlternativGld_ID != 0 || z->ersatzPartner()))
            return true;
    return false;
}

const TEAGliederungEx* TEAGliederungEx::ersatzPartner() const
{
    // Replacement lines are linked by record id: the line named, else the line that names this one.
    auto* root = const_cast<TEAGliederungEx*>(this)->Root();
    const TIDListenPuffer::TDaten::TErsatzIndex* index = tIDListen ? &tIDListen->Index(root) : nullptr;
    if (fRec.fAlternativGld_ID != 0) {
        const TEAGliederungEx* e = index ? index->nachID.value(fRec.fAlternativGld_ID, nullptr) : root->SearchByID(fRec.fAlternativGld_ID);
        // A line that names a partner is judged by that link alone. If the partner does not exist,
        // is deleted or is the line itself, there is none, and no search for a line pointing back
        // follows.
        return e && e != this && e->Lebt() ? e : nullptr;
    }
    if (fRec.fID == 0)
        return nullptr;
    // Without a name of its own the line may still be named by another. The index answers directly
    // unless its entry is this very line; then the walk looks for a further one.
    if (index) {
        // A line naming itself is passed over by the search below.
        const TEAGliederungEx* e = index->benanntVon.value(fRec.fID, nullptr);
        if (e != this)
            return e;
    }
    return RevErsatzgliederung();
}

// Follows only the line's own link, whereas ersatzPartner also finds the line that names this one.
TEAGliederungEx* TEAGliederungEx::Ersatzgliederung() const
{
    return fRec.fIstDaten || fRec.fAlternativGld_ID == 0 ? nullptr : const_cast<TEAGliederungEx*>(ersatzPartner());
}

TEAGliederungEx* TEAGliederungEx::RevErsatzgliederung() const
{
    if (fRec.fIstDaten || fRec.fID == 0)
        return nullptr;
    // While the links are buffered (a computation, a rebuild of the editor's tree) they come from
    // the tree's index: a walk of the whole tree per line made building the editor's tree quadratic.
    if (tIDListen) {
        const TEAGliederungEx* e = tIDListen->Index(const_cast<TEAGliederungEx*>(this)->Root()).benanntVon.value(fRec.fID, nullptr);
        // A line naming itself is passed over by the search below.
        if (e != this)
            return const_cast<TEAGliederungEx*>(e);
    }
    TEAGliederungEx* gefunden = nullptr;
    const std::function<void(TEAGliederungEx*)> suche = [&](TEAGliederungEx* n) {
        // Walks living lines only and stops descending once a match is found. The first line in
        // tree order that names this one is returned, which is also the one the index holds.
        for (TEAGliederungEx* k : n->Lebende()) {
            if (gefunden)
                return;
            if (!k->fRec.fIstDaten && k != this && k->fRec.fAlternativGld_ID == fRec.fID)
                gefunden = k;
            else
                suche(k);
        }
    };
    suche(const_cast<TEAGliederungEx*>(this)->Root());
    return gefunden;
}

// Collects the ids of the sums below a replacement partner. Data lines are passed over, since
// KontoIDListeNurEigene of their parent has already delivered them.
void TEAGliederungEx::ersatzIDs(QStringList& r) const
{
    for (const auto& k : fKinder) {
        if (!k->Lebt())
            continue;
        if (k->fRec.fIstDaten)
            continue;
        // A line with a replacement link of its own brings its ids through that link.
        if (k->fRec.fAlternativGld_ID != 0 || k->ersatzPartner())
            continue;
        r += k->KontoIDListeNurEigene();
        k->ersatzIDs(r);
    }
}

QStringList TEAGliederungEx::KontoIDListeOhneSub() const
{
    QStringList r;
    // A linked line has the ids of its target with everything below it, or none if it is inactive.
    // The target applies the filter of its own tree, and this tree's filter is applied on top.
    if (fExtern) {
        if (!fRec.fInaktiv)
            r = fExtern->KontoIDListe();
        idFilterAnwenden(r);
        return r;
    }
    r = KontoIDListeNurEigene();
    if (!fRec.fIstDaten) {
        // Both lines of a replacement pair ask for the accounts of both, because the same balance
        // may belong to the one or the other. Which of them shows it is decided by the sign added
        // next.
        if (const TEAGliederungEx* partner = ersatzPartner()) {
            r += partner->KontoIDListeNurEigene();
            partner->ersatzIDs(r);
        }
    }
    if (hatErsatzVerbindung()) {
        // The balance query takes a signed entry only when its balance falls on this side.
        const TEAGliederungSubAllowed seite = fRec.LSubAllowed_Nr();
        // Liabilities and expense ask with "-", other sides with "+". If an asset line and a
        // liability line replace each other and share account 12, the first asks for "+12" and the
        // second for "-12".
        const QChar vz = seite == gaPassiv || seite == gaAufwand ? u'-' : u'+';
        for (QString& e : r)
            e.prepend(vz);
    }
    idFilterAnwenden(r);
    return r;
}

void TEAGliederungEx::idFilterAnwenden(QStringList& ids) const
{
    auto* root = const_cast<TEAGliederungEx*>(this)->Root();
    // No filter and an empty filter are different things: without one the list stays as it is,
    // while an empty one removes account and cost-type entries.
    if (!root->fKontoIDFilter)
        return;
    ids.removeIf([root](const QString& e) { return !root->KontoIdFilterBehaelt(e); });
}

// With a filter holding "12" and "@K7", the entries "-12" and "@K7" stay, "15" goes, and "@S5"
// stays because cost centres are not filtered.
bool TEAGliederungEx::KontoIdFilterBehaelt(const QString& eintrag) const
{
    const auto* root = const_cast<TEAGliederungEx*>(this)->Root();
    if (!root->fKontoIDFilter)
        return true;
    // The filter holds unsigned ids: a signed entry is tested by its id, so a replacement
    // link does not take its lines out of a filtered query.
    const QString id = eintrag.startsWith(u'+') || eintrag.startsWith(u'-') ? eintrag.mid(1) : eintrag;
    // Cost centres, profit centres and cost objects are never filtered.
    if (id.startsWith(u'@') && (id.size() < 2 || id.at(1) != u'K'))
        return true;
    return root->fKontoIDFilter->contains(id);
}

bool TEAGliederungEx::HatKontoIdFilter() const { return const_cast<TEAGliederungEx*>(this)->Root()->fKontoIDFilter.has_value(); }

void TEAGliederungEx::ClearKontoIdFilter() { Root()->fKontoIDFilter.reset(); }

// Compares account numbers but stores account ids, as these are what the id lists contain.
// Repeated calls add to the filter, also together with the cost-type version; ClearKontoIdFilter
// starts over.
void TEAGliederungEx::FillKontoIdFilterKonto(const QString& von, const QString& bis)
{
    filterBereich(von, bis, [this](const std::function<void(const QString&, const QString&)>& nimm) {
        for (const TSachkontoInfo& k : sachkonten())
            nimm(k.ktonr, QString::number(k.kontoID));
    });
}

void TEAGliederungEx::FillKontoIdFilterKoart(const QString& von, const QString& bis)
{
    filterBereich(von, bis, [this](const std::function<void(const QString&, const QString&)>& nimm) {
        const auto& alle = kostenarten();
        for (auto it = alle.cbegin(); it != alle.cend(); ++it)
            nimm(it->code, QStringLiteral("@K") + QString::number(it.key()));
    });
}

void TEAGliederungEx::filterBereich(const QString& von, const QString& bis,
                                    const std::function<void(const std::function<void(const QString&, const QString&)>&)>& alle)
{
    // Two empty bounds mean no restriction, so no filter is created. Once one bound is given the
    // filter exists even if nothing falls into the range, and the accounts then drop out of the
    // lists.
    if (von.isEmpty() && bis.isEmpty())
        return;
    TEAGliederungEx* root = Root();
    // The caller supplies the loop over its records and this function the test, so accounts and
    // cost types share the same range rule. From "4000" with an empty upper bound everything at or
    // above "4000" is taken.
    if (!root->fKontoIDFilter)
        root->fKontoIDFilter.emplace();
    // Both bounds inclusive in the alternate collating order; an empty upper bound is open.
    alle([&](const QString& nummer, const QString& id) {
        if (ACSCompareStr(nummer, von) >= 0 && (bis.isEmpty() || ACSCompareStr(nummer, bis) <= 0))
            root->fKontoIDFilter->insert(id);
    });
}

// Maps each account to the group whose total decides on which side of a replacement pair it
// appears. Only lines marked for this, having a partner and no living sums below them, form
// groups. With accounts 12 and 15 in one line, both keys get the text "12,15,".
QHash<QString, QString> TEAGliederungEx::ErsatzGldSummenListe() const
{
    QHash<QString, QString> r;
    const std::function<void(const TEAGliederungEx&)> gehe = [&](const TEAGliederungEx& n) {
        bool summenKinder = false;
        for (const TEAGliederungEx* k : n.Lebende())
            if (!k->fRec.fIstDaten) {
                summenKinder = true;
                gehe(*k);
            }
        if (summenKinder || n.fRec.fIstDaten || !n.fParent || !n.fRec.fAltGldNachSumme || !n.ersatzPartner())
            return;
        // The entries are signed by the replacement link; cost-accounting entries decide nothing.
        QStringList ids;
        for (const QString& e : n.KontoIDListe()) {
            const QString id = e.startsWith(u'+') || e.startsWith(u'-') ? e.mid(1) : e;
            if (!id.isEmpty() && !id.startsWith(u'@'))
                ids << id;
        }
        QString gruppe;
        for (const QString& id : ids)
            gruppe += id + u',';
        // An account that occurs in several such lines keeps the group entered last, because
        // insert replaces the earlier value.
        for (const QString& id : ids)
            r.insert(id, gruppe);
    };
    gehe(*this);
    return r;
}

// With a buffer active each line's list is built once. It is stored by a fresh insert after the
// computation, since the recursion adds entries for the lines below and could invalidate an
// iterator held across it.
QStringList TEAGliederungEx::KontoIDListe() const
{
    if (!tIDListen)
        return kontoIDListeBilden();
    auto it = tIDListen->listen.constFind(this);
    if (it != tIDListen->listen.constEnd())
        return *it;
    QStringList r = kontoIDListeBilden();
    tIDListen->listen.insert(this, r);
    return r;
}

QStringList TEAGliederungEx::kontoIDListeBilden() const
{
    QStringList r;
    if (fRec.fIstDaten && !fExtern) {
        // A data line stands for its own account, cost type, cost centre, profit centre or cost
        // object; without one it stands for nothing.
        if (const QString e = datenEintrag(fRec); !e.isEmpty())
            r << e;
        idFilterAnwenden(r);
    } else {
        // This covers the line's own data lines as well as its link and replacement partner; the
        // loop below then adds only the sums. Data children are skipped there because their ids
        // are already in the list. An id that occurs twice is not merged.
        r = KontoIDListeOhneSub();
    }
    for (const auto& k : fKinder)
        if (k->Lebt() && !k->fRec.fIstDaten)
            r += k->KontoIDListe();
    return r;
}

// If several top lines have the side, the last one is returned. The deleted-lines group is ignored
// even if it has that side.
TEAGliederungEx* TEAGliederungEx::gruppeFuer(TEAGliederungSubAllowed side)
{
    TEAGliederungEx* found = nullptr;
    for (TEAGliederungEx* k : Lebende())
        if (k->fRec.fPosIndex != kGeloeschtePosIndex && k->fRec.LSubAllowed_Nr() == side)
            found = k;
    return found;
}

// Works on the root in two parts. First the top lines are identified, created where needed and put
// in order. Then accounts and cost types that no line holds yet are hung in as data lines. The
// second part relies on the groups of the first and on the set of assigned records being up to
// date.
void TEAGliederungEx::SucheFehlendeKonten(bool immer)
{
    if (fParent)
        return Root()->SucheFehlendeKonten(immer);
    const TEAGliederungArt art = Art();
    if (art == gtFormeln)
        return;
    struct Gruppe {
        const char* name;
        TEAGliederungSubAllowed side;
    };
    std::vector<Gruppe> soll;
    const bool basis = art == gtBasis;
    if (basis || art == gtBilanz)
        soll.insert(soll.end(), {{"Aktiv", gaAktiv}, {"Passiv", gaPassiv}});
    if (basis)
        soll.insert(soll.end(), {{"Aufwand", gaAufwand}, {"Ertrag", gaErtrag}});
    // A basis read for another structure gets only the groups of its half; one read for
    // other companions none of the four.
    const auto anlegen = [&](TEAGliederungSubAllowed side) {
        // With the basis filter gtGuV, for example, expense and income are created and the two
        // balance-sheet groups are not.
        if (!basis)
            return true;
        const bool bilanzSeite = side == gaAktiv || side == gaPassiv;
        return fBasisFilter == gtBasis || fBasisFilter == (bilanzSeite ? gtBilanz : gtGuV);
    };
    TEAGliederungEx* summe = nullptr;
    TEAGliederungEx* ausgegliedert = nullptr;
    // The top line after the sums: the ledger-account structures keep what they leave out in it,
    // the other kinds count it as their income group.
    TEAGliederungEx* zweite = nullptr;
    // A balance sheet keeps its lines of no side where they stand; one called "Passiv" is the
    // liability group of an older structure.
    TEAGliederungEx* altesPassiv = nullptr;
    for (TEAGliederungEx* k : Lebende()) {
        if (k->fRec.fPosIndex == kGeloeschtePosIndex || k->fRec.LSubAllowed_Nr() != gaAlle)
            continue;
        if (art == gtBilanz) {
            if (k->fRec.LBezeichnung().trimmed() == QLatin1String("Passiv"))
                altesPassiv = k;
            continue;
        }
        // Top lines without a side have no other mark, so their order gives them their role. In a
        // basis the last one is the group for left-out accounts; elsewhere the first is the sums
        // group and the next one the second.
        if (basis)
            ausgegliedert = k;
        else if (!summe)
            summe = k;
        else if (!zweite)
            zweite = k;
    }
    const bool sachGld = art == gtSaGuV || art == gtSaBilanz;
    if (sachGld)
        ausgegliedert = zweite;
    auto neueGruppe = [&](const QString& name, TEAGliederungSubAllowed side) {
        auto* g = new TEAGliederungEx(this);
        // InitAsNewSumme copies the side of the root, so the wanted side is set after it.
        g->InitAsNewSumme(art);
        g->fRec.SSubAllowed_Nr(side);
        g->fRec.SBezeichnung(name);
        return g;
    };
    if (altesPassiv && gruppeFuer(gaAktiv)) {
        // An empty liability group would otherwise compete with the older line that now takes over
        // its role. A group with living lines in it is kept.
        if (TEAGliederungEx* leer = gruppeFuer(gaPassiv); leer && leer->Lebende().empty())
            leer->Delete();
        altesPassiv->fRec.fIstDaten = false;
        altesPassiv->fRec.SBezeichnung(QStringLiteral("Passiv"));
        altesPassiv->fRec.SSubAllowed_Nr(gaPassiv);
    }
    std::vector<TEAGliederungEx*> ordnung;
    // Collects the fixed groups in the order in which they are to stand, existing ones as they are
    // and new ones where allowed.
    for (const Gruppe& g : soll) {
        if (TEAGliederungEx* vorhanden = gruppeFuer(g.side))
            ordnung.push_back(vorhanden);
        else if (anlegen(g.side))
            ordnung.push_back(neueGruppe(QString::fromUtf8(g.name), g.side));
    }
    // A new sums group takes the first place; an existing one moves there only in the P&L and the
    // ledger structures: in the other kinds the user's top lines stay in their order.
    const bool summeNeu = !basis && art != gtBilanz && !summe;
    if (summeNeu)
        summe = neueGruppe(QStringLiteral("Summe"), gaAlle);
    if (summe && (summeNeu || art == gtGuV || sachGld))
        ordnung.insert(ordnung.begin(), summe);
    // The base key figures hold their P&L part in a group of its own, second after the sums.
    TEAGliederungEx* guv = nullptr;
    // Happens only for the structure at position 1, and only if there is neither a second line
    // without a side nor an income group yet, so a repeated call adds no further group.
    if (art == gtKennzahlen && fRec.fPosIndex == 1 && !zweite && !gruppeFuer(gaErtrag)) {
        guv = neueGruppe(QStringLiteral("GuV"), gaErtrag);
        guv->fRec.fPosIndex = 2;
    }
    // Cash-basis books leave accounts out of the ledger balance sheet as the basis does.
    if (!ausgegliedert && (basis || (art == gtSaBilanz && firmenStamm && firmenStamm->fEinAus_Modus)))
        ausgegliedert = neueGruppe(QStringLiteral("ausgegliedert"), gaAlle);
    if (ausgegliedert)
        ordnung.push_back(ausgegliedert);
    TEAGliederungEx* geloeschte = GeloeschteGruppe();
    if (!geloeschte) {
        geloeschte = neueGruppe(QStringLiteral("Gelöschte"), gaAlle);
        geloeschte->fRec.fPosIndex = kGeloeschtePosIndex;
    }
    // The groups first in their fixed order, the deleted-lines group last.
    std::stable_partition(fKinder.begin(), fKinder.end(), [&](const auto& p) {
        return std::find(ordnung.begin(), ordnung.end(), p.get()) != ordnung.end();
    });
    // The partition has moved exactly the listed groups to the front, so sorting that many
    // elements touches nothing else. Their place in the list is the sort key; the user's other
    // lines keep their order behind them.
    std::stable_sort(fKinder.begin(), fKinder.begin() + qsizetype(ordnung.size()), [&](const auto& a, const auto& b) {
        return std::find(ordnung.begin(), ordnung.end(), a.get()) < std::find(ordnung.begin(), ordnung.end(), b.get());
    });
    auto git = std::find_if(fKinder.begin(), fKinder.end(), [&](const auto& p) { return p.get() == geloeschte; });
    // Rotating by one moves the group to the end and leaves the order of the rest unchanged.
    std::rotate(git, git + 1, fKinder.end());
    if (guv) {
        const auto bei = [&](const TEAGliederungEx* n) {
            return std::find_if(fKinder.begin(), fKinder.end(), [&](const auto& p) { return p.get() == n; });
        };
        auto ziel = bei(summe) + 1;
        auto it = bei(guv);
        // Moves the group forward behind the sums and shifts the lines between by one: Summe, X,
        // GuV becomes Summe, GuV, X. If it already stands there, nothing moves.
        if (ziel < it)
            std::rotate(ziel, it, it + 1);
    }

    // The other kinds are finished once their groups stand; accounts are added to them only when
    // the caller asks for it.
    if (!(basis || art == gtSaGuV || art == gtSaBilanz || immer))
        return;
    // Looked up again because the groups may just have been created. In a basis read for half of
    // its groups one of them can be null, and accounts meant for it are then passed over.
    TEAGliederungEx* aktiv = gruppeFuer(gaAktiv);
    TEAGliederungEx* aufwand = gruppeFuer(gaAufwand);
    // Lines of accounts that are no ledger accounts leave the structure.
    std::function<void(TEAGliederungEx*)> pruefe = [&](TEAGliederungEx* n) {
        for (TEAGliederungEx* k : n->Lebende()) {
            // Deleting also removes the key from the assigned set, so this check has to run before
            // the unassigned accounts are looked for.
            if (k->fRec.fIstDaten && k->fRec.fKonto_ID && !sachkontoInfo(k->fRec.fKonto_ID))
                k->Delete();
            pruefe(k);
        }
    };
    pruefe(this);
    for (const TSachkontoInfo& k : sachkonten()) {
        const QString key = QString::number(k.kontoID);
        if (fZugeordnet.contains(key))
            continue;
        const bool bestand = k.bestand;
        if ((art == gtSaBilanz && !bestand) || (art == gtSaGuV && bestand))
            continue;
        // An account only tells whether it is a balance-sheet account. New ones therefore start
        // under assets or expense, even if they belong to liabilities or income. The
        // ledger-account structures take just the accounts of their half, below the sums group.
        TEAGliederungEx* ziel = art == gtSaGuV || art == gtSaBilanz ? summe : (bestand ? aktiv : aufwand);
        if (!ziel)
            continue;
        auto* d = new TEAGliederungEx(ziel);
        d->InitAsNewSumme(art);
        d->fRec.fIstDaten = true;
        d->fRec.fKonto_ID = k.kontoID;
        d->fRec.SBezeichnung(k.bezeichnung);
        // Marks the account as placed; without this the next call would add a second line for it.
        fZugeordnet.insert(key);
    }
    if (!basis || !aufwand)
        return;
    // Every cost type stands in the basis once, below the expense group, in code order.
    std::vector<std::pair<int32_t, const TKostenartInfo*>> neu;
    const auto& ka = kostenarten();
    // The hash delivers the cost types in no particular order, so the new ones are collected first
    // and sorted by code before lines are made. The pointers refer to the cached records, which
    // are not altered in between.
    for (auto it = ka.cbegin(); it != ka.cend(); ++it)
        if (!fZugeordnet.contains(u'K' + QString::number(it.key())))
            neu.emplace_back(it.key(), &it.value());
    std::sort(neu.begin(), neu.end(), [](const auto& a, const auto& b) { return a.second->code < b.second->code; });
    for (const auto& [id, info] : neu) {
        auto* d = new TEAGliederungEx(aufwand);
        d->InitAsNewSumme(art);
        d->fRec.fIstDaten = true;
        d->fRec.fKostenart_ID = id;
        d->fRec.SBezeichnung(info->bezeichnung);
        // Visible unless the basis is currently restricted to accounts.
        d->SelVisible = BasisKoreOderKontoFiltern() != int(gtBasis);
        fZugeordnet.insert(u'K' + QString::number(id));
    }
}

namespace {

// One loop for the four record types, which share the same field names. It ends at the first
// status other than 0. Codes are trimmed because they are later compared with trimmed input.
template <class T>
void stammLesen(QHash<int32_t, TEAGliederungEx::TKostenartInfo>& infos)
{
    T k;
    k.GetPB()->SetStatusFilter({4, 9});
    for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
        infos.insert(k.fID, {k.LCode().trimmed(), k.LBezeichnung().trimmed()});
}

void stammLesen(TEAGldStamm stamm, QHash<int32_t, TEAGliederungEx::TKostenartInfo>& infos)
{
    switch (stamm) {
    case TEAGldStamm::Kostenart: return stammLesen<TBaseKostenart>(infos);
    case TEAGldStamm::Kostenstelle: return stammLesen<TBaseKostenstelle>(infos);
    case TEAGldStamm::Kostentraeger: return stammLesen<TBaseKostentraeger>(infos);
    case TEAGldStamm::Profitcenter: return stammLesen<TBaseProfitcenter>(infos);
    }
}

// Sorting pairs orders by code and, for equal codes, by id, so the result does not depend on the
// order of the hash.
std::vector<int32_t> nachCode(const QHash<int32_t, TEAGliederungEx::TKostenartInfo>& infos)
{
    std::vector<std::pair<QString, int32_t>> liste;
    for (auto it = infos.cbegin(); it != infos.cend(); ++it)
        liste.emplace_back(it->code, it.key());
    std::sort(liste.begin(), liste.end());
    std::vector<int32_t> r;
    for (const auto& [code, id] : liste)
        r.push_back(id);
    return r;
}

} // namespace

// Returns a pointer to the id field, which lets searching, reading and creating lines share one
// code path for the four sorts of record. Cost types are also the answer for a value outside the
// list.
int32_t TBaseEAGliederungRow::*EAGldStammFeld(TEAGldStamm stamm)
{
    switch (stamm) {
    case TEAGldStamm::Kostenstelle: return &TBaseEAGliederungRow::fKostenstelle_ID;
    case TEAGldStamm::Kostentraeger: return &TBaseEAGliederungRow::fKostentraeger_ID;
    case TEAGldStamm::Profitcenter: return &TBaseEAGliederungRow::fProfitcenter_ID;
    case TEAGldStamm::Kostenart: break;
    }
    return &TBaseEAGliederungRow::fKostenart_ID;
}

int32_t TEAGliederungEx::stammIDVonCode(TEAGldStamm stamm, const QString& code)
{
    TEAGliederungEx* r = Root();
    if (r != this)
        return r->stammIDVonCode(stamm, code);
    const auto& infos = stammInfos(stamm);
    auto& codes = fStammCodes[int(stamm)];
    if (codes.isEmpty())
        for (auto it = infos.cbegin(); it != infos.cend(); ++it)
            codes.insert(it->code, it.key());
    // A hit in the map is checked against the cached record, because the code of a record may
    // differ from the one the map was built with. If it does, the cache itself is searched below.
    // 0 means that there is no such code.
    if (const auto it = codes.constFind(code); it != codes.cend() && infos.value(it.value()).code == code)
        return it.value();
    // A record taken into the cache since the map was built.
    for (auto it = infos.cbegin(); it != infos.cend(); ++it)
        if (it->code == code) {
            codes.insert(code, it.key());
            return it.key();
        }
    return 0;
}

// Reads the records afresh and needs no tree, unlike stammInfos, which keeps them in the root.
std::vector<int32_t> EAGldStammIDs(TEAGldStamm stamm)
{
    QHash<int32_t, TEAGliederungEx::TKostenartInfo> infos;
    stammLesen(stamm, infos);
    return nachCode(infos);
}

const QHash<int32_t, TEAGliederungEx::TKostenartInfo>& TEAGliederungEx::stammInfos(TEAGldStamm stamm)
{
    TEAGliederungEx* r = Root();
    const int i = int(stamm);
    if (!r->fStammInfosGeladen[i]) {
        // A flag of its own marks the table as read, so an empty one is not queried again each
        // time.
        r->fStammInfosGeladen[i] = true;
        stammLesen(stamm, r->fStammInfos[i]);
    }
    return r->fStammInfos[i];
}

// Adds a data line for each record of this sort that no line holds, ordered by code, and returns
// how many were added. They go under the first living top line that is not the deleted-lines
// group; without one nothing is added.
int TEAGliederungEx::SucheFehlendeStammdaten(TEAGldStamm stamm)
{
    if (fParent)
        return Root()->SucheFehlendeStammdaten(stamm);
    TEAGliederungEx* summe = nullptr;
    for (TEAGliederungEx* k : Lebende())
        if (k->fRec.fPosIndex != kGeloeschtePosIndex) {
            summe = k;
            break;
        }
    if (!summe)
        return 0;
    const auto feld = EAGldStammFeld(stamm);
    const auto& infos = stammInfos(stamm);
    int n = 0;
    for (int32_t id : nachCode(infos)) {
        // A zeroed row with this single id set lets StammKey build the key, so it has the same
        // form as the keys in the assigned set.
        TBaseEAGliederungRow r {};
        r.*feld = id;
        const QString key = StammKey(r);
        if (fZugeordnet.contains(key))
            continue;
        auto* d = new TEAGliederungEx(summe);
        d->InitAsNewSumme(Art());
        d->fRec.fIstDaten = true;
        d->fRec.*feld = id;
        d->fRec.SBezeichnung(infos.value(id).bezeichnung);
        fZugeordnet.insert(key);
        ++n;
    }
    return n;
}

const std::vector<TEAGliederungEx::TSachkontoInfo>& TEAGliederungEx::sachkonten()
{
    TEAGliederungEx* r = Root();
    if (!r->fSachkontenGeladen) {
        r->fSachkontenGeladen = true;
        // Two passes: first the ledger records by id with their type and name, then the accounts
        // that refer to them. An account whose ledger record was not read is left out, and so
        // counts as no ledger account for the whole structure.
        QHash<int32_t, std::pair<bool, QString>> sach;
        TBaseSachkonto sk;
        sk.GetPB()->SetStatusFilter({4, 9});
        for (sk.GetPB()->First(); sk.GetPB()->status() == 0; sk.GetPB()->Next())
            sach.insert(sk.fID, {sk.LArt_Nr() == saBestand, sk.LBezeichnung().trimmed()});
        TBaseKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyKontoart(kaSachkonto, QString());
        for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.LKontoart_Nr() == kaSachkonto; k.GetPB()->Next()) {
            const auto it = sach.constFind(k.fSachkonto_ID);
            if (it == sach.cend())
                continue;
            // The position is stored, not a pointer, because the vector may move its elements
            // while it grows.
            r->fSachkontoIndex.insert(k.fID, r->fSachkonten.size());
            r->fSachkonten.push_back({k.fID, it->first, it->second, k.LKtonr().trimmed()});
        }
    }
    return r->fSachkonten;
}

// Only empties the cache; the next use reads it again. List, index and flag go together, as the
// index holds positions in the list. Pointers obtained from sachkontoInfo are invalid afterwards.
void TEAGliederungEx::SachkontenNeuLesen()
{
    TEAGliederungEx* r = Root();
    r->fSachkontenGeladen = false;
    r->fSachkonten.clear();
    r->fSachkontoIndex.clear();
}

// The callback runs while the cached list is being walked, so it must not call SachkontenNeuLesen.
void TEAGliederungEx::FuerJedesSachkonto(const std::function<void(int32_t kontoID, const QString& ktonr, bool bestand)>& f)
{
    for (const TSachkontoInfo& k : sachkonten())
        f(k.kontoID, k.ktonr, k.bestand);
}

const TEAGliederungEx::TSachkontoInfo* TEAGliederungEx::sachkontoInfo(int32_t kontoID)
{
    // Fetching the list first makes sure that the index is filled. Null means that the id is no
    // ledger account; the pointer holds until the accounts are read again.
    const auto& liste = sachkonten();
    const auto it = Root()->fSachkontoIndex.constFind(kontoID);
    return it == Root()->fSachkontoIndex.cend() ? nullptr : &liste[*it];
}

void TEAGliederungEx::pruefeDatenzeile()
{
    if (!fRec.fIstDaten)
        return;
    const auto side = fRec.LSubAllowed_Nr();
    TEAGliederungEx* root = Root();
    const QString key = StammKey(fRec);
    // A data line that names no record stands for nothing and goes.
    if (key.isEmpty()) {
        Delete();
        return;
    }
    if (fRec.fKonto_ID) {
        const TSachkontoInfo* info = root->sachkontoInfo(fRec.fKonto_ID);
        const bool sach = info != nullptr;
        const bool bestand = info && info->bestand;
        // Type and side must match: a balance-sheet account under income goes, as does a P&L
        // account under assets. A line without a side accepts both, and an account that is no
        // ledger account is not judged here.
        if (sach && ((bestand && (side == gaAufwand || side == gaErtrag)) || (!bestand && (side == gaAktiv || side == gaPassiv)))) {
            Delete();
            return;
        }
    } else if (side == gaAktiv || side == gaPassiv) {
        // Cost types and the other cost-accounting records have no place on a balance-sheet side.
        Delete();
        return;
    }
    // Reached only by lines that stay, so the record of a deleted line remains free to be assigned
    // again.
    root->fZugeordnet.insert(key);
}

// ---------------------------------------------------------------------------------- companions

TEAGliederungEx* TEAGliederungEx::BasisGliederung()
{
    TEAGliederungEx* r = Root();
    if (r->Art() == gtBasis)
        return nullptr;
    // A structure opened on behalf of another uses that one's basis, so that both link to the same
    // lines and counters. If the served structure is the basis, it is returned directly.
    if (r->fServed)
        return r->fServed->Art() == gtBasis ? r->fServed : r->fServed->BasisGliederung();
    if (!r->fBasisGeladen) {
        // Set before the attempt: a basis that could not be loaded is not tried again on each
        // lookup.
        r->fBasisGeladen = true;
        auto b = std::make_unique<TEAGliederungEx>();
        b->fServed = nullptr;
        // The filter and the two switches have to be set before loading, since they concern how
        // the basis is read.
        b->fBasisFilter = r->Art();
        b->inGUIEdit = r->inGUIEdit;
        b->DontNeedBaseTree = r->DontNeedBaseTree;
        if (b->Laden(gtBasis, 1)) {
            // The line a P&L or balance sheet (three top lines left) or the key figures (five)
            // have no use for.
            const auto oben = b->Lebende();
            const bool haelfte = r->Art() == gtGuV || r->Art() == gtBilanz;
            // Judged by the number of living top lines: the third of three, or for key figures the
            // fifth of five. Any other count leaves the basis whole. The line is removed before
            // the basis is handed out, so nothing links to it yet.
            TEAGliederungEx* weg = haelfte && oben.size() == 3 ? oben[2] : r->Art() == gtKennzahlen && oben.size() == 5 ? oben[4] : nullptr;
            if (weg) {
                b->fTeilGelesen = true;
                b->fKinder.erase(std::find_if(b->fKinder.begin(), b->fKinder.end(), [weg](const auto& k) { return k.get() == weg; }));
            }
            r->fBasis = std::move(b);
        }
    }
    return r->fBasis.get();
}

// The other half of the basis: for a P&L the balance-sheet part, and the reverse. It exists only
// if the first part was itself read as a half, and is loaded when a line is not found there.
TEAGliederungEx* TEAGliederungEx::BasisGliederungTeil2()
{
    TEAGliederungEx* r = Root();
    if (r->fServed)
        return r->fServed->BasisGliederungTeil2();
    if (r->Art() == gtBasis)
        return nullptr;
    TEAGliederungEx* b = r->BasisGliederung();
    if (!b || (b->fBasisFilter != gtGuV && b->fBasisFilter != gtBilanz))
        return nullptr;
    if (!r->fBasisTeil2Geladen) {
        r->fBasisTeil2Geladen = true;
        auto t = std::make_unique<TEAGliederungEx>();
        t->fBasisFilter = b->fBasisFilter == gtGuV ? gtBilanz : gtGuV;
        if (t->Laden(gtBasis, 1))
            r->fBasisTeil2 = std::move(t);
    }
    return r->fBasisTeil2.get();
}

TEAGliederungArt TEAGliederungEx::BasisFilter() const { return fParent ? const_cast<TEAGliederungEx*>(this)->Root()->fBasisFilter : fBasisFilter; }

// Tells whether a side is absent because the basis was read only in part: with gtGuV assets and
// liabilities are left out, with gtBilanz expense and income. Trees that are no basis leave out
// nothing.
bool TEAGliederungEx::BasisFilterLaesstAus(TEAGliederungSubAllowed side) const
{
    if (const_cast<TEAGliederungEx*>(this)->Root()->Art() != gtBasis)
        return false;
    switch (BasisFilter()) {
    case gtGuV: return side == gaAktiv || side == gaPassiv;
    case gtBilanz: return side == gaAufwand || side == gaErtrag;
    default: return false;
    }
}

// Any line of the source may be passed; its root is stored. The pointer does not own the
// structure, so the source must outlive this tree or be withdrawn with null.
void TEAGliederungEx::SetExterneBasisgliederung(TEAGliederungEx* quelle) { Root()->fServed = quelle ? quelle->Root() : nullptr; }

TEAGliederungEx* TEAGliederungEx::BasisKennzahlen()
{
    TEAGliederungEx* r = Root();
    // Key-figure structure 1 is itself the base, so it has none above it.
    if (r->Art() != gtKennzahlen || r->fRec.fPosIndex == 1)
        return nullptr;
    if (r->fServed)
        if (TEAGliederungEx* k = r->fServed->Formelbegleiter(gtKennzahlen))
            return k;
    // Key-figure structure 1 syncs with its template when it loads, and that template's lines look
    // up the key figures again: while it loads, the look-ups below it find nothing instead of
    // loading it once more (that recursed until memory ran out on a basis without template).
    static thread_local bool kennzahlenLaden = false;
    if (kennzahlenLaden)
        return nullptr;
    if (!r->fKennzahlenGeladen) {
        // Set only after the check for a running load: a lookup turned away there does not count
        // as tried and can succeed later.
        r->fKennzahlenGeladen = true;
        kennzahlenLaden = true;
        // The guard resets the switch on every way out, including an exception from Laden;
        // otherwise the thread would find no base key figures any more.
        const auto ende = qScopeGuard([] { kennzahlenLaden = false; });
        auto k = std::make_unique<TEAGliederungEx>();
        if (k->Laden(gtKennzahlen, 1))
            r->fKennzahlen = std::move(k);
    }
    return r->fKennzahlen.get();
}

// Runs in three steps that build on each other: sums by class range, then the top groups by the
// two switches, then data and linked lines after their parent. The last step reads the final state
// of the sums, so the order must stay.
void TEAGliederungEx::UpdateSelVisibleNachKontoklasse(bool aufwandErtrag, bool aktivPassiv, const QString& kontoklasse)
{
    if (fParent)
        return Root()->UpdateSelVisibleNachKontoklasse(aufwandErtrag, aktivPassiv, kontoklasse);
    const QString klasse = kontoklasse.trimmed().toUpper();
    // A class "4" takes every range that reaches into "4..." : the lower bounds are extended
    // with the lowest, the upper ones with the highest character.
    const QString tief(1, QChar(0)), hoch(1, QChar(0xFFFF));
    // Class "4" against "40" to "49": "40" with the lowest character is below "4" with the
    // highest, and "4" with the lowest is below "49" with the highest, so it matches. For "5" to
    // "6" the first comparison already fails. Bounds given in reverse are swapped.
    const auto trifft = [&](QString von, QString bis) {
        if (von > bis)
            std::swap(von, bis);
        return von + tief <= klasse + hoch && klasse + tief <= bis + hoch;
    };
    std::function<void(TEAGliederungEx*)> verstecken = [&](TEAGliederungEx* z) {
        z->SelVisible = false;
        for (const auto& k : z->fKinder)
            verstecken(k.get());
    };
    std::function<bool(TEAGliederungEx*, const QString&, const QString&)> zeigen = [&](TEAGliederungEx* z, QString von, QString bis) {
        z->SelVisible = false;
        // A line with a range of its own uses it and passes it down; one without takes that of its
        // nearest ancestor that has one.
        if (!z->fRec.LKontoklasse_Von().trimmed().isEmpty() || !z->fRec.LKontoklasse_Bis().trimmed().isEmpty()) {
            von = z->fRec.LKontoklasse_Von().trimmed();
            bis = z->fRec.LKontoklasse_Bis().trimmed();
        }
        // Nothing of the deleted-lines group is shown.
        if (z->fRec.fPosIndex == kGeloeschtePosIndex) {
            verstecken(z);
            return false;
        }
        // A sum is shown if any sum below it is, so that the path to it stays open. The recursive
        // call stands before the "||" on purpose: the other way round, the children after the
        // first visible one would not be visited.
        bool kind = false;
        for (const auto& k : z->fKinder)
            if (!k->fRec.fIstDaten && !k->ExterneGliederung())
                kind = zeigen(k.get(), von, bis) || kind;
        // An empty class shows all sums. Data and linked lines stay hidden here and are dealt with
        // at the end.
        if (!z->fRec.fIstDaten && !z->ExterneGliederung())
            z->SelVisible = kind || klasse.isEmpty() || ((!von.isEmpty() || !bis.isEmpty()) && trifft(von, bis));
        return z->SelVisible;
    };
    zeigen(this, QString(), QString());
    // The root is shown even if nothing below it matches.
    SelVisible = true;
    const TEAGliederungArt art = Art();
    const std::vector<TEAGliederungEx*> oben = Lebende();
    for (size_t i = 0; i < oben.size(); ++i) {
        TEAGliederungEx* g = oben[i];
        if (g->fRec.fPosIndex == kGeloeschtePosIndex) {
            g->SelVisible = false;
        } else if (art == gtSaGuV || art == gtSaBilanz) {
            // The ledger-account structures show their first group, never the third and fourth.
            if (i == 0)
                g->SelVisible = true;
            else if (i == 2 || i == 3)
                g->SelVisible = false;
        } else {
            // The groups go by their side, wherever they stand.
            switch (g->fRec.LSubAllowed_Nr()) {
            case gaAufwand:
            case gaErtrag: g->SelVisible = aufwandErtrag; break;
            case gaAktiv:
            case gaPassiv: g->SelVisible = aktivPassiv; break;
            default: break;
            }
        }
    }
    // Data and link lines follow their sum.
    std::function<void(TEAGliederungEx*)> daten = [&](TEAGliederungEx* z) {
        for (const auto& k : z->fKinder) {
            if (k->fRec.fIstDaten || k->ExterneGliederung())
                k->SelVisible = z->SelVisible && k->DurchBasisFilter();
            daten(k.get());
        }
    };
    daten(this);
}

std::unique_ptr<TEAGliederungEx> TEAGliederungEx::AlsModell() const
{
    // Copies through the text form, so the copy gets its own lines and resolves its links itself.
    // What it serves and the two switches are set before loading, because reading the lines looks
    // up the basis with them.
    auto kopie = std::make_unique<TEAGliederungEx>();
    kopie->fServed = const_cast<TEAGliederungEx*>(this)->Root()->fServed;
    kopie->inGUIEdit = const_cast<TEAGliederungEx*>(this)->Root()->inGUIEdit;
    kopie->DontNeedBaseTree = const_cast<TEAGliederungEx*>(this)->Root()->DontNeedBaseTree;
    const TEAGliederungEx* vorlage = const_cast<TEAGliederungEx*>(this)->Root()->fBaseTree.get();
    kopie->LoadFromStrings(SaveToStrings(), [vorlage](const QString& guid, bool root) {
        // A line keeps its GUID only if the template knows it, which lets the copy still be
        // compared with the template. The root, lines without a GUID and lines added by the user
        // get new ones; without a template every line does.
        return root || !vorlage || guid.isEmpty() || !const_cast<TEAGliederungEx*>(vorlage)->SearchByGUID(guid);
    });
    kopie->fRec.fPosIndex = 0;
    // The copy keeps the original's template and restriction.
    kopie->fRec.SRoot_Base_GUID(fRec.LRoot_Base_GUID());
    kopie->fRec.fBase_Version = fRec.fBase_Version;
    kopie->fRec.SBase_Info(fRec.LBase_Info());
    kopie->fRec.fRoot_Base_Fix = fRec.fRoot_Base_Fix;
    kopie->fRec.SDatenEinschraenkung_Nr(fRec.LDatenEinschraenkung_Nr());
    kopie->VorbildInfo = VorbildInfo;
    if (vorlage) {
        auto baum = std::make_unique<TEAGliederungEx>();
        // The template is copied with its GUIDs unchanged, since its lines are matched with those
        // of the copy by GUID.
        baum->LoadFromStrings(vorlage->SaveToStrings(), false);
        kopie->fBaseTree = std::move(baum);
    }
    std::function<void(TEAGliederungEx*)> ohneE1 = [&](TEAGliederungEx* z) {
        z->fRec.SE1Code(QString());
        for (const auto& k : z->fKinder)
            ohneE1(k.get());
    };
    ohneE1(kopie.get());
    return kopie;
}

// ---------------------------------------------------------------------------------- text form

QString TEAGliederungEx::AsString(const QString& guid, const QString& ktonr) const
{
    // The position of a field is its meaning, so fields must not be moved; SetAsString reads the
    // same numbers. Fields 11, 12 and 24 stay empty. A GUID or account number passed in replaces
    // the line's own, which kontenWieAndereEinordnen uses to write a line out as a different
    // account's.
    QStringList f(45);
    const TEAGldZeile& r = fRec;
    f[0] = EAGliederungArtCode(Art());
    f[1] = guid.isEmpty() ? fGUID : guid;
    // The parent's GUID is what LoadFromStrings rebuilds the tree from; SetAsString itself ignores
    // it.
    f[2] = fParent ? fParent->fGUID : QString();
    f[3] = r.LMatchcode();
    f[4] = r.LBezeichnung();
    f[5] = QString(QChar::fromLatin1(kSeiten[std::clamp(int(r.LSubAllowed_Nr()), 0, 4)]));
    f[6] = r.LE1Code();
    f[7] = r.LBMDCode();
    f[8] = QString::number(r.fFixeNummer);
    f[9] = QString::number(r.fFormatLevel);
    f[10] = !ktonr.isEmpty() ? ktonr : r.fIstDaten && r.fKonto_ID ? ktonrVon(r.fKonto_ID) : QString();
    // A form layout names the structure or basis line it pulls in by the stored record.
    f[13] = fExtern ? fExtern->fGUID : Art() == gtAuswertung ? gespeicherteGUID(r.fExtEAGliederung_ID) : QString();
    f[14] = r.LBase_Changes();
    // Cost-accounting master records travel by their codes.
    const auto stammCode = [this](TEAGldStamm stamm, int32_t id) {
        return id ? const_cast<TEAGliederungEx*>(this)->Root()->stammInfos(stamm).value(id).code : QString();
    };
    f[15] = stammCode(TEAGldStamm::Kostenart, r.fKostenart_ID);
    f[16] = stammCode(TEAGldStamm::Kostenstelle, r.fKostenstelle_ID);
    f[17] = stammCode(TEAGldStamm::Kostentraeger, r.fKostentraeger_ID);
    f[18] = r.LKontoklasse_Von();
    f[19] = r.LKontoklasse_Bis();
    f[20] = Formel;
    f[21] = Bezeichnung_Formel;
    f[22] = r.fZwischensumme ? QStringLiteral("Y") : QString();
    f[23] = Formel2;
    f[25] = r.LNegativBezeichnung();
    f[26] = r.LNegativMatchcode();
    f[27] = QString(QChar::fromLatin1(kFristen[std::clamp(int(r.LFristigkeit_Nr()), 0, 3)]));
    f[28] = QString::number(r.fExtDatenLevel);
    f[29] = codeAus(kExtLevelArten, int(r.LExtDatenLevelArt_Nr()));
    f[30] = QString::number(r.fExtDatenLevel2);
    f[31] = codeAus(kExtLevelArten, int(r.LExtDatenLevel2Art_Nr()));
    f[32] = r.fProzentsatz ? QStringLiteral("Y") : QString();
    f[33] = stammCode(TEAGldStamm::Profitcenter, r.fProfitcenter_ID);
    f[34] = EAFormatVerweisGUID(r.fEAFormatierung_ID);
    f[35] = r.LKtonr_Von();
    f[36] = r.LKtonr_Bis();
    f[37] = codeAus(kExtDatenArten, int(r.LExtDatenArt_Nr()));
    f[38] = gespeicherteGUID(r.fExtSubEAGld_ID);
    f[39] = r.fZwSummeLevelBehalten ? QStringLiteral("Y") : QString();
    f[40] = r.fExtDatenDavonIgnor ? QStringLiteral("Y") : QString();
    f[41] = r.fAltGldNachSumme ? QStringLiteral("Y") : QString();
    f[42] = r.fInaktiv ? QStringLiteral("Y") : QString();
    f[43] = QString(QChar::fromLatin1(kEinschraenkungen[std::clamp(int(r.LDatenEinschraenkung_Nr()), 0, 2)]));
    f[44] = Beschreibung;
    // Each field is escaped, since a tab in a description would otherwise split it in two and
    // shift all that follow.
    for (QString& s : f)
        s = escape(s);
    return f.join(u'\t');
}

void TEAGliederungEx::SetAsString(const QString& line)
{
    // Lines written with fewer fields read as empty fields; a line of any length reads.
    QStringList f = line.split(u'\t');
    while (f.size() < 45)
        f << QString();
    TEAGldZeile& r = fRec;
    // The kind comes first, because the meaning of field 13 depends on it. The GUID is registered
    // next and throws if the tree already has it.
    r.SArt_Nr(EAGliederungArtAusCode(f[0]));
    SetMyGUID(f[1]);
    r.SMatchcode(f[3].toUpper());
    r.SBezeichnung(f[4]);
    // An unknown letter leaves the side as it was.
    for (int i = 0; i < 5; ++i)
        if (f[5] == QString(QChar::fromLatin1(kSeiten[i])))
            r.SSubAllowed_Nr(TEAGliederungSubAllowed(i));
    r.SE1Code(f[6]);
    r.SBMDCode(f[7]);
    bool ok = true;
    // Empty reads as 0 here, while text that is no number throws. The level fields further down
    // read such text as 0 instead.
    r.fFixeNummer = f[8].isEmpty() ? 0 : f[8].toInt(&ok);
    if (!ok)
        throw Exception(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(f[8]));
    r.fFormatLevel = f[9].isEmpty() ? 0 : f[9].toInt(&ok);
    if (!ok)
        throw Exception(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(f[9]));
    // The number is remembered even if the account does not exist, so that the line can still
    // serve as the model for another account. Such a line is only marked as deleted, and its
    // remaining fields are read all the same.
    fSearchKTONR = f[10].trimmed();
    if (!fSearchKTONR.isEmpty()) {
        r.fIstDaten = true;
        r.fKonto_ID = kontoIDVon(fSearchKTONR);
        if (r.fKonto_ID == 0)
            Delete();
    }
    // The structure or line the line pulls in; its tree holds the line named in field 38.
    TEAGliederungEx* gezogen = nullptr;
    if (!f[13].isEmpty() && r.LArt_Nr() == gtAuswertung) {
        // A form layout pulls in a line of the basis (the basis itself when it has no such
        // line), or another structure, found by its GUID or by the template it follows.
        if (f[37] == QLatin1String("1")) {
            if (TEAGliederungEx* b = BasisGliederung()) {
                gezogen = b->SearchByGUID(f[13]);
                if (!gezogen)
                    gezogen = b;
            }
        } else {
            gezogen = SearchOrCreateZusatzgliederungByGUID(f[13]);
        }
        if (gezogen)
            r.fExtEAGliederung_ID = gezogen->fRec.fID;
        else
            Delete();
    } else if (!f[13].isEmpty()) {
        // Searched in turn in the basis, in its other half and in the base key figures; each is
        // loaded only when the lookup gets to it. A GUID found in none of them deletes the line.
        TEAGliederungEx* ext = nullptr;
        if (TEAGliederungEx* b = BasisGliederung())
            ext = b->SearchByGUID(f[13]);
        if (!ext)
            if (TEAGliederungEx* t = BasisGliederungTeil2())
                ext = t->SearchByGUID(f[13]);
        if (!ext)
            if (TEAGliederungEx* k = BasisKennzahlen())
                ext = k->SearchByGUID(f[13]);
        if (ext)
            SetExterneGliederung(ext);
        else
            Delete();
        gezogen = ext;
    }
    r.SBase_Changes(f[14]);
    // A code the client has no record for deletes the line, as a missing account does.
    const auto stammAusCode = [&](TEAGldStamm stamm, const QString& code) {
        if (code.trimmed().isEmpty())
            return;
        r.fIstDaten = true;
        const int32_t id = stammIDVonCode(stamm, code.trimmed());
        r.*EAGldStammFeld(stamm) = id;
        if (id == 0)
            Delete();
    };
    stammAusCode(TEAGldStamm::Kostenart, f[15]);
    stammAusCode(TEAGldStamm::Kostenstelle, f[16]);
    stammAusCode(TEAGldStamm::Kostentraeger, f[17]);
    r.SKontoklasse_Von(f[18].toUpper());
    r.SKontoklasse_Bis(f[19].toUpper());
    Formel = unescape(f[20]);
    Bezeichnung_Formel = unescape(f[21]);
    r.fZwischensumme = f[22] == QLatin1String("Y");
    Formel2 = unescape(f[23]);
    r.SNegativBezeichnung(f[25]);
    r.SNegativMatchcode(f[26].toUpper());
    r.SFristigkeit_Nr(f[27] == QLatin1String("K") ? frKurzfristig
                      : f[27] == QLatin1String("M") ? frMittelfristig
                      : f[27] == QLatin1String("L") ? frLangfristig
                                                    : frAlle);
    r.fExtDatenLevel = f[28].toInt();
    // An unknown or empty code gives -1 and is raised to 0, the first level kind.
    r.SExtDatenLevelArt_Nr(TExtDatenLevelArt(std::max(0, wertAus(kExtLevelArten, f[29]))));
    r.fExtDatenLevel2 = f[30].toInt();
    r.SExtDatenLevel2Art_Nr(TExtDatenLevelArt(std::max(0, wertAus(kExtLevelArten, f[31]))));
    r.fProzentsatz = f[32] == QLatin1String("Y");
    stammAusCode(TEAGldStamm::Profitcenter, f[33]);
    r.fEAFormatierung_ID = EAFormatFindenOderImportieren(f[34]);
    r.SKtonr_Von(f[35]);
    r.SKtonr_Bis(f[36]);
    // "R" is accepted as another code for text. An unknown code leaves the kind unchanged, so the
    // -1 never reaches the record.
    if (const int art = f[37] == QLatin1String("R") ? int(eaaText) : wertAus(kExtDatenArten, f[37]); art >= 0)
        r.SExtDatenArt_Nr(TEAGliederungExtArt(art));
    if (!f[38].isEmpty() && gezogen) {
        // An additional structure's lines carry the prefix of its place in the list.
        const QString g = gezogen->fRec.LGUID().startsWith(u'~') ? gezogen->fRec.LGUID().left(6) + f[38] : f[38];
        // The search covers the whole tree of the pulled-in line, not just what lies below it. If
        // nothing is found the field stays at its former value.
        if (TEAGliederungEx* sub = gezogen->Root()->SearchByGUID(g))
            r.fExtSubEAGld_ID = sub->fRec.fID;
    }
    r.fZwSummeLevelBehalten = f[39] == QLatin1String("Y");
    r.fExtDatenDavonIgnor = f[40] == QLatin1String("Y");
    r.fAltGldNachSumme = f[41] == QLatin1String("Y");
    r.fInaktiv = f[42] == QLatin1String("Y");
    // "Y" is read like "K"; any letter other than these and "F" means no restriction.
    r.SDatenEinschraenkung_Nr(f[43] == QLatin1String("K") || f[43] == QLatin1String("Y") ? gdKore
                              : f[43] == QLatin1String("F")                              ? gdFibu
                                                                                         : gdKoreUndFibu);
    Beschreibung = unescape(f[44]);
}

// A ledger account that names another account's number stands in the basis beside that
// account's line, under the GUID of that line + "_" + its own number.
void TEAGliederungEx::kontenWieAndereEinordnen()
{
    struct TWie {
        QString ktonr, wie;
        bool bestand;
    };
    // Gathered first, because most structures have no such account and the tree then need not be
    // searched at all.
    std::vector<TWie> konten;
    TBaseSachkonto sk;
    sk.GetPB()->SetStatusFilter({4, 9});
    for (sk.GetPB()->First(); sk.GetPB()->status() == 0; sk.GetPB()->Next())
        if (!sk.LEAGliederungWieKtonr().trimmed().isEmpty())
            konten.push_back({sk.LKtonr().trimmed(), sk.LEAGliederungWieKtonr().trimmed(), sk.LArt_Nr() == saBestand});
    if (konten.empty())
        return;
    // A line the text read but left deleted (its account missing or taken over) still serves as
    // a model; it keeps its GUID in the record.
    const auto zeileMit = [this](const std::function<bool(const TEAGliederungEx&)>& passt, bool auchGeloeschte) {
        // Returns the first match depth first. With auchGeloeschte set, deleted lines are accepted
        // too; living or not, their children are searched in either case.
        TEAGliederungEx* gefunden = nullptr;
        std::function<void(TEAGliederungEx*)> suche = [&](TEAGliederungEx* n) {
            for (const auto& k : n->fKinder) {
                if (gefunden)
                    return;
                if ((auchGeloeschte || k->Lebt()) && passt(*k))
                    gefunden = k.get();
                else
                    suche(k.get());
            }
        };
        suche(this);
        return gefunden;
    };
    const auto mitNummer = [](const QString& ktonr) {
        return [ktonr](const TEAGliederungEx& z) { return z.fSearchKTONR.compare(ktonr, Qt::CaseInsensitive) == 0; };
    };
    for (const TWie& k : konten) {
        const QString endung = u'_' + k.ktonr;
        const auto eigene = mitNummer(k.ktonr);
        // Lines of this account that are not placed by this rule are removed, wherever they stand.
        // The loop ends because each pass takes one line out of the living ones.
        while (TEAGliederungEx* alt = zeileMit([&](const TEAGliederungEx& z) { return eigene(z) && !z.fRec.LGUID().endsWith(endung, Qt::CaseInsensitive); }, false))
            alt->Delete();
        TEAGliederungEx* modell = zeileMit(mitNummer(k.wie), true);
        if (!modell)
            continue;
        // If account 1201 is to stand like 1200 and the line of 1200 has the GUID G, the new line
        // gets G_1201. The GUID is read from the record, since a deleted model is no longer in the
        // map.
        const QString guid = modell->fRec.LGUID() + endung;
        // Nothing is done if the line exists already, so loading again adds no second one.
        if (SearchByGUID(guid) || zeileMit(eigene, false))
            continue;
        TEAGliederungEx* p = modell->fParent;
        const TEAGliederungSubAllowed seite = p->fRec.LSubAllowed_Nr();
        // The account must fit the side of the model's parent: a balance-sheet account is not
        // placed under expense or income, nor a P&L account under assets or liabilities.
        if (((seite == gaAufwand || seite == gaErtrag) && k.bestand) || ((seite == gaAktiv || seite == gaPassiv) && !k.bestand))
            continue;
        // The text form carries over all fields of the model, with GUID and account number
        // exchanged; reading it then resolves the new account.
        const QString text = modell->AsString(guid, k.ktonr);
        auto* n = new TEAGliederungEx(p);
        n->fZustand = zsNeu;
        n->SetAsString(text);
        // The new line stands right after its model.
        auto& kinder = p->fKinder;
        const auto stelle = std::find_if(kinder.begin(), kinder.end(), [modell](const auto& c) { return c.get() == modell; });
        // The constructor appended the line at the end. The rotation brings it behind the model
        // and shifts the others by one: M, a, b, N becomes M, N, a, b.
        std::rotate(stelle + 1, kinder.end() - 1, kinder.end());
    }
}

// Writes each parent before its children, as LoadFromStrings expects. Deleted lines and those kept
// only in memory are left out with everything below them; the line it is called on is always
// written.
QStringList TEAGliederungEx::SaveToStrings() const
{
    QStringList r;
    std::function<void(const TEAGliederungEx*)> walk = [&](const TEAGliederungEx* n) {
        r << n->AsString();
        for (const auto& k : n->fKinder)
            if (k->Lebt() && !k->fNurImSpeicher)
                walk(k.get());
    };
    walk(this);
    return r;
}

void TEAGliederungEx::LoadFromStrings(const QStringList& lines, bool withNewGUIDS)
{
    LoadFromStrings(lines, [withNewGUIDS](const QString&, bool) { return withNewGUIDS; });
}

void TEAGliederungEx::LoadFromStrings(const QStringList& lines, const std::function<bool(const QString& guid, bool root)>& neueGUID)
{
    QHash<QString, QString> neueGUIDs;
    std::vector<TEAGliederungEx*> geladen;
    TEAGliederungEx* letzter = nullptr;
    for (const QString& zeile : lines) {
        // Blank lines are skipped rather than taken as a root with empty fields.
        if (zeile.trimmed().isEmpty())
            continue;
        QStringList f = zeile.split(u'\t');
        while (f.size() < 3)
            f << QString();
        const QString eigene = f[1];
        // A parent read earlier may have received a new GUID, so the one named in the text is
        // translated before the lookup.
        const QString parentGUID = neueGUIDs.value(f[2], f[2]);
        const bool neueID = neueGUID(eigene, parentGUID.isEmpty());
        const QString neu = neueID ? NeueEAGldGUID() : eigene;
        f[1] = neu;
        // A line without a parent fills this object instead of creating a child. Whether it counts
        // as saved depends on its record id.
        if (parentGUID.isEmpty()) {
            fZustand = fRec.fID ? zsVorhanden : zsNeu;
            SetAsString(f.join(u'\t'));
            letzter = this;
        } else {
            // A child often follows its parent directly, so the line read last is tried before the
            // map. If the parent is unknown, the line is left out, and so are the lines below it,
            // which do not find their parent either.
            TEAGliederungEx* parent = letzter && letzter->fGUID == parentGUID ? letzter : SearchByGUID(parentGUID);
            if (!parent)
                continue;
            auto* n = new TEAGliederungEx(parent);
            n->fZustand = zsNeu;
            n->SetAsString(f.join(u'\t'));
            // A line with a new GUID no longer corresponds to a template line, so changes noted
            // against one do not apply.
            if (neueID)
                n->fRec.SBase_Changes(QString());
            // Outside a basis, a line whose account, code or link was not found is destroyed at
            // once. A basis keeps it for now, since it may be the model for another account.
            if (Art() != gtBasis && !n->Lebt()) {
                auto& kinder = parent->fKinder;
                kinder.erase(std::find_if(kinder.begin(), kinder.end(), [n](const auto& p) { return p.get() == n; }));
                continue;
            }
            letzter = n;
            geladen.push_back(n);
        }
        // Noted only for lines that were kept; formulas are then not pointed at a GUID that no
        // line has.
        if (neu != eigene)
            neueGUIDs.insert(eigene, neu);
    }
    // Formulas of the loaded lines that name each other follow their new GUIDs.
    for (TEAGliederungEx* n : geladen) {
        if (!n->Lebt())
            continue;
        // Runs after all lines are read, because a formula may name a line that comes later. Both
        // notations are exchanged, the identifier form and the plain GUID.
        for (QString* formel : {&n->Formel, &n->Formel2, &n->Bezeichnung_Formel})
            for (auto it = neueGUIDs.cbegin(); it != neueGUIDs.cend() && !formel->isEmpty(); ++it) {
                formel->replace(EAGldGUIDIdentifier(it.key()), EAGldGUIDIdentifier(it.value()), Qt::CaseInsensitive);
                formel->replace(it.key(), it.value(), Qt::CaseInsensitive);
            }
    }
    // Has to run before the clean-up below, which destroys the deleted lines that may still be
    // needed as models.
    if (Art() == gtBasis && !fParent)
        kontenWieAndereEinordnen();
    // A basis drops the lines of accounts the client does not have.
    std::function<void(TEAGliederungEx*)> aufraeumen = [&](TEAGliederungEx* n) {
        auto& k = n->fKinder;
        // Removes lines that are deleted and were never saved. Saved ones in the state zsGeloescht
        // stay in the tree.
        k.erase(std::remove_if(k.begin(), k.end(), [](const auto& p) { return p->fZustand == zsKeiner; }), k.end());
        for (const auto& c : k)
            aufraeumen(c.get());
    };
    aufraeumen(this);
    // Assigned accounts register in the root's set.
    std::function<void(TEAGliederungEx*)> registriere = [&](TEAGliederungEx* n) {
        // Entered last, when it is settled which lines remain, so that SucheFehlendeKonten later
        // adds only what no living line holds. The keys go into the set of the object being
        // loaded, which is therefore expected to be the root.
        for (TEAGliederungEx* k : n->Lebende()) {
            if (k->fRec.fIstDaten) {
                const QString key = StammKey(k->fRec);
                if (!key.isEmpty())
                    fZugeordnet.insert(key);
            }
            registriere(k);
        }
    };
    registriere(this);
}
