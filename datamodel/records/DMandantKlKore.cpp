/*
 * Implements the cost-accounting master records: the tree of structure keys with its numbering,
 * copying and totals, and the cost types, centres and objects. Helpers in the unnamed namespace do
 * the recursive work and the guarded removals; the class methods mostly prepare arguments and hand
 * over to them. Rows refer to each other by id, with 0 for none, and the tree walks keep a set of
 * visited ids so that a cycle raises an error instead of recursing forever. Writes that touch
 * several rows run through one transaction helper. Two replaceable functions supply the zero test
 * for month balances and the account balance behind the totals.
 */
#include "datamodel/records/DMandantKlKore.h"

#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlRel.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccPB.h"

#include <climits>
#include <cstring>
#include <memory>
#include <set>
#include <type_traits>

// Optional replacement for the field-by-field zero test in koreSaldoOhneWert. While it is empty,
// the record layout decides.
std::function<bool(TBaseKoreSaldoMonat&)> KoreSaldoMonatIstNull;
// Supplies the account balances for the totals of structure keys. The default reads the account
// through the account cache and answers zero when the id finds none; if the function is emptied,
// koreAktSumme raises an error as soon as it needs a balance.
std::function<Currency(int32_t)> GliederschluesselKontoSaldoInl = [](int32_t kontoID) {
    TKonto* k = KontoWoPBID(kontoID);
    return k ? k->LSaldo_Inl() : Currency();
};

