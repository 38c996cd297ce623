/*
 * Builds an XML balance list for one booking year from account balances, stored attribute values,
 * reassignment rows and additions to fixed assets. Start first completes the attributes and checks
 * the codes, then walks two position trees in which schreibeKnoten gets the value of each leaf
 * from positionsWert. That call also leaves the amount in FSummen, from which the sums are
 * computed afterwards and entered into elements already placed. FSummen holds amounts before any
 * change of sign; only the document's figures are turned. The other methods maintain the stored
 * rows: filling gaps from earlier years, deleting a year's rows and carrying reassignments over.
 */
#include "app/extendedreports/LSESaldenliste.h"

#include "app/assets/AfaManager.h"
#include "app/balances/BilanzHilfen.h"
#include "app/extendedreports/BewegungBetrag.h"
#include "base/utils/DivUtils.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlAnlage.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/services/InTransaction.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtXml/QDomDocument>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// Codes for amounts that are a part of another position. positionsWert finds their accounts
// through the account's second code field, and no formula in kSummen names them, since their money
// would then count twice. Each entry ends with a comma, which inListe relies on.
const QString kDavon = QStringLiteral(
    "ELOHN,EUNTER,EINTERN,AINTERN1,AINTERN2,AINTERN3,EBETEILVERB,EZINSVERB,ESONSTVERB,AABSCHRFINANZ,AVERB,AZINSVERB,PLOHNSP,"
    "PGEHALTSP,PLEHRLEINKSP,");
// These positions show additions to fixed assets instead of a balance; positionsWert sends them to
// investitionsWert before it looks at account balances.
const QString kInvestition = QStringLiteral(
    "ISOFT1,IKONZESS1,ISOFT2,IKONZESS2,IFIRMW,IGRUND1,IALTBAU1,IBAU1,IBUERO1,IRFFN1,IGEBRSA1,IMASCH1,ITRANSP1,IBUERO2,IRFFN2,"
    "IGEBRSA2,IMASCH2,IGWG,IGRUND2,IALTBAU2,IBAU2,IMASCH3,ITRANSP2,IGEBRSA3,IBUERO3,IRFFN3,");
// Codes whose amount changes sign in the document. A revenue account with 1000 on the credit side
// has the balance -1000 and appears under ELAND as 1000.0; a cost code such as AHW is not listed
// and keeps its sign.
const QString kVorzeichen = QStringLiteral(
    "UMSATZ,ELAND,EBERG,EPROD,ELOHN,EENERGIE,EWASSER,EHBAU,ETBAU,EBAUNE,EUNTER,EGH,EEH,EPROV,EREP,EVERKEHR,EBEHERB,EGASTRO,EIKT,"
    "EFINANZ,EVERMIET,EGRUND,EFREIB,ESOWIDL,EERZIEH,EGESUND,EKUNST,EPERSDL,EINTERN,ESONSTGV1,LBESTAND,EEIGEN,ESONSTGV4,EGEBRSA,"
    "ERUECKST,EUEBRIG,ESUBV,ESONSTSP,SBETRE,EBETEIL,EBETEILVERB,EZINS1,EZINSVERB,EZINS2,ESONSTVERB,EZUSCHR,SFINE,SERVORST,SEST,"
    "SENST,SONSTST,SJAHR,SAKAPR,SAGEWR,SZGEWR,GEWVERR,SVORJ,SGEWINN,EKPA,EKPAI,EKPAII,EKPAII1,EKPAII2,EKPAIII,EKPAIII1,EKPAIII2,"
    "EKPAIII3,EKPAIV,EKPAV,INVZUS,EKPB,EKPB1,EKPB2,EKPB3,EKPB4,EKPC,EKPC1,EKPC2,EKPC3,EKPC4,EKPC5,EKPC6,EKPC7,EKPC8,RABGPD,EKPASO,");

// The comma keeps a code from matching a longer one with the same beginning: PLOHN is not found in
// "PLOHNSP,".
bool inListe(const QString& liste, const QString& code) { return liste.contains(code + u','); }
bool istDavon(const QString& code) { return inListe(kDavon, code); }

// The order is binding: summenWert takes the summands from FSummen and throws when one is missing,
// so EKPAII and EKPAIII stand before EKPA, and SBETRE and SFINE before SERVORST. A new sum also
// needs an S element in one of the trees, because Start writes the amount into that element.
const std::pair<const char*, const char*> kSummen[] = {
    {"EKPC", "EKPC1 + EKPC2 + EKPC3 + EKPC4 + EKPC5 + EKPC6 + EKPC7 + EKPC8"},
    {"EKPB", "EKPB1 + EKPB2 + EKPB3 + EKPB4"},
    {"EKPAIII", "EKPAIII1 + EKPAIII2 + EKPAIII3"},
    {"EKPAII", "EKPAII1 + EKPAII2"},
    {"EKPA", "EKPAI + EKPAII + EKPAIII + EKPAIV + EKPAV"},
    {"UVBIII", "UVBIII1 + UVBIII2"},
    {"UVBII", "UVBII1 + UVBII2 + UVBII3 + UVBII4"},
    {"UVBI", "UVBI1 + UVBI2 + UVBI3 + UVBI4 + UVBI5 + UVBI6"},
    {"UVB", "UVBI + UVBII + UVBIII + UVBIV"},
    {"ANVAIII", "ANVAIII1 + ANVAIII2 + ANVAIII3 + ANVAIII4 + ANVAIII5 + ANVAIII6"},
    {"ANVAII", "ANVAII1 + ANVAII2 + ANVAII3 + ANVAII4 + ANVAII5"},
    {"ANVAI", "ANVAI1 + ANVAI2 + ANVAI3 + ANVAI4"},
    {"ANVA", "ANVAI + ANVAII + ANVAIII"},
    {"PSOZGES", "PABF + PSOZIAL1 + PSOZIAL2 + PSONST1 + PSONST2 + PSOZGESSP"},
    {"PLUG", "PLOHN + PGEHALT + PLEHRLEINK"},
    {"PPERSA", "PLUG + PSOZGES "},
    {"ABEZLGV5b", "AUNTER + ALOHN + AREP1 + AMIETGE1 + AMIETMA1 + AFREMDAK1 + ADL + ABEZLSP"},
    {"AMGV5a", "AHW + ABRENN1 + AMATEINS + AMSONSTP"},
    {"ESONSTGV4", "EGEBRSA + ERUECKST + EUEBRIG + ESUBV + ESONSTSP"},
    {"UMSATZ", "ELAND + EBERG + EPROD + EENERGIE + EWASSER + EHBAU + ETBAU + EBAUNE + EGH + EEH + EPROV + EREP + EVERKEHR + "
               "EBEHERB + EGASTRO + EIKT + EFINANZ + EVERMIET + EGRUND + EFREIB + ESOWIDL + EERZIEH + EGESUND + EKUNST + EPERSDL + "
               "ESONSTGV1"},
    {"AABSCHRGES", "AABSCHR + AABSCHRUML + AABSCHRGESSP"},
    {"ASONSTBET", "ASTEU + ABRENN2 + AREP2 + AFRACHT + AFREMDAK2 + AMIETGE2 + AMIETMA2 + ASONST + ASONSTSP"},
    {"SBETRE", "UMSATZ + LBESTAND + EEIGEN + ESONSTGV4 + AMGV5a + ABEZLGV5b + PPERSA + AABSCHRGES + ASONSTBET"},
    {"SFINE", "EBETEIL + EZINS1 + EZINS2 + EZUSCHR + AFINANZ + AZINS"},
    {"SERVORST", "SBETRE + SFINE"},
    {"SENST", "SERVORST + SEST"},
    {"SJAHR", "SENST + SONSTST"},
    {"SGEWINN", "SJAHR + SAKAPR + SAGEWR + SZGEWR + GEWVERR + SVORJ"},
};

