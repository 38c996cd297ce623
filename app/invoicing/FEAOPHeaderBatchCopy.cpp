/*
 * Turns a filter and a target description into one batch run that copies invoices into templates,
 * or templates into invoices. The opener sets the kinds and the list before ShowData runs, because
 * ShowData derives the captions, the document types and the initial target date from them. OK
 * leads to DoSave, which collects the source ids into fQuellen, asks for confirmation, has the
 * target checked and then hands both to Faktura::Massenkopie under a wait display. A refusal at
 * any of these steps leaves DoSave by exception, so nothing after it runs. Whether the copy
 * succeeds or fails halfway, the other windows are told that documents may have been added.
 */
#include "app/invoicing/FEAOPHeaderBatchCopy.h"

#include "app/invoicing/FEAOPHeaderB.h"
#include "app/invoicing/Massenkopie.h"
#include "app/services/DialogKnoepfe.h"

#include "datamodel/forms/FibuMessages.h"
#include "datamodel/records/DMandantKlEAOP.h"
#include "datamodel/records/DMandantKlOP.h"

#include "base/controls/CCtrls.h"
#include "base/controls/MkMarkers.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccPB.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// Two values count as "no date": NullDateTime and anything whose date part is 0, such as the
// TDateTime(0) that ShowData sets for templates. Both come back as an invalid QDate, so callers
// test isValid() and never compare against a sentinel.
QDate bcDatumOderLeer(TDateEdit* e)
{
    const TDateTime d = e->GetAsDateTime();
    return double(d) == NullDateTime || d.DatePart() == 0 ? QDate() : d.ToDate();
}

TDateEdit* bcDatumsfeld(QWidget* parent, const char* name)
{
    auto* e = new TDateEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetEmptyDate(true);
    return e;
}

QSpinBox* bcMonatsfeld(QWidget* parent, const char* name, int wert)
{
    auto* e = new QSpinBox(parent);
    e->setObjectName(QString::fromLatin1(name));
    // 0 lies inside the range on purpose: the filter in quellenSammeln reads it as "no limit on
    // this side".
    e->setRange(0, 12);
    e->setValue(wert);
    return e;
}

// A page of the source's filter: "&Von <name>:" and "&Bis <name>:" with their fields.
void bcVonBisSeite(QTabWidget* seiten, QWidget* seite, const QString& name, QWidget* von, QWidget* bis)
{
    auto* g = new QGridLayout(seite);
    int zeile = 0;
    // The row number advances with the field, not with the label, so each label shares a row with
    // its field: "Von" in row 0, "Bis" in row 1. The ampersand works as a shortcut through the
    // buddy set below.
    for (auto [text, feld] : {std::pair {QStringLiteral("&Von "), von}, std::pair {QStringLiteral("&Bis "), bis}}) {
        auto* lb = new QLabel(text + name + QStringLiteral(":"), seite);
        lb->setBuddy(feld);
        g->addWidget(lb, zeile, 0);
        g->addWidget(feld, zeile++, 1);
    }
    seiten->addTab(seite, name);
}

} // namespace

