/*
 * Lets the user decide what happens to payment proposals whose open items were paid by a
 * separately booked account movement. SetKontoBewegung collects the items touched by that
 * movement, and TInteraktiv::AddOne pairs the proposals found there with the booked payment, one
 * panel with a preselected choice for each. The records stay unchanged until DoIt walks the panels
 * and deletes, replaces or deactivates according to the radio buttons. Deleting and replacing also
 * bring the item's paid state and the run's totals back in line with the changed movements.
 */
#include "app/booking/openitems/FZahlungsvorschlagInaktiv.h"
#include "app/booking/openitems/OPFormTasten.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlZahllauf.h"
#include "datamodel/services/InTransaction.h"

#include "base/forms/Application.h"
#include "base/values/SysFormat.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

// A movement that cannot be read counts as zero, so callers can add a discount without first
// asking whether there is one.
Currency zvInaktivBetrag(int32_t opBewID)
{
    TOPBewegung b;
    return OPLiesID(b, opBewID) ? b.LBetrag_Primaer() : Currency();
}

QString zvInaktivDatum(TDateTime d) { return d.Value() == 0.0 ? QString() : FormatDateTime(QStringLiteral("dd.mm.yyyy"), d); }

// The paid state of the item follows its movements; stored when it changed.
void zvInaktivBezahlt(int32_t opHeaderID)
{
    TOPHeader oph;
    if (OPLiesID(oph, opHeaderID) && oph.UpdateBezahlt(true, false))
        oph.GetPB()->Update();
}

// The run's totals follow its lines; stored when they changed.
void zvInaktivSummen(int32_t laufID)
{
    TZahlungsverkehr lauf;
    if (OPLiesID(lauf, laufID) && lauf.RecalcSummen(false))
        lauf.GetPB()->Update();
}

} // namespace

// The trailing stretch keeps the panels together at the top. addPanel relies on it being the last
// layout entry.
TInteraktiv::TInteraktiv(QWidget* scrollable, int32_t kontoBewegungID)
    : fScrollable(scrollable), fLayout(new QVBoxLayout(scrollable)), fKontoBewegung(kontoBewegungID)
{
    fLayout->setContentsMargins(0, 0, 0, 0);
    fLayout->setSpacing(0);
    fLayout->addStretch(1);
}

TInteraktiv::~TInteraktiv() = default;