// The document's position elements: code, mark (S sum, E with individual accounts, V value
// only) and the elements below, in document order.
const char* const kGuV =
    "UMSATZ S(ELAND E,EBERG E,EPROD E,EENERGIE E,EWASSER E,ELOHN E,EHBAU E,ETBAU E,EBAUNE E,EUNTER E,EGH E,EEH E,EPROV E,EREP E,"
    "EVERKEHR E,EBEHERB E,EGASTRO E,EIKT E,EFINANZ E,EVERMIET E,EGRUND E,EFREIB E,ESOWIDL E,EERZIEH E,EGESUND E,EKUNST E,"
    "EPERSDL E,EINTERN E,ESONSTGV1 E),LBESTAND E,EEIGEN E,ESONSTGV4 S(EGEBRSA E,ERUECKST E,EUEBRIG E,ESUBV E,ESONSTSP E),"
    "AMGV5a S(AHW E,ABRENN1 E,AMATEINS E,AINTERN1 E,AMSONSTP E),ABEZLGV5b S(AUNTER E,ALOHN E,AREP1 E,AMIETGE1 E,AMIETMA1 E,"
    "AFREMDAK1 E,ADL E,AINTERN2 E,ABEZLSP E),PPERSA S(PLUG S(PLOHN E(PLOHNSP E),PGEHALT E(PGEHALTSP E),PLEHRLEINK E(PLEHRLEINKSP E)),"
    "PSOZGES S(PABF E,PSOZIAL1 E,PSOZIAL2 E,PSONST1 E,PSONST2 E,PSOZGESSP E)),AABSCHRGES S(AABSCHR E,AABSCHRUML E,AABSCHRGESSP E),"
    "ASONSTBET S(ASTEU E,ABRENN2 E,AREP2 E,AFRACHT E,AFREMDAK2 E,AMIETGE2 E,AMIETMA2 E,ASONST E,AINTERN3 E,ASONSTSP E),SBETRE S,"
    "EBETEIL E(EBETEILVERB E),EZINS1 E(EZINSVERB E),EZINS2 E(ESONSTVERB E),EZUSCHR E,AFINANZ V(AABSCHRFINANZ V,AVERB V),"
    "AZINS V(AZINSVERB V),SFINE S,SERVORST S,SEST V,SENST S,SONSTST V,SJAHR S,SAKAPR V,SAGEWR V,SZGEWR V,GEWVERR V,SVORJ V,SGEWINN S";
// Nesting shapes only the XML. ANVAI1 gets its own value and is not added up from ISOFT1 and
// IKONZESS1 below it, and even an S element follows its formula in kSummen, not its children.
const char* const kBilanz =
    "ANVA S(ANVAI S(ANVAI1 V(ISOFT1 E,IKONZESS1 E),ANVAI2 V,ANVAI3 V(ISOFT2 E,IKONZESS2 E,IFIRMW E),ANVAI4 V),"
    "ANVAII S(ANVAII1 V(IGRUND1 E,IALTBAU1 E,IBAU1 E),ANVAII2 V(IBUERO1 E,IRFFN1 E,IGEBRSA1 E,IMASCH1 E),"
    "ANVAII3 V(ITRANSP1 E,IBUERO2 E,IRFFN2 E,IGEBRSA2 E,IMASCH2 E,IGWG E),"
    "ANVAII4 V(IGRUND2 E,IALTBAU2 E,IBAU2 E,IMASCH3 E,ITRANSP2 E,IGEBRSA3 E,IBUERO3 E,IRFFN3 E),ANVAII5 V),"
    "ANVAIII S(ANVAIII1 V,ANVAIII2 V,ANVAIII3 V,ANVAIII4 V,ANVAIII5 V,ANVAIII6 V)),"
    "UVB S(UVBI S(UVBI1 V(LVJBRENN1 E,LVJROHST1 E,LBJBRENN1 E,LBJROHST1 E),UVBI2 V(LVJUNFERT1 E,LBJUNFERT1 E),"
    "UVBI3 V(LVJHW1 E,LVJFERTIG1 E,LBJHW1 E,LBJFERTIG1 E),UVBI4 V(LVJUNFERT2 E,LBJUNFERT2 E),"
    "UVBI5 V(LVJBRENN2 E,LVJROHST2 E,LVJHW2 E,LVJUNFERT3 E,LVJFERTIG2 E,LBJBRENN2 E,LBJROHST2 E,LBJHW2 E,LBJUNFERT3 E,LBJFERTIG2 E),"
    "UVBI6 V),UVBII S(UVBII1 E,UVBII2 E,UVBII3 E,UVBII4 E),UVBIII S(UVBIII1 E,UVBIII2 E),UVBIV V),RABGBC V,AKLST V,"
    "EKPA S(EKPAI V,EKPAII S(EKPAII1 V,EKPAII2 V),EKPAIII S(EKPAIII1 V,EKPAIII2 V,EKPAIII3 V),EKPAIV V,EKPAV V),INVZUS V,"
    "EKPB S(EKPB1 V,EKPB2 V,EKPB3 V,EKPB4 V),EKPC S(EKPC1 V,EKPC2 V,EKPC3 V,EKPC4 V,EKPC5 V,EKPC6 V,EKPC7 V,EKPC8 V),RABGPD V,EKPASO V";

// Start writes these in this order and leaves out the ones without a value.
const char* const kIdentifikation[] = {"JAHR", "FBNR", "UID", "F1", "ADRESSE", "PLZ", "ORT", "WEBSABE", "WEBTEL", "WEBMAIL",
                                       "DRITTM", "UEBUID", "RID", "UEBPERS", "UEBTEL", "UEBMAIL", "BZRBEG", "BZRENDE", "HTBJLSE"};

} // namespace

// art is the mark S, E or V that schreibeKnoten branches on. kinder may hold the struct's own type
// while it is still incomplete, which std::vector permits since C++17.
struct TLSEsaldenlisteMgr::TKnoten {
    QString code;
    QChar art;
    std::vector<TKnoten> kinder;
};

