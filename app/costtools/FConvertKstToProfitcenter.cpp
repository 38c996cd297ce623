/*
 * Splits the code of each unmarked cost centre into a prefix, which becomes a profit centre, and a
 * rest, which becomes the code of a new cost centre. Start checks the codes, takes a list of the
 * old cost centres, builds a map from old id to new ids and then runs table after table through
 * that map, ending with the removal of the old records. The order matters: the codes must be
 * marked before the rests are assigned, and references and budgets must be moved before anything
 * is deleted. The dialog below collects the prefix length, runs the same check before its question
 * and starts the conversion, and the last two functions add and remove its menu command.
 */
#include "app/costtools/FConvertKstToProfitcenter.h"
#include "app/costtools/KoreFelder.h"

#include "app/kore/KoreBuchung.h"
#include "app/kore/KoreSaldo.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/services/QxrLib.h"

#include "datamodel/records/DMandantKlAnlage.h"
#include "datamodel/records/DMandantKlArtikel.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlDiverse.h"
#include "datamodel/records/DMandantKlEAGliederung.h"
#include "datamodel/records/DMandantKlEAOP.h"
#include "datamodel/records/DMandantKlErwGliederung.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/DMandantKlKoreFormel.h"
#include "datamodel/records/DMandantKlKoreMonat.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlWaelzen.h"
#include "datamodel/records/DMandantKlZahlungseingang.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/forms/WaitProxy.h"
#include "base/values/Validators.h"

#include <QtCore/QHash>
#include <QtGui/QIntValidator>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>
#include <vector>

namespace {

// Upper end of the wait window's progress; it has to match the highest step number passed to
// WaitInfo in Start.
constexpr int kSchritte = 12;

// Step 2 of Start writes "@" in front of an id, so a cost centre carrying such a code is not
// picked up as one to convert. Codes starting with "|" are left alone in the same way.
bool markiert(const QString& code) { return code.startsWith(u'@') || code.startsWith(u'|'); }

// A copy of what the conversion needs from an old cost centre. Start overwrites the stored code
// early on, so later steps can take prefix and rest only from here.
struct TAltStelle {
    int32_t id = 0;
    QString code, bezeichnung;
};

// The cost centres to convert, in id order: all but those already carrying a mark.
std::vector<TAltStelle> alteStellen()
{
    std::vector<TAltStelle> r;
    TBaseKostenstelle k;
    k.GetPB()->SetStatusFilter({4, 9});
    for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next()) {
        const QString c = k.LCode().trimmed();
        if (!markiert(c))
            r.push_back({int32_t(k.fID), c, k.LBezeichnung().trimmed()});
    }
    // The order decides which old cost centre serves as the model when several share a rest: the
    // one with the lowest id.
    std::sort(r.begin(), r.end(), [](const TAltStelle& a, const TAltStelle& b) { return a.id < b.id; });
    return r;
}

// Every record of a table read again by id and handed to f, which answers whether it changed it.
template <class R, class F>
void jederSatz(const QString& was, F f)
{
    // The ids are collected completely before the first change. f may insert into the same table,
    // as the budget step does, and an update may move a record within the key being read; neither
    // can disturb the walk or bring a new record into it.
    std::vector<int32_t> ids;
    {
        R r;
        r.GetPB()->SetStatusFilter({4, 9});
        for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
            ids.push_back(r.fID);
    }
    for (int32_t id : ids) {
        R r;
        // A record that can no longer be read, or that f leaves unchanged, is not written. When f
        // returns false, changes it made to the record are therefore lost.
        if (!Kore::LiesID(r, id) || !f(r))
            continue;
        r.GetPB()->Update();
        Kore::Geschrieben(r, was);
    }
}

// Returns the id of the record with exactly this code, or 0 if there is none. Callers take 0 as
// the sign to create the record.
template <class R>
int32_t idVonCode(const QString& code)
{
    R r;
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyCode(code);
    r.GetPB()->Curr();
    // A successful read alone is not enough; the code found is compared as well, so that a
    // neighbouring record is never taken for the one sought.
    return r.GetPB()->status() == 0 && r.LCode().trimmed() == code ? int32_t(r.fID) : 0;
}