// Works in two passes over the item's movements: the first finds the proposals and the step number
// of the booked payment, the second finds the booked payment and discount of that step. An item
// without proposals gets no panel.
void TInteraktiv::AddOne(int32_t opHeaderID)
{
    // This payment's own movements in the item, by the booking step of its booked movement.
    int32_t findIt = 0;
    std::vector<int32_t> details;
    std::vector<std::pair<int32_t, bool>> vorschlaege; // detail, proposal movement inactive
    TOPBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyKonto(opHeaderID, 0, 0);
    // The key order runs on into other items, so the loop has to compare fOPHeader_ID itself to
    // stop in time. The second pass does the same.
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == opHeaderID; b.GetPB()->Next()) {
        if (b.fKontoBew_ID == fKontoBewegung && b.LZahlungsstatus_Nr() == zsGebucht)
            findIt = b.fFindIt;
        TBaseZahlungsZeileDetail* d = b.LZahlungsZeileDetails_B();
        // Several movements, such as payment and discount, can point to the same detail. It is
        // taken once, and the first movement met decides whether it counts as inactive.
        if (!d || std::find(details.begin(), details.end(), int32_t(d->fID)) != details.end())
            continue;
        details.push_back(d->fID);
        TBaseZahlungsverkehrZeile* zeile = d->LZahlungsverkehrZeile();
        const bool inaktiv = b.LZahlungsstatus_Nr() == zsInaktiv;
        if (inaktiv || (zeile && zeile->LStatus_Nr() == zsVorschlag))
            vorschlaege.emplace_back(int32_t(d->fID), inaktiv);
    }
    if (vorschlaege.empty())
        return;
    int32_t gezahlt = 0, skonto = 0;
    // A separate pass is needed because movements of the booked step may come before the one that
    // supplies findIt. If findIt is still 0, nothing matches, and gezahlt and skonto remain 0.
    b.SetKeyKonto(opHeaderID, 0, 0);
    for (b.GetPB()->Get(9);
         b.GetPB()->status() == 0 && b.fOPHeader_ID == opHeaderID; b.GetPB()->Next()) {
        if (findIt == 0 || b.fFindIt != findIt || b.LZahlungsstatus_Nr() != zsGebucht)
            continue;
        if (b.LBuchvorgang_Nr() == bvZahlung)
            gezahlt = b.fID;
        else if (b.LBuchvorgang_Nr() == bvSkonto)
            skonto = b.fID;
    }
    for (auto [detailID, inaktiv] : vorschlaege) {
        auto item = std::make_unique<TInteraktivItem>();
        item->fOP_Header = opHeaderID;
        item->fOP_Bewegung = gezahlt;
        item->fOP_Bewegung_Skonto = skonto;
        item->fZahlungsZeileDetail = detailID;
        TZahlungsZeileDetail d;
        OPLiesID(d, detailID);
        TBaseZahlungsverkehrZeile* zeile = d.LZahlungsverkehrZeile();
        TBaseZahlungsverkehr* lauf = zeile ? zeile->LZahlungsverkehr() : nullptr;
        // The sums of payment and discount are compared, not the single amounts: a proposal of 98
        // plus 2 discount equals a booked payment of 100 without discount.
        const bool gleich = zvInaktivBetrag(d.fOP_Bewegung_ID) + zvInaktivBetrag(d.fOP_Bew_Skonto_ID)
                         == zvInaktivBetrag(gezahlt) + zvInaktivBetrag(skonto);
        // Replacing is preselected only for a clear match. In the example of 98 plus 2 against 100
        // the sums agree, but only one side has a discount, so the proposal is kept by default.
        const bool ersetzen = gleich && ((lauf && lauf->LZahlungsverkehrModus_Nr() == zvZahlung) || inaktiv)
                           && (d.fOP_Bew_Skonto_ID != 0) == (skonto != 0) && gezahlt != 0
                           && std::find(opUsedList.begin(), opUsedList.end(), gezahlt) == opUsedList.end();
        // The list outlives this loop, so a booked payment is preselected as replacement for one
        // proposal at most. A second proposal with the same amount starts on "beibehalten".
        if (ersetzen)
            opUsedList.push_back(gezahlt);
        addPanel(std::move(item), ersetzen, inaktiv);
    }
}