namespace {

using TKnoten = TLSEsaldenlisteMgr::TKnoten;

// Recursive descent with a shared position: a nested call stops at its closing bracket and the
// caller steps over it. "PLOHN E(PLOHNSP E),PGEHALT E" gives PLOHN with one child, then PGEHALT.
// The tables must keep exactly one blank and one mark letter after each code, because all
// positions are computed from that blank.
std::vector<TKnoten> parse(const QString& text, int& pos)
{
    std::vector<TKnoten> out;
    while (pos < text.size() && text[pos] != u')') {
        TKnoten k;
        const int leer = int(text.indexOf(u' ', pos));
        k.code = text.mid(pos, leer - pos);
        k.art = text[leer + 1];
        pos = leer + 2;
        if (pos < text.size() && text[pos] == u'(') {
            ++pos;
            k.kinder = parse(text, pos);
            ++pos; // ')'
        }
        out.push_back(std::move(k));
        if (pos < text.size() && text[pos] == u',')
            ++pos;
    }
    return out;
}

// Each table is parsed once, on first use, and kept until the program ends, so references into the
// trees stay valid.
const std::vector<TKnoten>& baum(bool bilanz)
{
    static const std::vector<TKnoten> guv = [] {
        int p = 0;
        return parse(QString::fromLatin1(kGuV), p);
    }();
    static const std::vector<TKnoten> bil = [] {
        int p = 0;
        return parse(QString::fromLatin1(kBilanz), p);
    }();
    return bilanz ? bil : guv;
}

void sammle(const std::vector<TKnoten>& ks, QHash<QString, QChar>& alle)
{
    for (const TKnoten& k : ks) {
        alle.insert(k.code, k.art);
        sammle(k.kinder, alle);
    }
}
// A flat index from code to mark over both trees. Looking up an unknown code with value() gives a
// null QChar, which pruefeCodes relies on.
const QHash<QString, QChar>& positionen()
{
    static const QHash<QString, QChar> alle = [] {
        QHash<QString, QChar> a;
        sammle(baum(false), a);
        sammle(baum(true), a);
        return a;
    }();
    return alle;
}

// investitionAusBewegungen cuts the account number out of this text again at the first blank, so
// the number must stay in front.
QString kontoLabel(const TBaseSachkonto& s) { return s.LKtonr() + u' ' + s.LBezeichnung(); }

} // namespace

bool TLSEsaldenlisteMgr::IstPosition(const QString& code) { return positionen().contains(code); }

// Tree codes are listed in capitals, so AMGV5a appears as AMGV5A. The hash has no defined order,
// hence the sort. Workplace codes stand here without the number that Start appends, as in ASADR_1.
const QStringList& TLSEsaldenlisteMgr::MerkmalCodes()
{
    static const QStringList codes = [] {
        QStringList l;
        for (const char* c : kIdentifikation)
            l << QString::fromLatin1(c);
        for (auto it = positionen().cbegin(); it != positionen().cend(); ++it)
            l << it.key().toUpper();
        for (const char* c : {"SBI", "SBW", "USBI", "TEILZ", "VZE", "ARBSTD", "ARB", "ARBANZ", "ASADR", "ASPLZ", "ASORT", "ASTAET",
                              "ASBESCH", "ASLOHN", "ASINV", "ASUMS", "KONTENBEZEICHNUNG", "KONTOBETRAG"})
            l << QString::fromLatin1(c);
        l.removeDuplicates();
        l.sort();
        return l;
    }();
    return codes;
}

// An asset of the register with its position already resolved. rec owns a copy of the record,
// because the reading loop moves on to the next one while TAfaManager needs the asset later. The
// unique_ptr makes the entry move-only.
struct TLSEsaldenlisteMgr::TAnlage {
    std::unique_ptr<TAnlagegut> rec;
    QString code, label;
};

TLSEsaldenlisteMgr::TLSEsaldenlisteMgr() = default;
// Defined after TAnlage because destroying the asset list needs the complete type.
TLSEsaldenlisteMgr::~TLSEsaldenlisteMgr() = default;

// Copies the record's data block into an object of its own, so the caller's year need not outlive
// the call. The const_cast is there only to reach the data pointer for reading.
void TLSEsaldenlisteMgr::SetBuchungsjahr(const TBuchungsjahr& bj)
{
    FBuchungsjahr = std::make_unique<TBuchungsjahr>();
    std::memcpy(FBuchungsjahr->GetDataPtr(), const_cast<TBuchungsjahr&>(bj).GetDataPtr(), size_t(FBuchungsjahr->GetSize()));
}

QString TLSEsaldenlisteMgr::FormatBetrag(Currency c)
{
    // Rounds to one decimal and prints with a point and no grouping: 1234.56 becomes 12346 tenths
    // and "1234.6".
    const Currency r = RoundExtC(c, 1);
    const int64_t zehntel = r.Raw() / 1000;
    const int64_t a = zehntel < 0 ? -zehntel : zehntel;
    // The sign is written separately, since -5 tenths divided by 10 is 0 and "-0.5" would lose its
    // minus. Amounts that round to zero give "0.0" without a sign.
    return (zehntel < 0 ? QStringLiteral("-") : QString()) + QString::number(a / 10) + u'.' + QString::number(a % 10);
}

// True means the row exists, even with an empty text; SetzeMerkmalVorgabe depends on that
// difference. On false wert keeps its old content.
bool TLSEsaldenlisteMgr::LeseMerkmal(const QString& code, int32_t bjID, QString& wert) const
{
    TBaseLSEMerkmal m;
    m.GetPB()->SetStatusFilter({4, 9});
    m.SetKeyMerkmal(bjID, code);
    m.GetPB()->Curr();
    if (m.GetPB()->status() != 0)
        return false;
    wert = m.LWert();
    return true;
}

// No year, no row and an empty row all give the same empty string, so a caller cannot tell them
// apart.
QString TLSEsaldenlisteMgr::MerkmalWert(const QString& code) const
{
    QString w;
    return FBuchungsjahr && LeseMerkmal(code, FBuchungsjahr->fID, w) ? w : QString();
}

// Blank text counts as 0. Other text must convert, or the exception ends the run and names the
// code and the text.
Currency TLSEsaldenlisteMgr::merkmalZahl(const QString& code, const QString& text) const
{
    if (text.trimmed().isEmpty())
        return Currency();
    Currency c;
    if (!Currency::TryFromString(text.trimmed(), c))
        throw Exception(QStringLiteral("Merkmal ") + code + QStringLiteral(": \"") + text + QStringLiteral("\" ist keine Zahl!"));
    return c;
}

// A missing attribute thus becomes "0.0", the text that positionsWert compares with.
QString TLSEsaldenlisteMgr::merkmalBetrag(const QString& code) const { return FormatBetrag(merkmalZahl(code, MerkmalWert(code))); }

// Blank counts as 0 here too, but decimals are refused: "12.5" throws.
int TLSEsaldenlisteMgr::merkmalGanzzahl(const QString& code) const
{
    const QString t = MerkmalWert(code).trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok)
        throw Exception(QStringLiteral("Merkmal ") + code + QStringLiteral(": \"") + MerkmalWert(code) + QStringLiteral("\" ist keine Ganzzahl!"));
    return n;
}