// Where an old cost centre goes: its profit centre and the cost centre of its rest.
struct TZiel {
    // Both ids are those of records that exist by the time the entry is made, since steps 1 and 3
    // create them first.
    int32_t profit = 0, kst = 0;
};

} // namespace

// Throws at the first violation and changes nothing, so it can be called before the question and
// again at the start of the conversion.
void TConvertKstToProfitcenterMgr::Pruefen() const
{
    if (FAnzahlStellen <= 0)
        throw EValidationViolation(QStringLiteral("Anzahl Stellen muss größer Null sein!"));
    // The code must be longer than the prefix, or no rest would remain for the new cost centre.
    // With 2 digits "101" passes and gives "10" and "1", while "10" is refused.
    for (const TAltStelle& s : alteStellen())
        if (s.code.size() <= FAnzahlStellen)
            throw EValidationViolation(QStringLiteral("Kst-Code zu kurz bei: ") + s.code + u' ' + s.bezeichnung);
}

void TConvertKstToProfitcenterMgr::Start()
{
    // Repeated here although the dialog has already checked, so that the conversion does not
    // depend on its caller. It runs before the wait window is set up and before the first write.
    Pruefen();
    const int n = FAnzahlStellen;
    WaitInit(0, kSchritte, QString());
    Kore::InTransaktion([&] {
        // Read once, before any code is marked. A second call after step 2 would leave out the old
        // cost centres, because they then carry the mark.
        const std::vector<TAltStelle> alte = alteStellen();
        // 1. A profit centre for every prefix (an existing one is used).
        WaitInfo(1, QStringLiteral("1"));
        // Maps prefix to profit centre id, so that each prefix is looked up or created once. With
        // 2 digits "10100", "10200" and "20100" give the two entries "10" and "20".
        QHash<QString, int32_t> profit;
        for (const TAltStelle& s : alte) {
            const QString pc = s.code.left(n);
            if (profit.contains(pc))
                continue;
            int32_t id = idVonCode<TBaseProfitcenter>(pc);
            if (id == 0) {
                TBaseProfitcenter p;
                p.Init();
                p.SCode(pc);
                p.GetPB()->Insert();
                Kore::Geschrieben(p, QStringLiteral("Profitcenter"));
                id = p.fID;
            }
            profit.insert(pc, id);
        }
        // 2. The old cost centres marked, so that their rests are free as codes. The mark holds
        // the id: "@" and a full-length code would not fit the code field.
        QHash<int32_t, TZiel> ziel;
        // All old codes are marked before step 3 creates the first new one. With 2 digits "10100"
        // needs the code "100"; if an old cost centre "100" still held it, the lookup in step 3
        // would choose that one as target, and step 11 would then delete it.
        for (const TAltStelle& s : alte) {
            WaitInfo(2, QStringLiteral("2 ") + s.code);
            TBaseKostenstelle k;
            if (!Kore::LiesID(k, s.id))
                continue;
            // The cost centre with id 57 becomes "@57". Its id stays the same, so references to it
            // still hold until the later steps move them.
            k.SCode(u'@' + QString::number(s.id));
            k.GetPB()->Update();
            Kore::Geschrieben(k, QStringLiteral("Kostenstelle"));
        }
        // 3. One cost centre per rest, a copy of the first old one; the structure entries of
        // every old cost centre move to it.
        WaitInfo(3, QStringLiteral("3"));
        for (const TAltStelle& s : alte) {
            const QString rest = s.code.mid(n);
            // Finds the cost centre an earlier pass has made for the same rest. "10100" and
            // "20100" both lead to "100": the first creates it, the second uses it and differs
            // only in its profit centre.
            int32_t neu = idVonCode<TBaseKostenstelle>(rest);
            if (neu == 0) {
                TBaseKostenstelle alt;
                Kore::LiesID(alt, s.id);
                TBaseKostenstelle k;
                k.Init();
                // Copies all row fields, including the id and the marked code. Both must therefore
                // be replaced before the insert; the new id is read from the record afterwards.
                static_cast<TBaseKostenstelleRow&>(k) = static_cast<const TBaseKostenstelleRow&>(alt);
                k.fID = 0;
                k.SCode(rest);
                k.GetPB()->Insert();
                Kore::Geschrieben(k, QStringLiteral("Kostenstelle"));
                neu = k.fID;
            }
            ziel.insert(s.id, {profit.value(s.code.left(n)), neu});
        }
        // One buffer for each kind of record, refilled by every call of the lambda below it. A
        // returned pointer is good only until the next call of the same lambda; the profit centre
        // has its own buffer, so one of each can be in use together.
        TBaseKostenstelle kst;
        auto stelleVon = [&](int32_t id) -> TBaseKostenstelle* { return Kore::LiesID(kst, id) ? &kst : nullptr; };
        TBaseProfitcenter pc;
        auto profitVon = [&](int32_t id) -> TBaseProfitcenter* { return Kore::LiesID(pc, id) ? &pc : nullptr; };
        jederSatz<TBaseKstGliederung>(QStringLiteral("Kst-Gliederung"), [&](TBaseKstGliederung& g) {
            if (!ziel.contains(g.fKostenstelle_ID))
                return false;
            const int32_t neu = ziel[g.fKostenstelle_ID].kst;
            // A cost centre stands once in a structure: where an old one with the same rest
            // already brought the new one there, this entry goes with its old cost centre.
            TBaseKstGliederung da;
            // Looks for an entry of the new cost centre under the same structure node. The ids are
            // compared again after the read, so only a true match counts as a duplicate.
            da.GetPB()->SetStatusFilter({4, 9});
            da.SetKeyKostenstelleIDGliederschlSubRoot(neu, g.fGliederschl_SubRoot);
            da.GetPB()->Get(5);
            if (da.GetPB()->status() == 0 && da.fKostenstelle_ID == neu && da.fGliederschl_SubRoot == g.fGliederschl_SubRoot)
                return false;
            g.fKostenstelle_ID = neu;
            // The entry holds the code beside the id, so both have to change together.
            if (TBaseKostenstelle* k = stelleVon(g.fKostenstelle_ID))
                g.SKostenstelle_Code(k->LCode());
            return true;
        });
        // 4. Movements: profit centre and cost centre, also as sender of an allocation. The
        // month balances are recomputed from them at the end.
        int zaehler = 0;
        jederSatz<TKoreBewegung>(QStringLiteral("Kore-Bewegung"), [&](TKoreBewegung& b) {
            if (++zaehler % 100 == 0)
                WaitInfo(4, QStringLiteral("4 %1").arg(zaehler));
            // Set before jederSatz writes the movement, because the balances are not to be carried
            // along one by one here.
            b.doNotChangeSaldo = true;
            bool geaendert = false;
            // The movement's own cost centre and the sender of an allocation are looked up
            // separately. Either one or both may be old, and each gets the profit centre belonging
            // to its own prefix.
            if (ziel.contains(b.fKostenstelle_ID)) {
                const TZiel z = ziel[b.fKostenstelle_ID];
                b.SProfitcenter(profitVon(z.profit));
                // Zero means that no profit centre is entered here, and it stays that way.
                if (b.fWaelzenVonProfit_ID != 0)
                    b.fWaelzenVonProfit_ID = z.profit;
                b.SKostenstelle(stelleVon(z.kst));
                geaendert = true;
            }
            if (ziel.contains(b.fUmlageVonKst_ID)) {
                const TZiel z = ziel[b.fUmlageVonKst_ID];
                b.fUmlageVonProfit_ID = z.profit;
                b.fUmlageVonKst_ID = z.kst;
                geaendert = true;
            }
            return geaendert;
        });
        // 5.-8. Every record naming an old cost centre names the new one with its profit centre.
        auto umstellen = [&](int32_t& kstID, int32_t* profitID) {
            // Changes the ids in place and reports whether the record has to be written. An id
            // outside the map, 0 included, leaves both fields untouched. If 57 maps to profit
            // centre 3 and cost centre 91, the record gets 91 and 3; records without a profit
            // centre field pass nullptr and get only 91.
            if (!ziel.contains(kstID))
                return false;
            const TZiel z = ziel[kstID];
            kstID = z.kst;
            if (profitID)
                *profitID = z.profit;
            return true;
        };
        WaitInfo(5, QStringLiteral("5"));
        jederSatz<TBaseSachkontoKst>(QStringLiteral("Sachkonto-Kst"),
                                     [&](TBaseSachkontoKst& r) { return umstellen(r.fKostenstelle_ID, &r.fProfitcenter_ID); });
        WaitInfo(6, QStringLiteral("6"));
        jederSatz<TBaseAnlagegutKst>(QStringLiteral("Anlagegut-Kst"),
                                     [&](TBaseAnlagegutKst& r) { return umstellen(r.fKostenstelle_ID, &r.fProfitcenter_ID); });
        jederSatz<TBaseAnlagegut>(QStringLiteral("Anlagegut"), [&](TBaseAnlagegut& r) { return umstellen(r.fKostenstelle_ID, nullptr); });
        // A document type's default would be emptied silently by the removal of the old one.
        jederSatz<TBaseBelegart>(QStringLiteral("Belegart"),
                                 [&](TBaseBelegart& r) { return umstellen(r.fBIL_Kostenstelle_ID, &r.fBIL_Profitcenter_ID); });
        WaitInfo(7, QStringLiteral("7"));
        jederSatz<TWaelzenUmlegenVon>(QStringLiteral("Umlegen/Wälzen"), [&](TWaelzenUmlegenVon& r) {
            // Works on a copy of the id, because the cost centre itself is set through
            // SKostenstelle with the whole record, while the profit centre id is written directly.
            int32_t id = r.fKostenstelle_ID;
            if (!umstellen(id, &r.fProfitcenter_ID))
                return false;
            r.SKostenstelle(stelleVon(id));
            return true;
        });
        WaitInfo(8, QStringLiteral("8"));
        jederSatz<TBaseWaelzenUmlegenNach>(QStringLiteral("Umlegen/Wälzen-Ziel"),
                                           [&](TBaseWaelzenUmlegenNach& r) { return umstellen(r.fKostenstelle_ID, &r.fProfitcenter_ID); });
        // A structure line stands for the cost centre alone.
        jederSatz<TBaseEAGliederung>(QStringLiteral("Gliederung"), [&](TBaseEAGliederung& r) { return umstellen(r.fKostenstelle_ID, nullptr); });
        // Formulas name a cost centre and the one they rebook from.
        jederSatz<TBaseKoreFormel>(QStringLiteral("Kore-Formel"), [&](TBaseKoreFormel& r) {
            // Both calls stand in statements of their own. Joined directly with || the second
            // would be skipped whenever the first succeeds, and the cost centre rebooked from
            // would stay the old one.
            const bool a = umstellen(r.fKostenstelle_ID, &r.fProfitcenter_ID);
            const bool b = umstellen(r.fUmbKostenstelle_ID, nullptr);
            return a || b;
        });
        // The other records that name a cost centre would keep the old ones from being removed:
        // they follow it like the assignments, with the profit centre where they carry one.
        jederSatz<TBaseArtikel>(QStringLiteral("Artikel"), [&](TBaseArtikel& r) { return umstellen(r.fKostenstelle_ID, &r.fProfitcenter_ID); });
        jederSatz<TBaseEAOPHeader>(QStringLiteral("EA-OP"),
                                   [&](TBaseEAOPHeader& r) { return umstellen(r.fKostenstelle_ID, &r.fProfitcenter_ID); });
        jederSatz<TBaseEAOPBewegung>(QStringLiteral("EA-OP-Bewegung"),
                                     [&](TBaseEAOPBewegung& r) { return umstellen(r.fKostenstelle_ID, &r.fProfitcenter_ID); });
        jederSatz<TBaseOPBewegung>(QStringLiteral("OP-Bewegung"),
                                   [&](TBaseOPBewegung& r) { return umstellen(r.fSkKostenstelle_ID, &r.fSkProfitcenter_ID); });
        jederSatz<TBaseZahlungseingangOP>(QStringLiteral("Zahlungseingang"), [&](TBaseZahlungseingangOP& r) {
            // Evaluated separately for the same reason as in the formulas; the profit centre
            // follows the record's own cost centre, not the allocation target.
            const bool a = umstellen(r.fKostenstelle_ID, &r.fProfitcenter_ID);
            const bool b = umstellen(r.fUmlageNachKst_ID, nullptr);
            return a || b;
        });
        jederSatz<TBaseErwGliederung>(QStringLiteral("Erw. Gliederung"),
                                      [&](TBaseErwGliederung& r) { return umstellen(r.fKostenstelle_ID, &r.fProfitcenter_ID); });
        // 9. Budgets go to the row of the new cost centre and the profit centre, added up.
        zaehler = 0;
        std::vector<int32_t> alteZeilen;
        jederSatz<TBaseKoreSaldoMonat>(QStringLiteral("Kore-Saldo"), [&](TBaseKoreSaldoMonat& r) {
            if (++zaehler % 100 == 0)
                WaitInfo(9, QStringLiteral("9 %1").arg(zaehler));
            if (!ziel.contains(r.fKst_ID))
                return false;
            // Remembered for step 11. The row cannot be deleted here, since jederSatz still writes
            // it after this function returns true.
            alteZeilen.push_back(r.fID);
            const TZiel z = ziel[r.fKst_ID];
            TBaseKoreSaldoMonat n;
            n.GetPB()->SetStatusFilter({4, 9});
            n.SetKeyKst_Koart(z.kst, r.fKoart_ID, r.fJahr, r.fMonat, z.profit);
            n.GetPB()->Get(5);
            // The whole key must agree before budgets are added to a row; otherwise a new one is
            // created.
            const bool da = n.GetPB()->status() == 0 && n.fKst_ID == z.kst && n.fKoart_ID == r.fKoart_ID && n.fJahr == r.fJahr
                && n.fMonat == r.fMonat && n.fProfitcenter_ID == z.profit;
            if (!da) {
                n.Init();
                n.fKst_ID = z.kst;
                n.fProfitcenter_ID = z.profit;
                n.fKtr_ID = r.fKtr_ID;
                n.fKoart_ID = r.fKoart_ID;
                n.fJahr = r.fJahr;
                n.fMonat = r.fMonat;
            }
            // Rows of one old cost centre that differed only in their former profit centre now
            // meet in one row. With budgets of 100 and 50 the first inserts a row with 100, the
            // second finds it and updates it to 150.
            n.fBudget_1 = Currency(n.fBudget_1) + Currency(r.fBudget_1);
            n.fBudget_2 = Currency(n.fBudget_2) + Currency(r.fBudget_2);
            n.fBudget_W_1 = Currency(n.fBudget_W_1) + Currency(r.fBudget_W_1);
            n.fBudget_W_2 = Currency(n.fBudget_W_2) + Currency(r.fBudget_W_2);
            if (da)
                n.GetPB()->Update();
            else
                n.GetPB()->Insert();
            Kore::Geschrieben(n, QStringLiteral("Kore-Saldo"));
            // The amounts now stand in the new row; left here as well, they would count twice
            // until the old row is removed.
            r.fBudget_1 = r.fBudget_2 = r.fBudget_W_1 = r.fBudget_W_2 = Currency();
            return true;
        });
        // 10. The month balances of every fiscal year from the movements.
        WaitInfo(10, QStringLiteral("10"));
        {
            std::vector<std::pair<QDate, QDate>> jahre;
            TBaseBuchungsjahr bj;
            bj.GetPB()->SetStatusFilter({4, 9});
            for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next())
                jahre.emplace_back(bj.LVon_Datum().ToDate(), bj.LBis_Datum().ToDate());
            // Starts on the first of the month, so that a fiscal year beginning in mid-month
            // includes that month and addMonths stays on the first. A year from 15 July to 30 June
            // gives twelve calls, July to June.
            for (const auto& [von, bis] : jahre)
                for (QDate m(von.year(), von.month(), 1); m <= bis; m = m.addMonths(1))
                    Kore::KoreSaldoNeurechnenM(m.year(), m.month());
        }
        // 11. The old cost centres go, their month rows (empty now) first.
        WaitInfo(11, QStringLiteral("11"));
        // Uses the ids gathered in step 9, as the rows still name the old cost centres. A row that
        // can no longer be read is passed over.
        for (int32_t id : alteZeilen) {
            TBaseKoreSaldoMonat r;
            if (Kore::LiesID(r, id)) {
                r.GetPB()->Remove();
                Kore::Geschrieben(r, QStringLiteral("Kore-Saldo"));
            }
        }
        // Goes by id, because the stored codes are now the marks; the original code from the list
        // appears only in the text handed to Geschrieben.
        for (const TAltStelle& s : alte) {
            TBaseKostenstelle k;
            if (Kore::LiesID(k, s.id)) {
                k.GetPB()->Remove();
                Kore::Geschrieben(k, QStringLiteral("Kostenstelle ") + s.code);
            }
        }
        WaitInfo(12, QStringLiteral("12"));
    });
}