namespace {

// Runs work inside a transaction of its own, nested in the caller's when there is one.
template <class Work>
auto koreInTransaktion(Work work)
{
    // Stands before the try, so that a transaction that could not be started is not aborted
    // either.
    BeginTransaction();
    try {
        // A void result cannot be held in a variable, hence the two branches. In the other one the
        // result is kept until EndTransaction has succeeded and only then returned.
        if constexpr (std::is_void_v<decltype(work())>) {
            work();
            EndTransaction();
        } else {
            auto r = work();
            EndTransaction();
            return r;
        }
    } catch (...) {
        // Also reached when EndTransaction itself throws. The exception goes on to the caller,
        // whose own transaction then has to deal with it.
        AbortTransaction();
        throw;
    }
}

// Every value field of the row (amounts, budgets, quantities) is zero.
bool koreSaldoOhneWert(TBaseKoreSaldoMonat& s)
{
    // An installed test decides alone; the layout is then not looked at.
    if (KoreSaldoMonatIstNull)
        return KoreSaldoMonatIstNull(s);
    // Walks the field table of the layout instead of naming the fields, so a newly added amount or
    // quantity of these two kinds is included without a change here. Ids, months and other kinds
    // do not count as values.
    const TLayoutDesc& d = TBaseKoreSaldoMonat::Layout();
    const uint8_t* data = s.GetDataPtr();
    for (int i = 0; i < d.fieldCount; ++i) {
        const TLayoutField& f = d.fields[i];
        if (f.kind != TLayoutKind::Curr && f.kind != TLayoutKind::Float8)
            continue;
        static const uint8_t null8[8] = {};
        // Currency fields are compared as raw bytes, while floating-point fields are copied into a
        // double and compared by value. A negative zero has a bit set and would fail a byte
        // comparison, yet counts as zero here. The memcpy also avoids reading a double from an
        // address that may not be aligned for it.
        if (f.kind == TLayoutKind::Curr ? std::memcmp(data + f.offset, null8, 8) != 0 : [&] {
                double v;
                std::memcpy(&v, data + f.offset, 8);
                return v != 0;
            }())
            return false;
    }
    return true;
}

// Removes the empty month balances of one cost type, centre or object, from the first one on;
// the first balance with a value ends the walk (the reference check refuses then). The walk goes
// over the relation key: the month indexes leave out balances without a profit centre, which the
// reference check still finds.
void koreLeereSaldenEntfernen(int32_t id, void (TBaseKoreSaldoMonat::*relationsKey)(int32_t))
{
    // Id 0 stands for no record, so there is nothing to look for.
    if (id == 0)
        return;
    // Each round starts again at the first row of the key with a fresh record, because the row
    // found in the round before has been removed and cannot serve as the position for a next step.
    // The loop ends since every round either returns or takes one row away.
    for (;;) {
        TBaseKoreSaldoMonat s;
        s.GetPB()->SetStatusFilter({4, 9});
        (s.*relationsKey)(id);
        if (!RecFirstOfKey(&s) || !koreSaldoOhneWert(s))
            return;
        s.GetPB()->Remove();
    }
}

// The removal of a cost type, centre or object: its archive relations (centres and objects),
// its empty balances, then the inherited checks, all undone together when one refuses.
bool koreStammEntfernen(TRecord* rec, int32_t id, bool archiv, void (TBaseKoreSaldoMonat::*relationsKey)(int32_t),
                        const std::function<bool()>& geerbt)
{
    // The order matters: the inherited check runs last, since it would otherwise still find the
    // empty balances that are cleared here. It is passed in as a function so that it runs inside
    // the same transaction as the removals before it.
    return koreInTransaktion([&] {
        // The archive function is optional; without one installed the archive step is left out.
        if (archiv && BelegArchivRelationDeleteByRecord)
            BelegArchivRelationDeleteByRecord(rec);
        koreLeereSaldenEntfernen(id, relationsKey);
        return geerbt();
    });
}

// The ids of a node's children, read before anything below it is written.
std::vector<int32_t> koreKinder(int32_t id)
{
    // Returns a finished list rather than an open position, so that callers can insert, update or
    // recurse without disturbing the walk.
    std::vector<int32_t> ids;
    TBaseGliederschluessel k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyRGSVorgaenger(id);
    // Root keys carry predecessor 0, so a look-up with id 0 could return roots as if they were
    // children; the test on id answers with an empty list instead. The comma expression steps to
    // the next row and then tests its status, and any status other than 0 ends the loop.
    for (bool ok = id != 0 && RecFirstOfKey(&k) != nullptr; ok; ok = (k.GetPB()->Next(), k.GetPB()->status() == 0))
        ids.push_back(k.fID);
    return ids;
}

// The ids of the rows a relation key of an assignment table holds for one structure key.
template <class Zuordnung>
std::vector<int32_t> koreZuordnungen(int32_t gliederschlID)
{
    // Works for each assignment table that has a SetKeyRGliederschluessel key and an fID. As with
    // the children, the ids are complete before the caller writes anything.
    std::vector<int32_t> ids;
    Zuordnung z;
    z.GetPB()->SetStatusFilter({4, 9});
    z.SetKeyRGliederschluessel(gliederschlID);
    for (bool ok = RecFirstOfKey(&z) != nullptr; ok; ok = (z.GetPB()->Next(), z.GetPB()->status() == 0))
        ids.push_back(z.fID);
    return ids;
}

// Copies the assignments of one structure key to its copy.
template <class Zuordnung>
void koreZuordnungenKopieren(int32_t von, int32_t nach, int32_t root, int32_t subRoot)
{
    // The ids were collected beforehand, so the rows inserted below cannot turn up in the walk and
    // be copied again.
    for (int32_t id : koreZuordnungen<Zuordnung>(von)) {
        Zuordnung z;
        z.SetKeyID(id);
        z.GetPB()->Curr();
        // The loaded row still carries the id of its source. Clearing the automatic fields makes
        // the insert create a new row; all fields not set below are taken over unchanged.
        z.ClearAutoIncs();
        z.fGliederschl_ID = nach;
        z.fGliederschl_Root = root;
        z.fGliederschl_SubRoot = subRoot;
        z.GetPB()->Insert();
    }
}

// A structure key with its children, held by id only. The records themselves are read again when
// they are copied.
struct KoreKnoten {
    int32_t id = 0;
    std::vector<KoreKnoten> kinder;
};

// The subtree as it is before the copy, so that a copy placed inside it is not copied again.
KoreKnoten koreTeilbaum(int32_t id, std::set<int32_t>& gesehen, const QString& wurzelText)
{
    // An id met twice means that the chain of successors leads back into itself. With A above B
    // and B above A, the walk inserts A, then B, and fails on the second A. The root's text is
    // passed down so that the message names the key the copy was started from.
    if (!gesehen.insert(id).second)
        throw EValidationViolation(QStringLiteral("Zyklus in den Nachfolgern von ") + wurzelText);
    KoreKnoten k {id, {}};
    for (int32_t kind : koreKinder(id))
        k.kinder.push_back(koreTeilbaum(kind, gesehen, wurzelText));
    return k;
}

// Copies one key with its assignments and then its children, and returns the id of the copy. The
// arguments root and subRoot are those of the new predecessor, or 0 with predecessor 0 for a new
// root. Called inside the transaction opened by Kopieren, so a failure deep in the tree undoes the
// whole copy.
int32_t koreKopiereKnoten(const KoreKnoten& quelle, int32_t vorgaenger, int32_t root, int32_t subRoot)
{
    TGliederschluessel alt;
    alt.SetKeyID(quelle.id);
    alt.GetPB()->Curr();
    TGliederschluessel neu;
    neu.Init();
    // Takes over the whole record buffer, including the separators Init has just set. Both objects
    // are of the same class, so the layouts agree. The source's id comes along too, which is why
    // the automatic fields are cleared right after.
    std::memcpy(neu.GetDataPtr(), alt.GetDataPtr(), size_t(alt.GetSize()));
    neu.ClearAutoIncs();
    neu.fVorgaenger = vorgaenger;
    neu.fRoot = root;
    neu.fSubRoot = subRoot;
    // The references to base keys are not taken over: the copy starts with none, and they are not
    // redirected to copied keys.
    neu.fBasis_GS_1_ID = 0;
    neu.fBasis_GS_2_ID = 0;
    neu.fBasis_GS_3_ID = 0;
    // A new root gets the next free code of its kind. A copy placed below another key keeps the
    // code it was copied with.
    if (vorgaenger == 0)
        neu.fRootCode = alt.LastCode() + 1;
    // The insert must come before the steps below: they store the new id in the row itself, in its
    // assignments and in its children.
    neu.GetPB()->Insert();
    const int32_t neuID = neu.fID;
    // True for a key directly below a root. A root has its own id in both fRoot and fSubRoot, so
    // unequal values already rule this case out and spare the read; with equal values the
    // predecessor is read to confirm that it has none above it.
    const bool ersteEbene = vorgaenger != 0 && root == subRoot && [&] {
        TBaseGliederschluessel v;
        v.SetKeyID(vorgaenger);
        v.GetPB()->Curr();
        return v.fVorgaenger == 0;
    }();
    // Roots and first-level keys refer to themselves and need a second write once their id is
    // known. If a root is copied as 50, its child as 51 and its grandchild as 52, the pairs of
    // fRoot and fSubRoot become 50/50, 50/51 and 50/51. Deeper keys simply inherit both values.
    if (vorgaenger == 0 || ersteEbene) {
        if (vorgaenger == 0)
            neu.fRoot = neuID;
        neu.fSubRoot = neuID;
        neu.GetPB()->Update();
    }
    // The kind decides which table holds the assignments. The default branch takes the kinds
    // assigned to G/L accounts, among them balance sheet and profit and loss.
    switch (alt.LArt_Nr()) {
    case gkKoart:
        koreZuordnungenKopieren<TBaseKoartGliederung>(quelle.id, neuID, neu.fRoot, neu.fSubRoot);
        break;
    case gkSuKst:
        koreZuordnungenKopieren<TBaseKstGliederung>(quelle.id, neuID, neu.fRoot, neu.fSubRoot);
        break;
    case gkSuKtr:
        koreZuordnungenKopieren<TBaseKtrGliederung>(quelle.id, neuID, neu.fRoot, neu.fSubRoot);
        break;
    case gkKennzahlen:
        koreZuordnungenKopieren<TBaseSachkontoKennzahlen>(quelle.id, neuID, neu.fRoot, neu.fSubRoot);
        break;
    default:
        koreZuordnungenKopieren<TBaseSachkontoGliederung>(quelle.id, neuID, neu.fRoot, neu.fSubRoot);
        break;
    }
    // The children come last because they need the final id and roots of this copy. The values are
    // read from neu and not from the arguments, which are out of date for a root or first-level
    // key.
    for (const KoreKnoten& kind : quelle.kinder)
        koreKopiereKnoten(kind, neuID, neu.fRoot, neu.fSubRoot);
    return neuID;
}

// Adds up the subtree of a key: first the totals of the children, then the accounts assigned to
// the key itself. The set is shared by the whole recursion, so a key reached a second time raises
// an error instead of being counted twice.
Currency koreAktSumme(TBaseGliederschluessel& node, std::set<int32_t>& gesehen)
{
    // Cost-type structures have no total here; they answer zero before any row is read.
    if (node.LArt_Nr() == gkKoart)
        return Currency();
    if (!gesehen.insert(node.fID).second)
        throw EValidationViolation(QStringLiteral("Zyklus in den Nachfolgern des Gliederungsschlüssels ID ")
                             + QString::number(node.fID));
    Currency summe;
    for (int32_t kind : koreKinder(node.fID)) {
        TBaseGliederschluessel k;
        k.SetKeyID(kind);
        k.GetPB()->Curr();
        summe += koreAktSumme(k, gesehen);
    }
    // Only balance-sheet and profit-and-loss keys have account balances added. For the remaining
    // kinds the result is just the sum of the children.
    if (node.LArt_Nr() != gkBilanz && node.LArt_Nr() != gkGuV)
        return summe;
    for (int32_t id : koreZuordnungen<TBaseSachkontoGliederung>(node.fID)) {
        TBaseSachkontoGliederung z;
        z.SetKeyID(id);
        z.GetPB()->Curr();
        TBaseSachkonto sk;
        // The status is tested after the read, so an assignment whose G/L account no longer exists
        // is passed over and does not stop the total.
        sk.GetPB()->SetStatusFilter({4});
        sk.SetKeyID(z.fSachkonto_ID);
        sk.GetPB()->Curr();
        if (sk.GetPB()->status() != 0)
            continue;
        // The pointer belongs to the account cache and may become invalid with the next look-up
        // outside a snapshot. Only its id is passed on below, and the pointer is not used after
        // that call, which may itself look up an account.
        TKonto* konto = KontoWoPBSachkontoID(sk.fID);
        if (!konto)
            continue;
        if (!GliederschluesselKontoSaldoInl)
            throw Exception(QStringLiteral("Die Kontensalden sind in diesem Programm nicht verfügbar."));
        const Currency saldo = GliederschluesselKontoSaldoInl(konto->fID);
        // Expense accounts are tested with the opposite sign, but the amount added is still the
        // unchanged balance. An expense account with a balance of 500 is tested as -500: an
        // assignment of kind gsNegativ adds 500 and one of kind gsPositiv adds nothing. For any
        // other account with 500 it is the other way round.
        const Currency vorzeichen = sk.LArt_Nr() == saAufwand ? -saldo : saldo;
        // An account assigned once as gsNegativ and once as gsPositiv therefore appears under
        // exactly one of the two keys, depending on the sign of its balance. Other assignment
        // kinds add nothing.
        switch (z.LGliederschl_Art_Nr()) {
        case gsNormal:
            summe += saldo;
            break;
        case gsNegativ:
            if (vorzeichen < Currency())
                summe += saldo;
            break;
        case gsPositiv:
            // Zero falls on this side, so that the two conditions together cover every balance
            // without overlap.
            if (vorzeichen >= Currency())
                summe += saldo;
            break;
        default:
            break;
        }
    }
    return summe;
}

// Indexed by the decimal digit. Entry 0 is empty because Roman numerals do not write a zero: 40 is
// "XL" followed by nothing.
const char* const koreRoemischEiner[] = {"", "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX"};
const char* const koreRoemischZehner[] = {"", "X", "XX", "XXX", "XL", "L", "LX", "LXX", "LXXX", "XC"};

} // namespace