// Opening balance plus debits minus credits at the last day of the year, in home currency: 200 +
// 1000 - 300 gives 900, so a credit balance is negative. An account that cannot be read by its
// number counts as 0.
Currency TLSEsaldenlisteMgr::kontoSaldo(int32_t, const QString& ktonr) const
{
    TKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKtonr(ktonr);
    k.GetPB()->Curr();
    if (k.GetPB()->status() != 0)
        return Currency();
    const TWaehrungDaten* w = Bilanzlisten::HeimWaehrung();
    TbetragRec eb, soll, haben, budget, budgetJahr;
    k.Saldo_Am(FBuchungsjahr->LBis_Datum(), 0, w, eb, soll, haben, budget, budgetJahr, false, false);
    return eb.CurrencyFromWEH(w) + soll.CurrencyFromWEH(w) - haben.CurrencyFromWEH(w);
}

// Adds up what the year's reassignment rows bring to this code. The loop has to test year and code
// itself, because Next runs on into the rows of the following code. A percentage row whose account
// cannot be read adds nothing.
Currency TLSEsaldenlisteMgr::dynAnteilMerkmal(const QString& code) const
{
    Currency summe;
    TBaseLSEMerkmalDyn d;
    d.GetPB()->SetStatusFilter({4, 9});
    d.SetKeyMerkmal(FBuchungsjahr->fID, code, 0);
    for (d.GetPB()->Get(9); d.GetPB()->status() == 0 && d.fBuchungsjahr_ID == FBuchungsjahr->fID && d.LCode() == code; d.GetPB()->Next()) {
        if (!d.fIstProzentwert) {
            summe += Currency(d.fWert);
            continue;
        }
        TBaseSachkonto s;
        s.GetPB()->SetStatusFilter({4, 9});
        s.SetKeyID(d.fSachkonto_ID);
        s.GetPB()->Curr();
        // Both raw values carry the factor Scale, so the product is divided by Scale once and by
        // 100 for the percentage: 10 percent of 1234.50 gives 123.45. The product needs 128 bits:
        // one billion at 100 percent is 10^13 times 10^6, beyond the range of 64.
        if (s.GetPB()->status() == 0)
            summe += RoundExtC(CurrencyFromRaw128(__int128(kontoSaldo(s.fID, s.LKtonr()).Raw()) * Currency(d.fWert).Raw() / (100 * Currency::Scale)), 2);
    }
    return summe;
}

// The counterpart of dynAnteilMerkmal: what the rows take away from this account. With a balance
// of 1000 and a row of 30 percent for EBERG, the account's own position keeps 700 and EBERG
// receives 300. Both methods must calculate and round alike, otherwise money would appear or
// vanish between positions.
Currency TLSEsaldenlisteMgr::dynAnteilSachkonto(int32_t sachkontoID, const QString& ktonr) const
{
    Currency summe;
    // Start fills this set before the first position is computed. Accounts not in it return 0
    // without a record read.
    if (!FDynSachkonten.contains(sachkontoID))
        return summe;
    TBaseLSEMerkmalDyn d;
    d.GetPB()->SetStatusFilter({4, 9});
    d.SetKeyBuchungsjahrIDSachkontoIDID(FBuchungsjahr->fID, sachkontoID, 0);
    for (d.GetPB()->Get(9); d.GetPB()->status() == 0 && d.fBuchungsjahr_ID == FBuchungsjahr->fID && d.fSachkonto_ID == sachkontoID;
         d.GetPB()->Next())
        summe += d.fIstProzentwert ? RoundExtC(CurrencyFromRaw128(__int128(kontoSaldo(sachkontoID, ktonr).Raw()) * Currency(d.fWert).Raw()
                                                                  / (100 * Currency::Scale)),
                                               2)
                                   : Currency(d.fWert);
    return summe;
}

// Does nothing for a null node, which V positions and the check of the sums pass. The entries are
// appended in call order and stand before the sub-positions, since schreibeKnoten adds those only
// after the value is known.
void TLSEsaldenlisteMgr::addEinzelkonto(QDomElement* node, const QString& label, Currency betrag)
{
    if (!FMitEinzelkonten || !node)
        return;
    QDomDocument doc = node->ownerDocument();
    QDomElement e = doc.createElement(QStringLiteral("Einzelkonto"));
    if (!label.isEmpty()) {
        QDomElement l = doc.createElement(QStringLiteral("Kontenbezeichnung"));
        l.appendChild(doc.createTextNode(label));
        e.appendChild(l);
    }
    QDomElement b = doc.createElement(QStringLiteral("Kontobetrag"));
    b.appendChild(doc.createTextNode(FormatBetrag(betrag)));
    e.appendChild(b);
    node->appendChild(e);
}

// One asset in the register is enough to choose this source for every investment code. A code that
// no asset carries then yields 0 and does not fall back to the movements.
Currency TLSEsaldenlisteMgr::investitionsWert(QDomElement* node, const QString& code)
{
    // The additions come from the fixed-asset register; without assets in the client, or when
    // asked, from the account movements.
    if (!FIgnoreAnlagegueter) {
        ladeAnlagegueter();
        if (!FAnlagegueter.empty())
            return investitionAusAnlagen(node, code);
    }
    return investitionAusBewegungen(node, code);
}

void TLSEsaldenlisteMgr::ladeAnlagegueter()
{
    if (FAnlagenGeladen)
        return;
    // Set before reading, so that an empty register is remembered as well and not read again for
    // each investment code. Start does not reset it: a second run of the same object works with
    // the assets already read.
    FAnlagenGeladen = true;
    TAnlagegut a;
    a.GetPB()->SetStatusFilter({4, 9});
    for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next()) {
        TAnlage e;
        e.rec = std::make_unique<TAnlagegut>();
        e.rec->Assign(&a);
        e.code = a.LLSEMerkmalZugangCode().trimmed();
        e.label = a.LBezeichnung1().trimmed();
        // An asset without its own position takes that of its account, named by the account.
        if (e.code.isEmpty()) {
            TBaseSachkonto s;
            s.GetPB()->SetStatusFilter({4, 9});
            s.SetKeyID(a.fSachkonto_ID);
            s.GetPB()->Curr();
            if (s.GetPB()->status() == 0) {
                e.code = s.LLSEMerkmalDavonCode().trimmed();
                e.label = kontoLabel(s);
            }
        }
        FAnlagegueter.push_back(std::move(e));
    }
}

// Adds up the additions of the assets in this position. A movement belongs to the year when its
// booking year ends on the same day; the record IDs are not compared. An asset is listed even when
// its sum is 0, unlike the accounts in positionsWert.
Currency TLSEsaldenlisteMgr::investitionAusAnlagen(QDomElement* node, const QString& code)
{
    Currency wert;
    const TDateTime jahrEnde = FBuchungsjahr->LBis_Datum();
    for (const TAnlage& a : FAnlagegueter) {
        if (a.code != code)
            continue;
        TAfaManager m;
        m.SetAnlagegut(a.rec.get());
        Currency summe;
        // The first category is the one the register prints.
        if (TAfaAnlagegutKategMgr* k = m.AnlagegutKategCount() > 0 ? m.AnlagegutKateg(0) : nullptr)
            for (int i = 0; i < k->AnlagegutBewegungCount(); ++i) {
                TAfaAnlagegutBewMgr* b = k->LAnlagegutBewegung(i);
                if (b->Buchungsjahr() && b->AnlagegutBewegung() && b->Buchungsjahr()->LBis_Datum() == jahrEnde)
                    summe += b->AnlagegutBewegung()->Betrag(abAnlagewert_Zugang)->LBetragInland();
            }
        addEinzelkonto(node, a.label, summe);
        wert += summe;
    }
    return wert;
}

