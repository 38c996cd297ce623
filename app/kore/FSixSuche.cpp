/*
 * Looks up G/L open items by a reference number and clears tiny open items of a chosen account,
 * both from one modal form. The look-up follows each open item to its settlement records, then to
 * the account movement and its journal line, whose booking text decides under which keys the
 * amount is summed. The removal works in three stages: it collects candidates, asks the user, and
 * then deletes with one transaction per open item. Both actions append to the same result box, so
 * earlier output stays readable above the new.
 */
#include "app/kore/FSixSuche.h"
#include "app/kore/KoreBuchung.h"

#include "app/masterdata/Kontoselector.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccPB.h"
#include "base/values/SysFormat.h"

#include <QtCore/QDate>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <map>
#include <set>

TfmSixSuche::TfmSixSuche(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmSixSuche"));
    SetCaption(QStringLiteral("fmSixSuche"));
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    v->addLayout(f);
    auto* zeile = new QWidget(this);
    auto* hl = new QHBoxLayout(zeile);
    hl->setContentsMargins(0, 0, 0, 0);
    edKonto = new TMkSpeedEdit(zeile);
    edKonto->setObjectName(QStringLiteral("edKonto"));
    edKonto->setMaximumWidth(130);
    edKontoBez = new TMkEdit(zeile);
    edKontoBez->setObjectName(QStringLiteral("edKontoBez"));
    edKontoBez->setReadOnly(true);
    edKontoBez->setFocusPolicy(Qt::NoFocus);
    hl->addWidget(edKonto);
    hl->addWidget(edKontoBez, 1);
    f->addRow(QStringLiteral("Konto:"), zeile);
    // The selector is bound to both account fields, so they have to exist before it. Button1Click
    // later asks the selector for the account instead of reading the edit.
    ks = new TKontoselector(this);
    ks->SetedKonto(edKonto);
    ks->SetedKontoBez(edKontoBez);
    edSixNummer = new TMkEdit(this);
    edSixNummer->setObjectName(QStringLiteral("edSixNummer"));
    edSixNummer->setText(QStringLiteral("edSixNummer"));
    f->addRow(QString(), edSixNummer);
    nbOK = new QPushButton(QStringLiteral("OK"), this);
    nbOK->setObjectName(QStringLiteral("nbOK"));
    f->addRow(QString(), nbOK);
    edResult = new QPlainTextEdit(this);
    edResult->setObjectName(QStringLiteral("edResult"));
    edResult->setPlainText(QStringLiteral("edResult"));
    v->addWidget(edResult, 1);
    Button1 = new QPushButton(QStringLiteral("CentOP Löschen"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    v->addWidget(Button1);
    ConnectGuarded(nbOK, &QPushButton::clicked, [this] { nbOKClick(); });
    ConnectGuarded(Button1, &QPushButton::clicked, [this] { Button1Click(); });
    resize(620, 520);
}

void TfmSixSuche::Start()
{
    std::unique_ptr<TfmSixSuche> d(TFormBase::CreateForm<TfmSixSuche>());
    d->ShowModal();
}

void TfmSixSuche::nbOKClick()
{
    std::map<QString, Currency> proWort, proText, proTextOhneWort;
    QStringList gesehen, doppelt, datiert;
    const QString nummer = edSixNummer->text();
    TOPHeader op;
    op.GetPB()->SetStatusFilter({4, 9});
    op.SetKeyOP_Journal_nach_Nummer(kaSachkonto, nummer, TDateTime(), 0);
    for (op.GetPB()->Get(9); op.GetPB()->status() == 0 && op.LKontoart_Nr() == kaSachkonto && op.LOP_Nummer() == nummer;
         op.GetPB()->Next()) {
        TBaseOPBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyROP_Header(op.fID);
        // The movement ids are gathered first, so the walk over the settlement records is finished
        // before movements and journal lines are read.
        std::vector<int32_t> kbs;
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == op.fID; b.GetPB()->Next())
            kbs.push_back(b.fKontoBew_ID);
        for (int32_t kbID : kbs) {
            TKontoBewegung kb;
            TJournalZeile z;
            if (!Kore::LiesID(kb, kbID) || !Kore::LiesID(z, kb.fJouZeile_ID))
                continue;
            // A debit counts as plus and a credit as minus, so a posting and its reversal cancel
            // in the sums. A movement without an amount record counts as 0 but still appears in
            // the lists.
            const TbetragRec* kbBetrag = kb.LKonto_Betrag();
            const Currency betrag = (kbBetrag ? kbBetrag->LBetragInland() : Currency()) * (kb.fSollbuchung ? 1 : -1);
            const QString text = z.LBuchungstext();
            // Text and signed amount together identify a repetition: the first occurrence goes to
            // gesehen, the second and later ones to doppelt. The same text with another amount is
            // no repetition.
            const QString eintrag = text + QStringLiteral(" ") + BetragString(betrag);
            (gesehen.contains(eintrag) ? doppelt : gesehen) << eintrag;
            // The charge and tax marks are cut out together with their leading blank, so such
            // postings sum with the main posting: "Zahlung G1234 Spesen Mai" becomes "Zahlung
            // G1234 Mai".
            QString reduziert = text;
            if (const int i = reduziert.indexOf(QStringLiteral(" Spesen")); i >= 0)
                reduziert.remove(i, 7);
            if (const int i = reduziert.indexOf(QStringLiteral(" MWST")); i >= 0)
                reduziert.remove(i, 5);
            const QStringList worte = reduziert.split(u' ');
            // The key word is the second word when it starts with "G1", otherwise the third:
            // "Zahlung G1234 Mai" gives "G1234", "Zahlung Karte Mai" gives "Mai".
            const bool g1 = worte.size() > 1 && worte[1].startsWith(QStringLiteral("G1"));
            // A text too short for its key word is listed without one instead of ending the look-up.
            const QString wort = g1 ? worte[1] : worte.size() > 2 ? worte[2] : QString();
            proWort[wort] += betrag;
            proText[reduziert] += betrag;
            // Without its key word the text groups postings that differ just in that word:
            // "Zahlung G1234 Mai" and "Zahlung G1777 Mai" both sum under "Zahlung Mai".
            QString ohne = reduziert;
            if (!wort.isEmpty())
                if (const int i = ohne.indexOf(wort + QStringLiteral(" ")); i >= 0)
                    ohne.remove(i, wort.size() + 1);
            proTextOhneWort[ohne] += betrag;
            // The date stands first as yyyyMMdd, so the plain text sort further down puts the list
            // in date order. Charge postings are left out of it.
            if (!text.contains(QStringLiteral("Spesen")))
                datiert << kb.LBelegdatum().ToDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(" ")
                        + FormatCurr(QStringLiteral("0000000000.00"), betrag);
        }
    }
    QStringList aus;
    // The block order is fixed: sums by text without key word, by key word, by reduced text, each
    // closed by an empty line. The repetitions, a dash and the dated list follow.
    for (const auto* summen : {&proTextOhneWort, &proWort, &proText}) {
        for (const auto& [t, b] : *summen)
            aus << t + QStringLiteral(" ") + FormatCurr(QStringLiteral("#,##0.00"), b);
        aus << QString();
    }
    aus << doppelt << QStringLiteral("-");
    datiert.sort();
    aus << datiert;
    edResult->appendPlainText(aus.join(u'\n'));
}

void TfmSixSuche::Button1Click()
{
    TKonto* konto = ks->Konto();
    if (!konto)
        throw Exception(QStringLiteral("Kein Konto gewählt!"));
    // Raw values carry four decimals, so these are 0.15 and 0.10. Both comparisons are strict and
    // ignore the sign: an open sum of -0.14 qualifies, 0.15 does not.
    const Currency grenzeOffen = Currency::FromRaw(1500), grenzeBewegung = Currency::FromRaw(1000);
    auto betrag = [](Currency c) { return c < Currency() ? -c : c; };
    struct Posten {
        int32_t id;
        QString text;
        std::vector<int32_t> belege;
    };
    std::vector<Posten> posten;
    QStringList bleiben;
    TOPHeader op;
    op.GetPB()->SetStatusFilter({4, 9});
    op.SetKeyOP_Konto_offen_nach_Datum(konto->fID, QString(), 0, TDateTime(), QString(), false);
    for (op.GetPB()->Get(9); op.GetPB()->status() == 0 && op.fKonto_ID == konto->fID; op.GetPB()->Next()) {
        if (op.fBezahlt)
            continue;
        const TbetragRec* offen = op.LSummeOffen();
        if (!offen || betrag(offen->LBetragInland()) >= grenzeOffen)
            continue;
        bool klein = true;
        // A set, because several movements of the item can belong to one voucher, which must be
        // examined and listed once.
        std::set<int32_t> belege;
        TBaseOPBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyROP_Header(op.fID);
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == op.fID; b.GetPB()->Next()) {
            klein = klein && betrag(Currency(b.fBetrag)) < grenzeBewegung;
            TBaseKontoBewegung kb;
            if (Kore::LiesID(kb, b.fKontoBew_ID))
                belege.insert(kb.fJouHead_ID);
        }
        if (!klein)
            continue;
        Posten p {op.fID, op.LOP_Nummer().trimmed() + QStringLiteral(" ") + BetragString(offen->LBetragInland()), {}};
        // Only whole vouchers of this item go: processed, locked or longer vouchers stay.
        for (int32_t jh : belege) {
            TJournalHeader h;
            if (!Kore::LiesID(h, jh))
                continue;
            TBuchungsjahr bj;
            // A lock date of 0 means the fiscal year has no lock. The lock day itself still counts
            // as locked.
            const bool gesperrt = Kore::LiesID(bj, h.fBuchungsjahr_ID) && bj.LBelegdatum_Sperre().Value() != 0.0
                && h.LBelegdatum() <= bj.LBelegdatum_Sperre();
            int zeilen = 0;
            TBaseJournalZeile z;
            z.GetPB()->SetStatusFilter({4, 9});
            z.SetKeyRJournal_Header(jh);
            for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fJouHead_ID == jh; z.GetPB()->Next())
                ++zeilen;
            // A voucher with a second journal line would take unrelated postings with it, so it
            // stays. The reason is kept for the result box, and where several apply, processed is
            // named before locked and locked before further lines.
            if (h.fVerarbeitet || gesperrt || zeilen > 1)
                bleiben << h.IdText() + (h.fVerarbeitet ? QStringLiteral(" ist verarbeitet")
                                         : gesperrt   ? QStringLiteral(" liegt vor der Belegdatumssperre")
                                                      : QStringLiteral(" hat weitere Zeilen"));
            else
                p.belege.push_back(jh);
        }
        // An item whose vouchers all have to stay is not offered for deletion, though its reasons
        // are still printed.
        if (!p.belege.empty())
            posten.push_back(std::move(p));
    }
    if (posten.empty()) {
        UiServices().MessageDlg(QStringLiteral("Keine offenen Posten unter 0,15 zu löschen."), mtInformation, mbOKOnly, 0);
        if (!bleiben.isEmpty())
            edResult->appendPlainText(bleiben.join(u'\n'));
        return;
    }
    QStringList liste;
    for (const Posten& p : posten)
        liste << p.text;
    if (UiServices().MessageDlg(QStringLiteral("Die Buchungen dieser offenen Posten löschen?\r\n") + liste.join(QStringLiteral("\r\n")),
                                mtConfirmation, mbYesNo, 0)
        != mrYes)
        return;
    // One transaction per open item: a failure while deleting one item does not undo the items
    // finished before it.
    for (const Posten& p : posten)
        Kore::InTransaktion([&] {
            for (int32_t jh : p.belege) {
                TJournalHeader h;
                // The header is read again at deletion time. One that is gone by now, such as a
                // voucher shared with an item handled earlier, is skipped without an error.
                if (!Kore::LiesID(h, jh))
                    continue;
                h.GetPB()->Remove();
                Kore::Geschrieben(h, h.IdText());
            }
        });
    edResult->appendPlainText(QStringLiteral("Gelöscht:\n") + liste.join(u'\n') + (bleiben.isEmpty() ? QString() : u'\n' + bleiben.join(u'\n')));
}