TfmEAOPHeaderBatchCopy::TfmEAOPHeaderBatchCopy(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmEAOPHeaderBatchCopy"));
    auto* layout = new QVBoxLayout(this);

    gbQuelle = new QGroupBox(QStringLiteral("Quelle:"), this);
    auto* quelle = new QVBoxLayout(gbQuelle);
    pcQuelle = new QTabWidget(gbQuelle);
    pcQuelle->setObjectName(QStringLiteral("pcQuelle"));
    auto* seiteDatum = new QWidget(pcQuelle);
    edVonDatum = bcDatumsfeld(seiteDatum, "edVonDatum");
    edBisDatum = bcDatumsfeld(seiteDatum, "edBisDatum");
    bcVonBisSeite(pcQuelle, seiteDatum, QStringLiteral("Datum"), edVonDatum, edBisDatum);
    auto* seiteMonat = new QWidget(pcQuelle);
    edVonMonat = bcMonatsfeld(seiteMonat, "edVonMonat", 1);
    edBisMonat = bcMonatsfeld(seiteMonat, "edBisMonat", 12);
    bcVonBisSeite(pcQuelle, seiteMonat, QStringLiteral("Monat"), edVonMonat, edBisMonat);
    quelle->addWidget(pcQuelle);
    auto* zeileQuelleArt = new QHBoxLayout;
    auto* lbQuelleArt = new QLabel(QStringLiteral("Art:"), gbQuelle);
    edQuelleArt = new QComboBox(gbQuelle);
    edQuelleArt->setObjectName(QStringLiteral("edQuelleArt"));
    lbQuelleArt->setBuddy(edQuelleArt);
    zeileQuelleArt->addWidget(lbQuelleArt);
    zeileQuelleArt->addWidget(edQuelleArt, 1);
    quelle->addLayout(zeileQuelleArt);
    layout->addWidget(gbQuelle);

    gbZiel = new QGroupBox(QStringLiteral("Ziel:"), this);
    auto* gZiel = new QGridLayout(gbZiel);
    edZielDatum = bcDatumsfeld(gbZiel, "edZielDatum");
    auto* lbZielDatum = new QLabel(QStringLiteral("Datum:"), gbZiel);
    lbZielDatum->setBuddy(edZielDatum);
    cbTagBeibehalten = new QCheckBox(QStringLiteral("Tag beibehalten"), gbZiel);
    cbTagBeibehalten->setObjectName(QStringLiteral("cbTagBeibehalten"));
    edZielArt = new QComboBox(gbZiel);
    edZielArt->setObjectName(QStringLiteral("edZielArt"));
    auto* lbZielArt = new QLabel(QStringLiteral("Art:"), gbZiel);
    lbZielArt->setBuddy(edZielArt);
    cb12Monate = new QCheckBox(QStringLiteral("für 12 Monate"), gbZiel);
    cb12Monate->setObjectName(QStringLiteral("cb12Monate"));
    cb4Quartale = new QCheckBox(QStringLiteral("für 4 Quartale"), gbZiel);
    cb4Quartale->setObjectName(QStringLiteral("cb4Quartale"));
    gZiel->addWidget(lbZielDatum, 0, 0);
    gZiel->addWidget(edZielDatum, 0, 1);
    gZiel->addWidget(cbTagBeibehalten, 0, 2);
    gZiel->addWidget(lbZielArt, 1, 0);
    gZiel->addWidget(edZielArt, 1, 1, 1, 2);
    gZiel->addWidget(cb12Monate, 2, 1);
    gZiel->addWidget(cb4Quartale, 2, 2);
    layout->addWidget(gbZiel);

    const TOkAbbrechen knoepfe = OkAbbrechenAnfuegen(this, layout);
    nbOk = knoepfe.nbOk;
    nbCancel = knoepfe.nbCancel;
    knoepfe.miOk->setText(QStringLiteral("&OK"));
    knoepfe.miCancel->setText(QStringLiteral("&Abbrechen"));

    // Twelve months and four quarters exclude each other.
    connect(cb12Monate, &QCheckBox::toggled, this, [this](bool an) {
        // Reacts to switching on only. Unticking the other box fires its handler with false, which
        // does nothing, so the two cannot call each other in a circle, and both may be off for a
        // single copy.
        if (an)
            cb4Quartale->setChecked(false);
    });
    connect(cb4Quartale, &QCheckBox::toggled, this, [this](bool an) {
        if (an)
            cb12Monate->setChecked(false);
    });
    connect(cbTagBeibehalten, &QCheckBox::toggled, this, [this](bool an) {
        // The date is read before the field changes its display and written back afterwards, so
        // ticking the box does not lose what was entered.
        const TDateTime d = edZielDatum->GetAsDateTime();
        edZielDatum->SetMonthYear(an);
        edZielDatum->SetAsDateTime(d);
    });
    activeControls->activeAtChange = edVonDatum;
}

// The target is the opposite of the source: invoices give templates, while templates and any other
// kind give invoices. ShowData and DoSave work from fZielArt, so this has to be called before the
// form is shown.
void TfmEAOPHeaderBatchCopy::SetArt(TFakturierungArt art)
{
    fArt = art;
    fZielArt = art == faRechnung ? faVorlage : faRechnung;
}