// Sums the year's movements on the accounts whose second code is this one. Each movement is judged
// by the other side of its journal line, so depreciation and most credits do not count as
// additions.
Currency TLSEsaldenlisteMgr::investitionAusBewegungen(QDomElement* node, const QString& code)
{
    // 0 stands for an account that is not set; the comparisons below exclude it, so a missing
    // setting matches nothing.
    const int32_t afaKonto = MandantDivEinstellung ? MandantDivEinstellung->LDefaultAfaAbschreibungsKonto_ID() : 0;
    const int32_t afaKontoGWG = MandantDivEinstellung ? MandantDivEinstellung->LDefaultAfaAbschreibungsKontoGWG_ID() : 0;
    Currency wert;
    TBaseSachkonto s;
    s.GetPB()->SetStatusFilter({4, 9});
    s.SetKeyLSEMerkmalDavonCodeKtonr(code, QString());
    std::vector<std::pair<int32_t, QString>> konten;
    for (s.GetPB()->Get(9); s.GetPB()->status() == 0 && s.LLSEMerkmalDavonCode() == code; s.GetPB()->Next())
        konten.emplace_back(s.fID, kontoLabel(s));
    const QDate von = FBuchungsjahr->LVon_Datum().ToDate(), bis = FBuchungsjahr->LBis_Datum().ToDate();
    for (const auto& [sachID, label] : konten) {
        Currency summe;
        TKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyKtonr(label.section(u' ', 0, 0));
        k.GetPB()->Curr();
        if (k.GetPB()->status() == 0) {
            TKontoBewegung b;
            b.GetPB()->SetStatusFilter({4, 9});
            b.SetKeyKonto(k.fID, Bilanzlisten::Tdt(von), QString(), 0, 0);
            // The key starts at the first day of the year and the movements follow by date, so the
            // first one after the year's end can finish the loop.
            for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fKonto_ID == k.fID && b.LBelegdatum().ToDate() <= bis; b.GetPB()->Next()) {
                // The contra movements of the booking line decide whether it is an addition.
                bool zaehlt = true;
                TKontoBewegung g;
                g.GetPB()->SetStatusFilter({4, 9});
                g.SetKeyRJournal_Zeile(b.fJouZeile_ID);
                for (g.GetPB()->Get(9); g.GetPB()->status() == 0 && g.fJouZeile_ID == b.fJouZeile_ID; g.GetPB()->Next()) {
                    // Passes over the movement itself, movements on its own side and those on
                    // accounts other than general ledger accounts.
                    if (g.fID == b.fID || bool(g.fSollbuchung) == bool(b.fSollbuchung) || g.LKontoart_Nr() != kaSachkonto)
                        continue;
                    TBaseKonto gk;
                    gk.GetPB()->SetStatusFilter({4, 9});
                    gk.SetKeyKonto_ID(g.fKonto_ID);
                    gk.GetPB()->Curr();
                    TBaseSachkonto gs;
                    gs.GetPB()->SetStatusFilter({4, 9});
                    gs.SetKeyID(gk.fSachkonto_ID);
                    gs.GetPB()->Curr();
                    // A depreciation posting is no addition.
                    if (gs.GetPB()->status() == 0
                        && ((afaKonto != 0 && gs.fID == afaKonto) || (afaKontoGWG != 0 && gs.fID == afaKontoGWG)
                            || gs.fAfa_AbschrSachkto_ID != 0 || gs.fAfa_KalkAfaKto_ID != 0))
                        zaehlt = false;
                    // A credit with such a contra movement counts only if its booking text
                    // contains "SKONTO", in capitals or not: a cash discount belongs to the
                    // purchase, while other credits are left out. A journal line that cannot be
                    // read excludes the credit too.
                    if (!b.fSollbuchung) {
                        TBaseJournalZeile z;
                        z.GetPB()->SetStatusFilter({4, 9});
                        z.SetKeyID(b.fJouZeile_ID);
                        z.GetPB()->Curr();
                        if (z.GetPB()->status() != 0 || !z.LBuchungstext().toUpper().contains(QLatin1String("SKONTO")))
                            zaehlt = false;
                    }
                }
                if (zaehlt)
                    summe += GebuchterBetrag(b);
            }
        }
        addEinzelkonto(node, label, summe);
        wert += summe;
    }
    return wert;
}

// The sources are tried in order: a stored fixed value, the additions for investment codes,
// otherwise the accounts less the shares reassigned away plus those reassigned here. With
// checkOnly nothing goes into FSummen and an account with a balance throws; summenWert uses this
// to keep accounts off the sums.
Currency TLSEsaldenlisteMgr::positionsWert(QDomElement* node, bool checkOnly, const QString& code)
{
    Currency roh;
    const QString fix = merkmalBetrag(code);
    // fix has passed through FormatBetrag, so a fixed value counts with one decimal, 1234.56 as
    // 1234.6, and a stored 0 or 0.04 does not replace the computed amount. Under a fixed value no
    // accounts are listed.
    if (!fix.isEmpty() && fix != QLatin1String("0") && fix != QLatin1String("0.0")) {
        roh = Currency::FromString(fix);
    } else if (inListe(kInvestition, code)) {
        roh = investitionsWert(node, code);
    } else {
        // As the main code of an account, such a code would take the balance out of the totals,
        // because no formula contains it.
        if (istDavon(code)) {
            TBaseSachkonto s;
            s.GetPB()->SetStatusFilter({4, 9});
            s.SetKeyLSE_Merkmal(code, QString(), QString());
            s.GetPB()->Get(9);
            if (s.GetPB()->status() == 0 && s.LLSEMerkmalCode() == code)
                throw Exception(QStringLiteral("Das \"Davon\" Merkmal ") + code + QStringLiteral(" ist im Sachkonto ") + s.LKtonr()
                                + QStringLiteral(" als LSE Merkmal hinterlegt!"));
        }
        std::vector<std::pair<int32_t, QString>> konten;
        std::vector<QString> labels;
        {
            TBaseSachkonto s;
            s.GetPB()->SetStatusFilter({4, 9});
            if (istDavon(code)) {
                s.SetKeyLSEMerkmalDavonCodeKtonr(code, QString());
                for (s.GetPB()->Get(9); s.GetPB()->status() == 0 && s.LLSEMerkmalDavonCode() == code; s.GetPB()->Next()) {
                    konten.emplace_back(s.fID, s.LKtonr());
                    labels.push_back(kontoLabel(s));
                }
            } else {
                s.SetKeyLSE_Merkmal(code, QString(), QString());
                for (s.GetPB()->Get(9); s.GetPB()->status() == 0 && s.LLSEMerkmalCode() == code; s.GetPB()->Next()) {
                    konten.emplace_back(s.fID, s.LKtonr());
                    labels.push_back(kontoLabel(s));
                }
            }
        }
        for (size_t i = 0; i < konten.size(); ++i) {
            const Currency a = kontoSaldo(konten[i].first, konten[i].second);
            // Tests the full balance before reassignments, so an account fails even if all of it
            // is moved elsewhere. An account with a balance of 0 may carry the code of a sum.
            if (checkOnly && a != Currency())
                throw Exception(QStringLiteral("Summe ") + code + QStringLiteral(" darf keinem Sachkonto zugeordnet sein! (") + labels[i] + u')');
            // An account that comes to 0 after its reassignments is left out of the list.
            const Currency v = a - dynAnteilSachkonto(konten[i].first, konten[i].second);
            if (v != Currency()) {
                roh += v;
                addEinzelkonto(node, labels[i], v);
            }
        }
        // Gets an entry of its own, so that the entries also explain the part of the amount that
        // comes from other accounts.
        const Currency r = dynAnteilMerkmal(code);
        if (r != Currency()) {
            roh += r;
            addEinzelkonto(node, QStringLiteral("Umgliederung ") + code, r);
        }
    }
    // Stored before the sign is turned, because the formulas add ledger amounts: revenue of -1000
    // and material of 600 give -400, which SBETRE shows as 400.0.
    if (!checkOnly)
        FSummen.insert(code, roh);
    return inListe(kVorzeichen, code) ? -roh : roh;
}