// ================================================================ dialog

TfmConvertKstToProfitcenter::TfmConvertKstToProfitcenter(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmConvertKstToProfitcenter"));
    SetCaption(QStringLiteral("KstCode -> Profitcenter"));
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    v->addLayout(f);
    edAnzahlStellen = CostTools::feld(this, f, "edAnzahlStellen", QStringLiteral("Anzahl Stellen:"), 2);
    // Admits 0 as well; that value is refused later by Pruefen with its own message.
    edAnzahlStellen->setValidator(new QIntValidator(0, 99, edAnzahlStellen));
    edAnzahlStellen->setText(QStringLiteral("2"));
    auto* h = new QHBoxLayout;
    v->addLayout(h);
    h->addStretch();
    nbOk = CostTools::knopf(this, h, "nbOk", QStringLiteral("&OK"));
    nbOk->setDefault(true);
    nbCancel = CostTools::knopf(this, h, "nbCancel", QStringLiteral("Abbrechen"));
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { nbOkClick(); });
    connect(nbCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

// The dialog closes with mrOk only after a completed conversion. A failed check, a "No" or an
// exception leaves it open for another try.
void TfmConvertKstToProfitcenter::nbOkClick()
{
    // An empty field gives 0 and so fails the check that follows.
    FMgr.SetAnzahlStellen(edAnzahlStellen->text().toInt());
    // Every code is checked before the question; the conversion cannot be taken back.
    FMgr.Pruefen();
    // Without a loaded company record the question shows an empty name.
    const QString mandant = firmenStamm ? firmenStamm->LName_1().trimmed() : QString();
    if (!QxrLib::FrageJaNeinVorgabeNein(
            QStringLiteral("Sollen die Kostenstellen des Mandanten \"%1\" in Profitcenter (die ersten %2 Stellen) und Kostenstellen umgewandelt werden?")
                .arg(mandant)
                .arg(FMgr.AnzahlStellen())))
        return;
    WaitStart();
    try {
        FMgr.Start();
    } catch (...) {
        // The wait window has to be closed on the error path too, before the exception travels on
        // to the caller.
        WaitStop();
        throw;
    }
    WaitStop();
    SetModalResult(mrOk);
}

namespace CostTools {

void ProfitcenterUmwandlungInstallieren()
{
    // Registered under the same key that ProfitcenterUmwandlungEntfernen removes; the two must be
    // changed together.
    FMainFibuModulBefehle().insert(QStringLiteral("miKstProfitcenter"), [](TfmMainFibu*) {
        // The pointer owns the dialog and destroys it once ShowModal has returned, so each call
        // starts with a fresh form and the preset of 2 digits.
        std::unique_ptr<TfmConvertKstToProfitcenter> d(TFormBase::CreateForm<TfmConvertKstToProfitcenter>());
        d->SetTopLeftCenteredToMainForm();
        d->ShowModal();
    });
}

void ProfitcenterUmwandlungEntfernen() { FMainFibuModulBefehle().remove(QStringLiteral("miKstProfitcenter")); }

} // namespace CostTools