// ---------------------------------------------------------------- structure keys

void TGliederschluessel::Init()
{
    // The inherited initialisation runs first, then each of the ten levels gets a point as its
    // separator. A copy overwrites these defaults with those of its source.
    TBaseGliederschluessel::Init();
    const QString punkt = QStringLiteral(".");
    SFormatDel00(punkt);
    SFormatDel01(punkt);
    SFormatDel02(punkt);
    SFormatDel03(punkt);
    SFormatDel04(punkt);
    SFormatDel05(punkt);
    SFormatDel06(punkt);
    SFormatDel07(punkt);
    SFormatDel08(punkt);
    SFormatDel09(punkt);
}

void TGliederschluessel::BeforeChange()
{
    TBaseGliederschluessel::BeforeChange();
    // Derived from the predecessor on every change, so the flag cannot drift from the tree,
    // whatever a caller or a copied record buffer has put there.
    fIstRoot = fVorgaenger == 0;
}

QString TGliederschluessel::IdText()
{
    // Indexed by the number of the kind, so the order of the texts has to follow the order of that
    // enumeration. A number outside the table gives an empty text.
    static const char* const art[] = {"Bilanzgliederung", "G.u.V.-Gliederung", "Kostenartengliederung",
                                      "Summenkostenstellengliederung", "Summenkostenträgergliederung",
                                      "Sachkonto Kennzahlengliederung"};
    // A kind id of -1 means that none is set; LArt_Nr is then not asked at all.
    const int a = fArt_ID == -1 ? -1 : int(LArt_Nr());
    QString s = (a >= 0 && a < 6 ? QString::fromUtf8(art[a]) : QString()) + QLatin1Char(' ') + LKurzbezeichnung();
    if (LBezeichnung() != LKurzbezeichnung())
        s += QLatin1Char(' ') + LBezeichnung();
    return s + QStringLiteral(" Code: ") + QString::number(fRootCode) + QStringLiteral(" ID: ") + QString::number(fID);
}

// Returns the number format and separator of a level through its two reference parameters, picking
// the getters from two tables that must stay in the same order as the levels.
void TGliederschluessel::GetNumFormat(int no, TGliederungsNumFormat& NumFormat, QString& del)
{
    using FormatGetter = TGliederungsNumFormat (TBaseGliederschluessel::*)() const;
    using DelGetter = QString (TBaseGliederschluessel::*)() const;
    static const FormatGetter formate[] = {
        &TBaseGliederschluessel::LFormat00_Nr, &TBaseGliederschluessel::LFormat01_Nr, &TBaseGliederschluessel::LFormat02_Nr,
        &TBaseGliederschluessel::LFormat03_Nr, &TBaseGliederschluessel::LFormat04_Nr, &TBaseGliederschluessel::LFormat05_Nr,
        &TBaseGliederschluessel::LFormat06_Nr, &TBaseGliederschluessel::LFormat07_Nr, &TBaseGliederschluessel::LFormat08_Nr,
        &TBaseGliederschluessel::LFormat09_Nr};
    static const DelGetter trenner[] = {
        &TBaseGliederschluessel::LFormatDel00, &TBaseGliederschluessel::LFormatDel01, &TBaseGliederschluessel::LFormatDel02,
        &TBaseGliederschluessel::LFormatDel03, &TBaseGliederschluessel::LFormatDel04, &TBaseGliederschluessel::LFormatDel05,
        &TBaseGliederschluessel::LFormatDel06, &TBaseGliederschluessel::LFormatDel07, &TBaseGliederschluessel::LFormatDel08,
        &TBaseGliederschluessel::LFormatDel09};
    // Levels outside the ten stored ones use the nearest: -1 reads level 0, and 12 reads level 9.
    // Trees deeper than ten levels thus go on with the last format.
    const int i = no < 0 ? 0 : (no > 9 ? 9 : no);
    NumFormat = (this->*formate[i])();
    del = (this->*trenner[i])();
}