// Both checks run before the calculation: no account with a balance may carry the code of the sum,
// and no value may be stored for it. Even a stored "0" is refused, as only an empty text passes.
Currency TLSEsaldenlisteMgr::summenWert(const QString& code, const QString& formel)
{
    positionsWert(nullptr, true, code);
    if (!MerkmalWert(code).isEmpty())
        throw Exception(QStringLiteral("Summe ") + code + QStringLiteral(" wird aus ") + formel
                        + QStringLiteral(" berechnet. Es darf kein fixer Wert vorgegeben werden!"));
    Currency summe;
    // All blanks are removed first, so one at the end of a formula does no harm. A summand missing
    // from FSummen points to a wrong order in kSummen or to a code without an element.
    for (const QString& t : QString(formel).remove(u' ').split(u'+', Qt::SkipEmptyParts)) {
        auto it = FSummen.find(t);
        if (it == FSummen.end())
            throw Exception(QStringLiteral("Summe ") + t + QStringLiteral(" fehlt!"));
        summe += it.value();
    }
    // Kept unturned like the leaf amounts, so that later formulas can build on this sum.
    FSummen.insert(code, summe);
    return inListe(kVorzeichen, code) ? -summe : summe;
}

// A sum gets "0.0" for now, since its element is placed before its summands are computed.
// QDomElement is a handle to a shared node, so the copy kept in summen lets Start set the final
// amount in the document itself.
void TLSEsaldenlisteMgr::schreibeKnoten(QDomDocument& doc, QDomElement& eltern, const TKnoten& k, QHash<QString, QDomElement>& summen)
{
    QDomElement e = doc.createElement(k.code);
    eltern.appendChild(e);
    if (k.art == u'S') {
        e.setAttribute(QStringLiteral("betrag"), QStringLiteral("0.0"));
        summen.insert(k.code, e);
    } else {
        const Currency v = positionsWert(k.art == u'E' ? &e : nullptr, false, k.code);
        e.setAttribute(QStringLiteral("betrag"), FormatBetrag(v));
    }
    for (const TKnoten& kind : k.kinder)
        schreibeKnoten(doc, e, kind, summen);
}

// Every code an account or a reassignment row names must be a position of the document: an
// unknown one would take amounts out of the books and put them nowhere.
void TLSEsaldenlisteMgr::pruefeCodes() const
{
    TBaseSachkonto s;
    s.GetPB()->SetStatusFilter({4, 9});
    // The code of a sum passes this check, and summenWert refuses it later if the account has a
    // balance. The comparison is exact, including upper and lower case.
    for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next()) {
        for (const QString& c : {s.LLSEMerkmalCode().trimmed(), s.LLSEMerkmalDavonCode().trimmed()})
            if (!c.isEmpty() && !IstPosition(c))
                throw Exception(QStringLiteral("Das LSE Merkmal ") + c + QStringLiteral(" im Sachkonto ") + s.LKtonr()
                                + QStringLiteral(" ist keine Position der Saldenliste!"));
    }
    TBaseLSEMerkmalDyn d;
    d.GetPB()->SetStatusFilter({4, 9});
    d.SetKeyMerkmal(FBuchungsjahr->fID, QString(), 0);
    for (d.GetPB()->Get(9); d.GetPB()->status() == 0 && d.fBuchungsjahr_ID == FBuchungsjahr->fID; d.GetPB()->Next()) {
        const QString c = d.LCode().trimmed();
        // Only single positions may receive reassignments: for a sum the result of
        // dynAnteilMerkmal is not used, so the amount would be lost. An unknown or empty code
        // yields a null QChar and is refused as well.
        if (positionen().value(c) != u'E' && positionen().value(c) != u'V')
            throw Exception(QStringLiteral("Das dynamische LSE Merkmal ") + c + QStringLiteral(" ist keine Einzelposition der Saldenliste!"));
    }
}

