/*
 * Compares an account's open items with its balance over a period, and its movements with the
 * open-item movements linked to them. DifferenzAm yields the difference for one day;
 * Tagesdifferenzen calls it backwards from the end in ten-day steps and searches single days only
 * where the value changed. Bewegungsvergleich reads the tables itself and returns movement ids.
 * The dialog passes both the typed account and the dates of AktBuchungsJahr, prints the lines and
 * hands the ids to the journal search.
 */
#include "app/yearendtools/OPDiffTage.h"

#include "app/booking/FJournalSucheD.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/forms/FBase.h"
#include "base/forms/WaitProxy.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/services/SharedMandantKl.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QScopeGuard>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <memory>

namespace OPDiffTage {

namespace {

// Positions k on the account with the trimmed number. A blank number counts as not found, whatever
// status the read leaves.
bool lesen(TKonto& k, const QString& ktonr)
{
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKtonr(ktonr.trimmed());
    k.GetPB()->Curr();
    return !ktonr.trimmed().isEmpty() && k.GetPB()->status() == 0;
}

QString zeile(TDateTime d, const std::pair<Currency, Currency>& w)
{
    return d.ToDate().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(": ") + BetragString(w.first) + QStringLiteral(" - ")
           + BetragString(w.second);
}

class TfmSucheOPDiffTageD : public TFormBase {
public:
    explicit TfmSucheOPDiffTageD(QWidget* owner) : TFormBase(owner)
    {
        setObjectName(QStringLiteral("fmSucheOPDiffTageD"));
        setWindowTitle(QStringLiteral("SucheOPDiffTage"));
        auto* v = new QVBoxLayout(this);
        auto* oben = new QHBoxLayout;
        auto* lb = new QLabel(QStringLiteral("Konto:"), this);
        lb->setObjectName(QStringLiteral("lbKOnto"));
        edKonto = new TMkEdit(this);
        edKonto->setObjectName(QStringLiteral("edKonto"));
        lb->setBuddy(edKonto);
        lbCount = new QLabel(QStringLiteral("12345"), this);
        lbCount->setObjectName(QStringLiteral("lbCount"));
        oben->addWidget(lb);
        oben->addWidget(edKonto);
        oben->addWidget(lbCount);
        v->addLayout(oben);
        edResult = new QPlainTextEdit(QStringLiteral("edResult"), this);
        edResult->setObjectName(QStringLiteral("edResult"));
        v->addWidget(edResult, 1);
        auto* k = new QHBoxLayout;
        nbStart = new QPushButton(QStringLiteral("Start"), this);
        nbStart->setObjectName(QStringLiteral("nbStart"));
        nbKurs = new QPushButton(QStringLiteral("EURDiff * -1"), this);
        nbKurs->setObjectName(QStringLiteral("nbKurs"));
        nbStartSachonto = new QPushButton(QStringLiteral("Start Sachk."), this);
        nbStartSachonto->setObjectName(QStringLiteral("nbStartSachonto"));
        for (QPushButton* b : {nbStart, nbKurs, nbStartSachonto})
            k->addWidget(b);
        v->addLayout(k);
        resize(520, 420);
        for (QPushButton* b : {nbStart, nbKurs})
            ConnectGuarded(b, &QPushButton::clicked, [this] { scan(); });
        ConnectGuarded(nbStartSachonto, &QPushButton::clicked, [this] { vergleich(); });
    }