// Turns a position into text without a separator. Formats without a case of their own, gfKeine
// among them, give an empty text.
QString TGliederschluessel::FormatWert(TGliederungsNumFormat format, int Value)
{
    switch (format) {
    case gfNumerisch:
        return QString::number(Value);
    case gfAlfa_K:
    case gfAlfa_G: {
        // Bijective base 26: 26 is "z", 27 "aa", 52 "az", 53 "ba".
        QString s;
        // There is no digit for zero, hence the n - 1 in both places. For 28 the first round takes
        // 27 % 26 = 1, "b", and leaves 27 / 26 = 1; the second puts "a" in front, giving "ab".
        // Zero and negative values give an empty text.
        for (int n = Value; n > 0; n = (n - 1) / 26)
            s.prepend(QChar(u'a' + (n - 1) % 26));
        return format == gfAlfa_G ? s.toUpper() : s;
    }
    case gfRoemisch: {
        // The tables reach up to 99, so only the last two digits are shown: 123 becomes 23,
        // "XXIII", and 100 becomes empty. The remainder of a negative number is negative in C++;
        // adding 100 before the second remainder keeps the index in range.
        const int v = ((Value % 100) + 100) % 100;
        return QString::fromLatin1(koreRoemischZehner[v / 10]) + QString::fromLatin1(koreRoemischEiner[v % 10]);
    }
    default:
        return QString();
    }
}

QString TGliederschluessel::FormatOne(int Deep, int Value, bool WithDel)
{
    TGliederungsNumFormat f;
    QString del;
    GetNumFormat(Deep, f, del);
    QString s = FormatWert(f, Value);
    // A level without numbering must not leave a lone separator behind.
    if (WithDel && f != gfKeine)
        s += del;
    return s;
}

// Builds the number over several levels. The first element is skipped and element i uses the
// format of level i - 1. With numeric format on level 0 and small letters on level 1, the values
// 7, 2, 3 give "2.c.".
QString TGliederschluessel::FormatMany(const std::vector<int>& Values)
{
    QString s;
    for (size_t i = 1; i < Values.size(); ++i)
        s += FormatOne(int(i) - 1, Values[i], false) + QLatin1Char('.');
    return s;
}

Currency TGliederschluessel::GetAktSumme(TBaseGliederschluessel& node)
{
    // Every call starts with an empty set: it records the keys of one walk only, and reusing it
    // would report a cycle on the second total.
    std::set<int32_t> gesehen;
    return koreAktSumme(node, gesehen);
}

int32_t TGliederschluessel::LastCode()
{
    TBaseGliederschluessel r;
    r.GetPB()->SetStatusFilter({4, 9});
    // The search starts at the largest possible code of this kind, so the row it arrives at
    // carries the highest code in use.
    r.SetKeyCode(LArt_Nr(), INT32_MAX, true);
    r.GetPB()->Get(11);
    // With no root of this kind the read may fail or land on a row of another kind. Both give 0,
    // so the first root copied receives code 1.
    if (r.GetPB()->status() != 0 || r.fArt_ID != fArt_ID)
        return 0;
    return r.fRootCode;
}

int32_t TGliederschluessel::LAktGliederungsTiefe()
{
    // Counts the steps up to the root: 0 for a root, 2 for a grandchild. The set starts with the
    // key's own id, so a key entered as its own predecessor is noticed at the first step.
    std::set<int32_t> gesehen {fID};
    int32_t tiefe = 0;
    for (int32_t v = fVorgaenger; v != 0; ++tiefe) {
        if (!gesehen.insert(v).second)
            throw EValidationViolation(QStringLiteral("Zyklus in den Vorgängern von ") + IdText());
        TBaseGliederschluessel r;
        r.SetKeyID(v);
        r.GetPB()->Curr();
        v = r.fVorgaenger;
    }
    return tiefe;
}

// Copies this key with everything below it under neuerVorgaenger, or as a new root for 0, and
// returns the id of the copy. The subtree is collected before the transaction begins, so a cycle
// is reported before anything has been written.
int32_t TGliederschluessel::Kopieren(int32_t neuerVorgaenger)
{
    std::set<int32_t> gesehen;
    const KoreKnoten baum = koreTeilbaum(fID, gesehen, IdText());
    int32_t root = 0;
    int32_t subRoot = 0;
    if (neuerVorgaenger != 0) {
        TBaseGliederschluessel v;
        v.SetKeyID(neuerVorgaenger);
        v.GetPB()->Curr();
        // The copy joins the tree of its new predecessor. If that is a root, both values are
        // equal, and koreKopiereKnoten makes the copied key the head of a sub-tree of its own.
        root = v.fRoot;
        subRoot = v.fSubRoot;
    }
    return koreInTransaktion([&] { return koreKopiereKnoten(baum, neuerVorgaenger, root, subRoot); });
}

// ---------------------------------------------------------------- cost types, centres, objects

QString TKostenart::IdText()
{
    // The three values are filled in by a single arg call. Chained calls would treat a text such
    // as "%2" inside a description as a placeholder.
    return QStringLiteral("Koatenart '%1' Code: '%2' Kurzbezeichnung: '%3'")
        .arg(LBezeichnung(), LCode(), LKurzbezeichnung());
}

void TKostenart::BeforeChange()
{
    TBaseKostenart::BeforeChange();
    // Short names are stored in upper case. KoartAnlegenVonSachkonto relies on this when it
    // compares the stored name with that of the account.
    SKurzbezeichnung(LKurzbezeichnung().toUpper());
}

bool TKostenart::BeforeRemove()
{
    // Cost types pass false and so skip the archive step that centres and objects go through.
    return koreStammEntfernen(this, fID, false, &TBaseKoreSaldoMonat::SetKeyRKostenart,
                              [this] { return TBaseKostenart::BeforeRemove(); });
}

void TKostenart::SKonzernKostenart(TBaseKonzernKostenart* k)
{
    // The code is stored beside the id and has to change with it. Passing null clears both.
    fKonzKostenart_ID = k ? k->fID : 0;
    SKonzern_KoartCode(k ? k->LCode() : QString());
}