void TLSEsaldenlisteMgr::Start()
{
    if (!FBuchungsjahr)
        throw Exception(QStringLiteral("Kein Buchungsjahr angegeben!"));
    // Writes to the database: attribute rows missing up to this year are inserted first, so the
    // look-ups below find them.
    PreFillMerkmale(lseVJWennLeer);
    pruefeCodes();
    // Amounts left from an earlier run would hide a missing summand from summenWert.
    FSummen.clear();
    // The accounts the year's reassignment rows name, read once: the others need no look-up.
    FDynSachkonten.clear();
    {
        TBaseLSEMerkmalDyn d;
        d.GetPB()->SetStatusFilter({4, 9});
        d.SetKeyMerkmal(FBuchungsjahr->fID, QString(), 0);
        for (d.GetPB()->Get(9); d.GetPB()->status() == 0 && d.fBuchungsjahr_ID == FBuchungsjahr->fID; d.GetPB()->Next())
            FDynSachkonten.insert(d.fSachkonto_ID);
    }

    QDomDocument doc;
    doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    // The root alone is created in the namespace; the elements below it have none.
    QDomElement root = doc.createElementNS(FNamespace, QStringLiteral("p:saldenliste"));
    root.setAttribute(QStringLiteral("xmlns:xsi"), QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));
    root.setAttribute(QStringLiteral("xsi:schemaLocation"), FNamespace + QStringLiteral(" saldenliste.xsd"));
    doc.appendChild(root);
    const auto text = [&](QDomElement& eltern, const QString& name, const QString& wert) {
        QDomElement e = doc.createElement(name);
        e.appendChild(doc.createTextNode(wert));
        eltern.appendChild(e);
        return e;
    };

    QDomElement ident = doc.createElement(QStringLiteral("Identifikationsmerkmale"));
    root.appendChild(ident);
    for (const char* c : kIdentifikation) {
        const QString w = MerkmalWert(QString::fromLatin1(c));
        if (!w.isEmpty())
            text(ident, QString::fromLatin1(c), w);
    }
    QHash<QString, QDomElement> summen;
    for (const auto& [abschnitt, bilanz] : {std::pair {"GuV", false}, std::pair {"Bilanzmerkmale", true}}) {
        QDomElement a = doc.createElement(QString::fromLatin1(abschnitt));
        root.appendChild(a);
        for (const TKnoten& k : baum(bilanz))
            schreibeKnoten(doc, a, k, summen);
    }
    // Runs after both trees, because the formulas read amounts that only schreibeKnoten puts into
    // FSummen.
    for (const auto& [code, formel] : kSummen) {
        const QString c = QString::fromLatin1(code);
        const Currency v = summenWert(c, QString::fromLatin1(formel));
        summen[c].setAttribute(QStringLiteral("betrag"), FormatBetrag(v));
    }
    QDomElement zusatz = doc.createElement(QStringLiteral("Zusatzmerkmale"));
    root.appendChild(zusatz);
    text(zusatz, QStringLiteral("SBI"), QString::number(merkmalGanzzahl(QStringLiteral("SBI"))));
    for (const char* c : {"SBW", "USBI", "TEILZ", "VZE", "ARBSTD"})
        text(zusatz, QString::fromLatin1(c), QStringLiteral("0"));

    QDomElement arb = doc.createElement(QStringLiteral("Arbeitsstaettenmerkmale"));
    root.appendChild(arb);
    // Without an answer "N" is assumed, and "N" leaves out the workplaces. Otherwise ARBANZ gives
    // their number and each reads its own codes, ASADR_1 for the first and ASADR_2 for the second;
    // a count of 0 writes none.
    QString arbWert = MerkmalWert(QStringLiteral("ARB"));
    if (arbWert.isEmpty())
        arbWert = QStringLiteral("N");
    text(arb, QStringLiteral("ARB"), arbWert);
    if (arbWert != QLatin1String("N")) {
        const int n = merkmalGanzzahl(QStringLiteral("ARBANZ"));
        text(arb, QStringLiteral("ARBANZ"), QString::number(n));
        for (int i = 1; i <= n; ++i) {
            QDomElement s = doc.createElement(QStringLiteral("Arbeitsstaette"));
            arb.appendChild(s);
            const QString nr = u'_' + QString::number(i);
            for (const char* c : {"ASADR", "ASPLZ", "ASORT", "ASTAET"})
                text(s, QString::fromLatin1(c), MerkmalWert(QString::fromLatin1(c) + nr));
            text(s, QStringLiteral("ASBESCH"), QString::number(merkmalGanzzahl(QStringLiteral("ASBESCH") + nr)));
            for (const char* c : {"ASLOHN", "ASINV", "ASUMS"})
                text(s, QString::fromLatin1(c), merkmalBetrag(QString::fromLatin1(c) + nr));
        }
    }
    // Tested before the first file access, so a refusal leaves the existing document in place.
    if (MerkmalWert(QStringLiteral("HTBJLSE")).isEmpty())
        throw Exception(QStringLiteral("HTBJLSE darf nicht leer sein!"));

    // The new document is written first; only then the older one moves to "bak".
    const QFileInfo fi(FDateiname);
    QDir().mkpath(fi.absolutePath());
    const QString neu = FDateiname + QStringLiteral(".neu");
    {
        // The block closes the file before it is renamed, which Windows refuses for an open file.
        // If opening, writing or flushing fails, the older document has not been touched yet.
        QFile f(neu);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(doc.toByteArray(2)) < 0 || !f.flush())
            throw Exception(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(neu));
    }
    const QString bak = QDir(fi.absolutePath()).filePath(QStringLiteral("bak"));
    QDir().mkpath(bak);
    if (QFile::exists(FDateiname)) {
        const QString alt = QDir(bak).filePath(fi.fileName());
        // QFile::rename does not replace an existing target, so the previous backup has to go
        // first, and "bak" keeps one older version per file name. If the removal fails, the rename
        // fails as well and is reported.
        QFile::remove(alt);
        if (!QFile::rename(FDateiname, alt))
            throw Exception(QStringLiteral("Die Datei \"%1\" kann nicht nach \"%2\" verschoben werden.").arg(FDateiname, alt));
    }
    if (!QFile::rename(neu, FDateiname))
        throw Exception(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(FDateiname));
}

// ---------------------------------------------------------------- stored attribute values

QString TLSEsaldenlisteMgr::platzhalter(QString wert, const TBuchungsjahr& bj) const
{
    // For a year from July 2023 to June 2024, %JAHR% becomes 2024, %START% 072023 and %ENDE%
    // 062024: the year's name comes from its end.
    const QDate von = bj.LVon_Datum().ToDate(), bis = bj.LBis_Datum().ToDate();
    wert.replace(QStringLiteral("%JAHR%"), bis.toString(QStringLiteral("yyyy")));
    wert.replace(QStringLiteral("%START%"), von.toString(QStringLiteral("MMyyyy")));
    wert.replace(QStringLiteral("%ENDE%"), bis.toString(QStringLiteral("MMyyyy")));
    return wert;
}

// Fills the gap between the last year with a row for this code and the current year; existing rows
// are not changed. Going back from 2024 with a row in 2022, d stops at the end of 2022, and 2023
// and 2024 each get a row.
void TLSEsaldenlisteMgr::SetzeMerkmalVorgabe(const QString& code, const QString& vorgabe, TLSEausVorjahr modus)
{
    const TDateTime stichtag21 = TDateTime::EncodeDate(2021, 1, 1);
    const QDate ende = FBuchungsjahr->LBis_Datum().ToDate();
    QDate d = ende;
    QString gefunden;
    for (;;) {
        std::unique_ptr<TBuchungsjahr> bj = TBuchungsjahr::CreateByDate(Bilanzlisten::Tdt(d));
        // The search ends where no booking year is found or at a year that ended before 2021. That
        // year is left alone, and filling starts with the one after it.
        if (!bj || bj->LBis_Datum() < stichtag21)
            break;
        QString w;
        // A row with an empty text also ends the search, because it counts as found.
        if (LeseMerkmal(code, bj->fID, w)) {
            gefunden = w;
            break;
        }
        d = bj->LVon_Datum().ToDate().addDays(-1);
    }
    // d has not moved: the current year already has its row, or the search ended at once, so there
    // is nothing to insert.
    if (d == ende)
        return;
    // lseVJJa takes the earlier value even when it is empty, lseVJNein always the default, and the
    // remaining mode the default only when the earlier value is empty.
    const QString wert = modus == lseVJJa ? gefunden : modus == lseVJNein ? vorgabe : gefunden.isEmpty() ? vorgabe : gefunden;
    // Each year's row gets the placeholders of its own year: a later survey of an intermediate
    // year must not send the dates of this one.
    for (d = d.addDays(1);;) {
        // Goes forward year by year, each starting the day after the last one ended, and stops at
        // a gap or past the current year.
        std::unique_ptr<TBuchungsjahr> bj = TBuchungsjahr::CreateByDate(Bilanzlisten::Tdt(d));
        if (!bj || bj->LBis_Datum().ToDate() > ende)
            break;
        TBaseLSEMerkmal m;
        m.Init();
        m.fBuchungsjahr_ID = bj->fID;
        m.SCode(code);
        m.SWert(platzhalter(wert, *bj));
        m.GetPB()->Insert();
        d = bj->LBis_Datum().ToDate().addDays(1);
    }
}