void TInteraktiv::addPanel(std::unique_ptr<TInteraktivItem> item, bool ersetzen, bool vorschlagInaktiv)
{
    TZahlungsZeileDetail d;
    OPLiesID(d, item->fZahlungsZeileDetail);
    TBaseZahlungsverkehrZeile* zeile = d.LZahlungsverkehrZeile();
    TBaseZahlungsverkehr* lauf = zeile ? zeile->LZahlungsverkehr() : nullptr;
    TOPHeader oph;
    OPLiesID(oph, item->fOP_Header);

    auto* panel = new QWidget(fScrollable);
    panel->setFixedSize(600, 105);
    auto* grid = new QVBoxLayout(panel);
    grid->setContentsMargins(4, 2, 4, 2);
    auto zeileText = [&](const QString& fett, const QString& text) {
        // The bold tag makes the label rich text, so the data has to be escaped or a name
        // containing "<" or "&" would be read as markup.
        auto* l = new QLabel(QStringLiteral("<b>%1</b> %2").arg(fett.toHtmlEscaped(), text.toHtmlEscaped()), panel);
        grid->addWidget(l);
        return l;
    };
    zeileText(QStringLiteral("im Zahlungsvorschlag:"),
              lauf ? zvInaktivDatum(lauf->LDatum()) + QLatin1Char(' ') + lauf->LBezeichnung() : QString());
    // The sign is turned for display only; the comparisons in AddOne use the stored amounts.
    QString betrag = QStringLiteral("Betrag: ") + BetragString(-zvInaktivBetrag(d.fOP_Bewegung_ID));
    if (d.fOP_Bew_Skonto_ID != 0)
        betrag += QStringLiteral(" Skonto:") + BetragString(-zvInaktivBetrag(d.fOP_Bew_Skonto_ID));
    grid->addWidget(new QLabel(betrag, panel));
    QString op = zvInaktivDatum(oph.LOP_Datum());
    if (TOPBewegung* e = oph.LEntstehung()) {
        TBaseBelegart ba;
        if (OPLiesID(ba, e->fBelegart_ID))
            op += QLatin1Char(' ') + ba.LBezeichnung();
    }
    zeileText(QStringLiteral("OP:"), op + QLatin1Char(' ') + oph.LOP_Nummer());
    QString gebucht = QStringLiteral("Betrag: ") + BetragString(-zvInaktivBetrag(item->fOP_Bewegung));
    if (item->fOP_Bewegung_Skonto != 0)
        gebucht += QStringLiteral(" Skonto: ") + BetragString(-zvInaktivBetrag(item->fOP_Bewegung_Skonto));
    grid->addWidget(new QLabel(gebucht, panel));
    auto* knoepfe = new QHBoxLayout;
    grid->addLayout(knoepfe);
    auto* gruppe = new QButtonGroup(panel);
    auto knopf = [&](const QString& text, const char* name) {
        auto* r = new QRadioButton(text, panel);
        r->setObjectName(QString::fromLatin1(name));
        gruppe->addButton(r);
        knoepfe->addWidget(r);
        return r;
    };
    item->frbDoNothing = knopf(QStringLiteral("beibehalten"), "frbDoNothing");
    item->frbDelete = knopf(QStringLiteral("Löschen"), "frbDelete");
    item->frbUse = knopf(QStringLiteral("Ersetzen"), "frbUse");
    // A proposal that is already inactive gets no such button, which is why DoIt tests the pointer
    // before asking for its state.
    if (!vorschlagInaktiv)
        item->frbInaktiv = knopf(QStringLiteral("Inaktiv"), "frbInaktiv");
    (ersetzen ? item->frbUse : item->frbDoNothing)->setChecked(true);
    // The raw pointer stays valid when the item moves into fItems, because only the unique_ptr
    // moves and not the object it owns.
    TInteraktivItem* roh = item.get();
    // Connected after the preselection, so setting the initial choice does not run
    // ersetzenGewaehlt; opUsedList has already ruled out double use there.
    QObject::connect(item->frbUse, &QRadioButton::toggled, panel, [this, roh](bool an) {
        if (an)
            ersetzenGewaehlt(roh);
    });
    item->panel = panel;
    // Inserted before the closing stretch, so the panels appear in the order in which they were
    // added.
    fLayout->insertWidget(fLayout->count() - 1, panel);
    fCurrY += panel->height();
    fItems.push_back(std::move(item));
    fShowMe = true;
}

// Moves the other panels with the same booked payment back to "beibehalten". That switches their
// frbUse off, which the toggled handler ignores, so the call does not come back here.
void TInteraktiv::ersetzenGewaehlt(TInteraktivItem* item)
{
    // One booked payment replaces one proposal only.
    for (auto& other : fItems)
        if (other.get() != item && other->fOP_Bewegung == item->fOP_Bewegung && other->frbUse->isChecked())
            other->frbDoNothing->setChecked(true);
}