// Keeps a cost type in step with the expense account of the same number: creates it when missing
// and updates its names when they differ. Does nothing unless the company settings are loaded and
// equate cost types with G/L accounts, or when the number is not found or belongs to another kind
// of account.
void TKostenart::KoartAnlegenVonSachkonto(const QString& ktonr)
{
    if (!firmenStamm || !firmenStamm->fKoartIstSachkonto)
        return;
    TBaseSachkonto sk;
    sk.GetPB()->SetStatusFilter({4, 9});
    sk.SetKeyKontonummer(ktonr);
    sk.GetPB()->Get(5);
    if (sk.GetPB()->status() != 0 || sk.LArt_Nr() != saAufwand)
        return;
    // The look-up and the write share one transaction. The account's number serves as the code
    // that ties the two rows together.
    koreInTransaktion([&] {
        TKostenart ka;
        ka.GetPB()->SetStatusFilter({4});
        ka.SetKeyCode(sk.LKtonr());
        ka.GetPB()->Get(5);
        if (ka.GetPB()->status() != 0) {
            ka.Init();
            ka.SCode(sk.LKtonr());
            ka.SKurzbezeichnung(sk.LMatchcode());
            ka.SBezeichnung(sk.LBezeichnung());
            // Only the code and the two names come from the account; everything else keeps the
            // values set by Init.
            ka.GetPB()->Insert();
        } else if (ka.LKurzbezeichnung() != sk.LMatchcode().left(15).toUpper()
                   || ka.LBezeichnung() != sk.LBezeichnung().left(50)) {
            ka.SKurzbezeichnung(sk.LMatchcode());
            ka.SBezeichnung(sk.LBezeichnung());
            ka.GetPB()->Update();
        }
    });
}

void TKostenstelle::BeforeChange()
{
    TBaseKostenstelle::BeforeChange();
    // Same rule as for cost types: the short name is stored in upper case.
    SKurzbezeichnung(LKurzbezeichnung().toUpper());
}

bool TKostenstelle::BeforeRemove()
{
    // The key function has to match the record: with that of another relation, this id would
    // select balances of an unrelated cost type or object.
    return koreStammEntfernen(this, fID, true, &TBaseKoreSaldoMonat::SetKeyRKostenstelle,
                              [this] { return TBaseKostenstelle::BeforeRemove(); });
}

void TKostenstelle::SHierarchie(TBaseHierarchie* h)
{
    // Both the id and the code of the level are kept in the cost centre, so the level should be
    // changed through this setter. Null resets both to 0.
    fHierarchie_ID = h ? h->fID : 0;
    fHierarchie_Code = h ? h->fCode : 0;
}

bool TKostentraeger::BeforeRemove()
{
    // Same course as for cost centres, over the relation key of cost objects.
    return koreStammEntfernen(this, fID, true, &TBaseKoreSaldoMonat::SetKeyRKostentraeger,
                              [this] { return TBaseKostentraeger::BeforeRemove(); });
}

// ---------------------------------------------------------------- ranges over other indexes

QK_REL_RANGE(TGliederschluessel, GSNachfolger_Sortierung_ID, TBaseGliederschluessel, rGliederschluesselGSNachfolger, MakeKeyVorgaengerSortierungID, 0, 0, 0)
QK_REL_RANGE(TGliederschluessel, GSNachfolger_Gliederungstiefe_Sortierung_ID, TBaseGliederschluessel, rGliederschluesselGSNachfolger, MakeKeyVorgaengerGliederungstiefeSortierungID, 0, 0, 0, 0)
QK_REL_RANGE(TGliederschluessel, Koart_Gliederungen_nach_Gliederschl, TBaseKoartGliederung, rGliederschluesselKoart_Gliederungen, MakeKeynach_Gliederschl, 0, 0, 0)
QK_REL_RANGE(TGliederschluessel, Kst_Gliederungen_nach_Gliederschl, TBaseKstGliederung, rGliederschluesselKst_Gliederungen, MakeKeynach_Gliederschl, 0, 0, 0)
QK_REL_RANGE(TGliederschluessel, Ktr_Gliederungen_nach_Gliederschl, TBaseKtrGliederung, rGliederschluesselKtr_Gliederungen, MakeKeynach_Gliederschl, 0, 0, 0)
QK_REL_RANGE(TGliederschluessel, Sachkonto_Kennzahlen_nach_Gliederschl, TBaseSachkontoKennzahlen, rGliederschluesselSachkonto_Kennzahlen, MakeKeynach_Gliederschl, 0, 0, 0)
QK_REL_RANGE(TGliederschluessel, Sachkonto_Gliederungen_SachkGSort_ID, TBaseSachkontoGliederung, rGliederschluesselSachkonto_Gliederungen, MakeKeyGliederschlIDSachkGSortID, 0, 0, 0)
QK_REL_RANGE(TGliederschluessel, Gliederung_Mengen_Jahr_Monat, TBaseGliederungMenge, rGliederschluesselGliederung_Mengen, MakeKeyGliederSIDJahrMonat, 0, 0, 0)
QK_REL_RANGE(TKostenart, Koart_Gliederung_GliederschlDaten, TBaseKoartGliederung, rKostenartKoart_Gliederung, MakeKeyGliederschlDaten, 0, 0)
QK_REL_RANGE(TKostenart, Koart_Gliederung_Gliederschl_Root, TBaseKoartGliederung, rKostenartKoart_Gliederung, MakeKeyKostenartIDGliederschlRoot, 0, 0)
QK_REL_RANGE(TKostenart, Koart_Gliederung_KostenartRoot, TBaseKoartGliederung, rKostenartKoart_Gliederung, MakeKeyKostenartRoot, 0, 0, 0)
QK_REL_RANGE(TKostenart, Kore_Salden_Monat_Koart_Monat, TBaseKoreSaldoMonat, rKostenartKore_Salden_Monat, MakeKeyKoart_Monat, 0, 0, 0, 0, 0)
QK_REL_RANGE(TKostenstelle, Kore_Bewegungen_Profitcenter_ID_Datum_UmlageVonKst_ID_Kostenart_ID_Kostentraeger_ID_ID, TBaseKoreBewegung, rKostenstelleKore_Bewegungen, MakeKeyKostenstelleIDProfitcenterIDDatumUmlageVonKstIDKostenartIDKostentraegerIDID, 0, 0, TDateTime(), 0, 0, 0, 0)
QK_REL_RANGE(TKostenstelle, Kore_Bewegung_UmlageVonKostenstelle_Profitcenter_ID_Datum_Kostenstelle_ID_Kostenart_ID_Kostentraeger_ID_ID, TBaseKoreBewegung, rKostenstelleKore_Bewegung_UmlageVonKostenstelle, MakeKeyUmlageVonKstIDProfitcenterIDDatumKostenstelleIDKostenartIDKostentraegerIDID, 0, 0, TDateTime(), 0, 0, 0, 0)
QK_REL_RANGE(TKostenstelle, Kst_Gliederung_GliederschlDaten, TBaseKstGliederung, rKostenstelleKst_Gliederung, MakeKeyGliederschlDaten, 0, 0)
QK_REL_RANGE(TKostenstelle, Kst_Gliederung_Gliederschl_SubRoot, TBaseKstGliederung, rKostenstelleKst_Gliederung, MakeKeyKostenstelleIDGliederschlSubRoot, 0, 0)
QK_REL_RANGE(TKostenstelle, Kst_Gliederung_KostenstellenRoot, TBaseKstGliederung, rKostenstelleKst_Gliederung, MakeKeyKostenstellenRoot, 0, 0, 0)
QK_REL_RANGE(TKostenstelle, Kore_Salden_Monat_Kst_Koart, TBaseKoreSaldoMonat, rKostenstelleKore_Salden_Monat, MakeKeyKst_Koart, 0, 0, 0, 0, 0)
QK_REL_RANGE(TKostenstelle, Kore_Salden_Monat_Kst_Monat, TBaseKoreSaldoMonat, rKostenstelleKore_Salden_Monat, MakeKeyKst_Monat, 0, 0, 0, 0, 0, 0)
QK_REL_RANGE(TKostentraeger, Kore_Bewegungen_Profitcenter_ID_Datum_UmlageVonKst_ID_Kostenstelle_ID_Kostenart_ID_ID, TBaseKoreBewegung, rKostentraegerKore_Bewegungen, MakeKeyKostentraegerIDProfitcenterIDDatumUmlageVonKstIDKostenstelleIDKostenartIDID, 0, 0, TDateTime(), 0, 0, 0, 0)
QK_REL_RANGE(TKostentraeger, Ktr_Gliederung_GliederschlDaten, TBaseKtrGliederung, rKostentraegerKtr_Gliederung, MakeKeyGliederschlDaten, 0, 0)
QK_REL_RANGE(TKostentraeger, Ktr_Gliederung_Gliederschl_SubRoot, TBaseKtrGliederung, rKostentraegerKtr_Gliederung, MakeKeyKostentraegerIDGliederschlSubRoot, 0, 0)
QK_REL_RANGE(TKostentraeger, Ktr_Gliederung_KostentraegerRoot, TBaseKtrGliederung, rKostentraegerKtr_Gliederung, MakeKeyKostentraegerRoot, 0, 0, 0)
QK_REL_RANGE(TKostentraeger, Kore_Salden_Monat_Ktr_Koart, TBaseKoreSaldoMonat, rKostentraegerKore_Salden_Monat, MakeKeyKtr_Koart, 0, 0, 0, 0, 0)
QK_REL_RANGE(TKostentraeger, Kore_Salden_Monat_Ktr_Monat, TBaseKoreSaldoMonat, rKostentraegerKore_Salden_Monat, MakeKeyKtr_Monat, 0, 0, 0, 0, 0, 0)