// Collects the defaults from the company's master data and has SetzeMerkmalVorgabe insert what is
// missing. Without a company record or a tax office the values concerned are empty, but their rows
// are still inserted.
void TLSEsaldenlisteMgr::PreFillMerkmale(TLSEausVorjahr modus)
{
    TBaseFirma* f = firmenStamm;
    QString uid;
    if (f && f->fHausfinanzamt_ID) {
        TBaseHausfinanzamt h;
        h.GetPB()->SetStatusFilter({4, 9});
        h.SetKeyID(f->fHausfinanzamt_ID);
        h.GetPB()->Curr();
        if (h.GetPB()->status() == 0)
            uid = h.LUID_Nummer();
    }
    const QString strasse = f ? f->LStrasse() : QString(), plz = f ? f->LPlz() : QString(), ort = f ? f->LOrt() : QString();
    const QString benutzer = FibuInfo && FibuInfo->SBenutzer() ? FibuInfo->SBenutzer()->LAnmeldename() : QString();
    struct TVorgabe {
        const char* code;
        QString wert;
        bool nie;
    };
    // The flag nie marks values that must not come from an earlier year. Stored rows have their
    // placeholders already replaced, so a taken-over BZRBEG would carry the dates of the old year.
    const std::vector<TVorgabe> vorgaben {
        {"JAHR", QStringLiteral("LSE%JAHR%"), true},
        {"FBNR", f ? f->LFirmenbuchnummer() : QString(), false},
        {"UID", uid, false},
        {"F1", f ? f->LName_1() : QString(), false},
        {"ADRESSE", strasse, false},
        {"PLZ", plz, false},
        {"ORT", ort, false},
        {"WEBSABE", benutzer, false},
        {"WEBTEL", QString(), false},
        {"WEBMAIL", f ? f->LE_Mail() : QString(), false},
        {"DRITTM", QStringLiteral("N"), false},
        {"UEBUID", QString(), false},
        {"RID", QString(), false},
        {"UEBPERS", QString(), false},
        {"UEBTEL", QString(), false},
        {"UEBMAIL", QString(), false},
        {"BZRBEG", QStringLiteral("%START%"), true},
        {"BZRENDE", QStringLiteral("%ENDE%"), true},
        {"HTBJLSE", f ? f->LHTBJLSE() : QString(), false},
        {"SBI", QString(), false},
        {"SBW", QString(), false},
        {"USBI", QString(), false},
        {"TEILZ", QString(), false},
        {"VZE", QString(), false},
        {"ARBSTD", QString(), false},
        {"ARB", QStringLiteral("N"), false},
        {"ARBANZ", QStringLiteral("1"), false},
        {"ASADR_1", strasse, false},
        {"ASPLZ_1", plz, false},
        {"ASORT_1", ort, false},
        {"ASTAET_1", QString(), false},
        {"ASBESCH_1", QString(), false},
        {"ASLOHN_1", QString(), false},
        {"ASINV_1", QString(), false},
        {"ASUMS_1", QString(), false},
    };
    // One transaction spans all codes, so the rows are filled in together.
    RunInTransaction([&] {
        for (const TVorgabe& v : vorgaben)
            SetzeMerkmalVorgabe(QString::fromLatin1(v.code), v.wert, v.nie ? lseVJNein : modus);
    });
}

// Searches again from the start of the year after every removal instead of stepping on from a
// record that is gone. The loop ends when the first row found belongs to another year or there is
// none.
void TLSEsaldenlisteMgr::PreDeleteMerkmale()
{
    RunInTransaction([&] {
        TBaseLSEMerkmal m;
        m.GetPB()->SetStatusFilter({4, 9});
        for (;;) {
            m.SetKeyMerkmal(FBuchungsjahr->fID, QString());
            m.GetPB()->Get(9);
            if (m.GetPB()->status() != 0 || m.fBuchungsjahr_ID != FBuchungsjahr->fID)
                break;
            m.GetPB()->Remove();
        }
    });
}

// Works like PreDeleteMerkmale, but on the reassignment rows.
void TLSEsaldenlisteMgr::PreDeleteDynMerkmale()
{
    RunInTransaction([&] {
        TBaseLSEMerkmalDyn d;
        d.GetPB()->SetStatusFilter({4, 9});
        for (;;) {
            d.SetKeyMerkmal(FBuchungsjahr->fID, QString(), 0);
            d.GetPB()->Get(9);
            if (d.GetPB()->status() != 0 || d.fBuchungsjahr_ID != FBuchungsjahr->fID)
                break;
            d.GetPB()->Remove();
        }
    });
}

// Copies the reassignment rows of the year that ends the day before this one starts; without such
// a year nothing happens.
void TLSEsaldenlisteMgr::PreFillDynMerkmale()
{
    std::unique_ptr<TBuchungsjahr> vj = TBuchungsjahr::CreateByDate(Bilanzlisten::Tdt(FBuchungsjahr->LVon_Datum().ToDate().addDays(-1)));
    if (!vj)
        return;
    struct TZeile {
        QString code;
        Currency wert;
        bool prozent;
        int32_t sachkonto, kostenart;
        // Compares all five fields, so a row whose amount was changed this year no longer equals
        // last year's, and the old one is added beside it.
        bool operator==(const TZeile&) const = default;
    };
    const auto lesen = [](int32_t bj) {
        std::vector<TZeile> z;
        TBaseLSEMerkmalDyn d;
        d.GetPB()->SetStatusFilter({4, 9});
        d.SetKeyMerkmal(bj, QString(), 0);
        for (d.GetPB()->Get(9); d.GetPB()->status() == 0 && d.fBuchungsjahr_ID == bj; d.GetPB()->Next())
            z.push_back({d.LCode(), Currency(d.fWert), bool(d.fIstProzentwert), d.fSachkonto_ID, d.fKostenart_ID});
        return z;
    };
    // Both years are read completely before the first insert, so the new rows cannot turn up in
    // the reading loop.
    std::vector<TZeile> vorhanden = lesen(FBuchungsjahr->fID);
    const std::vector<TZeile> vorjahr = lesen(vj->fID);
    RunInTransaction([&] {
        for (const TZeile& z : vorjahr) {
            auto it = std::find(vorhanden.begin(), vorhanden.end(), z);
            if (it != vorhanden.end()) {
                // Each existing row cancels just one row of last year. If last year has two equal
                // rows and this year one, one is inserted; a second run then finds both and adds
                // nothing.
                vorhanden.erase(it);
                continue;
            }
            TBaseLSEMerkmalDyn d;
            d.Init();
            d.fBuchungsjahr_ID = FBuchungsjahr->fID;
            d.SCode(z.code);
            d.fWert = z.wert;
            d.fIstProzentwert = z.prozent;
            d.fSachkonto_ID = z.sachkonto;
            d.fKostenart_ID = z.kostenart;
            d.GetPB()->Insert();
        }
    });
}