// Fills a box with the document types of one invoicing kind. The first item is blank and carries
// 0, which the source filter takes as "any type"; the others carry the record id that DoSave and
// quellenSammeln read back through currentData(). The account kind must be set beforehand, as it
// decides which types are left out.
void TfmEAOPHeaderBatchCopy::artenFuellen(QComboBox* box, TFakturierungArt fakturierungArt)
{
    box->clear();
    box->addItem(QString(), 0);
    TBaseBelegart b;
    b.GetPB()->SetStatusFilter({4, 9});
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next()) {
        // Document types that create or extend an open item, of the invoicing kind; a vendor's
        // need the goods group for the goods-receipt book.
        if (b.fGeloescht || b.LOP_Bearbeitung_Nr() == opAusgleich || b.LFakturierungArt_Nr() != fakturierungArt)
            continue;
        if (fKontoart == kaLieferantenkonto && !b.fMit_Warengruppe)
            continue;
        box->addItem(b.LBezeichnung().trimmed() + QStringLiteral(" - ") + b.LBeschreibung().trimmed(), int(b.fID));
    }
}

int TfmEAOPHeaderBatchCopy::ShowData(TDetailMode mode)
{
    const bool zuVorlagen = fZielArt == faVorlage;
    SetSaveCaption(zuVorlagen ? QStringLiteral("Vorlagen aus Rechnungen erstellen") : QStringLiteral("Rechnungen aus Vorlagen erstellen"));
    gbQuelle->setTitle(zuVorlagen ? QStringLiteral("Rechnungen filtern:") : QStringLiteral("Vorlagen filtern:"));
    gbZiel->setTitle(zuVorlagen ? QStringLiteral("Vorlagen erstellen mit:") : QStringLiteral("Rechnungen erstellen mit:"));
    // Templates have no document types of their own and share those of invoices, so only offers
    // are looked up under their own kind.
    artenFuellen(edQuelleArt, fArt == faAngebot ? faAngebot : faRechnung);
    artenFuellen(edZielArt, faRechnung);
    // Templates start with an empty target date, invoices with today's.
    edZielDatum->SetAsDateTime(zuVorlagen ? TDateTime(0) : TDateTime::Today());
    // Shown for what it makes, without the mode.
    return TFormBaseDetail::ShowData(mode == dmChange ? dmView : mode);
}

// Rows marked in the list take precedence; without marks the records of the account kind and
// document kind are read in date order. Both ways apply the same filter, so a marked row outside
// the filter is left out too. The list is emptied first, because a second OK after a refusal would
// otherwise add the ids again.
void TfmEAOPHeaderBatchCopy::quellenSammeln()
{
    fQuellen.clear();
    // Page 0 is the date page, as the constructor adds it first. On the month page both date
    // limits stay invalid, so the scan below runs over all dates of the kind.
    const bool datumsSeite = pcQuelle->currentIndex() == 0;
    const QDate von = datumsSeite ? bcDatumOderLeer(edVonDatum) : QDate();
    const QDate bis = datumsSeite ? bcDatumOderLeer(edBisDatum) : QDate();
    const int vonMonat = edVonMonat->value(), bisMonat = edBisMonat->value();
    const int32_t art = edQuelleArt->currentData().toInt();
    // The type is tested first, then the limits of the visible page, all of them inclusive. Months
    // are compared without the year: 3 to 5 takes March, April and May of each year, and 0 to 5
    // takes everything up to May.
    const auto nimmt = [&](const TBaseEAOPHeader& h) {
        if (art != 0 && h.fBelegart_ID != art)
            return false;
        const QDate d = h.LDatum().ToDate();
        if (datumsSeite)
            return (!von.isValid() || d >= von) && (!bis.isValid() || d <= bis);
        return (vonMonat == 0 || d.month() >= vonMonat) && (bisMonat == 0 || d.month() <= bisMonat);
    };
    TMarkers* marken = fBrowser && fBrowser->lvData->HasMarkers() ? fBrowser->lvData->LMarkers() : nullptr;
    if (marken && marken->GetCount() > 0) {
        auto en = marken->GetEnumerator();
        while (en->MoveNext())
            if (auto* h = dynamic_cast<TBaseEAOPHeader*>(en->GetCurrent()); h && nimmt(*h))
                fQuellen.push_back(h->fID);
        // Marks decide alone, even when the filter rejects each of them: the result is then empty
        // and no scan follows.
        return;
    }
    TEAOPHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    // The scan starts at the lower date limit, or at a large negative date value when there is
    // none, so that it begins with the first record of this kind.
    h.SetKeyAlle_Kontoart_Datum(fKontoart, fArt, von.isValid() ? TDateTime::EncodeDate(von.year(), von.month(), von.day()) : TDateTime(-693593),
                                QString(), 0);
    for (h.GetPB()->Get(9); h.GetPB()->status() == 0; h.GetPB()->Next()) {
        // Records arrive sorted by account kind, document kind and date. The first one outside
        // that range therefore ends the scan, since no later one can match.
        if (h.LKontoart_Nr() != fKontoart || h.LArt_Nr() != fArt || (bis.isValid() && h.LDatum().ToDate() > bis))
            break;
        if (nimmt(h))
            fQuellen.push_back(h.fID);
    }
}