void TInteraktiv::loeschen(TInteraktivItem& item)
{
    RunInTransaction([&] {
        TZahlungsZeileDetail d;
        if (!OPLiesID(d, item.fZahlungsZeileDetail))
            return;
        // The IDs of line and run are fetched before anything is deleted, because the steps below
        // need them to find what is left over.
        const int32_t zeileID = d.fZahlungsZeile_ID;
        TBaseZahlungsverkehrZeile zeile;
        const int32_t laufID = OPLiesID(zeile, zeileID) ? int32_t(zeile.fZahlungsverkehr_ID) : 0;
        TOPBewegung vorschlag;
        // With a readable payment movement the deletion goes through that movement; otherwise just
        // the detail itself is removed.
        if (OPLiesID(vorschlag, d.fOP_Bewegung_ID))
            vorschlag.MitVorschlagLoeschen();
        else
            d.GetPB()->Remove();
        // Comes after the deletion, since the paid state is derived from the movements that
        // remain.
        zvInaktivBezahlt(item.fOP_Header);
        // A line without details and a run without lines go.
        TZahlungsverkehrZeile z;
        if (OPLiesID(z, zeileID)) {
            TBaseZahlungsZeileDetail rest;
            rest.GetPB()->SetStatusFilter({4, 9});
            rest.SetKeyRZahlungsverkehrZeile(zeileID);
            rest.GetPB()->Get(9);
            // Either no detail was found or the one found belongs to another line, so this line is
            // empty.
            if (rest.GetPB()->status() != 0 || rest.fZahlungsZeile_ID != zeileID)
                z.GetPB()->Remove();
        }
        TZahlungsverkehr lauf;
        if (OPLiesID(lauf, laufID)) {
            // This check must follow the removal of the line, or the run would still count it. A
            // run that keeps lines gets new totals instead.
            if (!lauf.LZahlungsverkehrZeilen())
                lauf.GetPB()->Remove();
            else
                zvInaktivSummen(laufID);
        }
    });
}

// Points the proposal's detail at the booked movements and drops the proposed ones. If the detail
// named payment 10 and discount 11 and the booking is payment 20 without discount, the detail ends
// with 20 and 0, and 10 and 11 are removed.
void TInteraktiv::ersetzen(TInteraktivItem& item)
{
    RunInTransaction([&] {
        TZahlungsZeileDetail d;
        if (!OPLiesID(d, item.fZahlungsZeileDetail))
            return;
        // The old IDs are kept because the next lines overwrite them.
        const int32_t altZahlung = d.fOP_Bewegung_ID;
        const int32_t altSkonto = d.fOP_Bew_Skonto_ID;
        d.fOP_Bewegung_ID = item.fOP_Bewegung;
        d.fOP_Bew_Skonto_ID = item.fOP_Bewegung_Skonto;
        d.fOP_Header_ID = item.fOP_Header;
        d.fOP_Bew_KursD_ID = 0;
        d.fOP_Bew_Sonder_ID = 0;
        // The detail is stored before the old movements go, so it does not refer to removed
        // records in between.
        d.GetPB()->Update();
        for (int32_t id : {altZahlung, altSkonto}) {
            TOPBewegung alt;
            // A movement that the detail now uses must survive, even if it was already entered
            // there before. An ID of 0 means there was no such movement.
            if (id != 0 && id != item.fOP_Bewegung && id != item.fOP_Bewegung_Skonto && OPLiesID(alt, id))
                alt.GetPB()->Remove();
        }
        TZahlungsverkehrZeile zeile;
        int32_t laufID = 0;
        if (OPLiesID(zeile, d.fZahlungsZeile_ID)) {
            laufID = zeile.fZahlungsverkehr_ID;
            zeile.CheckAlleGebucht();
            TZahlungsverkehr lauf;
            // The run is looked at only if the line itself stands at booked after its own check.
            if (zeile.LStatus_Nr() == zsGebucht && OPLiesID(lauf, laufID))
                lauf.CheckAlleGebucht();
        }
        zvInaktivBezahlt(item.fOP_Header);
        // laufID is still 0 if the line could not be read.
        zvInaktivSummen(laufID);
    });
}