QK_REL_ENUM(TGliederschluessel, Gliederschluessel, Art)
QK_REL_ENUM(TGliederschluessel, Gliederschluessel, Format00)
QK_REL_ENUM(TGliederschluessel, Gliederschluessel, Format01)
QK_REL_ENUM(TGliederschluessel, Gliederschluessel, Format02)
QK_REL_ENUM(TGliederschluessel, Gliederschluessel, Format03)
QK_REL_ENUM(TGliederschluessel, Gliederschluessel, Format04)
QK_REL_ENUM(TGliederschluessel, Gliederschluessel, Format05)
QK_REL_ENUM(TGliederschluessel, Gliederschluessel, Format06)
QK_REL_ENUM(TGliederschluessel, Gliederschluessel, Format07)
QK_REL_ENUM(TGliederschluessel, Gliederschluessel, Format08)
QK_REL_ENUM(TGliederschluessel, Gliederschluessel, Format09)
QK_REL_ENUM(TGliederschluessel, Gliederschluessel, BasisBildung)
QK_REL_ENUM(TKostenart, Kostenart, Art)

// Property paths and formulas reach the related rows, the enumeration entries and the sums by
// these names.
QK_DEFINE_CLASS_EX(TGliederschluessel, "DMandantKl", [](auto& m) {
    // Entries on TBaseGliederschluessel use the inherited relations, while those on
    // TGliederschluessel lead to the ranges defined above, which deliver the same kinds of rows in
    // the order of another index. SummeAktBJ is registered with a getter only.
    RecSetPseudoProps(m, {
        QK_PP_ENUM_ACC(TGliederschluessel, Art),
        QK_PP_ENUM_ACC(TGliederschluessel, Format00),
        QK_PP_ENUM_ACC(TGliederschluessel, Format01),
        QK_PP_ENUM_ACC(TGliederschluessel, Format02),
        QK_PP_ENUM_ACC(TGliederschluessel, Format03),
        QK_PP_ENUM_ACC(TGliederschluessel, Format04),
        QK_PP_ENUM_ACC(TGliederschluessel, Format05),
        QK_PP_ENUM_ACC(TGliederschluessel, Format06),
        QK_PP_ENUM_ACC(TGliederschluessel, Format07),
        QK_PP_ENUM_ACC(TGliederschluessel, Format08),
        QK_PP_ENUM_ACC(TGliederschluessel, Format09),
        QK_PP_ENUM_ACC(TGliederschluessel, BasisBildung),
        QK_PP_LIST(TBaseGliederschluessel, ErwGliederungen, TBaseErwGliederung),
        QK_PP_LIST(TBaseGliederschluessel, Koart_Gliederungen, TBaseKoartGliederung),
        QK_PP_LIST(TBaseGliederschluessel, Gliederung_Mengen, TBaseGliederungMenge),
        QK_PP_LIST(TBaseGliederschluessel, Kst_Gliederungen, TBaseKstGliederung),
        QK_PP_LIST(TBaseGliederschluessel, Ktr_Gliederungen, TBaseKtrGliederung),
        QK_PP_LIST(TBaseGliederschluessel, Sachkonto_Gliederungen, TBaseSachkontoGliederung),
        QK_PP_LIST(TBaseGliederschluessel, Sachkonto_Kennzahlen, TBaseSachkontoKennzahlen),
        QK_PP_REF(TBaseGliederschluessel, GSVorgaenger, TBaseGliederschluessel, fVorgaenger),
        QK_PP_LIST(TBaseGliederschluessel, GSNachfolger, TBaseGliederschluessel),
        QK_PP_REF(TBaseGliederschluessel, Basis_GS_1, TBaseGliederschluessel, fBasis_GS_1_ID),
        QK_PP_LIST(TBaseGliederschluessel, GSRootBasis1, TBaseGliederschluessel),
        QK_PP_REF(TBaseGliederschluessel, Basis_GS_2, TBaseGliederschluessel, fBasis_GS_2_ID),
        QK_PP_LIST(TBaseGliederschluessel, GSRootBasis2, TBaseGliederschluessel),
        QK_PP_REF(TBaseGliederschluessel, Basis_GS_3, TBaseGliederschluessel, fBasis_GS_3_ID),
        QK_PP_LIST(TBaseGliederschluessel, GSRootBasis3, TBaseGliederschluessel),
        {"SummeAktBJ", GetTypeInfoPP(tikCurrency), QK_GETCURR(TGliederschluessel, LSummeAktBJ)},
        QK_PP_LIST(TGliederschluessel, GSNachfolger_Sortierung_ID, TBaseGliederschluessel),
        QK_PP_LIST(TGliederschluessel, GSNachfolger_Gliederungstiefe_Sortierung_ID, TBaseGliederschluessel),
        QK_PP_LIST(TGliederschluessel, Koart_Gliederungen_nach_Gliederschl, TBaseKoartGliederung),
        QK_PP_LIST(TGliederschluessel, Kst_Gliederungen_nach_Gliederschl, TBaseKstGliederung),
        QK_PP_LIST(TGliederschluessel, Ktr_Gliederungen_nach_Gliederschl, TBaseKtrGliederung),
        QK_PP_LIST(TGliederschluessel, Sachkonto_Kennzahlen_nach_Gliederschl, TBaseSachkontoKennzahlen),
        QK_PP_LIST(TGliederschluessel, Sachkonto_Gliederungen_SachkGSort_ID, TBaseSachkontoGliederung),
        QK_PP_LIST(TGliederschluessel, Gliederung_Mengen_Jahr_Monat, TBaseGliederungMenge),
    });
});
QK_DEFINE_CLASS_EX(THierarchie, "DMandantKl", [](auto& m) {
    // Shows the relation from the side of the level. The link itself is stored in the cost centre
    // and set there through SHierarchie.
    RecSetPseudoProps(m, {
        QK_PP_LIST(TBaseHierarchie, Kostenstellen, TBaseKostenstelle),
    });
});
QK_DEFINE_CLASS_EX(TKostenart, "DMandantKl", [](auto& m) {
    // KonzernKostenart is written out with its own setter, so that an assignment by name goes
    // through SKonzernKostenart and also copies the code. The last four entries repeat the ranges
    // defined above for cost types; a further range needs an entry here as well to be reached by
    // name.
    RecSetPseudoProps(m, {
        QK_PP_ENUM_ACC(TKostenart, Art),
        QK_PP_LIST(TBaseKostenart, Anlagegut_Kst, TBaseAnlagegutKst),
        QK_PP_LIST(TBaseKostenart, Artikel_Kostenart, TBaseArtikel),
        QK_PP_LIST(TBaseKostenart, EAOPBewegung_Kostenart, TBaseEAOPBewegung),
        QK_PP_LIST(TBaseKostenart, Belegart_BIL_Kostenart, TBaseBelegart),
        QK_PP_LIST(TBaseKostenart, BereichSkontoeinst_Skonto_Koart, TBaseBereichSkontoeinst),
        QK_PP_LIST(TBaseKostenart, ErwGliederungen, TBaseErwGliederung),
        QK_PP_LIST(TBaseKostenart, EAGliederungen, TBaseEAGliederung),
        QK_PP_LIST(TBaseKostenart, Kore_Bewegungen, TBaseKoreBewegung),
        QK_PP_LIST(TBaseKostenart, Kore_Bewegung_UmlageVonKostenart, TBaseKoreBewegung),
        QK_PP_LIST(TBaseKostenart, Kore_Bewegung_WaelzenVonKostenart, TBaseKoreBewegung),
        QK_PP_LIST(TBaseKostenart, Kore_Formel_ZielKostenart, TBaseKoreFormel),
        QK_PP_LIST(TBaseKostenart, Kore_Formel_Variable_Kostenart, TBaseKoreFormelVariable),
        QK_PP_LIST(TBaseKostenart, Kostenstellen, TBaseKostenstelle),
        QK_PP_REF(TBaseKostenart, Mengeneinheit, TBaseMengeneinheit, fMengeneinheit_ID),
        {"KonzernKostenart", RecPPType<TBaseKonzernKostenart>(), QK_GETOBJ(TBaseKostenart, LKonzernKostenart),
         QK_SETOBJ(TKostenart, TBaseKonzernKostenart, SKonzernKostenart)},
        QK_PP_LIST(TBaseKostenart, Koart_Gliederung, TBaseKoartGliederung),
        QK_PP_LIST(TBaseKostenart, LSEMerkmalDyn, TBaseLSEMerkmalDyn),
        QK_PP_LIST(TBaseKostenart, Sachkonto_Kst, TBaseSachkontoKst),
        QK_PP_LIST(TBaseKostenart, Kore_Salden_Monat, TBaseKoreSaldoMonat),
        QK_PP_LIST(TBaseKostenart, Waelzen_Umlegen_Nach, TBaseWaelzenUmlegenNach),
        QK_PP_LIST(TBaseKostenart, Waelzen_Umlegen_Von, TBaseWaelzenUmlegenVon),
        QK_PP_LIST(TBaseKostenart, Waelzen_Umlegen_Von_SammelKostenart, TBaseWaelzenUmlegenVon),
        QK_PP_LIST(TBaseKostenart, Waelzen_Umlegen_Von_Aufteilung_Kostenart, TBaseWaelzenUmlegenVon),
        QK_PP_LIST(TBaseKostenart, ZahlungseingangOP_Kostenart, TBaseZahlungseingangOP),
        QK_PP_LIST(TKostenart, Koart_Gliederung_GliederschlDaten, TBaseKoartGliederung),
        QK_PP_LIST(TKostenart, Koart_Gliederung_Gliederschl_Root, TBaseKoartGliederung),
        QK_PP_LIST(TKostenart, Koart_Gliederung_KostenartRoot, TBaseKoartGliederung),
        QK_PP_LIST(TKostenart, Kore_Salden_Monat_Koart_Monat, TBaseKoreSaldoMonat),
    });
});
QK_DEFINE_CLASS_EX(TKostenstelle, "DMandantKl", [](auto& m) {
    // Hierarchie likewise uses its own setter, so that id and code change together. The seven
    // entries on TKostenstelle itself must agree in name and row type with the ranges defined
    // above.
    RecSetPseudoProps(m, {
        QK_PP_LIST(TBaseKostenstelle, Anlagegueter, TBaseAnlagegut),
        QK_PP_LIST(TBaseKostenstelle, Anlagegut_Kst, TBaseAnlagegutKst),
        QK_PP_LIST(TBaseKostenstelle, Artikel_Kostenstelle, TBaseArtikel),
        QK_PP_LIST(TBaseKostenstelle, EAOPHeader_Kostenstelle, TBaseEAOPHeader),
        QK_PP_LIST(TBaseKostenstelle, EAOPBewegungen, TBaseEAOPBewegung),
        QK_PP_LIST(TBaseKostenstelle, Belegart_BIL_Kostenstelle, TBaseBelegart),
        QK_PP_LIST(TBaseKostenstelle, ErwGliederungen, TBaseErwGliederung),
        QK_PP_LIST(TBaseKostenstelle, EAGliederungen, TBaseEAGliederung),
        QK_PP_LIST(TBaseKostenstelle, Kore_Bewegungen, TBaseKoreBewegung),
        QK_PP_LIST(TBaseKostenstelle, Kore_Bewegung_UmlageVonKostenstelle, TBaseKoreBewegung),
        QK_PP_LIST(TBaseKostenstelle, Kore_Formel_Kostenstelle, TBaseKoreFormel),
        QK_PP_LIST(TBaseKostenstelle, Kore_Formel_UmbuchungVonKostenstelle, TBaseKoreFormel),
        {"Hierarchie", RecPPType<TBaseHierarchie>(), QK_GETOBJ(TBaseKostenstelle, LHierarchie),
         QK_SETOBJ(TKostenstelle, TBaseHierarchie, SHierarchie)},
        QK_PP_REF(TBaseKostenstelle, UmlageKostenart, TBaseKostenart, fUmlageKoart_ID),
        QK_PP_LIST(TBaseKostenstelle, Kst_Gliederung, TBaseKstGliederung),
        QK_PP_LIST(TBaseKostenstelle, OP_Bewegung_SkKostenstelle, TBaseOPBewegung),
        QK_PP_LIST(TBaseKostenstelle, Sachkonto_Kst, TBaseSachkontoKst),
        QK_PP_LIST(TBaseKostenstelle, Kore_Salden_Monat, TBaseKoreSaldoMonat),
        QK_PP_LIST(TBaseKostenstelle, Waelzen_Umlegen_Nach, TBaseWaelzenUmlegenNach),
        QK_PP_LIST(TBaseKostenstelle, Waelzen_Umlegen_Von, TBaseWaelzenUmlegenVon),
        QK_PP_LIST(TBaseKostenstelle, ZahlungseingangOP_Kostenstelle, TBaseZahlungseingangOP),
        QK_PP_LIST(TBaseKostenstelle, ZahlungseingangOP_UmlageNachKostenstelle, TBaseZahlungseingangOP),
        QK_PP_LIST(TKostenstelle, Kore_Bewegungen_Profitcenter_ID_Datum_UmlageVonKst_ID_Kostenart_ID_Kostentraeger_ID_ID, TBaseKoreBewegung),
        QK_PP_LIST(TKostenstelle, Kore_Bewegung_UmlageVonKostenstelle_Profitcenter_ID_Datum_Kostenstelle_ID_Kostenart_ID_Kostentraeger_ID_ID, TBaseKoreBewegung),
        QK_PP_LIST(TKostenstelle, Kst_Gliederung_GliederschlDaten, TBaseKstGliederung),
        QK_PP_LIST(TKostenstelle, Kst_Gliederung_Gliederschl_SubRoot, TBaseKstGliederung),
        QK_PP_LIST(TKostenstelle, Kst_Gliederung_KostenstellenRoot, TBaseKstGliederung),
        QK_PP_LIST(TKostenstelle, Kore_Salden_Monat_Kst_Koart, TBaseKoreSaldoMonat),
        QK_PP_LIST(TKostenstelle, Kore_Salden_Monat_Kst_Monat, TBaseKoreSaldoMonat),
    });
});
QK_DEFINE_CLASS_EX(TKostentraeger, "DMandantKl", [](auto& m) {
    // Cost objects have no reference that needs a copying setter; the customer is a plain
    // reference by id. The six entries on TKostentraeger itself belong to the ranges defined
    // above.
    RecSetPseudoProps(m, {
        QK_PP_LIST(TBaseKostentraeger, Anlagegut_Kst, TBaseAnlagegutKst),
        QK_PP_LIST(TBaseKostentraeger, Artikel_Kostentraeger, TBaseArtikel),
        QK_PP_LIST(TBaseKostentraeger, EAOPHeader_Kostentraeger, TBaseEAOPHeader),
        QK_PP_LIST(TBaseKostentraeger, EAOPBewegung_Kostentraeger, TBaseEAOPBewegung),
        QK_PP_LIST(TBaseKostentraeger, Belegart_BIL_Kostentraeger, TBaseBelegart),
        QK_PP_LIST(TBaseKostentraeger, ErwGliederungen, TBaseErwGliederung),
        QK_PP_LIST(TBaseKostentraeger, EAGliederungen, TBaseEAGliederung),
        QK_PP_LIST(TBaseKostentraeger, Kore_Bewegungen, TBaseKoreBewegung),
        QK_PP_LIST(TBaseKostentraeger, Kore_Formel_Kostentraeger, TBaseKoreFormel),
        QK_PP_REF(TBaseKostentraeger, Kunde, TBaseKunde, fKunde_ID),
        QK_PP_LIST(TBaseKostentraeger, Ktr_Gliederung, TBaseKtrGliederung),
        QK_PP_LIST(TBaseKostentraeger, Sachkonto_Kst, TBaseSachkontoKst),
        QK_PP_LIST(TBaseKostentraeger, Kore_Salden_Monat, TBaseKoreSaldoMonat),
        QK_PP_LIST(TBaseKostentraeger, Waelzen_Umlegen_Nach, TBaseWaelzenUmlegenNach),
        QK_PP_LIST(TBaseKostentraeger, ZahlungseingangOP_Kostentraeger, TBaseZahlungseingangOP),
        QK_PP_LIST(TKostentraeger, Kore_Bewegungen_Profitcenter_ID_Datum_UmlageVonKst_ID_Kostenstelle_ID_Kostenart_ID_ID, TBaseKoreBewegung),
        QK_PP_LIST(TKostentraeger, Ktr_Gliederung_GliederschlDaten, TBaseKtrGliederung),
        QK_PP_LIST(TKostentraeger, Ktr_Gliederung_Gliederschl_SubRoot, TBaseKtrGliederung),
        QK_PP_LIST(TKostentraeger, Ktr_Gliederung_KostentraegerRoot, TBaseKtrGliederung),
        QK_PP_LIST(TKostentraeger, Kore_Salden_Monat_Ktr_Koart, TBaseKoreSaldoMonat),
        QK_PP_LIST(TKostentraeger, Kore_Salden_Monat_Ktr_Monat, TBaseKoreSaldoMonat),
    });
});