    TMkEdit* edKonto = nullptr;
    QPlainTextEdit* edResult = nullptr;
    QLabel* lbCount = nullptr;
    QPushButton* nbStart = nullptr;
    QPushButton* nbKurs = nullptr;
    QPushButton* nbStartSachonto = nullptr;

protected:
    void FormClose(TCloseAction& action) override { action = caFree; }

private:
    void knoepfe(bool an)
    {
        nbStart->setEnabled(an);
        nbKurs->setEnabled(an);
    }
    void scan()
    {
        if (!AktBuchungsJahr)
            return;
        knoepfe(false);
        // The guard switches the buttons on again at every exit, also when the scan throws.
        const auto wieder = qScopeGuard([this] { knoepfe(true); });
        const QStringList z = Tagesdifferenzen(edKonto->text(), AktBuchungsJahr->LVon_Datum(), AktBuchungsJahr->LBis_Datum(), [this](TDateTime d) {
            lbCount->setText(d.ToDate().toString(QStringLiteral("dd.MM.yyyy")));
            // The scan blocks the event loop, so without this call the date in lbCount would not
            // repaint until the end.
            QCoreApplication::processEvents();
        });
        for (const QString& l : z)
            edResult->appendPlainText(l);
    }
    void vergleich()
    {
        if (!AktBuchungsJahr)
            return;
        knoepfe(false);
        const auto wieder = qScopeGuard([this] { knoepfe(true); });
        edResult->appendPlainText(edKonto->text().trimmed());
        QStringList ohne;
        std::vector<int32_t> liste;
        {
            WaitStart();
            // The inner block ends the wait display before the journal search opens below; the
            // guard also ends it when the comparison throws.
            const auto ende = qScopeGuard([] { WaitStop(); });
            WaitEnableAbort();
            liste = Bewegungsvergleich(edKonto->text(), AktBuchungsJahr->LVon_Datum(), AktBuchungsJahr->LBis_Datum(), ohne);
        }
        for (const QString& l : ohne)
            edResult->appendPlainText(l);
        TfmJournalSucheD::ShowSingleKBList(liste);
    }
};

} // namespace

// Sums the open amounts of the account's items and subtracts opening balance plus debit minus
// credit: open items of 500 against a customer balance of 480 give 20. Without LmitOP the balance
// stays zero and the result is the plain open total.
std::optional<std::pair<Currency, Currency>> DifferenzAm(const QString& ktonr, TDateTime datum)
{
    // The date is global state, set before any item is read. The guard resets it to an empty date
    // on every exit, including the early return; it does not bring back a value the caller had
    // set.
    OPListeDatum = datum;
    const auto zurueck = qScopeGuard([] { OPListeDatum = TDateTime(); });
    TKonto k;
    if (!lesen(k, ktonr))
        return std::nullopt;
    Currency tBuch, tEuro;
    std::vector<int32_t> ops;
    {
        TBaseOPHeader o;
        o.GetPB()->SetStatusFilter({4, 9});
        for (o.GetPB()->First(); o.GetPB()->status() == 0; o.GetPB()->Next())
            if (o.fKonto_ID == k.fID)
                ops.push_back(o.fID);
    }
    for (const int32_t id : ops) {
        TOPHeader o;
        if (!OPLiesID(o, id))
            continue;
        const TbetragRec* offen = o.LSummeOffenAm();
        tBuch += offen->InternBetragPri();
        tEuro += offen->InternBetragEuro();
    }
    Currency sBuch, sEuro;
    if (k.LmitOP()) {
        TbetragRec eb, soll, haben, budget, jahr;
        k.Saldo_Am(datum, 0, mandantInland ? mandantInland->Waehrung_Primaer() : nullptr, eb, soll, haben, budget, jahr, false, false);
        TbetragRec s(eb);
        s.Addition(&soll);
        s.Subtraktion(&haben);
        sBuch = s.InternBetragPri();
        sEuro = s.InternBetragEuro();
        // A vendor's credit of 500 makes s -500. Negated, it matches an open total of 500 and
        // leaves a difference of 0.
        if (k.LKontoart_Nr() == kaLieferantenkonto) {
            sBuch = -sBuch;
            sEuro = -sEuro;
        }
    }
    return std::pair {tBuch - sBuch, tEuro - sEuro};
}

// Each DifferenzAm call passes through the whole open-item table, so the loop probes every tenth
// day: 37 probes for a leap year without changes instead of 366. When the loop goes round again,
// letzte is the value ten days after d; both must be moved together, or the search below loses its
// known end.
QStringList Tagesdifferenzen(const QString& ktonr, TDateTime von, TDateTime bis, const std::function<void(TDateTime)>& schritt)
{
    QStringList r {ktonr.trimmed()};
    // An account that does not exist has no difference: only the header line.
    auto letzte = DifferenzAm(ktonr, bis);
    if (!letzte)
        return r;
    r << zeile(bis, *letzte);
    const auto tag = [](TDateTime d, int n) { return TDateTime(d.DatePart() + n); };
    TDateTime d = bis;
    while (d.DatePart() >= von.DatePart()) {
        if (DifferenzAm(ktonr, d) != letzte) {
            // Since d + 10 still had letzte, the latest change lies within these days. With d =
            // 21.12. and a new value from 26.12. on, k = 4 (25.12.) is the first to differ; the
            // line is dated 26.12. with the older value, and the next probe is 15.12.
            for (int k = 9; k >= 0; --k) {
                const auto w = DifferenzAm(ktonr, tag(d, k));
                if (w != letzte) {
                    letzte = w;
                    r << zeile(tag(d, k + 1), *w);
                    d = tag(d, k);
                    break;
                }
            }
        }
        if (schritt)
            schritt(d);
        d = tag(d, -10);
    }
    // Looks at the day before von, so that a change on the first day of the period is listed too.
    const auto vorher = DifferenzAm(ktonr, tag(von, -1));
    if (vorher && vorher != letzte)
        r << zeile(von, *vorher);
    return r;
}

// An id can be in the result several times. For an unknown account the list is empty and ohneKB is
// left alone; otherwise ids are appended to ohneKB without clearing it.
std::vector<int32_t> Bewegungsvergleich(const QString& ktonr, TDateTime von, TDateTime bis, QStringList& ohneKB)
{
    std::vector<int32_t> liste;
    TKonto k;
    if (!lesen(k, ktonr))
        return liste;
    std::vector<int32_t> bewegungen;
    {
        TBaseKontoBewegung kb;
        kb.GetPB()->SetStatusFilter({4, 9});
        for (kb.GetPB()->First(); kb.GetPB()->status() == 0; kb.GetPB()->Next())
            if (kb.fKonto_ID == k.fID && kb.LBelegdatum().DatePart() >= von.DatePart() && kb.LBelegdatum().DatePart() <= bis.DatePart())
                bewegungen.push_back(kb.fID);
    }
    for (const int32_t id : bewegungen) {
        TKontoBewegung kb;
        if (!OPLiesID(kb, id) || !kb.LKonto_Betrag())
            continue;
        // What the linked open-item movements leave of the signed amount: 100 with items of 60 and
        // 30 leaves 10 and is listed, 60 and 40 leave 0.
        Currency rest = kb.LKonto_Betrag()->InternBetragPri() * int64_t(kb.LOPVorzeichen());
        TBaseOPBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyRKonto_Bewegung(id);
        // The comparison with id ends the loop at the first record of another movement; without
        // it, foreign amounts would be subtracted from rest.
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fKontoBew_ID == id; b.GetPB()->Next()) {
            rest -= Currency(b.fBetrag);
            if (b.LBelegdatum().DatePart() != kb.LBelegdatum().DatePart())
                liste.push_back(id);
        }
        if (rest != Currency())
            liste.push_back(id);
    }
    // Open-item movements linked to no account movement cannot turn up in the loop above. Their
    // account comes from the header, which is read only after the cheaper tests on link and date.
    TBaseOPBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next()) {
        if (b.fKontoBew_ID != 0 || b.LBelegdatum().DatePart() < von.DatePart() || b.LBelegdatum().DatePart() > bis.DatePart())
            continue;
        TBaseOPHeader o;
        o.GetPB()->SetStatusFilter({4, 9});
        o.SetKeyID(b.fOPHeader_ID);
        o.GetPB()->Curr();
        if (o.GetPB()->status() == 0 && o.fKonto_ID == k.fID)
            ohneKB << QString::number(int32_t(b.fID));
    }
    return liste;
}

void MenueBefehl(QWidget* owner)
{
    // A detail window of its own; it goes when it closes.
    auto* d = new TfmSucheOPDiffTageD(owner);
    d->Show();
}

} // namespace OPDiffTage