// Applies the choices one panel after the other; "beibehalten" matches no branch and leaves the
// proposal untouched. It reads the state of the buttons, so the preselection counts where the user
// changed nothing.
void TInteraktiv::DoIt()
{
    for (auto& item : fItems) {
        if (item->frbDelete->isChecked()) {
            loeschen(*item);
        } else if (item->frbUse->isChecked()) {
            ersetzen(*item);
        } else if (item->frbInaktiv && item->frbInaktiv->isChecked()) {
            // The proposal's movements share its step number; the booked ones have another.
            TBaseZahlungsZeileDetail d;
            // The step number is read from the proposal's own payment movement. If a record is
            // missing or the number is 0, the proposal is left as it is.
            TOPBewegung vorschlag;
            TOPHeader oph;
            if (OPLiesID(d, item->fZahlungsZeileDetail) && OPLiesID(vorschlag, d.fOP_Bewegung_ID)
                && vorschlag.fFindIt != 0 && OPLiesID(oph, item->fOP_Header))
                oph.SetZVVorschlaegeInaktiv(true, vorschlag.fFindIt, fKontoBewegung);
        }
    }
}

// ---------------------------------------------------------------- the form

TfmZahlungsvorschlagInaktiv::TfmZahlungsvorschlagInaktiv(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmZahlungsvorschlagInaktiv"));
    setWindowTitle(QStringLiteral("Zahlungsvorschlag händisch gebucht"));
    auto* root = new QVBoxLayout(this);
    sbClient = new QScrollArea(this);
    sbClient->setWidgetResizable(true);
    sxClient = new QWidget(sbClient);
    sxClient->setObjectName(QStringLiteral("sxClient"));
    sbClient->setWidget(sxClient);
    root->addWidget(sbClient, 1);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    nbOK = new QPushButton(QStringLiteral("&OK"), this);
    nbOK->setObjectName(QStringLiteral("nbOK"));
    nbAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    nbAbbrechen->setObjectName(QStringLiteral("nbAbbrechen"));
    knoepfe->addWidget(nbOK);
    knoepfe->addWidget(nbAbbrechen);
    root->addLayout(knoepfe);
    ConnectGuarded(nbOK, &QPushButton::clicked, [this] { nbOKClick(); });
    ConnectGuarded(nbAbbrechen, &QPushButton::clicked, [this] { SetModalResult(mrCancel); });
    resize(640, 400);
}

TfmZahlungsvorschlagInaktiv::~TfmZahlungsvorschlagInaktiv() = default;

// Call it before DoIt and once per form: the new TInteraktiv puts its layout on sxClient, and a Qt
// widget holds only one layout.
void TfmZahlungsvorschlagInaktiv::SetKontoBewegung(const TKontoBewegung& kb)
{
    fInteractiv = std::make_unique<TInteraktiv>(sxClient, kb.fID);
    std::vector<int32_t> gesehen;
    TBaseOPBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyRKonto_Bewegung(kb.fID);
    std::vector<int32_t> ops;
    // Payment and discount of one item are separate movements, so each item ID is collected once;
    // a repeated AddOne would show the same proposals twice.
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fKontoBew_ID == kb.fID; b.GetPB()->Next())
        if (std::find(ops.begin(), ops.end(), int32_t(b.fOPHeader_ID)) == ops.end())
            ops.push_back(b.fOPHeader_ID);
    for (int32_t id : ops)
        fInteractiv->AddOne(id);
    // Read after the loop, because addPanel sets the flag behind it.
    fCanShowMe = fInteractiv->ShowMe();
}

// Does nothing if SetKontoBewegung was not called.
void TfmZahlungsvorschlagInaktiv::DoIt()
{
    if (fInteractiv)
        fInteractiv->DoIt();
}

void TfmZahlungsvorschlagInaktiv::nbOKClick()
{
    // The changes come before the modal result, so an exception in DoIt leaves the form without
    // mrOk.
    DoIt();
    SetModalResult(mrOk);
}

bool TfmZahlungsvorschlagInaktiv::FormShortCut(QKeyEvent* key)
{
    // The base class sees only the keys that the shared OK and cancel handling did not take.
    return OPFormOkAbbrechenTaste(this, key, [this] { nbOKClick(); }) || TFormBase::FormShortCut(key);
}