void TfmEAOPHeaderBatchCopy::DoSave()
{
    quellenSammeln();
    const bool mehrfach = cb12Monate->isChecked() || cb4Quartale->isChecked();
    // Copies per source: 12, 4 or 1. Five sources with four quarters make the question read "5
    // Datensätze kopieren und daraus 20 Rechnungen erzeugen?"; for a single copy the second number
    // is left out.
    const int faktor = cb12Monate->isChecked() ? 12 : cb4Quartale->isChecked() ? 4 : 1;
    const QString frage = QString::number(fQuellen.size()) + QStringLiteral(" Datensätze kopieren und daraus ")
        + (mehrfach ? QString::number(fQuellen.size() * size_t(faktor)) + QStringLiteral(" ") : QString())
        + (fZielArt == faRechnung ? QStringLiteral("Rechnungen") : QStringLiteral("Vorlagen")) + QStringLiteral(" erzeugen?");
    if (UiServices().MessageDlg(frage, mtConfirmation, mbYesNo, 0) != mrYes)
        throw ESilentRIViolation(QStringLiteral("Abgebrochen"));

    Faktura::TMassenkopieZiel ziel;
    ziel.art = fZielArt;
    ziel.datum = bcDatumOderLeer(edZielDatum);
    ziel.tagBeibehalten = cbTagBeibehalten->isChecked();
    ziel.belegart = edZielArt->currentData().toInt();
    ziel.zwoelfMonate = cb12Monate->isChecked();
    ziel.vierQuartale = cb4Quartale->isChecked();
    // Checked before the first copy is written; an empty text means that the run may start.
    const QString fehler = Faktura::MassenkopiePruefen(fQuellen, ziel);
    if (!fehler.isEmpty()) {
        UiServices().MessageDlg(fehler, mtError, MsgBtn(mbOK), 0);
        // The field to correct is chosen by how the message begins, so the wording in
        // MassenkopiePruefen and this prefix have to change together.
        if (fehler.startsWith(QStringLiteral("Ziel-Belegart")))
            edZielArt->setFocus();
        else
            edZielDatum->setFocus();
        throw ESilentRIViolation(fehler);
    }
    Faktura::TMassenkopieErgebnis ergebnis;
    try {
        // Many copies take a while: the wait display counts them.
        WaitStart();
        // The guard ends the wait display on an exception as well, and does so before the handler
        // below sends its message.
        const auto warten = qScopeGuard([] { WaitStop(); });
        // The total counts copies, not sources: 5 sources over twelve months give 60 steps.
        WaitInit(int32_t(0), int32_t(fQuellen.size()) * faktor, QStringLiteral("Kopieren..."));
        ergebnis = Faktura::Massenkopie(fQuellen, ziel, [](int n, int gesamt) {
            WaitInfo(int32_t(n), QStringLiteral("Kopie %1 von %2").arg(n).arg(gesamt));
        });
    } catch (...) {
        // The copies made before the failure are in the lists.
        FibuMessages::SendMessageToAll(FibuMessages::WM_BUCHUNGEN_ERSTELLT, qintptr(this), 0);
        // Passed on after the message, so the caller still learns that the run failed.
        throw;
    }
    FibuMessages::SendMessageToAll(FibuMessages::WM_BUCHUNGEN_ERSTELLT, qintptr(this), 0);
    if (ergebnis.vorhanden > 0)
        UiServices().MessageDlg(QString::number(ergebnis.erstellt) + QStringLiteral(" erzeugt, ") + QString::number(ergebnis.vorhanden)
                                    + QStringLiteral(" bereits vorhanden und übersprungen."),
                                mtInformation, MsgBtn(mbOK), 0);
}
